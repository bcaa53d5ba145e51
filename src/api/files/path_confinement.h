// The folders an MCP client may name files in. An assistant's paths reach
// the file system without a person typing them, so the server keeps them
// inside its working folder and the roots the client declares; the console
// and the window do not confine, since there the user types the path.
#pragma once

#include <string>
#include <vector>

namespace kelvara::api {

class PathConfinement {
public:
    // Absolute folders; each is resolved through its links once here, so a
    // later check compares real locations.
    void set_roots(const std::vector<std::string>& folders);
    const std::vector<std::string>& roots() const { return roots_; }

    // Throws CommandError unless the path, judged by where it leads (every
    // link on the way resolved, also one whose target does not exist yet:
    // core/file_safety resolved_path), is one of the roots or lies inside
    // one. A link inside a root that points outside it is therefore
    // refused, whether or not its target exists.
    void check(const std::string& absolute_path) const;

private:
    std::vector<std::string> roots_;  // resolved, as given order
};

// The folder an MCP server works in: $KELVARA_MCP_ROOT when set and not
// empty, else the current folder.
std::string mcp_working_folder();

}  // namespace kelvara::api
