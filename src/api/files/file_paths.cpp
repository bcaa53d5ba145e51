#include "api/files/file_paths.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace kelvara::api {

namespace {

// A leading "~" or "~user" replaced by that home folder; unchanged when the
// folder is unknown.
std::string expand_home(std::string_view path) {
    if (path.empty() || path.front() != '~') return std::string(path);
    const std::size_t slash = path.find('/');
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1);
    std::string home;
    if (user.empty()) {
        if (const char* h = std::getenv("HOME")) {
            home = h;
        } else if (const passwd* pw = ::getpwuid(::getuid())) {
            home = pw->pw_dir;
        } else {
            return std::string(path);
        }
    } else {
        const passwd* pw = ::getpwnam(std::string(user).c_str());
        if (!pw) return std::string(path);
        home = pw->pw_dir;
    }
    while (!home.empty() && home.back() == '/') home.pop_back();
    const std::string rest = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash));
    const std::string out = home + rest;
    return out.empty() ? std::string("/") : out;
}

std::string current_folder() {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// The path made absolute against the current folder and normalised
// lexically: no "." or ".." parts, no doubled separators, no separator at
// the end. Two leading separators are kept, as POSIX gives them a meaning of
// their own.
std::string normalised_absolute(std::string path) {
    if (path.empty() || path.front() != '/') path = current_folder() + "/" + path;
    const bool double_root = path.size() >= 2 && path[0] == '/' && path[1] == '/' && (path.size() == 2 || path[2] != '/');
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = double_root ? "/" : "";
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() || out == "/" ? (double_root ? "//" : "/") : out;
}

}  // namespace

std::string absolute_path(std::string_view given) { return normalised_absolute(expand_home(given)); }

std::string absolute_path_as_given(std::string_view given) { return normalised_absolute(std::string(given)); }

}  // namespace kelvara::api
