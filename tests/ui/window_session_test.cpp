/*
 * Drives a real MainWindow by text commands through GuiSession and compares the replies with what
 * the window then holds: its project, undo stacks, results, file name and dialog requests. The
 * fixture keeps settings and project files in a temporary folder, and a recording host answers the
 * message boxes in place of a user. Where a reply must match the console's, a windowless
 * api::Session is given the same command and serves as the reference. The conversion tests also
 * put a hook into the units conversion, through which an edit or a cancel arrives while the work
 * is under way. Such a hook holds references to a test's locals or acts on the whole process, so
 * it is taken out again straight after the command.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/cancel.h"
#include "core/project/same_saved.h"
#include "core/runs/load_case_result.h"
#include "main_window_hook_counters.h"
#include "support/load_test_levels.h"
#include "ui/command_line/window_session.h"
#include "ui/common/dialogs.h"
#include "ui/threads/thread_handoff.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/units_conversion.h"
#include "ui_test_support.h"

namespace kelvara::ui::command_line {
namespace {

using test::ScopedEnv;
using test::RecordingHost;

using main_window::MainWindow;

// Member order matters here: each member is built from ones declared above it and destroyed before
// them. The window thus starts with the settings folder and the dialog host already in place, and
// is gone before either is taken away.
class WindowSessionTest : public ::testing::Test {
protected:
    WindowSessionTest()
        : history_folder("KELVARA_SETTINGS_DIR", dir.path().toUtf8()),
          scoped(host),
          calls(std::make_shared<main_window::hook_counters::HookCalls>()),
          win(main_window::hook_counters::counting_parts(calls)),
          session(win.services()) {
    }

    // Gives the window results of a run, as a finished run leaves them.
    void give_results() {
        // Both kinds of result are filled, load cases and a special, so that a test can tell
        // whether a change drops the one as well as the other.
        test::set_load_cases(win.document(), 1);
        win.document().update_results([](document::Results& r) {
            r.run.special.emplace_back("pushover", core::Map{{"points", core::List{}}});
        });
    }

    // Gives the project load-test levels of 40-row profiles.
    void give_levels(int levels) {
        // The levels are added to a copy, which then replaces the document's project as a whole;
        // the panels are refilled by hand afterwards. Levels already in the project stay, so the
        // argument is a number to add, not a total.
        core::Project p = win.document().project();
        testing::add_load_test_levels(p, levels);
        win.document().replace(std::move(p));
        win.refresh_all_from_project();
    }

    // The path is absolute, and the tests put it in quotation marks inside a command so that a
    // space in the temporary folder's name does not split it.
    std::string path_of(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    // The shared command history goes into the temporary folder.
    ScopedEnv history_folder;
    // The host must outlive the scope object below, which is built on it, and the window, whose
    // questions it records.
    RecordingHost host;
    common::ScopedDialogHost scoped;
    // Shared with the window's parts, which count their calls in it; a test compares a count from
    // before a command with the one after it.
    std::shared_ptr<main_window::hook_counters::HookCalls> calls;
    MainWindow win;
    GuiSession session;
};

// A file that cannot be opened reads as empty text, so a search in it simply finds nothing and the
// expectation that made the search fails.
std::string read_text(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Every command that changes the project: one undo step of the window, the
// panels refilled, the results of the old project gone.
TEST_F(WindowSessionTest, EachChangingCommandIsOneWindowUndoStepAndDropsTheResults) {
    // The commands run one after another on the same window, so the second line's 130 overwrites
    // the first line's 40, and the checks after the loop look for 130 and a batter angle of 3.
    const std::vector<std::string> changes = {
        "set options.n_increments 40",
        "set pile_batter_angle 3 options.n_increments 130",
        "add soils model=sand_reese phi=35 gamma=19",
        "edit layers 1 soil=none",
        "delete loads 1",
    };
    for (const std::string& line : changes) {
        // Results are given anew on each turn because the command before has dropped them; without
        // this the null check below would hold from the second turn on whatever the command did.
        give_results();
        const std::size_t steps = win.document().undo_stack().size();
        // The count is taken after the results are given, so that a refill seen below belongs to
        // the command. How often a panel is refilled is left open; it has to be at least once.
        const int fills = calls->fill[0];
        const api::Reply r = session.command(line);
        ASSERT_TRUE(r.ok) << line << ": " << r.text;
        EXPECT_EQ(win.document().undo_stack().size(), steps + 1) << line;
        EXPECT_GT(calls->fill[0], fills) << line;
        EXPECT_TRUE(win.document().modified()) << line;
        EXPECT_EQ(win.document().load_cases(), nullptr) << line;
        EXPECT_TRUE(win.document().results().run.special.empty()) << line;
    }
    EXPECT_EQ(win.document().project().options.n_increments, 130);
    EXPECT_EQ(static_cast<double>(win.document().project().pile_batter_angle), 3.0);
    // The history lands in the fixture's folder through the settings variable. This session was
    // given no source of its own, and its lines are expected to carry the word for typed commands.
    const std::string history = read_text(dir.filePath("command_history.jsonl"));
    EXPECT_NE(history.find("typed"), std::string::npos) << history;
    EXPECT_NE(history.find("delete loads 1"), std::string::npos) << history;
}

TEST_F(WindowSessionTest, UndoAndRedoGoThroughTheWindowStacks) {
    const auto before = win.document().project().options.n_increments;
    ASSERT_TRUE(session.command("set options.n_increments 40").ok);
    EXPECT_EQ(session.undo_count(), 1u);
    EXPECT_EQ(session.undo(), 0);
    EXPECT_EQ(win.document().project().options.n_increments, before);
    EXPECT_EQ(win.document().redo_stack().size(), 1u);
    EXPECT_EQ(session.redo(), 0);
    EXPECT_EQ(win.document().project().options.n_increments, 40);

    // A change made in a panel is undone by a command as well.
    win.file_actions().push_undo();
    // The undo snapshot was pushed before this write and so holds 40. Were the two lines swapped,
    // the snapshot would already hold 55 and the undo would bring back nothing older.
    win.document().project_for_change().options.n_increments = 55;
    EXPECT_TRUE(session.command("undo").ok);
    EXPECT_EQ(win.document().project().options.n_increments, 40);
}

TEST_F(WindowSessionTest, EmptyStacksAreRefused) {
    EXPECT_EQ(session.command("undo").text, "Nothing to undo.");
    EXPECT_EQ(session.command("redo").text, "Nothing to redo.");
}

TEST_F(WindowSessionTest, StateIsReadFromTheWindow) {
    EXPECT_FALSE(session.file().has_value());
    EXPECT_TRUE(session.results().special.empty());
    EXPECT_FALSE(session.results().load_cases.has_value());
    give_results();
    win.document().set_file(dir.filePath("a.kelv"));
    EXPECT_EQ(session.file(), path_of("a.kelv"));
    ASSERT_TRUE(session.results().load_cases.has_value());
    EXPECT_EQ(session.results().load_cases->size(), 1u);
    ASSERT_EQ(session.results().special.size(), 1u);
    EXPECT_EQ(session.results().special[0].first, "pushover");
    // A new run replaces the window's results: the session sees the new ones.
    test::set_load_cases(win.document(), 3);
    // The number goes from 1 to 3 although the session was told nothing, which shows that results
    // are looked up in the window at each call and not kept from the earlier one.
    EXPECT_EQ(session.results().load_cases->size(), 3u);
    const core::Map status = session.status();
    // Giving results and setting the file name are not changes of the project, so the undo count
    // is still zero here.
    EXPECT_EQ(status.get("undo")->to_double(), 0.0);

    session.set_modified(true);
    EXPECT_TRUE(win.document().modified());
    EXPECT_EQ(win.document().load_cases(), nullptr) << "marking the project modified drops the results";
}

// Listing a collection, and an item command refused before it changes
// anything, read the window's project and leave its change count alone: a
// count that moved would make the history take and compare a snapshot.
TEST_F(WindowSessionTest, CollectionReadsAndRefusedItemCommandsLeaveTheChangeCount) {
    const std::uint64_t before = win.document().changes();
    const std::size_t sections = win.document().project().sections.size();
    EXPECT_EQ(session.list("sections").size(), sections);
    const api::FieldPairs name{{"name", core::Value("S")}};
    // An index that lies past the end however many sections the starting project has: with 2
    // sections it is 7. The calls below go to the methods themselves, where a refusal is an
    // exception and not a reply.
    const core::Value beyond(static_cast<std::int64_t>(sections + 5));
    EXPECT_THROW(session.edit("sections", beyond, name), api::CommandError);
    EXPECT_THROW(session.insert("sections", beyond, name), api::CommandError);
    EXPECT_THROW(session.remove("sections", beyond), api::CommandError);
    EXPECT_EQ(win.document().changes(), before);
}

// The project is read through a view that cannot change it: only the door
// that counts a change hands out a writable one.
static_assert(std::is_same_v<decltype(std::declval<GuiSession&>().project()), const core::Project&>);
// Asked of a non-const session, where a writable overload would be chosen if there were one, and
// checked through the base class as well, since callers may hold either type. Nothing is
// constructed; a breach stops the build.
static_assert(std::is_same_v<decltype(std::declval<api::Session&>().project()), const core::Project&>);

// Commands that only read, asked of the window (a check and a special's
// refusal among them), leave its change count as it was.
TEST_F(WindowSessionTest, ReadingCommandsLeaveTheChangeCount) {
    test::set_load_cases(win.document(), 1);
    for (const char* line : {"info", "status", "get options.units", "list", "list loads", "check", "types soils",
                             "fields soil soft_clay", "results", "inputtext", "special buckling", "history 3"}) {
        const std::uint64_t before = win.document().changes();
        // The reply is ignored on purpose: some of these commands are refused, and the rule about
        // the change count holds for a refusal too.
        session.command(line);
        EXPECT_EQ(win.document().changes(), before) << line;
    }
}

TEST_F(WindowSessionTest, NewTakesTheUnitWordInAnyCaseAndRefusesOthers) {
    ASSERT_TRUE(session.command("new us").ok);
    EXPECT_EQ(win.document().project().options.units, "US");
    // This marks the document modified, the state in which a new project asks about unsaved
    // changes. That no request is recorded below therefore shows that the unit word is checked
    // before the question is put.
    win.file_actions().push_undo();
    EXPECT_EQ(session.command("new metric").text, "Units must be SI or US.");
    EXPECT_EQ(win.document().project().options.units, "US");
    EXPECT_TRUE(win.document().modified());
    EXPECT_TRUE(host.requests.empty()) << "a refused unit word asks nothing";
}

TEST_F(WindowSessionTest, NewCancelledAtTheUnsavedChangesQuestionKeepsTheProject) {
    win.file_actions().push_undo();
    win.document().project_for_change().options.n_increments = 77;
    host.answer = QMessageBox::Cancel;
    EXPECT_EQ(session.command("new SI").text, "New project was cancelled.");
    EXPECT_EQ(win.document().project().options.n_increments, 77);
    EXPECT_TRUE(win.document().modified());
    host.answer = QMessageBox::No;
    EXPECT_TRUE(session.command("new SI").ok);
    EXPECT_FALSE(win.document().modified());
}

TEST_F(WindowSessionTest, OpenAndSaveGoThroughTheWindow) {
    struct Case {
        const char* given;    // the name the save command is given
        const char* written;  // the file it writes, in the working folder
    };
    // The suffix .kelv is added when the name has no project suffix, so notes.txt becomes
    // notes.txt.kelv, while .JSON is accepted in capitals and kept. The last name is reduced to
    // again.kelv, although no folder sub exists.
    const std::vector<Case> cases = {
        {"pile", "pile.kelv"},
        {"upper.JSON", "upper.JSON"},
        {"notes.txt", "notes.txt.kelv"},
        {"sub/../again.kelv", "again.kelv"},
    };
    // The names given are relative, so the working folder has to be the temporary one for the
    // files to land there. It belongs to the whole process and is put back after the loop.
    const QString old_dir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const Case& c : cases) {
        const api::Reply r = session.command(std::string("save ") + c.given);
        ASSERT_TRUE(r.ok) << c.given << ": " << r.text;
        EXPECT_EQ(session.file(), path_of(c.written)) << c.given;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(c.written))) << c.given;
        EXPECT_FALSE(win.document().modified());
    }
    QDir::setCurrent(old_dir);

    win.document().project_for_change().options.n_increments = 12;
    ASSERT_TRUE(session.command("save").ok) << "the current file is written again";
    // The value 99 is never saved, so reading 12 after the open shows that the project came from
    // the file. The file is again.kelv because the loop's last save made it the current one.
    session.command("set options.n_increments 99");
    const api::Reply opened = session.command("open \"" + path_of("again.kelv") + "\"");
    ASSERT_TRUE(opened.ok) << opened.text;
    EXPECT_EQ(win.document().project().options.n_increments, 12);
    EXPECT_TRUE(win.document().undo_stack().empty());
    EXPECT_EQ(session.file(), path_of("again.kelv"));
}

// A save to another file is a Save As: the window saves there from then
// on, and its title and status line say so.
TEST_F(WindowSessionTest, ASaveToAnotherFileIsShownAsTheFileTheWindowNowSavesTo) {
    ASSERT_TRUE(session.command("save \"" + path_of("first.kelv") + "\"").ok);
    ASSERT_TRUE(session.command("save \"" + path_of("other.kelv") + "\"").ok);
    EXPECT_EQ(session.file(), path_of("other.kelv"));
    EXPECT_TRUE(win.windowTitle().contains(QStringLiteral("other.kelv"))) << win.windowTitle().toStdString();
    const QString status = win.frame().status_message->text();
    EXPECT_TRUE(status.contains(QString::fromStdString(path_of("other.kelv")))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("now saves to"))) << status.toStdString();
    // A further save without a name keeps other.kelv, so the switch lasts beyond the command that
    // made it.
    win.document().project_for_change().options.n_increments = 13;
    ASSERT_TRUE(session.command("save").ok);
    EXPECT_EQ(session.file(), path_of("other.kelv"));
}

TEST_F(WindowSessionTest, SaveWithoutAnyFileNameIsRefusedBeforeAnyDialog) {
    EXPECT_EQ(session.command("save").text, "No file name: use save <file.kelv>.");
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(WindowSessionTest, OpenFailuresLeaveTheWindowAsItWas) {
    ASSERT_TRUE(dir.isValid());
    // The folder carries the project suffix so that it passes the check of the name and fails at
    // reading; notes.txt is the opposite case, readable but refused for its suffix.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kelv"));
    std::ofstream(path_of("notes.txt")) << "{}";
    EXPECT_EQ(session.command("open \"" + path_of("folder.kelv") + "\"").text,
              "Cannot read " + path_of("folder.kelv") + ": Is a directory");
    // Refused in the console's words, never by a box nobody at the pipe sees.
    EXPECT_EQ(session.command("open \"" + path_of("notes.txt") + "\"").text, "Kelvara opens project files (*.kelv).");
    EXPECT_TRUE(host.requests.empty());
    EXPECT_FALSE(win.document().file().has_value());

    // A failed reopen of the file already open is a failure too, although
    // the window's file name is the one asked for; it says what the
    // console says of the same file.
    ASSERT_TRUE(session.command("save \"" + path_of("p.kelv") + "\"").ok);
    // Valid JSON with text where a number belongs, so the failure comes from the data check and
    // not from the parser. The temporary stream is closed at the end of the statement, before the
    // open below reads the file.
    std::ofstream(path_of("p.kelv"), std::ios::trunc) << "{\"pile_total_length\": \"long\"}";
    api::Session console;
    const std::string headless = console.command("open \"" + path_of("p.kelv") + "\"").text;
    EXPECT_EQ(headless, "Invalid project data:\npile_total_length: a finite number is required");
    EXPECT_EQ(session.command("open \"" + path_of("p.kelv") + "\"").text, headless);
}

TEST_F(WindowSessionTest, AnUnreadableProjectFileIsToldInOneSentenceOnEveryFrontEnd) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kelv"));
    // A plain open of a pipe for reading waits until something writes to it, and nothing here
    // does. The refusal has to come from the kind of file, or the test would hang.
    ASSERT_EQ(::mkfifo(path_of("fifo.kelv").c_str(), 0600), 0);
    std::ofstream(path_of("empty.kelv")).flush();
    // The length is given because the text contains zero bytes: two bytes of byte order mark and
    // two for each brace make 6. Without it the string would end at the first zero, after 3 bytes.
    std::ofstream(path_of("utf16.kelv"), std::ios::binary) << std::string("\xFF\xFE{\0}\0", 6);
    // The text is 35 characters long and stops inside the sections list, so the parser misses a
    // value at column 36, where the first section would begin.
    std::ofstream(path_of("cut.json")) << "{\"format_version\": 3, \"sections\": [";
    std::ofstream(path_of("list.vdx")) << "[]";
    // Failures to reach or read the file name its whole path, whereas failures of its content name
    // the file alone.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"missing.kelv", "File not found: " + path_of("missing.kelv")},
        {"folder.kelv", "Cannot read " + path_of("folder.kelv") + ": Is a directory"},
        {"fifo.kelv",
         "Cannot read " + path_of("fifo.kelv") + ": it is not an ordinary file but a device, a pipe or a socket"},
        {"empty.kelv",
         "Cannot read empty.kelv: it is not a Kelvara project file (invalid JSON at line 1, column 1: Expecting value)."},
        {"utf16.kelv",
         "Cannot read utf16.kelv: it is not UTF-8 text (byte 0xff at line 1, column 1; Kelvara project files are "
         "UTF-8 JSON)."},
        {"cut.json",
         "Cannot read cut.json: it is not a Kelvara project file (invalid JSON at line 1, column 36, in sections[0]: "
         "Expecting value)."},
        {"list.vdx", "Cannot read list.vdx: it is not a Kelvara project file (a JSON object is expected)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = "open \"" + path_of(c.name) + "\"";
        // The console.
        api::Session console;
        const api::Reply typed = console.command(command);
        EXPECT_FALSE(typed.ok);
        EXPECT_EQ(typed.text, c.text);
        // The window pipe's session.
        host.requests.clear();
        const api::Reply piped = session.command(command);
        EXPECT_FALSE(piped.ok);
        EXPECT_EQ(piped.text, c.text);
        EXPECT_TRUE(host.requests.empty());
        // The window's own Open.
        EXPECT_FALSE(win.file_actions().open(QString::fromStdString(path_of(c.name))));
        // The pipe's open above left the list empty, so this one request is from the window's own
        // Open, where a user is present to read a box.
        ASSERT_EQ(host.requests.size(), 1u);
        EXPECT_EQ(host.requests[0].title, "Open failed");
        EXPECT_EQ(host.requests[0].text.toStdString(), c.text);
        EXPECT_FALSE(win.document().file().has_value());
    }
}

TEST_F(WindowSessionTest, OpenExpandsTheHomeFolder) {
    ScopedEnv home("HOME", dir.path().toUtf8());
    ASSERT_TRUE(session.command("save \"" + path_of("home.kelv") + "\"").ok);
    // A new project has no file, so the name found after the open was set by that open and is not
    // left over from the save.
    ASSERT_TRUE(session.command("new SI").ok);
    const api::Reply r = session.command("open ~/home.kelv");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(session.file(), path_of("home.kelv"));
}

TEST_F(WindowSessionTest, ThePathCheckOfTheOwnerGuardsOpenAndSave) {
    // The check refuses by throwing, and the text of its error becomes the reply.
    session.set_path_check([](const std::string& path) {
        if (path.find("outside") != std::string::npos) throw api::CommandError("Refused: " + path);
    });
    std::ofstream(path_of("outside.kelv")) << "{}";
    EXPECT_EQ(session.command("open \"" + path_of("outside.kelv") + "\"").text, "Refused: " + path_of("outside.kelv"));
    // The name was given without a suffix, yet the refusal names outside.kelv: the check is handed
    // the completed name, the one that would be written.
    EXPECT_EQ(session.command("save \"" + path_of("outside") + "\"").text, "Refused: " + path_of("outside.kelv"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside")));
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(WindowSessionTest, RunRefusesForceAndFailsWithoutResults) {
    EXPECT_EQ(session.command("run force=yes").text,
              "'run force=yes' is not available in the GUI; correct the model instead.");
    EXPECT_TRUE(host.requests.empty());
    // The window's check stops the run: told as the console tells it of the
    // same project, with the errors as data.
    api::Session console(win.document().project());
    // The window's starting project has input errors, so both front ends must refuse it. The
    // console's reply is first confirmed to be that refusal; otherwise two equal replies of
    // another kind would pass the comparison.
    const api::Reply headless = console.command("run");
    ASSERT_FALSE(headless.ok);
    EXPECT_TRUE(headless.text.starts_with("Input errors \u2014 the analysis was not run:")) << headless.text;
    const api::Reply piped = session.command("run");
    EXPECT_FALSE(piped.ok);
    EXPECT_EQ(piped.text, headless.text);
    EXPECT_EQ(piped.data, headless.data);
}

TEST_F(WindowSessionTest, SpecialWordsAreCheckedAndNothingComputedIsSaidWithTheWordAsGiven) {
    // KMatrix and topy are accepted although the usage line does not list them, and the reply
    // repeats them as typed. A word that is not known gets the usage line instead.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"special KMatrix",
         "KMatrix was not computed: the window runs a special analysis after Run Analysis, with the analysis "
         "switched on."},
        {"special topy",
         "topy was not computed: the window runs a special analysis after Run Analysis, with the analysis switched "
         "on."},
        {"special bogus", "special pushover | buckling | stiffness | varlen | lrfd | sheardemand"},
    };
    for (const auto& [line, text] : cases) EXPECT_EQ(session.command(line).text, text) << line;
}

TEST_F(WindowSessionTest, UnitsConvertAsOneStepOnlyWhenTheSystemChanges) {
    // The starting project is already in SI, so this succeeds without converting and leaves no
    // undo step.
    ASSERT_TRUE(session.command("units SI").ok);
    EXPECT_TRUE(win.document().undo_stack().empty());
    const int fills = calls->fill[0];
    ASSERT_TRUE(session.command("units US").ok);
    EXPECT_EQ(win.document().project().options.units, "US");
    EXPECT_EQ(win.document().undo_stack().size(), 1u);
    EXPECT_GT(calls->fill[0], fills);
    EXPECT_TRUE(win.view().fit_pending());
}

// A large project's conversion is made behind the window, which serves
// meanwhile: an assistant's edit that comes then is converted with the
// rest, never lost, and stays its own undo step. Edits that keep coming
// leave the last conversion to the window's thread, where none can come.
TEST_F(WindowSessionTest, UnitsConvertBehindTheWindowWithTheEditsMadeMeanwhile) {
    // Large enough for the conversion to be made by the worker; a small project would convert at
    // once and leave no time for an edit to arrive.
    give_levels(300);
    GuiSession assistant(win.services());
    assistant.set_history_source(std::string("mcp"));
    // The number of edits that arrive during one conversion. Each edit makes the converted copy
    // out of date, so the work is tried again: one edit arrives in attempt 0, and attempt 1 runs
    // undisturbed.
    for (const int edits : {0, 1, 2}) {
        SCOPED_TRACE(edits);
        ASSERT_TRUE(session.command("units SI").ok);
        const int start = 12 + edits;
        ASSERT_TRUE(session.command("set water_table_depth " + std::to_string(start)).ok);
        const std::size_t depth = win.document().undo_stack().size();
        int attempts = 0;
        bool served = true;
        bool lengths_set = true;
        runs::set_units_conversion_hook([&] {
            const int attempt = attempts++;
            if (attempt >= edits) return;
            // The worker goes on only once the window has served the edit.
            auto edited = std::make_shared<std::promise<void>>();
            // The queued call holds the promise by shared pointer, so it can still be fulfilled
            // after the wait below has given up.
            std::future<void> done = edited->get_future();
            threads::queue_call(&win, [&, edited, attempt] {
                // Runs on the window's thread while the worker waits, so the conversion must still
                // count as an active run. Attempt 0 sets the depth to 20 and attempt 1 to 21.
                served = served && runs::background_run_active();
                lengths_set =
                    lengths_set && assistant.command("set water_table_depth " + std::to_string(20 + attempt)).ok;
                edited->set_value();
            });
            // The limit turns a window that serves nothing into a failed expectation; an endless
            // wait would hang the test.
            if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) served = false;
        });
        const api::Reply reply = session.command("units US");
        // Taken out before the first assertion, which may leave the test: the hook refers to
        // locals of this turn and must not outlive them.
        runs::set_units_conversion_hook({});
        ASSERT_TRUE(reply.ok) << reply.text;
        EXPECT_TRUE(served);
        EXPECT_TRUE(lengths_set);
        EXPECT_EQ(attempts, std::min(edits + 1, runs::UNITS_CONVERSION_ATTEMPTS));

        api::Session headless;
        // The reference sets the depth that stood last and converts it without a window: 12 with
        // no edit, 20 after one, 21 after two.
        ASSERT_TRUE(headless.command("set water_table_depth " + std::to_string(edits == 0 ? start : 19 + edits)).ok);
        ASSERT_TRUE(headless.command("units US").ok);
        EXPECT_EQ(win.document().project().options.units, "US");
        EXPECT_EQ(win.document().project().water_table_depth, headless.project().water_table_depth);
        // One step for each edit and one for the conversion: two edits make depth + 3.
        EXPECT_EQ(win.document().undo_stack().size(), depth + static_cast<std::size_t>(edits) + 1);
        // The conversion is the newest step, so a single undo brings back SI and leaves the
        // assistant's last depth in place, for instance 21 after two edits.
        win.file_actions().undo();
        EXPECT_EQ(win.document().project().options.units, "SI");
        ASSERT_TRUE(win.document().project().water_table_depth.has_value());
        EXPECT_EQ(win.document().project().water_table_depth->value(), edits == 0 ? start : 19.0 + edits);
    }
}

// A small project converts at once, without a run that would hold the
// Command Line's typing after it; past the size the run is made.
TEST_F(WindowSessionTest, OnlyALargeProjectIsConvertedBehindTheWindow) {
    // Counted in load-test levels, the change from converting at once to converting behind lies
    // above 240 and at or below 250.
    const struct {
        int levels;
        bool behind;
    } cases[] = {{0, false}, {240, false}, {250, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        ASSERT_TRUE(session.command("units SI").ok);
        // Only the difference is added, since the project keeps its levels from turn to turn: the
        // third turn adds 10 to the 240 already there.
        give_levels(c.levels - static_cast<int>(win.document().project().load_test.points.size()));
        bool ran_behind = false;
        // Set after the return to SI above, so that conversion cannot raise the flag. The hook is
        // called only when the worker converts, so the flag stays false for a project converted at
        // once.
        runs::set_units_conversion_hook([&] { ran_behind = true; });
        const api::Reply reply = session.command("units US");
        runs::set_units_conversion_hook({});
        ASSERT_TRUE(reply.ok) << reply.text;
        EXPECT_EQ(ran_behind, c.behind);
        EXPECT_EQ(win.document().project().options.units, "US");
    }
}

TEST_F(WindowSessionTest, ACancelledConversionConvertsNothing) {
    give_levels(300);
    ASSERT_TRUE(session.command("set water_table_depth 12").ok);
    const core::Project before = win.document().project();
    const std::size_t depth = win.document().undo_stack().size();
    // The cancel arrives from inside the conversion, when the run has begun but nothing has been
    // handed to the window.
    runs::set_units_conversion_hook([] { core::CANCEL_EVENT.set(); });
    const api::Reply reply = session.command("units US");
    runs::set_units_conversion_hook({});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, "The unit conversion was cancelled; nothing was converted.");
    // The whole project is compared with the copy taken before, as it would be saved, so a partly
    // converted value would show even with the unit word unchanged.
    EXPECT_TRUE(core::project::same_saved(win.document().project(), before));
    EXPECT_EQ(win.document().undo_stack().size(), depth);
    // A cancelled run must also end; one that still counted as active would leave the window busy.
    EXPECT_FALSE(runs::background_run_active());
}

TEST_F(WindowSessionTest, TwoSessionsShareOneWindow) {
    // Both sessions are built on the same window's services and hold no project of their own, so
    // an edit made by one is seen, and can be undone, by the other.
    GuiSession other(win.services());
    other.set_history_source(std::string("mcp"));
    ASSERT_TRUE(other.command("set options.n_increments 44").ok);
    EXPECT_EQ(session.project().options.n_increments, 44);
    ASSERT_TRUE(session.command("undo").ok);
    EXPECT_NE(other.project().options.n_increments, 44);
}

}  // namespace
}  // namespace kelvara::ui::command_line
