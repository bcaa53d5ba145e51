/*
 * Turns a content stream into a flat list of tokens, which mark_runs searches for text objects and
 * uses to place its insertions. One qpdf tokenizer reads a private copy of the stream from front
 * to back, so each offset counts from the first byte of the content given.
 */
#include "reports/pdf/file/pdf_content_tokens.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <charconv>
#include <memory>

namespace kelvara::reports::pdf::file {
namespace {

// A number token's value; PDF writes no exponent.
double number_of(const std::string& text) {
    const char* from = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes no leading plus: "+5" would leave the value at 0.
    if (from != end && *from == '+') ++from;
    double value = 0.0;
    std::from_chars(from, end, value);
    return value;
}

}  // namespace

std::vector<ContentToken> content_tokens(std::string_view content) {
    std::vector<ContentToken> out;
    const auto input = std::make_shared<BufferInputSource>("content stream", std::string(content));
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    for (;;) {
        // The last argument has a bad token returned rather than thrown, so the tokens before it
        // are kept.
        const QPDFTokenizer::Token token = tokenizer.readToken(input, "content stream", true);
        ContentToken t;
        switch (token.getType()) {
            case QPDFTokenizer::tt_eof:
            case QPDFTokenizer::tt_bad:
                return out;
            case QPDFTokenizer::tt_integer:
            case QPDFTokenizer::tt_real:
                t.kind = ContentToken::Kind::number;
                t.number = number_of(token.getRawValue());
                break;
            case QPDFTokenizer::tt_string:
                t.kind = ContentToken::Kind::string;
                break;
            case QPDFTokenizer::tt_name:
                t.kind = ContentToken::Kind::name;
                break;
            case QPDFTokenizer::tt_word:
                t.kind = ContentToken::Kind::operator_word;
                break;
            // Brackets and dictionary marks stay in the list as Kind::other, so that neighbours by
            // index are neighbours in the stream.
            default:
                break;
        }
        // The raw form keeps the opening "<", by which shown_glyphs knows a hexadecimal string.
        t.text = token.getRawValue();
        t.from = static_cast<std::size_t>(input->getLastOffset());
        t.to = static_cast<std::size_t>(input->tell());
        out.push_back(std::move(t));
        // An inline image's data follows its "ID" operator: it is read as
        // one token, not as operands.
        if (token.isWord("ID")) tokenizer.expectInlineImage(input);
    }
}

}  // namespace kelvara::reports::pdf::file
