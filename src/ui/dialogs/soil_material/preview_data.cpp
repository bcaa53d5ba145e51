/*
 * Turns the soil material being edited into plottable points and one line of text for under the
 * chart. The unit weight, the strengths and the model are checked first, and a refusal there
 * returns a note with no points. Past those checks the curve is built at the representative node,
 * sampled, tested for resistance and finite values, and only then copied out with its deflections
 * scaled. The same node geometry then yields the model's defaults, which the note lists. Errors
 * raised on the way become the note's text instead of reaching the caller.
 */
#include "ui/dialogs/soil_material/preview_data.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/runs/py_sampling.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_physics/loading.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/qt_text.h"

namespace kelvara::ui::dialogs::soil_material {

using core::Map;
using core::Value;

namespace {

using drawing::common::qtext;

// One "Zero means default" item: how its label and number are written.
struct NoteItem {
    const char* key;
    const char* prefix;
    // Format passed on to fmt_num; ".6g" keeps six significant digits.
    const char* spec;
    // Appended after the number; a unit quantity's suffix follows a blank.
    const char* suffix;
    // Quantity whose unit is looked up, or "" for a number without one. It is told apart by its
    // first character, so it must not be null.
    const char* unit;
};

// clang-format off
constexpr NoteItem NOTE_ITEMS[] = {
    {"eps50",    "ε₅₀ = ",    "g",   "",  ""},
    {"k",        "k = ",      ".6g", "",  "unit_weight"},
    {"alpha",    "α = ",      "g",   "°", ""},
    {"K0",       "K₀ = ",     "g",   "",  ""},
    {"m",        "m = ",      "g",   "",  ""},
    {"n",        "n = ",      "g",   "",  ""},
    {"te_ratio", "TE/DSS = ", "g",   "",  ""},
    {"f_drop",   "f = ",      "g",   "",  ""},
    {"sf",       "SF = ",     "g",   "",  ""},
};
// clang-format on

// The message of an error as the note shows it.
QString reason(const std::exception& e) { return QString::fromStdString(e.what()); }

// Why the curve resists nothing, naming the values that leave it so where
// the model knows them.
std::string zero_resistance_reason(std::string_view model_key, const Map& params) {
    // With two findings A and B this gives the base sentence plus "; enter a value greater than
    // zero for: A; B"; with none the base sentence stands alone. The caller adds the full stop.
    std::string text = ZERO_RESISTANCE;
    const std::vector<core::soil_models::Finding> wanting =
        core::soil_models::zero_resistance_findings(model_key, params);
    for (std::size_t i = 0; i < wanting.size(); ++i)
        text += (i == 0 ? "; enter a value greater than zero for: " : "; ") + wanting[i].second;
    return text;
}

}  // namespace

// Both nodes lie five pile widths deep: 3.0 / 0.6 in SI and 120 / 24 otherwise.
RepresentativeNode representative_node(std::string_view units) {
    if (units == core::units::SI) return {3.0, 0.6, 1000.0};
    return {120.0, 24.0, 1.0};
}

double preview_cu(const Map& params) { return core::float_blank_zero_or(params, "cu", 0.0); }

// Treats the soil as uniform down to the node, so the three depths are equal and so are the two
// unit weights. In SI a unit weight of 18 gives sigma_v_eff = 18 * 3.0 = 54.
core::pycurves::PyGeom preview_geometry(std::string_view units, double gamma_unsat, double cu) {
    const RepresentativeNode node = representative_node(units);
    core::pycurves::PyGeom g;
    g.b = node.width;
    g.x_act = node.depth;
    g.x_eq = node.depth;
    g.sigma_v_eff = gamma_unsat * node.depth;
    g.gamma_eff_avg = gamma_unsat;
    g.loading = core::soil_physics::Loading::Static;
    g.units = core::units::system_from(units);
    g.x_layer = node.depth;
    g.gamma_layer = gamma_unsat;
    g.cu_avg = cu;
    g.cu_wedge = cu;
    return g;
}

QStringList default_note_items(const Map& defaults, std::string_view units, std::string_view model_key,
                               const std::vector<core::model::DefaultsStretch>& where) {
    const std::vector<std::string>& follows_water = core::soil_models::unit_weight_default_fields(model_key);
    // Joins two bounds, converted from stored to display units, with an en dash and puts the unit
    // once after the pair.
    const auto depths = [&](double top, double bottom) {
        const auto shown = [&](double z) {
            return drawing::common::fmt_num(core::units::to_display(units, "depth", Value(z)));
        };
        return (shown(top) + u'\u2013' + shown(bottom) + u' ' + qtext(core::units::u(units, "depth"))).toStdString();
    };
    QStringList items;
    for (const NoteItem& item : NOTE_ITEMS) {
        const Value* v = defaults.get(item.key);
        // The map holds just the defaults that apply, so an absent key drops its item without
        // disturbing the order of the rest.
        if (v == nullptr) continue;
        const auto number = [&](const Value& x) {
            QString text = drawing::common::fmt_num(x, item.spec) + QString::fromUtf8(item.suffix);
            if (*item.unit != '\0') text += u' ' + qtext(core::units::u(units, item.unit));
            return text;
        };
        std::vector<core::model::DefaultUse> uses;
        // The elements are std::string, so the key is compared by its characters and not by its
        // address.
        if (std::find(follows_water.begin(), follows_water.end(), item.key) != follows_water.end())
            uses = core::model::default_uses(where, item.key);
        // Without uses, as for a field that does not follow the water table, the item shows the
        // value from defaults.
        const QString shown =
            uses.empty() ? number(*v)
                         : QString::fromStdString(core::model::default_uses_text(
                               uses, [&](double x) { return number(Value(x)).toStdString(); }, depths));
        items << QString::fromUtf8(item.prefix) + shown;
    }
    // Kept out of the table because it is a stored length that goes through to_display, while the
    // table's numbers are formatted as they stand.
    if (const Value* z = defaults.get("z_rot")) {
        items << QStringLiteral("z_rot = ") + drawing::common::fmt_num(core::units::to_display(units, "depth", *z)) + u' ' +
                     qtext(core::units::u(units, "depth"));
    }
    return items;
}

PreviewOutcome build_preview(std::string_view model_key, const Map& params, std::optional<double> gamma_unsat,
                             std::string_view units, const MaterialPlace* place) {
    PreviewOutcome out;
    // Written as a negated comparison so that NaN is refused along with zero and negative weights.
    if (!gamma_unsat || !(*gamma_unsat > 0.0)) {
        out.note = QString::fromUtf8(NEED_UNIT_WEIGHT_NOTE);
        return out;
    }

    // Wanting strengths are asked for by name before any curve is built, since the labels help
    // more than a failure of the curve would.
    std::vector<core::soil_models::Finding> missing;
    try {
        missing = core::soil_models::zero_strength_findings(model_key, params, units);
    } catch (const std::exception&) {
        // A check that cannot read the values leaves the curve to tell.
        missing.clear();
    }
    if (!missing.empty()) {
        QStringList labels;
        for (const auto& finding : missing) labels << QString::fromStdString(finding.second);
        out.note = QString::fromUtf8(NEED_STRENGTHS_PREFIX) + labels.join(QStringLiteral("; ")) + u'.';
        return out;
    }

    // A material of a newer program's model has no curve here; the engine's
    // own words for that are not the window's.
    if (!core::soil_models::ALL_MODELS().contains(model_key)) {
        out.note = QString::fromUtf8(UNAVAILABLE_PREFIX) + QStringLiteral("the p-y model '") + qtext(model_key) +
                   QStringLiteral("' is not available in this version of the program.");
        return out;
    }

    // Everything from here reads values typed a moment ago: whatever fails
    // is told under the chart, and the next keystroke starts afresh.
    try {
        const RepresentativeNode node = representative_node(units);
        const core::pycurves::PyGeom g = preview_geometry(units, *gamma_unsat, preview_cu(params));
        const core::pycurves::PyCurve curve = core::soil_models::build_curve(model_key, params, g);
        const core::runs::PyPoints samples = core::runs::sample_curve(curve, node.width, 0.0, PREVIEW_INTERVALS);
        // One sample with p other than zero is enough: p values of 0, 0 and 5 resist. An infinite
        // p passes this test too and is left to the finite check.
        bool resists = false;
        bool finite = true;
        for (const auto& [y, p] : samples) {
            if (std::fabs(p) > 0.0) resists = true;
            if (!std::isfinite(y) || !std::isfinite(p)) finite = false;
        }
        // Thrown rather than returned, so that the handler below gives these reasons the same
        // prefix and full stop as errors from the curve itself. The points are still empty here,
        // so has_curve stays false.
        if (samples.empty() || !resists) throw core::ValueError(zero_resistance_reason(model_key, params));
        if (!finite) throw core::ValueError(NOT_FINITE_RESISTANCE);
        out.xs.reserve(samples.size());
        out.ys.reserve(samples.size());
        // Only the deflection is scaled; in SI a stored 0.005 is plotted as 5. The resistance is
        // plotted as sampled.
        for (const auto& [y, p] : samples) {
            out.xs.push_back(y * node.deflection_factor);
            out.ys.push_back(p);
        }

        out.note = QString::fromUtf8(ILLUSTRATIVE_NOTE);
        // Filled from the geometry the curve was built with, so the listed defaults belong to the
        // curve on the chart. The loading is set by hand and has to match the Static of
        // preview_geometry.
        core::soil_models::DefaultsGeom dg;
        dg.b = g.b;
        dg.units = std::string(core::units::system_name(g.units));
        dg.loading = std::string(core::soil_physics::STATIC);
        dg.gamma_layer = g.gamma_layer;
        dg.gamma_eff_avg = g.gamma_eff_avg;
        const Map defaults = core::soil_models::default_values(model_key, params, dg);
        std::vector<core::model::DefaultsStretch> where;
        // The index is checked because the list is subscripted with it below; with no usable place
        // the stretches stay empty.
        if (place != nullptr && place->project != nullptr && place->index < place->project->soils.size()) {
            // Works on a copy, since the dialog's values are not in the project yet and the
            // caller's project must stay as it is. The material's model, parameters and both unit
            // weights are overwritten before the defaults are worked out, so these follow what is
            // typed now.
            core::Project placed = *place->project;
            core::project::SoilMaterial& m = placed.soils[place->index];
            m.model_key = std::string(model_key);
            m.params = params;
            m.gamma_unsat = *gamma_unsat;
            m.gamma_sat = place->gamma_sat;
            where = core::model::material_defaults(placed, place->index);
        }
        const QStringList items = default_note_items(defaults, units, model_key, where);
        if (!items.isEmpty()) {
            out.note += QStringLiteral(" Zero means default \u2014 here ") + items.join(QStringLiteral(", ")) + u'.';
        }
    } catch (const std::exception& e) {
        // Replaces the whole note, including any illustrative text set before the failure.
        out.note = QString::fromUtf8(UNAVAILABLE_PREFIX) + reason(e) + u'.';
    } catch (...) {
        // The dialog's refresh_preview catches only std::exception, so anything else has to stop
        // here.
        out.note = QString::fromUtf8(UNAVAILABLE_PREFIX) + QStringLiteral("an unexpected error occurred.");
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::soil_material
