/*
 * Reads a section's loosely typed stored parameters into the DrawingContext that one cross-section
 * drawing works from. prepare_context settles the unit system first, then the tie diameter, then
 * the covers that depend on it, and last the counts, bar and strand sizes, patterns and offset.
 * Values the picture can do without fall back to defaults through gd, count and text. Sizes that
 * must be exact go through stricter readers, which turn a core::Error or an undrawable number into
 * a DrawingFault carrying the message for that size. The context keeps references and string views
 * to its arguments, so these must outlive it.
 */
#include "drawing/canvas/section_drawing/drawing_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QColor>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/fiber_builders/readers.h"
#include "core/project/records.h"
#include "core/section_props/constants.h"
#include "core/section_props/reinforcement.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas::section_drawing {

namespace {

QColor colour(std::string_view hex) { return QColor(QString::fromLatin1(hex.data(), static_cast<int>(hex.size()))); }

// A cosmetic pen keeps its width in device pixels at any zoom, so outlines do not thicken with the
// section's scale.
QPen cosmetic_pen(std::string_view hex, double width) {
    QPen pen(colour(hex));
    pen.setWidthF(width);
    pen.setCosmetic(true);
    return pen;
}

// The reading of a stored number that the drawing needs exactly: the
// value's float() conversion, finite. Anything else is the fault `message`.
double exact_number(const core::Value& v, std::string_view message) {
    double x = 0.0;
    try {
        x = core::py_float(v);
    } catch (const core::Error&) {
        throw DrawingFault(message);
    }
    // A conversion that succeeds can still give an infinity or NaN, so the result is checked as
    // well.
    if (!drawable_length(x)) throw DrawingFault(message);
    return x;
}

// Transverse bar diameter in display units.
double transverse_diameter(const core::Map& p, std::string_view units, bool is_casing, double to_display) {
    if (is_casing || core::truthy_at(p, "plain_no_rebars")) return 0.0;
    try {
        // A tr_dia_file that is present wins over the bar count and is taken without the
        // to_display factor. Only without it does a blank, zero or negative n_trans mean no tie.
        if (const core::Value* file = p.get("tr_dia_file"); file && !file->is_none())
            return exact_number(*file, TRANSVERSE_SIZE_MESSAGE);
        const core::Value* n_trans = p.get("n_trans");
        const std::int64_t n = core::is_blank(n_trans) ? 0 : core::py_int(*n_trans);
        if (n <= 0) return 0.0;
        const double d = core::fiber_builders::transverse_bar_dia(p, units) * to_display;
        if (!drawable_length(d)) throw DrawingFault(TRANSVERSE_SIZE_MESSAGE);
        return d;
    } catch (const core::Error&) {
        throw DrawingFault(TRANSVERSE_SIZE_MESSAGE);
    }
}

double longitudinal_diameter(const core::Map& p, std::string_view units, double to_display) {
    double d = 0.0;
    try {
        d = core::section_props::bar_dia_base(p, units) * to_display;
    } catch (const core::Error&) {
        throw DrawingFault(LONGITUDINAL_SIZE_MESSAGE);
    }
    if (!drawable_length(d)) throw DrawingFault(LONGITUDINAL_SIZE_MESSAGE);
    return d;
}

// Strand diameter in display units: the stored diameter, else the diameter
// of the stored area, else of the catalogue area of type and size.
double strand_diameter(const DrawingContext& c) {
    // A length takes this factor once and an area twice: in SI a stored area of 0.00014 becomes
    // 140 square millimetres.
    const double f = c.si ? 1000.0 : 1.0;
    const core::Map& p = c.params;
    if (const core::Value* dia = p.get("strand_diameter"); dia && !core::is_blank(dia))
        return exact_number(*dia, STRAND_SIZE_MESSAGE) * f;
    double area = 0.0;
    try {
        area = c.gd("strand_area", 0.0) * f * f;
    } catch (const DrawingFault&) {
        // gd faults with the general dimensions message; it is replaced so that the user is told
        // about the strand size.
        throw DrawingFault(STRAND_SIZE_MESSAGE);
    }
    if (area <= 0.0) {
        const core::Value* type = p.get("strand_type");
        const core::Value* size = p.get("strand_size");
        try {
            area = core::catalog::strand_area_in2(type ? core::catalog::key_text(*type) : std::string(),
                                                  size ? core::catalog::key_text(*size) : std::string()) *
                   (c.si ? IN2_TO_MM2 : 1.0);
        } catch (const core::Error&) {
            throw DrawingFault(STRAND_SIZE_MESSAGE);
        }
    }
    if (!drawable_length(area)) throw DrawingFault(STRAND_SIZE_MESSAGE);
    // The diameter of the circle with this area: 140 gives about 13.35. An area still not positive
    // after the catalogue lookup falls through to a half-inch strand.
    if (area > 0.0) return 2.0 * std::sqrt(area / std::numbers::pi);
    return c.si ? 12.7 : 0.5;
}

std::string strand_pattern(const DrawingContext& c) {
    const std::string chosen = c.text("strand_pattern", "");
    if (chosen.empty()) return c.text("ps_pattern", "circle");
    // A non-empty text means the key is present, so the pointer is not null here. The number is
    // truncated, so 1.9 selects "square" as 1 does.
    const core::Value& v = *c.params.get("strand_pattern");
    const auto x = core::as_double(v);
    if (!x || !std::isfinite(*x)) return "circle";
    const std::int64_t k = whole_count(*x);
    if (k == 1) return "square";
    if (k == 2) return "weaksq";
    return "circle";
}

}  // namespace

// Only the magnitude is limited, so negative lengths pass and callers must handle the sign
// themselves.
bool drawable_length(double x) { return std::isfinite(x) && std::fabs(x) <= LENGTH_LIMIT; }

std::int64_t whole_count(double x) {
    // NaN has to go first: clamp would let it through, and casting it to an integer is undefined.
    // Clamping before the cast keeps huge values in range, so 1e300 becomes 1e15, while 2.9
    // becomes 2 and -2.9 becomes -2.
    if (std::isnan(x)) return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(x, -1e15, 1e15)));
}

double DrawingContext::gd(std::string_view k, double d) const {
    const core::Value* v = params.get(k);
    // Also covers a missing key, before v is dereferenced below. The default is returned without
    // the length check.
    if (core::is_blank(v)) return d;
    const auto x = core::number_of(*v, core::TooLarge::unreadable);
    if (!x) return d;
    if (!drawable_length(*x)) throw DrawingFault(DIMENSIONS_MESSAGE);
    return *x;
}

std::int64_t DrawingContext::count(std::string_view k, double d) const {
    const core::Value* v = params.get(k);
    if (core::is_blank(v)) return whole_count(d);
    const auto x = core::number_of(*v, core::TooLarge::unreadable);
    if (!x) return whole_count(d);
    if (!std::isfinite(*x)) throw DrawingFault(DIMENSIONS_MESSAGE);
    return whole_count(*x);
}

std::string DrawingContext::text(std::string_view k, std::string_view dflt) const {
    const core::Value* v = params.get(k);
    return v ? core::str(*v) : std::string(dflt);
}

DrawingContext prepare_context(QGraphicsScene& scene, std::string_view shape, const core::Map& params,
                               std::string_view type_key, std::string_view units) {
    DrawingContext c{.sc = scene, .shape = shape, .params = params, .type_key = type_key, .si = units == "SI"};
    c.cpen = cosmetic_pen(common::C_CONCRETE_LINE, 1.6);
    c.spen = QPen(Qt::NoPen);
    c.rpen = cosmetic_pen(common::C_REBAR_LINE, 1.1);
    c.axis_pen = cosmetic_pen(common::C_PILE, 1.0);
    c.axis_pen.setStyle(Qt::DashDotLine);
    c.conc = QBrush(colour(common::C_CONCRETE));
    c.steel = QBrush(colour(common::C_STEEL));
    c.void_fill = QBrush(colour(common::C_VOID));
    c.rebar = QBrush(colour(common::C_REBAR));
    c.strand = QBrush(colour(common::C_REBAR));
    c.nobr = QBrush(Qt::NoBrush);

    c.to_display = c.si ? 1000.0 : 1.0;
    c.is_casing = type_key == "round_casing" || type_key == "round_casing_core";
    c.tr_dia = transverse_diameter(params, units, c.is_casing, c.to_display);
    // The tie is stroked at its true width, and a pen takes no stroke of
    // 32768 units or more (some 33 m in SI projects).
    if (c.tr_dia >= 32768.0) throw DrawingFault(TRANSVERSE_SIZE_MESSAGE);
    const std::string bundle = c.text("bundle", "single");
    c.bn = bundle == "b2" ? 2 : bundle == "b3" ? 3 : 1;
    c.tpen = QPen(colour(common::C_STIRRUP));
    // This pen is not cosmetic, so its width scales with the section. Without a tie the width is
    // left at the pen's default.
    if (c.tr_dia > 0.0) c.tpen.setWidthF(c.tr_dia);
    c.is_steel = type_key == "steel_pipe" || type_key == "steel_h_strong" || type_key == "steel_h_weak" ||
                 type_key == "aisc_strong" || type_key == "aisc_weak";
    c.is_ps = is_one_of(PS_TYPES, type_key);
    const core::Value* cover = params.get("cover");
    // gd treats a stored zero like a missing value, so presence is tested here: a stored 0 stays
    // 0, and only a missing, none or empty cover gets the default.
    const bool cover_given = cover && !cover->is_none() && !(cover->is_text() && cover->as_text().empty());
    c.cover = cover_given ? c.gd("cover", 0.0) : (c.si ? 50.0 : 2.0);
    // Depths from the concrete face to the tie's centreline and to its inner face: cover 50 with a
    // tie of 10 gives 55 and 60.
    c.cv_tie = c.cover + c.tr_dia / 2.0;
    c.cv_long = c.cover + c.tr_dia;

    const core::Section record{.type_key = std::string(type_key), .params = params};
    c.nb = c.count("num_bars", 0.0);
    c.ns = c.count("n_strands", 0.0);
    // Every redraw must stay quick, so the drawing never places more bars or
    // strands than a section may have, whatever the stored counts say.
    if (core::section_props::strand_count(record) > core::section_props::STRAND_MAX ||
        c.ns > core::section_props::STRAND_MAX)
        c.ns = 0;
    // nb keeps the stored count even when it is over the limit, so code placing bars must test
    // no_bars as well.
    c.no_bars = core::section_props::bar_count(record) > core::section_props::REBAR_MAX ||
                core::truthy_at(params, "plain_no_rebars");
    // Both sizes are read even if no bar or strand will be placed, so a fault in either stops the
    // drawing.
    c.bdia = longitudinal_diameter(params, units, c.to_display);
    c.sdia = strand_diameter(c);
    c.pattern = c.text("pattern", "circle");
    if (core::truthy_at(params, "offset_enabled")) {
        const core::Value* offset = params.get("offset");
        // Unlike a value read by gd, an offset that does not convert is a fault rather than a
        // silent zero. It is read only when enabled.
        c.off = core::is_blank(offset) ? 0.0 : exact_number(*offset, OFFSET_MESSAGE);
    }
    c.manual = c.pattern == "manual";
    c.ps_pat = strand_pattern(c);
    c.weak = bends_about_weak_axis(type_key, params);
    return c;
}

}  // namespace kelvara::drawing::canvas::section_drawing
