// The bending-data panel of a user-defined nonlinear section: its thrust
// list, the reference thrusts of the governing section, the two views of a
// curve and what the panel writes back.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "ui/dialogs/section_editor/nonlinear_panel.h"
#include "ui/dialogs/section_editor/nonlinear_rows.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::List;
using core::Map;
using core::Value;

// JSON text keeps whole and real numbers apart, so the expected strings in these tests also show
// whether a stored point was copied untouched or recalculated.
Value parse(const char* json) { return core::from_json(json); }
std::string thrusts(const Map& p) { return core::to_json(p.at("mphi_thrusts")); }

// Types a number into a cell of the panel's table as the table takes it.
void type_cell(NonlinearPanel& panel, int row, int col, const QString& text) {
    // Changing the item's text makes the table report an edit, so the panel writes its rows back
    // as it would after typing. The cell must already exist.
    panel.table()->table()->item(row, col)->setText(text);
}

QString cell(NonlinearPanel& panel, int row, int col) { return panel.table()->table()->item(row, col)->text(); }

// The returned function holds a pointer to this object, so a Counter has to be declared before its
// panel and outlive it.
struct Counter {
    int calls = 0;
    std::function<void()> fn() {
        return [this] { ++calls; };
    }
};

TEST(SectionEditorNonlinearPanel, StartsWithOneEmptyThrustAndCallsNothing) {
    // Covers a missing thrust list and an empty one. Both must end up as a single zero thrust with
    // an empty curve, so the selector has an entry to show.
    for (const Value& held : {Value(), Value(List{})}) {
        Map p;
        if (!held.is_none()) p.set("mphi_thrusts", held);
        Counter changes;
        NonlinearPanel panel(p, "SI", changes.fn());
        EXPECT_EQ(thrusts(p), "[[0.0, []]]");
        ASSERT_EQ(panel.thrust_combo()->count(), 1);
        EXPECT_EQ(panel.thrust_combo()->itemText(0), QStringLiteral("#1:   0"));
        EXPECT_EQ(panel.table()->table()->rowCount(), 0);
        // Filling in the starting thrust alters the map but is not an edit by the user, so the
        // change callback must stay silent.
        EXPECT_EQ(changes.calls, 0);
    }
}

TEST(SectionEditorNonlinearPanel, ThrustsFollowTheGoverningSection) {
    Map p{{"mphi_thrusts", parse("[[50.0, [[1, 2]]], [60.0, [[3, 4]]]]")}};
    NonlinearPanel panel(p, "SI", nullptr, std::make_pair(0, std::vector<double>{100.0, 200.0, 300.0}));
    // Curves are matched to the governing thrusts by position, not by value: the curve stored
    // under 50 moves to 100, the one under 60 to 200, and 300 starts empty.
    EXPECT_EQ(thrusts(p), "[[100.0, [[1, 2]]], [200.0, [[3, 4]]], [300.0, []]]");
    for (const char* text : {"Add Thrust", "Remove", "Set Thrust Value"}) {
        QPushButton* b = panel.button(QString::fromUtf8(text));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        // The governing index is zero-based while the text counts from one, so index 0 reads as
        // Section 1.
        EXPECT_EQ(b->toolTip(), QStringLiteral("Axial thrust values follow Section 1."));
    }
    bool noted = false;
    for (QLabel* l : panel.findChildren<QLabel*>())
        noted = noted || l->text().startsWith(QStringLiteral("The number and values of axial thrust are taken from "
                                                             "Section 1 and are the same for all sections."));
    EXPECT_TRUE(noted);

    // Four stored thrusts meet three governing ones, so the fourth and its curve are dropped. The
    // second entry has no curve at all and gets an empty one.
    Map four{{"mphi_thrusts", parse("[[1.0, [[1, 1]]], [2.0], [3.0, [[3, 3]]], [4.0, [[4, 4]]]]")}};
    NonlinearPanel dropped(four, "SI", nullptr, std::make_pair(2, std::vector<double>{10.0, 20.0, 30.0}));
    EXPECT_EQ(thrusts(four), "[[10.0, [[1, 1]]], [20.0, []], [30.0, [[3, 3]]]]");

    // A governing section without thrusts gives nothing to copy. The own list is kept, yet the
    // buttons stay locked because the values still belong to the other section.
    Map kept{{"mphi_thrusts", parse("[[5.0, [[1, 1]]]]")}};
    NonlinearPanel unchanged(kept, "SI", nullptr, std::make_pair(0, std::vector<double>{}));
    EXPECT_EQ(thrusts(kept), "[[5.0, [[1, 1]]]]");
    EXPECT_FALSE(unchanged.button(QStringLiteral("Add Thrust"))->isEnabled());
}

TEST(SectionEditorNonlinearPanel, AddRemoveAndSetThrust) {
    Map p{{"mphi_thrusts", parse("[[0.0, [[1, 1]]], [500.0, [[2, 2]]]]")}};
    Counter changes;
    NonlinearPanel panel(p, "SI", changes.fn());
    panel.add_thrust();
    EXPECT_EQ(thrusts(p), "[[0.0, [[1, 1]]], [500.0, [[2, 2]]], [0.0, []]]");
    // The new thrust is appended and selected at once. Index 2 is shown as number 3 in the
    // selector.
    EXPECT_EQ(panel.selected(), 2);
    EXPECT_EQ(panel.thrust_combo()->currentText(), QStringLiteral("#3:   0"));
    EXPECT_EQ(changes.calls, 1);

    panel.remove_thrust();
    // Removing the last entry moves the selection to the new last one, so the index never points
    // past the list.
    EXPECT_EQ(panel.selected(), 1);
    panel.select(0);
    panel.remove_thrust();
    EXPECT_EQ(thrusts(p), "[[500.0, [[2, 2]]]]");
    EXPECT_EQ(panel.selected(), 0);
    changes.calls = 0;
    // The only remaining thrust cannot be removed, and the refused attempt must not be reported as
    // a change.
    panel.remove_thrust();
    EXPECT_EQ(thrusts(p), "[[500.0, [[2, 2]]]]");
    EXPECT_EQ(changes.calls, 0);

    form_kit::DataTable* table = panel.table();
    panel.set_thrust(250.0);
    EXPECT_EQ(panel.thrust_combo()->currentText(), QStringLiteral("#1:   250"));
    // Setting the value relabels the entry without rebuilding the table, so the same table object
    // and its curve remain.
    EXPECT_EQ(panel.table(), table);
    EXPECT_EQ(thrusts(p), "[[250.0, [[2, 2]]]]");
    EXPECT_EQ(changes.calls, 1);
}

TEST(SectionEditorNonlinearPanel, TheTwoViewsOfOneCurve) {
    Map p{{"mphi_thrusts", parse("[[0.0, [[0.0, 0.0], [0.002, 300.0]]], [900.0, [[0.001, 5.0]]]]")}};
    Counter changes;
    NonlinearPanel panel(p, "SI", changes.fn());
    EXPECT_EQ(cell(panel, 1, 0), QStringLiteral("0.002"));
    EXPECT_EQ(cell(panel, 1, 1), QStringLiteral("300"));

    p.set("mphi_type", "ei_vs_m");
    // The test changes the view type in the shared map itself, so the panel has to be told.
    // Redrawing in the other view is no edit and calls nothing.
    panel.refresh_columns();
    EXPECT_EQ(changes.calls, 0);
    EXPECT_EQ(panel.table()->header_labels().at(1), QStringLiteral("Bending Stiffness, EI (kN\u00B7m\u00B2)"));
    EXPECT_EQ(cell(panel, 0, 0), QStringLiteral("0"));
    EXPECT_EQ(cell(panel, 0, 1), QStringLiteral("0"));
    EXPECT_EQ(cell(panel, 1, 0), QStringLiteral("300"));
    // The stiffness is moment over curvature, 300 / 0.002 = 150000. The point at the origin would
    // divide zero by zero and is shown as 0.
    EXPECT_EQ(cell(panel, 1, 1), QStringLiteral("150000"));
    type_cell(panel, 1, 1, QStringLiteral("100000"));
    // Typing 100000 is stored as curvature, 300 / 100000 = 0.003, while the moment and the other
    // thrust's curve stay as they were.
    EXPECT_EQ(thrusts(p), "[[0.0, [[0.0, 0.0], [0.003, 300.0]]], [900.0, [[0.001, 5.0]]]]");
    EXPECT_EQ(changes.calls, 1);

    panel.select(1);
    EXPECT_EQ(cell(panel, 0, 1), QStringLiteral("5000"));
    EXPECT_EQ(changes.calls, 1);
}

// A point the user did not edit is written back exactly as stored: the
// curvature does not pass through M / (M / kappa), and a point with zero
// moment keeps its curvature although its EI shows as 0.
TEST(SectionEditorNonlinearPanel, UneditedPointsKeepTheirStoredCurvature) {
    Map p{{"mphi_type", "ei_vs_m"},
          {"mphi_thrusts", parse("[[0.0, [[0.0, 0.0], [0.001738, 2744.445], [0.002, 0.0], [4, 7]]]]")}};
    NonlinearPanel panel(p, "US", nullptr);
    // Guards the premise of the test: these numbers must really change when divided back and
    // forth, otherwise the comparison below would pass without proving anything.
    ASSERT_NE(2744.445 / (2744.445 / 0.001738), 0.001738);
    type_cell(panel, 0, 0, QStringLiteral("0"));
    EXPECT_EQ(thrusts(p), "[[0.0, [[0.0, 0.0], [0.001738, 2744.445], [0.002, 0.0], [4, 7]]]]");
    type_cell(panel, 2, 0, QStringLiteral("10"));
    // Editing the moment of a point whose stiffness shows as 0 leaves nothing to divide by, so its
    // curvature becomes 0.0 and the stored 0.002 is given up. The untouched neighbours keep their
    // values, even the whole numbers 4 and 7.
    EXPECT_EQ(thrusts(p), "[[0.0, [[0.0, 0.0], [0.001738, 2744.445], [0.0, 10.0], [4, 7]]]]");
}

TEST(SectionEditorNonlinearRows, RowsAndCurveConvertBothWays) {
    const Value curve = parse("[[0.0, 0.0], [0.002, 300.0]]");
    std::vector<Map> rows = curve_rows(curve, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("x"), Value(300.0));
    EXPECT_EQ(rows[1].at("y"), Value(150000.0));
    // Two awkward rows: a moment of 50 with zero stiffness gives curvature 0.0 instead of a
    // division by zero, and a row without a stiffness becomes the point 0.0, 0.0.
    rows.push_back(Map{{"x", 50.0}, {"y", 0.0}});
    rows.push_back(Map{{"x", Value("")}});
    EXPECT_EQ(core::to_json(Value(rows_curve(rows, true))), "[[0.0, 0.0], [0.002, 300.0], [0.0, 50.0], [0.0, 0.0]]");
    // In the curvature view the columns are the stored pair, so converting there and back must
    // reproduce the curve exactly.
    EXPECT_EQ(core::to_json(Value(rows_curve(curve_rows(curve, false), false))), core::to_json(curve));
    EXPECT_EQ(core::to_json(Value(paired_with_reference(parse("[[1, [[1, 2]]], [2]]").as_list(), {7.0, 8.0, 9.0}))),
              "[[7.0, [[1, 2]]], [8.0, []], [9.0, []]]");
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
