// File > Open reads and checks the file on the background worker, so that
// the window stays drawn and keeps serving the pipe while a large project
// is read: what the window does meanwhile, and what it does when a change
// reaches the open project before the read one replaces it.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/project/project_file.h"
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
        win.file_actions().push_undo();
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

// A project asked to be opened while another run holds the worker (a
// dialog or the pipe asked for it beside an analysis) is refused as busy
// at once, never read on the window's thread: the project that is open
// stays, and the box says why.
TEST_F(OpenBesideTest, AnOpenBesideAnotherRunIsRefusedAsBusy) {
    MainWindow other;
    bool asked = false;
    bool opened = true;
    on_run = [&] {
        if (asked) return;
        asked = true;
        opened = other.file_actions().open(path);
    };
    const double blank = other.document().project().pile_total_length.value();
    runs::run_in_background(nullptr, QStringLiteral("Analysis"), [] {});
    EXPECT_TRUE(asked);
    EXPECT_FALSE(opened);
    EXPECT_EQ(runs_started, 1);
    EXPECT_EQ(other.document().project().pile_total_length.value(), blank);
    EXPECT_FALSE(other.document().file().has_value());
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, "Open failed");
    EXPECT_TRUE(host.requests[0].text.contains(QStringLiteral("an analysis (Analysis) is still running.")))
        << host.requests[0].text.toStdString();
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
    other.step_popups().set_active(Step::load_test);
    QCoreApplication::processEvents();
    auto* popup = dynamic_cast<StepPanelPopup*>(other.step_popups().popup(Step::load_test));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(table.rows_filled(), opened);
    EXPECT_TRUE(popup->accept_edits());
    QCoreApplication::processEvents();
    EXPECT_EQ(table.rows_filled(), opened);
}

// A project opened over another of as many levels shares none of them with
// it: the refill compares only the levels of the rows its table wrote (a
// screen of them), not the project's hundreds, and rewrites those that
// differ; the rows it did not write show the opened levels once seen, as in
// a window that opened the file first. So too over a project of one level
// fewer, whose levels the refill keeps where they are alike.
TEST_F(OpenBesideTest, AProjectOpenedOverAnotherComparesOnlyTheRowsItsTableWrote) {
    constexpr int LEVELS = 300;
    constexpr int SHOWN = 3;
    constexpr int UNSEEN = 200;
    static_assert(SHOWN < form_kit::DataTable::EAGER_ROWS && UNSEEN > form_kit::DataTable::EAGER_ROWS);
    const auto write = [this](const QString& name, const core::Project& p) {
        const QString file = dir.filePath(name);
        std::ofstream(file.toStdString()) << core::project::project_map_to_text(core::Value(core::project::to_dict(p)));
        return file;
    };
    core::Project p = win.document().project();
    testing::add_load_test_levels(p, LEVELS);
    const QString same_path = write("levels.kelv", p);
    core::Project longer = p;
    longer.load_test.points.push_back(testing::load_test_level(LEVELS));
    const QString longer_path = write("longer.kelv", longer);
    for (const int row : {SHOWN, UNSEEN}) p.load_test.points.edit(row).x = 99.0;
    const QString changed_path = write("changed.kelv", p);

    const auto panel_of = [](MainWindow& w) -> panels::LoadTestPanel& {
        return dynamic_cast<panels::LoadTestPanel&>(w.panel(Step::load_test));
    };
    const auto texts = [](const form_kit::DataTable& table, int row) {
        QStringList out;
        for (int c = 0; c < table.table()->columnCount(); ++c) {
            const QTableWidgetItem* item = table.table()->item(row, c);
            out << (item != nullptr ? item->text() : QString());
        }
        return out;
    };
    MainWindow fresh;
    ASSERT_TRUE(fresh.file_actions().open(changed_path));
    form_kit::DataTable& fresh_table = *panel_of(fresh).table();
    fresh_table.ensure_written(UNSEEN);

    struct Case {
        QString path;
        std::uint64_t rows_written;
        bool changed;
    };
    for (const Case& c : {Case{same_path, 0, false}, Case{longer_path, 0, false}, Case{changed_path, 1, true}}) {
        SCOPED_TRACE(c.path.toStdString());
        MainWindow other;
        panels::LoadTestPanel& panel = panel_of(other);
        form_kit::DataTable& table = *panel.table();
        ASSERT_TRUE(other.file_actions().open(same_path));
        const QStringList shown_before = texts(table, SHOWN);
        const std::uint64_t compared = panel.levels_compared();
        const std::uint64_t filled = table.rows_filled();
        ASSERT_TRUE(other.file_actions().open(c.path));
        EXPECT_EQ(panel.levels_compared() - compared,
                  static_cast<std::uint64_t>(form_kit::DataTable::EAGER_ROWS));
        EXPECT_EQ(table.rows_filled() - filled, c.rows_written);
        EXPECT_TRUE(table.waits_to_be_seen(UNSEEN));
        table.ensure_written(UNSEEN);
        EXPECT_EQ(texts(table, SHOWN) == shown_before, !c.changed);
        if (c.changed) {
            EXPECT_EQ(texts(table, SHOWN), texts(fresh_table, SHOWN));
            EXPECT_EQ(texts(table, UNSEEN), texts(fresh_table, UNSEEN));
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window

namespace kelvara::ui::main_window {
namespace {

// Stands for a user who, while the question about unsaved changes stands,
// lets another program save a newer version of the file, then discards.
class NewerWhileAsked : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        ++asked;
        if (request.title == QLatin1String("Unsaved changes") && meanwhile) std::exchange(meanwhile, {})();
        return request.kind == common::MessageKind::Question ? answer : QMessageBox::Ok;
    }
    QMessageBox::StandardButton answer = QMessageBox::Discard;
    std::function<void()> meanwhile;
    std::size_t asked = 0;
};

// The window holds what the file held when it was read: a file written
// while the open asked its question is read again, and the next save
// replaces nothing newer than what the window shows.
TEST(OpenAfterAQuestion, AFileWrittenWhileTheQuestionStoodIsReadAgain) {
    NewerWhileAsked host;
    const common::ScopedDialogHost scoped(host);
    QTemporaryDir dir;
    const QString path = dir.filePath("pile.kelv");
    MainWindow writer;
    writer.document().edit([](core::Project& p) { p.pile_total_length = 21.5; });
    ASSERT_TRUE(writer.file_actions().save(path));

    MainWindow win;
    bool edited = false;
    QObject watch;
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &watch, [&](bool running) {
        if (!running || edited) return;
        edited = true;
        // An assistant's edit reaches the window while it reads the file.
        win.document().edit([](core::Project& p) { p.pile_total_length = 9.0; });
    });
    host.meanwhile = [&] {
        core::Project newer = writer.document().project();
        newer.pile_total_length = 33.0;
        newer.info.title = "The newer version, of another size";
        std::ofstream(path.toStdString(), std::ios::trunc) << core::project::project_to_text(newer);
    };
    ASSERT_TRUE(win.file_actions().open(path));
    EXPECT_TRUE(edited);
    EXPECT_EQ(win.document().project().pile_total_length.value(), 33.0);
    EXPECT_FALSE(win.document().modified());
    EXPECT_EQ(win.document().project().info.title, "The newer version, of another size");
    // The save finds the file as the window read it: no question, and the
    // file keeps the newer content the window holds.
    const std::size_t asked = host.asked;
    ASSERT_TRUE(win.file_actions().save(QString()));
    EXPECT_EQ(host.asked, asked);
    std::ifstream in(path.toStdString());
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("The newer version, of another size"), std::string::npos);
}

}  // namespace
}  // namespace kelvara::ui::main_window
