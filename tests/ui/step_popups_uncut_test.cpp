// Every step pop-up of the window on an example project, opened from the
// sidebar: each push button on show in it shows its whole text, also where
// the pop-up must scroll down on a small scaled screen (the test runs again
// at 1280x720 scaled by 1.5, StepPopupsUncutScaled1_5).
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/common/palette.h"
#include "support/button_text.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"

namespace kelvara::ui::main_window {
namespace {

const std::filesystem::path UNCUT_EXAMPLES =
    std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

// The narrowest screen the window is made for: 1280 px at 150 %.
constexpr int NARROWEST_SCREEN = 853;

TEST(StepPopupsUncut, EveryButtonOnShowInAStepPopupShowsItsWholeText) {
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < NARROWEST_SCREEN)
        GTEST_SKIP() << "skipped: the screen is narrower than 1280 px at 150 %; StepPopupsUncutScaled1_5 runs it there";
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    MainWindow win;
    win.document().project_for_change() =
        core::batch::load_project((UNCUT_EXAMPLES / "layered_sand_clay.kelv").string());
    win.refresh_all_from_project(true);
    win.show();
    for (const Step step : {Step::project, Step::options, Step::sections, Step::geometry, Step::soil_params,
                            Step::assign, Step::output_depths, Step::loading, Step::analysis}) {
        win.step_popups().set_active(step);
        StepPopup* popup = win.step_popups().popup(step);
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        if (!popup->isVisible()) continue;  // a step the project does not open
        for (const QPushButton* b : popup->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(popup)) continue;
            EXPECT_TRUE(testing::shows_its_text(*b))
                << common::step_label(step).toStdString() << ": \"" << b->text().toStdString() << "\" needs "
                << testing::button_text_need(*b) << " px, has " << testing::button_text_room(*b) << " (pop-up "
                << popup->width() << " x " << popup->height() << ")";
        }
        popup->accept();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
