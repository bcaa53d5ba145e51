// The Soil Materials & Layers section: one material table per p-y model in
// order of first use, the user p-y points of user-curve materials, the layer
// profile with depths accumulated from the thicknesses, and the water table.
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/lenient.h"
#include "core/model/geometry.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/registry.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/stress.h"
#include "reports/content/build_report.h"
#include "reports/content/field_rows.h"

namespace kelvara::reports {

namespace {

using core::Value;
using core::project::SoilMaterial;

constexpr std::string_view USER_PY = "user_py";

// The two values of one user p-y point: a record's x and y, or a pair's
// first and second element; none when they cannot be taken.
std::optional<std::pair<Value, Value>> point_values(const Value& point) {
    if (point.is_map()) {
        const core::Map& m = point.as_map();
        const Value* x = m.get("x");
        const Value* y = m.get("y");
        if (x == nullptr || y == nullptr) return std::nullopt;
        return std::make_pair(*x, *y);
    }
    if (point.is_list() && point.as_list().size() >= 2) return std::make_pair(point.as_list()[0], point.as_list()[1]);
    return std::nullopt;
}

// The pile width at soil depth z of the run's model: that of the node
// nearest z; 0 without a model.
double width_at(const core::model::PileModel* model, double z) {
    if (model == nullptr || model->b.empty() || model->x_soil.size() != model->b.size()) return 0.0;
    std::size_t best = 0;
    for (std::size_t i = 1; i < model->x_soil.size(); ++i)
        if (std::fabs(model->x_soil[i] - z) < std::fabs(model->x_soil[best] - z)) best = i;
    return model->b[best];
}

// The defaults the run takes for the fields a material leaves at zero, by
// field key: the distinct values over the layers of the material, each part
// of a layer above and below the water table at its middle depth, in depth
// order. A default that needs the pile width is left out without a model.
std::map<std::string, std::vector<double>, std::less<>> run_defaults(const BuildContext& ctx,
                                                                     const SoilMaterial& material) {
    std::map<std::string, std::vector<double>, std::less<>> out;
    const core::Project& p = ctx.project;
    const std::string& units = ctx.units.system();
    const double gamma_w = core::model::detail::gamma_w_of(units);
    const std::optional<double> wt =
        p.water_table_depth ? std::optional<double>(p.water_table_depth->value()) : std::nullopt;
    try {
        const core::soil_profile::LayerTablePtr table = core::soil_profile::layer_table(p);
        double top = 0.0;
        for (const core::project::Layer& layer : p.layers) {
            const double bottom = top + layer.thickness;
            const bool mine = layer.soil_idx && *layer.soil_idx >= 0 &&
                              static_cast<std::size_t>(*layer.soil_idx) < p.soils.size() &&
                              &p.soils[static_cast<std::size_t>(*layer.soil_idx)] == &material;
            std::vector<std::pair<double, double>> parts{{top, bottom}};
            if (wt && *wt > top && *wt < bottom) parts = {{top, *wt}, {*wt, bottom}};
            for (const auto& [from, to] : mine ? parts : std::vector<std::pair<double, double>>{}) {
                const double z = (from + to) / 2.0;
                core::soil_models::DefaultsGeom g;
                g.b = width_at(ctx.model, z);
                g.units = units;
                g.loading = p.options.loading_type;
                g.gamma_layer = core::soil_profile::gamma_eff_at(&material, z, wt, gamma_w);
                g.gamma_eff_avg = z > 0.0 ? core::soil_profile::sigma_v_eff_at(*table, z, wt, gamma_w) / z : 0.0;
                const core::Map defaults = core::soil_models::default_values(material.model_key, material.params, g);
                for (const auto& [key, value] : defaults) {
                    if (key == "z_rot" && g.b <= 0.0) continue;
                    const std::optional<double> x = core::as_double(value);
                    if (!x) continue;
                    std::vector<double>& seen = out[key];
                    if (std::find(seen.begin(), seen.end(), *x) == seen.end()) seen.push_back(*x);
                }
            }
            top = bottom;
        }
    } catch (const std::exception&) {
        // Values the run could not read either leave the typed values alone.
        out.clear();
    }
    return out;
}

// A typed zero that means "default", with the value the run used beside it.
Cell defaulted_cell(const BuildContext& ctx, const core::fieldspec::FieldSpec& field, const Cell& typed,
                    const std::vector<double>& used) {
    const std::string shown = cell_text(typed);
    std::string text = shown.empty() ? std::string("(default ") : shown + " (default ";
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (i) text += " / ";
        text += cell_text(field_value(field, Value(used[i]), ctx.units).cell);
    }
    return text + ")";
}

Table material_table(const BuildContext& ctx, const core::fieldspec::TypeSpec& spec,
                     const std::vector<const SoilMaterial*>& group) {
    const std::string& units = ctx.units.system();
    Table t{"Soil Materials — " + spec.label,
            {"Material", "γ unsat" + ctx.uu("unit_weight_soil"), "γ sat" + ctx.uu("unit_weight_soil")},
            {}};
    for (const auto& field : spec.fields) t.headers.push_back(field.label + unit_suffix(units, field.unit));
    for (const SoilMaterial* m : group) {
        Row row{m->name, ctx.units.display(m->gamma_unsat.to_value(), "unit_weight_soil"),
                ctx.units.display(m->gamma_sat.to_value(), "unit_weight_soil")};
        const auto defaults = run_defaults(ctx, *m);
        for (const auto& field : spec.fields) {
            const Value* v = m->params.get(field.key);
            Cell cell = field_value(field, v != nullptr ? *v : Value(), ctx.units).cell;
            const auto used = defaults.find(field.key);
            if (used != defaults.end() && !used->second.empty()) cell = defaulted_cell(ctx, field, cell, used->second);
            row.push_back(std::move(cell));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

Table user_points_table(const BuildContext& ctx, const SoilMaterial& m) {
    Table t{m.name + " — User-input p-y Points",
            {"Deflection y" + ctx.uu("length"), "Soil resistance p" + ctx.uu("p")},
            {}};
    const Value* points = m.params.get("points");
    if (points == nullptr || !points->is_list()) return t;
    for (const Value& point : points->as_list()) {
        // A point that does not give two values is left out; the rest stay.
        if (const auto yp = point_values(point))
            t.rows.push_back({ctx.units.number(yp->first), ctx.units.number(yp->second)});
    }
    return t;
}

Table layer_table(const BuildContext& ctx) {
    const core::Project& p = ctx.project;
    Table t{"Soil Layer Profile",
            {"Layer", "Top" + ctx.uu("depth"), "Bottom" + ctx.uu("depth"), "Thickness" + ctx.uu("depth"), "Material",
             "p-y model"},
            {}};
    // Depths follow from the thicknesses in order; a layer's own stored
    // bottom is not used.
    double top = 0.0;
    std::size_t n = 0;
    for (const core::project::Layer& layer : p.layers) {
        ++n;
        const double thickness = layer.thickness;
        const double bottom = top + thickness;
        Cell material = std::string("— not assigned —");
        Cell model = std::string();
        if (layer.soil_idx && *layer.soil_idx >= 0 && static_cast<std::size_t>(*layer.soil_idx) < p.soils.size()) {
            const SoilMaterial& soil = p.soils[static_cast<std::size_t>(*layer.soil_idx)];
            material = soil.name;
            model = core::soil_models::get(soil.model_key).label;
        }
        t.rows.push_back({layer.name.empty() ? "Layer " + std::to_string(n) : layer.name, ctx.fd(Value(top)),
                          ctx.fd(Value(bottom)), ctx.fd(Value(thickness)), std::move(material), std::move(model)});
        top = bottom;
    }
    return t;
}

}  // namespace

std::optional<std::vector<Block>> soils_section(const BuildContext& ctx) {
    const core::Project& p = ctx.project;
    // Materials of one model stay together under the model's first use.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const SoilMaterial*>, std::less<>> groups;
    for (const SoilMaterial& m : p.soils) {
        auto& group = groups[m.model_key];
        if (group.empty()) order.push_back(m.model_key);
        group.push_back(&m);
    }

    std::vector<Block> blocks;
    for (const std::string& key : order) {
        const auto& group = groups.at(key);
        blocks.emplace_back(material_table(ctx, core::soil_models::get(key), group));
        if (key != USER_PY) continue;
        for (const SoilMaterial* m : group) blocks.emplace_back(user_points_table(ctx, *m));
    }
    blocks.emplace_back(layer_table(ctx));
    const std::string depth = p.water_table_depth ? cell_text(ctx.fd(p.water_table_depth->to_value())) : "none";
    blocks.emplace_back(Paragraph{"Water table depth below ground" + ctx.uu("depth") + ": " + depth});
    return blocks;
}

}  // namespace kelvara::reports
