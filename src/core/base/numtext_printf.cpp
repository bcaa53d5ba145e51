// printf-style formatting of one real, as Python's "fmt % x": literal text
// and "%%" around exactly one conversion.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/numtext_internal.h"

namespace kelvara::core {
namespace {

constexpr int kNumtextPrintfMaxField = 1000000;

// -1 marks a width or precision that was not written, which differs from 0: "%f" uses six decimals
// and "%.0f" none.
struct Conversion {
    bool left = false, plus = false, blank = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    char type = 0;
};

// No digits reads as 0, so "%.f" means precision 0. The caller tests for a digit before reading a
// width, which leaves a missing width at -1.
int numtext_printf_read_number(std::string_view fmt, std::size_t& pos) {
    long long n = 0;
    while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
        n = n * 10 + (fmt[pos] - '0');
        if (n > kNumtextPrintfMaxField) throw ValueError("width too big");
        ++pos;
    }
    return static_cast<int>(n);
}

// The decimal digits of x truncated toward zero, with a '-' when negative.
std::string truncated_integer(double x, int min_digits) {
    // Nan and infinity have no integer digits, so they are refused before to_chars would write
    // them as words.
    if (std::isnan(x)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(x)) throw OverflowError("cannot convert float infinity to integer");
    double t = std::trunc(x);
    char buf[400];
    // The largest double has 309 integer digits, so the buffer is large enough for any finite
    // value.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(t), std::chars_format::fixed, 0);
    std::string digits(buf, r.ptr);
    // The precision of an integer conversion is a minimum digit count: 42 with "%.5d" gives 00042.
    // An absent precision of -1 adds nothing.
    if (static_cast<int>(digits.size()) < min_digits)
        digits.insert(0, static_cast<std::size_t>(min_digits) - digits.size(), '0');
    // Testing t instead of x keeps -0.5 from printing as "-0": it truncates to a zero, which is
    // not below zero.
    return (t < 0 ? "-" : "") + digits;
}

// Pads a converted value the way Python's %-formatting does: the sign goes
// before zero padding and after blank padding; '-' pads on the right.
void emit(std::string& out, std::string body, const Conversion& c, bool numeric) {
    char sign = 0;
    if (numeric) {
        // The body's own sign is split off so that zeros can go between it and the digits. It
        // takes precedence over the plus flag, and plus over blank.
        if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
            sign = body[0];
            body.erase(0, 1);
        } else if (c.plus) {
            sign = '+';
        } else if (c.blank) {
            sign = ' ';
        }
    }
    // Text conversions ignore the zero flag and are padded with blanks.
    const char fill = numeric && c.zero ? '0' : ' ';
    const int len = static_cast<int>(body.size());
    // The width is raised to the body's length, so a narrow field never cuts the value.
    int width = std::max(c.width, len);
    if (sign) {
        if (fill != ' ') out.push_back(sign);
        // The sign takes one column of the field. With "%+06.1f", 2.5 has a body of length 3 and a
        // width of 6, now 5, so two zeros follow the sign: +002.5.
        if (width > len) --width;
    }
    if (width > len && !c.left) {
        out.append(static_cast<std::size_t>(width - len), fill);
        // Marks the field as full so that the blank padding at the end is not added as well.
        width = len;
    }
    if (sign && fill == ' ') out.push_back(sign);
    out += body;
    if (width > len) out.append(static_cast<std::size_t>(width - len), ' ');
}

}  // namespace

std::string printf_float(std::string_view conversion, double x) {
    const std::string_view fmt = conversion;
    std::string out;
    bool used = false;
    std::size_t pos = 0;
    while (pos < fmt.size()) {
        char ch = fmt[pos++];
        if (ch != '%') {
            out.push_back(ch);
            continue;
        }
        if (pos >= fmt.size()) throw ValueError("incomplete format");
        // "%%" writes a percent sign without using up the value, so it may occur any number of
        // times.
        if (fmt[pos] == '%') {
            out.push_back('%');
            ++pos;
            continue;
        }
        // There is one value to format, so a second conversion has nothing left to take.
        if (used) throw TypeError("not enough arguments for format string");
        used = true;
        Conversion c;
        // Flags may come in any order and may repeat. '0' is consumed here as a flag, so a width
        // starts with a nonzero digit.
        for (; pos < fmt.size(); ++pos) {
            char f = fmt[pos];
            if (f == '-') c.left = true;
            else if (f == '+') c.plus = true;
            else if (f == ' ') c.blank = true;
            else if (f == '#') c.alt = true;
            else if (f == '0') c.zero = true;
            else break;
        }
        if (pos < fmt.size() && (fmt[pos] == '(' || fmt[pos] == '*'))
            throw ValueError("unsupported format character '" + std::string(1, fmt[pos]) + "'");
        if (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') c.width = numtext_printf_read_number(fmt, pos);
        if (pos < fmt.size() && fmt[pos] == '.') {
            ++pos;
            c.precision = numtext_printf_read_number(fmt, pos);
        }
        while (pos < fmt.size() && (fmt[pos] == 'h' || fmt[pos] == 'l' || fmt[pos] == 'L')) ++pos;
        if (pos >= fmt.size()) throw ValueError("incomplete format");
        c.type = fmt[pos++];
        switch (c.type) {
        case 'd': case 'i': case 'u':
            emit(out, truncated_integer(x, c.precision), c, true);
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
            // add_dot_0 is off, so 1.0 under "%g" prints as "1". A missing precision means 6.
            emit(out,
                 numtext_detail::float_body(x, c.type, c.precision < 0 ? 6 : c.precision, c.alt,
                                            false),
                 c, true);
            break;
        case 's': case 'r': case 'a': {
            // All three letters use the repr text, and a precision cuts it to that many
            // characters: "%.3s" of 3.14159 gives "3.1".
            std::string text = repr_float(x);
            if (c.precision >= 0 && static_cast<std::size_t>(c.precision) < text.size())
                text.resize(static_cast<std::size_t>(c.precision));
            emit(out, text, c, false);
            break;
        }
        default: {
            // Going through unsigned char keeps a byte above 0x7F from becoming negative where
            // char is signed, which would print as a long hex number.
            const unsigned char u = static_cast<unsigned char>(c.type);
            char hex[8];
            auto r = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(u), 16);
            // pos has already passed the type character, so pos - 1 is its index.
            throw ValueError("unsupported format character '" + std::string(1, c.type) + "' (0x" +
                             std::string(hex, r.ptr) + ") at index " + std::to_string(pos - 1));
        }
        }
    }
    // A format made only of literal text and "%%" leaves the value unused, which is an error here.
    if (!used) throw TypeError("not all arguments converted during string formatting");
    return out;
}

}  // namespace kelvara::core
