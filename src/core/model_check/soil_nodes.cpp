// Soil parameter values where the analysis uses them: at the pile nodes, and
// at the ends of the layers whose resistance the layering correction
// integrates.
#include <array>

#include "core/model_check/soil_check.h"
#include "core/model_check/tables.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::model_check {

namespace {

// Collects the values a soil parameter takes along the pile, so that callers can hold them against
// a range. One function groups the rows of a model into runs, interpolates within each run and
// samples it at the pile nodes. The other takes the values at the top and bottom of layers that
// have a further layer below them within the pile's reach. Both read the parameter through the
// function passed in and return a flat list without depths, which may be empty and may hold
// repeated values.
struct Element {
    double top, bot, value;
};

}  // namespace

std::vector<double> detail::values_per_node(const Project& proj, const ProgramOptions& o, const SoilLayers& layer_rows,
                                            std::string_view model_key, const ValueFunction& value_of, bool linear) {
    const double L_pile = proj.pile_total_length;
    const double head_above_ground = proj.pile_head_above_ground;
    const int n_inc = detail::n_inc_node(o);

    // A continuation row joins the run only when the row above is in it.
    std::vector<std::vector<Element>> node_groups;
    bool has_current = false;
    for (const auto& r : layer_rows) {
        if (!r.material || r.material->model_key != model_key) {
            has_current = false;
            continue;
        }
        // Two neighbouring layers of the same model stay separate runs, so no value is blended
        // across a true layer boundary.
        if (!has_current || !r.material->is_split_continuation()) {
            node_groups.emplace_back();
            has_current = true;
        }
        node_groups.back().push_back({r.z_top, r.z_bot, value_of(*r.material)});
    }

    std::vector<double> node_values;
    for (const auto& run : node_groups) {
        const std::size_t n = run.size();
        std::vector<double> center_depth, vals;
        // The first value is anchored at the top of the run, inner values at mid-row and the last
        // at the bottom. Rows 0 to 2, 2 to 4 and 4 to 6 give anchors 0, 3 and 6; with values 10,
        // 20 and 30, z = 1.5 yields 15.
        center_depth.push_back(run.front().top);
        for (std::size_t i = 1; i + 1 < n; ++i) center_depth.push_back(0.5 * (run[i].top + run[i].bot));
        if (n >= 2) center_depth.push_back(run.back().bot);
        for (const auto& e : run) vals.push_back(e.value);
        const double za0 = run.front().top;
        const double zb0 = run.back().bot;
        for (int i = 0; i <= n_inc; ++i) {
            const double z = (static_cast<double>(i) * L_pile) / n_inc - head_above_ground;
            // The margin applies at both ends, so a node on the boundary between two runs
            // contributes a value from each.
            if (z < za0 - 1e-9 || z > zb0 + 1e-9) continue;
            if (n == 1) {
                node_values.push_back(vals[0]);
            } else if (linear) {
                // The linear form joins the first and last values directly and ignores the rows
                // between.
                const double q = (z - za0) / (zb0 - za0);
                node_values.push_back(vals[0] + (vals[n - 1] - vals[0]) * q);
            } else {
                // Starting from the last segment covers a node that lies past the final anchor by
                // no more than the margin.
                std::size_t kk = n - 2;
                for (std::size_t j = 0; j + 1 < n; ++j)
                    if (z <= center_depth[j + 1]) {
                        kk = j;
                        break;
                    }
                double d = center_depth[kk + 1] - center_depth[kk];
                // Keeps the division finite when two anchors coincide.
                if (d < 1e-12) d = 1e-12;
                const double f = (z - center_depth[kk]) / d;
                node_values.push_back(vals[kk] + f * (vals[kk + 1] - vals[kk]));
            }
        }
    }
    return node_values;
}

std::vector<double> detail::integrated_layer_values(const Project& proj, const ProgramOptions& o,
                                                const SoilLayers& layer_rows, std::string_view model_key,
                                                const ValueFunction& value_of) {
    std::vector<double> node_values;
    if (!o.use_layering_correction) return node_values;
    const double embedded_len =
        static_cast<double>(proj.pile_total_length) - static_cast<double>(proj.pile_head_above_ground);

    struct LayerGroup {
        double top, bot;
        const SoilMaterial* first_material;
        const SoilMaterial* last_material;
    };
    std::vector<LayerGroup> group_list;
    for (const auto& r : layer_rows) {
        if (!group_list.empty() && r.material && r.material->is_split_continuation()) {
            group_list.back().bot = r.z_bot;
            group_list.back().last_material = r.material.get();
        } else {
            group_list.push_back({r.z_top, r.z_bot, r.material.get(), r.material.get()});
        }
    }
    auto mk_of = [](const SoilMaterial* m) { return m ? std::string_view(m->model_key) : std::string_view(); };
    // Once set this stays set: a layer whose law ends layering excludes itself and everything
    // below it.
    bool rock_above = false;
    for (std::size_t j = 0; j + 1 < group_list.size(); ++j) {
        const auto mk = mk_of(group_list[j].first_material);
        if (soil_models::traits(mk).ends_layering) rock_above = true;
        const LayerGroup& nxt = group_list[j + 1];
        // A layer counts only if the next one starts above the tip. With layers from 0, 3 and 8, a
        // tip at 10 takes the first two, a tip at 8 only the first.
        if (rock_above || soil_models::traits(mk_of(nxt.first_material)).ends_layering || nxt.top >= embedded_len - 1e-9 || mk != model_key ||
            !group_list[j].first_material)
            continue;
        // An unsplit layer gives the same value twice, since its first and last material are one.
        node_values.push_back(value_of(*group_list[j].first_material));
        node_values.push_back(value_of(*group_list[j].last_material));
    }
    return node_values;
}

}  // namespace kelvara::core::model_check
