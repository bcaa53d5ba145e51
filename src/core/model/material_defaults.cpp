/*
 * Works out, per piece of soil layer, the default values of one material, then groups and words
 * them. material_defaults finds the material's shared record in the layer table, cuts the table at
 * the water table and evaluates the defaults at the middle of each matching piece. default_uses
 * takes those pieces in depth order and gathers equal values of one field, and default_uses_text
 * turns the groups into a phrase. The depth order matters, because ranges are joined only with the
 * one added last.
 */
#include "core/model/material_defaults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/base/lenient.h"
#include "core/model/geometry.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/stress.h"

namespace kelvara::core::model {

namespace an = soil_profile;

namespace {

// The pile width of the model's node nearest soil depth z; 0 without one.
double width_at(const PileModel* model, double z) {
    // Arrays of different length cannot be paired by node, so such a model counts as having no
    // width.
    if (model == nullptr || model->b.empty() || model->x_soil.size() != model->b.size()) return 0.0;
    std::size_t best = 0;
    // The strict comparison keeps the earlier node on a tie: with nodes at 1 and 3, z = 2 takes
    // the one at 1.
    for (std::size_t i = 1; i < model->x_soil.size(); ++i)
        if (std::fabs(model->x_soil[i] - z) < std::fabs(model->x_soil[best] - z)) best = i;
    return model->b[best];
}

}  // namespace

std::vector<DefaultsStretch> material_defaults(const Project& project, std::size_t index, const PileModel* model) {
    std::vector<DefaultsStretch> out;
    an::LayerTablePtr table = an::layer_table(project);
    // Every row of one soil shares one record of it: the first row of the
    // material names the record to look for among the pieces.
    an::MatRef mine;
    // Project layers and table rows are paired by position, so this search has to run before the
    // split at the water table, which can add rows.
    for (std::size_t i = 0; i < project.layers.size() && i < table->size() && !mine; ++i) {
        const std::optional<std::int64_t>& soil = project.layers[i].soil_idx;
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (soil && *soil >= 0 && static_cast<std::size_t>(*soil) == index) mine = (*table)[i].material;
    }
    if (!mine) return out;
    std::optional<double> wt;
    if (project.water_table_depth) wt = static_cast<double>(*project.water_table_depth);
    if (wt) table = an::split_layers_at_wt(table, *wt);
    const std::string& units = project.options.units;
    const double gamma_w = detail::gamma_w_of(units);
    for (const an::LayerRow& row : *table) {
        // A layer of no thickness holds no node.
        if (row.material != mine || !(row.z_bot > row.z_top)) continue;
        // Within one piece the side of the water table, and with it the
        // layer's own effective unit weight, is that of every node.
        const double z = (row.z_top + row.z_bot) / 2.0;
        soil_models::DefaultsGeom g;
        g.b = width_at(model, z);
        g.units = units;
        g.loading = std::string(loading_of(project));
        g.gamma_layer = an::gamma_eff_at(mine, z, wt, gamma_w);
        // The mean effective unit weight from the surface down to z, that is stress over depth;
        // the guard avoids dividing by zero.
        g.gamma_eff_avg = z > 0.0 ? an::sigma_v_eff_at(*table, z, wt, gamma_w) / z : 0.0;
        // The middle decides the side: with water at 2, the piece 0–2 has z = 1 and is above, 2–6
        // has z = 4 and is below.
        out.push_back({row.z_top, row.z_bot, wt && z >= *wt,
                       soil_models::default_values(mine->model_key, mine->params, g)});
    }
    return out;
}

std::vector<DefaultUse> default_uses(const std::vector<DefaultsStretch>& stretches, std::string_view key) {
    std::vector<DefaultUse> uses;
    // Per use, the sides of the water table of its pieces.
    std::vector<std::vector<bool>> sides;
    for (const DefaultsStretch& s : stretches) {
        const Value* v = s.values.get(key);
        // A field that is absent or does not read as a number adds no use for this piece.
        const std::optional<double> x = v != nullptr ? as_double(*v) : std::nullopt;
        if (!x) continue;
        // Values are grouped by exact equality, so two that differ only by rounding stay separate
        // uses.
        auto it = std::find_if(uses.begin(), uses.end(), [&](const DefaultUse& u) { return u.value == *x; });
        if (it == uses.end()) {
            uses.push_back({*x, {}, std::nullopt});
            sides.emplace_back();
            it = uses.end() - 1;
        }
        auto& depths = it->depths;
        // Pieces 0–2 and 2–6 of equal value become one range 0–6; a gap between them starts a new
        // range.
        if (!depths.empty() && depths.back().second == s.top)
            depths.back().second = s.bottom;
        else
            depths.emplace_back(s.top, s.bottom);
        // sides runs parallel to uses, so the position of the use is also the index here.
        sides[static_cast<std::size_t>(it - uses.begin())].push_back(s.below_water);
    }
    const auto one_side = [](const std::vector<bool>& v) {
        return std::all_of(v.begin(), v.end(), [&](bool b) { return b == v.front(); });
    };
    // If either value occurs on both sides, or both lie on the same side, neither is named by the
    // water table and the depths alone tell them apart.
    if (uses.size() == 2 && one_side(sides[0]) && one_side(sides[1]) && sides[0].front() != sides[1].front()) {
        uses[0].below_water = sides[0].front();
        uses[1].below_water = sides[1].front();
    }
    return uses;
}

std::string default_uses_text(const std::vector<DefaultUse>& uses, const std::function<std::string(double)>& value,
                              const std::function<std::string(double, double)>& depths) {
    if (uses.empty()) return {};
    if (uses.size() == 1) return value(uses.front().value);
    std::string out;
    bool water_named = false;
    for (std::size_t i = 0; i < uses.size(); ++i) {
        const DefaultUse& use = uses[i];
        if (i > 0) out += ", ";
        out += value(use.value);
        if (use.below_water) {
            out += *use.below_water ? " below " : " above ";
            // The water table is spelled out once; the second use refers back to it.
            out += water_named ? "it" : "the water table";
            water_named = true;
        }
        out += " (";
        for (std::size_t j = 0; j < use.depths.size(); ++j) {
            if (j > 0) out += ", ";
            out += depths(use.depths[j].first, use.depths[j].second);
        }
        out += ")";
    }
    return out;
}

}  // namespace kelvara::core::model
