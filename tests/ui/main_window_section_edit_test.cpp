/*
 * Follows a double click on the drawing until a pile section is edited. The view's handler looks
 * for a marked bar under the point, makes that section's row current in the table and runs the
 * edit, unless another step's pop-up is open. The fixture draws its own bars and counts edits
 * through hooks, while a later test uses the window's own schematic and a replaced panel. The last
 * one sends real mouse events to a bare view to check when its callback runs.
 */
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "main_window_hook_counters.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

// A pile of five sections drawn as bars 100 units high, a label over the
// third bar, and a load arrow beside the pile.
class SectionEditTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so calls exists before win takes the parts that
    // count into it.
    SectionEditTest() : calls(std::make_shared<hook_counters::HookCalls>()), win(hook_counters::counting_parts(calls)) {
        win.document().project_for_change().sections.resize(5);
        for (std::size_t i = 0; i < 5; ++i) {
            win.document().project_for_change().sections[i].top = 10.0 * static_cast<double>(i);
            win.document().project_for_change().sections[i].bottom = 10.0 * static_cast<double>(i + 1);
        }
        win.refresh_all_from_project();
        // Cleared after the refresh, so that the scene holds just the items added below, at known
        // places.
        win.view().scene().clear();
        for (int i = 0; i < 5; ++i) {
            auto* bar = win.view().scene().addRect(QRectF(-10, 100.0 * i, 20, 100));
            mark_section_item(*bar, i);
        }
        // Covers y 240 to 260 inside bar 2 (200 to 300) and lies above it, but carries no section
        // mark.
        auto* label = win.view().scene().addRect(QRectF(-5, 240, 10, 20));
        label->setZValue(5);
        win.view().scene().addRect(QRectF(50, 0, 10, 10));  // a load beside the pile
        // Starts on the last row, so that both a move to another row and no move at all can be
        // told.
        hook_counters::sections_table(win)->setCurrentCell(4, 0);
    }
    ~SectionEditTest() override { win.step_popups().close_all(true); }

    std::shared_ptr<hook_counters::HookCalls> calls;
    MainWindow win;
};

TEST_F(SectionEditTest, ADoubleClickOnABarEditsThatSectionEvenUnderALabel) {
    win.view().on_double_click(QPointF(0, 250));
    EXPECT_EQ(calls->sec_edit, 1);
    EXPECT_EQ(calls->sec_edit_row, 2);
    EXPECT_EQ(hook_counters::sections_table(win)->currentRow(), 2);
    // The edit goes ahead without changing the current step or adding a pop-up to the registry.
    EXPECT_EQ(win.step_popups().current_step(), Step::project);
    EXPECT_TRUE(win.step_popups().registry().empty());
}

TEST_F(SectionEditTest, ADoubleClickOffThePileDoesNothing) {
    // The first point hits the load, an item without a mark; the second hits no item.
    win.view().on_double_click(QPointF(55, 5));
    win.view().on_double_click(QPointF(-500, -500));
    EXPECT_EQ(calls->sec_edit, 0);
    EXPECT_EQ(hook_counters::sections_table(win)->currentRow(), 4);
}

TEST_F(SectionEditTest, AnIndexOutsideTheSectionsIsIgnored) {
    // Five sections have indices 0 to 4, so 5 is the first one past the end.
    win.view().edit_section(5);
    win.view().edit_section(-1);
    EXPECT_EQ(calls->sec_edit, 0);
}

TEST_F(SectionEditTest, AnotherStepsOpenPopUpRefusesTheEditButPileSectionsDoesNot) {
    win.step_popups().set_active(Step::loading);
    win.view().on_double_click(QPointF(0, 50));
    EXPECT_EQ(calls->sec_edit, 0);
    EXPECT_EQ(win.frame().status_message->text(), QString::fromUtf8("Close \u201CLoading\u201D first."));
    win.step_popups().close_all(true);

    win.step_popups().set_active(Step::sections);
    win.view().on_double_click(QPointF(0, 50));
    // The refused click left the count at 0, so this 1 comes from the second click alone.
    EXPECT_EQ(calls->sec_edit, 1);
    EXPECT_EQ(calls->sec_edit_row, 0);
}

}  // namespace
}  // namespace kelvara::ui::main_window

namespace kelvara::ui::main_window {
namespace {

// The sections panel, noting the row of each edit.
class NotingSections : public panels::SectionsPanel {
public:
    NotingSections(panels::PanelHost& host, int& edits, int& row) : SectionsPanel(host), edits_(edits), row_(row) {}

protected:
    // The base version is not called, so an edit leaves only its count and row.
    void edit_current_section() override {
        ++edits_;
        row_ = table()->currentRow();
    }

private:
    int& edits_;
    int& row_;
};

TEST(SectionEditFromDrawing, TheStandardDrawingMarksEachSectionBarWithItsIndex) {
    // Declared before win, because the panel keeps references to both and must be destroyed first.
    int edits = 0;
    int row = -1;
    WindowParts parts;
    parts.panels[Step::sections] = [&](panels::PanelHost& host) {
        return std::make_unique<NotingSections>(host, edits, row);
    };
    MainWindow win(std::move(parts));
    // Edited, so no longer the blank project, which the schematic leaves empty.
    win.document().project_for_change().is_blank_project = false;
    win.document().project_for_change().sections.resize(3);
    // Sections span 0 to 4, 4 to 8 and 8 to 12 m, so a depth of 6 m falls in index 1.
    for (std::size_t i = 0; i < 3; ++i) {
        win.document().project_for_change().sections[i].top = 4.0 * static_cast<double>(i);
        win.document().project_for_change().sections[i].bottom = 4.0 * static_cast<double>(i + 1);
    }
    win.refresh_all_from_project(true);
    EXPECT_FALSE(win.view().fit_pending());
    // The middle of the second section: 6 m below the head, on the pile
    // axis of the schematic (x 204).
    win.view().on_double_click(QPointF(204.0, 6.0 * CanvasView::PX_PER_M));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(row, 1);
}

TEST(CanvasViewDoubleClick, ReachesTheCallbackOnlyAfterTheMouseHandlerReturned) {
    QGraphicsScene scene(0, 0, 200, 200);
    CanvasView view(&scene);
    view.resize(200, 200);
    std::vector<QPointF> clicks;
    view.on_double_click = [&clicks](QPointF p) { clicks.push_back(p); };
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mouseDClick(view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    // Still empty after both clicks: the callback waits for the event loop, which processEvents
    // runs below.
    EXPECT_TRUE(clicks.empty());
    QCoreApplication::processEvents();
    // One entry from two double clicks: the right button's is not passed on.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], view.mapToScene(QPoint(50, 60)));
}

}  // namespace
}  // namespace kelvara::ui::main_window
