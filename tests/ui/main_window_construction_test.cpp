#include <memory>
#include <stdexcept>

#include <QGraphicsScene>
#include <QWidget>
#include <gtest/gtest.h>

#include "main_window_hook_counters.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

TEST(MainWindowConstruction, LeavesTheBlankProjectOnStepZeroHiddenAndUnmodified) {
    MainWindow win;
    EXPECT_EQ(win.current_step, 0);
    EXPECT_TRUE(win.step_dialogs().empty());
    ASSERT_EQ(win.panel_widgets.size(), static_cast<std::size_t>(STEP_COUNT));
    for (QWidget* panel : win.panel_widgets) {
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), "StepPanel");
    }
    EXPECT_TRUE(win.undo_stack.empty());
    EXPECT_TRUE(win.redo_stack.empty());
    EXPECT_EQ(win.undo_cap, 50);
    EXPECT_FALSE(win.modified);
    EXPECT_FALSE(win.current_file.has_value());
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(win.proj.is_blank_project);
    EXPECT_FALSE(win.filling);
    EXPECT_FALSE(win.restoring);
    EXPECT_EQ(win.size(), QSize(1280, 880));
    EXPECT_EQ(win.windowTitle(), QString::fromUtf8("Kelvara \u2014 [Untitled.kelv \u00B7 Project Information]"));
    EXPECT_DOUBLE_EQ(win.k3d.yaw, 34.0);
    EXPECT_DOUBLE_EQ(win.k3d.pitch, 22.0);
    EXPECT_FALSE(win.canvas_3d);
    EXPECT_EQ(win.mono.family(), "Consolas");
    EXPECT_EQ(win.mono.pointSize(), 9);
    EXPECT_EQ(win.mono.styleHint(), QFont::Monospace);
    ASSERT_NE(win.view, nullptr);
    EXPECT_EQ(win.view->scene(), win.scene.get());
    EXPECT_EQ(win.view->minimumSize(), QSize(320, 320));
    ASSERT_NE(win.centralWidget(), nullptr);
    EXPECT_NE(win.centralWidget()->findChild<QWidget*>("ContentArea"), nullptr);
}

TEST(MainWindowConstruction, FillsEveryStepThatHasAFillHookOnceWithTheFillGuardSet) {
    auto calls = std::make_shared<hook_counters::HookCalls>();
    WindowHooks hooks = hook_counters::counting_hooks(calls);
    bool filling_seen = true;
    hooks.steps[0].fill = [&filling_seen, calls](MainWindow& w) {
        filling_seen = filling_seen && w.filling;
        ++calls->fill[0];
    };
    hooks.steps[14].fill = nullptr;
    MainWindow win(hooks);
    EXPECT_TRUE(filling_seen);
    EXPECT_FALSE(win.filling);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(calls->fill[static_cast<std::size_t>(i)], 1) << "step " << i;
    EXPECT_EQ(calls->fill[14], 0);
}

TEST(MainWindowConstruction, AMissingPanelBuilderFailsTheConstruction) {
    WindowHooks hooks = default_window_hooks();
    bool later_builder_ran = false;
    hooks.steps[7].build = nullptr;
    hooks.steps[8].build = [&later_builder_ran](MainWindow&) {
        later_builder_ran = true;
        return new QWidget;
    };
    EXPECT_THROW(MainWindow win(hooks), std::logic_error);
    EXPECT_FALSE(later_builder_ran);
}

TEST(MainWindowAccessors, PaletteIconTintAndUnitsFollowTheProject) {
    MainWindow win;
    EXPECT_EQ(&win.pal(), &common::light_palette());
    EXPECT_EQ(win.icon_col(), "#25303A");

    struct Case {
        const char* system;
        const char* quantity;
        const char* suffix;
    };
    const Case cases[] = {
        {"SI", "depth", "m"},
        {"US", "depth", "ft"},
        {"metric", "depth", "m"},  // an unknown system reads as SI
        {"SI", "no_such_quantity", ""},
    };
    for (const Case& c : cases) {
        win.proj.options.units = c.system;
        EXPECT_EQ(win.units(c.quantity), QString::fromUtf8(c.suffix)) << c.system << " " << c.quantity;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
