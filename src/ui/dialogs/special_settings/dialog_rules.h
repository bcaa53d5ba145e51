// The rules of the five special-analysis settings dialogs that need no
// widget: the OK checks and derived values of the variable-length dialog,
// the pushover dialog's check, CALTRANS availability and preview of the
// generated deflections, the buckling and stiffness checks, and the
// shear-demand head labels. A value of a setting is the value map's entry
// when it has one, else the stored setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::ui::dialogs::special_settings {

// ---- Variable pile length ---------------------------------------------------------

struct VarlenContext {
    core::SpecialAnalyses stored;
    // The project's total pile length; 0 when unset.
    double total = 0.0;
    // "Use total pile length" as the dialog opens: the stored switch, or when
    // never set, whether the stored maximum length is the total length.
    bool use_total = false;
    // The unit system, in which a reversed range is named.
    std::string units = "SI";
};
VarlenContext varlen_context(const core::Project& project);

// The first refusal of the variable-length guard for the settings with the
// values, or none. An increment so small that the number of lengths cannot
// be counted is refused as giving too many lengths.
std::optional<QString> varlen_check(const VarlenContext& c, const core::Map& values);
// Keeps a never-set switch left as inferred unset, takes the total length as
// the maximum when asked, and derives the number of lengths from the
// increment (distribution 1) or the increment from the number (0).
void varlen_derive(const VarlenContext& c, core::Map& values);

// ---- Pushover ------------------------------------------------------------------------

// Whether some section computes the equivalent elastoplastic curve, without
// which the second-hinge stop has no plateau to look for.
bool caltrans_available(const core::Project& project);
// The tooltip of the second-hinge switch when no section computes it.
QString caltrans_reason();

// The pushover guard for the settings with the values; the minimum
// deflection rule applies only when the minimum was changed.
std::optional<QString> pushover_check(const core::SpecialAnalyses& stored, bool has_load, const core::Map& values);

// The tooltip previewing the head deflections the analysis generates from
// the typed maximum, minimum, steps (rounded half to even) and distribution;
// length_unit is the unit suffix of deflections. A step count beyond the
// field's 101 is not generated: the tooltip names the accepted range.
QString pushover_preview_text(double max_defl, double min_defl, double steps, std::int64_t distribution,
                              const QString& length_unit);

// ---- Buckling and pile-head stiffness ---------------------------------------------

// A minimum compression load above the maximum, which the analysis refuses.
std::optional<QString> buckling_check(const core::SpecialAnalyses& stored, const core::Map& values);
// With the deflection and rotation specified (method 2), a zero maximum of
// either, which leaves its stiffness table empty.
std::optional<QString> stiffness_check(const core::SpecialAnalyses& stored, const core::Map& values);

// ---- Shear demand -----------------------------------------------------------------------

// The labels of the first and second head value for a pile-head condition
// (1 to 5; any other takes those of 1), with the units of units.
std::pair<QString, QString> shear_demand_head_labels(std::int64_t condition, std::string_view units);

}  // namespace kelvara::ui::dialogs::special_settings
