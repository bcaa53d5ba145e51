// The line that names the two pile-head conditions of a load case.
#include <gtest/gtest.h>

#include "ui/previews/head_condition.h"

namespace kelvara::ui::previews {
namespace {

// Checks the text that names a load case's two pile-head conditions, and the fallback for unknown
// condition types. joined puts the expected line together from the case number and the two
// conditions, so the tables hold only what differs. It takes the number as shown, counted from 1,
// while head_condition_text takes a row counted from 0: row 4 reads "Case 5".
QString joined(int row, const char* first, const char* second) {
    return QStringLiteral("Case %1").arg(row) + QString::fromUtf8("   \u00B7   1: ") + QString::fromUtf8(first) +
           QString::fromUtf8("   \u00B7   2: ") + QString::fromUtf8(second);
}

TEST(PreviewsHeadCondition, NamesBothConditionsInTheUnitsOfTheSystem) {
    struct Case {
        int row;
        std::int64_t type;
        const char* system;
        QString text;
    };
    // A negative row means there is no load case, and the prompt then comes whatever the type or
    // system. Types 1 to 3 share the shear as first condition, 4 and 5 the displacement; the type
    // also picks the second. Units follow the system, except for the rotation, which is in rad in
    // both.
    const Case cases[] = {
        {-1, 3, "US", QStringLiteral("Add a load case to specify the pile-head conditions.")},
        {-5, 1, "SI", QStringLiteral("Add a load case to specify the pile-head conditions.")},
        {0, 1, "SI", joined(1, "V \u00B7 Shear (kN)", "M \u00B7 Moment (kN\u00B7m)")},
        {0, 1, "US", joined(1, "V \u00B7 Shear (lbs)", "M \u00B7 Moment (in\u00B7lbs)")},
        {1, 2, "SI", joined(2, "V \u00B7 Shear (kN)", "S \u00B7 Rotation (rad)")},
        {3, 3, "SI", joined(4, "V \u00B7 Shear (kN)", "k\u03B8 \u00B7 Rotational stiffness (kN\u00B7m/rad)")},
        {4, 3, "US", joined(5, "V \u00B7 Shear (lbs)", "k\u03B8 \u00B7 Rotational stiffness (in\u00B7lbs/rad)")},
        {6, 4, "SI", joined(7, "y \u00B7 Displacement (m)", "M \u00B7 Moment (kN\u00B7m)")},
        {6, 4, "US", joined(7, "y \u00B7 Displacement (in)", "M \u00B7 Moment (in\u00B7lbs)")},
        {2, 5, "US", joined(3, "y \u00B7 Displacement (in)", "S \u00B7 Rotation (rad)")},
        {2, 5, "SI", joined(3, "y \u00B7 Displacement (m)", "S \u00B7 Rotation (rad)")},
        // A type that is none of the five reads as type 1; an unknown
        // system takes the SI units.
        {0, 9, "SI", joined(1, "V \u00B7 Shear (kN)", "M \u00B7 Moment (kN\u00B7m)")},
        {0, 0, "SI", joined(1, "V \u00B7 Shear (kN)", "M \u00B7 Moment (kN\u00B7m)")},
        {0, 1, "metric", joined(1, "V \u00B7 Shear (kN)", "M \u00B7 Moment (kN\u00B7m)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(head_condition_text(c.row, c.type, c.system), c.text) << c.row << " " << c.type << " " << c.system;
}

TEST(PreviewsHeadCondition, OnlyTheFiveTypesAreTheirOwn) {
    for (const std::int64_t t : {1, 2, 3, 4, 5}) EXPECT_EQ(head_type_or_default(t), t);
    // The values just outside the range, 0 and 6, are tested along with a negative and a large
    // one, so an error of one at either end would show.
    for (const std::int64_t t : {0, 6, -1, 100}) EXPECT_EQ(head_type_or_default(t), 1);
}

}  // namespace
}  // namespace kelvara::ui::previews
