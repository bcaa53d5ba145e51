#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "api/files/path_confinement.h"
#include "api/history/command_history.h"
#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/batch/batch.h"
#include "support/load_test_levels.h"
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

using main_window::MainWindow;

// Stands for the user: every box that reaches it is counted and declined.
class LiveWindowToolsUserHost : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        asked.push_back(request.title);
        return QMessageBox::No;
    }
    std::vector<QString> asked;
};

// A window with the folder of the assistant's server, the history and the
// files of the test in one temporary folder.
class WindowToolsTest : public ::testing::Test {
protected:
    WindowToolsTest() = default;

    // A call as the server hands it over, with the folders it may use.
    core::Value call(const std::string& tool, const core::Map& args = {}) {
        return run_window_tool(win.services(), tool, args, 0, {dir.path().toStdString()});
    }
    std::string path_of(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ScopedEnv history{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    LiveWindowToolsUserHost user;
    common::ScopedDialogHost scoped{user};
    MainWindow win;
};

TEST_F(WindowToolsTest, AnUnknownToolIsRefusedWithoutATrace) {
    const core::Value reply = call("kelvara_nothing");
    EXPECT_EQ(reply, core::Value(core::Map{{"ok", false}, {"error", "Unknown tool 'kelvara_nothing'."}}));
    EXPECT_EQ(win.document().history().command_number(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("command_history.jsonl")));
}

TEST_F(WindowToolsTest, ToolsActOnTheWindowsProjectAsOneUndoStepEach) {
    const core::Value set = call("kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", 40}}}});
    ASSERT_EQ(*set.get("ok"), core::Value(true)) << core::to_json(set);
    EXPECT_EQ(win.document().project().options.n_increments, 40);
    EXPECT_EQ(win.document().undo_stack().size(), 1u);
    EXPECT_TRUE(win.document().modified());

    const core::Value status = call("kelvara_status");
    EXPECT_EQ(status.get("status")->get("undo")->to_double(), 1.0) << core::to_json(status);
    const core::Value undo = call("kelvara_command", {{"command", "undo"}});
    EXPECT_EQ(*undo.get("ok"), core::Value(true)) << core::to_json(undo);
    EXPECT_NE(win.document().project().options.n_increments, 40);
    EXPECT_EQ(win.document().history().command_number(), 3) << "each call is echoed with the next number";
}

// The call is the assistant's in the history, once, and shows in the log
// of the hidden command window without showing it.
TEST_F(WindowToolsTest, ACallIsRecordedAsTheAssistantsAndEchoedInTheLog) {
    call("kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", 40}}}});
    call("kelvara_command", {{"command", "add thrusts"}});
    win.document().history().sync(true);
    std::vector<std::pair<std::string, std::string>> records;
    for (const core::Value& v : api::command_history::read().records)
        records.emplace_back(v.get("src")->as_text(), v.get("cmd")->as_text());
    EXPECT_EQ(records, (std::vector<std::pair<std::string, std::string>>{{"mcp", "set options.n_increments=40"},
                                                                         {"mcp", "add thrusts"}}));

    auto* window = win.command_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->log()->toPlainText().contains(QStringLiteral("0001> set options.n_increments=40")))
        << window->log()->toPlainText().toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(win.isVisible());
}

// A call that only reads costs what it reads: no snapshot of the whole
// project is taken for the history, whose records stay as they were; a
// change, by a call or in the window between calls, is still recorded once.
TEST_F(WindowToolsTest, ReadingCallsTakeNoSnapshotOfTheProjectAndChangesAreStillRecorded) {
    auto* window = win.command_window();
    ASSERT_NE(window, nullptr);
    call("kelvara_status");  // whatever the window's start left pending is settled here
    const std::uint64_t before = window->history_snapshots();
    using Records = std::vector<std::pair<std::string, std::string>>;
    Records expected{{"mcp", "status"}};
    const struct {
        const char* tool;
        core::Map args;
        const char* recorded;
    } reads[] = {
        {"kelvara_model", {{"action", "get"}, {"target", "options.units"}}, "get options.units"},
        {"kelvara_command", {{"command", "get options.units"}}, "get options.units"},
        {"kelvara_status", {}, "status"},
        {"kelvara_model", {{"action", "list"}, {"target", "loads"}}, "list loads"},
        {"kelvara_project", {{"action", "info"}}, "info"},
        {"kelvara_project", {{"action", "units"}}, "units"},
        {"kelvara_model", {{"action", "types"}, {"target", "sections"}}, "types sections"},
        {"kelvara_model", {{"action", "fields"}, {"target", "loads"}}, "fields loads"},
        {"kelvara_command", {{"command", "list loads"}}, "list loads"},
        {"kelvara_command", {{"command", "help"}}, "help"},
    };
    for (const auto& read : reads) {
        const core::Value reply = call(read.tool, read.args);
        EXPECT_EQ(*reply.get("ok"), core::Value(true)) << core::to_json(reply);
        expected.emplace_back("mcp", read.recorded);
    }
    window->history_tick();
    window->history_tick();
    EXPECT_EQ(window->history_snapshots(), before);
    EXPECT_EQ(call("kelvara_model", {{"action", "get"}, {"target", "options.units"}}).get("value")->as_text(), "SI");

    call("kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", 40}}}});
    win.document().project_for_change().options.n_increments = 41;
    call("kelvara_model", {{"action", "get"}, {"target", "options.n_increments"}});
    window->history_tick();
    window->history_tick();
    window->finish_history_job();
    Records records;
    for (const core::Value& v : api::command_history::read().records)
        records.emplace_back(v.get("src")->as_text(), v.get("cmd")->as_text());
    expected.insert(expected.end(), {{"mcp", "get options.units"},
                                     {"mcp", "set options.n_increments=40"},
                                     {"gui", "set options.n_increments 41"},
                                     {"mcp", "get options.n_increments"}});
    EXPECT_EQ(records, expected);
}

// An assistant's edit of a large project leaves its load test where it was:
// the window's undo step, its history baseline and the project hold one
// load test between them, and undoing brings the old value back.
TEST_F(WindowToolsTest, AnEditOfALargeProjectKeepsOneLoadTestForTheProjectAndItsUndoStep) {
    auto* window = win.command_window();
    ASSERT_NE(window, nullptr);
    core::Project large = win.document().project();
    kelvara::testing::add_load_test_levels(large, 50);
    win.document().replace(std::move(large));
    win.document().history().renew_base();

    const core::Value reply =
        call("kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", 40}}}});
    EXPECT_EQ(*reply.get("ok"), core::Value(true)) << core::to_json(reply);
    const document::ProjectDocument& doc = win.document();
    ASSERT_FALSE(doc.undo_stack().empty());
    EXPECT_TRUE(doc.undo_stack().back().load_test.points.shares_with(doc.project().load_test.points));
    EXPECT_EQ(doc.project().options.n_increments, 40);
    window->history_tick();
    window->history_tick();
    window->finish_history_job();

    EXPECT_EQ(*call("kelvara_command", {{"command", "undo"}}).get("ok"), core::Value(true));
    EXPECT_NE(doc.project().options.n_increments, 40);
    EXPECT_EQ(doc.project().load_test.points.size(), 50u);
}

TEST_F(WindowToolsTest, TheToolsSessionIsTheServersOwnAgainAfterEveryCall) {
    api::Session& own = api::mcp::tool_session();
    call("kelvara_status");
    EXPECT_EQ(&api::mcp::tool_session(), &own);
    EXPECT_THROW(call("kelvara_status", {{"bogus", 1}}), core::TypeError);
    EXPECT_EQ(&api::mcp::tool_session(), &own);
    EXPECT_EQ(win.document().history().command_number(), 1) << "a call refused for its arguments is not echoed";
}

TEST_F(WindowToolsTest, PathsStayInsideTheServersFolders) {
    ASSERT_TRUE(call("kelvara_project", {{"action", "save"}, {"path", path_of("inside.kelv")}}).get("ok")->as_bool());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("inside.kelv")));
    const std::string outside = QDir(elsewhere.path()).filePath("outside.kelv").toStdString();
    const core::Value saved = call("kelvara_project", {{"action", "save"}, {"path", outside}});
    EXPECT_EQ(*saved.get("ok"), core::Value(false));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(outside)));
    const core::Value exported = call("kelvara_export", {{"path", QDir(elsewhere.path()).filePath("r.json").toStdString()}});
    EXPECT_EQ(*exported.get("ok"), core::Value(false));
}

TEST_F(WindowToolsTest, ALinkInsideThatLeadsOutIsJudgedByWhereItLeads) {
    // The links' targets do not exist yet: taken for new names inside, the
    // window's own writers would have followed them out.
    const QString out = elsewhere.path();
    const struct {
        const char* link;
        const char* tool;
        const char* action;
    } cases[] = {{"d.kelv", "kelvara_project", "save"}, {"d.json", "kelvara_export", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(QFile::link(QDir(out).filePath(c.link), dir.filePath(c.link)));
        core::Map args{{"path", path_of(c.link)}};
        if (c.action != nullptr) args.set("action", std::string(c.action));
        const core::Value reply = call(c.tool, args);
        EXPECT_EQ(*reply.get("ok"), core::Value(false));
        EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) << c.link;
        EXPECT_TRUE(QFileInfo(dir.filePath(c.link)).isSymLink());
    }
}

TEST_F(WindowToolsTest, BoxesRaisedDuringACallComeBackWithTheReplyNotOnScreen) {
    // Read, then refused by the window's check of its values.
    std::ofstream(path_of("broken.kelv")) << "{\"pile_total_length\": \"long\"}";
    const core::Value reply = call("kelvara_project", {{"action", "open"}, {"path", path_of("broken.kelv")}});
    EXPECT_EQ(*reply.get("ok"), core::Value(false));
    // The refusal is the console's for the same file, not a pointer to a box
    // nobody at the pipe sees.
    EXPECT_EQ(reply.get("error")->as_text(), "Invalid project data:\npile_total_length: a finite number is required");
    const core::Value* messages = reply.get("window_messages");
    ASSERT_NE(messages, nullptr) << core::to_json(reply);
    ASSERT_EQ(messages->as_list().size(), 1u);
    EXPECT_EQ(messages->as_list()[0].as_text().rfind("Open failed: ", 0), 0u);
    EXPECT_TRUE(user.asked.empty());
}

// A run asked for while the user reads a box of the window (a verdict) is
// answered busy with the reason, at once, and runs nothing: its results
// would open over the box.
TEST_F(WindowToolsTest, ARunWhileTheUserReadsABoxIsAnsweredBusy) {
    win.show();
    QMessageBox verdict(QMessageBox::Information, QStringLiteral("LRFD Check"), QStringLiteral("All combinations pass."),
                        QMessageBox::Ok, &win);
    verdict.setWindowModality(Qt::ApplicationModal);
    verdict.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &verdict);
    const core::Value refused = call("kelvara_run");
    EXPECT_EQ(*refused.get("ok"), core::Value(false)) << core::to_json(refused);
    EXPECT_NE(refused.get("error")->as_text().find("\"LRFD Check\" open"), std::string::npos) << core::to_json(refused);
    EXPECT_FALSE(win.document().has_results());
    // A read goes on meanwhile, and the run is tried once the box is closed.
    EXPECT_EQ(*call("kelvara_status").get("ok"), core::Value(true));
    verdict.close();
    const core::Value ran = call("kelvara_run");
    EXPECT_EQ(core::to_json(ran).find("The window is busy"), std::string::npos) << core::to_json(ran);
}

// The question before unsaved changes are lost is the user's to answer:
// the call waits for it and follows the answer.
TEST_F(WindowToolsTest, QuestionsDuringACallReachTheUser) {
    call("kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", 41}}}});
    user.asked.clear();
    const core::Value reply = call("kelvara_project", {{"action", "new"}});
    EXPECT_EQ(user.asked, std::vector<QString>{"Unsaved changes"});
    EXPECT_EQ(*reply.get("ok"), core::Value(true)) << "the user answered No: discard and go on";
    EXPECT_EQ(reply.get("window_messages"), nullptr);
}

// A layer without soil is an error at every door: the console's session
// refuses the run, and so does the window's pipe, whichever tool asks for
// it, without a question to the user that would hold the call. So is a
// layer whose soil resists nothing with its inputs: a weak rock whose
// initial mass modulus is left at zero, which is refused rather than
// analysed as if the layer were not there, and named for that rather than
// only by its strength's usual range.
TEST_F(WindowToolsTest, ARunOverALayerWithoutSoilIsRefusedAtEveryDoorWithoutAQuestion) {
    struct Case {
        const char* name;
        void (*change)(core::Project&);
        std::vector<std::string> told;  // what a refusal names, one of them
    };
    const Case cases[] = {
        {"no soils", [](core::Project& p) { p.soils.clear(); }, {"LAYER-NO-MATERIAL", "NO soil material"}},
        {"an index past the soils", [](core::Project& p) { p.layers[0].soil_idx = 5; },
         {"LAYER-NO-MATERIAL", "NO soil material"}},
        {"a weak rock without its initial mass modulus",
         [](core::Project& p) {
             p.soils[0].model_key = "weak_rock";
             p.soils[0].params = core::Map{{"qu", 5000.0}, {"rqd", 50.0}, {"krm", 0.0005}, {"Eir", 0.0}};
         },
         {"SOIL-RESISTANCE-ZERO", "give no lateral soil resistance"}},
    };
    struct Door {
        const char* name;
        std::function<std::string(WindowToolsTest&, const core::Project&)> refusal;  // empty: ran
    };
    const auto pipe_reply = [](const core::Value& reply) {
        return *reply.get("ok") == core::Value(true) ? std::string() : core::to_json(reply);
    };
    const Door doors[] = {
        {"the console",
         [](WindowToolsTest&, const core::Project& p) {
             api::Session console{core::Project(p)};
             try {
                 console.run(false);
             } catch (const core::Error& e) {
                 return std::string(e.what());
             }
             return std::string();
         }},
        {"the pipe's run tool",
         [&](WindowToolsTest&, const core::Project&) { return pipe_reply(call("kelvara_run")); }},
        {"the pipe's command tool",
         [&](WindowToolsTest&, const core::Project&) {
             return pipe_reply(call("kelvara_command", {{"command", "run"}}));
         }},
    };
    const core::Project example =
        core::batch::load_project(KELVARA_RESOURCES "/../examples/soft_clay_pile.kelv");
    for (const Case& c : cases) {
        core::Project p = example;
        c.change(p);
        for (const Door& door : doors) {
            SCOPED_TRACE(std::string(c.name) + " at " + door.name);
            win.document().replace(core::Project(p));
            user.asked.clear();
            const std::string refusal = door.refusal(*this, p);
            EXPECT_TRUE(user.asked.empty());
            EXPECT_TRUE(std::any_of(c.told.begin(), c.told.end(),
                                    [&](const std::string& t) { return refusal.find(t) != std::string::npos; }))
                << refusal;
            EXPECT_EQ(win.document().load_cases(), nullptr);
            // The window answers the next call, not "busy".
            EXPECT_EQ(*call("kelvara_status").get("ok"), core::Value(true));
        }
    }
}

TEST(WindowToolLog, EchoAndOutcomeEntries) {
    struct Case {
        core::Value reply;
        QStringList entries;
    };
    const std::vector<Case> cases = {
        {core::Value(core::Map{{"ok", true}, {"status", core::Map{}}}), {"0007> status"}},
        {core::Value(core::Map{{"ok", true}, {"text", "Done."}}), {"0007> status", "Done."}},
        {core::Value(core::Map{{"ok", false}, {"text", "first\nsecond\nthird"}}),
         {"0007> status", "! first\n  second\n  third"}},
        {core::Value(core::Map{{"ok", false}, {"error", "bad value"}, {"text", "ignored"}}),
         {"0007> status", "! bad value"}},
        {core::Value(core::Map{{"ok", false}, {"error", ""}}), {"0007> status", "! failed"}},
        {core::Value(core::Map{{"text", "no ok counts as ok"}}), {"0007> status", "no ok counts as ok"}},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::log_entries(7, "status", c.reply), c.entries) << core::to_json(c.reply);
}


// The assistant's server holds its folder as the one it found at its start
// and hands that hold over with each call: once another user moves the
// folder aside and puts one of his at its name, the window refuses the
// call's export and save, naming the folder, as the server itself would,
// and writes nothing in his.
TEST_F(WindowToolsTest, AFolderPutInPlaceOfTheServersIsRefusedNamingIt) {
    QTemporaryDir area;
    const std::string root = area.filePath("mine").toStdString();
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(root)));
    api::PathConfinement server;
    server.set_roots({root});
    const std::vector<std::string> held = server.root_ids();
    ASSERT_TRUE(QDir().rename(QString::fromStdString(root), area.filePath("mine.aside")));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(root)));
    const std::string why = " is not used: " + root +
                            " is no longer the folder this MCP server was given, as it was moved or replaced since; "
                            "start the server again with a folder of yours alone.";
    for (const auto& [tool, path] : {std::pair<std::string, std::string>{"kelvara_export", root + "/r2.json"},
                                     {"kelvara_project", root + "/r3.kelv"}}) {
        SCOPED_TRACE(tool);
        core::Map args{{"path", path}};
        if (tool == "kelvara_project") args.set("action", "save");
        const core::Value reply = run_window_tool(win.services(), tool, args, 0, {root}, held);
        EXPECT_EQ(*reply.get("ok"), core::Value(false)) << core::to_json(reply);
        EXPECT_NE(core::to_json(reply).find("The path " + path + why), std::string::npos) << core::to_json(reply);
    }
    EXPECT_TRUE(QDir(QString::fromStdString(root)).isEmpty());
    // Without the hold (a server that forwards none), the folder at the
    // name when the call runs is taken.
    const core::Value unheld = run_window_tool(win.services(), "kelvara_export", {{"path", root + "/r4.json"}}, 0, {root});
    EXPECT_EQ(*unheld.get("ok"), core::Value(true)) << core::to_json(unheld);
}

}  // namespace
}  // namespace kelvara::ui::live
