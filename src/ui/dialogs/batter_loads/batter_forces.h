// The work behind the battered pile load calculator: what it remembers
// between openings, the forces it shows at opening, its chart of the two
// rotated components against the batter angle, the message of a paste into
// a deflection load case, and the record of the last "Rotate All" that lets
// the dialog see load cases it rotated already. Window-free; the rotation
// itself is the engine's (core/project/batter_rotation.h), shared with the
// batter command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "core/project/records.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::batter_loads {

// The (v1, axial) pair of every shear-type load case after a "Rotate All",
// by load case index, with the angle it used.
struct RotationRecord {
    double angle_deg = 0.0;
    std::vector<std::pair<std::size_t, std::pair<double, double>>> forces;
};

// What the calculator keeps from one opening to the next, for as long as
// its owner (the main window) lives.
struct BatterMemory {
    std::optional<std::string> units;  // the system of h and v
    std::optional<double> h;
    std::optional<double> v;
    std::optional<long long> lc_read;
    std::optional<long long> lc_paste;
    std::optional<bool> paste_enabled;
    std::optional<RotationRecord> last_rotation;
};

// (H, V) to show at opening: (0, 0) without a remembered H, else the
// remembered pair carried into `units` by the force factor when it was
// stored in the other system.
std::pair<double, double> opening_forces(const BatterMemory& memory, std::string_view units);

// The two series of the chart, "Axial" then "Transverse", over the batter
// angles -45, -42, ..., 45 degrees.
std::vector<drawing::plots::Series> rotation_series(double h, double v);

// "Transverse force = 98.48 kN,  Axial force = -17.36 kN"
QString result_text(double transverse, double axial, const QString& force_unit);

// The note shown when a paste cannot replace the head shear (load types 4
// and 5); none for the shear types.
std::optional<QString> paste_note(long long load_case_number, std::int64_t load_type);

RotationRecord record_rotation(const std::vector<core::PileHeadLoad>& loads, double angle_deg);
// Whether every shear-type load case still holds exactly the forces the
// record left in it (and there is at least one): rotating again would
// rotate rotated forces.
bool holds_rotated_forces(const std::vector<core::PileHeadLoad>& loads, const RotationRecord& record);

}  // namespace kelvara::ui::dialogs::batter_loads
