// Every step pop-up, made as the window starts and filled while closed,
// opens no narrower than its content: on a desktop a pop-up is framed and
// placed at the size it is mapped at, and one that Qt widens to its
// content's least width once shown runs past the screen's right edge. The
// test runs again on a small screen scaled by 1.5
// (StepPopupsOpenAtTheirSizeScaled1_5).
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <gtest/gtest.h>

#include "loading_panel_fixture.h"
#include "support/temp_dir.h"
#include "ui/common/steps.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"

namespace kelvara::ui::main_window {
namespace {

using common::Step;

void settle_popup_opening() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The size a window has as Qt shows it (and asks the server to map it).
class SizeAtShow : public QObject {
public:
    explicit SizeAtShow(QWidget& window) : window_(window) { window.installEventFilter(this); }
    ~SizeAtShow() override { window_.removeEventFilter(this); }
    std::optional<QSize> size() const { return size_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) size_ = window_.size();
        return false;
    }

private:
    QWidget& window_;
    std::optional<QSize> size_;
};

class StepPopupsOpenAtTheirSize : public ::testing::Test {
protected:
    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
};

// Made as the window started, a pop-up was sized by the hints its nested
// layouts gave when it was made, before the project filled it: Pile
// Sections, Geometry and Soil Parameters opened narrower than what they
// held. (The height is not judged: a pop-up holding wrapped text opens at
// the height its layout hints, short of the height the text takes at its
// width, as it did when made at its first opening.)
TEST_F(StepPopupsOpenAtTheirSize, EachOpensNoNarrowerThanItsContentWithItsFrameOnTheScreen) {
    struct Case {
        const char* name;
        // The example opened in the window; none: the blank project.
        const char* example;
    };
    const std::vector<Case> cases = {{"blank project", nullptr},
                                     {"special analyses", "special_analyses.kelv"},
                                     {"layered sand and clay", "layered_sand_clay.kelv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow win;
        win.showMaximized();
        settle_popup_opening();
        if (c.example != nullptr) {
            win.document().replace(panels::loading::test::example_project(c.example));
            win.document().clear_history();
            win.services().refill(false);
            settle_popup_opening();
        }
        int opened = 0;
        for (const Step step : common::ALL_STEPS) {
            StepPopup* popup = win.step_popups().popup(step);
            if (popup == nullptr) continue;
            SCOPED_TRACE(common::step_label(step).toStdString());
            const SizeAtShow at_show(*popup);
            win.step_popups().set_active(step, true);
            settle_popup_opening();
            // A step the project leaves closed opens no pop-up.
            if (!popup->isVisible()) continue;
            ++opened;
            ASSERT_TRUE(at_show.size().has_value());
            EXPECT_GE(at_show.size()->width(), popup->layout()->totalMinimumSize().width())
                << "opened " << at_show.size()->width() << " px wide, widened to " << popup->width();
            const QRect available = popup->screen()->availableGeometry();
            const QRect frame = popup->frameGeometry();
            EXPECT_TRUE(available.contains(frame)) << "frame at (" << frame.x() << ", " << frame.y() << "), "
                                                   << frame.width() << " x " << frame.height() << " on "
                                                   << available.width() << " x " << available.height();
            win.step_popups().close_all(true);
            settle_popup_opening();
        }
        EXPECT_GE(opened, 8);
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
