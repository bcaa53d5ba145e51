/*
 * Supplies the numbers and texts of the force calculator as free functions that keep no state;
 * what lasts between calls is passed in as BatterMemory or RotationRecord. The rotation itself is
 * left to rotate_force, and record_rotation and holds_rotated_forces work as a pair around a
 * rotation of all load cases.
 */
#include "ui/dialogs/batter_loads/batter_forces.h"

#include "core/project/batter_rotation.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::dialogs::batter_loads {

namespace {

QString colour(std::size_t i) {
    const std::string_view c = drawing::common::SERIES_COLORS[i];
    return QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
}

}  // namespace

std::pair<double, double> opening_forces(const BatterMemory& memory, std::string_view units) {
    if (!memory.h) return {0.0, 0.0};
    double f = 1.0;
    // Memory without a unit system counts as already being in the requested one, so the factor
    // stays 1.
    const std::string stored = memory.units.value_or(std::string(units));
    if (stored != units) {
        const double si_to_us = core::units::si_to_us("force").value_or(1.0);
        // Any system other than "US" takes the inverse factor. With a factor of 0.225, a stored
        // 100 opens as 22.5 in US, and a stored US 22.5 opens as 100.
        f = units == "US" ? si_to_us : 1.0 / si_to_us;
    }
    return {*memory.h * f, memory.v.value_or(0.0) * f};
}

std::vector<drawing::plots::Series> rotation_series(double h, double v) {
    drawing::plots::Series axial{QStringLiteral("Axial"), colour(0), {}};
    drawing::plots::Series transverse{QStringLiteral("Transverse"), colour(2), {}};
    for (int x = -45; x <= 45; x += 3) {
        // rotate_force gives the transverse part first, while the returned list puts axial first;
        // update_chart picks its marker colours by that list order.
        const auto [t, a] = core::project::rotate_force(h, v, static_cast<double>(x));
        transverse.data.emplace_back(static_cast<double>(x), t);
        axial.data.emplace_back(static_cast<double>(x), a);
    }
    return {axial, transverse};
}

QString result_text(double transverse, double axial, const QString& force_unit) {
    return QStringLiteral("Transverse force = ") + drawing::common::fmt_num(transverse, ".2f") + QStringLiteral(" ") + force_unit +
           QStringLiteral(",  Axial force = ") + drawing::common::fmt_num(axial, ".2f") + QStringLiteral(" ") + force_unit;
}

std::optional<QString> paste_note(long long number, std::int64_t load_type) {
    if (core::project::is_shear_load_type(load_type)) return std::nullopt;
    QString text = QStringLiteral("Load case ") + QString::number(number) +
                   QStringLiteral(" specifies the pile-head deflection and ") +
                   (load_type == 4 ? QStringLiteral("moment") : QStringLiteral("slope")) +
                   QStringLiteral(", so there is no shear force to replace. Only the axial force was pasted.");
    if (load_type == 5) text += QStringLiteral("\n\nThe pile-head slope was left unchanged.");
    return text;
}

RotationRecord record_rotation(const std::vector<core::PileHeadLoad>& loads, double angle_deg) {
    RotationRecord r{angle_deg, {}};
    // The index is kept with the forces, so the same pair found at another position does not
    // match.
    for (std::size_t i = 0; i < loads.size(); ++i)
        if (core::project::is_shear_load_type(loads[i].load_type)) r.forces.push_back({i, {loads[i].v1, loads[i].axial}});
    return r;
}

bool holds_rotated_forces(const std::vector<core::PileHeadLoad>& loads, const RotationRecord& record) {
    // Only the forces are compared, with exact equality. Editing v1 or axial of a shear case, or
    // adding one, makes this false; a change to a deflection case has no effect.
    const RotationRecord now = record_rotation(loads, record.angle_deg);
    return !now.forces.empty() && now.forces == record.forces;
}

}  // namespace kelvara::ui::dialogs::batter_loads
