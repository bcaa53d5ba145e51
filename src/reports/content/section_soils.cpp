// The Soil Materials & Layers section: one material table per p-y model in
// order of first use (each default the run takes for a zero beside it, and
// under the table where it differs across the water table with its depths),
// the user p-y points of user-curve materials, the layer profile with depths
// accumulated from the thicknesses, and the water table.
#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/material_defaults.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"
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

// The defaults the run takes for the fields a material leaves at zero, by
// field key, each value with the depths of the profile where it holds. A
// rotation depth from no pile width (no model) is none the run takes.
using RunDefaults = std::map<std::string, std::vector<core::model::DefaultUse>, std::less<>>;
RunDefaults run_defaults(const BuildContext& ctx, std::size_t index) {
    RunDefaults out;
    try {
        const std::vector<core::model::DefaultsStretch> pieces =
            core::model::material_defaults(ctx.project, index, ctx.model);
        for (const core::model::DefaultsStretch& piece : pieces) {
            for (const auto& [key, value] : piece.values) {
                if (out.contains(key)) continue;
                std::vector<core::model::DefaultUse> uses = core::model::default_uses(pieces, key);
                if (key == "z_rot")
                    std::erase_if(uses, [](const core::model::DefaultUse& u) { return !(u.value > 0.0); });
                if (!uses.empty()) out.emplace(key, std::move(uses));
            }
        }
    } catch (const std::exception&) {
        // Values the run could not read either leave the typed values alone.
        out.clear();
    }
    return out;
}

// A typed zero that means "default", with the values the run uses beside
// it in depth order: narrow enough for a text table's column.
Cell defaulted_cell(const BuildContext& ctx, const core::fieldspec::FieldSpec& field, const Cell& typed,
                    const std::vector<core::model::DefaultUse>& used) {
    const std::string shown = cell_text(typed);
    std::string text = shown.empty() ? std::string("(default ") : shown + " (default ";
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (i) text += " / ";
        text += cell_text(field_value(field, Value(used[i].value), ctx.units).cell);
    }
    return text + ")";
}

// Where a default that follows the water table takes more than one value,
// which holds where: a line under the table, as wide as it needs.
std::optional<Paragraph> water_table_note(const BuildContext& ctx, const SoilMaterial& m,
                                          const core::fieldspec::FieldSpec& field,
                                          const std::vector<core::model::DefaultUse>& used) {
    const auto& follows = core::soil_models::unit_weight_default_fields(m.model_key);
    if (used.size() < 2 || std::find(follows.begin(), follows.end(), field.key) == follows.end()) return std::nullopt;
    const std::string unit = ctx.units.suffix(field.unit);
    const std::string depth_unit = ctx.units.suffix("depth");
    const std::string uses = core::model::default_uses_text(
        used,
        [&](double v) {
            const std::string number = cell_text(field_value(field, Value(v), ctx.units).cell);
            return unit.empty() ? number : number + " " + unit;
        },
        [&](double top, double bottom) {
            return cell_text(ctx.fd(Value(top))) + "\u2013" + cell_text(ctx.fd(Value(bottom))) + " " + depth_unit;
        });
    return Paragraph{m.name + " \u2014 " + field.label + ": default " + uses + "."};
}

// The material table of one model, then the lines of its defaults that
// differ across the water table.
void material_blocks(const BuildContext& ctx, const core::fieldspec::TypeSpec& spec,
                     const std::vector<const SoilMaterial*>& group, std::vector<Block>& blocks) {
    const std::string& units = ctx.units.system();
    Table t{"Soil Materials — " + spec.label,
            {"Material", "γ unsat" + ctx.uu("unit_weight_soil"), "γ sat" + ctx.uu("unit_weight_soil")},
            {}};
    for (const auto& field : spec.fields) t.headers.push_back(field.label + unit_suffix(units, field.unit));
    std::vector<Paragraph> notes;
    for (const SoilMaterial* m : group) {
        Row row{m->name, ctx.units.display(m->gamma_unsat.to_value(), "unit_weight_soil"),
                ctx.units.display(m->gamma_sat.to_value(), "unit_weight_soil")};
        const RunDefaults defaults = run_defaults(ctx, static_cast<std::size_t>(m - ctx.project.soils.data()));
        for (const auto& field : spec.fields) {
            const Value* v = m->params.get(field.key);
            Cell cell = field_value(field, v != nullptr ? *v : Value(), ctx.units).cell;
            const auto used = defaults.find(field.key);
            if (used != defaults.end()) {
                cell = defaulted_cell(ctx, field, cell, used->second);
                if (auto note = water_table_note(ctx, *m, field, used->second)) notes.push_back(std::move(*note));
            }
            row.push_back(std::move(cell));
        }
        t.rows.push_back(std::move(row));
    }
    blocks.emplace_back(std::move(t));
    for (Paragraph& note : notes) blocks.emplace_back(std::move(note));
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
        material_blocks(ctx, core::soil_models::get(key), group, blocks);
        if (key != USER_PY) continue;
        for (const SoilMaterial* m : group) blocks.emplace_back(user_points_table(ctx, *m));
    }
    blocks.emplace_back(layer_table(ctx));
    const std::string depth = p.water_table_depth ? cell_text(ctx.fd(p.water_table_depth->to_value())) : "none";
    blocks.emplace_back(Paragraph{"Water table depth below ground" + ctx.uu("depth") + ": " + depth});
    return blocks;
}

}  // namespace kelvara::reports
