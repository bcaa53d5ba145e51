// The client's file roots as folders.
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "api/mcp/mcp_server.h"

namespace kelvara::api::mcp {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The normalizing works on the text alone, without looking at the disk, so links are not followed:
// "/a/b/../c/" becomes "/a/c". The size test keeps the root "/" from being stripped to an empty
// string.
std::string normal_folder(const std::filesystem::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::optional<std::string> folder_of_file_uri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != scheme[i]) return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = rest.substr(slash);
    // A query or fragment is no part of a folder.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Decoding comes after the cut at '?' and '#', so an escaped "%3F" stays in the folder's name
    // as a question mark.
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text: "/a%20" passes (2 + 2 < 5), "/a%2" does not.
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = hex_digit(rest[i + 1]);
        const int low = hex_digit(rest[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return normal_folder(path);
}

}  // namespace kelvara::api::mcp
