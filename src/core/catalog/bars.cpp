// Tables derived from the built-in bar catalogue and its look-ups.
#include "core/catalog/bars.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"

namespace kelvara::core::catalog {

namespace {

// Two blanks, a middle dot, two blanks: the label separator of the choices.
constexpr std::string_view SEP = "  \u00b7  ";
constexpr std::string_view DIA = "\u2300";

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// %g keeps six significant digits and drops trailing zeros, so 12.0 shows as "12" and 9.525 as
// "9.525".
std::string g(double x) { return printf_float("%g", x); }

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Worded as unlisted_bar in bar_lookup.cpp, so that both look-up routes report a missing bar
// alike; change the two together.
std::string not_found_message(std::string_view key) {
    return "Custom rebar " + repr_text(key) +
           " was not found in the custom rebar catalogue (the catalogue is missing or damaged, "
           "or the bar name was deleted).";
}

}  // namespace

// Built on the first call and not changed afterwards, which is what lets vorda_bar_info hand out
// pointers into it. The counter is raised before use, so the first row gets position 1.
const std::vector<std::pair<std::string, BarInfo>>& VORDA_BAR_TABLE() {
    static const auto table = [] {
        std::vector<std::pair<std::string, BarInfo>> t;
        int pos = 0;
        for (const BarRow& r : VORDA_BAR_CATALOG())
            t.emplace_back(r.key, BarInfo{++pos, r.diameter_mm, r.area_mm2, r.refuses_bundle3});
        return t;
    }();
    return table;
}

const BarInfo* vorda_bar_info(std::string_view key) {
    // 148 keys, looked up a few times per section: a linear scan is plenty
    // and keeps the catalogue order as the only structure.
    for (const auto& [k, info] : VORDA_BAR_TABLE())
        if (k == key) return &info;
    return nullptr;
}

const std::vector<std::pair<std::string, double>>& METRIC_BAR_DIAMETERS() {
    static const auto table = [] {
        std::vector<std::pair<std::string, double>> t;
        for (const BarRow& r : VORDA_BAR_CATALOG())
            if (starts_with(r.key, "Metric D")) t.emplace_back(r.key, r.diameter_mm);
        return t;
    }();
    return table;
}

const std::vector<Choice>& BAR_SIZES_STD() {
    static const auto list = [] {
        std::vector<Choice> out;
        for (const BarRow& r : VORDA_BAR_CATALOG()) {
            if (!starts_with(r.key, "US Std.")) continue;
            // Takes the text after the '#', so "US Std. #10" gives "10". Without a '#', npos + 1
            // wraps to 0 and the whole key is kept.
            std::string number = r.key.substr(r.key.find('#') + 1);
            // Rounding to three decimals comes before %g, which alone would still show a fourth:
            // 12.3456 becomes "12.346".
            out.push_back({Value(r.key), "US #" + number + std::string(SEP) + std::string(DIA) +
                                             g(round_half_even(r.diameter_mm, 3)) + " mm"});
        }
        return out;
    }();
    return list;
}

const std::vector<Choice>& BAR_SIZES_NAMED() {
    static const auto list = [] {
        std::vector<Choice> out;
        for (const BarRow& r : VORDA_BAR_CATALOG()) {
            // Chosen by exclusion: a key with neither prefix lands here, so the three lists
            // together hold each catalogue row once, and a new family needs no change to this
            // test.
            if (starts_with(r.key, "US Std.") || starts_with(r.key, "Metric D")) continue;
            out.push_back({Value(r.key), r.label + std::string(SEP) + std::string(DIA) + g(r.diameter_mm) + " mm"});
        }
        return out;
    }();
    return list;
}

const std::vector<Choice>& BAR_SIZES_METRIC() {
    static const auto list = [] {
        std::vector<Choice> out;
        for (const auto& [key, d] : METRIC_BAR_DIAMETERS())
            out.push_back({Value(key), "D" + g(d) + std::string(SEP) + std::string(DIA) + g(d) + " mm (metric)"});
        return out;
    }();
    return list;
}

const std::vector<Choice>& BAR_SIZES_CATALOG() {
    static const auto list = [] {
        std::vector<Choice> out = BAR_SIZES_STD();
        out.insert(out.end(), BAR_SIZES_NAMED().begin(), BAR_SIZES_NAMED().end());
        out.insert(out.end(), BAR_SIZES_METRIC().begin(), BAR_SIZES_METRIC().end());
        return out;
    }();
    return list;
}

const std::vector<Choice>& BAR_SIZES() {
    static const auto list = [] {
        std::vector<Choice> out = BAR_SIZES_CATALOG();
        // The stored value is one of the sentinels of NON_CATALOG_BAR, so it must stay in step
        // with that list for the look-ups to treat it as a bar without a catalogue size.
        out.push_back({Value("custom"), "Custom (enter diameter)"});
        return out;
    }();
    return list;
}

// Areas as listed in inches, rounded to two decimals. The area look-ups search this table before
// converting the catalogue's mm², so these sizes keep the listed figure.
const std::vector<std::pair<std::string, double>>& BAR_AREA_IN2() {
    static const std::vector<std::pair<std::string, double>> table = {
        {"US Std. #3", 0.11},  {"US Std. #4", 0.2},   {"US Std. #5", 0.31},  {"US Std. #6", 0.44},
        {"US Std. #7", 0.6},   {"US Std. #8", 0.79},  {"US Std. #9", 1.0},   {"US Std. #10", 1.27},
        {"US Std. #11", 1.56}, {"US Std. #14", 2.25}, {"US Std. #18", 4.0},
    };
    return table;
}

const std::vector<std::string>& NON_CATALOG_BAR() {
    static const std::vector<std::string> words = {"", "custom", "none"};
    return words;
}

// " Custom " is trimmed and lowered to "custom" and matches; a key of blanks alone becomes the
// empty sentinel.
bool is_non_catalog_bar(std::string_view key) {
    const std::string k = lower_ascii(strip(key));
    const auto& words = NON_CATALOG_BAR();
    return std::find(words.begin(), words.end(), k) != words.end();
}

// Empty values must map to "" because that is a sentinel, whereas "0" or "[]" would be looked up
// as a custom bar name and throw. True gives "True"; -0.0 equals 0.0 and so gives "" too.
std::string key_text(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: return "";
        case Value::Kind::Text: return v.as_text();
        case Value::Kind::Bool: return v.as_bool() ? "True" : "";
        case Value::Kind::Int: return v.as_int() == 0 ? "" : str(v);
        case Value::Kind::Real: return v.as_real() == 0.0 ? "" : str(v);
        case Value::Kind::List: return v.as_list().empty() ? "" : str(v);
        case Value::Kind::Map: return v.as_map().empty() ? "" : str(v);
        default: return str(v);
    }
}

bool is_catalog_bar(std::string_view size_key) { return vorda_bar_info(size_key) != nullptr; }

std::optional<int> vorda_bar_index(std::string_view size_key) {
    if (const BarInfo* b = vorda_bar_info(size_key)) return b->position;
    return std::nullopt;
}

bool bar_refuses_bundle3(std::string_view size_key) {
    if (!BUNDLE3_LIMIT_2022) return false;
    const BarInfo* b = vorda_bar_info(size_key);
    return b != nullptr && b->refuses_bundle3;
}

// The key, not the label, decides the form. An unknown key starting with "US Std. #" throws
// KeyError, while any other unknown key gets its label back unchanged.
std::string bar_size_label(std::string_view key, std::string_view label, std::string_view units) {
    if (units != "US") return std::string(label);
    const std::string sep = std::string(SEP) + std::string(DIA);
    if (starts_with(key, "US Std. #")) {
        const BarInfo* b = vorda_bar_info(key);
        if (b == nullptr) throw KeyError(repr_text(key));
        const std::string_view number = key.substr(key.find('#') + 1);
        std::optional<Value> n = parse_int(number);
        if (!n) throw ValueError("Bar size " + repr_text(key) + ": " + repr_text(number) + " is not a whole number.");
        return "US #" + str(*n) + sep + printf_float("%.4g", b->diameter_mm / MM_PER_IN) + " in";
    }
    // The name keeps its millimetres and only the size after the sign is converted: 10 mm gives
    // "D10" followed by 0.394 in (metric).
    for (const auto& [mkey, d] : METRIC_BAR_DIAMETERS())
        if (mkey == key) return "D" + g(d) + sep + printf_float("%.3f", d / MM_PER_IN) + " in (metric)";
    if (const BarInfo* b = vorda_bar_info(key)) {
        // Keeps the part before the separator and drops the millimetre size behind it. A label
        // without the separator is kept whole, since find then returns npos.
        std::string_view head = label.substr(0, label.find(SEP));
        return std::string(head) + sep + printf_float("%.3f", b->diameter_mm / MM_PER_IN) + " in";
    }
    return std::string(label);
}

// Built-in keys return before the custom catalogue file is touched; any other key reads it anew on
// each call, so use BarLookup for several bars. A damaged file reads as an empty catalogue: custom
// names then throw, while sentinels still give default_.
double bar_area_in2(std::string_view size_key, double default_) {
    for (const auto& [k, a] : BAR_AREA_IN2())
        if (k == size_key) return a;
    if (const BarInfo* b = vorda_bar_info(size_key)) return b->area_mm2 / MM2_PER_IN2;
    const std::string_view name = strip(size_key);
    // A custom bar wins over the sentinel test, also when its name is one.
    const CustomBarCatalog custom = custom_bar_catalog();
    if (const CustomBar* c = custom.find(name)) return c->area_in2;
    if (is_non_catalog_bar(name)) return default_;
    throw ValueError(not_found_message(size_key));
}

std::optional<double> bar_dia_in(std::string_view size_key) {
    if (const BarInfo* b = vorda_bar_info(size_key)) return b->diameter_mm / MM_PER_IN;
    const std::string_view name = strip(size_key);
    // The local copy must live as long as the pointer find returns into it.
    const CustomBarCatalog custom = custom_bar_catalog();
    if (const CustomBar* c = custom.find(name)) {
        if (c->od_in > 0.0) return c->od_in;
        // No outer diameter is listed, so it is derived from the area as a solid circle: 0.2 in²
        // gives sqrt(0.8 / pi), about 0.505 in.
        return std::sqrt(4.0 * c->area_in2 / M_PI);
    }
    if (is_non_catalog_bar(name)) return std::nullopt;
    throw ValueError(not_found_message(size_key));
}

// Searches the catalogue twice: first within 0.01 %, where row_position can choose between equal
// sizes, then within the rounding of printed figures. The strict pass must come first, or a near
// neighbour earlier in the catalogue could win over the exact row.
std::string bar_key_from_size(const Value& dia, const Value& area, std::string_view units,
                                    std::string_view default_, std::optional<long long> row_position) {
    std::optional<double> dv = as_double(dia);
    std::optional<double> av = as_double(area);
    if (!dv || !av) return std::string(default_);
    double d = *dv;
    double a = *av;
    // Only "SI" is converted; under any other units text the figures are taken as inches and
    // square inches.
    if (units == "SI") {
        d = d / MM_PER_IN;
        a = a / MM2_PER_IN2;
    }
    // A diameter needs no such test: zero, negative or NaN figures fall outside the tolerances
    // below and end in default_.
    if (a <= 0.0) return std::string(default_);

    std::vector<const BarRow*> exact;
    std::vector<int> positions;
    int pos = 0;
    for (const BarRow& r : VORDA_BAR_CATALOG()) {
        ++pos;
        // Both figures must agree to 0.01 % of the row's own: a 16 mm row accepts 15.9984 to
        // 16.0016 mm. The slack also absorbs the rounding of the conversion to inches and back.
        if (std::fabs(a * MM2_PER_IN2 - r.area_mm2) <= 0.0001 * r.area_mm2 &&
            std::fabs(d * MM_PER_IN - r.diameter_mm) <= 0.0001 * r.diameter_mm) {
            exact.push_back(&r);
            positions.push_back(pos);
        }
    }
    if (!exact.empty()) {
        // With matches at positions 12 and 40, row_position 40 picks the second. A position that
        // is not among the matches is ignored and the first match is returned.
        if (row_position)
            for (std::size_t i = 0; i < exact.size(); ++i)
                if (positions[i] == *row_position) return exact[i]->key;
        return exact.front()->key;
    }
    for (const BarRow& r : VORDA_BAR_CATALOG()) {
        const double ra = r.area_mm2 / MM2_PER_IN2;
        const double rd = r.diameter_mm / MM_PER_IN;
        // The first row within tolerance wins, not the nearest. Fixed floors cover small bars, 1 %
        // the larger ones. For a row of 16 mm and 200 mm², a printed 0.63 in is 16.002 mm and
        // misses the strict pass, but here it differs from 0.6299 in by far less than the allowed
        // 0.0063.
        if (std::fabs(a - ra) <= std::max(0.005, 0.01 * ra) && std::fabs(d - rd) <= std::max(0.003, 0.01 * rd))
            return r.key;
    }
    return std::string(default_);
}

}  // namespace kelvara::core::catalog
