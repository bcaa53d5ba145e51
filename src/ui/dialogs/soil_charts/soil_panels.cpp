/*
 * Turns the project's soil layers into chart lines in two passes. The first walks down the layers
 * and cuts them into pieces by depth below ground, splitting at the water table; the second goes
 * through the panel specs and reads one value per piece. Depths and values stay in the project's
 * base units until a line is stored. Input that is not finite ends up as a note instead of a line.
 */
#include "ui/dialogs/soil_charts/soil_panels.h"

#include <cmath>
#include <optional>

#include "core/units/units.h"

namespace kelvara::ui::dialogs::soil_charts {

namespace {

// Depths are measured from the ground surface, not from the pile head. soil points into the
// project's list, so a piece must not outlive the project.
struct Piece {
    double top;
    double bottom;
    const core::SoilMaterial* soil;
    std::size_t layer;  // 0-based
};

// Names a layer for the notes; an unnamed one is counted from 1, so index 0 gives "Layer 1".
std::string layer_name(const core::Project& proj, std::size_t i) {
    const std::string& name = proj.layers[i].name;
    return name.empty() ? "Layer " + std::to_string(i + 1) : name;
}

bool fixed_unit(const std::string& unit) { return unit == "\u00b0" || unit.empty(); }

// The piece's value for a panel with parameter keys: the first key holding
// a number above 0. A key holding a number that is not finite makes the
// value unreadable (returned as NaN, with the key in bad_key).
std::optional<double> parameter_value(const core::SoilMaterial& soil, const PanelSpec& spec, std::string& bad_key) {
    // The order of the keys is the preference: with qu = 0 and sci = 50 the result is 50. Booleans
    // are skipped explicitly so that a flag is never plotted as a number.
    for (const char* key : spec.keys) {
        const core::Value* v = soil.params.get(key);
        if (v == nullptr || !v->is_number() || v->is_bool()) continue;
        const double x = v->to_double();
        if (!std::isfinite(x)) {
            bad_key = key;
            return std::nan("");
        }
        if (x > 0) return x;
    }
    return std::nullopt;
}

}  // namespace

const std::vector<PanelSpec>& panel_specs() {
    static const std::vector<PanelSpec> specs = {
        {"Effective unit weight", "unit_weight_soil", {}},
        {"Cohesion", "cohesion", {"cu"}},
        {"Angle of friction", "\u00b0", {"phi"}},
        {"Uniaxial compressive strength", "stress", {"qu", "sci"}},
        {"RQD / GSI", "", {"rqd", "gsi"}},
        {"E50 or krm", "", {"eps50", "krm"}},
        {"Rock mass modulus", "stress", {"Eir", "Erm"}},
        {"Subgrade modulus k", "unit_weight", {"k", "Es", "Em"}},
    };
    return specs;
}

SoilPanels soil_property_panels(const core::Project& proj) {
    SoilPanels out;
    const std::string& units = proj.options.units;
    const double free = proj.pile_head_above_ground;
    // The pile head height shifts every depth, so without it no panel can be drawn.
    if (!std::isfinite(free)) {
        out.notes.push_back("The soil property charts are left out: the height of the pile head above the ground "
                            "is not a finite number.");
        return out;
    }
    const std::optional<double> wt = proj.water_table_depth;
    // An unreadable water table costs only the unit weight panel; the layers are then left unsplit
    // and the other panels are still drawn.
    const bool wt_readable = !wt || std::isfinite(*wt);
    const double gw = core::units::gamma_w(units);

    std::vector<Piece> pieces;
    double z = 0.0;
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const core::Layer& layer = proj.layers[i];
        const double t = layer.thickness;
        if (!std::isfinite(t)) {
            out.notes.push_back(layer_name(proj, i) + " and the layers below it are left out of the charts: its "
                                "thickness is not a finite number.");
            // Depths below this layer are unknown, but the pieces gathered above it remain valid.
            break;
        }
        const core::SoilMaterial* soil = nullptr;
        if (layer.soil_idx && *layer.soil_idx >= 0 && *layer.soil_idx < static_cast<std::int64_t>(proj.soils.size()))
            soil = &proj.soils[static_cast<std::size_t>(*layer.soil_idx)];
        if (soil != nullptr && t > 0) {
            // Strict comparisons avoid empty pieces when the table lies exactly on a boundary. A
            // layer from 2 to 6 with the table at 3 gives pieces 2 to 3 and 3 to 6.
            if (wt && wt_readable && z < *wt && *wt < z + t) {
                pieces.push_back({z, *wt, soil, i});
                pieces.push_back({*wt, z + t, soil, i});
            } else {
                pieces.push_back({z, z + t, soil, i});
            }
        }
        // Advances for a layer without a usable soil too, leaving a gap there instead of moving
        // the deeper layers up.
        z = z + t;
    }

    for (const PanelSpec& spec : panel_specs()) {
        SoilPanel panel{spec.title, spec.unit, {}};
        std::string why;
        for (const Piece& p : pieces) {
            double value = 0.0;
            if (spec.keys.empty()) {
                if (!wt_readable) {
                    why = "the water table depth is not a finite number";
                    break;
                }
                // No piece straddles the table, so its top alone decides. A piece starting at the
                // table counts as below it, where the weight of water is taken off the saturated
                // unit weight.
                const bool below = wt && p.top >= *wt - 1e-12;
                value = below ? p.soil->gamma_sat - gw : p.soil->gamma_unsat.value();
                if (!std::isfinite(value)) {
                    why = std::string(below ? "the saturated" : "the total") + " unit weight of " + p.soil->name +
                          " (" + layer_name(proj, p.layer) + ") is not a finite number";
                    break;
                }
            } else {
                std::string bad_key;
                const std::optional<double> v = parameter_value(*p.soil, spec, bad_key);
                if (!bad_key.empty()) {
                    why = "the value " + bad_key + " of " + p.soil->name + " (" + layer_name(proj, p.layer) +
                          ") is not a finite number";
                    break;
                }
                // A soil without this property leaves a gap; the other layers still get their
                // lines.
                if (!v) continue;
                value = *v;
            }
            if (!fixed_unit(spec.unit)) value = core::units::to_display(units, spec.unit, value);
            // Moves the origin from the ground to the pile head: with the head 0.5 above ground, a
            // piece from 2 to 3 is drawn from 2.5 to 3.5, before unit conversion.
            const double top = core::units::to_display(units, "depth", free + p.top);
            const double bottom = core::units::to_display(units, "depth", free + p.bottom);
            panel.pieces.push_back({{value, top}, {value, bottom}});
        }
        // One unreadable value drops the whole panel, including lines already collected, so a
        // partial chart is not shown.
        if (!why.empty()) {
            out.notes.push_back(std::string(spec.title) + " is left out: " + why + ".");
            continue;
        }
        if (!panel.pieces.empty()) out.panels.push_back(std::move(panel));
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::soil_charts
