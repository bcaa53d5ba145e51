#include "api/files/report_temporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string_view>

#include "core/file_safety/leftovers.h"

namespace kelvara::api {

namespace {

// A name nobody can guess, so that nobody who may write the folder can put
// a file there first and make the export fail.
std::string own_name(const std::string& target_name, const std::string& ext) {
    return "." + target_name + ".kelvara-export-" + core::file_safety::random_tag() + ext;
}

bool is_tag_char(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name of any target's export temporary: ".<name>.kelvara-export.<ext>"
// (of an earlier version) or ".<name>.kelvara-export-<tag>.<ext>".
bool is_export_temporary_name(std::string_view name) {
    constexpr std::string_view MARK = ".kelvara-export";
    const std::size_t at = name.rfind(MARK);
    if (!name.starts_with('.') || at == std::string_view::npos || at < 2) return false;
    std::string_view rest = name.substr(at + MARK.size());
    if (rest.starts_with('-')) {
        rest.remove_prefix(1);
        std::size_t tag = 0;
        while (tag < rest.size() && (is_tag_char(rest[tag]) || rest[tag] == '-')) ++tag;
        if (tag == 0) return false;
        rest.remove_prefix(tag);
    }
    if (!rest.starts_with('.')) return false;
    const std::string_view ext = rest.substr(1);
    if (ext.empty()) return false;
    for (char c : ext)
        if (!is_tag_char(c)) return false;
    return true;
}

}  // namespace

std::string ReportTemporary::zero_tag_name(const std::string& target_name, const std::string& ext) {
    return "." + target_name + ".kelvara-export-" + std::string(12, '0') + ext;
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
    name_ = own_name(target.name(), ext);
    const std::string& folder = target.folder();
    path_ = (folder.empty() ? "" : folder.back() == '/' ? folder : folder + "/") + name_;
    // What interrupted exports left goes first: a temporary still locked
    // is an export's that runs and stays.
    if (holds_folder()) core::file_safety::remove_unlocked(folder_fd_, is_export_temporary_name);
    live_.emplace(folder_fd_, name_);
}

ReportTemporary::~ReportTemporary() {
    remove();
    live_.reset();
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

void ReportTemporary::remove() const noexcept { ::unlinkat(folder_fd_, name_.c_str(), 0); }

}  // namespace kelvara::api
