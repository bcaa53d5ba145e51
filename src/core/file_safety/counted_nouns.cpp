#include "core/file_safety/counted_nouns.h"

namespace kelvara::core::file_safety {

std::string count_with_noun(long long n, std::string_view word_text, std::string_view plural) {
    std::string out = std::to_string(n) + " ";
    if (n == 1) out += word_text;
    else if (!plural.empty()) out += plural;
    else {
        out += word_text;
        out += 's';
    }
    return out;
}

}  // namespace kelvara::core::file_safety
