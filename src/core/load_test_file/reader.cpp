// Reading a load-test data file. Every fault of the content is told as a
// ValueError naming its line, level or row, because the panel that reads the
// file shows exactly that kind; no other kind of fault may escape.
#include <cmath>
#include <cstdint>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "core/file_safety/counted_nouns.h"
#include "core/file_safety/read_whole.h"
#include "core/load_test_file/ltdata.h"

namespace kelvara::core::load_test_file {

namespace {
std::string quote_line(std::string_view line);

std::pair<double, double> finite_pair(std::pair<double, double> values, const std::string& subject, std::string_view line);
}  // namespace

using file_safety::count_with_noun;
using file_safety::read_user_file;

namespace {

// White space of a Latin-1 line.
bool is_whitespace(unsigned char c) { return (c >= 9 && c <= 13) || (c >= 28 && c <= 32) || c == 133 || c == 160; }

// Bytes that end a line besides CR and LF (CR LF is one line end).
bool is_line_break(unsigned char c) { return c == 11 || c == 12 || c == 28 || c == 29 || c == 30 || c == 133; }

bool vacant(std::string_view s) {
    for (char c : s)
        if (!is_whitespace(static_cast<unsigned char>(c))) return false;
    return true;
}

// The lines that hold anything besides white space, untrimmed, in order.
std::vector<std::string_view> nonblank_lines(std::string_view contents) {
    std::vector<std::string_view> out;
    std::size_t initial = 0;
    const auto keep_line = [&](std::size_t ending) {
        const std::string_view b = contents.substr(initial, ending - initial);
        if (!vacant(b)) out.push_back(b);
    };
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const auto c = static_cast<unsigned char>(contents[i]);
        if (c == '\r' || c == '\n' || is_line_break(c)) {
            keep_line(i);
            if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
            initial = i + 1;
        }
    }
    if (initial < contents.size()) keep_line(contents.size());
    return out;
}

char small_value(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool word_equals(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (small_value(s[i]) != word[i]) return false;
    return true;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: sign, digits with an optional point (digits on at least
// one side), optional exponent; or inf, infinity, nan with a sign.
bool is_decimal_number(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::string_view word = t.substr(i);
    if (word_equals(word, "inf") || word_equals(word, "infinity") || word_equals(word, "nan")) return true;
    std::size_t digits = 0;
    while (i < t.size() && digit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == t.size();
}

// Latin-1 bytes as UTF-8 text.
std::string latin1_to_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) append_utf8(out, static_cast<unsigned char>(ch));
    return out;
}

std::string ordinal(std::uint64_t n) { return std::to_string(n); }

// "m rows" for a count that may exceed every integer type.
std::string row_count_text(double m) {
    if (m < 9.0e18) return count_with_noun(static_cast<long long>(m), "row");
    return format_float(m, ".0f") + " rows";  // far from 1: always plural
}

struct LineReader {
    std::vector<std::string_view> lines;
    ConversionFactors f;
    std::size_t p = 2;

    bool exhausted() const { return p >= lines.size(); }

    // One block of level i; false when the line at p is no count line, so
    // that this block and the next are absent.
    bool block(std::uint64_t i, std::string_view quantity, double value_factor, project::SharedList<CurvePoint>& out) {
        if (exhausted()) return false;
        const std::vector<double> count_line = detail::parse_numbers(lines[p]);
        if (count_line.size() != 1) return false;
        const std::string level = "load level " + ordinal(i);
        const double m = count_value(count_line[0], level + ": the number of " + std::string(quantity) + " rows");
        ++p;
        for (std::uint64_t r = 1; static_cast<double>(r) <= m; ++r) {
            if (exhausted())
                throw ValueError(level + ": the " + std::string(quantity) + " data ends after " + ordinal(r - 1) + " of " +
                                 row_count_text(m));
            const std::string_view b = lines[p++];
            const std::vector<double> v = detail::parse_numbers(b);
            if (v.size() < 2) throw ValueError(level + ": bad " + std::string(quantity) + " row " + quote_line(b));
            const auto [x, y] = finite_pair({v[0] * f.depth, v[1] * value_factor},
                                        level + ", " + std::string(quantity) + " row " + ordinal(r), b);
            out.push_back(CurvePoint{x, y});
        }
        return true;
    }
};

}  // namespace

std::vector<double> detail::parse_numbers(std::string_view line) {
    const std::string_view numbers_part = line.substr(0, line.find(':'));
    std::vector<double> out;
    std::size_t i = 0;
    const auto separator_char = [](char c) { return c == ',' || is_whitespace(static_cast<unsigned char>(c)); };
    while (i < numbers_part.size()) {
        while (i < numbers_part.size() && separator_char(numbers_part[i])) ++i;
        const std::size_t initial = i;
        while (i < numbers_part.size() && !separator_char(numbers_part[i])) ++i;
        const std::string_view token = numbers_part.substr(initial, i - initial);
        if (token.empty() || !is_decimal_number(token)) continue;
        if (const std::optional<double> v = parse_float(token)) out.push_back(*v);
    }
    return out;
}

double count_value(double v, const std::string& subject) {
    if (!std::isfinite(v) || v < 0 || std::floor(v) != v)
        throw ValueError(subject + " must be a whole number >= 0, got " + format_float(v, "g"));
    return v;
}

namespace {

// values unchanged when both numbers are finite, else ValueError
// "<subject>: values must be finite numbers, got <line quoted>".
std::pair<double, double> finite_pair(std::pair<double, double> values, const std::string& subject, std::string_view line) {
    if (!std::isfinite(values.first) || !std::isfinite(values.second))
        throw ValueError(subject + ": values must be finite numbers, got " + quote_line(line));
    return values;
}

// The quoted form of a Latin-1 line in messages.
std::string quote_line(std::string_view line) { return repr_text(latin1_to_utf8(line)); }

}  // namespace

std::pair<std::vector<LoadTestLevel>, std::string> read_contents(std::string_view contents, std::string_view project_units) {
    // Editors that save as UTF-8 put a byte-order mark first; the file's
    // characters are ASCII, so the mark is all that differs from Latin-1.
    if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);

    LineReader b;
    b.lines = nonblank_lines(contents);
    if (b.lines.size() < 2) throw ValueError("load test data file is empty");

    const std::vector<double> first_line = detail::parse_numbers(b.lines[0]);
    if (first_line.empty() || (first_line[0] != 1.0 && first_line[0] != 2.0))
        throw ValueError("first line must give the unit system (1 = US, 2 = SI): " + quote_line(b.lines[0]));
    const std::string system_of_units = first_line[0] == 1.0 ? "US" : "SI";

    const std::vector<double> second_line = detail::parse_numbers(b.lines[1]);
    if (second_line.empty()) throw ValueError("second line must give the number of shear loads: " + quote_line(b.lines[1]));
    const double n = count_value(second_line[0], "the number of shear loads");

    b.f = detail::conversion_factors(system_of_units, project_units);
    std::vector<LoadTestLevel> levels;
    for (std::uint64_t i = 1; static_cast<double>(i) <= n; ++i) {
        if (b.exhausted()) throw ValueError("file ends before load level " + ordinal(i));
        const std::string_view line = b.lines[b.p++];
        const std::vector<double> v = detail::parse_numbers(line);
        if (v.size() < 2)
            throw ValueError("load level " + ordinal(i) + ": expected deflection and shear, got " + quote_line(line));
        const auto [load_shear, level_deflection] = finite_pair({v[1] * b.f.force, v[0] * b.f.length}, "load level " + ordinal(i), line);
        LoadTestLevel level;
        level.x = load_shear;
        level.y = level_deflection;
        // The moment block is always tried first: a lone deflection block
        // is read as the moment profile.
        if (b.block(i, "moment", b.f.moment, level.moment)) b.block(i, "deflection", b.f.length, level.deflection);
        levels.push_back(std::move(level));
    }
    return {std::move(levels), system_of_units};
}

std::pair<std::vector<LoadTestLevel>, std::string> read_input(const std::string& path, std::string_view project_units) {
    return read_contents(read_user_file(path, file_safety::LOAD_TEST_FILE), project_units);
}

}  // namespace kelvara::core::load_test_file
