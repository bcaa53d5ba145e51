// The console's commands during a long export: the step line on a terminal
// and Ctrl+C, which cancels an export and ends the program otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "app/console_commands.h"
#include "core/base/cancel.h"
#include "load_test_project.h"
#include "reports/common/export_common.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::app {
namespace {

namespace fs = std::filesystem;
using kelvara::app::testing::load_test_project;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;
using std::chrono::milliseconds;

// The order is whatever the directory iteration yields, which is unspecified, so comparing the
// result with a list is dependable only when one name is expected, as in the tests below.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
}

TEST(ConsoleProgress, ShowsTheStepsOfALongExportOnATerminalOnly) {
    struct Case {
        const char* what;
        bool console;
        // Absolute times, not gaps: {0, 300, 600, 900} puts step 3 at 600 ms. That step is shown
        // and the one at 599 ms is not, so the limit itself counts as long enough.
        std::vector<int> step_ms;  // the clock at each step, from the first
        std::string shown;         // everything written, the finish included
    };
    const Case cases[] = {
        {"a quick export shows nothing", true, {0, 100, 599}, ""},
        {"steps after 0.6 s overwrite one line, cleared at the end", true, {0, 300, 600, 900},
         "\rstep 3\x1b[K\rstep 4\x1b[K\r\x1b[K"},
        {"output that is not a terminal gets nothing", false, {0, 700, 5000}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        // The clock handed to the progress reads this variable by reference, so assigning to it
        // moves time without sleeping. It must therefore be moved before the step it is meant for.
        std::chrono::steady_clock::time_point now{};
        ConsoleProgress progress(out, c.console, milliseconds(600), [&] { return now; });
        for (std::size_t i = 0; i < c.step_ms.size(); ++i) {
            now = std::chrono::steady_clock::time_point{} + milliseconds(c.step_ms[i]);
            progress.step("step " + std::to_string(i + 1));
        }
        // Called before the output is read because clearing the line is part of what is expected.
        // A quick export expects an empty string, so finishing must write nothing when no step was
        // shown.
        progress.finish();
        EXPECT_EQ(out.str(), c.shown);
    }
}

// The first step only starts the clock; the second, 700 ms later, is shown. Escape and bell bytes
// in the name must come out as visible text such as \x1b, while the closing erase sequence stays a
// real control. Nothing clears the line at the end, as finish is not called.
TEST(ConsoleProgress, AStepShowsTheControlsOfAGivenNameEscaped) {
    std::ostringstream out;
    std::chrono::steady_clock::time_point now{};
    ConsoleProgress progress(out, true, milliseconds(600), [&] { return now; });
    progress.step("first");
    now += milliseconds(700);
    progress.step("writing \x1b]0;TITLE\x07\x1b[2J.pdf");
    EXPECT_EQ(out.str(), "\rwriting \\x1b]0;TITLE\\x07\\x1b[2J.pdf\x1b[K");
}

// Had the clock kept running from the first export, "second export" would fall at 700 ms, past the
// 600 ms limit, and be shown. Restarted by finish, its steps fall at 0 and 100 ms.
TEST(ConsoleProgress, EachCommandStartsItsOwnClock) {
    std::ostringstream out;
    std::chrono::steady_clock::time_point now{};
    ConsoleProgress progress(out, true, milliseconds(600), [&] { return now; });
    progress.step("first export");
    now += milliseconds(700);
    progress.finish();
    // The next export begins 0.7 s after the first: its steps are quick.
    progress.step("second export");
    now += milliseconds(100);
    progress.step("still quick");
    progress.finish();
    EXPECT_EQ(out.str(), "");
}

// A report writer that writes part of its file, tells a step and is then
// interrupted (Ctrl+C), before testing the cancel request as the writers do
// between their steps.
void interrupted_writer(api::Session&, const api::ReportRequest& request) {
    write_file(request.path, "half a report");
    // Told before the signal is raised, so that the test finds this step on the line and then its
    // clearing.
    request.progress("Export PDF \u2014 computing\u2026 layout 1");
    ::raise(SIGINT);
    // The raise returns only after the signal's handler has run, so the request is already set
    // here. This call has to leave the writer, or the whole report would be written after all.
    reports::check_cancel();
    write_file(request.path, "the whole report");
}

// The cancel test comes first so that a stale request still set when the writer starts would stop
// it and fail the case.
void whole_writer(api::Session&, const api::ReportRequest& request) {
    reports::check_cancel();
    write_file(request.path, "the whole report");
}

TEST(ConsoleCommands, CtrlCCancelsAnExportAndLeavesTheFormerFile) {
    struct Case {
        const char* what;
        bool interrupted;
        bool stale_cancel;  // a cancel request left set before the command
    };
    const Case cases[] = {
        {"Ctrl+C in the middle", true, false},
        {"a cancel left from before does not stop the next export", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string target = (dir / "r.pdf").string();
        write_file(target, "the old report");
        api::Session session;
        session.set_report_writer(c.interrupted ? interrupted_writer : whole_writer);
        std::ostringstream shown;
        // With no delay even the first step is shown, so the expected text does not depend on how
        // fast the machine is.
        ConsoleProgress progress(shown, true, milliseconds(0));
        ConsoleCommands console(session, progress);
        // Set after the console is built and just before the command, so it is the sending of the
        // command that has to drop the old request.
        if (c.stale_cancel) core::CANCEL_EVENT.set();
        const api::Reply reply = console.send("export \"" + target + "\"");
        // The event is shared by the whole process; left set, it would reach into the next case or
        // test.
        core::CANCEL_EVENT.clear();
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"r.pdf"});
        if (c.interrupted) {
            EXPECT_FALSE(reply.ok);
            EXPECT_EQ(reply.text, "ExportCancelled: The export was cancelled.");
            EXPECT_EQ(read_file(target), "the old report");
            // The test never calls finish itself, so the clearing at the end shows that the
            // command also tidies the line when the export is cancelled.
            EXPECT_EQ(shown.str(), "\rExport PDF \u2014 computing\u2026 layout 1\x1b[K\r\x1b[K");
        } else {
            EXPECT_TRUE(reply.ok) << reply.text;
            EXPECT_EQ(read_file(target), "the whole report");
        }
    }
}

// The console's terminal, which presses Ctrl+C once the line shows the
// workbook's last sheet packed: past every table, where only the package's
// own parts are left to write.
class CtrlCAtTheLastSheet : public std::stringbuf {
public:
    bool pressed = false;

protected:
    // The text is stored first and then searched as a whole, because one step may arrive in
    // several pieces.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize put = std::stringbuf::xsputn(s, n);
        const std::string shown = str();
        // The latest step counts, since earlier ones stay in the buffer. "writing sheet 2 of 9"
        // parses but the numbers differ; "writing sheet 9 of 9" presses the key.
        const std::size_t at = shown.rfind("writing sheet ");
        unsigned long written = 0, total = 0;
        if (!pressed && at != std::string::npos &&
            std::sscanf(shown.c_str() + at, "writing sheet %lu of %lu", &written, &total) == 2 && written == total) {
            // Set before the raise, because later writes, such as the clearing of the line, still
            // find the same step in the buffer. A second signal after the export had ended would
            // end the test program.
            pressed = true;
            ::raise(SIGINT);
        }
        return put;
    }
};

TEST(ConsoleCommands, CtrlCAfterTheLastTableStillCancelsAnExcelExport) {
    const TempDir dir;
    const std::string target = (dir / "levels.xlsx").string();
    write_file(target, "the old workbook");
    api::Session session(load_test_project(4000));
    reports::attach_report_layer(session);
    CtrlCAtTheLastSheet terminal;
    std::ostream shown(&terminal);
    ConsoleProgress progress(shown, true, milliseconds(0));
    ConsoleCommands console(session, progress);
    const api::Reply reply = console.send("export \"" + target + "\"");
    core::CANCEL_EVENT.clear();
    // Shows that the interrupt came at the intended moment; the terminal's text is cut to keep a
    // failure message short.
    EXPECT_TRUE(terminal.pressed) << terminal.str().substr(0, 400);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, "ExportCancelled: The export was cancelled.");
    EXPECT_TRUE(read_file(target) == "the old workbook");  // not the new workbook's bytes
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"levels.xlsx"});
}

TEST(ConsoleCommands, AnExcelExportTellsItsSheetsAsItPacksThem) {
    const TempDir dir;
    api::Session session(load_test_project(3));
    reports::attach_report_layer(session);
    std::ostringstream shown;
    ConsoleProgress progress(shown, true, milliseconds(0));
    ConsoleCommands console(session, progress);
    const api::Reply reply = console.send("export \"" + (dir / "levels.xlsx").string() + "\"");
    ASSERT_TRUE(reply.ok) << reply.text;
    // A small workbook tells every sheet, in order, the last one included.
    const std::string text = shown.str();
    const std::size_t last = text.rfind(" of ");
    ASSERT_NE(last, std::string::npos) << text;
    // Skips the four characters of " of "; the number ends at the escape character that follows,
    // so "9\x1b[K" gives 9.
    const int total = std::stoi(text.substr(last + 4));
    EXPECT_GT(total, 6);  // the six profiles and the project's own tables
    std::size_t from = 0;
    for (int k = 1; k <= total; ++k) {
        const std::string step = "\rExport XLSX \u2014 computing\u2026 writing sheet " + std::to_string(k) + " of " +
                                 std::to_string(total) + "\x1b[K";
        const std::size_t at = text.find(step, from);
        ASSERT_NE(at, std::string::npos) << step;
        // Searching on from the end of each match proves the order, and other steps may stand
        // between. The erase sequence closing the pattern keeps a total of 1 from matching 12.
        from = at + step.size();
    }
}

TEST(ConsoleCommandsDeathTest, CtrlCOutsideAnExportEndsTheProgram) {
    // This style runs the child as a fresh start of the test program rather than a bare fork,
    // which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit with 0 is reached only if the signal did not kill the child, and then the
    // expectation fails. A console that merely exists, with no export running, must leave Ctrl+C
    // its default effect.
    EXPECT_EXIT(
        {
            api::Session session;
            std::ostringstream shown;
            ConsoleProgress progress(shown, true);
            ConsoleCommands console(session, progress);
            ::raise(SIGINT);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace kelvara::app
