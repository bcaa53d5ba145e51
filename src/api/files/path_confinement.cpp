#include "api/files/path_confinement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "api/files/file_paths.h"
#include "api/text/command_error.h"
#include "core/base/os_error.h"
#include "core/file_safety/path_guard.h"
#include "core/file_safety/renamed_folders.h"

namespace kelvara::api {

namespace fs = std::filesystem;

namespace {

// Whether `path` is `root` or lies below it, compared part by part so that
// /work/data2 is not inside /work/data.
bool is_within(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the trailing empty part of "/a/b/"
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

std::optional<FolderId> id_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// The most levels walked up from a folder: deeper than any path the system
// takes.
constexpr int MAX_LEVELS = 4096;

// Whether the folder held open by folder_fd is `root` or lies below it, as
// the folders stand now: each level's parent ("..") opened from the one
// below, up to the top of the file system.
bool lies_in(int folder_fd, const FolderId& root) {
    int fd = ::openat(folder_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < MAX_LEVELS; ++level) {
        const std::optional<FolderId> here = id_of(fd);
        if (here && *here == root) {
            ::close(fd);
            return true;
        }
        const int up = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        // The top of the file system is its own parent.
        if (fd >= 0 && here && id_of(fd) == here) break;
    }
    if (fd >= 0) ::close(fd);
    return false;
}

std::shared_ptr<const int> held_descriptor(int fd) {
    return std::shared_ptr<const int>(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
    });
}

}  // namespace

std::string FolderId::text() const { return std::to_string(device) + ":" + std::to_string(inode); }

std::optional<FolderId> FolderId::from_text(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    unsigned long long device = 0, inode = 0;
    const char* end = text.data() + text.size();
    const auto [d_end, d_ec] = std::from_chars(text.data(), text.data() + colon, device);
    const auto [i_end, i_ec] = std::from_chars(text.data() + colon + 1, end, inode);
    if (d_ec != std::errc() || d_end != text.data() + colon || i_ec != std::errc() || i_end != end || colon == 0 ||
        colon + 1 == text.size())
        return std::nullopt;
    return FolderId{static_cast<dev_t>(device), static_cast<ino_t>(inode)};
}

void PathConfinement::Root::hold() const {
    if (held && fd) return;
    const int opened = ::open(real.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return;
    const std::optional<FolderId> found = id_of(opened);
    // A hold forwarded by the server is the folder the root must be; a
    // folder at its name now that is another is not held in its place.
    if (!found || (held && *held != *found)) {
        ::close(opened);
        return;
    }
    held = found;
    fd = held_descriptor(opened);
}

bool PathConfinement::Root::reaches(int folder_fd) const {
    if (!held) return true;  // not there, now or when given: nothing to tell it from
    if (folder_fd >= 0) return lies_in(folder_fd, *held);
    struct stat st {};
    return ::stat(real.c_str(), &st) == 0 && FolderId{st.st_dev, st.st_ino} == *held;
}

void PathConfinement::set_roots(const std::vector<std::string>& folders, const std::vector<std::string>& ids) {
    std::vector<Root> roots;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string given = absolute_path_as_given(folders[i]);
        Root root;
        bool before = false;
        for (const Root& r : roots_)
            if (r.given == given) root = r, before = true;
        if (!before) {
            root.given = given;
            try {
                root.real = core::file_safety::resolved_path(given);
            } catch (const std::exception& e) {
                if (!core::is_os_error(e)) throw;
                root.real = given;  // a loop of links: a root nothing can lie in but by its words
            }
            if (i < ids.size()) root.held = FolderId::from_text(ids[i]);
            root.hold();
        }
        bool known = false;
        for (const Root& r : roots) known = known || r.real == root.real;
        if (!known) roots.push_back(std::move(root));
    }
    roots_ = std::move(roots);
}

std::vector<std::string> PathConfinement::roots() const {
    std::vector<std::string> out;
    for (const Root& r : roots_) out.push_back(r.real);
    return out;
}

std::vector<std::string> PathConfinement::root_ids() const {
    std::vector<std::string> out;
    for (const Root& r : roots_) out.push_back(r.held ? r.held->text() : std::string());
    return out;
}

void PathConfinement::check(const std::string& absolute_path) const {
    std::string real;
    try {
        real = core::file_safety::resolved_path(absolute_path);
    } catch (const std::exception& e) {
        if (!core::is_os_error(e)) throw;
        const std::optional<core::OsErrorInfo> info = core::os_error_info(e);
        throw CommandError("The path " + absolute_path + " leads nowhere: " +
                           (info && info->strerror ? *info->strerror : std::string(e.what())) + ".");
    }
    const int folder_fd = core::file_safety::guarded_folder();
    const Root* replaced = nullptr;  // a root the path names that is no longer the folder held
    for (const Root& root : roots_) {
        if (!is_within(fs::path(real), fs::path(root.real))) continue;
        const std::unique_lock lock(*holding_);
        root.hold();
        if (root.reaches(folder_fd)) return;
        if (replaced == nullptr) replaced = &root;
    }
    if (replaced != nullptr)
        throw CommandError("The path " + absolute_path + " is not used: " + replaced->real +
                           " is no longer the folder this MCP server was given, as it was moved or replaced since; "
                           "start the server again with a folder of yours alone.");
    std::string allowed;
    for (const Root& root : roots_) allowed += (allowed.empty() ? "" : ", ") + root.real;
    throw CommandError("The path " + absolute_path +
                       " is outside the folders this MCP server may use (" +
                       (allowed.empty() ? std::string("none") : allowed) +
                       "); give a path inside one of them.");
}

std::string mcp_working_folder() {
    const char* env = std::getenv("KELVARA_MCP_ROOT");
    if (env != nullptr && *env != '\0') return absolute_path_as_given(env);
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return ec ? std::string(".") : here.string();
}

std::string working_folder_warning(const std::string& folder) {
    const std::string why = core::file_safety::renamed_by_others(folder, {});
    if (why.empty()) return {};
    return why + ", so another user may put a folder of his own in place of " + folder +
           ". This MCP server keeps to the folder it found there at its start and refuses paths in any other; "
           "set KELVARA_MCP_ROOT to a folder of yours alone.";
}

}  // namespace kelvara::api
