// Where in a text a fault lies, for messages: the byte that is not UTF-8 with
// its line and column, and in a JSON text the path of the member or element
// ("soils[0].name", indices from 0 as in the file) and its line. The text is
// scanned again only when a message is made, never while reading.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvara::core {

class JsonError;

// A byte as messages name it: "byte 0xe9".
std::string byte_text(unsigned char b);

// Where the text first stops being UTF-8: "byte 0xe9 at line 5, column 14"
// (from 1, columns counted in characters); nullopt for UTF-8 text.
std::optional<std::string> utf8_fault_place(std::string_view text);

// The path of the value being read at byte `at` of a text that is JSON up to
// there: "" at the top level or between the members of the top-level object.
// The text beyond `at` is not looked at.
std::string json_path_at(std::string_view text, std::size_t at);

// One step of a path: a member name or an element index.
using JsonStep = std::variant<std::string, std::size_t>;

// The line (from 1) on which the value at `path` begins in a JSON text, or
// nullopt when the text holds no such value.
std::optional<int> json_line_of(std::string_view text, const std::vector<JsonStep>& path);

// The path's text: "lrfd_combinations[2].factor".
std::string json_path_text(const std::vector<JsonStep>& path);

// Where a read error of from_json(text) lies: "line 3, column 5, in
// soils[0].name" (", in ..." only inside a member or element), and for a
// text that is not UTF-8 "byte 0xe9 at line 3, column 5, in ...". Without
// the member for nesting too deep, whose path would be as deep.
std::string json_fault_place(const JsonError& e, std::string_view text);

// The error's words as a phrase that stands alone: the reader's words that
// wait for a position ("Invalid control character at") without it.
std::string json_fault_words(const JsonError& e);

}  // namespace kelvara::core
