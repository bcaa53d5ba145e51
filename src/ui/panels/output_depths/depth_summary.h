// The plain-text summary of the pile's vertical geometry: the pile length,
// the pile head and tip, and the top, bottom and thickness of every soil
// layer, as depths below the pile head or as elevations relative to a
// datum. Needs no window: only the number format of the fields.
#pragma once

#include <optional>

#include <QString>

#include "core/project/records.h"

namespace kelvara::ui::panels {

// unit: the suffix of shown depths; ground_elevation: the elevation of
// the ground surface in shown units for the elevation summary, none for
// the depth summary; factor: multiplies a stored depth into shown units.
// The lines are joined by line feeds, with none after the last.
QString depth_summary(const core::Project& project, const QString& unit,
                      std::optional<double> ground_elevation = std::nullopt, double factor = 1.0);
// The same with a given decimal separator in place of the system's.
QString depth_summary(const core::Project& project, const QString& unit, std::optional<double> ground_elevation,
                      double factor, const QString& decimal_point);

}  // namespace kelvara::ui::panels
