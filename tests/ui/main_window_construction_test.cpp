/*
 * Checks what a main window is like right after its constructor returns, before it is shown or any
 * project is opened. Construction takes a WindowParts, builds a panel for the steps from its
 * builders, and fills the panels while the document's fill guard is set. The tests replace single
 * builders to watch this from inside or to make it fail. The last test changes the project's unit
 * system and checks that the unit suffixes follow.
 */
#include <memory>
#include <stdexcept>

#include <QGraphicsScene>
#include <QWidget>
#include <gtest/gtest.h>

#include "main_window_hook_counters.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

// Filling the panels writes to their widgets during construction. The empty undo and redo stacks
// and the unmodified flag show that none of this counted as an edit by the user.
TEST(MainWindowConstruction, LeavesTheBlankProjectOnStepZeroHiddenAndUnmodified) {
    MainWindow win;
    EXPECT_EQ(win.step_popups().current_step(), Step::project);
    // No step popup exists yet, though each step already has its panel.
    EXPECT_TRUE(win.step_popups().registry().empty());
    for (const Step step : common::ALL_STEPS) {
        QWidget* panel = win.panel_widget(step);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), "StepPanel");
    }
    EXPECT_TRUE(win.document().undo_stack().empty());
    EXPECT_TRUE(win.document().redo_stack().empty());
    EXPECT_EQ(win.document().undo_cap(), 50u);
    EXPECT_FALSE(win.document().modified());
    EXPECT_FALSE(win.document().file().has_value());
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(win.document().project().is_blank_project);
    // Both guards must be down again, or later edits would be taken for filling or restoring.
    EXPECT_FALSE(win.document().filling());
    EXPECT_FALSE(win.document().restoring());
    EXPECT_EQ(win.size(), QSize(1280, 880));
    EXPECT_EQ(win.windowTitle(), QString::fromUtf8("Kelvara \u2014 [Untitled.kelv \u00B7 Project Information]"));
    EXPECT_DOUBLE_EQ(win.view().camera().yaw, 34.0);
    EXPECT_DOUBLE_EQ(win.view().camera().pitch, 22.0);
    EXPECT_FALSE(win.view().showing_3d());
    EXPECT_EQ(win.status_bar().mono_font().family(), "Consolas");
    EXPECT_EQ(win.status_bar().mono_font().pointSize(), 9);
    EXPECT_EQ(win.status_bar().mono_font().styleHint(), QFont::Monospace);
    ASSERT_NE(win.view().canvas(), nullptr);
    // Compares addresses: the canvas shows the view's own scene, not another one with the same
    // content.
    EXPECT_EQ(win.view().canvas()->scene(), &win.view().scene());
    EXPECT_EQ(win.view().canvas()->minimumSize(), QSize(320, 200));
    ASSERT_NE(win.centralWidget(), nullptr);
    EXPECT_NE(win.centralWidget()->findChild<QWidget*>("ContentArea"), nullptr);
}

// A project panel that notes whether the fill guard is up while it fills.
class GuardWatchingPanel : public panels::PlaceholderPanel {
public:
    // The flag is held by reference and belongs to the test, so it has to outlive the window that
    // owns this panel.
    GuardWatchingPanel(panels::PanelHost& host, std::shared_ptr<hook_counters::HookCalls> calls, bool& filling_seen)
        : PlaceholderPanel(Step::project, host, false), calls_(std::move(calls)), filling_seen_(filling_seen) {}
    void fill() override {
        // Joined with the earlier value, so one fill without the guard leaves the flag false,
        // whatever later fills see.
        filling_seen_ = filling_seen_ && document().filling();
        // Counts in slot 0, the project step's, because this panel takes the place of the counting
        // one there.
        ++calls_->fill[0];
    }

private:
    std::shared_ptr<hook_counters::HookCalls> calls_;
    bool& filling_seen_;
};

TEST(MainWindowConstruction, FillsEveryStepThatHasAFillHookOnceWithTheFillGuardSet) {
    auto calls = std::make_shared<hook_counters::HookCalls>();
    WindowParts parts = hook_counters::counting_parts(calls);
    // Starts true, so it would also stay true if fill() never ran. The count of 1 for step 0 below
    // rules that out.
    bool filling_seen = true;
    parts.panels[Step::project] = [&filling_seen, calls](panels::PanelHost& host) {
        return std::make_unique<GuardWatchingPanel>(host, calls, filling_seen);
    };
    // A panel with no fill of its own.
    parts.panels[Step::results] = [](panels::PanelHost& host) {
        return std::make_unique<panels::PlaceholderPanel>(Step::results, host, true);
    };
    // Panels are built and filled inside this constructor, so the counts are final when it
    // returns.
    MainWindow win(std::move(parts));
    EXPECT_TRUE(filling_seen);
    EXPECT_FALSE(win.document().filling());
    // Exactly once each: 0 would be a step left unfilled, and 2 a step filled again. Slot 14 stays
    // at 0 because the Results panel was replaced by one that counts nothing.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(calls->fill[static_cast<std::size_t>(i)], 1) << "step " << i;
    EXPECT_EQ(calls->fill[14], 0);
}

TEST(MainWindowConstruction, AMissingPanelBuilderFailsTheConstruction) {
    WindowParts parts;
    bool later_builder_ran = false;
    // An empty builder for one step, while the other steps keep theirs.
    parts.panels[Step::modifiers] = nullptr;
    // Belongs to a step after the one without a builder, so the flag shows whether building went
    // on past the gap.
    parts.panels[Step::resistance] = [&later_builder_ran](panels::PanelHost& host) {
        later_builder_ran = true;
        return std::make_unique<panels::PlaceholderPanel>(Step::resistance, host, false);
    };
    // The constructor itself throws, so no half-built window is left to use.
    EXPECT_THROW(MainWindow win(std::move(parts)), std::logic_error);
    EXPECT_FALSE(later_builder_ran);
}

TEST(MainWindowAccessors, PaletteIconTintAndUnitsFollowTheProject) {
    MainWindow win;
    // The same object, not an equal copy: the window and the drawings share one light palette.
    EXPECT_EQ(&theme_palette(), &drawing::common::light_palette());
    EXPECT_EQ(icon_tint(), "#25303A");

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
        // Units are looked up from the project at each call, so one window can run through all the
        // cases. For "US" the depth suffix becomes "ft", and an unknown quantity gives an empty
        // suffix instead of an error.
        win.document().project_for_change().options.units = c.system;
        EXPECT_EQ(units(win.document(), c.quantity), QString::fromUtf8(c.suffix)) << c.system << " " << c.quantity;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
