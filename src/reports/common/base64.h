// Base64 of picture bytes: the report snapshot carries its pictures so, and
// the report HTML embeds them so.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::reports::detail {

// Standard alphabet, padded, no line breaks.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);
// The same as a text of its own (the report HTML's embedded pictures).
std::string base64(std::span<const std::uint8_t> bytes);
// The bytes of strict Base64 text, or nullopt when the text is none: its
// length a multiple of four, alphabet characters only, "=" only as the last
// one or two, and no bits left over in the last group.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace kelvara::reports::detail
