#include "api/text/value_token.h"

#include <algorithm>
#include <cmath>

#include "core/base/json.h"
#include "core/base/numtext.h"

namespace kelvara::api {

std::string quoted_runs(std::string_view text, char first) {
    // The reader has no escape character, but it joins quoted runs that
    // touch: a text that holds both kinds of quote is written as runs, each
    // in the quote it does not hold ("a "'"b" c'"'d" reads as a "b" c'd).
    const char other = first == '"' ? '\'' : '"';
    const std::size_t at_first = text.find(first);
    const std::size_t at_other = text.find(other);
    // One run when the text lacks a kind; otherwise the first run goes up
    // to the later of the two, so that no run is empty.
    const char start = at_first == std::string_view::npos ? first
                       : at_other == std::string_view::npos ? other
                       : at_first < at_other ? other
                                             : first;
    std::string out;
    char quote = start;
    std::size_t i = 0;
    do {
        const std::size_t end = std::min(text.find(quote, i), text.size());
        out.push_back(quote);
        out.append(text.substr(i, end - i));
        out.push_back(quote);
        i = end;
        quote = quote == '"' ? '\'' : '"';
    } while (i < text.size());
    return out;
}

std::optional<std::string> value_token(const core::Value& v) {
    switch (v.kind()) {
        case core::Value::Kind::Bool: return std::string(v.as_bool() ? "yes" : "no");
        case core::Value::Kind::None: return std::string("none");
        case core::Value::Kind::Int: return std::to_string(v.as_int());
        case core::Value::Kind::BigInt: return v.as_bigint().digits;
        case core::Value::Kind::Real:
            if (!std::isfinite(v.as_real())) return std::nullopt;
            return core::repr_float(v.as_real());
        case core::Value::Kind::Text: return quoted_runs(v.as_text(), '"');
        default: {
            core::JsonWriteOptions options;
            options.ensure_ascii = false;
            options.item_separator = ",";
            options.key_separator = ":";
            return quoted_runs(core::to_json(v, options), '\'');
        }
    }
}

}  // namespace kelvara::api
