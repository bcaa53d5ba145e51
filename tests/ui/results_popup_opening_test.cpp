// The Results pop-up as F9 opens it in a window as large as the screen:
// the summary line, its two buttons and every plot choice show whole as
// it opens, and the chart takes what is left below or beside them.
// tests/ui/CMakeLists.txt runs it on a laptop's screen scaled by 1.25, on
// a small screen scaled by 1.5 and on the least screens a scale of 2
// leaves.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "run_action_support.h"
#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"
#include "ui/panels/results/results_panel.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::panels {
namespace {

namespace fs = std::filesystem;

QString where(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The part of w that shows, in its own pixels.
QRect shown_part(const QWidget& w) { return w.isVisible() ? w.visibleRegion().boundingRect() : QRect(); }

TEST(ResultsPopupOpening, TheSummaryItsButtonsAndEveryPlotChoiceShowAndTheChartTheRest) {
    // Its screens are those tests/ui/CMakeLists.txt names, not the
    // off-screen platform's own.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").contains(QStringLiteral("configfile=")))
        GTEST_SKIP() << "judged on the screens tests/ui/CMakeLists.txt names";
    const std::unique_ptr<QObject> keeper(window_keeper::install_window_keeper(qApp));
    kelvara::testing::TempDir folder;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    main_window::MainWindow win;
    const fs::path dir = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    win.document().project_for_change() = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
    win.refresh_all_from_project(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    win.setGeometry(area);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QAction* f9 = ui::test::f9_action(win);
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    ASSERT_TRUE(kelvara::testing::wait_until([&win] { return win.document().has_results(); }));
    QDialog* popup = win.step_popups().popup(main_window::Step::results);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    ui::test::settle();
    auto& panel = dynamic_cast<ResultsPanel&>(win.panel(main_window::Step::results));
    SCOPED_TRACE("pop-up at " + where(popup->frameGeometry()).toStdString() + " on " + where(area).toStdString());
    EXPECT_TRUE(area.contains(popup->frameGeometry()));

    std::vector<const QWidget*> whole = {panel.summary_label(), panel.summary_button(), panel.report_button(),
                                         panel.py_curves_button(), panel.browser_button()};
    for (const QPushButton* b : panel.plot_buttons()) whole.push_back(b);
    for (const QWidget* w : whole) {
        const QString name = qobject_cast<const QAbstractButton*>(w) != nullptr
                                 ? static_cast<const QAbstractButton*>(w)->text()
                                 : static_cast<const QLabel*>(w)->text();
        EXPECT_EQ(shown_part(*w), w->rect()) << name.toStdString() << " shows " << where(shown_part(*w)).toStdString()
                                             << " of " << where(w->rect()).toStdString();
    }
    // The chart below them or beside them, over none of them: in view at
    // least a few rows of pixels tall, or, on a screen too short for it
    // beside them, below the pop-up's fold, which scrolls down to it.
    const canvas::PlotView& chart = *panel.plot_view();
    const QRect chart_at(chart.mapTo(popup, QPoint()), chart.size());
    for (const QWidget* w : whole) {
        const QRect at(w->mapTo(popup, QPoint()), w->size());
        EXPECT_FALSE(at.intersects(chart_at)) << where(at).toStdString() << " over the chart at "
                                              << where(chart_at).toStdString();
    }
    const QRect chart_shown = shown_part(chart);
    const auto* scroll = popup->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    const bool scrolls_to_it = scroll != nullptr && scroll->verticalScrollBar()->maximum() > 0;
    EXPECT_TRUE(chart_shown.height() >= 60 || scrolls_to_it) << "the chart shows " << where(chart_shown).toStdString();
    const int controls_bottom = panel.browser_button()->mapTo(popup, QPoint(0, panel.browser_button()->height())).y();
    EXPECT_GE(chart.mapTo(popup, QPoint()).y(), controls_bottom);
}

}  // namespace
}  // namespace kelvara::ui::panels
