/*
 * Confines paths to a set of allowed folders. Roots are made absolute and resolved when they are
 * set, and a path is resolved the same way when it is checked, so both are compared in one form.
 * With no roots set, every path is refused.
 */
#include "api/path_confinement.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "api/command_error.h"
#include "api/file_paths.h"

namespace kelvara::api {

namespace fs = std::filesystem;

namespace {

fs::path resolved(const std::string& path) {
    std::error_code ec;
    // Unlike canonical, this accepts a path whose last parts do not exist yet, such as a file
    // about to be written.
    fs::path real = fs::weakly_canonical(fs::path(path), ec);
    if (ec) real = fs::path(path).lexically_normal();
    return real;
}

// Whether `path` is `root` or lies below it, compared part by part so that
// /work/data2 is not inside /work/data.
bool is_within(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the trailing empty part of "/a/b/"
        // The end test must precede the dereference: /work against the root /work/data runs out at
        // "data" and is outside.
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

void PathConfinement::set_roots(const std::vector<std::string>& folders) {
    roots_.clear();
    for (const std::string& folder : folders) {
        const std::string real = resolved(absolute_path_as_given(folder)).string();
        bool known = false;
        // A link and its target resolve to one root, which the refusal then lists once.
        for (const std::string& r : roots_) known = known || r == real;
        if (!known) roots_.push_back(real);
    }
}

void PathConfinement::check(const std::string& absolute_path) const {
    const fs::path real = resolved(absolute_path);
    for (const std::string& root : roots_)
        if (is_within(real, fs::path(root))) return;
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
    // The working folder may be unreadable, for instance deleted; "." then stands for it.
    return ec ? std::string(".") : here.string();
}

}  // namespace kelvara::api
