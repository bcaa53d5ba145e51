// The word splitter of the command language. A line is cut at blanks, tabs
// and line ends only; double quotes and apostrophes group text and join it
// with the text around them; there is no escape and no comment character,
// so Windows paths and bar sizes such as "#8" stay as typed. A word whose
// first "=" follows an unquoted path-shaped name ("v1", "info.title",
// "sections[1].params.diameter") carries that name as its key.
//
// Both functions keep no state and may run on any thread. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::api {

// One word of a line: its text without the quote characters (a keyed word
// keeps its whole "name=value" text) and its key, when it has one.
struct Word {
    std::string text;
    std::optional<std::string> key;
    bool operator==(const Word&) const = default;
};

// The words of a line in order; core::ValueError "No closing quotation"
// when a quote has no partner of the same kind later on the line.
std::vector<Word> scan_words(std::string_view line);

// The texts of scan_words alone, in order; fails in the same way.
std::vector<std::string> split_words(std::string_view line);

}  // namespace kelvara::api
