/*
 * Joins a count to the form of its noun that fits.
 */
#include "core/file_safety/counted_nouns.h"

namespace kelvara::core::file_safety {

std::string count_with_noun(long long n, std::string_view noun, std::string_view plural) {
    std::string out = std::to_string(n) + " ";
    // 0 and -1 take the plural too.
    if (n == 1) out += noun;
    else if (!plural.empty()) out += plural;
    else {
        // Irregular nouns need plural passed: "entry" alone gives "2 entrys".
        out += noun;
        out += 's';
    }
    return out;
}

}  // namespace kelvara::core::file_safety
