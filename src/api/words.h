// Small text helpers of the command layer. Command words, keys, type and
// model names are ASCII, so folding ASCII letters decides every match.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::api {

std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);

// The texts joined with the separator between each two.
std::string joined(const std::vector<std::string>& texts, std::string_view separator = ", ");

// Characters (code points) of UTF-8 text: every byte that does not continue
// a sequence starts one.
std::size_t char_count(std::string_view text);

}  // namespace kelvara::api
