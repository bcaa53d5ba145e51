// The boxes a run opens as it ends, shown as the window shows them (the
// window keeper fitting them to the screen): each opens large enough to
// read its first lines, its text whole and not in a scroll area, its frame
// on the screen and over the window. tests/ui/CMakeLists.txt runs it again
// on a small screen unscaled and scaled by 1.5, where the text's lines on
// one line are wider than the screen.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "core/model_check/check_finding.h"
#include "run_action_support.h"
#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/window_services.h"
#include "ui/runs/analysis_run.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::runs {
namespace {

namespace fs = std::filesystem;
using core::model_check::CheckFinding;

// What a box showed while it was up.
struct SeenBox {
    QString title;
    QRect frame;
    QRect label;
    QRect label_shown;
    bool scrolls = false;
};

QString where(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct BoxCase {
    const char* what;
    const char* title;
    // Brings the box up: a run, or the run's findings told.
    std::function<void(main_window::MainWindow&)> open;
};

// A result finding of the length the run's own have.
CheckFinding long_warning(int n) {
    return CheckFinding::warning(
        "KMAT-NEG" + std::to_string(n),
        "The stiffness of the pile on its soil springs is not positive even without the axial load (a spring of "
        "negative stiffness at the soil, the tip or the head), so the pile-head stiffness of this case is not shown.");
}

TEST(RunBoxes, EachOpensLargeEnoughToReadItsFirstLinesOverTheWindow) {
    const std::vector<BoxCase> cases = {
        {"a run whose first load case has no solution", "Error",
         [](main_window::MainWindow& win) {
             win.document().edit([](core::Project& p) { p.pile_head_loads.at(0).v1 = 50000.0; });
             QAction* f9 = ui::test::f9_action(win);
             ASSERT_NE(f9, nullptr);
             f9->trigger();
         }},
        {"the stiffness computation stopped", "Error",
         [](main_window::MainWindow& win) {
             warn_result_findings(win.services(), {CheckFinding::error("RUN00045", long_warning(0).message())});
         }},
        {"the result's warnings", "Analysis result warnings",
         [](main_window::MainWindow& win) {
             warn_result_findings(win.services(), {long_warning(1), long_warning(2), long_warning(3)});
         }},
    };
    const std::unique_ptr<QObject> keeper(window_keeper::install_window_keeper(qApp));
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        kelvara::testing::TempDir folder;
        kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
        main_window::MainWindow win;
        const fs::path dir = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
        win.document().project_for_change() = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
        win.refresh_all_from_project(true);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        win.setGeometry(area);
        win.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));

        std::vector<SeenBox> seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            SeenBox s{box->windowTitle(), box->frameGeometry()};
            if (label != nullptr) {
                s.label = QRect(label->mapTo(box, QPoint()), label->size());
                s.label_shown = label->visibleRegion().boundingRect().translated(s.label.topLeft());
            }
            s.scrolls = box->findChild<QScrollArea*>() != nullptr;
            seen.push_back(s);
            box->done(QMessageBox::Ok);
        });
        watch.start(0);
        c.open(win);
        ASSERT_TRUE(kelvara::testing::wait_until([&] {
            return std::any_of(seen.begin(), seen.end(), [&](const SeenBox& s) { return s.title == c.title; }) &&
                   QApplication::activeModalWidget() == nullptr;
        }));
        watch.stop();
        for (const SeenBox& s : seen) {
            if (s.title != c.title) continue;
            SCOPED_TRACE(where(s.frame).toStdString());
            EXPECT_FALSE(s.scrolls) << "the box's text is in a scroll area";
            ASSERT_FALSE(s.label.isEmpty());
            // Its text whole: as wide as a few words and every line shown.
            EXPECT_EQ(s.label_shown, s.label) << "shows " << where(s.label_shown).toStdString() << " of its text "
                                              << where(s.label).toStdString();
            EXPECT_GE(s.label.width(), std::min(240, area.width() / 3));
            EXPECT_TRUE(area.contains(s.frame)) << "off the screen " << where(area).toStdString();
            EXPECT_TRUE(win.frameGeometry().contains(s.frame.center()))
                << "not over the window " << where(win.frameGeometry()).toStdString();
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::runs
