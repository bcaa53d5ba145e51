// Opening a step's pop-up restyles none of its panel's controls more than
// once: Qt restyles a control, and everything it holds, each time it is
// moved into another parent, and a panel of many rows (the Load Test's,
// two profile buttons a level) then takes frames to come up. The test
// screen (800x600) is smaller than the Load Test's content, so its pop-up
// is fitted to the screen and scrolls.
#include <algorithm>
#include <string>

#include <QEvent>
#include <QHash>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "support/load_test_levels.h"
#include "ui/window_keeper/content_scroll.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/step_table.h"

namespace kelvara::ui::main_window {
namespace {


// Counts, for each control under root, how often Qt restyled it after it
// had been styled once (a style change reaching a polished control).
class Restyles final : public QObject {
public:
    explicit Restyles(QWidget& root) : root_(root) { qApp->installEventFilter(this); }
    ~Restyles() override { qApp->removeEventFilter(this); }
    Restyles(const Restyles&) = delete;
    Restyles& operator=(const Restyles&) = delete;

    int most() const {
        int m = 0;
        for (const int n : counts_) m = std::max(m, n);
        return m;
    }
    int controls() const { return static_cast<int>(counts_.size()); }

    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::StyleChange && obj->isWidgetType()) {
            auto* w = static_cast<QWidget*>(obj);
            if (w->testAttribute(Qt::WA_WState_Polished) && (w == &root_ || root_.isAncestorOf(w))) ++counts_[w];
        }
        return false;
    }

private:
    QWidget& root_;
    QHash<const QObject*, int> counts_;
};

struct Case {
    Step step;
    // Load-test levels in the project; a Load Test of many levels does not
    // fit the test screen.
    int levels;
    bool scrolls;
    // The most a control may be restyled by the first opening: Qt restyles
    // the controls inside a widget with a style sheet of its own twice when
    // an ancestor moves (the Loading panel's load-case tables and
    // illustration cards).
    int most = 1;
};

class PopupRestyle : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        core::Project p = panels::test::example("layered_sand_clay.kelv");
        if (GetParam().levels > 0) kelvara::testing::add_load_test_levels(p, GetParam().levels);
        win.document().replace(p);
        win.refresh_all_from_project();
        panels::test::settle();
    }
    StepPanelPopup* popup() { return dynamic_cast<StepPanelPopup*>(win.step_popups().popup(GetParam().step)); }
    // Opens the step's pop-up as its button does; the most any control of
    // its panel was restyled meanwhile.
    int open() {
        Restyles seen(*win.panel_widget(GetParam().step));
        win.step_popups().set_active(GetParam().step);
        panels::test::settle();
        return seen.most();
    }

    MainWindow win;
};

TEST_P(PopupRestyle, OpeningsRestyleEachControlOnceAtMostAndOpeningAgainNone) {
    EXPECT_LE(open(), GetParam().most);
    StepPanelPopup* shown = popup();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    auto* scroll = shown->findChild<window_keeper::ContentScroll*>();
    ASSERT_NE(scroll, nullptr);
    // The panel is in the pop-up's scroll area, which only shrinks below the
    // panel's size when the screen is too small for it.
    EXPECT_TRUE(scroll->isAncestorOf(shown->panel()));
    EXPECT_EQ(scroll->shrinks(), GetParam().scrolls);
    const QRect avail = shown->screen()->availableGeometry();
    EXPECT_LE(shown->frameGeometry().height(), avail.height());
    if (!GetParam().scrolls) {
        // Laid out as in the pop-up itself: never smaller than the content
        // needs, and no scroll bar.
        EXPECT_GE(shown->height(), shown->minimumSizeHint().height());
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_EQ(scroll->widget()->size(), scroll->viewport()->size());
    }
    ASSERT_TRUE(shown->accept_edits());
    panels::test::settle();
    EXPECT_EQ(open(), 0);
    EXPECT_TRUE(popup()->isVisible());
    popup()->accept_edits();
}

INSTANTIATE_TEST_SUITE_P(Steps, PopupRestyle,
                         ::testing::Values(Case{Step::load_test, 1000, true}, Case{Step::project, 0, false},
                                           Case{Step::options, 0, false}, Case{Step::sections, 0, false},
                                           Case{Step::geometry, 0, false}, Case{Step::soil_params, 0, false},
                                           Case{Step::assign, 0, false}, Case{Step::output_depths, 0, false},
                                           Case{Step::loading, 0, false, 2}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(step_row(info.param.step).key);
                         });

}  // namespace
}  // namespace kelvara::ui::main_window
