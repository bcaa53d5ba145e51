/*
 * Folds case by ASCII range alone, whatever the locale, so the bytes of multi-byte UTF-8
 * characters pass through unchanged.
 */
#include "api/text/words.h"

namespace kelvara::api {

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Written before every text but the first, so an empty list gives an empty string.
        if (i > 0) out += separator;
        out += texts[i];
    }
    return out;
}

}  // namespace kelvara::api
