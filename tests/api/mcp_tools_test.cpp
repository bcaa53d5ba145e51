// The eight MCP tools: their table as the client sees it and what each does
// with the session.
#include "api/mcp/mcp_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/mcp/mcp_tool_bodies.h"
#include "api/session/session.h"
#include "api/text/json_values.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "mcp_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api::mcp {
namespace {

using core::List;
using core::Map;
using core::Value;
namespace fs = std::filesystem;

// Checks the tool table on its own, then the thinning of profiles, then drives the tools by name
// through the fixture's call(). The fixture puts its own session_ behind the tools, so most tool
// tests make a call and compare the reply with what session_ answers directly or with its undo
// count. State carries from one call to the next within a test: the numbers expected late in a
// test follow from the adds, saves and undos before them.
const fs::path EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

// Splits at each '\n' and keeps empty pieces, so the result has one entry more than the text has
// newlines: "a\n\nb" gives "a", "", "b". An empty text gives one empty string, which is why
// front() on the result is valid for any text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The search runs in the loop condition; start then moves one past the newline found. When
    // none is left, the loop ends with start at the last piece, which the push after the loop
    // adds.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

// ---------------------------------------------------------------- table

TEST(McpToolTable, ToolsInOrderWithTheirDescriptionLines) {
    // One row per tool in table order. The line count includes blank lines, and the first line is
    // compared whole, so rewording a description's opening or adding a line to it means changing
    // the row here too.
    struct Expected {
        const char* name;
        std::size_t lines;
        const char* first;
    };
    const std::vector<Expected> expected = {
        {"kelvara_status", 1,
         "Session state: file, units, mode, numbers of sections/soils/layers/load cases, results present, undo depth."},
        {"kelvara_project", 4, "Project file and unit system."},
        {"kelvara_model", 13, "Read or change the model."},
        {"kelvara_check", 1, "Model check. Findings with level \"error\" stop kelvara_run (as in the GUI)."},
        {"kelvara_run", 5, "Run an analysis."},
        {"kelvara_results", 5, "Results of the last run."},
        {"kelvara_export", 6,
         "Write a report (.xlsx, .docx, .pdf) or data (.json, .csv summary, .kelv project copy)."},
        {"kelvara_command", 2,
         "Run one text command of the Kelvara Command Line, e.g. \"help\", \"info\", \"edit loads 1 v1=150\", \"run\","},
    };
    // Fatal on purpose: with fewer tools than rows the loop below would index past the end of the
    // table.
    ASSERT_EQ(tools().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A reference, not a copy, because the last check in the loop compares addresses:
        // find_tool must hand back the very entry of tools().
        const ToolInfo& t = tools()[i];
        EXPECT_EQ(t.name, expected[i].name);
        const std::vector<std::string> lines = lines_of(t.description);
        EXPECT_EQ(lines.size(), expected[i].lines) << t.name;
        EXPECT_EQ(lines.front(), expected[i].first);
        // A newline at the end would show up in lines_of as an extra empty line.
        EXPECT_NE(t.description.back(), '\n');
        EXPECT_EQ(find_tool(t.name), &t);
    }
    // Names are matched with their case: one capital letter is enough for no tool to be found, and
    // the answer is then a null pointer.
    EXPECT_EQ(find_tool("kelvara_Status"), nullptr);
}

// The descriptions are laid out in columns by blanks, so the exact number of blanks is part of the
// text under test.
TEST(McpToolTable, IndentedLinesKeepTheirBlanks) {
    const std::vector<std::string> model = lines_of(find_tool("kelvara_model")->description);
    EXPECT_EQ(model[1], "");
    EXPECT_EQ(model[2], "    action / target:");
    // Six blanks, the five characters of "get" in its quotes and four blanks make 15, the column
    // at which the explanation starts.
    EXPECT_EQ(model[3].substr(0, 15), "      \"get\"    ");
    // A continuation line is indented by the same 15 blanks, which puts it under the explanation
    // that starts in that column.
    EXPECT_EQ(model[6], std::string(15, ' ') + "tipshear, tipmoment, sideres, lrfdloads, lrfdcases, thrusts, loadtest)");
    EXPECT_EQ(model[8].substr(0, 16), "      \"insert\" t");
    const std::vector<std::string> project = lines_of(find_tool("kelvara_project")->description);
    EXPECT_EQ(project[2],
              "    action: \"new\" (units SI|US) \u00b7 \"open\" (path to .kelv) \u00b7 \"save\" (path optional) \u00b7 "
              "\"info\" (summary tables) \u00b7");
    EXPECT_EQ(lines_of(find_tool("kelvara_results")->description)[4], "    \u00b7 \"findings\" (notes from the last run).");
}

TEST(McpToolTable, InstructionsAreNineLines) {
    const std::vector<std::string> lines = lines_of(instructions());
    // Fatal, since the checks below read up to lines[8].
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Kelvara analyses laterally loaded piles (p-y method). When the Kelvara window is open, this server");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[4], "kelvara_check \u2192 kelvara_run \u2192 kelvara_results \u2192 kelvara_export.");
    EXPECT_EQ(lines[8].substr(0, 16), "units and limits");
    EXPECT_EQ(SERVER_NAME, "Kelvara");
}

// Checks the order, type and default of the parameters. A parameter without a default is one the
// caller must give; one whose default is null may be left out.
TEST(McpToolTable, ParametersWithTypesAndDefaults) {
    const auto& results = find_tool("kelvara_results")->parameters;
    const std::vector<std::tuple<std::string, ParamType, Value>> expected = {
        {"what", ParamType::String, Value("summary")}, {"lc", ParamType::Integer, Value(1)},
        {"depth", ParamType::Number, Value(0.0)},      {"section", ParamType::Integer, Value(1)},
        {"axial", ParamType::Number, Value(0.0)},      {"every", ParamType::Integer, Value(1)},
    };
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(results[i].type, std::get<1>(expected[i]));
        // Must hold before the default is dereferenced on the next line.
        ASSERT_TRUE(results[i].default_value);
        EXPECT_EQ(*results[i].default_value, std::get<2>(expected[i]));
        // The kind of number is compared apart from its value: the default of depth has to be a
        // real 0.0 and that of lc an integer 1, in step with their parameter types.
        EXPECT_EQ(results[i].default_value->is_real(), std::get<2>(expected[i]).is_real()) << results[i].name;
    }
    const auto& model = find_tool("kelvara_model")->parameters;
    EXPECT_FALSE(model[0].default_value);  // action is required
    EXPECT_EQ(model[3].type, ParamType::ObjectOrNull);
    // Value() is null, so a default is present here and its content is null, unlike action above,
    // which has no default at all.
    EXPECT_EQ(*model[3].default_value, Value());
    const auto& exported = find_tool("kelvara_export")->parameters;
    EXPECT_FALSE(exported[0].default_value);
    EXPECT_EQ(exported[1].type, ParamType::StringListOrNull);
    EXPECT_EQ(*exported[4].default_value, Value(false));
    EXPECT_TRUE(find_tool("kelvara_status")->parameters.empty());
    EXPECT_FALSE(find_tool("kelvara_command")->parameters[0].default_value);
}

// ---------------------------------------------------------------- thinning

TEST(McpProfileThinning, KeepsEveryNthNodeFromTheFirst) {
    // The values are the node numbers 1 to 10, so each expected list reads directly as the nodes
    // kept.
    List ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(Value(i));
    const Map profile{{"lc", Value(1)}, {"y", Value(ten)}, {"w_dist", Value()}};
    // A step of 3 keeps positions 0, 3, 6 and 9, hence 1, 4, 7, 10. A step of 10 or more leaves
    // just the first node, up to the largest 64-bit number. Zero and negative steps keep all nodes
    // at this level; the results tool itself refuses them, as the whole-session test checks.
    const std::vector<std::pair<std::int64_t, List>> cases = {
        {3, List{1, 4, 7, 10}}, {2, List{1, 3, 5, 7, 9}}, {0, ten}, {-5, ten}, {1, ten}, {10, List{1}},
        {std::numeric_limits<std::int64_t>::max(), List{1}},
    };
    for (const auto& [every, kept] : cases) {
        const Map thinned = detail::thin_profile(profile, every);
        EXPECT_EQ(thinned.at("y"), Value(kept)) << every;
        // Only lists are thinned: a plain number and a null entry come through unchanged.
        EXPECT_EQ(thinned.at("lc"), Value(1));
        EXPECT_EQ(thinned.at("w_dist"), Value());
    }
}

// ---------------------------------------------------------------- tools

using ToolCalls = testing_support::ToolTest;

// The fixture's session is new, so no run has filled it. The refusal comes both for the default
// "what" and for a named one.
TEST_F(ToolCalls, ResultsBeforeAnyRunFail) {
    EXPECT_EQ(error_of(call("kelvara_results")), "No results: run the analysis first (run).");
    EXPECT_EQ(error_of(call("kelvara_results", Map{{"what", "profile"}})), "No results: run the analysis first (run).");
}

// Each case is a call whose arguments do not fit the tool. An empty values map counts the same as
// none, and a target of blanks the same as a missing one.
TEST_F(ToolCalls, OwnArgumentErrorsChangeNothing) {
    const std::vector<std::pair<std::pair<const char*, Map>, std::string>> cases = {
        {{"kelvara_project", Map{{"action", "rename"}}}, "action must be new | open | save | info | units"},
        {{"kelvara_model", Map{{"action", "set"}}}, "values = {path: value, ...}"},
        {{"kelvara_model", Map{{"action", "set"}, {"values", Map{}}}}, "values = {path: value, ...}"},
        {{"kelvara_model", Map{{"action", "fields"}, {"target", "  "}}},
         "target = \"section <type>\", \"soil <model>\" or a collection"},
        {{"kelvara_model", Map{{"action", "rename"}}},
         "action must be get | set | list | add | insert | edit | delete | types | fields"},
        {{"kelvara_results", Map{{"what", "everything"}}},
         "what must be summary | profile | py | mphi | interaction | special | findings"},
    };
    for (const auto& [call_of, message] : cases) {
        const Value reply = call(call_of.first, call_of.second);
        EXPECT_EQ(error_of(reply), message);
        // get returns a null pointer for an absent key: these replies carry the message alone.
        EXPECT_EQ(reply.get("details"), nullptr);
    }
    // Looked at after all the cases, so it covers them together: none of the refused calls left an
    // undo step.
    EXPECT_EQ(session_.undo_count(), 0u);
}

// Follows one project through new, units, save and open. The action word is accepted in any case
// and with blanks around it, as "NEW", " units " and " Open " show, and an empty units text on a
// new project gives SI.
TEST_F(ToolCalls, ProjectActions) {
    Value reply = call("kelvara_project", Map{{"action", "NEW"}, {"units", ""}});
    EXPECT_EQ(reply["ok"], Value(true));
    EXPECT_EQ(reply["status"]["units"], Value("SI"));

    // Without a units argument the action only reports the system in use; with one it converts.
    reply = call("kelvara_project", Map{{"action", "units"}});
    EXPECT_EQ(reply["units"]["system"], Value("SI"));

    EXPECT_EQ(error_of(call("kelvara_project", Map{{"action", "units"}, {"units", "xx"}})), "Units must be SI or US.");
    EXPECT_EQ(session_.status().at("units"), Value("SI"));
    // The second pass converts from US to US. It must succeed with the same reply, so asking for
    // the current system is no error.
    for (int i = 0; i < 2; ++i) {
        reply = call("kelvara_project", Map{{"action", " units "}, {"units", "us"}});
        EXPECT_EQ(reply, Value(Map{{"ok", true}, {"converted_to", "US"}, {"unclassified", List{}}}));
        EXPECT_EQ(session_.status().at("units"), Value("US"));
    }

    // Has to come before the save with a path: that one gives the project its file name, after
    // which a save without a path succeeds and names the same file.
    EXPECT_EQ(error_of(call("kelvara_project", Map{{"action", "save"}})), "No file name: use save <file.kelv>.");
    testing::TempDir dir;
    const std::string file = (dir / "p.kelv").string();
    reply = call("kelvara_project", Map{{"action", "save"}, {"path", file}});
    EXPECT_EQ(reply["file"], Value(file));
    reply = call("kelvara_project", Map{{"action", "save"}});
    EXPECT_EQ(reply["file"], Value(file));
    reply = call("kelvara_project", Map{{"action", " Open "}, {"path", file}});
    // The file was written after the conversion, so the system read back is US and not the SI the
    // project began with.
    EXPECT_EQ(reply["status"]["units"], Value("US"));
    EXPECT_EQ(call("kelvara_project", Map{{"action", "info"}})["info"]["counts"]["loads"], Value(1));
}

// The assistant's save is refused as the console's is when the file would
// be larger than opening takes, and writes nothing.
TEST_F(ToolCalls, ASaveThatOpeningWouldRefuseFailsNamingTheLimit) {
    // 256 shifted left by 20 bits is 268435456 characters, the whole 256 MB by itself, so what
    // else the file holds takes it over the limit. The text is put into the project directly,
    // without a tool call.
    session_.project_for_change().info.notes = std::string(std::size_t{256} << 20, 'x');
    testing::TempDir dir;
    const std::string file = (dir / "big.kelv").string();
    const std::string error = error_of(call("kelvara_project", Map{{"action", "save"}, {"path", file}}));
    // rfind with position 0 looks only at the start, so this is a prefix test: the message may go
    // on after the part given here.
    EXPECT_EQ(error.rfind("Cannot save: the project's file would take 256.1 MB, more than the 256 MB that a project "
                          "file may hold, so it could not be opened again. Nothing was written.",
                          0),
              0u)
        << error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// One good path is sent together with one that does not exist. The good one must not stay applied,
// and no undo step may be left. The second half sends two good paths and expects a single undo
// step, so that one undo takes both back.
TEST_F(ToolCalls, SetAppliesEveryPathOrNone) {
    const Value before = session_.get("loads[1].v1");
    Value reply = call("kelvara_model", Map{{"action", "set"},
                                           {"values", Map{{"loads[1].v1", 150}, {"loads[1].nosuch", 1}}}});
    EXPECT_EQ(reply["ok"], Value(false));
    EXPECT_EQ(session_.get("loads[1].v1"), before);
    EXPECT_EQ(session_.undo_count(), 0u);

    const Value title_before = session_.get("options.loading_type");
    // The load is given as the text "150" to show the conversion: the reply has to hold the stored
    // value, which is no longer text.
    reply = call("kelvara_model", Map{{"action", "set"},
                                     {"values", Map{{"loads[1].v1", "150"}, {"options.loading_type", "cyclic"}}}});
    ASSERT_EQ(reply["ok"], Value(true)) << core::to_json(reply);
    // Each path answers with the value stored, after the field's conversion.
    EXPECT_EQ(reply["values"], Value(Map{{"loads[1].v1", session_.get("loads[1].v1")},
                                         {"options.loading_type", session_.get("options.loading_type")}}));
    EXPECT_FALSE(reply["values"]["loads[1].v1"].is_text());
    EXPECT_EQ(session_.undo_count(), 1u);
    EXPECT_EQ(call("kelvara_command", Map{{"command", "undo"}})["ok"], Value(true));
    EXPECT_EQ(session_.get("loads[1].v1"), before);
    EXPECT_EQ(session_.get("options.loading_type"), title_before);
}

// The counts build on each other. The blank project has one load; add makes two, insert at 1 makes
// three and moves the others down, edit 3 then reaches the load added first, and delete 1 leaves
// two. The tool counts items from 1 while session_.list() is indexed from 0, so n = 3 is compared
// with entry [2].
TEST_F(ToolCalls, ModelCollectionActions) {
    Value reply = call("kelvara_model", Map{{"action", "add"}, {"target", "loads"}});
    EXPECT_EQ(reply["n"], Value(2));
    EXPECT_EQ(reply["item"], session_.list("loads")[1]);
    reply = call("kelvara_model", Map{{"action", "insert"}, {"target", "loads"}, {"index", 1}, {"values", Map{{"v1", 7}}}});
    EXPECT_EQ(reply["n"], Value(1));
    EXPECT_EQ(reply["item"], session_.list("loads")[0]);
    reply = call("kelvara_model", Map{{"action", "edit"}, {"target", "loads"}, {"index", 3}, {"values", Map{{"v1", 9}}}});
    EXPECT_EQ(reply["n"], Value(3));
    EXPECT_EQ(reply["item"], session_.list("loads")[2]);
    EXPECT_EQ(call("kelvara_model", Map{{"action", "delete"}, {"target", "loads"}, {"index", 1}})["left"], Value(2));
    // These three need an index, and none is given here, so each must fail instead of falling back
    // on some item.
    for (const char* action : {"insert", "edit", "delete"})
        EXPECT_EQ(call("kelvara_model", Map{{"action", action}, {"target", "loads"}, {"values", Map{{"v1", 1}}}})["ok"],
                  Value(false))
            << action;
    EXPECT_EQ(call("kelvara_model", Map{{"action", "list"}, {"target", "loads"}})["items"], Value(session_.list("loads")));
    reply = call("kelvara_model", Map{{"action", "get"}, {"target", "loads[1].v1"}});
    EXPECT_EQ(reply, Value(Map{{"ok", true}, {"path", "loads[1].v1"}, {"value", session_.get("loads[1].v1")}}));

    EXPECT_EQ(call("kelvara_model", Map{{"action", "types"}})["types"], Value(session_.types()));
    // Only the first two words of the target count: the third, "extra", does not change the
    // answer.
    const Value fields = call("kelvara_model", Map{{"action", "fields"}, {"target", "section round_concrete extra"}});
    EXPECT_EQ(fields["fields"], Value(session_.fields(Value("section"), Value("round_concrete"))));
    EXPECT_EQ(call("kelvara_model", Map{{"action", "fields"}, {"target", "loads"}})["fields"],
              Value(session_.fields(Value("loads"))));
}

// A failed command keeps the shape of a command reply: the message is under "text" and data is
// null, with no "error" key as the other tools have. error_of would therefore find nothing here.
TEST_F(ToolCalls, CommandToolAnswersWithTheCommandReply) {
    const Value reply = call("kelvara_command", Map{{"command", "frobnicate"}});
    EXPECT_EQ(reply, Value(Map{{"ok", false}, {"text", "Unknown command 'frobnicate'. Type 'help'."}, {"data", Value()}}));
}

TEST_F(ToolCalls, SpecialAnalysisStillRefusesOnModelErrors) {
    // The blank project has no pile length: the check finds errors.
    const Value check = call("kelvara_check");
    EXPECT_GT(check["errors"].as_int(), 0);
    EXPECT_EQ(check["findings"], jsonable(Value(finding_list(session_.check()))));
    // force does not carry a special analysis past the errors the check has just found.
    EXPECT_EQ(call("kelvara_run", Map{{"kind", "buckling"}, {"force", true}})["ok"], Value(false));
    EXPECT_EQ(call("kelvara_run", Map{{"kind", "nosuch"}})["ok"], Value(false));
}

// Takes one session from an empty project through model changes, check, run, results, export and
// undo. The order matters: the results need the run, and the undo at the end counts on the added
// load being the last change to the model.
TEST_F(ToolCalls, AWholeSessionThroughTheTools) {
    Value reply = call("kelvara_project", Map{{"action", "new"}, {"units", "SI"}});
    // A new project has one item in each of these collections, so every add answers 2. Soils
    // stands before layers because the new layer names soil 2.
    for (const auto& [target, values] : std::vector<std::pair<const char*, Map>>{
             {"sections", Map{}}, {"soils", Map{{"model", "soft_clay"}}}, {"layers", Map{{"soil", 2}}}, {"loads", Map{{"v1", 10}}}}) {
        reply = call("kelvara_model", Map{{"action", "add"}, {"target", target}, {"values", values}});
        EXPECT_EQ(reply["n"], Value(2)) << target;
    }

    reply = call("kelvara_project", Map{{"action", "open"}, {"path", (EXAMPLES / "soft_clay_pile.kelv").string()}});
    ASSERT_EQ(reply["ok"], Value(true)) << core::to_json(reply);
    // The count is read from the file opened, so the later checks hold however many load cases the
    // example has.
    const std::int64_t loads = reply["status"]["counts"]["loads"].as_int();
    reply = call("kelvara_model", Map{{"action", "add"}, {"target", "loads"}, {"values", Map{{"v1", 10}}}});
    EXPECT_EQ(reply["n"], Value(loads + 1));
    EXPECT_EQ(call("kelvara_check")["errors"], Value(0));

    reply = call("kelvara_run", Map{{"kind", "ALL"}});
    ASSERT_EQ(reply["ok"], Value(true)) << core::to_json(reply);
    // keys() gives the keys in their order, so this fixes the order in the reply as well as the
    // set.
    EXPECT_EQ(reply.as_map().keys(), (std::vector<std::string>{"ok", "summary", "units", "special", "findings"}));
    EXPECT_EQ(reply["summary"].as_list().size(), static_cast<std::size_t>(loads + 1));

    reply = call("kelvara_results");
    EXPECT_EQ(reply["summary"], jsonable(Value(session_.summary())));
    EXPECT_EQ(reply["units"], Value(session_.result_units()));

    const Map full = session_.profile(Value(1));
    reply = call("kelvara_results", Map{{"what", "profile"}, {"every", 3}});
    const std::size_t nodes = full.at("depth").as_list().size();
    // Division rounded up, since the first node is always kept: 10 nodes with a step of 3 give 12
    // / 3 = 4, and 12 nodes give 14 / 3 = 4.
    EXPECT_EQ(reply["profile"]["depth"].as_list().size(), (nodes + 2) / 3);
    EXPECT_EQ(reply["profile"]["lc"], Value(1));
    // As at the console, no step below every node.
    for (const Value& every : {Value(-5), Value(0), Value(0.5)})
        EXPECT_EQ(error_of(call("kelvara_results", Map{{"what", "profile"}, {"every", every}})),
                  "every must be a whole number of at least 1 (got " + core::repr(every) + ").");
    // depth is sent as the integer 2 and comes back as 2.0.
    EXPECT_EQ(call("kelvara_results", Map{{"what", "py"}, {"depth", 2}})["py"]["depth"], Value(2.0));
    EXPECT_EQ(call("kelvara_results", Map{{"what", "findings"}})["findings"], Value(finding_list(session_.results().findings)));
    EXPECT_EQ(call("kelvara_results", Map{{"what", "special"}})["special"], Value(Map{}));
    // The section is left to its default of 1, hence Value(1) in the direct call below.
    reply = call("kelvara_results", Map{{"what", "mphi"}, {"axial", 100}});
    EXPECT_EQ(reply["points"], jsonable(Value(session_.mphi(Value(1), Value(100.0)))));
    EXPECT_EQ(reply["columns"], Value(List{"phi", "M", "EI"}));

    testing::TempDir dir;
    const std::string out = (dir / "r.json").string();
    reply = call("kelvara_export", Map{{"path", out}});
    EXPECT_EQ(reply, Value(Map{{"ok", true}, {"file", out}}));
    EXPECT_TRUE(fs::exists(out));

    // The run, the result queries and the export leave no undo step of their own, so this undo
    // takes back the added load and the count returns to that of the file.
    reply = call("kelvara_command", Map{{"command", "undo"}});
    EXPECT_EQ(reply["ok"], Value(true));
    EXPECT_EQ(call("kelvara_status")["status"]["counts"]["loads"], Value(loads));
}

TEST_F(ToolCalls, PushoverRunsByItsWord) {
    ASSERT_EQ(call("kelvara_project", Map{{"action", "open"}, {"path", (EXAMPLES / "special_analyses.kelv").string()}})["ok"],
              Value(true));
    const Value reply = call("kelvara_run", Map{{"kind", " Pushover "}});
    // The message is cut to 300 characters, as a reply with a whole analysis result can be long.
    ASSERT_EQ(reply["ok"], Value(true)) << core::to_json(reply).substr(0, 300);
    // The kind comes back trimmed and in lower case, not as it was typed. A single special
    // analysis answers with its own result in place of the summary, units and findings of a full
    // run.
    EXPECT_EQ(reply["kind"], Value("pushover"));
    EXPECT_EQ(reply.as_map().keys(), (std::vector<std::string>{"ok", "kind", "result"}));
}

}  // namespace
}  // namespace kelvara::api::mcp
