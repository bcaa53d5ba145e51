// A count with its noun for display texts: "1 cycle", "2 cycles".
#pragma once

#include <string>
#include <string_view>

namespace kelvara::core::file_safety {

// n in plain decimal, a blank, and noun when n is 1, else plural when given
// and not empty, else noun + "s".
std::string count_with_noun(long long n, std::string_view noun, std::string_view plural = {});

// The same operation under the name some callers know it by.
inline std::string counted_noun(long long n, std::string_view noun, std::string_view plural = {}) {
    return count_with_noun(n, noun, plural);
}

}  // namespace kelvara::core::file_safety
