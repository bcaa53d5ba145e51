/*
 * Turns a manual table, a perimeter grid or a ring into bar records of area, depth and steel, then
 * deals with bars that lie outside the concrete. Heights are first taken upward from mid-depth and
 * become depths as h/2 - y, less the cage offset, so a positive offset moves bars toward the
 * compression face. Settling returns a new list in which relocated bars come last, so positions
 * may no longer match the input. The shift functions instead rely on areas given one per bar, in
 * order.
 */
#include "core/fiber_builders/layouts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/fiber_builders/readers.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/reinforcement.h"

namespace kelvara::core::fiber_builders {

using catalog::bar_area_in2;
using catalog::bar_dia_in;
using catalog::key_text;

namespace {

using section_props::len_to_base;
using section_props::is_si;

// A row or map value that counts 0.0 when blank, else its float().
double blank_zero(const Value& v) { return truthy(v) ? py_float(v) : 0.0; }

// An absent, non-list or empty table all read as null. The pointer refers to data held by p, so p
// must outlive it and stay unchanged.
const List* rows_of(const Map& p) {
    const Value* v = p.get("rebar_layout");
    if (!v || !v->is_list() || v->as_list().empty()) return nullptr;
    return &v->as_list();
}

// The bar size a row names: its own entry, else the section's, else "US Std. #8".
Value row_size(const Value& row, const Map& p) {
    const Value* sec = p.get("bar_size");
    return detail::row_field(row, "bar_size", sec ? *sec : Value("US Std. #8"));
}

}  // namespace

// The area comes from the first source that applies: the row's own area, the section's custom bar,
// then the catalogue.
Bars detail::manual_rebar_bars(const Map& p, std::string_view units, double h, const MaterialPtr& steel) {
    double off = 0.0;
    if (flag(p, "offset_enabled")) {
        const Value* o = p.get("offset");
        off = len_to_base(o ? blank_zero(*o) : 0.0, units);
    }
    Bars out;
    const List* rows = rows_of(p);
    if (!rows) return out;
    for (const Value& row : *rows) {
        double a;
        const Value area = detail::row_field(row, "area");
        if (truthy(area)) {
            // SI areas are entered in mm² and stored in m², so 510 becomes 0.00051.
            a = py_float(area) * (is_si(units) ? 1e-6 : 1.0);
        } else {
            const std::string bs = key_text(row_size(row, p));
            std::string low(strip(bs));
            std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
            // Compared on a trimmed, lower-case copy, while the catalogue lookup below gets the
            // name as written.
            if (section_props::SECTION_CUSTOM_BAR_ROWS && (low.empty() || low == "custom" || low == "none"))
                a = section_props::bar_area_base(p, units);
            else
                a = bar_area_in2(bs, 0.79) * (is_si(units) ? section_props::IN2_TO_M2 : 1.0);
        }
        // y is positive toward the compression face: with h 24 and no offset, y 9 gives depth 3. A
        // blank y places the bar at mid-depth.
        const double y = len_to_base(blank_zero(detail::row_field(row, "y")), units);
        out.push_back({a, (h / 2.0 - y) - off, steel});
    }
    return out;
}

Bars detail::grid_perimeter_bars(double /*w*/, double h, double cover, double d_bar, double nx_in, double ny_in, double a_bar,
                      double off, const MaterialPtr& steel, int bundle) {
    Bars out;
    const double by = (h / 2.0 - cover) - d_bar / 2.0;
    // Cover plus half a bar reaching mid-depth leaves no room for a grid, so no bars are returned.
    if (by <= 0) return out;
    const std::int64_t nx = std::max<std::int64_t>(trunc_int(nx_in), 1);
    // Top and bottom rows are always placed, so ny is at least 2; this also keeps ny - 1 from
    // being zero in the spacing below.
    const std::int64_t ny = std::max<std::int64_t>(trunc_int(ny_in), 2);
    if (bundle == 3 && section_props::BUNDLE3_TRIANGLE && d_bar > 0.0) {
        // a_bar covers the whole three-bar position, so each bar takes a third.
        const double a1 = a_bar / 3.0;
        const double byc = by - (2.0 * d_bar) / std::sqrt(3.0);
        // Offsets from the centroid of three touching bars: two at -0.289 and one at 0.577
        // diameters. Twice the first plus the second is zero, so the group stays centred on yc.
        const double base_off = (-d_bar) / (2.0 * std::sqrt(3.0));
        const double apex_off = d_bar / std::sqrt(3.0);
        std::vector<std::pair<double, std::int64_t>> rows = {{byc, nx}, {-byc, nx}};
        for (std::int64_t k = 1; k <= ny - 2; ++k)
            rows.emplace_back(byc - ((2.0 * byc) * static_cast<double>(k)) / static_cast<double>(ny - 1), 2);
        for (const auto& [yc, n] : rows) {
            const double nd = static_cast<double>(n);
            // Each row gives two records, 2n bars at the base and n at the apex. The apex points
            // toward the compression face in every row, the bottom one included.
            out.push_back({(2.0 * nd) * a1, (h / 2.0 - (yc + base_off)) - off, steel});
            out.push_back({nd * a1, (h / 2.0 - (yc + apex_off)) - off, steel});
        }
        return out;
    }
    const double nxd = static_cast<double>(nx);
    out.push_back({nxd * a_bar, (h / 2.0 - by) - off, steel});
    out.push_back({nxd * a_bar, (h / 2.0 + by) - off, steel});
    // Corners already belong to the face rows, so each side row adds just two bars. With h 24, by
    // 9, ny 4 and no offset, yk is 3 then -3, giving depths 9 and 15.
    for (std::int64_t k = 1; k <= ny - 2; ++k) {
        const double yk = by - ((2.0 * by) * static_cast<double>(k)) / static_cast<double>(ny - 1);
        out.push_back({2.0 * a_bar, (h / 2.0 - yk) - off, steel});
    }
    return out;
}

// For bundles a_bar is the area of one bar, unlike in the triangular grid, because each bar gets
// its own record.
Bars detail::circle_bars(double dim, double r_ring, std::int64_t nb, double a_bar, double off, const MaterialPtr& steel,
                  int bundle, double d_bar) {
    Bars out;
    if (!(nb > 0 && r_ring > 0)) return out;
    const double nbd = static_cast<double>(nb);
    for (std::int64_t i = 0; i < nb; ++i) {
        // With four positions, dim 24, radius 9 and no offset, the depths are 12, 3, 12 and 21.
        const double th = ((2.0 * std::numbers::pi) * static_cast<double>(i)) / nbd;
        if ((bundle == 2 || bundle == 3) && d_bar > 0.0 && d_bar < 2.0 * r_ring) {
            // Half the angle whose arc on the ring equals one diameter: d_bar 1 and radius 10 give
            // 0.05 either side, so the centres lie 1 apart along the arc.
            const double alpha = d_bar / (2.0 * r_ring);
            for (const double ang : {th - alpha, th + alpha}) {
                const double y = r_ring * std::sin(ang);
                out.push_back({a_bar, (dim / 2.0 - y) - off, steel});
            }
            if (bundle == 3) {
                // The third bar sits inward by the height of an equilateral triangle of side
                // d_bar, and stops at the centre of a small ring.
                double r_inner = r_ring - (std::sqrt(3.0) * d_bar) / 2.0;
                if (!(r_inner > 0.0)) r_inner = 0.0;
                const double y = r_inner * std::sin(th);
                out.push_back({a_bar, (dim / 2.0 - y) - off, steel});
            }
            continue;
        }
        const double y = r_ring * std::sin(th);
        out.push_back({a_bar, (dim / 2.0 - y) - off, steel});
    }
    return out;
}

// With h 24 and 24 slices, a bar at -0.3 with radius 0.5 has edges at -0.8 and 0.2. The first
// misses the section, the second falls in slice 0, so the result is 0.5. An edge exactly at h lies
// outside.
std::optional<double> detail::bar_edge_slice_depth(double d, double r, double h, bool top_end, std::optional<int> ns) {
    const int n = (!ns || *ns == 0) ? section_props::CONCRETE_NSLICES : *ns;
    const double t = h / static_cast<double>(n);
    const double edges[2] = {top_end ? d - r : d + r, top_end ? d + r : d - r};
    for (const double e : edges) {
        const double k = std::floor(e / t);
        if (k >= 0 && k < static_cast<double>(n)) return (k + 0.5) * t;
    }
    return std::nullopt;
}

Bars detail::second_ring_bars(const Map& p, std::string_view units, double D, double r_outer, double a_single, double off,
                   const MaterialPtr& steel, int bundle_n, double d_bar) {
    if (!flag(p, "ring2") || flag(p, "plain_no_rebars")) return {};
    std::int64_t count;
    double dist;
    // Unreadable or out-of-range entries mean no second ring, not a failed build; trunc_int raises
    // two of these errors itself.
    try {
        const Value* c = p.get("ring2_num_bars");
        count = trunc_int(c ? blank_zero(*c) : 0.0);
        const Value* dv = p.get("ring2_dist");
        dist = len_to_base(dv ? blank_zero(*dv) : 0.0, units);
    } catch (const ValueError&) {
        return {};
    } catch (const TypeError&) {
        return {};
    } catch (const OverflowError&) {
        return {};
    }
    // The distance is measured inward from the outer ring, so it must be positive and smaller than
    // r_outer.
    const double r_inner = r_outer - dist;
    if (count <= 0 || dist <= 0 || r_inner <= 0) return {};
    if (bundle_n != 1) return detail::circle_bars(D, r_inner, count, a_single, off, steel, bundle_n, d_bar);
    return detail::circle_bars(D, r_inner, count, a_single, off, steel);
}

// Works in two passes: the first copies acceptable bars unchanged, the second relocates or drops
// the rest. A bar cutting through a face is kept when the offset is zero and dropped otherwise.
Settled detail::drop_protruding_bars(const Bars& bars, double d_bar, double h, double off) {
    constexpr double EPS = 1e-09;
    const double r = d_bar / 2.0;
    // The tolerance keeps a bar that just touches the face from failing through rounding.
    auto inside = [&](double d) { return (r - EPS) <= d && d <= ((h - r) + EPS); };
    auto partly_inside = [&](double d) { return !(d < ((-r) - EPS) || d > ((h + r) + EPS)); };
    Settled out;
    std::vector<bool> kept(bars.size(), false);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double d = bars[i].d;
        if (inside(d) || (off == 0.0 && partly_inside(d))) {
            out.bars.push_back(bars[i]);
            kept[i] = true;
        }
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (kept[i]) continue;
        const double d = bars[i].d;
        if (partly_inside(d)) {  // pushed through the face by the cage offset
            ++out.dropped;
            continue;
        }
        // Whatever gets here lies wholly beyond one face, so the sign of its depth tells which.
        const bool top_end = d < 0.0;
        std::vector<double> cand;
        // Only bars further inward qualify, and they are sorted nearest first.
        for (const BarEntry& b : bars)
            if (top_end ? b.d > d : b.d < d) cand.push_back(b.d);
        if (top_end)
            std::stable_sort(cand.begin(), cand.end());
        else
            std::stable_sort(cand.begin(), cand.end(), std::greater<double>());
        std::optional<double> slot;
        // Stops at the nearest neighbour with an edge in the section. With slices 1 deep and
        // radius 0.5, a neighbour at 3.2 has its upper edge at 2.7, so the bar moves to 2.5,
        // keeping its own area and material.
        for (const double x : cand)
            if ((slot = detail::bar_edge_slice_depth(x, r, h, top_end))) break;
        if (slot)
            out.bars.push_back({bars[i].area, *slot, bars[i].mat});
        else
            ++out.dropped;
    }
    return out;
}

// Depths are compared exactly. That works with drop_protruding_bars because it copies the depth of
// a kept bar untouched.
std::vector<long long> detail::moved_bar_indices(const Bars& prerun, const Bars& post) {
    std::set<double> depths;
    for (const BarEntry& b : prerun) depths.insert(b.d);
    std::vector<long long> out;
    for (std::size_t i = 0; i < post.size(); ++i)
        if (!depths.count(post[i].d)) out.push_back(static_cast<long long>(i));
    return out;
}

// Nominal radius less the radius of a circle of the same area: diameter 1 and area 0.75 give 0.5 -
// 0.4886, about 0.0114. A non-positive area gives 0 so that the list stays aligned, but an
// unusable diameter gives an empty list.
std::vector<double> detail::nominal_bar_shifts(std::optional<double> d_nom, const std::vector<double>& single_areas) {
    if (!d_nom || *d_nom == 0.0 || *d_nom <= 0.0) return {};
    std::vector<double> out;
    out.reserve(single_areas.size());
    for (const double a : single_areas) out.push_back(a > 0.0 ? *d_nom / 2.0 - std::sqrt(a / std::numbers::pi) : 0.0);
    return out;
}

std::vector<double> detail::manual_bar_shifts(const Map& p, std::string_view units, const std::vector<double>& single_areas) {
    const List* rows = rows_of(p);
    const std::size_t n = rows ? rows->size() : 0;
    // Areas are matched to table rows by index, so a different count yields no shifts at all.
    if (n != single_areas.size()) return {};
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Value& row = (*rows)[i];
        const double a = single_areas[i];
        const Value dia = detail::row_field(row, "diameter");
        double dn;
        if (truthy(dia)) {
            dn = len_to_base(py_float(dia), units);
        } else {
            const std::optional<double> d_in = bar_dia_in(key_text(row_size(row, p)));
            // Catalogue diameters are in inches. An unknown size becomes 0 here and so gets no
            // shift.
            dn = (d_in && *d_in != 0.0) ? *d_in * (is_si(units) ? 0.0254 : 1.0) : 0.0;
        }
        out.push_back(dn > 0.0 && a > 0.0 ? dn / 2.0 - std::sqrt(a / std::numbers::pi) : 0.0);
    }
    return out;
}

}  // namespace kelvara::core::fiber_builders
