// Small text helpers of the command layer. Command words, keys, type and
// model names are ASCII, so folding ASCII letters decides every match.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvara::api {

std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);

// The texts joined with the separator between each two.
std::string joined(const std::vector<std::string>& texts, std::string_view separator = ", ");

}  // namespace kelvara::api
