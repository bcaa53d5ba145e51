#include "api/values/typed_units.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/text/words.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::api {
namespace {

// A unit as its size in newtons, metres and radians, and the powers of
// force, length and angle it holds: two units measure one quantity when
// their powers agree.
struct Measure {
    double size = 1.0;
    int force = 0;
    int length = 0;
    int angle = 0;

    Measure& times(const Measure& m, int power) {
        size *= std::pow(m.size, power);
        force += m.force * power;
        length += m.length * power;
        angle += m.angle * power;
        return *this;
    }
    bool same_quantity(const Measure& m) const {
        return force == m.force && length == m.length && angle == m.angle;
    }
};

struct Known {
    std::string_view spelling;
    Measure measure;
};

const std::vector<Known>& known_units() {
    static const std::vector<Known> table = [] {
        using core::units::unit_display_factor;
        using core::units::US;
        // The inch and the pound by their definitions, the foot and the kip
        // by the factors the US system shows depths and large forces with.
        const double in = core::units::IN_M;
        const double ft = in / unit_display_factor(US, "depth");
        const double lb = core::units::LBF_N;
        const double kip = lb / unit_display_factor(US, "force_k");
        const auto length = [](double size) { return Measure{size, 0, 1, 0}; };
        const auto force = [](double size) { return Measure{size, 1, 0, 0}; };
        const auto per_area = [](double f, double l) { return Measure{f / (l * l), 1, -2, 0}; };
        const auto per_volume = [](double f, double l) { return Measure{f / (l * l * l), 1, -3, 0}; };
        return std::vector<Known>{
            {"m", length(1.0)},
            {"cm", length(1e-2)},
            {"mm", length(1e-3)},
            {"in", length(in)},
            {"ft", length(ft)},
            {"N", force(1.0)},
            {"kN", force(1e3)},
            {"MN", force(1e6)},
            {"lb", force(lb)},
            {"lbs", force(lb)},
            {"lbf", force(lb)},
            {"kip", force(kip)},
            {"kips", force(kip)},
            {"Pa", per_area(1.0, 1.0)},
            {"kPa", per_area(1e3, 1.0)},
            {"MPa", per_area(1e6, 1.0)},
            {"GPa", per_area(1e9, 1.0)},
            {"psi", per_area(lb, in)},
            {"ksi", per_area(kip, in)},
            {"psf", per_area(lb, ft)},
            {"ksf", per_area(kip, ft)},
            {"pci", per_volume(lb, in)},
            {"pcf", per_volume(lb, ft)},
            // Moments are often written run together.
            {"kNm", Measure{1e3, 1, 1, 0}},
            {"rad", Measure{1.0, 0, 0, 1}},
        };
    }();
    return table;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const Measure* known(std::string_view word) {
    for (const Known& k : known_units()) {
        if (k.spelling.size() != word.size()) continue;
        // Read as milli, a mega unit typed with a small m would be a
        // thousand million times off.
        if (k.spelling.front() == 'M' && word.front() != 'M') continue;
        if (ascii_lower(k.spelling) == ascii_lower(word)) return &k.measure;
    }
    return nullptr;
}

// The power written after a unit ("²", "3", "^2"), 1 when none; `at` moves
// past it. None for a "^" without a digit.
std::optional<int> power_at(std::string_view text, std::size_t& at) {
    static constexpr std::pair<std::string_view, int> SUPERSCRIPTS[] = {
        {"\u00b2", 2}, {"\u00b3", 3}, {"\u2074", 4}};
    for (const auto& [mark, power] : SUPERSCRIPTS)
        if (text.substr(at).starts_with(mark)) {
            at += mark.size();
            return power;
        }
    const bool caret = at < text.size() && text[at] == '^';
    const std::size_t digit = at + (caret ? 1 : 0);
    if (digit < text.size() && text[digit] >= '1' && text[digit] <= '9') {
        at = digit + 1;
        return text[digit] - '0';
    }
    if (caret) return std::nullopt;
    return 1;
}

// The length of a mark that joins two units as a product ("·", "*", "-",
// ".", a blank), 0 when none starts at `at`.
std::size_t product_mark(std::string_view text, std::size_t at) {
    if (text.substr(at).starts_with("\u00b7")) return 2;
    const char c = text[at];
    return c == '*' || c == '-' || c == '.' || c == ' ' ? 1 : 0;
}

std::optional<Measure> read_unit(std::string_view text) {
    text = core::strip(text);
    Measure unit;
    int side = 1;
    std::size_t at = 0;
    // "1/m": a reciprocal has no unit above the line.
    if (text.starts_with("1") && core::strip(text.substr(1)).starts_with("/")) at = text.find('/');
    bool wants_unit = at == 0;
    while (at < text.size()) {
        if (text[at] == '/') {
            side = -1;
            wants_unit = true;
            ++at;
            continue;
        }
        if (const std::size_t mark = product_mark(text, at)) {
            // A blank may stand beside any mark; two other marks in a row join nothing.
            if (wants_unit && text[at] != ' ') return std::nullopt;
            wants_unit = wants_unit || text[at] != ' ';
            at += mark;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && is_letter(text[end])) ++end;
        const Measure* m = end > at ? known(text.substr(at, end - at)) : nullptr;
        if (!m) return std::nullopt;
        at = end;
        const std::optional<int> power = power_at(text, at);
        if (!power) return std::nullopt;
        unit.times(*m, side * *power);
        wants_unit = false;
    }
    if (wants_unit) return std::nullopt;
    return unit;
}

}  // namespace

std::optional<double> unit_factor(std::string_view typed, std::string_view field) {
    const std::optional<Measure> from = read_unit(typed);
    const std::optional<Measure> to = read_unit(field);
    if (!from || !to || !from->same_quantity(*to)) return std::nullopt;
    return from->size / to->size;
}

bool is_known_unit(std::string_view unit) { return read_unit(unit).has_value(); }

}  // namespace kelvara::api
