/*
 * Turns a load case's head-condition type into one line of text. The type is first brought into 1
 * to 5 and then picks a row of the table; each of the row's two parts becomes its label followed
 * by a unit looked up for the given system. Rows are found by position, type minus one, so they
 * must stay in type order without gaps.
 */
#include "ui/previews/head_condition.h"

#include <string>

#include "core/units/units.h"
#include "drawing/common/qt_text.h"

namespace kelvara::ui::previews {

namespace {

using drawing::common::qtext;

// The two names handled first must not reach the table lookup: "rad" is the same in both branches
// of any system, and "stiffness" is built as the moment unit followed by "/rad".
QString unit_of(std::string_view quantity, std::string_view system) {
    if (quantity == "rad") return QStringLiteral("rad");
    // A rotational stiffness, not the tables' translational "stiffness".
    if (quantity == "stiffness") return qtext(core::units::u(system, "moment")) + QStringLiteral("/rad");
    return qtext(core::units::u(system, quantity));
}

QString part_text(const HeadConditionPart& part, std::string_view system) {
    return qtext(part.label) + QStringLiteral(" (") + unit_of(part.quantity, system) + QStringLiteral(")");
}

}  // namespace

const std::array<HeadConditionType, 5> HEAD_CONDITIONS = {{
    {1, {"V \u00B7 Shear", "force"}, {"M \u00B7 Moment", "moment"}},
    {2, {"V \u00B7 Shear", "force"}, {"S \u00B7 Rotation", "rad"}},
    {3, {"V \u00B7 Shear", "force"}, {"k\u03B8 \u00B7 Rotational stiffness", "stiffness"}},
    {4, {"y \u00B7 Displacement", "length"}, {"M \u00B7 Moment", "moment"}},
    {5, {"y \u00B7 Displacement", "length"}, {"S \u00B7 Rotation", "rad"}},
}};

std::int64_t head_type_or_default(std::int64_t load_type) {
    for (const HeadConditionType& t : HEAD_CONDITIONS)
        if (t.type == load_type) return load_type;
    return 1;
}

QString head_condition_text(int row, std::int64_t load_type, std::string_view system) {
    if (row < 0) return QStringLiteral("Add a load case to specify the pile-head conditions.");
    // The fallback runs before the subtraction, which keeps the index within 0 to 4: type 9
    // becomes 1 and reads row 0.
    const HeadConditionType& t = HEAD_CONDITIONS[static_cast<std::size_t>(head_type_or_default(load_type) - 1)];
    // Rows count from 0 and are shown from 1; widening before the addition keeps the largest int
    // from overflowing.
    return QStringLiteral("Case %1").arg(static_cast<long long>(row) + 1) + QString::fromUtf8("   \u00B7   1: ") +
           part_text(t.first, system) + QString::fromUtf8("   \u00B7   2: ") + part_text(t.second, system);
}

}  // namespace kelvara::ui::previews
