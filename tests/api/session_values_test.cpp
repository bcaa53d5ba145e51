// Values read and set by path, and a set published as one undo step,
// through the session's operations and through its text commands.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/sections/registry.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// A blank SI project with two elastic sections of 4 m and 6 m, two load
// cases and one LRFD combination.
core::Project two_of_each() {
    // The blank project already brings one section, one load case and one soil, so the lines below
    // adjust that section and add one more of each kind the tests index.
    core::Project p = Session::blank("SI");
    p.sections.front().params.set("length", Value(4.0));
    p.sections.front().params.set("diameter", Value(600.0));
    // Copied after the diameter is set, so both sections are 600 mm wide. Only the name and the
    // length of the copy are then changed.
    p.sections.push_back(p.sections.front());
    p.sections.back().name = "Section 2";
    p.sections.back().params.set("length", Value(6.0));
    // This becomes loads[2]. Its 25.0 tells it apart from the blank project's own load case, which
    // keeps its defaults.
    p.pile_head_loads.emplace_back().v1 = 25.0;
    p.lrfd_cases.emplace_back();
    // Comes last, so that what is worked out from the sections starts from their final lengths and
    // diameters.
    recompute_sections(p);
    return p;
}

// Runs `f` and hands back the words of the CommandError it throws, so a refusal can be compared as
// plain text. An exception of another type passes through and fails the test that called.
std::string session_values_message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    // Reached when `f` returns normally. The marker matches no expected message, so a refusal that
    // fails to happen shows up as a mismatch.
    return "(no error)";
}

TEST(SessionValues, GetReadsValuesAndRecordsByPath) {
    Session s(two_of_each());
    // Paths count from 1, so loads[2] is the second element of the list. "loads" is another name
    // for pile_head_loads, as the out-of-range reply in the table below shows.
    const Value load = s.get("loads[2]");
    ASSERT_TRUE(load.is_map());
    // Pins the order of the record's keys as well as their presence.
    EXPECT_EQ(load.as_map().keys().front(), "load_type");
    EXPECT_EQ(load["v1"], Value(25.0));
    // Spaces around the path are ignored.
    EXPECT_EQ(s.get(" sections[2].params.length "), Value(6.0));
    EXPECT_EQ(session_values_message_of([&] { s.get("sections[0]"); }), "project.sections[0] is out of range (1..2).");

    // Replies are the value as JSON: a count prints as 100, a real as 6.0, text in quotes, an
    // unset depth as null and an empty list as []. Words after the path are ignored, while a
    // missing path is answered with the usage line.
    const struct {
        const char* command;
        bool ok;
        const char* text;
    } replies[] = {
        {"get options.n_cycles", true, "100"},
        {"get options.loading_type", true, "\"static\""},
        {"get water_table_depth", true, "null"},
        {"get lrfd_cases[1].factors", true, "[]"},
        {"get sections[2].params.length extra words", true, "6.0"},
        {"get", false, "get <path>   e.g. get options.loading_type \u00b7 get sections[1].params"},
        {"get loads[3]", false, "project.pile_head_loads[3] is out of range (1..2)."},
    };
    for (const auto& r : replies) {
        const Reply reply = s.command(r.command);
        EXPECT_EQ(reply.ok, r.ok) << r.command;
        EXPECT_EQ(reply.text, r.text) << r.command;
    }
    const Reply options = s.command("get options");
    // Only the opening is compared, which fixes the one-space indent and the first two keys
    // without tying the test to every option.
    EXPECT_TRUE(options.text.starts_with("{\n \"mode\": \"conventional\",\n \"units\": \"SI\",")) << options.text;
    // Beside the text, the reply carries the path and the value itself, so a caller can read
    // n_cycles without parsing JSON.
    EXPECT_EQ(options.data["path"], Value("options"));
    EXPECT_EQ(options.data["value"]["n_cycles"], Value(100));
}

// Every refusal leaves the project, the undo history and the modified mark
// as they were.
TEST(SessionValues, RefusedSetsChangeNothing) {
    // Messages are compared whole. Where a row gives two values, the first may be valid and still
    // must not stay: "cyclic" is dropped because "many" is no number. With section 1 set to 5 m
    // and section 2 at 6 m, the bottom must be 5 + 6 = 11, so 99 is refused. loads[1].v1 and
    // pile_head_loads[1].v1 lead to one value and count as a duplicate. 2147483648 is one past the
    // largest 32-bit signed integer.
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"set", "set <path> <value>"},
        {"set options.n_cycles", "set <path> <value> [<path> <value> ...]   or   set <path>=<value> ..."},
        {"set options.loading_type sideways", "options.loading_type must be one of: static, cyclic."},
        {"set options.mode x", "options.mode must be one of: conventional, lrfd, nonlinear_ei."},
        {"set options.units US", "Use 'units SI|US' to convert the project between unit systems."},
        {"set sections[1].type_key steel_pipe", "Change a section type with: edit sections <n> type=<type>."},
        {"set soils[1].model_key sand", "Change a soil model with: edit soils <n> model=<model>."},
        {"set pile_total_length 12",
         "pile_total_length is the sum of the section lengths: set sections[n].params.length instead."},
        {"set sections[1].params.foo 1",
         "'foo' is not a parameter of project.sections[1].params. Use 'fields' to list them."},
        {"set sections[1].params.diameter[1] 5", "Index a parameter list with set <path>[n] only for list values."},
        {"set sections[1].params.diameter[1] wide", "diameter: Expected a number, got 'wide'."},
        {"set sections[3] {}", "project.sections[3] is out of range."},
        {"set sections[1].name[1] x", "project.sections[1].name[1] is out of range."},
        {"set sections[1].top.x 1", "Cannot set a value inside project.sections[1].top."},
        {"set soils[1].colour red",
         "'colour' is not a field of project.soils[1]. Fields: name, model_key, gamma_unsat, gamma_sat, params, "
         "color, split_continuation."},
        {"set layers '[{\"thickness\": 2}, {\"thick\": 1}]'",
         "'thick' is not a field of layers[2]. Fields: name, thickness, soil_idx, z_bot."},
        // A whole record or list is judged key by key, as its single fields are.
        {"set sections[1] '{\"params\": {\"Diameter\": 30}}'",
         "'Diameter' is not a parameter of sections[1].params. Use: fields section elastic"},
        {"set soils[1] '{\"params\": {\"Cu\": 40}}'",
         "'Cu' is not a parameter of soils[1].params. Use: fields soil soft_clay"},
        {"set sections '[{\"type_key\": \"elastic\", \"params\": {\"length\": 3, \"Diameter\": 1}}]'",
         "'Diameter' is not a parameter of sections[1].params. Use: fields section elastic"},
        {"set loads[1] '{\"dist_segments\": [{\"x_top\": 0, \"colour\": 1}]}'",
         "'colour' is not a field of loads[1].dist_segments[1]. Fields: x_top, w_top, x_bottom, w_bottom."},
        {"set layers '[{\"thickness\": \"two\"}]'",
         "Invalid project data:\nlayers[1].thickness: a finite number is required"},
        {"set sections[1].params.length 5 sections[2].bottom 99",
         "bottom follows the sections' lengths (the bottom of section 2 is 11 m): change length"},
        {"set loads[1].v1 5 pile_head_loads[1].v1 6",
         "The same value is given more than once in one command; give each path once."},
        {"set options.n_cycles 10 options.n_cycles=20",
         "The same value is given more than once in one command; give each path once."},
        {"set options.loading_type cyclic options.n_cycles many", "options.n_cycles: Expected a number, got 'many'."},
        {"set options.n_cycles 1", "options.n_cycles must be between 2 and 5000 (got 1)."},
        // A number typed with a unit: the field's unit, and the number in it.
        {"set loads[1].v1 '5 kN'", "loads[1].v1 (kN): type the number alone: 5"},
        {"set loads[1].v2 12kNm", "loads[1].v2 (kN\u00b7m): type the number alone: 12"},
        {"set soil_movements '[]' special.sd_move_ground '50 mm'",
         "special.sd_move_ground (mm): type the number alone: 50"},
        {"set water_table_depth '2,5m'", "water_table_depth (m): type the number alone: 2.5"},
        {"set sections[1].params.diameter '600 mm'", "diameter (mm): type the number alone: 600"},
        {"set special.var_len_lengths '[5, \"abc\"]'", "special.var_len_lengths[2]: Expected a number, got 'abc'."},
        // Counts that cannot be one, and numbers a double cannot keep.
        {"set options.n_increments -3", "options.n_increments must be a whole number from 0 to 2147483647 (got '-3')."},
        {"set options.n_increments 2147483648",
         "options.n_increments must be a whole number from 0 to 2147483647 (got '2147483648')."},
        {"set options '{\"max_iterations\": -1}'",
         "options.max_iterations must be a whole number from 0 to 2147483647 (got -1)."},
        {"set special.pushover_increments 1e12",
         "special.pushover_increments must be a whole number from 0 to 2147483647 (got '1e12')."},
        {"set special.pushover_max_defl 4e-400",
         "special.pushover_max_defl: '4e-400' cannot be kept: a number is kept when it is 0 or between 5e-324 and "
         "1.7976931348623157e308 in size."},
        {"set ground_slope_angle 75", "ground_slope_angle must be between -60 and 60 (got 75)."},
        // Sizes no pile or soil has, in the unit the project stores them in.
        {"set loads[1].v1 1e308", "loads[1].v1 lies past the physical limit of 1e+09 kN (got 1e+308)."},
        {"set water_table_depth 5000", "water_table_depth lies past the physical limit of 1000 m (got 5000)."},
        {"set soils[1].gamma_unsat 1e308",
         "soils[1].gamma_unsat lies past the physical limit of 1e+09 kN/m³ (got 1e+308)."},
        {"set sections[1].params.diameter 1e308", "diameter lies past the physical limit of 100000 mm (got 1e+308)."},
    };
    for (const auto& c : cases) {
        // A new session for each row, so a change that slipped through one refusal cannot colour
        // the next row.
        Session s(two_of_each());
        // The project is compared as its saved form, so a change to any saved field is caught, not
        // just to the one the command names.
        const Map before = core::project::to_dict(s.project());
        const Reply reply = s.command(c.command);
        EXPECT_FALSE(reply.ok) << c.command;
        EXPECT_EQ(reply.text, c.message) << c.command;
        EXPECT_EQ(core::project::to_dict(s.project()), before) << c.command;
        EXPECT_EQ(s.undo_count(), 0u) << c.command;
        EXPECT_FALSE(s.modified()) << c.command;
    }
    Session s(two_of_each());
    // Tested through the operation because the bare text command "set" is answered earlier with
    // its usage line, as the first row above shows.
    EXPECT_EQ(session_values_message_of([&] { s.set(std::nullopt); }), "Nothing to set.");
}

// Values are stored in the field's own form, whatever form they came in, and the reply repeats
// what was stored rather than what was typed.
TEST(SessionValues, SetAnswersWithTheStoredValues) {
    // `path` is read back after the command and may name the value differently: loads[2].v1 is set
    // and pile_head_loads[2].v1 is read. "50.0" is stored as the count 50, "-60" as the real
    // -60.0, and "2,5" with its decimal comma as 2.5. An empty `text` marks a reply that is not
    // compared.
    const struct {
        const char* command;
        const char* text;
        const char* path;
        Value stored;
    } cases[] = {
        {"set options.loading_type cyclic", "options.loading_type = \"cyclic\"", "options.loading_type",
         Value("cyclic")},
        {"set options.loading_type '  CYCLIC '", "options.loading_type = \"cyclic\"", "options.loading_type",
         Value("cyclic")},
        {"set options.n_cycles 50.0", "options.n_cycles = 50", "options.n_cycles", Value(50)},
        {"set ground_slope_angle -60", "ground_slope_angle = -60.0", "ground_slope_angle", Value(-60.0)},
        // A derived value given as it follows from the lengths.
        {"set sections[1].params.length 5 sections[2].bottom 11",
         "sections[1].params.length = 5.0\nsections[2].bottom = 11.0", "pile_total_length", Value(11.0)},
        {"set loads[2].v1 30", "loads[2].v1 = 30.0", "pile_head_loads[2].v1", Value(30.0)},
        {"set sections[2] '{\"name\": \"Lower\"}'", "", "sections[2].name", Value("Lower")},
        {"set sections[1] '{\"params\": {\"diameter\": \"1600\"}}'", "", "sections[1].params.diameter",
         Value(1600.0)},
        {"set layers '[{\"thickness\": \"2,5\"}]'", "", "layers[1].thickness", Value(2.5)},
        // A list of numbers given whole reads its texts as every door does.
        {"set special.var_len_lengths '[5, \"6,5\"]'", "special.var_len_lengths = [5, 6.5]",
         "special.var_len_lengths[2]", Value(6.5)},
        {"set special '{\"pushover_disps\": [\"0,5\"]}'", "", "special.pushover_disps[1]", Value(0.5)},
        {"set options.n_cycles 10 options.loading_type=cyclic",
         "options.n_cycles = 10\noptions.loading_type = \"cyclic\"", "options.n_cycles", Value(10)},
    };
    for (const auto& c : cases) {
        Session s(two_of_each());
        const Reply reply = s.command(c.command);
        ASSERT_TRUE(reply.ok) << c.command << ": " << reply.text;
        // True unless the text is empty, since the first character of an empty string is its
        // terminator.
        if (*c.text) {
            EXPECT_EQ(reply.text, c.text) << c.command;
        }
        EXPECT_EQ(s.get(c.path), c.stored) << c.command;
        // Holds for the rows with two values too: one command is one step, however many values it
        // sets.
        EXPECT_EQ(s.undo_count(), 1u) << c.command;
        EXPECT_TRUE(s.modified()) << c.command;
    }

    Session s(two_of_each());
    // The third argument carries further values for the same set. The returned map has an entry
    // for each path with its stored value, so the integer 5 comes back as 5.0.
    const Map out = s.set("options.loading_type", Value("cyclic"), {{"pile_batter_angle", Value(5)}});
    EXPECT_EQ(out, (Map{{"options.loading_type", Value("cyclic")}, {"pile_batter_angle", Value(5.0)}}));
}

TEST(SessionValues, OneSetIsOneUndoStepThatDropsTheResults) {
    Session s(two_of_each());
    // Set and undone to leave one step waiting for redo. Without it, the later check that the redo
    // list is empty would prove nothing.
    s.command("set pile_batter_angle 3");
    s.undo();
    ASSERT_EQ(s.redo_count(), 1u);
    // Puts an empty set of load-case results in place, so that there is something for the next
    // change to drop.
    s.results().load_cases.emplace();
    const Reply reply = s.command("set options.loading_type cyclic options.n_cycles 10");
    ASSERT_TRUE(reply.ok) << reply.text;
    EXPECT_EQ(s.undo_count(), 1u);
    EXPECT_EQ(s.redo_count(), 0u);
    EXPECT_FALSE(s.results().load_cases);
    // A single undo must take back both the loading type and the cycle count, which the comparison
    // with a newly built project confirms.
    s.undo();
    EXPECT_TRUE(core::project::same_saved(s.project(), two_of_each()));
}

// Each analysis has a switch in `special` and one in `options`, and setting either by its own path
// moves the other. The steps share one session, so each starts from the switches the previous one
// left.
TEST(SessionValues, SpecialAnalysisSwitchesMoveWithTheirOptions) {
    Session s(two_of_each());
    s.set("special.pushover_enabled", Value(true), {{"special.pushover_max_defl", Value(50)}});
    EXPECT_TRUE(s.project().options.compute_pushover);
    // The same pair in the other direction, from the options to the special record.
    s.set("options.compute_pushover", Value(false));
    EXPECT_FALSE(s.project().special.pushover_enabled);
    // The text "yes" is read as true, and the value carried over to the special record is the
    // converted one.
    s.set("options.compute_buckling", Value("yes"));
    EXPECT_TRUE(s.project().special.buckling_enabled);
    // A whole options record carries no switch over.
    s.set("options", Value(Map{{"compute_buckling", Value(false)}}));
    EXPECT_FALSE(s.project().options.compute_buckling);
    // Still true from the "yes" above, so the two switches can differ after a whole record is set.
    EXPECT_TRUE(s.project().special.buckling_enabled);
}

TEST(SessionValues, PublishingTakesTheValidatedProject) {
    // A project without sections stores its own total length.
    core::Project bare = Session::blank("SI");
    // With sections present the total length is their sum and setting it is refused. Emptying the
    // list is what makes the set below possible.
    bare.sections.clear();
    // Raised by hand so that the check below sees the set itself clear it.
    bare.is_blank_project = true;
    Session s(std::move(bare));
    s.set("pile_total_length", Value("12.5"));
    EXPECT_EQ(s.project().pile_total_length, 12.5);
    EXPECT_FALSE(s.project().is_blank_project);

    // A combination's load factor lands in its factor list.
    Session lrfd(two_of_each());
    lrfd.set("lrfd_cases[1].f_EQ", Value(1.5));
    // The combination starts with an empty factor list, as "get lrfd_cases[1].factors" shows.
    // Setting one factor by name fills the list out to 13 entries.
    EXPECT_EQ(lrfd.project().lrfd_cases[0].factors.size(), 13u);
    EXPECT_EQ(lrfd.get("lrfd_cases[1].f_EQ"), Value(1.5));
}

TEST(SessionValues, NewDimensionsRecomputeOnlyTheirOwnSection) {
    core::Project p = two_of_each();
    // A 600 mm circle has an area near 282743 mm², so 1.0 cannot be the outcome of a calculation
    // and any recomputing of section 2 would show.
    p.sections[1].params.set("area", Value(1.0));  // stale, kept while unchanged
    Session s(std::move(p));
    s.set("sections[1].params.diameter", Value(500));
    // The area of the new 500 mm circle: pi × 500² / 4 = 196349.54 mm². The small tolerance allows
    // for rounding.
    EXPECT_NEAR(s.project().sections[0].params.at("area").as_real(), 196349.54084936206, 1e-6);
    EXPECT_EQ(s.project().sections[1].params.at("area"), Value(1.0));
}

// The limits hold for a plan handed straight to apply_set as well as for values set by path.
TEST(SessionValues, ThePlanIsHeldToTheUnitSystemAndTheSectionLimit) {
    Session s(two_of_each());
    // Built by hand instead of through resolve_set, with the parent left empty so that the name is
    // looked up on the project itself. The unit change sits inside a whole options record and must
    // still be found, since the project is in SI.
    SetEntry units;
    units.name = "options";
    units.value = Value(Map{{"units", Value("US")}});
    EXPECT_EQ(session_values_message_of([&] { s.apply_set({units}); }),
              "Use 'units SI|US' to convert the project between unit systems.");

    // Makes `n` elastic sections of 1 m each, so the expected total length equals the number of
    // sections.
    const auto sections = [](int n) {
        List list;
        for (int i = 0; i < n; ++i)
            list.push_back(Value(Map{{"type_key", Value("elastic")}, {"params", Value(Map{{"length", Value(1.0)}})}}));
        return Value(std::move(list));
    };
    // 21 is the first count refused and 20, set below, the last one taken, so the two calls pin
    // the limit from both sides.
    EXPECT_EQ(session_values_message_of([&] { s.set("sections", sections(21)); }), "At most 20 sections.");
    // Covers both refusals above: neither the unit change nor the long list left an undo step.
    EXPECT_EQ(s.undo_count(), 0u);
    s.set("sections", sections(20));
    EXPECT_EQ(s.project().sections.size(), 20u);
    // 20 sections × 1.0 m, so the total follows the new list and not the 10 m the project started
    // with.
    EXPECT_EQ(s.project().pile_total_length, 20.0);
}

// resolve_set turns a path and a value into the entry that apply_set takes, and does the checking
// and converting on the way without touching the project.
TEST(SessionValues, ResolvingChangesNothing) {
    Session s(two_of_each());
    // The singular "soil" is accepted and resolves to the list "soils".
    const SetEntry e = s.resolve_set("soil[1].params.cu", Value("25"));
    // The parent is the way to the record that holds the value: soils at position 1, then params,
    // which takes no index. The last part of the path, cu, is kept apart in `name`.
    EXPECT_EQ(e.parent, (std::vector<PathStep>{{"soils", Position("1")}, {"params", std::nullopt}}));
    EXPECT_TRUE(e.parent_is_map);
    EXPECT_EQ(e.name, "cu");
    // The text is already a number here, so the entry carries the value as it would be stored.
    EXPECT_EQ(e.value, Value(25.0));
    EXPECT_TRUE(core::project::same_saved(s.project(), two_of_each()));
    // A diameter is a single number, so indexing it is refused while resolving, in the same words
    // the set command gives.
    EXPECT_EQ(session_values_message_of([&] { s.resolve_set("sections[1].params.diameter[2]", Value(1)); }),
              "Index a parameter list with set <path>[n] only for list values.");
}

}  // namespace
}  // namespace kelvara::api
