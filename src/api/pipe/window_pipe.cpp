#include "api/pipe/window_pipe.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "api/text/words.h"
#include "config/paths.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "core/file_safety/private_files.h"
#include "core/file_safety/renamed_folders.h"

namespace kelvara::api {

namespace {

std::string env_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string login_name() {
    for (const char* name : {"LOGNAME", "USER", "LNAME", "USERNAME"}) {
        if (std::string v = env_text(name); !v.empty()) return v;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

bool allowed_in_name(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

// One "_" for every character outside the allowed class, so that a letter
// of several UTF-8 bytes still gives a single "_" (and each byte that is
// no UTF-8 one of its own).
std::string cleaned(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        out += lead < 0x80 && allowed_in_name(lead) ? static_cast<char>(lead) : '_';
        i += core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES).size;
    }
    return out;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string temporary_folder() {
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
        if (std::string v = env_text(name); is_directory(v)) return v;
    }
    return "/tmp";
}

std::string joined_path(std::string folder, std::string_view name) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != "/") folder += '/';
    folder += name;
    return folder;
}

// A code point of white space as strip() trims it.
bool is_space_char(std::string_view ch) { return core::strip(ch).empty(); }

std::string first_word(std::string_view text) {
    text = core::strip(text);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES).size;
        if (is_space_char(text.substr(i, len))) break;
        i += len;
    }
    return std::string(text.substr(0, i));
}

std::string member_text(const core::Map& args, std::string_view key) {
    const core::Value* v = args.get(key);
    return v ? core::str(*v) : std::string();
}

}  // namespace

std::string pipe_name() {
    if (std::string v = env_text("KELVARA_MCP_PIPE"); !v.empty()) return v;
    return detail::pipe_name_for_login(login_name());
}

std::string detail::pipe_name_for_login(std::string_view login) {
    return "kelvara-live-" + cleaned(login.empty() ? std::string_view("user") : login);
}

std::string pipe_path() { return "\\\\.\\pipe\\" + pipe_name(); }

namespace {

// The places a window's pipe may lie, in the order a window tries them and a
// client looks: the session's runtime folder, which the login made for this
// user alone and which is used only when it is such a folder; a folder of the
// user's own in the temporary folder; and one in the data folder, for when
// another user (or a temporary folder this user may not write) takes the
// second. The last two are made by the window.
struct Place {
    std::string base;
    std::vector<std::string> own;
    std::string folder() const {
        std::string out = base;
        for (const std::string& level : own) out = joined_path(out, level);
        return out;
    }
};

std::vector<Place> places() {
    std::vector<Place> out;
    if (std::string xdg = env_text("XDG_RUNTIME_DIR"); !xdg.empty()) out.push_back({xdg, {}});
    out.push_back({temporary_folder(), {"kelvara-" + std::to_string(::geteuid())}});
    const config::DataFolderParts data = config::data_folder_parts();
    out.push_back({data.base, {config::MAKER_FOLDER, config::PRODUCT_FOLDER, "run"}});
    return out;
}

// A file of this user's at path, of the given type, not a link.
bool own_entry(const std::string& path, mode_t type) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid();
}

// Why the place's folder, or one on the way to it, may be renamed by
// someone else: he could swap the folder for one of his own between any
// check and use of it, so the window keeps its pipe out of it.
std::string renamed_by_others(const Place& place) {
    return core::file_safety::renamed_by_others(place.base, place.own);
}

// The longest socket path the system takes.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// Why KELVARA_MCP_PIPE cannot name the pipe: the socket, its marker and
// its lock must be entries of the pipe's folder itself, the one folder
// judged; a name with a slash, or one naming a folder, would put them
// wherever it leads (with "../", in a folder of another user's). Empty
// when it can.
std::string pipe_name_refusal() {
    const std::string name = env_text("KELVARA_MCP_PIPE");
    if (name.empty() || (name != "." && name != ".." && name.find('/') == std::string::npos)) return {};
    return "KELVARA_MCP_PIPE=" + name + " is not a name in the pipe's folder (it may hold no slash), so the pipe "
           "would lie outside the folder judged";
}

// Why a window could not have opened its pipe in the folder, as far as its
// device tells: " (<why>)", or empty.
std::string no_room(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return {};
    if (fs.f_favail == 0 && fs.f_files != 0)
        return " (the device that holds " + folder + " has no room left for another file)";
    if (fs.f_bavail == 0) return " (no space is left on the device that holds " + folder + ")";
    return {};
}

}  // namespace

std::vector<std::string> runtime_folders() {
    std::vector<std::string> out;
    for (const Place& p : places()) out.push_back(p.folder());
    return out;
}

std::string runtime_folder() { return runtime_lookup().folder; }

RuntimeLookup runtime_lookup() {
    const std::string name = pipe_name();
    RuntimeLookup out;
    if (std::string why = pipe_name_refusal(); !why.empty()) {
        out.folder = places().front().folder();
        out.refusal = "The window's pipe cannot be reached safely: " + why + ", so nothing was sent to it.";
        return out;
    }
    std::optional<std::string> first_private;
    // The first private place where a window holds the lock but no pipe.
    std::optional<std::string> without_pipe;
    // The first socket path the system does not take: no window listens
    // there (it passes such a place over), so no place may answer as one
    // without a window.
    std::string too_long;
    for (const Place& p : places()) {
        const std::string folder = p.folder();
        if (out.folder.empty()) out.folder = folder;
        const std::string socket = joined_path(folder, name);
        const std::string marker = joined_path(folder, name + ".jendela");
        if (socket.size() > kMaxSocketPath) {
            if (too_long.empty()) too_long = socket;
            continue;
        }
        std::string refusal = renamed_by_others(p);
        if (refusal.empty()) refusal = core::file_safety::private_folder_refusal(p.base, p.own);
        if (!refusal.empty()) {
            // A pipe at a place that is not this user's alone may be another
            // user's, or the user's own window's in a folder someone swapped:
            // told, unless a later place holds the window. So is anything at
            // the name of a folder the window makes: the window's, swapped
            // for another, cannot be told from none.
            struct stat st {};
            const bool something = (!p.own.empty() && ::lstat(folder.c_str(), &st) == 0) ||
                                   ::lstat(socket.c_str(), &st) == 0 || ::lstat(marker.c_str(), &st) == 0;
            if (out.refusal.empty() && something)
                out.refusal = "The window's pipe " + socket + " cannot be reached safely: " + refusal +
                              ", so nothing was sent to it.";
            continue;
        }
        if (own_entry(marker, S_IFREG) || own_entry(socket, S_IFSOCK)) {
            out.folder = folder;
            out.usable = true;
            out.refusal.clear();
            out.window_without_pipe = false;
            return out;
        }
        if (!first_private) first_private = folder;
        // A window that could not open its pipe here holds the lock while it
        // is open, and goes on to the next place; whatever stands at the
        // pipe's name is judged as it is.
        struct stat st {};
        if (!without_pipe && ::lstat(socket.c_str(), &st) != 0 && ::lstat(marker.c_str(), &st) != 0 &&
            detail::lock_held(joined_path(folder, name + ".lock")).value_or(false))
            without_pipe = folder;
    }
    if (without_pipe) {
        out.folder = *without_pipe;
        out.usable = false;
        out.window_without_pipe = true;
        out.refusal = "The window's pipe cannot be reached: a Kelvara window is open (it holds " +
                      joined_path(*without_pipe, name + ".lock") + ") but could not open its pipe " +
                      joined_path(*without_pipe, name) + no_room(*without_pipe) +
                      ", nor one in another folder, so nothing was sent to it. Free some space and open the window "
                      "again.";
    } else if (first_private) {
        out.folder = *first_private;
        out.usable = out.refusal.empty();
    } else if (out.refusal.empty() && !too_long.empty()) {
        out.refusal = "The window's pipe cannot be reached: " + too_long + " is too long a path for a socket (" +
                      std::to_string(kMaxSocketPath) +
                      " characters at most), so no window can serve it and nothing was sent to one; set "
                      "KELVARA_MCP_PIPE to a shorter name.";
    }
    return out;
}

RuntimeFolder ensure_runtime_folder(std::size_t from) {
    RuntimeFolder out;
    const std::string name = pipe_name();
    if (std::string why = pipe_name_refusal(); !why.empty()) {
        out.refusals.push_back(std::move(why));
        return out;
    }
    const std::vector<Place> all = places();
    for (std::size_t at = from; at < all.size(); ++at) {
        const Place& p = all[at];
        // A relative path names another folder with every working folder:
        // nothing is made where it leads.
        if (p.base.empty() || p.base.front() != '/') {
            out.refusals.push_back(core::file_safety::private_folder_refusal(p.base, p.own));
            continue;
        }
        // Nothing is made in a folder someone else may rename in.
        if (std::string why = renamed_by_others(p); !why.empty()) {
            out.refusals.push_back(std::move(why));
            continue;
        }
        core::file_safety::PrivatePlace place = core::file_safety::private_folder(p.base, p.own);
        // Judged as a client judges it once made, so that a client looks
        // where the window listens.
        if (place.usable()) place.refusal = core::file_safety::private_folder_refusal(p.base, p.own);
        if (place.usable() && joined_path(place.path, name).size() > kMaxSocketPath)
            place.refusal = place.path + " makes too long a path for a socket";
        if (place.usable()) {
            out.folder = std::move(place.path);
            out.next = at + 1;
            return out;
        }
        out.refusals.push_back(std::move(place.refusal));
    }
    return out;
}

std::string socket_path() { return socket_path_in(runtime_folder()); }

std::string marker_path() { return marker_path_in(runtime_folder()); }

std::string lock_path() { return lock_path_in(runtime_folder()); }

std::string socket_path_in(const std::string& folder) { return joined_path(folder, pipe_name()); }

std::string marker_path_in(const std::string& folder) { return joined_path(folder, pipe_name() + ".jendela"); }

std::string lock_path_in(const std::string& folder) { return socket_path_in(folder) + ".lock"; }

core::Map bound_args(const std::vector<ToolParam>& params, const core::Map& args) {
    for (const auto& [key, value] : args) {
        bool known = false;
        for (const ToolParam& p : params) known = known || p.name == key;
        if (!known) throw core::TypeError("got an unexpected keyword argument " + core::repr_text(key));
    }
    core::Map out;
    for (const ToolParam& p : params) {
        if (const core::Value* given = args.get(p.name)) {
            out.set(p.name, *given);
        } else if (p.default_value) {
            out.set(p.name, *p.default_value);
        }
    }
    return out;
}

std::string command_word(std::string_view tool, const core::Map& args) {
    if (tool.ends_with("_project")) return ascii_lower(core::strip(member_text(args, "action")));
    if (tool.ends_with("_run")) return "run";
    if (tool.ends_with("_command")) return ascii_lower(first_word(member_text(args, "command")));
    return {};
}

std::string pipe_request(std::string_view tool, const core::Map& args, long pid,
                         const std::vector<std::string>& roots, const std::vector<std::string>& root_ids) {
    core::Map request;
    request.set("tool", core::Value(tool));
    request.set("args", core::Value(args));
    request.set("pid", core::Value(pid));
    core::List folders;
    for (const std::string& root : roots) folders.push_back(core::Value(root));
    request.set("roots", core::Value(std::move(folders)));
    if (!root_ids.empty()) {
        core::List ids;
        for (const std::string& id : root_ids) ids.push_back(core::Value(id));
        request.set("root_ids", core::Value(std::move(ids)));
    }
    return core::to_json(core::Value(std::move(request))) + "\n";
}

}  // namespace kelvara::api
