// Window edits written as text commands: the token speller, the item words,
// the difference of two values, and whole snapshots proved by replay.
#include "api/commands/commands.h"
#include "api/history/equivalent_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/values/model_paths.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/runs/load_scope.h"
#include "core/sections/elastic_props.h"

namespace kelvara::api {

// gtest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// EquivalentCommands. Inside the unnamed namespace below it would not be found, and failures would
// not show the commands one to a line.
void PrintTo(const EquivalentCommands& r, std::ostream* os) {
    *os << (r.verified ? "verified" : "not verified") << " {";
    for (const std::string& c : r.commands) *os << "\n  " << c;
    *os << " }";
}

namespace {

using core::List;
using core::Map;
using core::Value;
using Lines = std::vector<std::string>;

// What the window keeps up to date after each edit: the section depths and
// the computed section properties.
void settle(core::Project& p) {
    // small_project ends with this and after_edit repeats it after the change, so computed fields
    // are in step in both snapshots and each difference between them stems from the edit.
    for (core::Section& s : p.sections) core::sections::apply_elastic_properties(s);
    recompute_sections(p);
}

// Two elastic sections, two soils on three layers, three load cases: a
// project every edit below leaves valid.
core::Project small_project() {
    // The blank project has to bring at least one section and one soil, since front() of an empty
    // list is undefined. Both are copied before their lists are cleared, because a reference would
    // dangle.
    core::Project p = Session::blank("SI");
    const core::Section first = p.sections.front();
    p.sections.clear();
    for (int i = 0; i < 2; ++i) {
        core::Section s = first;
        s.name = "Section " + std::to_string(i + 1);
        s.params.set("length", Value(5.0));
        s.params.set("diameter", Value(900.0));
        s.params.set("elastic_mod", Value(2.5e7));
        p.sections.push_back(std::move(s));
    }
    const core::SoilMaterial soil = p.soils.front();
    p.soils.clear();
    for (int i = 0; i < 2; ++i) {
        core::SoilMaterial m = soil;
        m.name = "Soil " + std::to_string(i + 1);
        m.gamma_unsat = 17.0;
        m.gamma_sat = 18.0;
        // Soil 1 gets cu 20 and soil 2 gets cu 30, so a copy of soil 2 can be told apart in the
        // expected commands.
        m.params = Map{{"cu", Value(20.0 + 10.0 * i)}, {"eps50", Value(0.01)}};
        p.soils.push_back(std::move(m));
    }
    p.layers.clear();
    for (int i = 0; i < 3; ++i) {
        core::Layer l;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 2.0 + i;
        // Soil indices count from 0 here: layer 1 lies on the first soil, layers 2 and 3 on the
        // second. The commands count them from 1.
        l.soil_idx = i == 0 ? 0 : 1;
        p.layers.push_back(l);
    }
    p.pile_head_loads.clear();
    for (int i = 0; i < 3; ++i) {
        core::PileHeadLoad load;
        // The cases get v1 of 10, 20 and 30, all different, so a deleted or inserted case has only
        // one possible place.
        load.v1 = 10.0 * (i + 1);
        load.axial = 100.0;
        p.pile_head_loads.push_back(load);
    }
    // The pushover dialog's deflection, so that switching it on is valid.
    p.special.pushover_max_defl = 50.0;
    settle(p);
    return p;
}

// The map form that equivalent_commands compares; a field that to_dict leaves out could not lead
// to a command.
Value snapshot(const core::Project& p) { return Value(core::project::to_dict(p)); }

// The commands for an edit of the small project as the window makes it:
// the record changed in place, the derived depths recomputed.
EquivalentCommands after_edit(const std::function<void(core::Project&)>& edit) {
    // The first snapshot has to be taken before the edit, as the same project is then changed in
    // place. dispatch_command is handed over to replay the commands found, which is what decides
    // verified.
    core::Project p = small_project();
    const Value before = snapshot(p);
    edit(p);
    settle(p);
    return equivalent_commands(before, snapshot(p), dispatch_command);
}

TEST(ItemWords, NamesEachField) {
    // The words use the names a command takes: model_key becomes model, the entries of params
    // stand beside the other fields without a prefix, and false becomes no.
    const Map soil{{"name", "S"},
                   {"model_key", "soft_clay"},
                   {"params", Map{{"cu", 20.0}, {"eps50", 0.01}}},
                   {"split_continuation", false}};
    EXPECT_EQ(item_words("soils", soil), "name=\"S\" model=\"soft_clay\" cu=20.0 eps50=0.01 split_continuation=no");
    // An integer stays an integer: 2 is written as 2, while the real 20.0 above keeps its decimal.
    EXPECT_EQ(item_words("sections", Map{{"type_key", "elastic"}, {"params", Map{{"length", 2}}}}),
              "type=\"elastic\" length=2");
    // A params entry that is no map keeps its own name.
    EXPECT_EQ(item_words("soils", Map{{"params", 5}}), "params=5");

    const Map layer{{"name", "L"}, {"soil_idx", 2}};
    // The stored index 2 is written as soil=3, one higher. A null index has no number to raise and
    // becomes none.
    EXPECT_EQ(item_words("layers", layer), "name=\"L\" soil=3");
    EXPECT_EQ(item_words("layers", Map{{"soil_idx", Value()}}), "soil=none");
    // Only layers count soils from 1.
    EXPECT_EQ(item_words("loads", layer), "name=\"L\" soil_idx=2");

    // Neither kind of quote can hold this text alone, so it is split into two runs with nothing
    // between them: a'b in double quotes, then "c in single quotes. Together they make one token.
    EXPECT_EQ(item_words("soils", Map{{"name", "a'b\"c"}}), "name=\"a'b\"'\"c'");
    // One value without a spelling voids the words of the whole item; a partial text would drop
    // the field unnoticed.
    EXPECT_EQ(item_words("soils", Map{{"params", Map{{"cu", std::nan("")}}}}), std::nullopt);
}

// diff_commands gets no dispatcher and replays nothing, so the values need not fit a real project,
// and paths such as info.a will do.
TEST(DiffCommands, WritesTheDifference) {
    // The common starting list. From [1, 2, 3], taking out item 2 gives [1, 3], hence one delete;
    // no single removal gives [9, 2], so that list is set whole.
    const List loads{Map{{"v1", 1.0}}, Map{{"v1", 2.0}}, Map{{"v1", 3.0}}};
    const struct {
        const char* what;
        Value a;
        Value b;
        std::string path;
        // With false, a list that has grown by one item is set whole instead of being written as
        // an add.
        bool use_add;
        // Where several places would give the same list, the first is named: [1, 2] to [1, 2, 2]
        // is an insert at 2, not an add at the end, and deleting one of three equal items names
        // item 1.
        Lines commands;
    } cases[] = {
        {"equal numbers of either kind", Value(1), Value(1.0), "options.n_cycles", true, {}},
        {"maps equal in any order", Value(Map{{"a", 1}, {"b", 2}}), Value(Map{{"b", 2}, {"a", 1}}), "info", true, {}},
        {"derived total length", Value(1.0), Value(2.0), "pile_total_length", true, {}},
        {"derived section bottom", Value(1.0), Value(2.0), "sections[12].bottom", true, {}},
        {"not derived: a top elsewhere", Value(1.0), Value(2.0), "special.var_len_top", true,
         {"set special.var_len_top 2.0"}},
        {"fields of a record", Value(Map{{"a", 1}, {"b", "x"}}), Value(Map{{"a", 2}, {"b", "y"}}), "info", true,
         {"set info.a 2", "set info.b \"y\""}},
        {"a record whose keys changed is set whole", Value(Map{{"a", 1}}), Value(Map{{"b", 1}}), "info", true,
         {"set info '{\"b\":1}'"}},
        {"a text with both quotes", Value("x"), Value("a'b\"c"), "info.title", true,
         {"set info.title \"a'b\"'\"c'"}},
        {"an unspellable value", Value(1.0), Value(std::numeric_limits<double>::infinity()), "info.x", true,
         {"# set info.x (value cannot be written as a command)"}},
        {"edited items", Value(loads), Value(List{Map{{"v1", 1.0}}, Map{{"v1", 5.0}}, Map{{"v1", 3.0}}}),
         "pile_head_loads", true, {"set pile_head_loads[2].v1 5.0"}},
        {"one item deleted", Value(loads), Value(List{Map{{"v1", 1.0}}, Map{{"v1", 3.0}}}), "pile_head_loads", true,
         {"delete loads 2"}},
        {"deleting the first of equal items", Value(List{Map{{"v1", 1.0}}, Map{{"v1", 1}}}),
         Value(List{Map{{"v1", 1.0}}}), "pile_head_loads", true, {"delete loads 1"}},
        {"two items deleted", Value(loads), Value(List{Map{{"v1", 3.0}}}), "pile_head_loads", true,
         {"set pile_head_loads '[{\"v1\":3.0}]'"}},
        {"deleting one of three equal items names the first",
         Value(List{Map{{"v1", 1.0}}, Map{{"v1", 1.0}}, Map{{"v1", 1.0}}}),
         Value(List{Map{{"v1", 1.0}}, Map{{"v1", 1.0}}}), "pile_head_loads", true, {"delete loads 1"}},
        {"one item fewer where none was deleted", Value(loads), Value(List{Map{{"v1", 9.0}}, Map{{"v1", 2.0}}}),
         "pile_head_loads", true, {"set pile_head_loads '[{\"v1\":9.0},{\"v1\":2.0}]'"}},
        {"an item inserted before its equal", Value(List{Map{{"v1", 1.0}}, Map{{"v1", 2.0}}}),
         Value(List{Map{{"v1", 1.0}}, Map{{"v1", 2.0}}, Map{{"v1", 2.0}}}), "pile_head_loads", true,
         {"insert loads 2 v1=2.0"}},
        {"one item appended", Value(loads),
         Value(List{Map{{"v1", 1.0}}, Map{{"v1", 2.0}}, Map{{"v1", 3.0}}, Map{{"v1", 4.0}}}), "pile_head_loads", true,
         {"add loads v1=4.0"}},
        {"one item inserted", Value(loads),
         Value(List{Map{{"v1", 1.0}}, Map{{"v1", 9.0}}, Map{{"v1", 2.0}}, Map{{"v1", 3.0}}}), "pile_head_loads",
         true, {"insert loads 2 v1=9.0"}},
        {"no add in the second pass", Value(List{}), Value(List{Map{{"v1", 1}}}), "pile_head_loads", false,
         {"set pile_head_loads '[{\"v1\":1}]'"}},
        {"an item with both quotes", Value(List{}), Value(List{Map{{"name", "a'b\"c"}}}), "soils", true,
         {"add soils name=\"a'b\"'\"c'"}},
        {"nested collection path", Value(List{}), Value(List{Map{{"p", 1.0}}}), "nonlinear_ei.axial_thrusts", true,
         {"add thrusts p=1.0"}},
        {"a list at no collection path", Value(List{1.0}), Value(List{1.0, 2.0}), "special.sd_lengths", true,
         {"set special.sd_lengths '[1.0,2.0]'"}},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, so that only the lines of this case are compared.
        Lines out;
        diff_commands(c.a, c.b, c.path, out, c.use_add);
        EXPECT_EQ(out, c.commands) << c.what;
    }
}

// With no difference there is nothing to replay, and the empty list counts as verified.
TEST(EquivalentCommands, IdenticalSnapshotsGiveNothing) {
    const Value s = snapshot(small_project());
    EXPECT_EQ(equivalent_commands(s, s, dispatch_command), (EquivalentCommands{{}, true}));
}

// after_edit builds a new small project for each case, so no case sees the edit of another. An
// edit changes only what the user would enter; settle supplies the computed fields.
TEST(EquivalentCommands, WindowEditsBecomeCommands) {
    const struct {
        const char* what;
        std::function<void(core::Project&)> edit;
        Lines commands;
    } cases[] = {
        // The diameter also changes the computed area and inertia, which
        // the set brings along; their own sets are left out.
        {"one value", [](core::Project& p) { p.sections[0].params.set("diameter", Value(0.6)); },
         {"set sections[1].params.diameter 0.6"}},
        // The depths below and the total length follow without a command.
        {"a section length", [](core::Project& p) { p.sections[1].params.set("length", Value(7.5)); },
         {"set sections[2].params.length 7.5"}},
        {"a soil appended",
         [](core::Project& p) {
             // A copy of soil 2, so the add repeats its cu of 30 and its unit weights. All fields
             // of the record are written out, not only the changed name.
             core::SoilMaterial m = p.soils[1];
             m.name = "Sand";
             p.soils.push_back(m);
         },
         {"add soils name=\"Sand\" model=\"soft_clay\" gamma_unsat=17.0 gamma_sat=18.0 cu=30.0 eps50=0.01 "
          "color=\"#E7C66B\" split_continuation=no"}},
        {"a load case inserted",
         [](core::Project& p) {
             core::PileHeadLoad l;
             l.v1 = 5.0;
             // Position begin() + 1 is the second place, which the command writes as 2.
             p.pile_head_loads.insert(p.pile_head_loads.begin() + 1, l);
         },
         {"insert loads 2 load_type=1 v1=5.0 v2=0.0 axial=0.0 dist_segments='[]' soil_move_points='[]' "
          "conc_loads='[]' compute_top_y_vs_l=no run_analysis=yes"}},
        {"a layer deleted", [](core::Project& p) { p.layers.erase(p.layers.begin() + 2); }, {"delete layers 3"}},
        {"a layer on soil 2",
         [](core::Project& p) {
             core::Layer l;
             l.name = "New";
             l.thickness = 1.0;
             // Index 1 is the second soil, hence soil=2 in the command. The depth z_bot is not
             // filled in by settle and is written as none.
             l.soil_idx = 1;
             p.layers.push_back(l);
         },
         {"add layers name=\"New\" thickness=1.0 soil=2 z_bot=none"}},
        {"a layer without soil",
         [](core::Project& p) {
             core::Layer l;
             l.name = "New";
             l.thickness = 1.0;
             // A layer without a soil still gets its word: the cleared index is written as
             // soil=none and not left out.
             l.soil_idx.reset();
             p.layers.push_back(l);
         },
         {"add layers name=\"New\" thickness=1.0 soil=none z_bot=none"}},
        {"two load cases removed",
         [](core::Project& p) { p.pile_head_loads.erase(p.pile_head_loads.begin(), p.pile_head_loads.begin() + 2); },
         {"set pile_head_loads '[{\"load_type\":1,\"v1\":30.0,\"v2\":0.0,\"axial\":100.0,\"dist_segments\":[],"
          "\"soil_move_points\":[],\"conc_loads\":[],\"compute_top_y_vs_l\":false,\"run_analysis\":true}]'"}},
        // Switching one half of a special analysis switches the other.
        {"both halves of a switch",
         [](core::Project& p) {
             // Replaying the option alone also sets the special field, so a second command would
             // add nothing and is dropped. The deflection of 50 given in small_project keeps the
             // switch valid.
             p.options.compute_pushover = true;
             p.special.pushover_enabled = true;
         },
         {"set options.compute_pushover yes"}},
        // The load-scope flags follow the table, in the window as in the
        // command that replays it.
        {"a shared soil movement",
         [](core::Project& p) {
             p.soil_movements.push_back({.depth = 0.0, .movement = 30.0});
             // settle does not touch the load-scope flags, so the edit has to bring them along
             // itself. Otherwise the replayed add would turn on a flag that the snapshot holds as
             // off, and the two would differ.
             core::runs::sync_load_flags(p);
         },
         {"add movements depth=0.0 movement=30.0"}},
        {"a text with an apostrophe and an equals sign", [](core::Project& p) { p.info.title = "it's x=y"; },
         {"set info.title \"it's x=y\""}},
        {"a text with double quotes", [](core::Project& p) { p.info.title = "12 \"bar\""; },
         {"set info.title '12 \"bar\"'"}},
        {"an empty text", [](core::Project& p) { p.sections[0].name = ""; }, {"set sections[1].name \"\""}},
    };
    // Compares the commands and the verified flag together, so the right text that fails on replay
    // fails here too.
    for (const auto& c : cases) EXPECT_EQ(after_edit(c.edit), (EquivalentCommands{c.commands, true})) << c.what;
}

TEST(EquivalentCommands, NameWithBothQuotesIsSpelledInRuns) {
    // The first run holds it's and the space after it, the second the quoted x. Unlike the same
    // spelling in DiffCommands, this one is also replayed and has to give back the exact name.
    const EquivalentCommands r = after_edit([](core::Project& p) { p.soils[1].name = "it's \"x\""; });
    EXPECT_EQ(r, (EquivalentCommands{{"set soils[2].name \"it's \"'\"x\"'"}, true}));
}

// Only an infinite or NaN real has no token; no command repeats it.
TEST(EquivalentCommands, NonFiniteValueIsNotVerified) {
    // The tolerance is set on the project directly, as no typed command could carry an infinite
    // value.
    const EquivalentCommands r = after_edit(
        [](core::Project& p) { p.options.convergence_tol = std::numeric_limits<double>::infinity(); });
    EXPECT_FALSE(r.verified);
    // Fatal, because the next line reads the first command. One is still returned though it does
    // not reproduce the edit: a set of the whole options record.
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_TRUE(r.commands[0].starts_with("set options '")) << r.commands[0];
}

TEST(EquivalentCommands, UnitSwitchComesFirst) {
    core::Project p = small_project();
    const Value before = snapshot(p);
    // The braces matter: with parentheses this line would declare a function. The session works on
    // a copy, so p keeps its SI values.
    Session window{core::Project(p)};
    window.convert_units(Value("US"));
    window.project_for_change().info.title = "Converted";
    const EquivalentCommands r = equivalent_commands(before, snapshot(window.project()), dispatch_command);
    // The numbers changed by the conversion need no set of their own, since replaying units US
    // converts them too. The title is then set on the converted project.
    EXPECT_EQ(r, (EquivalentCommands{{"units US", "set info.title \"Converted\""}, true}));
}

// Forty commands or fewer are shortened; forty-one are kept as formed. The
// pushover switch pair gives one command too many among `changed` load
// case edits.
TEST(EquivalentCommands, ShortensOnlyUpToFortyCommands) {
    // With 38 load cases there are 38 + 2 = 40 commands, and dropping the redundant half of the
    // switch leaves 39. With 39 there are 41, and all of them stay.
    for (const std::size_t changed : {38u, 39u}) {
        core::Project p = small_project();
        // Grows the list with copies of the first case before the snapshot is taken, so the added
        // cases are not part of the edit.
        p.pile_head_loads.resize(changed, p.pile_head_loads.front());
        const Value before = snapshot(p);
        for (core::PileHeadLoad& l : p.pile_head_loads) l.v2 = 1.0;
        p.options.compute_pushover = true;
        p.special.pushover_enabled = true;
        const EquivalentCommands r = equivalent_commands(before, snapshot(p), dispatch_command);
        EXPECT_TRUE(r.verified);
        // The second half of the switch, which the option's command already brings along; whether
        // it is still there shows if shortening took place.
        const auto twin = std::find(r.commands.begin(), r.commands.end(), "set special.pushover_enabled yes");
        if (changed == 38) {
            EXPECT_EQ(r.commands.size(), 39u);
            EXPECT_EQ(twin, r.commands.end());
        } else {
            EXPECT_EQ(r.commands.size(), 41u);
            EXPECT_NE(twin, r.commands.end());
        }
        EXPECT_EQ(r.commands.front(), "set options.compute_pushover yes");
        // The switch comes first, at index 0, so the command for load case k stands at index k and
        // this one is for the last case. The kept twin, if there is one, comes after it.
        EXPECT_EQ(r.commands[changed], "set pile_head_loads[" + std::to_string(changed) + "].v2 1.0");
    }
}

}  // namespace
}  // namespace kelvara::api
