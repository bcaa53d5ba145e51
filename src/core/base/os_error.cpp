/*
 * Throws an errno value as the exception kind that fits it, and answers questions about an
 * exception caught later. raise_os_error packs number, description and path into an OsErrorInfo
 * that travels inside the thrown object. The predicates for permission and missing files look at
 * the type first and fall back to the number from os_error_info, so a std::system_error counts as
 * well as a kind thrown here.
 */
#include "core/base/os_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/base/numtext.h"

namespace kelvara::core {

namespace {

template <class Kind>
[[noreturn]] void throw_kind(const std::string& message, OsErrorInfo info) {
    throw OsErrorWith<Kind>(message, std::move(info));
}

bool system_category(const std::system_error& e) {
    // Numbers of other categories are not errno values: std::io_errc::stream is 1, which on Linux
    // would read as EPERM.
    return e.code().category() == std::generic_category() || e.code().category() == std::system_category();
}

std::optional<int> errno_of(const std::exception& e) {
    if (auto info = os_error_info(e)) return info->errno_value;
    return std::nullopt;
}

}  // namespace

void raise_os_error(int err, const std::optional<std::string>& filename) {
    OsErrorInfo info{err, std::string(std::strerror(err)), filename};
    std::string message = "[Errno " + std::to_string(err) + "] " + *info.strerror;
    if (filename) message += ": " + repr_text(*filename);
    switch (err) {
        // No case needs a break, because throw_kind does not return.
        case ENOENT: throw_kind<FileNotFoundError>(message, std::move(info));
        case EEXIST: throw_kind<FileExistsError>(message, std::move(info));
        case EACCES:
        case EPERM: throw_kind<PermissionError>(message, std::move(info));
        case EISDIR: throw_kind<IsADirectoryError>(message, std::move(info));
        case ENOTDIR: throw_kind<NotADirectoryError>(message, std::move(info));
        default: throw_kind<OSError>(message, std::move(info));
    }
}

bool is_os_error(const std::exception& e) {
    if (dynamic_cast<const OSError*>(&e) != nullptr) return true;
    const auto* se = dynamic_cast<const std::system_error*>(&e);
    return se != nullptr && system_category(*se);
}

bool is_permission_error(const std::exception& e) {
    if (dynamic_cast<const PermissionError*>(&e) != nullptr) return true;
    if (!is_os_error(e)) return false;
    // An OSError without detail has no number, so n is empty and the answer is false.
    const std::optional<int> n = errno_of(e);
    return n && (*n == EACCES || *n == EPERM);
}

bool is_file_not_found_error(const std::exception& e) {
    if (dynamic_cast<const FileNotFoundError*>(&e) != nullptr) return true;
    if (!is_os_error(e)) return false;
    const std::optional<int> n = errno_of(e);
    return n && *n == ENOENT;
}

std::optional<OsErrorInfo> os_error_info(const std::exception& e) {
    // Must come before the plain OSError test: an error from raise_os_error passes both, and the
    // other order would return empty fields.
    if (const auto* d = dynamic_cast<const OsErrorDetail*>(&e)) return d->os_info();
    if (dynamic_cast<const OSError*>(&e) != nullptr) return OsErrorInfo{};
    if (const auto* se = dynamic_cast<const std::system_error*>(&e); se != nullptr && system_category(*se)) {
        OsErrorInfo info{se->code().value(), se->code().message(), std::nullopt};
        // Only the first path is kept, even when the failed operation, such as a rename, had two.
        if (const auto* fe = dynamic_cast<const std::filesystem::filesystem_error*>(&e); fe && !fe->path1().empty())
            info.filename = fe->path1().string();
        return info;
    }
    return std::nullopt;
}

}  // namespace kelvara::core
