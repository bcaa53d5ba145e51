// Values no design can have (a resistance factor of 9, plates that do not
// fit in their H section, a negative rotational spring, a shear-demand
// section below the pile's tip), at every door: an edit through the
// console, the MCP server and the window's
// pipe is refused naming the field and its range; a file that holds one
// opens, and the check of each door names it, the run of each is refused
// in the console's words with the errors as data, and the window's own run
// stops at its check's box.
#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "api/text/json_values.h"
#include "core/base/json.h"
#include "runs_test_host.h"
#include "ui/common/dialogs.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui {
namespace {

using core::Map;
using core::Value;

// The examples folder is found as a sibling of the resources folder that the build passes in.
std::string example(const char* name) { return std::string(KELVARA_RESOURCES) + "/../examples/" + name; }

// The cases fill this struct by position, so a new field must go in at the same place in each of
// them. The edit test uses setup, path, typed, value and sentence; the file test uses held and
// code.
struct DesignCase {
    const char* name;
    const char* example;
    std::vector<std::string> setup;  // commands that pass, before the edit
    std::string path;                // the edit refused ...
    std::string typed;               // ... as the console types it
    Value value;                     // ... as an assistant gives it
    std::string sentence;            // what every door that edits says
    // Writes straight into the project's fields, because the edits that go by path would refuse
    // the value. Paths count from 1 and the vectors from 0: lrfd_cases[1] is lrfd_cases.at(0).
    std::function<void(core::Project&)> held;  // a file that holds such a value
    std::string code;                // what every check names
};

// Gives the file cases the same H section that H_SETUP gives the edit cases, with the two
// thicknesses left open so that one of them can be made impossible.
core::Section h_section(const char* type, double tf, double tw) {
    core::Section s;
    s.name = "H";
    s.type_key = type;
    s.top = 0.0;
    s.bottom = 20.0;
    s.params = Map{{"length", 20.0},         {"depth", 300.0}, {"flange_width", 300.0}, {"flange_thickness", tf},
                   {"web_thickness", tw}, {"fy", 345000.0}, {"Es", 2e8}};
    return s;
}

// A section that does fit: two flanges of 20 in a depth of 300, and a web of 10 in a width of 300.
// The setup line therefore passes and only the later edit is refused. It must stay above CASES,
// which reads it while being initialized.
const std::string H_SETUP = "depth=300 flange_width=300 flange_thickness=20 web_thickness=10";

// The H limits follow from the other dimensions: half of depth 300 is 150, so a flange of 200 is
// refused, and a web of 400 is not below the flange width of 300. Each case names one code, which
// both the check and the refused run must show.
const DesignCase CASES[] = {
    {"a moment resistance factor of 9", "lrfd_pipe.kelv", {}, "lrfd_cases[1].phi_flexure", "9", Value(9.0),
     "lrfd_cases[1].phi_flexure must be greater than 0 and at most 1 (got 9).",
     [](core::Project& p) { p.lrfd_cases.at(0).phi_flexure = 9.0; }, "LRFD-PHI-MOMENT"},
    {"a shear resistance factor of 9", "lrfd_pipe.kelv", {}, "lrfd_cases[1].phi_shear", "9", Value(9.0),
     "lrfd_cases[1].phi_shear must be greater than 0 and at most 1 (got 9).",
     [](core::Project& p) { p.lrfd_cases.at(0).phi_shear = 9.0; }, "LRFD-PHI-SHEAR"},
    {"flanges that fill an H section's depth", "soft_clay_pile.kelv",
     {"edit sections 1 type=steel_h_strong " + H_SETUP}, "sections[1].params.flange_thickness", "200", Value(200.0),
     "sections[1].params.flange_thickness must be less than half of depth (150 mm): the two flange thicknesses fill "
     "the whole section depth (depth 300, flange_width 300, flange_thickness 200, web_thickness 10 mm).",
     [](core::Project& p) { p.sections.at(0) = h_section("steel_h_strong", 200.0, 10.0); }, "SECTION-GEOMETRY"},
    {"a web wider than an H section's flanges", "soft_clay_pile.kelv",
     {"edit sections 1 type=steel_h_weak " + H_SETUP}, "sections[1].params.web_thickness", "400", Value(400.0),
     "sections[1].params.web_thickness must be less than flange_width (300 mm): the web thickness is not smaller "
     "than the flange width (depth 300, flange_width 300, flange_thickness 20, web_thickness 400 mm).",
     [](core::Project& p) { p.sections.at(0) = h_section("steel_h_weak", 20.0, 400.0); }, "SECTION-GEOMETRY"},
    {"a head's rotational spring of -5", "soft_clay_pile.kelv", {"set loads[1].load_type 3"},
     "pile_head_loads[1].v2", "-5", Value(-5.0),
     "pile_head_loads[1].v2, the rotational stiffness of a head of load type 3, must be 0 or more (got -5 "
     "kN\u00b7m/rad).",
     [](core::Project& p) {
         // v2 is a rotational stiffness only for load type 3, so the type is set together with the
         // value, as the setup command does for the edit.
         p.pile_head_loads.at(0).load_type = 3;
         p.pile_head_loads.at(0).v2 = -5.0;
     },
     "ROT-SPRING-NEGATIVE"},
    {"a buckling head's rotational spring of -3", "soft_clay_pile.kelv", {}, "special.buckling_rot_stiffness", "-3",
     Value(-3.0),
     "special.buckling_rot_stiffness, the buckling analysis's rotational stiffness of the head, must be 0 or more "
     "(got -3 kN\u00b7m/rad).",
     [](core::Project& p) {
         // The switch, fixity, thrust and shear are filled in with the bad stiffness, so the file
         // holds a whole buckling request and not just a negative number.
         p.special.buckling_enabled = true;
         p.special.buckling_fixity = 2;
         p.special.buckling_rot_stiffness = -3.0;
         p.special.buckling_max_thrust = 100.0;
         p.special.buckling_shear = 10.0;
     },
     "ROT-SPRING-NEGATIVE"},
    {"shear-demand sections below the tip", "soft_clay_pile.kelv", {}, "special.sd_max_len", "40", Value(40.0),
     "special.sd_max_len must be at most the pile's length, 20 m (got 40 m).",
     [](core::Project& p) {
         // The file goes past the tip by another field than the edit: with length method 2 it
         // lists depths of 5, 40 and 80 on a 20 m pile, where the edit sets sd_max_len to 40. Both
         // belong to the same rule.
         p.special.shear_demand_enabled = true;
         p.special.sd_length_method = 2;
         p.special.sd_lengths = core::List{Value(5.0), Value(40.0), Value(80.0)};
         p.special.sd_move_ground = 10.0;
     },
     "SD-PAST-PILE"},
};

// Anything but a list, and a finding without a text code, counts as not naming it, so a reply of
// the wrong shape fails the expectation instead of being read as findings.
bool names_code(const Value& findings, const std::string& code) {
    if (!findings.is_list()) return false;
    for (const Value& f : findings.as_list())
        if (const Value* c = f.get("code"); c != nullptr && c->is_text() && c->as_text() == code) return true;
    return false;
}

// Takes the first finding with the code and needs it to carry a message; the result is empty if no
// finding has the code. Call it on a list of findings only.
std::string message_of(const Value& findings, const std::string& code) {
    for (const Value& f : findings.as_list())
        if (const Value* c = f.get("code"); c != nullptr && c->as_text() == code) return f.get("message")->as_text();
    return {};
}

class DesignLimitDoors : public ::testing::Test {
protected:
    // Runs before each test, once the members below, the window included, exist. Without it the
    // calls of mcp() could be passed on to a window, and the two doors would no longer be tested
    // apart.
    void SetUp() override { api::mcp::set_window_forwarding(false); }

    // A tool call of an assistant: through the MCP server's own session, or
    // through the window's pipe with the test's folder as its root.
    Value mcp(const std::string& tool, const Map& args) { return api::mcp::call_tool(tool, args); }
    // The last argument limits the call to the test's folder, which is why base() and file() put
    // their files there.
    Value piped(const std::string& tool, const Map& args) {
        return live::run_window_tool(win.services(), tool, args, 0, {dir.path().toStdString()});
    }
    // The example, copied where the assistant's folder is.
    std::string base(const DesignCase& c) {
        const QString path = dir.filePath(QString::fromUtf8(c.example));
        // Several cases share an example, and QFile::copy does not overwrite, so the first copy
        // serves them all. That holds as long as no test saves over it.
        if (!QFileInfo::exists(path)) QFile::copy(QString::fromStdString(example(c.example)), path);
        return path.toStdString();
    }
    // Makes the file in a session of its own, so none of the doors under test has seen the project
    // before. Each call overwrites the same held.kelv, so a path is good only until the next call.
    std::string file(const DesignCase& c) {
        api::Session s;
        s.open(example(c.example));
        c.held(s.project_for_change());
        const std::string path = dir.filePath("held.kelv").toStdString();
        s.save(path);
        return path;
    }

    // The order of these members matters. The folder must exist before the settings variable
    // points into it, and the host before it is installed; the window comes last, so it starts
    // with both in place and is destroyed before them.
    QTemporaryDir dir;
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    runs::testing_support::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    main_window::MainWindow win;
};

TEST_F(DesignLimitDoors, AnEditIsRefusedAtEveryDoorNamingTheFieldAndItsRange) {
    for (const DesignCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // A new console for each case, so no setup command carries over to the next one.
        api::Session console;
        ASSERT_TRUE(console.command("open \"" + example(c.example) + "\"").ok);
        for (const std::string& line : c.setup) ASSERT_TRUE(console.command(line).ok) << line;
        const api::Reply typed = console.command("set " + c.path + " " + c.typed);
        EXPECT_FALSE(typed.ok);
        // The whole sentence is compared, so rewording a refusal or changing how its numbers are
        // printed means updating CASES.
        EXPECT_EQ(typed.text, c.sentence);

        // The steps are shared by both doors, which differ only in the function passed in. A
        // failed ASSERT leaves just this lambda, so the other door and the remaining cases still
        // run.
        const auto assistant = [&](const char* door, const std::function<Value(const std::string&, const Map&)>& call) {
            SCOPED_TRACE(door);
            // Opening the example again drops what the previous case set up behind this door.
            const Value opened = call("kelvara_project", Map{{"action", "open"}, {"path", base(c)}});
            ASSERT_EQ(*opened.get("ok"), Value(true)) << core::to_json(opened);
            for (const std::string& line : c.setup)
                ASSERT_EQ(*call("kelvara_command", Map{{"command", line}}).get("ok"), Value(true)) << line;
            // The value goes in as a number under its path, not as console text, and must still
            // bring the console's sentence.
            const Value set = call("kelvara_model", Map{{"action", "set"}, {"values", Map{{c.path, c.value}}}});
            EXPECT_EQ(*set.get("ok"), Value(false));
            ASSERT_NE(set.get("error"), nullptr) << core::to_json(set);
            EXPECT_EQ(set.get("error")->as_text(), c.sentence);
        };
        assistant("MCP", [&](const std::string& t, const Map& a) { return mcp(t, a); });
        assistant("the window's pipe", [&](const std::string& t, const Map& a) { return piped(t, a); });
    }
}

TEST_F(DesignLimitDoors, AFileHoldingOneOpensAndEveryCheckAndRunNamesIt) {
    for (const DesignCase& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c);
        api::Session console;
        ASSERT_TRUE(console.command("open \"" + path + "\"").ok);
        const api::Reply checked = console.command("check");
        EXPECT_TRUE(names_code(checked.data, c.code)) << checked.text;
        // The console's message is the yardstick: the run's text and the window's box below are
        // both searched for it.
        const std::string message = message_of(checked.data, c.code);
        const api::Reply ran = console.command("run");
        ASSERT_FALSE(ran.ok);
        EXPECT_TRUE(ran.text.starts_with("Input errors \u2014 the analysis was not run:")) << ran.text;
        EXPECT_NE(ran.text.find(c.code + ": " + message), std::string::npos) << ran.text;
        // Brought into JSON form so that it can be set against the details an assistant receives.
        const Value details = api::jsonable(ran.data);

        // Here too a failed ASSERT ends only the door it happens in.
        const auto assistant = [&](const char* door, const std::function<Value(const std::string&, const Map&)>& call) {
            SCOPED_TRACE(door);
            ASSERT_EQ(*call("kelvara_project", Map{{"action", "open"}, {"path", path}}).get("ok"), Value(true));
            const Value found = call("kelvara_check", Map{});
            EXPECT_TRUE(names_code(*found.get("findings"), c.code)) << core::to_json(found);
            // The same sentence, codes and details as the console's run.
            const Value refused = call("kelvara_run", Map{});
            EXPECT_EQ(*refused.get("ok"), Value(false));
            ASSERT_NE(refused.get("error"), nullptr) << core::to_json(refused);
            // The text must equal the console's in full, not just contain the code.
            EXPECT_EQ(refused.get("error")->as_text(), ran.text);
            ASSERT_NE(refused.get("details"), nullptr) << core::to_json(refused);
            EXPECT_EQ(core::to_json(*refused.get("details")), core::to_json(details));
        };
        assistant("MCP", [&](const std::string& t, const Map& a) { return mcp(t, a); });
        assistant("the window's pipe", [&](const std::string& t, const Map& a) { return piped(t, a); });

        // The window's own run stops at its check's box, which names it.
        ASSERT_TRUE(win.file_actions().open(QString::fromStdString(path)));
        // Cleared after the file is opened, so boxes from the opening or from earlier cases cannot
        // pass for the run's own.
        host.boxes.clear();
        win.services().run_analysis();
        // One matching box is enough, whatever others the run shows, but title and message must be
        // in the same box.
        bool named = false;
        for (const auto& box : host.boxes)
            named = named || (box.title == QStringLiteral("Model check") &&
                              box.informative.contains(QString::fromStdString(message)));
        EXPECT_TRUE(named) << message;
        // Both no load cases and an empty list mean that the stopped run left no results.
        EXPECT_TRUE(win.document().load_cases() == nullptr || win.document().load_cases()->empty());
    }
}

// Load-test data shown beside the results with no level to show is told
// by the check of every door, as a warning: the run goes on.
TEST_F(DesignLimitDoors, LoadTestDataShownWithoutALevelIsToldByEveryCheck) {
    // Kept out of CASES because both loops there expect a refusal, while this finding lets the run
    // go on. The edit fields stay empty, as only held and code are used.
    const DesignCase c{"load-test data shown without a level", "soft_clay_pile.kelv", {}, "", "", Value(), "",
                       [](core::Project& p) { p.load_test.enabled = true; }, "LOADTEST-EMPTY"};
    const std::string path = file(c);
    api::Session console;
    ASSERT_TRUE(console.command("open \"" + path + "\"").ok);
    const api::Reply checked = console.command("check");
    ASSERT_TRUE(names_code(checked.data, c.code)) << checked.text;
    // Every finding with this code must be a warning; an error among them would stop the run
    // expected to pass below.
    for (const Value& f : checked.data.as_list())
        if (f.get("code")->as_text() == c.code) {
            EXPECT_EQ(f.get("level")->as_text(), "warning");
        }
    EXPECT_TRUE(console.command("run").ok);
    // Two lambdas have different types, so both are wrapped in the same std::function type to
    // share one list.
    for (const auto& call : {std::function<Value(const std::string&, const Map&)>(
                                 [&](const std::string& t, const Map& a) { return mcp(t, a); }),
                             std::function<Value(const std::string&, const Map&)>(
                                 [&](const std::string& t, const Map& a) { return piped(t, a); })}) {
        // This ASSERT stands in the test body itself, so a failure ends the whole test and the
        // second door is not tried.
        ASSERT_EQ(*call("kelvara_project", Map{{"action", "open"}, {"path", path}}).get("ok"), Value(true));
        EXPECT_TRUE(names_code(*call("kelvara_check", Map{}).get("findings"), c.code));
    }
}

}  // namespace
}  // namespace kelvara::ui
