// Column widths of the Word report's tables. Word and LibreOffice break a
// cell's text wherever it does not fit, also after the minus sign of a
// number or inside its exponent; a column is therefore made wide enough
// for its widest number, and the others share what is left.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "reports/docx/docx_parts.h"

namespace kelvara::reports::detail::docx {

namespace {

// Advances of the printable ASCII characters, from the blank to the tilde,
// in 1/2048 em: DejaVu Sans, the widest of the fonts that stand in for the
// report font, regular and bold.
constexpr std::uint16_t REGULAR[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716,
};
constexpr std::uint16_t BOLD[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716,
};

// The advance in ems of the character a byte begins; a character beyond
// ASCII counts as wide as the minus sign and the infinity sign.
double advance_em(unsigned char lead, bool bold) {
    if (lead < 32 || lead > 126) return 0.84;
    return (bold ? BOLD : REGULAR)[lead - 32] / 2048.0;
}

// The width of the longest word of a text (words end at blanks).
long long longest_word_twips(std::string_view text, double size_pt, bool bold) {
    long long widest = 0;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        widest = std::max(widest, text_width_twips(text.substr(0, end), size_pt, bold));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return widest;
}

// Shares the table's width out: the columns that need more than an even
// share of what is left get what they need, widest first; the others share
// out the rest evenly.
std::vector<long long> fill(const std::vector<long long>& need, long long even) {
    const std::size_t columns = need.size();
    std::vector<std::size_t> order(columns);
    for (std::size_t c = 0; c < columns; ++c) order[c] = c;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return need[a] > need[b]; });
    std::vector<long long> widths(columns, even);
    long long left = even * static_cast<long long>(columns);
    std::size_t k = 0;
    for (; k < columns; ++k) {
        if (need[order[k]] <= left / static_cast<long long>(columns - k)) break;
        widths[order[k]] = need[order[k]];
        left -= need[order[k]];
    }
    for (std::size_t j = k; k > 0 && j < columns; ++j) widths[order[j]] = left / static_cast<long long>(columns - k);
    return widths;
}

// When the words do not all fit: every column gets its numbers' width and
// as much of its words' width as an equal level allows, the level as high
// as the table's width lets it be. Where even the numbers do not fit, the
// table grows past the margins rather than break them.
std::vector<long long> level(const std::vector<long long>& numbers, const std::vector<long long>& words,
                             long long total) {
    const auto widths_at = [&](long long l) {
        std::vector<long long> w(numbers.size());
        for (std::size_t c = 0; c < w.size(); ++c) w[c] = std::max(numbers[c], std::min(words[c], l));
        return w;
    };
    const auto sum = [](const std::vector<long long>& w) {
        long long s = 0;
        for (long long x : w) s += x;
        return s;
    };
    constexpr long long narrowest = 567;  // 1 cm
    long long low = narrowest, high = total;
    if (sum(widths_at(low)) > total) return widths_at(low);
    while (low < high) {
        const long long mid = low + (high - low + 1) / 2;
        if (sum(widths_at(mid)) <= total) low = mid;
        else high = mid - 1;
    }
    return widths_at(low);
}

}  // namespace

long long text_width_twips(std::string_view text, double size_pt, bool bold) {
    double ems = 0.0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ems += advance_em(static_cast<unsigned char>(c), bold);
    // The size as the document holds it, in whole half-points.
    const double written_pt = static_cast<double>(std::stoll(half_points(size_pt))) / 2.0;
    constexpr double cell_margins_twips = 2 * 108, spare_twips = 20;
    return static_cast<long long>(std::ceil(ems * written_pt * 20.0 + cell_margins_twips + spare_twips));
}

std::vector<long long> column_widths(const Table& table, double header_pt, double data_pt) {
    const std::size_t columns = table.headers.size();
    std::vector<long long> numbers(columns, 0), words(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) words[c] = longest_word_twips(table.headers[c], header_pt, true);
    for (const Row& row : table.rows)
        for (std::size_t c = 0; c < columns && c < row.size(); ++c) {
            const Cell& cell = row[c];
            if (const auto* num = std::get_if<Num>(&cell))
                numbers[c] = std::max(numbers[c], text_width_twips(num->text, data_pt));
            else if (is_number_cell(cell))
                numbers[c] = std::max(numbers[c], text_width_twips(cell_text(cell), data_pt));
            else if (const auto* text = std::get_if<std::string>(&cell))
                words[c] = std::max(words[c], longest_word_twips(*text, data_pt, false));
        }
    const long long even = column_width_twips(columns);
    const long long total = even * static_cast<long long>(columns);
    long long wanted = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        words[c] = std::max(words[c], numbers[c]);
        wanted += words[c];
    }
    // Numbers come first: a word may break where the table has no room for
    // every word, a number never.
    return wanted <= total ? fill(words, even) : level(numbers, words, total);
}

}  // namespace kelvara::reports::detail::docx
