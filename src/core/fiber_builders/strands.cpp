/*
 * Builds the fibre model of a prestressed section from its parameter map and lays out its strands.
 * ps_section_to_fiber leads: a StrandSpec is filled in steps (steel, size, material), the concrete
 * outline is made and its void cut, then the strands are placed and their lines of action
 * corrected for the concrete slicing. The steps share the StrandSpec and the outline's
 * FiberSection and change them in place, so their order matters. Depths are measured from the face
 * at y = +h/2, so a strand at height y has depth h/2 - y.
 */
#include "core/fiber_builders/strands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/fiber_builders/readers.h"
#include "core/moment_curvature/outlines.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/reinforcement.h"
#include "core/section_props/switches.h"

namespace kelvara::core::fiber_builders {

using catalog::CFCC_FILE_INDEX;
using catalog::CfccRow;
using catalog::cfcc_area_in2;
using catalog::cfcc_breaking_fpu_ksi;
using catalog::cfcc_es_ksi;
using catalog::cfcc_row;
using catalog::key_text;
using catalog::strand_fpu_ksi;

namespace {

using section_props::len_to_base;
using section_props::is_si;
namespace mc = moment_curvature;

using Pt = std::pair<double, double>;

// Positions of k strands strictly between two corners, as fractions of the side, ascending. A
// level face is divided evenly: k = 3 gives 0.25, 0.5, 0.75.
std::vector<double> face_fractions(std::int64_t k, bool upright) {
    std::vector<double> f;
    const double k1 = static_cast<double>(k + 1);
    if (!upright) {
        for (std::int64_t i = 1; i <= k; ++i) f.push_back(static_cast<double>(i) / k1);
        return f;
    }
    // An upright face fills outward from mid-height. Odd k matches the even division, but k = 2
    // gives 0.5 and 0.833, so the unpaired strand lies towards the end of the face, p1. The
    // largest offset stays below half of k + 1, which keeps every strand off the corners.
    for (std::int64_t j = 0; static_cast<std::int64_t>(f.size()) < k; ++j) {
        // offsets 0, +1, -1, +2, -2, ...
        const std::int64_t off = j == 0 ? 0 : (j % 2 == 1 ? (j + 1) / 2 : -(j / 2));
        f.push_back(0.5 + static_cast<double>(off) / k1);
    }
    std::sort(f.begin(), f.end());
    return f;
}

// Appends only the strands between p0 and p1; the caller adds the corners itself, so none is
// counted twice.
void face(std::vector<Pt>& out, Pt p0, Pt p1, std::int64_t k, bool upright) {
    if (k <= 0) return;
    for (const double f : face_fractions(k, upright))
        out.emplace_back(p0.first + (p1.first - p0.first) * f, p0.second + (p1.second - p0.second) * f);
}

double strands_blank_zero(const Value& v) { return truthy(v) ? py_float(v) : 0.0; }

}  // namespace

std::vector<Pt> square_strand_xy(std::int64_t n, double half, bool weak) {
    std::vector<Pt> out;
    if (n <= 0 || half <= 0) return out;
    // Too few strands for four corners: they go on a circle of radius half, starting at 45
    // degrees. A single strand therefore sits at the upper right, not at the centre.
    if (n < 4) {
        for (std::int64_t j = 0; j < n; ++j) {
            const double th = ((2 * std::numbers::pi) * static_cast<double>(j)) / static_cast<double>(n) + std::numbers::pi / 4;
            out.emplace_back(half * std::cos(th), half * std::sin(th));
        }
        return out;
    }
    // The strands left after the corners are shared equally among the faces, and the remainder of
    // at most three goes one per face in the chosen order. For n = 10, base is 1 and extra is 2:
    // bottom and top get two each, or left and right when weak is set.
    const std::int64_t base = (n - 4) / 4, extra = (n - 4) % 4;
    std::int64_t mb = base, mt = base, ml = base, mr = base;
    std::int64_t* order_sq[4] = {&mb, &mt, &ml, &mr};
    std::int64_t* order_weak[4] = {&ml, &mr, &mb, &mt};
    for (std::int64_t i = 0; i < extra; ++i) ++*(weak ? order_weak : order_sq)[i];
    const Pt bl{-half, -half}, br{half, -half}, tr{half, half}, tl{-half, half};
    // The walk is counter-clockwise, so the right face runs upward and the left face downward. The
    // direction matters for an even count on an upright face, whose unpaired strand follows it.
    out.push_back(bl);
    face(out, bl, br, mb, false);
    out.push_back(br);
    face(out, br, tr, mr, true);
    out.push_back(tr);
    face(out, tr, tl, mt, false);
    out.push_back(tl);
    face(out, tl, bl, ml, true);
    return out;
}

std::optional<std::pair<double, double>> detail::manual_strand_area_dia(const Value& strand_type, const Value& size_keys,
                                                              std::string_view units) {
    std::pair<double, double> r;
    try {
        r = section_props::strand_props(size_keys, units, strand_type);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (r.first > 0 && r.second > 0) return r;
    return std::nullopt;
}

// Integral of the chord 2·sqrt(r² - x²) from 0 to t, negative for negative t. At t = r it is half
// the circle, so the difference of two cuts gives the area between them. r must be positive
// because of the division; t is clamped to keep asin in its domain.
double detail::circle_segment_area(double t, double r) {
    if (t < -r)
        t = -r;
    else if (t > r)
        t = r;
    return t * std::sqrt(std::max(r * r - t * t, 0.0)) + (r * r) * std::asin(t / r);
}

// Places the circle's area in each slice at that slice's mid-depth and compares the resulting
// centroid with dc. With slices of 1, r = 0.25 and dc = 2.25, the whole circle lies in the slice
// from 2 to 3, whose middle is 2.5, so the result is -0.25.
double detail::slice_ripple_shift(double dc, double r, double slice_thickness) {
    if (r <= 0.0 || slice_thickness <= 0.0) return 0.0;
    const double j0 = std::floor((dc - r) / slice_thickness);
    const double j1 = std::floor((dc + r) / slice_thickness);
    double A = 0.0, S = 0.0;
    for (double j = j0; j <= j1; j += 1.0) {
        double lo = j * slice_thickness;
        double hi = lo + slice_thickness;
        // The slice is clipped to the circle, so the end slices count only the part they really
        // share with it.
        if (!(lo > dc - r)) lo = dc - r;
        if (!(hi < dc + r)) hi = dc + r;
        // A circle that just touches a slice boundary makes j1 name a slice with nothing in it.
        if (hi <= lo) continue;
        const double a = detail::circle_segment_area(hi - dc, r) - detail::circle_segment_area(lo - dc, r);
        A = A + a;
        S = S + (a * (j + 0.5)) * slice_thickness;
    }
    return A > 0.0 ? dc - S / A : 0.0;
}

namespace {

// The prestressing steel as the parameters give it: its type, material and
// grade, and the count, area and diameter of one strand.
struct StrandSpec {
    Value raw_type, raw_size, raw_idx;
    // Points into the section's parameter map, so the section must outlive this struct; null when
    // the key is missing.
    const Value* idx_v = nullptr;
    std::string type, mat;
    double grade = 0.0;
    // Set only for prestressing bars; strands and CFCC leave it empty.
    std::optional<double> fpu_nt;
    std::int64_t n = 0;
    // From in² to the base unit of area.
    double k = 1.0;
    double Astr = 0.0, d_str = 0.0;
};

// Type, material and grade of the steel; a prestressing bar's catalogue
// strength.
StrandSpec strand_steel(const Section& section) {
    const Map& p = section.params;
    StrandSpec s;
    const Value* type_v = p.get("strand_type");
    s.raw_type = type_v ? *type_v : Value();
    s.type = type_v ? key_text(*type_v) : std::string();
    // Only the lookup text gets this default; raw_type keeps what was stored and is what
    // strand_props receives later.
    if (s.type.empty()) s.type = "g250";
    const auto sm = section_props::STRAND_MATERIAL(s.type);
    if (!sm)
        throw ValueError("Prestressed section '" + section_props::section_name(section) + "': strand type " +
                         repr_text(s.type) + " is not in the strand table.");
    s.mat = std::string(sm->kind);
    s.grade = sm->fpu_ksi;
    const Value* size_v = p.get("strand_size");
    s.raw_size = size_v ? *size_v : Value();
    const std::string size_text = key_text(s.raw_size);
    s.idx_v = p.get("strand_size_index");
    s.raw_idx = s.idx_v ? *s.idx_v : Value();
    if (s.mat == "bar") {
        s.fpu_nt = strand_fpu_ksi(s.type, size_text, s.raw_idx, s.grade);
        // A deformed bar does not take the catalogue strength as its grade. It keeps the strand
        // table's value, or gets the yield strength from fy_deformed_2026 when that switch is on.
        if (s.type != "deformed")
            s.grade = *s.fpu_nt;
        else if (section_props::deformed_fy_2026())
            s.grade = section_props::fy_deformed_2026(p);
    }
    return s;
}

// Count, area and diameter of one strand: as given, else from the size.
void strand_size(StrandSpec& s, const Reader& g, std::string_view units, bool si) {
    s.n = trunc_int(g("n_strands", 0.0));
    s.k = si ? section_props::IN2_TO_M2 : 1.0;
    s.Astr = g("strand_area", 0.0);
    // Without a positive area, both area and diameter come from the size key.
    if (s.Astr <= 0) {
        std::tie(s.Astr, s.d_str) = section_props::strand_props(s.raw_size, units, s.raw_type);
        if (s.mat == "cfcc") {
            const CfccRow row = cfcc_row(s.Astr / s.k);
            // The row's own area replaces the looked-up one only when they agree within 0.5
            // percent; for a row of 0.200 in² that is a difference of up to 0.001.
            if (std::fabs(s.Astr / s.k - row.area_in2) <= 0.005 * row.area_in2)
                s.Astr = cfcc_area_in2(row.area_in2, row.dia_in, units) * s.k;
        }
    } else {
        // Diameter of a solid circle of the same area: 0.153 gives about 0.441. A strand's nominal
        // diameter is larger because of the gaps between its wires, so a stored strand_diameter
        // takes precedence below.
        s.d_str = 2.0 * std::sqrt(s.Astr / std::numbers::pi);
    }
    if (g("strand_diameter") > 0) s.d_str = g("strand_diameter");
}

// The strand material; a CFCC strand takes its grade, modulus and breaking
// strength from its size row.
std::shared_ptr<const mc::Strand> strand_material(StrandSpec& s, std::string_view units) {
    // Must run after strand_size, since the CFCC row is found from the area. Both values stay zero
    // for other materials.
    double es_cfcc = 0.0, breaking_fpu = 0.0;
    if (s.mat == "cfcc") {
        const double a_in2 = s.Astr / s.k;
        s.grade = cfcc_row(a_in2).fpu_ksi;
        es_cfcc = cfcc_es_ksi(Value());
        if (s.idx_v && !s.idx_v->is_none()) {
            // Text that is no whole numeral is refused with its own message; other values that
            // whole_number rejects go through py_float, which may raise as well.
            std::optional<std::int64_t> idx = whole_number(*s.idx_v);
            if (!idx) {
                if (s.idx_v->is_text())
                    throw ValueError("strand_size_index: " + repr_text(s.idx_v->as_text()) + " is not a whole number.");
                idx = trunc_int(py_float(*s.idx_v));
            }
            for (const auto& [fi, row] : CFCC_FILE_INDEX()) {
                // The index counts only if its row also has this strand's area, within 0.5
                // percent. An index left over from another size is thus ignored, and the grade and
                // modulus set above remain.
                if (fi == *idx && std::fabs(row.area_in2 - a_in2) <= 0.005 * a_in2) {
                    s.grade = row.fpu_ksi;
                    es_cfcc = cfcc_es_ksi(s.raw_idx);
                }
            }
        }
        // Comes after the index loop because it needs the final grade.
        breaking_fpu = cfcc_breaking_fpu_ksi(a_in2, s.grade);
    }
    return std::make_shared<const mc::Strand>(mc::StrandFields{.grade = s.grade,
                                                               .units = std::string(units),
                                                               .material = s.mat,
                                                               .E_cfcc_ksi = es_cfcc,
                                                               .breaking_fpu_ksi = breaking_fpu});
}

// 0 a circle, 1 the square's faces, 2 the square's faces weak side first.
std::int64_t strand_pattern(const Map& p, const Reader& g) {
    // A stored number takes precedence over the ps_pattern text, even when it is 0. Numbers other
    // than 1 and 2 end up on the circle in strand_rows.
    if (const Value* sp = p.get("strand_pattern"); sp && !str(*sp).empty()) return trunc_int(g("strand_pattern", 0.0));
    const std::string ps = text_of(p, "ps_pattern", "circle");
    return ps == "circle" ? 0 : ps == "square" ? 1 : ps == "weaksq" ? 2 : 0;
}

// What outline produces and cut_void then reduces: overall depth h, gross area Ag and the section
// itself.
struct Outline {
    double h = 0.0, Ag = 0.0;
    std::shared_ptr<mc::FiberSection> sec;
};

// The concrete outline: a square (chamfered, or an octagon) or a circle.
Outline outline(const std::string& t, bool square_like, const Reader& g, std::string_view units, bool si) {
    Outline o;
    if (square_like) {
        const double wflat = len_to_base(g("width", si ? 450.0 : 18.0), units);
        double cham;
        if (t.starts_with("oct")) {
            const auto fak = section_props::octagon_factor();
            // Corner cut of a regular octagon, unless octagon_factor supplies another ratio. A
            // width of 18 gives 5.27, which leaves flats of 7.46, equal to the sloping sides
            // 5.27·sqrt(2).
            cham = (fak && *fak != 0.0) ? wflat * *fak : wflat / (2.0 + std::sqrt(2.0));
        } else {
            cham = len_to_base(g("chamfer"), units);
        }
        // Four corner triangles of cham²/2 each are removed: width 18 with chamfer 2 gives 324 - 8
        // = 316.
        o.Ag = wflat * wflat - 2.0 * cham * cham;
        o.sec = std::make_shared<mc::FiberSection>(cham > 0 ? mc::chamfered_square_section(wflat, cham, {})
                                                            : mc::rect_section(wflat, wflat, {}));
        o.h = wflat;
    } else {
        // A round section without a diameter falls back to width, and then to the default.
        double dia = g("diameter");
        if (dia == 0) dia = g("width", si ? 400.0 : 16.0);
        o.h = len_to_base(dia, units);
        o.Ag = std::numbers::pi * (o.h * o.h) / 4.0;
        o.sec = std::make_shared<mc::FiberSection>(mc::circ_section(o.h, {}));
    }
    return o;
}

// A round void through the centroid, where the type has one.
void cut_void(const Section& section, const Reader& g, std::string_view units, Outline& o) {
    const std::string& t = section.type_key;
    const double h = o.h;
    mc::FiberSection& sec = *o.sec;
    const double void_d = t.find("void") != std::string::npos ? len_to_base(g("void_diameter"), units) : 0.0;
    if (void_d > 0 && void_d >= h)
        throw SectionError("Prestressed section '" + section_props::section_name(section) + "': void diameter (" +
                           repr_float(g("void_diameter")) + ") must be smaller than the outer dimension.");
    if (!(void_d > 0)) return;
    o.Ag = o.Ag - std::numbers::pi * (void_d * void_d) / 4.0;
    const double rv = void_d / 2.0;
    // A centroid of zero is taken as not set, and mid-depth is used instead.
    const double cen = sec.centroid != 0.0 ? sec.centroid : h / 2.0;
    mc::WidthFn base = sec.width_of;
    // The width at depth d loses the void's chord there. With a void of 12 centred at 12, depth 12
    // loses 12, depth 15 loses 10.39 and depth 18 nothing. The old function is captured by copy
    // because width_of is being replaced by the one that calls it.
    sec.width_of = mc::WidthFn([base, rv, cen](double d) {
        const double v = rv * rv - (cen - d) * (cen - d);
        const double c = v > 0 ? 2.0 * std::sqrt(v) : 0.0;
        return std::max(base(d) - c, 0.0);
    });
    // The void is centred on the centroid, so its own πr⁴/4 is subtracted with no offset term. The
    // floor keeps the inertia positive.
    sec.gross_I = std::max(sec.gross_I - std::numbers::pi / 4.0 * std::pow(rv, 4.0), 1e-12);
}

// The strands, and each row's own diameter where the row's size gives one.
struct StrandRows {
    std::vector<mc::BarEntry> bars;
    // Holds diameters, in step with bars for a manual layout and empty for an automatic one.
    std::vector<std::optional<double>> row_depths;
};

// The rows as laid out by hand, else n strands on the circle or on the
// square's faces at distance half from the centre.
StrandRows strand_rows(const Map& p, std::string_view units, const StrandSpec& s,
                       const std::shared_ptr<const mc::Strand>& strand, double h, double half, bool square_like,
                       std::int64_t pat) {
    StrandRows r;
    const Value* lay = p.get("strand_layout");
    // A missing ps_auto means automatic, so a stored layout is used only when ps_auto is present
    // and false and the list has rows.
    const bool auto_pos = !p.get("ps_auto") || flag(p, "ps_auto");
    if (!auto_pos && lay && lay->is_list() && !lay->as_list().empty()) {
        for (const Value& row : lay->as_list()) {
            const double ry = len_to_base(strands_blank_zero(detail::row_field(row, "y")), units);
            const Value size = detail::row_field(row, "size");
            std::optional<std::pair<double, double>> entry;
            // A size that cannot be resolved is not an error: the row falls back to its own area,
            // and a blank area to the common strand area.
            if (truthy(size) && section_props::SIZE_PER_ROW) entry = detail::manual_strand_area_dia(s.raw_type, size, units);
            double a;
            std::optional<double> d_i;
            if (entry) {
                a = entry->first;
                d_i = entry->second;
            } else {
                const Value area = detail::row_field(row, "area");
                a = truthy(area) ? py_float(area) * s.k : s.Astr;
            }
            r.bars.push_back({a, h / 2.0 - ry, strand});
            r.row_depths.push_back(d_i);
        }
        return r;
    }
    std::vector<double> ys;
    // The square patterns apply only to square and octagonal outlines; a round section uses the
    // circle whatever the pattern says.
    if (square_like && (pat == 1 || pat == 2)) {
        for (const auto& [x, y] : square_strand_xy(s.n, half, pat == 2)) ys.push_back(y);
    } else {
        const double nn = static_cast<double>(std::max<std::int64_t>(s.n, 1));
        // Only heights are kept, since the model bends about one axis. Four strands at half = 6
        // give y = 0, 6, 0, -6, which in a depth of 18 are depths 9, 3, 9 and 15.
        for (std::int64_t i = 0; i < s.n; ++i) ys.push_back(half * std::sin((2.0 * std::numbers::pi) * static_cast<double>(i) / nn));
    }
    for (const double y : ys) r.bars.push_back({s.Astr, h / 2.0 - y, strand});
    return r;
}

// Each strand's line of action: its centre shifted to the ripple of the
// concrete slices, per row where the rows give their own size.
void lines_of_action(mc::FiberSection& sec, const StrandRows& r, const StrandSpec& s, double h) {
    const double d_str = s.d_str, Astr = s.Astr;
    // Nominal radius less the radius of the solid circle of equal area. Diameter 0.5 with area
    // 0.153 gives 0.25 - 0.221 = 0.029; a diameter derived from the area gives zero.
    const double strand_shift = (d_str > 0 && Astr > 0) ? d_str / 2.0 - std::sqrt(Astr / std::numbers::pi) : 0.0;
    const double r_eq = Astr > 0 ? std::sqrt(Astr / std::numbers::pi) : 0.0;
    // The slices are those of the concrete, so the ripple matches its fibre grid.
    const double slice_thickness = h / section_props::CONCRETE_NSLICES;
    std::vector<double> quant, shift_bar;
    for (const auto& b : r.bars) quant.push_back(detail::slice_ripple_shift(b.d - strand_shift, r_eq, slice_thickness));
    // One row with its own size is enough to recompute the values for all rows, those without a
    // size using the common diameter. Otherwise strand_shift_bar stays empty and the single
    // strand_shift applies.
    if (std::any_of(r.row_depths.begin(), r.row_depths.end(), [](const auto& d) { return d.has_value(); })) {
        quant.clear();
        for (std::size_t i = 0; i < r.bars.size(); ++i) {
            const double dn = r.row_depths[i] ? *r.row_depths[i] : d_str;
            const double a = r.bars[i].area;
            const double rr = a > 0 ? std::sqrt(a / std::numbers::pi) : 0.0;
            const double sh = (dn > 0 && a > 0) ? dn / 2.0 - rr : 0.0;
            shift_bar.push_back(sh);
            quant.push_back(detail::slice_ripple_shift(r.bars[i].d - sh, rr, slice_thickness));
        }
    }
    sec.strand_shift = strand_shift;
    sec.strand_shift_bar = std::move(shift_bar);
    sec.strand_quant = std::move(quant);
}

}  // namespace

FiberModel detail::ps_section_to_fiber(const Section& section, std::string_view units) {
    const Map& p = section.params;
    const Reader g{p};
    const bool si = is_si(units);
    const std::string& t = section.type_key;

    auto conc = std::make_shared<mc::Concrete>(
        mc::ConcreteFields{.fc = g("fc", si ? 35000.0 : 5000.0), .units = std::string(units), .prestressed = true});
    // The order is fixed: the size step needs the material kind, and the material step needs the
    // area and may still change the grade.
    StrandSpec spec = strand_steel(section);
    strand_size(spec, g, units, si);
    std::shared_ptr<const mc::Strand> strand = strand_material(spec, units);

    const double cover = len_to_base(g("ps_cover", si ? 18.0 : 1.5), units);
    // A loss fraction stored as 0 means no loss, while a missing one means 0.15, so a force of
    // 1000 becomes 850.
    const double Pe = g("ps_force") * (1.0 - present_number_or(p, "ps_loss_frac", 0.15));
    const std::int64_t pat = strand_pattern(p, g);

    const bool square_like = t.starts_with("square") || t.starts_with("oct");
    Outline out = outline(t, square_like, g, units, si);
    cut_void(section, g, units, out);
    const double h = out.h;
    std::shared_ptr<mc::FiberSection> sec = std::move(out.sec);
    // Taken after cut_void, so this is the area without the void.
    sec->Ag = out.Ag;

    // Cover is measured to the strand's surface: depth 18, cover 1.5 and diameter 0.5 put the
    // strand centres 7.25 from the middle.
    const double half = h / 2.0 - cover - spec.d_str / 2.0;
    StrandRows rows = strand_rows(p, units, spec, strand, h, half, square_like, pat);
    lines_of_action(*sec, rows, spec, h);

    // Prestress.
    double As = 0.0;
    for (const auto& b : rows.bars) As += b.area;
    // Net concrete, without the steel. The floor avoids a division by zero when the strands fill
    // the whole outline.
    const double Ac = std::max(out.Ag - As, 1e-9);
    const double f_pc = Pe / Ac;
    // Negative for a positive force, the opposite sign to f_pc; without steel it is zero rather
    // than a division by zero.
    const double prestrain = As > 0 ? -Pe / (As * strand->E) : 0.0;

    // The bars are moved out here, so the area sum and lines_of_action must have read them before
    // this point.
    sec->bars = std::move(rows.bars);
    sec->prestrain = prestrain;
    sec->conc_prestrain = 0.0;
    sec->f_pc = f_pc;
    sec->prestressed = true;

    FiberModel m;
    m.sec = std::move(sec);
    m.conc = std::move(conc);
    m.strand = std::move(strand);
    m.fpu_nt = spec.fpu_nt;
    return m;
}

}  // namespace kelvara::core::fiber_builders
