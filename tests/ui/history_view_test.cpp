// The history view of the command window: the tail of the shared history
// at start, and the entries that arrive later, with the window's own
// typed and assistant commands left out (they were logged when they ran).
#include <unistd.h>

#include <memory>
#include <string>

#include <QLineEdit>
#include <QColor>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "support/temp_dir.h"
#include "ui/common/warning_colours.h"
#include "ui/command_line/command_window.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::command_line {
namespace {

namespace history = api::command_history;
using main_window::MainWindow;

constexpr const char* HEADER = "— recent commands (type 'history' for numbers, 'replay a-b' to run again) —";

// One history line as another process (or this one) writes it.
std::string record_line(int pid, const std::string& src, const std::string& cmd, const std::string& out = {},
                        bool ok = true) {
    std::string escaped;
    for (char c : out) {
        if (c == '\n') escaped += "\\n";
        else if (c == '\r') escaped += "\\r";
        else escaped += c;
    }
    return "{\"t\": \"2026-12-18 10:11:12\", \"pid\": " + std::to_string(pid) + ", \"src\": \"" + src +
           "\", \"cmd\": \"" + cmd + "\", \"ok\": " + (ok ? "true" : "false") + ", \"out\": \"" + escaped + "\"}\n";
}

class HistoryViewTest : public ::testing::Test {
protected:
    void open_window() {
        win = std::make_unique<MainWindow>();
        cw = win->command_window();
        ASSERT_NE(cw, nullptr);
    }
    void append(const std::string& text) {
        std::string all = testing::read_file(history::path());
        testing::write_file(history::path(), all + text);
    }
    QStringList lines() const { return cw->log()->toPlainText().split(QLatin1Char('\n')); }
    // New entries come in as one text, which the log writes a piece at a
    // time across turns of the event loop.
    void show_new() {
        win->document().history().show_new();
        for (int turns = 0; cw->log_pending() && turns < 10000; ++turns) QCoreApplication::processEvents();
        ASSERT_FALSE(cw->log_pending());
    }

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    std::unique_ptr<MainWindow> win;
    CommandWindow* cw = nullptr;
};

TEST_F(HistoryViewTest, MissingOrEmptyHistoryShowsNoHeader) {
    open_window();
    EXPECT_EQ(lines().size(), 1);
    win.reset();
    append("");
    open_window();
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(HistoryViewTest, StartShowsTheLastTwentyLabelsUnderTheHeader) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += record_line(7, "cli", "get n" + std::to_string(i), "out\nmore", i != 30);
    append(text);
    open_window();
    const QStringList log = lines();
    ASSERT_EQ(log.size(), 22);
    EXPECT_EQ(log[1], QString::fromUtf8(HEADER));
    EXPECT_EQ(log[2], QStringLiteral("[CLI 10:11:12] get n11"));
    EXPECT_EQ(log[21], QStringLiteral("[CLI 10:11:12] get n30  (failed)"));
}

TEST_F(HistoryViewTest, NewEntriesOfOtherProcessesShowWithTheirOutput) {
    open_window();
    const int other = ::getpid() + 1;
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += "row " + std::to_string(i) + (i < 10 ? "\n" : "");
    append(record_line(other, "mcp", "list sections", ten) + record_line(other, "gui", "set x 1", "not shown") +
           record_line(other, "cli", "status", "a\r\nb"));
    win->document().history().show_new();
    QStringList expected{QStringLiteral("Kelvara v1.0.4 — ready."), QStringLiteral("[MCP 10:11:12] list sections")};
    for (int i = 1; i <= 8; ++i) expected << QStringLiteral("    row %1").arg(i);
    expected << QStringLiteral("    … (2 more lines)") << QStringLiteral("[GUI 10:11:12] set x 1")
             << QStringLiteral("[CLI 10:11:12] status") << QStringLiteral("    a") << QStringLiteral("    b");
    EXPECT_EQ(lines(), expected);
    // Read from the last position: nothing is shown twice.
    win->document().history().show_new();
    EXPECT_EQ(lines(), expected);
}

// Thousands of entries at once, as an edit of every level of a large load
// test brings, leave the log as writing each would: its last lines, the
// window's own typed entries among them left out as ever.
TEST_F(HistoryViewTest, ThousandsOfNewEntriesLeaveTheLogsLastLines) {
    const int other = ::getpid() + 1;
    const struct {
        const char* what;
        int own_every;  // every n-th record typed in this window (0: none)
    } cases[] = {{"another process's", 0}, {"most of them this window's", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_window();
        std::string records;
        QStringList all = lines();
        for (int i = 1; i <= 3000; ++i) {
            const std::string cmd = "set load_test.points[" + std::to_string(i) + "].x 0.5";
            if (c.own_every != 0 && i % c.own_every != 0) {
                records += record_line(::getpid(), "typed", cmd, "done");
                continue;
            }
            records += record_line(other, i % 2 == 0 ? "gui" : "cli", cmd, "one\ntwo");
            all << QStringLiteral("[%1 10:11:12] ").arg(i % 2 == 0 ? "GUI" : "CLI") + QString::fromStdString(cmd);
            if (i % 2 != 0) all << QStringLiteral("    one") << QStringLiteral("    two");
        }
        append(records);
        show_new();
        EXPECT_EQ(lines(), all.mid(all.size() - COMMAND_LOG_MAX_BLOCKS));
        testing::write_file(history::path(), "");
    }
}

// The entries shown together are coloured as each would be on its own: a
// warning's continued lines take its colour, the next entry starts afresh.
TEST_F(HistoryViewTest, EntriesShownTogetherKeepTheirOwnColours) {
    open_window();
    const int other = ::getpid() + 1;
    append(record_line(other, "cli", "run", "Warning: the pile is short\n  under the load") +
           record_line(other, "cli", "status", "fine") + record_line(other, "cli", "Error: none", "done"));
    show_new();
    std::vector<std::pair<QString, bool>> shown;
    for (QTextBlock b = cw->log()->document()->firstBlock(); b.isValid(); b = b.next()) {
        QTextCursor cursor(b);
        cursor.movePosition(QTextCursor::NextCharacter);
        shown.emplace_back(b.text(), cursor.charFormat().foreground().color() ==
                                         QColor(QString::fromLatin1(common::WARNING_COLOUR)));
    }
    const std::vector<std::pair<QString, bool>> expected{
        {QStringLiteral("Kelvara v1.0.4 — ready."), false},
        {QStringLiteral("[CLI 10:11:12] run"), false},
        {QStringLiteral("    Warning: the pile is short"), true},
        {QStringLiteral("      under the load"), true},
        {QStringLiteral("[CLI 10:11:12] status"), false},
        {QStringLiteral("    fine"), false},
        {QStringLiteral("[CLI 10:11:12] Error: none"), false},
        {QStringLiteral("    done"), false},
    };
    EXPECT_EQ(shown, expected);
}

TEST_F(HistoryViewTest, OwnTypedAndAssistantEntriesAreNotShownAgain) {
    open_window();
    const int me = ::getpid();
    append(record_line(me, "typed", "get a", "x") + record_line(me, "mcp", "get b", "y") +
           record_line(me, "gui", "set c 1") + record_line(me + 1, "typed", "get d"));
    win->document().history().show_new();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Kelvara v1.0.4 — ready."), QStringLiteral("[GUI 10:11:12] set c 1"),
                                    QStringLiteral("[TYPED 10:11:12] get d")}));
}

TEST_F(HistoryViewTest, TypedCommandIsLoggedOnceAndNotAsAnEdit) {
    open_window();
    cw->input()->setText(QStringLiteral("set pile_head_above_ground 2"));
    QTest::keyClick(cw->input(), Qt::Key_Return);
    const QStringList after_command = lines();
    cw->history_tick();
    cw->history_tick();
    EXPECT_EQ(lines(), after_command);
    const history::ReadResult all = history::read();
    ASSERT_EQ(all.records.size(), 1u);
    EXPECT_EQ(all.records[0].as_map().at("src").as_text(), "typed");
    EXPECT_EQ(all.records[0].as_map().at("cmd").as_text(), "set pile_head_above_ground 2");
}

TEST_F(HistoryViewTest, TypedLineFirstRecordsPendingEditsAndShowsNewEntries) {
    open_window();
    win->document().project_for_change().pile_head_above_ground = 1.0;  // an edit not yet settled
    append(record_line(::getpid() + 1, "cli", "status"));
    cw->input()->setText(QStringLiteral("fit"));
    QTest::keyClick(cw->input(), Qt::Key_Return);
    // The other process's entry shows at once; the edit's, worked out
    // behind the window, once it is written, in its place in the history.
    EXPECT_EQ(lines().size(), 4);
    win->document().history().settle();
    cw->history_tick();
    const QStringList log = lines();
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[1], QStringLiteral("[CLI 10:11:12] status"));
    EXPECT_EQ(log[2], QStringLiteral("0001> fit"));
    EXPECT_EQ(log[3], QStringLiteral("view fitted"));
    EXPECT_TRUE(log[4].startsWith(QStringLiteral("[GUI ")));
    EXPECT_TRUE(log[4].endsWith(QStringLiteral("] set pile_head_above_ground 1.0")));
    // The window command itself is not recorded.
    const history::ReadResult all = history::read();
    ASSERT_EQ(all.records.size(), 2u);
    EXPECT_EQ(all.records[1].as_map().at("src").as_text(), "gui");
}

TEST_F(HistoryViewTest, LinesOfOtherKindsAreSkipped) {
    open_window();
    append("not json\n[1, 2]\n{\"cmd\": \"\"}\n" + record_line(1, "cli", "get z"));
    win->document().history().show_new();
    EXPECT_EQ(lines().back(), QStringLiteral("[CLI 10:11:12] get z"));
    EXPECT_EQ(lines().size(), 2);
}

}  // namespace
}  // namespace kelvara::ui::command_line
