#include "core/units/units.h"

#include <ostream>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/base/numtext.h"

namespace kelvara::core::units {

namespace {

struct QuantityRow {
    const char* key;
    const char* si;
    const char* us;
};

// Suffixes as shown; the middle dot and superscripts are part of the texts.
constexpr QuantityRow kQuantities[] = {
    {"length", "m", "in"},
    {"length_small", "mm", "in"},
    {"depth", "m", "ft"},
    {"cohesion", "kPa", "psf"},
    {"unit_weight_soil", "kN/m³", "pcf"},
    {"force_k", "kN", "kips"},
    {"moment_k", "kN·m", "in·kips"},
    {"ei_k", "kN·m²", "kip·in²"},
    {"stress_k", "kPa", "ksi"},
    {"force", "kN", "lbs"},
    {"moment", "kN·m", "in·lbs"},
    {"stress", "kPa", "psi"},
    {"stress_big", "MPa", "ksi"},
    {"unit_weight", "kN/m³", "pci"},
    {"ei", "kN·m²", "lbs·in²"},
    {"area", "m²", "in²"},
    {"area_small", "mm²", "in²"},
    {"area_sec", "mm²", "in²"},
    {"inertia", "m⁴", "in⁴"},
    {"inertia_sec", "mm⁴", "in⁴"},
    {"stiffness", "kN/m", "lbs/in"},
    {"p", "kN/m", "lbs/in"},
    {"curvature", "1/m", "1/in"},
};

struct DisplayFactor {
    const char* quantity;
    double factor;
};

// The US quantities shown in a larger unit than they are stored in.
constexpr DisplayFactor kDisplayUS[] = {
    {"depth", 0.08333333333333333}, {"cohesion", 144.0},  {"unit_weight_soil", 1728.0},
    {"force_k", 0.001},             {"moment_k", 0.001},  {"ei_k", 0.001},
    {"stress_k", 0.001},
};

const SystemTable& table_of(std::string_view system) {
    const auto& all = UNITS();
    return system == US ? all[1] : all[0];
}

bool is_plain_number(const Value& v) { return v.is_number(); }

}  // namespace

const std::vector<std::string>& quantity_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const auto& q : kQuantities) out.emplace_back(q.key);
        return out;
    }();
    return keys;
}

const std::vector<SystemTable>& UNITS() {
    static const std::vector<SystemTable> tables = [] {
        SystemTable si{"SI", {}, "SI · kN, m, kPa", 9.81};
        SystemTable us{"US", {}, "US · lbs, in, ft, psi", 0.0361};
        for (const auto& q : kQuantities) {
            si.suffixes.emplace_back(q.key, q.si);
            us.suffixes.emplace_back(q.key, q.us);
        }
        return std::vector<SystemTable>{si, us};
    }();
    return tables;
}

std::string u(std::string_view system, std::string_view quantity) {
    const SystemTable& t = table_of(system);
    for (const auto& [key, suffix] : t.suffixes)
        if (key == quantity) return suffix;
    if (quantity == "label") return t.label;
    if (quantity == "gamma_w") return repr_float(t.gamma_w);
    return "";
}

double unit_display_factor(std::string_view system, std::string_view quantity) {
    if (system != US) return 1.0;
    for (const auto& d : kDisplayUS)
        if (quantity == d.quantity) return d.factor;
    return 1.0;
}

Value to_display(std::string_view system, std::string_view quantity, const Value& value) {
    if (!is_plain_number(value)) return value;
    double f = unit_display_factor(system, quantity);
    if (f == 1.0) return value;
    return Value(value.to_double() * f);
}

Value from_display(std::string_view system, std::string_view quantity, const Value& value) {
    if (!is_plain_number(value)) return value;
    double f = unit_display_factor(system, quantity);
    if (f == 1.0) return value;
    return Value(value.to_double() / f);
}

double to_display(std::string_view system, std::string_view quantity, double value) {
    double f = unit_display_factor(system, quantity);
    return f == 1.0 ? value : value * f;
}

double from_display(std::string_view system, std::string_view quantity, double value) {
    double f = unit_display_factor(system, quantity);
    return f == 1.0 ? value : value / f;
}

double gamma_w(std::string_view system) { return table_of(system).gamma_w; }

std::string units_label(std::string_view system) { return table_of(system).label; }

double movement_conversion_factor(const Value& units) {
    // Anything empty (None, false, "", 0, an empty list) counts as no system.
    if (!truthy(units)) return 0.001;
    if (units.is_text() && units.as_text() == SI) return 0.001;
    return 1.0;
}

// Formed in this order from the two defining constants, so that each factor
// is exactly the double the expression yields.
const double LEN = 1.0 / IN_M;
const double LEN_S = 0.001 / IN_M;
const double FORCE = 1000.0 / LBF_N;

const std::vector<std::pair<std::string, double>>& SI_TO_US() {
    static const std::vector<std::pair<std::string, double>> table = [] {
        // Powers first (as pow, not repeated products), then the other operand.
        const double in2 = std::pow(IN_M, 2);
        const double in3 = std::pow(IN_M, 3);
        const double len2 = std::pow(LEN, 2);
        const double len4 = std::pow(LEN, 4);
        const double lens2 = std::pow(LEN_S, 2);
        const double lens4 = std::pow(LEN_S, 4);
        return std::vector<std::pair<std::string, double>>{
            {"length", LEN},
            {"depth", LEN},
            {"cohesion", FORCE * in2},
            {"unit_weight_soil", FORCE * in3},
            {"force_k", FORCE},
            {"moment_k", FORCE * LEN},
            {"ei_k", FORCE * len2},
            {"stress_k", FORCE * in2},
            {"length_small", LEN_S},
            {"force", FORCE},
            {"moment", FORCE * LEN},
            {"stress", FORCE * in2},
            {"stress_big", FORCE * in2},
            {"unit_weight", FORCE * in3},
            {"ei", FORCE * len2},
            {"area", len2},
            {"area_small", lens2},
            {"area_sec", lens2},
            {"inertia", len4},
            {"inertia_sec", lens4},
            {"stiffness", FORCE * IN_M},
            {"p", FORCE * IN_M},
            {"curvature", 1.0 / LEN},
        };
    }();
    return table;
}

std::optional<double> si_to_us(std::string_view quantity) {
    for (const auto& [key, f] : SI_TO_US())
        if (key == quantity) return f;
    return std::nullopt;
}

bool no_convert(std::string_view quantity) {
    return quantity.empty() || quantity == "°" || quantity == "%";
}

std::ostream& operator<<(std::ostream& os, System s) { return os << system_name(s); }

settings::Switch<bool> ROUND_CONVERSION{"_KONVERSI_BULAT", true};

namespace {

// Gap between |x| and the next larger double; for the largest finite
// double, the gap to the next smaller one.
double ulp_of(double x) {
    double a = std::fabs(x);
    double up = std::nextafter(a, std::numeric_limits<double>::infinity());
    if (std::isinf(up)) return a - std::nextafter(a, 0.0);
    return up - a;
}

// Which roundings of a number to a few significant digits can come back
// within max_ulp units in its last place. A converted number mostly has
// seventeen digits none of which it can lose: trying each rounding by
// writing and reading it cost a unit switch of a large load test seconds.
// The number's seventeen digits M (x = M units within half a unit) tell at
// once those that cannot: every decimal of `digits` digits lies at least
// the distance from M to the nearest multiple of 10^(17 - digits) units,
// less half a unit, from x; the double read from it at most one ulp of x
// (below 23 units) further; max_ulp ulps are below max_ulp * 23 units.
// Only normal numbers are judged so; the others try every rounding.
class SnapCandidates {
public:
    SnapCandidates(double x, int max_ulp) {
        if (!std::isnormal(x) || max_ulp < 0) return;
        char text[32];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 16);
        if (ec != std::errc() || end - text < 18 || text[1] != '.') return;
        std::uint64_t m = static_cast<std::uint64_t>(text[0] - '0');
        for (int i = 2; i < 18; ++i) m = m * 10 + static_cast<std::uint64_t>(text[i] - '0');
        digits_ = m;
        // Twice what the reasoning above needs.
        threshold_ = 2.0 * ((static_cast<double>(max_ulp) + 2.0) * 23.0 + 1.0);
        judged_ = true;
    }
    // Fewer digits are a coarser grid of decimals, none nearer x: when
    // twelve cannot snap, no fewer can.
    bool none() const { return judged_ && !near(12); }
    bool may_snap(int digits) const { return !judged_ || near(digits); }

private:
    bool near(int digits) const {
        static constexpr std::array<std::uint64_t, 18> STEP = [] {
            std::array<std::uint64_t, 18> powers{1};
            for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
            return powers;
        }();
        const std::uint64_t step = STEP[17 - digits];
        const std::uint64_t rest = digits_ % step;
        return static_cast<double>(std::min(rest, step - rest)) <= threshold_;
    }

    bool judged_ = false;
    std::uint64_t digits_ = 0;
    double threshold_ = 0.0;
};

}  // namespace

double snap_ulp(double x, int max_ulp) {
    if (!ROUND_CONVERSION.get()) return x;
    if (x == 0.0 || !std::isfinite(x)) return x;
    const double bound = max_ulp * ulp_of(x);
    const SnapCandidates candidates(x, max_ulp);
    if (candidates.none()) return x;
    for (int digit = 1; digit <= 12; ++digit) {
        if (!candidates.may_snap(digit)) continue;
        // The digits of the "g" format of that many digits, which reads
        // back as its layout does, written without a string.
        char text[40];
        const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, digit - 1);
        if (written.ec != std::errc()) continue;
        double y = 0.0;
        auto res = std::from_chars(text, written.ptr, y);
        if (res.ec != std::errc()) continue;
        if (std::fabs(y - x) <= bound) return y;
    }
    return x;
}

}  // namespace kelvara::core::units
