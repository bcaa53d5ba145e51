/*
 * Works out how much each node and each element of an elastic pile gives in shear. A section
 * record is first reduced to a shape code, the code and the dimensions give a correction factor,
 * and that factor is combined with the EI, area and modulus held on the model at the node. The
 * element step takes the finished node vector and reduces it to one value between each pair of
 * neighbours. A value of 0.0 means rigid in shear, and an empty optional means no shear
 * flexibility at all. Sections are looked up in the project by node depth, so the project and the
 * model must describe the same pile.
 */
#include "core/runs/shear_flex.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/elastic_shape.h"
#include "core/soil_physics/loading.h"
#include "core/steel_profiles/builders.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::runs {

namespace {

namespace sp = section_props;

// These numbers are also the cases of fixed_kappa and profile_axis, so a new shape needs an entry
// in one of those two as well, or it ends without a factor.
const std::map<std::string, int, std::less<>>& elastic_shape_codes() {
    static const std::map<std::string, int, std::less<>> t = {
        {"rectangular", 1}, {"circular", 2},   {"pipe", 3},  {"h_strong", 4},  {"h_weak", 5},    {"embedded_pole", 6},
        {"aisc_strong", 7}, {"aisc_weak", 8}, {"general", 9}, {"c_strong", 10}, {"t_weak", 11}, {"box", 12}};
    return t;
}

// Codes 4, 5, 7, 8, 10 and 11 are left out on purpose: they are the ones profile_axis gives an
// axis, and their factor comes from the dimensions.
std::optional<double> fixed_kappa(int shape_code) {
    switch (shape_code) {
        case 1: return 5.0 / 6.0;
        case 2: return 0.9;
        case 3: return 0.5;
        case 6: return 0.9;
        case 9: return 5.0 / 6.0;
        case 12: return 0.5;
        default: return std::nullopt;
    }
}

enum class BendingAxis { no_axis, strong_axis, weak_axis };

BendingAxis profile_axis(std::optional<int> shape_code) {
    if (!shape_code) return BendingAxis::no_axis;
    if (*shape_code == 4 || *shape_code == 7 || *shape_code == 10) return BendingAxis::strong_axis;
    if (*shape_code == 5 || *shape_code == 8 || *shape_code == 11) return BendingAxis::weak_axis;
    return BendingAxis::no_axis;
}

bool in_set(std::string_view s, std::initializer_list<std::string_view> value_list) {
    return std::find(value_list.begin(), value_list.end(), s) != value_list.end();
}

// Tube families: kappa 0.5 whatever the dimensions.
bool is_pipe_family(std::string_view f) { return in_set(f, {"Pipe", "PIPE", "HSS", "HSS Round"}); }
// Single-flange families: one flange carries weak-axis shear.
bool is_single_flange(std::string_view f) { return in_set(f, {"L", "MT", "WT", "ST"}); }

// A stored value as text: empty for missing, None and empty text.
std::string text_value_of(const Value* v) {
    if (!v || v->is_none()) return "";
    if (v->is_text()) return v->as_text();
    return str(*v);
}

// The first of the keys whose value reads as a positive number; 0.0 when
// none does. Blank and unreadable values count as 0.
double g(const Map& p, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
        const Value* v = p.get(k);
        if (is_blank(v)) continue;
        const std::optional<double> x = as_double(*v);
        if (x && *x > 0.0) return *x;
    }
    return 0.0;
}

}  // namespace

std::optional<int> detail::shear_shape_code(const Section& sec) {
    const Map& p = sec.params;
    if (sec.type_key == "elastic_mcap") return std::nullopt;
    // A stored code of None or empty text counts as absent, and the shape name decides.
    if (const Value* c = p.get("elastic_shape_code"); c && !c->is_none() && !(c->is_text() && c->as_text().empty())) {
        if (const auto k = sp::elastic_code_in_force(p)) return *k;
        // The stored code is not in force here. One that is not a finite number ends the search,
        // while a readable one is dropped in favour of the shape name below.
        const std::optional<double> x = as_double(*c);
        if (!x || !std::isfinite(*x)) return std::nullopt;
    }
    if (sec.type_key == "elastic") {
        const auto& t = elastic_shape_codes();
        auto it = t.find(text_value_of(p.get("structural_shape")));
        if (it == t.end()) return std::nullopt;
        return it->second;
    }
    return std::nullopt;
}

std::optional<double> detail::shear_kappa(const Section& sec, std::optional<int> shape_code, std::string_view units) {
    // Shapes with a fixed factor return before any dimension is read, so a circular section
    // without an area still gets 0.9.
    if (shape_code)
        if (const auto k = fixed_kappa(*shape_code)) return k;
    const BendingAxis along_axis = profile_axis(shape_code);
    const Map& p = sec.params;
    double d = g(p, {"depth"}), bf = g(p, {"flange_width", "width"}), tf = g(p, {"flange_thickness"}),
           tw = g(p, {"web_thickness"}), A = g(p, {"area"});
    std::string family;
    if (shape_code && (*shape_code == 7 || *shape_code == 8)) {
        const auto rec = steel_shapes::get(text_value_of(p.get("aisc_size")));
        family = text_value_of(p.get("aisc_family"));
        // The family stored on the section wins over the one in the shape table, and it is settled
        // before the tube test because tubes need no dimensions.
        if (family.empty() && rec) family = rec->family;
        if (is_pipe_family(family)) return 0.5;
        if (rec) {
            const steel_shapes::ShapeValues& r = units == "SI" ? rec->si : rec->us;
            // The table row replaces all five dimensions together, so stored and tabulated values
            // never mix. With a zero area in the row the section's own values stay.
            if (r.A != 0.0) {
                d = r.d;
                bf = r.bf;
                tf = r.tf;
                tw = r.tw;
                A = r.A;
            }
        }
    }
    // An area is built from the plates only when none is known and all four dimensions are
    // positive. For two flanges with d = 300, bf = 200, tf = 15 and tw = 10 it is 6000 + 270 * 10
    // = 8700.
    if (A <= 0.0 && d > 0.0 && bf > 0.0 && tf > 0.0 && tw > 0.0) {
        if (shape_code && *shape_code == 10) {
            A = steel_profiles::channel_profile(bf, d, tf, tw, g(p, {"corner_radius"}), g(p, {"stiffener_length"}),
                                      g(p, {"stiffener_thickness"}))
                    .properties()
                    .A;
        } else if (shape_code && *shape_code == 11) {
            // One flange only, so the stem is d - tf deep. The clamp keeps a flange thicker than
            // the depth from giving a negative stem.
            A = (bf * tf) + (std::max(d - tf, 0.0) * tw);
        } else {
            A = ((2.0 * bf) * tf) + (std::max(d - 2.0 * tf, 0.0) * tw);
        }
    }
    if (A <= 0.0) return std::nullopt;
    double kappa = 0.0;
    // Strong-axis shear is carried by the web: with d = 300, tw = 10 and A = 8700 the factor is
    // 3000 / 8700, about 0.345. An axis other than no_axis implies that shape_code holds a value,
    // so it may be dereferenced in these branches.
    if (along_axis == BendingAxis::strong_axis) {
        kappa = (d * tw) / A;
        if (family == "2L") {
            kappa = kappa * 2.0;
        } else if (*shape_code == 10) {
            const double ls = g(p, {"stiffener_length"}), ts = g(p, {"stiffener_thickness"});
            kappa = kappa + ((2.0 * ls) * ts) / A;
        }
    } else if (along_axis == BendingAxis::weak_axis) {
        // Weak-axis shear is carried by the flanges, one or two of them. With bf = 200, tf = 15, A
        // = 8700 and two flanges the factor is 6000 / 10440, about 0.575.
        const double n = (*shape_code == 11 || is_single_flange(family)) ? 1.0 : 2.0;
        kappa = ((n * bf) * tf) / (1.2 * A);
    }
    // The factor is still 0.0 when the shape has no axis or a needed thickness is zero; that is
    // reported as none rather than as a zero divisor.
    if (kappa > 0.0) return kappa;
    return std::nullopt;
}

std::optional<std::vector<double>> shear_flex_of(const Project& proj, const model::PileModel& model) {
    if (!proj.options.include_shear_deformation) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(model.n_nodes, 0));
    std::vector<double> beta(n, 0.0);
    bool any_elastic = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Section* sec = sp::section_at_depth(proj, model.depth_below_head.at(i));
        // Nodes passed over here or below keep beta at 0.0. An elastic_mcap section passes this
        // test but has no shape code, so it ends without a factor too.
        if (!sec || (sec->type_key != "elastic" && sec->type_key != "elastic_mcap")) continue;
        const std::optional<double> kappa = detail::shear_kappa(*sec, detail::shear_shape_code(*sec), proj.options.units);
        if (!kappa || *kappa == 0.0) continue;
        // An absent or short area or modulus array reads as 0.0, which leaves the node rigid
        // instead of dividing by zero.
        const double A = (model.area_sec && i < model.area_sec->size()) ? (*model.area_sec)[i] : 0.0;
        const double E = (model.e_mod && i < model.e_mod->size()) ? (*model.e_mod)[i] : 0.0;
        if (A <= 0.0 || E <= 0.0) continue;
        // A 0.5 by 0.5 rectangle has I = 0.0052083 and A = 0.25, so beta = 0.0052083 / (5/6 * 0.4
        // * 0.25) = 0.0625, a squared length in which E cancels when EI is E times I.
        beta[i] = model.EI.at(i) / (((*kappa * 0.4) * E) * A);
        any_elastic = true;
    }
    if (!any_elastic) return std::nullopt;
    return beta;
}

std::optional<std::vector<double>> shear_flex_elem_of(const Project& proj, const model::PileModel& model,
                                                    const std::optional<std::vector<double>>& beta) {
    if (!beta) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(model.n_nodes, 0));
    std::vector<const Section*> sec(n);
    // Section value: beta at the section's deepest node.
    std::unordered_map<const Section*, double> beta_of_section;
    for (std::size_t i = 0; i < n; ++i) {
        sec[i] = sp::section_at_depth(proj, model.depth_below_head.at(i));
        // Each later node overwrites the value, so the last node in the section wins. Nodes
        // without a section share the null key.
        beta_of_section[sec[i]] = beta->at(i);
    }
    const bool newer = soil_physics::py_2026();
    // There is one element fewer than nodes; the test keeps the unsigned n - 1 from wrapping when
    // there are no nodes.
    std::vector<double> out(n > 0 ? n - 1 : 0, 0.0);
    for (std::size_t m = 0; m + 1 < n; ++m) {
        // Sections are compared by address, so two records with equal contents still form a
        // boundary.
        if (sec[m] == sec[m + 1]) {
            out[m] = newer ? 0.5 * ((*beta)[m] + (*beta)[m + 1]) : beta_of_section[sec[m]];
        } else {
            const double ba = beta_of_section[sec[m]], bb = beta_of_section[sec[m + 1]];
            // Section values of 0.06 and 0.03 give 2 / (16.67 + 33.33) = 0.04. If either side is
            // rigid the element is rigid, which also avoids dividing by zero.
            out[m] = (ba > 0.0 && bb > 0.0) ? 2.0 / ((1.0 / ba) + (1.0 / bb)) : 0.0;
        }
    }
    return out;
}

}  // namespace kelvara::core::runs
