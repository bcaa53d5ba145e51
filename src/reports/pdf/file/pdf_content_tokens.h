// The tokens of a page's content stream (its operands and operators), read
// by qpdf's tokenizer, each with its place in the stream: what the spans of
// actual text are put between (see pdf_actual_text.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::reports::pdf::file {

struct ContentToken {
    enum class Kind { number, string, name, operator_word, other };
    Kind kind = Kind::other;
    // As it stands in the stream: a string with its delimiters ("<0003>").
    std::string text;
    std::size_t from = 0;  // where it begins in the stream
    std::size_t to = 0;    // and ends
    double number = 0.0;   // of a number
    bool is(std::string_view word) const { return kind == Kind::operator_word && text == word; }
};

// The tokens of `content`, the decoded data of a content stream, in order;
// white space and comments left out. Reading stops at the first token that
// is not one (a stream cut short inside a string, say), which ends the list.
std::vector<ContentToken> content_tokens(std::string_view content);

}  // namespace kelvara::reports::pdf::file
