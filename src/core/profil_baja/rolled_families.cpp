/*
 * Turns a shape family's dimensions into a Profil by stacking plates (Persegi: from z0 to z1,
 * width b) along the depth of the bending axis, or by handing the dimensions to a ready builder.
 * Double angles also depend on the shape's name: its suffix picks the upright leg, and the gap
 * read by spasi_2l reaches profil_aisc only if the caller passes it on as spasi.
 */
#include "core/profil_baja/rolled_families.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/profil_baja/builders.h"

namespace kelvara::core::profil_baja {

namespace {

std::string upper_stripped(std::string_view nama) {
    std::string n(strip(nama));
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

bool famili_baru(std::string_view family) {
    return std::find(FAMILI_BARU.begin(), FAMILI_BARU.end(), family) != FAMILI_BARU.end();
}

std::string punggung_2l(std::string_view nama) {
    const std::string n = upper_stripped(nama);
    if (ends_with(n, "LLBB") || ends_with(n, "SLBB")) return n.substr(n.size() - 4);
    return {};
}

double spasi_2l(std::string_view nama) {
    std::string n = upper_stripped(nama);
    if (const auto at = n.find("2L"); at != std::string::npos) n.erase(at, 2);
    // The suffix has to go before the split, or the last part would read "3/8LLBB" and not parse
    // as a number.
    if (!punggung_2l(n).empty()) n.erase(n.size() - 4);
    std::vector<std::string_view> parts;
    std::string_view rest = n;
    for (;;) {
        const auto x = rest.find('X');
        parts.push_back(rest.substr(0, x));
        if (x == std::string_view::npos) break;
        rest.remove_prefix(x + 1);
    }
    // "2L8X8X1-1/8" splits into "8", "8" and "1-1/8" only, so it names no gap.
    if (parts.size() < 4) return 0.0;
    const std::string_view s = strip(parts[3]);
    std::string_view whole = "0";
    std::string_view frac = s;
    // A dash parts whole inches from the fraction: "1-1/8" becomes 1 + 1/8 = 1.125, while "3/8"
    // keeps the whole at 0 and gives 0.375.
    if (const auto dash = s.find('-'); dash != std::string_view::npos) {
        whole = s.substr(0, dash);
        frac = s.substr(dash + 1);
    }
    std::string_view num = frac;
    std::string_view den;
    if (const auto slash = frac.find('/'); slash != std::string_view::npos) {
        num = frac.substr(0, slash);
        den = frac.substr(slash + 1);
    }
    const auto w = parse_float(whole);
    const auto a = parse_float(num);
    if (!w || !a) return 0.0;
    if (den.empty()) return *w + *a;
    const auto b = parse_float(den);
    if (!b) return 0.0;
    if (*b == 0.0) throw ZeroDivisionError("float division by zero");
    return *w + *a / *b;
}

Profil profil_2l_lemah(double d, double b, double t, double s) {
    // With b = 4, t = 0.5 and s = 0.375 the plates span 0 to 3.5, 3.5 to 4, 4.375 to 4.875 and
    // 4.875 to 8.375; no plate covers the gap, so its width there is zero.
    return Profil({Persegi{0.0, b - t, t}, Persegi{b - t, b, d}, Persegi{b + s, (b + s) + t, d},
                   Persegi{(b + s) + t, (2.0 * b) + s, t}},
                  (2.0 * b) + s, d);
}

std::optional<Profil> profil_aisc(std::string_view f, bool kuat, double d, double bf, double tf,
                                  double tw, double t, double spasi, std::string_view nama) {
    const double tt = t != 0.0 ? t : tf;
    if (f == "C" || f == "MC") {
        if (kuat)
            return Profil({Persegi{0.0, tf, bf}, Persegi{d - tf, d, bf}, Persegi{tf, d - tf, tw}}, d, bf);
        // Beyond the web each strip cuts both flanges, so one plate of width 2 tf stands for the
        // pair.
        return Profil({Persegi{0.0, tw, d}, Persegi{tw, bf, 2.0 * tf}}, bf, d);
    }
    if (f == "WT" || f == "MT" || f == "ST")
        return kuat ? profil_t_kuat(bf, d, tf, tw) : profil_t_lemah(bf, d, tf, tw);
    if (f == "L") return profil_siku(d, bf, tt, kuat);
    if (f == "2L") {
        // Sorting the legs makes the result independent of which one came in as d; without an SLBB
        // suffix the longer leg stands upright.
        const double panjang = std::max(d, bf);
        const double pendek = std::min(d, bf);
        const bool slbb = punggung_2l(nama) == "SLBB";
        const double tegak = slbb ? pendek : panjang;
        const double datar = slbb ? panjang : pendek;
        if (!kuat) return profil_2l_lemah(tegak, datar, tt, spasi);
        const Profil a = _siku(tegak, datar, tt);
        std::vector<Primitif> prims;
        for (const Primitif& p : a.prims()) {
            Persegi r = std::get<Persegi>(p);  // an angle is made of plates only
            // Side by side, both angles share the same heights, so doubling each width is enough
            // and the gap plays no part.
            r.b = r.b * 2.0;
            prims.emplace_back(r);
        }
        return Profil(std::move(prims), a.h(), 2.0 * datar);
    }
    if (f == "HSS") return kuat ? profil_box(bf, d, tt, tt, 2.0 * tt) : profil_box(d, bf, tt, tt, 2.0 * tt);
    // A wall thicker than the radius would make the bore negative; it is held at 0.
    if (f == "HSS Round") return profil_cincin(d, std::max(d - 2.0 * tt, 0.0));
    return std::nullopt;
}

}  // namespace kelvara::core::profil_baja
