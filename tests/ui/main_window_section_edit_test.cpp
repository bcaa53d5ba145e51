#include <memory>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QTableWidget>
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
    SectionEditTest() : calls(std::make_shared<hook_counters::HookCalls>()), win(hook_counters::counting_hooks(calls)) {
        win.proj.sections.resize(5);
        for (std::size_t i = 0; i < 5; ++i) {
            win.proj.sections[i].top = 10.0 * static_cast<double>(i);
            win.proj.sections[i].bottom = 10.0 * static_cast<double>(i + 1);
        }
        win.refresh_all_from_project();
        win.status_msg = new QLabel(&win);
        win.scene->clear();
        for (int i = 0; i < 5; ++i) {
            auto* bar = win.scene->addRect(QRectF(-10, 100.0 * i, 20, 100));
            mark_section_item(*bar, i);
        }
        auto* label = win.scene->addRect(QRectF(-5, 240, 10, 20));
        label->setZValue(5);
        win.scene->addRect(QRectF(50, 0, 10, 10));  // a load beside the pile
        win.t_sec->setCurrentCell(4, 0);
    }
    ~SectionEditTest() override { win.close_step_dialogs(true); }

    std::shared_ptr<hook_counters::HookCalls> calls;
    MainWindow win;
};

TEST_F(SectionEditTest, ADoubleClickOnABarEditsThatSectionEvenUnderALabel) {
    win.on_canvas_double_click(QPointF(0, 250));
    EXPECT_EQ(calls->sec_edit, 1);
    EXPECT_EQ(calls->sec_edit_row, 2);
    EXPECT_EQ(win.t_sec->currentRow(), 2);
    EXPECT_EQ(win.current_step, 0);
    EXPECT_TRUE(win.step_dialogs().empty());
}

TEST_F(SectionEditTest, ADoubleClickOffThePileDoesNothing) {
    win.on_canvas_double_click(QPointF(55, 5));
    win.on_canvas_double_click(QPointF(-500, -500));
    EXPECT_EQ(calls->sec_edit, 0);
    EXPECT_EQ(win.t_sec->currentRow(), 4);
}

TEST_F(SectionEditTest, AnIndexOutsideTheSectionsIsIgnored) {
    win.edit_section_from_canvas(5);
    win.edit_section_from_canvas(-1);
    EXPECT_EQ(calls->sec_edit, 0);
}

TEST_F(SectionEditTest, AnotherStepsOpenPopUpRefusesTheEditButPileSectionsDoesNot) {
    win.set_active(10);
    win.on_canvas_double_click(QPointF(0, 50));
    EXPECT_EQ(calls->sec_edit, 0);
    EXPECT_EQ(win.status_msg->text(), QString::fromUtf8("Close \u201CLoading\u201D first."));
    win.close_step_dialogs(true);

    win.set_active(2);
    win.on_canvas_double_click(QPointF(0, 50));
    EXPECT_EQ(calls->sec_edit, 1);
    EXPECT_EQ(calls->sec_edit_row, 0);
}

}  // namespace
}  // namespace kelvara::ui::main_window
