// A count with its noun for display texts: "1 cycle", "2 cycles".
#pragma once

#include <string>
#include <string_view>

namespace kelvara::core {

// n in plain decimal, a blank, and kata when n is 1, else jamak when given
// and not empty, else kata + "s".
std::string jumlah(long long n, std::string_view kata, std::string_view jamak = {});

// The same operation under the name some callers know it by.
inline std::string kata_jumlah(long long n, std::string_view kata, std::string_view jamak = {}) {
    return jumlah(n, kata, jamak);
}

}  // namespace kelvara::core
