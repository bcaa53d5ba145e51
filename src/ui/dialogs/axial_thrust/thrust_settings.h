// The axial-thrust list's settings: the mode number that joins "Type of
// Values" and "Settings", the minimum and maximum shown for each type of
// values, and the generation of the list from a count, the two limits and
// the zero flag into the nonlinear-EI record. Window-free; the generator
// itself is the engine's (core/project/load_forms.h).
#pragma once

#include <optional>
#include <string_view>

#include <QString>

#include "core/project/records.h"

namespace kelvara::ui::dialogs::axial_thrust {

// 0 factors generated, 1 factors typed, 2 forces generated, 3 forces typed.
std::int64_t thrust_mode(bool factors, bool generated);
// The radio choices a stored mode opens with; a mode outside 0..3 opens as 3.
bool mode_is_factors(std::int64_t mode);
bool mode_is_generated(std::int64_t mode);

// The pair the Settings group shows for a type of values, with its labels.
struct ShownPair {
    double min = 0.0;
    double max = 0.0;
    QString min_label;
    QString max_label;
};
// Factors: gen_min and gen_max. Forces: gen_min_p and gen_max_p, or, when
// both are zero and the list is not empty, its smallest and largest value;
// labelled with the force unit of the system.
ShownPair shown_pair(const core::NonlinearEI& ne, bool factors, std::string_view units);

// The count shown: gen_n, 20 for 0, within the spin box's 1..100.
int shown_count(const core::NonlinearEI& ne);

// Generates the list from the typed limits (read with a comma or a point)
// and stores the settings used: count, zero flag, and the limits of the
// type of values. Nothing changes, and false comes back, when a limit is
// blank or unreadable or the maximum is not above the minimum.
bool generate_thrusts(core::NonlinearEI& ne, bool factors, int count, bool zero, const QString& min_text,
                      const QString& max_text);

}  // namespace kelvara::ui::dialogs::axial_thrust
