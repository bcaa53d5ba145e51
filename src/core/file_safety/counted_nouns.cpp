#include "core/file_safety/counted_nouns.h"

namespace kelvara::core {

std::string jumlah(long long n, std::string_view kata, std::string_view jamak) {
    std::string out = std::to_string(n) + " ";
    if (n == 1) out += kata;
    else if (!jamak.empty()) out += jamak;
    else {
        out += kata;
        out += 's';
    }
    return out;
}

}  // namespace kelvara::core
