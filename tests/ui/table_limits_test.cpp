// Large collections at the window's doors: a paste fills a table the
// analysis limits only up to its limit and says what it kept; an opened
// project, a read load-test file and a layer list keep every row, and their
// tables make choice boxes and buttons only for the rows in view.
#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/load_test_file/ltdata.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "loading_panel_fixture.h"
#include "ui/common/row_widgets.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/load_test/load_test_panel.h"

namespace kelvara::ui::panels::loading::test {
namespace {

using common::RowWidgets;
using common::Step;

QString head_rows(int n, int first_v1) {
    QString text;
    for (int i = 0; i < n; ++i) text += QStringLiteral("1\t%1\t0\t0\tNo\tYes\n").arg(first_v1 + i);
    return text;
}

class TableLimits : public LoadingWindow {
protected:
    void with_cases(std::size_t n) {
        core::Project p = example_project("soft_clay_pile.kelv");
        p.pile_head_loads.resize(n, p.pile_head_loads.front());
        load(std::move(p));
    }
    QString status() const { return win.frame().status_message->text(); }
    // Scrolls the table to its last row and lets the view catch up.
    static void scroll_to_end(QTableWidget* t) {
        t->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
};

// A paste into the pile-head table adds rows up to the 100 load cases the
// analysis takes, and the status line names the limit and the count kept.
TEST_F(TableLimits, APasteFillsThePileHeadTableUpToItsLimit) {
    const struct {
        std::size_t before;
        int pasted;
        std::size_t after;
        const char* status;
    } cases[] = {
        {0, 150, 100,
         "Up to 100 pile-head load cases are allowed: 100 of the 150 pasted rows were added, the last 50 left out."},
        {95, 10, 100, "Up to 100 pile-head load cases are allowed: 5 of the 10 pasted rows were added, the last 5 left out."},
        {99, 1, 100, ""},
    };
    for (const auto& c : cases) {
        with_cases(c.before);
        win.status_bar().set_message(QString());
        EXPECT_TRUE(panel().paste_rows(std::nullopt, head_rows(c.pasted, 1000))) << c.before;
        const auto& loads = win.document().project().pile_head_loads;
        ASSERT_EQ(loads.size(), c.after) << c.before;
        EXPECT_EQ(loads.back().v1, 1000.0 + static_cast<double>(c.after - c.before - 1));
        EXPECT_EQ(head()->rowCount(), static_cast<int>(c.after));
        EXPECT_EQ(status(), QString::fromLatin1(c.status));
        EXPECT_EQ(undo_steps(), 1U);
    }
}

// The rows past the limit are left out unread: however many there are,
// the paste reads a hundred, and what the others hold refuses nothing.
TEST_F(TableLimits, RowsPastTheLimitAreCountedNotRead) {
    with_cases(95);
    QString text = head_rows(7, 1000) + QStringLiteral("x\tnot a row\n") + head_rows(2, 2000);
    EXPECT_TRUE(panel().paste_rows(std::nullopt, text));
    EXPECT_EQ(win.document().project().pile_head_loads.size(), 100U);
    EXPECT_EQ(status(),
              QStringLiteral("Up to 100 pile-head load cases are allowed: 5 of the 10 pasted rows were added, the last 5 left out."));
    with_cases(0);
    EXPECT_TRUE(panel().paste_rows(std::nullopt, head_rows(200000, 1)));
    EXPECT_EQ(win.document().project().pile_head_loads.size(), 100U);
    EXPECT_EQ(status(), QStringLiteral("Up to 100 pile-head load cases are allowed: 100 of the 200000 pasted rows were "
                                       "added, the last 199900 left out."));
}

TEST_F(TableLimits, APasteIntoAFullTableIsRefusedAndChangesNothing) {
    with_cases(100);
    const core::Project before = win.document().project();
    EXPECT_FALSE(panel().paste_rows(std::nullopt, head_rows(3, 1)));
    EXPECT_TRUE(core::project::same_saved(win.document().project(), before));
    EXPECT_EQ(undo_steps(), 0U);
    EXPECT_EQ(status(), QStringLiteral("Paste refused: up to 100 pile-head load cases are allowed, and the table holds 100."));
}

// The soil-movement and concentrated-load tables take 100 lines each; the
// distributed loads have no such limit.
TEST_F(TableLimits, APasteFillsTheProfileTablesUpToTheLinesTheAnalysisTakes) {
    with_cases(2);
    QString two;
    QString three;
    for (int i = 0; i < 150; ++i) {
        two += QStringLiteral("%1\t1\n").arg(0.01 * i);
        three += QStringLiteral("%1\t1\t2\n").arg(0.01 * i);
    }
    EXPECT_TRUE(panel().paste_rows(Family::move, two));
    EXPECT_EQ(win.document().project().soil_movements.size(), 100U);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Up to 100 soil movement lines are allowed: ")));
    EXPECT_TRUE(panel().paste_rows(Family::conc, three));
    EXPECT_EQ(grid(Family::conc)->rowCount(), 100);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Up to 100 concentrated load lines are allowed: ")));
    win.status_bar().set_message(QString());
    const std::size_t dist_rows = static_cast<std::size_t>(grid(Family::dist)->rowCount());
    EXPECT_TRUE(panel().paste_rows(Family::dist, two));
    EXPECT_EQ(static_cast<std::size_t>(grid(Family::dist)->rowCount()), dist_rows + 150);
    EXPECT_EQ(status(), QString());
}

// A project of more load cases than the analysis takes opens whole (the
// run's check names the count); the table holds a row for each, with the
// choice boxes of the rows in view only.
TEST_F(TableLimits, AProjectOfManyLoadCasesOpensWholeWithBoxesForTheRowsInView) {
    core::Project p = example_project("soft_clay_pile.kelv");
    p.pile_head_loads.resize(1500, p.pile_head_loads.front());
    p.pile_head_loads.back().load_type = 4;
    p.pile_head_loads.back().v1 = 0.25;
    const std::string path = dir.filePath(QStringLiteral("cases.kelv")).toStdString();
    std::ofstream(path, std::ios::binary) << core::to_json(core::Value(core::project::to_dict(p)));
    win.show();
    win.step_popups().set_active(Step::loading);
    ASSERT_TRUE(win.file_actions().open(QString::fromStdString(path)));
    ASSERT_EQ(win.document().project().pile_head_loads.size(), 1500U);
    QTableWidget* t = head();
    ASSERT_EQ(t->rowCount(), 1500);
    EXPECT_NE(qobject_cast<QComboBox*>(t->cellWidget(0, 0)), nullptr);
    EXPECT_EQ(t->cellWidget(1499, 0), nullptr);
    EXPECT_EQ(t->item(1499, 1)->text(), QStringLiteral("0.25"));
    int boxes = 0;
    for (int r = 0; r < t->rowCount(); ++r) boxes += t->cellWidget(r, 0) != nullptr ? 1 : 0;
    EXPECT_LE(boxes, RowWidgets::FIRST_ROWS + RowWidgets::KEPT_ROWS);

    scroll_to_end(t);
    auto* last = qobject_cast<QComboBox*>(t->cellWidget(1499, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->currentIndex(), 3);
    // The box made on the way in edits its own row, once.
    last->setCurrentIndex(4);
    EXPECT_EQ(win.document().project().pile_head_loads[1499].load_type, 5);
    EXPECT_EQ(undo_steps(), 1U);
    EXPECT_EQ(t->currentRow(), 1499);
}

// Load Test > Read keeps every level of a long file; the profile buttons
// of a row are made as it comes into view, with the row's own label.
TEST_F(TableLimits, AReadOfAnOverLongLoadTestFileKeepsEveryLevel) {
    with_cases(1);
    std::vector<core::LoadTestLevel> levels(2000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].x = 1.0 + static_cast<double>(i);
    levels.back().moment = {{0.0, 0.0}, {1.0, 2.0}, {2.0, 1.0}};
    const std::string path = dir.filePath(QStringLiteral("levels.LTData")).toStdString();
    core::load_test_file::write_contents(path, levels, "SI");
    win.show();
    win.step_popups().set_active(Step::load_test);
    auto& lt = dynamic_cast<panels::LoadTestPanel&>(win.panel(Step::load_test));
    ASSERT_TRUE(lt.read_file(QString::fromStdString(path)));
    EXPECT_EQ(win.document().project().load_test.points.size(), 2000U);
    QTableWidget* t = lt.table()->table();
    ASSERT_EQ(t->rowCount(), 2000);
    const int moment = panels::LoadTestPanel::MOMENT_COLUMN;
    EXPECT_EQ(t->cellWidget(1999, moment), nullptr);
    scroll_to_end(t);
    auto* button = qobject_cast<QPushButton*>(t->cellWidget(1999, moment));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("2000: Bending Moment vs. Depth Data"));
}

// A long layer list: depths run on from row to row, and the material box
// of a row made as it scrolls into view shows and edits that layer.
TEST_F(TableLimits, ALongLayerListGetsItsMaterialBoxesAsRowsComeIntoView) {
    core::Project p = example_project("soft_clay_pile.kelv");
    p.layers.resize(3000, p.layers.front());
    for (core::Layer& l : p.layers) l.thickness = 0.5;
    p.layers.back().soil_idx = std::nullopt;
    load(std::move(p));
    win.show();
    win.step_popups().set_active(Step::assign);
    auto& assign = dynamic_cast<panels::AssignPanel&>(win.panel(Step::assign));
    QTableWidget* t = assign.table();
    ASSERT_EQ(t->rowCount(), 3000);
    EXPECT_EQ(t->item(2999, 2)->text(), panels::layer_depth_range(win.document().project(), 2999));
    EXPECT_EQ(assign.material_box(2999), nullptr);
    scroll_to_end(t);
    QComboBox* box = assign.material_box(2999);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(1);
    EXPECT_EQ(win.document().project().layers[2999].soil_idx, std::optional<std::int64_t>(0));
    EXPECT_EQ(undo_steps(), 1U);
}

}  // namespace
}  // namespace kelvara::ui::panels::loading::test
