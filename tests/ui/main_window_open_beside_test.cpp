// File > Open reads and checks the file on the background worker, so that
// the window stays drawn and keeps serving the pipe while a large project
// is read: what the window does meanwhile, and what it does when a change
// reaches the open project before the read one replaces it.
#include <algorithm>
#include <functional>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/load_test_levels.h"
#include "ui_test_support.h"
#include "ui/common/dialogs.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/load_test/load_test_panel.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {
namespace {

using test::RecordingHost;

class OpenBesideTest : public ::testing::Test {
protected:
    OpenBesideTest() : scoped(host) {
        win.push_undo();
        win.document().project_for_change().pile_total_length = 21.5;
        path = dir.filePath("pile.kelv");
        EXPECT_TRUE(win.file_actions().save(path));
        host.requests.clear();
        QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &reader,
                         [this](bool running) {
                             if (!running) return;
                             ++runs_started;
                             if (on_run) on_run();
                         });
    }

    RecordingHost host;
    common::ScopedDialogHost scoped;
    QTemporaryDir dir;
    MainWindow win;
    QString path;
    QObject reader;
    int runs_started = 0;
    // Called on the window thread as each run starts, while the window
    // waits for it.
    std::function<void()> on_run;
};

// Reading the text and building the project from it are each one run of
// the worker, whose nested loop keeps the window drawn; the project is
// installed only after both.
TEST_F(OpenBesideTest, TheFileIsReadAndCheckedOnTheWorker) {
    MainWindow other;
    std::vector<double> lengths_seen;
    on_run = [&] { lengths_seen.push_back(other.document().project().pile_total_length.value()); };
    const double blank = other.document().project().pile_total_length.value();
    ASSERT_TRUE(other.file_actions().open(path));
    EXPECT_EQ(runs_started, 2);
    EXPECT_EQ(lengths_seen, (std::vector<double>{blank, blank}));
    EXPECT_EQ(other.document().project().pile_total_length.value(), 21.5);
    EXPECT_EQ(other.document().file(), path);
    EXPECT_FALSE(other.document().modified());
    EXPECT_TRUE(host.requests.empty());
}

// A change that reaches the open project while the file is read (the pipe
// is served meanwhile) is asked about before it is replaced, as one made
// before the Open: Cancel there keeps it and the project it belongs to.
TEST_F(OpenBesideTest, AChangeMadeDuringTheReadIsAskedAbout) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool opened;
    };
    for (const Case& c : {Case{QMessageBox::Cancel, false}, Case{QMessageBox::Discard, true}}) {
        MainWindow other;
        bool changed = false;
        on_run = [&] {
            if (changed) return;
            changed = true;
            other.document().edit([](core::Project& p) { p.pile_total_length = 9.0; });
        };
        host.requests.clear();
        host.answer = c.answer;
        EXPECT_EQ(other.file_actions().open(path), c.opened);
        ASSERT_EQ(host.requests.size(), 1u);
        EXPECT_EQ(host.requests[0].title, "Unsaved changes");
        EXPECT_EQ(other.document().project().pile_total_length.value(), c.opened ? 21.5 : 9.0);
        EXPECT_EQ(other.document().modified(), !c.opened);
        EXPECT_EQ(other.document().file().has_value(), c.opened);
    }
}

// A project opened while another run holds the worker (the pipe asked for
// it beside an analysis) is read on the window's thread, as before, rather
// than refused.
TEST_F(OpenBesideTest, AnOpenBesideAnotherRunIsReadInPlace) {
    MainWindow other;
    bool asked = false;
    bool opened = false;
    on_run = [&] {
        if (asked) return;
        asked = true;
        opened = other.file_actions().open(path);
    };
    runs::run_in_background(nullptr, QStringLiteral("Analysis"), [] {});
    EXPECT_TRUE(opened);
    EXPECT_EQ(runs_started, 1);
    EXPECT_EQ(other.document().project().pile_total_length.value(), 21.5);
    EXPECT_TRUE(host.requests.empty());
}

// The Load Test table of an opened project is written by the Open's refill
// only as far as a person can see it (a table of thousands of levels takes
// long to write); opening its pop-up on its first rows, and its OK, write
// no row again.
TEST_F(OpenBesideTest, TheLevelsAreWrittenOnceByTheOpenAndNotByThePopUp) {
    constexpr int LEVELS = 120;
    testing::add_load_test_levels(win.document().project_for_change(), LEVELS);
    const QString levels_path = dir.filePath("levels.kelv");
    ASSERT_TRUE(win.file_actions().save(levels_path));
    MainWindow other;
    const form_kit::DataTable& table =
        *dynamic_cast<panels::LoadTestPanel&>(other.panel(Step::load_test)).table();
    const std::uint64_t before = table.rows_filled();
    ASSERT_TRUE(other.file_actions().open(levels_path));
    EXPECT_EQ(table.rows_filled() - before,
              static_cast<std::uint64_t>(std::min(LEVELS, form_kit::DataTable::EAGER_ROWS)));
    const std::uint64_t opened = table.rows_filled();
    other.set_active(Step::load_test);
    QCoreApplication::processEvents();
    auto* popup = dynamic_cast<StepPanelPopup*>(other.step_popups().popup(Step::load_test));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(table.rows_filled(), opened);
    EXPECT_TRUE(popup->accept_edits());
    QCoreApplication::processEvents();
    EXPECT_EQ(table.rows_filled(), opened);
}

}  // namespace
}  // namespace kelvara::ui::main_window
