#include "core/model_check/bar_rules.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/model_check/readers.h"
#include "core/section_props/base_units.h"
#include "core/section_props/reinforcement.h"
#include "core/sections/eval_services.h"

namespace kelvara::core::model_check {

namespace {

using section_props::_len_to_base;

// The text form of p[key], `absent` when the key is missing.
std::string teks(const Map& p, std::string_view key, std::string_view absent) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string(absent);
}

// The catalogue diameter in inches of a bar name by its text form (nullopt
// for a placeholder); an unknown name raises ValueError.
std::optional<double> dia_in(const Value& name) { return bar_dia_in(str(name)); }

// Diameter of one manual bar in stored length units.
double diameter_batang(const Map& row, const Map& p, double f) {
    double d = float_blank_zero_or(row, "diameter", 0.0);
    if (d <= 0.0) {
        const Value* size = row.get("bar_size");
        if (!is_blank(size))
            if (const auto in = dia_in(*size)) d = *in * f;
    }
    if (d <= 0.0 && !is_blank(p.get("bar_dia"))) d = py_float(*p.get("bar_dia"));
    if (d <= 0.0) {
        const Value* size = p.get("bar_size");
        const auto in = size ? dia_in(*size) : bar_dia_in("US Std. #8");
        d = in.value_or(1.0) * f;
    }
    return d;
}

// The cover of every readable bar of a manual layout; rows that fail to read
// are left out.
std::optional<BatangDiMuka> periksa_manual(std::int64_t nomor, const Section& sec, double f) {
    const Map& p = sec.params;
    const bool bulat = sec.type_key == "round_concrete";
    const Value* layout = p.get("rebar_layout");
    if (is_blank(layout) || !layout->is_list()) return std::nullopt;

    const double off = truthy_at(p, "offset_enabled") ? float_blank_zero_or(p, "offset", 0.0) : 0.0;
    double D = 0.0, b = 0.0, h = 0.0, skala;
    if (bulat) {
        D = float_blank_zero_or(p, "diameter", 0.0);
        if (D <= 0.0) return std::nullopt;
        skala = D;
    } else {
        b = float_blank_zero_or(p, "width", 0.0);
        h = float_blank_zero_or(p, "depth", 0.0);
        if (b <= 0.0 || h <= 0.0) return std::nullopt;
        skala = max_py(b, h);
    }
    const double tol = 1e-10 * max_py(skala, 1.0);

    std::int64_t cacah = 0;
    double tutup_min = 0.0;
    for (const Value& baris : layout->as_list()) {
        // Only a map holds the columns of a bar.
        if (!baris.is_map()) continue;
        const Map& row = baris.as_map();
        double x, y, d;
        try {
            x = float_blank_zero_or(row, "x", 0.0);
            y = float_blank_zero_or(row, "y", 0.0) + off;
            d = diameter_batang(row, p, f);
        } catch (const ValueError&) {
            continue;
        } catch (const TypeError&) {
            continue;
        } catch (const OverflowError&) {
            continue;
        }
        const double r = d / 2.0;
        const double tutup = bulat ? (D / 2.0 - std::hypot(x, y)) - r
                                   : min_py((b / 2.0 - std::fabs(x)) - r, (h / 2.0 - std::fabs(y)) - r);
        if (tutup <= tol) {
            tutup_min = cacah == 0 ? tutup : min_py(tutup_min, tutup);
            ++cacah;
        }
    }
    if (cacah == 0) return std::nullopt;
    return BatangDiMuka{nomor, cacah, tutup_min};
}

std::optional<BatangTumpangTindih> periksa_lingkaran(std::int64_t nomor, const Section& sec,
                                                     const std::string& units, double k) {
    const Map& p = sec.params;
    const std::int64_t n = py_int(Value(float_blank_zero_or(p, "num_bars", 0.0)));
    if (n <= 1) return std::nullopt;
    const double db = section_props::_bar_dia_base(p, units);
    const double cov = _len_to_base(float_blank_zero_or(p, "cover", 0.0), units);
    double dtr = 0.0;
    if (const Value* tr = p.get("tr_dia_file"); tr && !tr->is_none()) {
        dtr = _len_to_base(py_float(*tr), units);
    } else {
        const Value* nt = p.get("n_trans");
        if (!is_blank(nt) && py_int(*nt) > 0) dtr = sections::eval::_trans_bar_dia(p, units);
    }
    double dim, c;
    if (sec.type_key == "round_concrete") {
        dim = _len_to_base(float_blank_zero_or(p, "diameter", 0.0), units);
        c = cov + dtr;
    } else {
        const double b = _len_to_base(float_blank_zero_or(p, "width", 0.0), units);
        const double h = _len_to_base(float_blank_zero_or(p, "depth", 0.0), units);
        dim = min_py(b, h);
        // A confined rectangle measures its cover to the longitudinal bars.
        c = truthy_at(p, "confined") ? cov : cov + dtr;
    }
    const double R = (dim / 2.0 - c) - db / 2.0;
    if (dim <= 0.0 || db <= 0.0 || R <= 0.0) return std::nullopt;
    const double s = 2.0 * R * std::sin(std::numbers::pi / static_cast<double>(n)) - db;
    const double tol = 1e-10 * max_py(max_py(dim, db), 1.0);
    if (s < -tol) return BatangTumpangTindih{nomor, n, s * k};
    return std::nullopt;
}

bool beton_bertulang_sederhana(const Section& sec) {
    return sec.type_key == "round_concrete" || sec.type_key == "rect_concrete";
}

}  // namespace

std::vector<BatangDiMuka> _manual_bars_di_muka_beton(const Project& proj) {
    const double f = sistem_satuan(proj) == "SI" ? 25.4 : 1.0;
    std::vector<BatangDiMuka> out;
    std::int64_t nomor = 0;
    for (const Section& sec : proj.sections) {
        ++nomor;
        if (!beton_bertulang_sederhana(sec) || teks(sec.params, "pattern", "circle") != "manual") continue;
        if (auto baris = periksa_manual(nomor, sec, f)) out.push_back(*baris);
    }
    return out;
}

std::vector<BatangTumpangTindih> _circle_bars_saling_tumpang_tindih(const Project& proj) {
    const std::string units = sistem_satuan(proj);
    const double k = units == "SI" ? 1000.0 : 1.0;
    std::vector<BatangTumpangTindih> out;
    std::int64_t nomor = 0;
    for (const Section& sec : proj.sections) {
        ++nomor;
        const Map& p = sec.params;
        if (!beton_bertulang_sederhana(sec) || teks(p, "pattern", "circle") != "circle") continue;
        const Value* bundle = p.get("bundle");
        if ((is_blank(bundle) ? std::string("single") : str(*bundle)) != "single") continue;
        if (truthy_at(p, "plain_no_rebars")) continue;
        try {
            if (auto baris = periksa_lingkaran(nomor, sec, units, k)) out.push_back(*baris);
        } catch (const ValueError&) {
        } catch (const TypeError&) {
        } catch (const OverflowError&) {
            // A count or length too large to convert is as unreadable as a
            // text that is no number.
        }
    }
    return out;
}

}  // namespace kelvara::core::model_check
