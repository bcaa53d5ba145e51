#include "api/files/path_confinement.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "api/files/file_paths.h"
#include "api/text/command_error.h"
#include "core/base/os_error.h"
#include "core/file_safety/path_guard.h"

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

}  // namespace

void PathConfinement::set_roots(const std::vector<std::string>& folders) {
    roots_.clear();
    for (const std::string& folder : folders) {
        const std::string given = absolute_path_as_given(folder);
        std::string real;
        try {
            real = core::file_safety::resolved_path(given);
        } catch (const std::exception& e) {
            if (!core::is_os_error(e)) throw;
            real = given;  // a loop of links: a root nothing can lie in but by its words
        }
        bool known = false;
        for (const std::string& r : roots_) known = known || r == real;
        if (!known) roots_.push_back(real);
    }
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
    for (const std::string& root : roots_)
        if (is_within(fs::path(real), fs::path(root))) return;
    std::string allowed;
    for (const std::string& root : roots_) allowed += (allowed.empty() ? "" : ", ") + root;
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

}  // namespace kelvara::api
