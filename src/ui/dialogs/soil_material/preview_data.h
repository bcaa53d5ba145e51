// What the soil material dialog's p-y preview shows, worked out without a
// widget: the fixed representative node, the curve of the material there
// (built by the engine's curve factory, the same laws the analysis runs),
// its 81 samples in plotted units and the line of text under the chart.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/base/value.h"
#include "core/model/material_defaults.h"
#include "core/project/records.h"
#include "core/pycurves/py_records.h"

namespace kelvara::ui::dialogs::soil_material {

// Intervals of the sampled curve: 81 points from y = 0.
inline constexpr int PREVIEW_INTERVALS = 80;

inline constexpr const char* NEED_UNIT_WEIGHT_NOTE = "Complete the existing soil fields to display the curve preview.";
inline constexpr const char* NEED_STRENGTHS_PREFIX = "To display the curve preview, enter a value greater than zero for: ";
inline constexpr const char* ILLUSTRATIVE_NOTE = "Illustrative curve shape based on the current soil parameters.";
inline constexpr const char* UNAVAILABLE_PREFIX = "Preview unavailable: ";
inline constexpr const char* ZERO_RESISTANCE = "the current inputs produce zero soil resistance";
inline constexpr const char* NOT_FINITE_RESISTANCE = "the current inputs produce soil resistance that is not a finite number";

// The node every preview of a unit system is drawn at, in stored units:
// its depth, the pile width and the factor from a stored deflection to the
// plotted one (millimetres in SI, inches stay inches in US). Any system
// other than "SI" takes the US values.
struct RepresentativeNode {
    double depth = 0.0;
    double width = 0.0;
    double deflection_factor = 1.0;
};
RepresentativeNode representative_node(std::string_view units);

// The undrained strength the preview's node carries: cu of the parameters,
// 0.0 when missing or blank; a value that is no number throws as float()
// does.
double preview_cu(const core::Map& params);

// The node of the preview: the representative depth and width, the total
// unit weight above the water table as effective weight and σ'v = γ·depth,
// static loading, cu as both strengths.
core::pycurves::PyGeom preview_geometry(std::string_view units, double gamma_unsat, double cu);

// The "Zero means default" items of the defaults a curve used (keys as the
// soil models' displayed defaults give them), in the fixed order eps50, k,
// alpha, K0, m, n, te_ratio, f_drop, sf, z_rot. A default of the model that
// follows the water table gives instead the values the run takes in the
// pieces of where (the material's place in the project's layers), each
// with its depths where they differ; one it has no value for there keeps
// its own.
QStringList default_note_items(const core::Map& defaults, std::string_view units, std::string_view model_key = {},
                               const std::vector<core::model::DefaultsStretch>& where = {});

// The material being edited as the project's layers hold it: the project
// the dialog was opened on, the material's place in its list and γ sat as
// the dialog's field stands (stored units).
struct MaterialPlace {
    const core::Project* project = nullptr;
    std::size_t index = 0;
    double gamma_sat = 0.0;
};

struct PreviewOutcome {
    // Plotted points; both empty when no curve is drawn.
    std::vector<double> xs;
    std::vector<double> ys;
    QString note;

    bool has_curve() const { return !xs.empty(); }
};

// The whole preview of a material: model key, parameters as they stand in
// the dialog and γ unsat in stored units (nullopt when blank or
// unreadable). With a place, the note's defaults that follow the water
// table are those the run takes where the layers put the material, the
// curve staying that of the representative node. Never throws: whatever
// goes wrong while the curve is built is told in the note.
PreviewOutcome build_preview(std::string_view model_key, const core::Map& params, std::optional<double> gamma_unsat,
                             std::string_view units, const MaterialPlace* place = nullptr);

}  // namespace kelvara::ui::dialogs::soil_material
