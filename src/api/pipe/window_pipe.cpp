#include "api/pipe/window_pipe.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "api/text/words.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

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

bool detail::is_private_folder(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string detail::pipe_name_for_login(std::string_view login) {
    return "kelvara-live-" + cleaned(login.empty() ? std::string_view("user") : login);
}

std::string pipe_path() { return "\\\\.\\pipe\\" + pipe_name(); }

std::string runtime_folder() {
    if (std::string xdg = env_text("XDG_RUNTIME_DIR"); detail::is_private_folder(xdg)) return xdg;
    return joined_path(temporary_folder(), "kelvara-" + std::to_string(::geteuid()));
}

std::optional<std::string> ensure_runtime_folder() {
    std::string folder = runtime_folder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!detail::is_private_folder(folder)) return std::nullopt;
    return folder;
}

std::string socket_path() { return joined_path(runtime_folder(), pipe_name()); }

std::string marker_path() { return joined_path(runtime_folder(), pipe_name() + ".jendela"); }

std::string lock_path() { return socket_path() + ".lock"; }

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

std::string pipe_request(std::string_view tool, const core::Map& args, long pid) {
    core::Map request;
    request.set("tool", core::Value(tool));
    request.set("args", core::Value(args));
    request.set("pid", core::Value(pid));
    return core::to_json(core::Value(std::move(request))) + "\n";
}

}  // namespace kelvara::api
