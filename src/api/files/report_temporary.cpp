#include "api/files/report_temporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

#include "core/file_safety/leftovers.h"

namespace kelvara::api {

namespace {

// Names of this process's own when another export holds the folder: the
// process number keeps them apart from every other live process, the count
// from this process's other exports.
std::string own_name(const std::string& target_name, const std::string& ext) {
    static std::atomic<unsigned> count{0};
    return "." + target_name + ".kelvara-export-" + std::to_string(::getpid()) + "-" +
           std::to_string(count.fetch_add(1) + 1) + ext;
}

// A plain name of any target: ".<name>.kelvara-export.<extension>".
bool is_plain_name(std::string_view name) {
    constexpr std::string_view MARK = ".kelvara-export.";
    const std::size_t at = name.rfind(MARK);
    if (!name.starts_with('.') || at == std::string_view::npos || at < 2) return false;
    const std::string_view ext = name.substr(at + MARK.size());
    if (ext.empty()) return false;
    for (char c : ext)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

}  // namespace

std::string ReportTemporary::plain_name(const std::string& target_name, const std::string& ext) {
    return "." + target_name + ".kelvara-export" + ext;
}

ReportTemporary::ReportTemporary(const core::file_safety::TargetFile& target, const std::string& ext)
    : folder_fd_(target.folder_fd()) {
    lock_fd_ = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd_ >= 0 && ::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        // Held by another export, or a folder that takes no locks: a name
        // no other export uses.
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
    name_ = holds_folder() ? plain_name(target.name(), ext) : own_name(target.name(), ext);
    const std::string& folder = target.folder();
    path_ = (folder.empty() ? "" : folder.back() == '/' ? folder : folder + "/") + name_;
    // Whatever an interrupted export left at the name goes first, a link
    // included (not what it points to): no live export uses it.
    remove();
    // Holding the folder, this export knows that no other export uses a
    // plain name in it: those of other targets are leftovers as well.
    if (holds_folder()) core::file_safety::remove_unlocked(folder_fd_, is_plain_name);
    live_.emplace(folder_fd_, name_);
}

ReportTemporary::~ReportTemporary() {
    remove();
    live_.reset();
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

void ReportTemporary::remove() const noexcept { ::unlinkat(folder_fd_, name_.c_str(), 0); }

}  // namespace kelvara::api
