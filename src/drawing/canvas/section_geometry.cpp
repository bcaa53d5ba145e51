/*
 * Turns a section's type key and parameters into a shape kind, its spans in world axes and its
 * outline points. For spans, section_spans settles the kind first, takes that kind's key lists,
 * exchanges them when the section is weak, and lets first_usable_span read the numbers. For
 * outlines, world_outline places the points that local_outline builds around the centre. The only
 * shared state is constant lookup data, built on first use, so the calls need no set order.
 */
#include "drawing/canvas/section_geometry.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/sections/registry.h"

namespace kelvara::drawing::canvas {

namespace {

using Table = std::map<std::string_view, std::string_view, std::less<>>;

// Steel types drawn otherwise than the registry records them.
const Table& steel_type_shapes() {
    static const Table t = {{"steel_c", "c"}, {"steel_t", "t"}, {"steel_box", "box"}};
    return t;
}

// AISC family (exact letter case) to shape; any other family is an H.
const Table& aisc_shapes() {
    static const Table t = {{"C", "c"},  {"MC", "c"},  {"WT", "t"},   {"MT", "t"},    {"ST", "t"},
                            {"L", "l"},  {"2L", "2l"}, {"HSS", "box"}, {"Pipe", "pipe"}, {"HSS Round", "pipe"}};
    return t;
}

// Structural shape of an elastic section (lower case) to shape.
const Table& elastic_shapes() {
    // The two aisc shapes have no entry here because section_shape resolves them through the
    // family before it reads this table.
    static const Table t = {{"circular", "round"}, {"rectangular", "rect"}, {"pipe", "pipe"},   {"general", "round"},
                            {"embedded_pole", "round"}, {"h_strong", "h"}, {"h_weak", "h"}, {"c_strong", "c"},
                            {"t_weak", "t"},       {"box", "box"}};
    return t;
}

bool is_elastic(std::string_view type_key) { return type_key == "elastic" || type_key == "elastic_mcap"; }

// A parameter as text; missing and blank values are the empty text.
std::string param_text(const core::Map* params, std::string_view key) {
    if (params == nullptr) return {};
    const core::Value* v = params->get(key);
    if (core::is_blank(v)) return {};
    return core::str(*v);
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string aisc_family_shape(const core::Map* params) {
    // The temporary search text ends with this statement, but the iterator points into the static
    // table and stays valid. A missing family searches for the empty text and so ends as "h".
    const auto it = aisc_shapes().find(param_text(params, "aisc_family"));
    return std::string(it == aisc_shapes().end() ? std::string_view("h") : it->second);
}

// A parameter as a number: blank counts 0; nullopt when it does not convert.
std::optional<double> param_number(const core::Map& params, std::string_view key) {
    const core::Value* v = params.get(key);
    // Blank and zero look the same to first_usable_span, which accepts only values above zero.
    if (core::is_blank(v)) return 0.0;
    return core::number_of(*v, core::TooLarge::raise);
}

}  // namespace

bool is_steel_shape(std::string_view shape) {
    return std::find(STEEL_SHAPES.begin(), STEEL_SHAPES.end(), shape) != STEEL_SHAPES.end();
}

bool has_axes(std::string_view shape) {
    // Round, pipe and octagon are left out, so section_spans never exchanges their spans, even for
    // a weak type.
    static constexpr std::array<std::string_view, 7> axed = {"rect", "h", "2l", "t", "c", "box", "l"};
    return std::find(axed.begin(), axed.end(), shape) != axed.end();
}

const SpanKeys& span_keys(std::string_view shape) {
    // In each pair the first list is for d and the second for b. Order decides: a box with depth
    // 400, width 300 and flange_width 250 gets d = 400 and b = 250. The objects are static because
    // callers receive a reference.
    static const SpanKeys round{{"diameter", "width"}, {"diameter", "depth"}};
    static const SpanKeys octagon{{"width", "diameter"}, {"width", "diameter", "depth"}};
    static const SpanKeys rect{{"depth", "width", "diameter"}, {"width", "diameter", "depth"}};
    static const SpanKeys box{{"depth", "width"}, {"flange_width", "width", "depth"}};
    static const SpanKeys steel{{"depth", "diameter"}, {"flange_width", "width"}};
    if (shape == "round" || shape == "pipe") return round;
    if (shape == "octagon") return octagon;
    if (shape == "box") return box;
    if (shape == "h" || shape == "c" || shape == "t" || shape == "l" || shape == "2l") return steel;
    return rect;
}

std::string section_shape(std::string_view type_key, const core::Map* params) {
    if (const auto it = steel_type_shapes().find(type_key); it != steel_type_shapes().end()) return std::string(it->second);
    if (type_key == "aisc_strong" || type_key == "aisc_weak") return aisc_family_shape(params);
    if (is_elastic(type_key)) {
        const std::string s = lower(param_text(params, "structural_shape"));
        // The family decides here as it does for the plain aisc types, so an elastic section with
        // aisc_weak and family "WT" is a "t".
        if (s == "aisc_strong" || s == "aisc_weak") return aisc_family_shape(params);
        const auto it = elastic_shapes().find(s);
        return std::string(it == elastic_shapes().end() ? std::string_view("round") : it->second);
    }
    // The registry answers the first type for a key it does not hold; the
    // drawing takes such a key as round.
    const auto& by_key = core::sections::BY_KEY();
    const auto found = by_key.find(type_key);
    const std::string shape = found == by_key.end() ? std::string() : lower(found->second->shape);
    // Any other registry shape becomes "round", so every path through this function ends in one of
    // the SHAPE_KINDS.
    return std::find(SHAPE_KINDS.begin(), SHAPE_KINDS.end(), shape) != SHAPE_KINDS.end() ? shape : "round";
}

bool weak_axis(std::string_view type_key, const core::Map* params) {
    if (type_key == "steel_h_weak" || type_key == "aisc_weak" || type_key == "steel_t") return true;
    if (is_elastic(type_key)) {
        const std::string s = lower(param_text(params, "structural_shape"));
        return s == "h_weak" || s == "aisc_weak" || s == "t_weak";
    }
    return false;
}

std::pair<double, double> first_usable_span(const core::Map& params, const std::vector<std::string_view>& keys) {
    for (const std::string_view k : keys) {
        const std::optional<double> v = param_number(params, k);
        // Written as a negation so that NaN is skipped along with zero and negative values.
        if (!v || !(*v > 0)) continue;
        // The bottom comes only from the key that gave the top. With diameter 0, width 300 and
        // width_bottom 200, the keys diameter, width give (300, 200); without width_bottom they
        // give (300, 300).
        const std::optional<double> bottom = param_number(params, std::string(k) + "_bottom");
        return {*v, bottom && *bottom > 0 ? *bottom : *v};
    }
    return {0.0, 0.0};
}

std::pair<double, double> section_spans(std::string_view type_key, const core::Map* params, std::string_view axis,
                                        std::string_view shape) {
    // Null parameters act as an empty map, which makes the spans (0, 0).
    static const core::Map empty;
    const core::Map& prm = params != nullptr ? *params : empty;
    const std::string kind = shape.empty() ? section_shape(type_key, &prm) : std::string(shape);
    const SpanKeys& keys = span_keys(kind);
    // A replacement shape changes the key lists and whether axes count, but weakness still comes
    // from the section's own type and parameters. For kind "h" with depth 300 and flange_width
    // 200, axis "x" gives 300 on the strong axis and 200 on the weak one.
    const bool weak = has_axes(kind) && weak_axis(type_key, &prm);
    const std::vector<std::string_view>& along = weak ? keys.b : keys.d;
    const std::vector<std::string_view>& across = weak ? keys.d : keys.b;
    return first_usable_span(prm, axis == "x" ? along : across);
}

std::vector<QPointF> local_outline(std::string_view shape, double b, double d, double tf, double tw) {
    // The lower limit keeps the thickness above zero even when a span is 0. For b = 200 and d =
    // 300 the defaults are tf = 16 and tw = 10.
    if (!(tf > 0)) tf = std::max(0.08 * std::min(b, d), 1e-6);
    if (!(tw > 0)) tw = std::max(0.05 * std::min(b, d), 1e-6);
    const double pL = -b / 2;
    const double pR = b / 2;
    const double qT = -d / 2;
    const double qB = d / 2;
    if (shape == "h") {
        // Half the web lies on each side of the centre. With b = 200, d = 300, tf = 16 and tw =
        // 10, the web runs from p = -5 to 5 and the top flange from q = -150 to -134.
        const double w = tw / 2;
        return {{pL, qT}, {pR, qT}, {pR, qT + tf}, {w, qT + tf}, {w, qB - tf}, {pR, qB - tf},
                {pR, qB}, {pL, qB}, {pL, qB - tf}, {-w, qB - tf}, {-w, qT + tf}, {pL, qT + tf}};
    }
    if (shape == "c") {
        return {{pL, qT}, {pR, qT}, {pR, qT + tf}, {pL + tw, qT + tf},
                {pL + tw, qB - tf}, {pR, qB - tf}, {pR, qB}, {pL, qB}};
    }
    if (shape == "t") {
        const double w = tw / 2;
        return {{pL, qT}, {pR, qT}, {pR, qT + tf}, {w, qT + tf}, {w, qB}, {-w, qB}, {-w, qT + tf}, {pL, qT + tf}};
    }
    // Both legs take tf as their thickness; tw has no effect on this shape or on "2l".
    if (shape == "l") return {{pL, qT}, {pL + tf, qT}, {pL + tf, qB - tf}, {pR, qB - tf}, {pR, qB}, {pL, qB}};
    if (shape == "2l") {
        // The two upright legs stand back to back, each tf thick, so the stem is 2 * tf wide.
        const double w = tf;
        return {{-w, qT}, {w, qT}, {w, qB - tf}, {pR, qB - tf}, {pR, qB}, {pL, qB}, {pL, qB - tf}, {-w, qB - tf}};
    }
    // Every other kind, round and octagon included, gets its bounding rectangle.
    return {{pL, qT}, {pR, qT}, {pR, qB}, {pL, qB}};
}

std::vector<QPointF> world_outline(std::string_view shape, double lx, double ly, bool weak, double tf, double tw) {
    // On the weak axis b already lies along the load, so local p and q serve directly as world x
    // and y.
    if (weak) return local_outline(shape, lx, ly, tf, tw);
    std::vector<QPointF> pts = local_outline(shape, ly, lx, tf, tw);
    // On the strong axis d lies along the load, so the coordinates change places. With lx = 300
    // and ly = 200, the local corner (-100, -150) becomes (-150, -100). The exchange also reverses
    // the winding direction.
    for (QPointF& p : pts) p = QPointF(p.y(), p.x());
    return pts;
}

}  // namespace kelvara::drawing::canvas
