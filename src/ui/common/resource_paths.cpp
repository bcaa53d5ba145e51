/*
 * Derives the resource folders from the running executable's location, each computed on first use
 * and kept in a function-local static, so the returned references stay valid and a later change of
 * working directory has no effect.
 */
#include "ui/common/resource_paths.h"

#include <filesystem>
#include <system_error>

#include <QDir>

namespace kelvara::ui::common {

namespace {

QString from_path(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

std::filesystem::path executable_folder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory stands in for the executable's folder, and
    // its parent is then searched for resources.
    if (ec || exe.empty()) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

}  // namespace

const QString& resource_root() {
    static const QString root = [] {
        std::error_code ec;
        const std::filesystem::path wanted = executable_folder().parent_path() / "resources";
        // Links are resolved for the part of the path that exists, so a missing resources folder
        // is no error: /opt/app/bin/tool gives /opt/app/resources either way.
        std::filesystem::path resolved = std::filesystem::weakly_canonical(wanted, ec);
        if (ec) resolved = wanted.lexically_normal();
        return from_path(resolved);
    }();
    return root;
}

const QString& icon_dir() {
    static const QString folder = QDir::toNativeSeparators(resource_root() + "/icons/ui");
    return folder;
}

const QString& image_dir() {
    static const QString folder = QDir::toNativeSeparators(resource_root() + "/images");
    return folder;
}

const QString& icon_dir_url() {
    static const QString url = QDir::fromNativeSeparators(icon_dir());
    return url;
}

const QString& image_dir_url() {
    static const QString url = QDir::fromNativeSeparators(image_dir());
    return url;
}

}  // namespace kelvara::ui::common
