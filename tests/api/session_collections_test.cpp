// Listing and editing collections, through the session and as commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "core/base/numtext.h"
#include "core/project/same_saved.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// Turns a refusal into its text. A call that succeeds gives the marker below, so the comparison
// fails with a readable message; any exception other than CommandError passes through and fails
// the test.
std::string session_collections_error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    return "(no error)";
}

// Three soils, four layers (on soils 1, 2, 3 and none).
core::Project layered() {
    // The rest is a blank project with one section and one load case. Messages below such as
    // (1..1) for sections depend on those counts.
    core::Project p = Session::blank("SI");
    p.soils.resize(3);
    for (std::size_t i = 0; i < 3; ++i) p.soils[i].name = "S" + std::to_string(i + 1);
    p.layers.resize(4);
    p.layers[0].soil_idx = 0;
    p.layers[1].soil_idx = 1;
    p.layers[2].soil_idx = 2;
    // The index must be cleared explicitly, since a new layer starts on index 0, the first soil.
    p.layers[3].soil_idx.reset();
    return p;
}

// Gives one text per layer, the soil number from 1 and the stored index from 0: a layer on the
// second soil reads 2:1 and one without a soil None:None. The two halves together show that the
// displayed number follows the index.
std::vector<std::string> soil_column(Session& s) {
    std::vector<std::string> out;
    for (const Value& row : s.list("layers")) out.push_back(core::str(row["soil"]) + ":" + core::str(row["soil_idx"]));
    return out;
}

TEST(SessionCollections, ListingRows) {
    core::Project p = layered();
    // Index 7 lies past the three soils. The listing must still work and show null for the soil
    // number and name.
    p.layers[3].soil_idx = 7;
    p.pile_head_loads.resize(3);
    // Three kinds of load type are listed: 0 is named like type 1, 9 has no name and shows a
    // question mark, and 5 is the last valid type.
    p.pile_head_loads[0].load_type = 0;
    p.pile_head_loads[1].load_type = 9;
    p.pile_head_loads[2].load_type = 5;
    p.lrfd_cases.clear();
    Session s(std::move(p));

    const List layers = s.list("Layer");
    ASSERT_EQ(layers.size(), 4u);
    // The place n comes first, then the stored fields, then the soil number and name worked out
    // from the index.
    EXPECT_EQ(layers[1].as_map().keys(),
              (std::vector<std::string>{"n", "name", "thickness", "soil_idx", "z_bot", "soil", "soil_name"}));
    EXPECT_EQ(layers[0]["n"], Value(1));
    EXPECT_EQ(layers[0]["soil"], Value(1));
    EXPECT_EQ(layers[0]["soil_name"], Value("S1"));
    EXPECT_EQ(layers[0]["soil_idx"], Value(0));
    EXPECT_EQ(layers[3]["soil"], Value());
    EXPECT_EQ(layers[3]["soil_name"], Value());

    const List loads = s.list("loads");
    EXPECT_EQ(loads[0]["load_type_name"], Value("shear + moment"));
    EXPECT_EQ(loads[1]["load_type_name"], Value("?"));
    EXPECT_EQ(loads[2]["load_type_name"], Value("deflection + slope"));
    EXPECT_EQ(loads[2].as_map().keys().back(), "load_type_name");

    EXPECT_TRUE(s.list("lrfdcases").empty());
    EXPECT_EQ(s.list("sec")[0]["n"], Value(1));
    EXPECT_EQ(session_collections_error_of([&] { s.list("nosuch"); }),
              "Unknown collection 'nosuch'. Collections: sections, soils, layers, loads, dist, movements, conc, "
              "modifiers, outdepths, tipshear, tipmoment, sideres, lrfdloads, lrfdcases, thrusts, loadtest.");

    // The point is set straight on the project, with one moment reading and no deflections. The
    // row is compared whole, so an empty nested list has to stay in it as an empty list.
    s.project_for_change().load_test.points.resize(1);
    s.project_for_change().load_test.points.edit(0).moment.resize(1);
    EXPECT_EQ(s.list("loadtest")[0],
              Value(Map{{"n", 1}, {"x", 0.0}, {"y", 0.0}, {"moment", List{Value(Map{{"x", 0.0}, {"y", 0.0}})}},
                        {"deflection", List{}}}));
}

// Removing soil 2 takes out index 1. The layer on index 0 keeps it, the layer on index 1 is left
// without a soil, and index 2 drops to 1, so that layer still points to S3. The call returns the
// number of soils left.
TEST(SessionCollections, DeletingASoilRenumbersTheLayers) {
    Session s(layered());
    EXPECT_EQ(s.remove("soils", "2"), 2);
    EXPECT_EQ(s.project().soils[1].name, "S3");
    EXPECT_EQ(soil_column(s), (std::vector<std::string>{"1:0", "None:None", "2:1", "None:None"}));
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.undo_count(), 1u);
    // One undo has to bring back both the soil and the layer indices, since they were changed in
    // the same step.
    s.undo();
    EXPECT_EQ(s.project().soils.size(), 3u);
    EXPECT_EQ(soil_column(s), (std::vector<std::string>{"1:0", "2:1", "3:2", "None:None"}));
}

TEST(SessionCollections, DeleteRefusals) {
    Session s(layered());
    // Places may be typed as text, and 1.0 counts as 1: that case gets as far as the rule on the
    // last section, while 1.5 is refused as a number. An unknown collection is reported before the
    // place is read, as the x shows. Messages use the full key, so sec becomes sections, and an
    // empty collection reads (1..0).
    const struct {
        const char* collection;
        Value n;
        const char* message;
    } cases[] = {
        {"lrfdloads", Value(1), "lrfdloads 1 does not exist (1..0)."},
        {"sec", Value("9"), "sections 9 does not exist (1..1)."},
        {"layers", Value("0"), "layers 0 does not exist (1..4)."},
        {"layers", Value("1.5"), "Expected a whole number, got '1.5'."},
        {"sections", Value("1.0"), "A pile needs at least one section."},
        {"nosuch", Value("x"), "Unknown collection 'nosuch'. Collections: sections, soils, layers, loads, dist, "
                               "movements, conc, modifiers, outdepths, tipshear, tipmoment, sideres, lrfdloads, "
                               "lrfdcases, thrusts, loadtest."},
    };
    for (const auto& c : cases) EXPECT_EQ(session_collections_error_of([&] { s.remove(c.collection, c.n); }), c.message) << c.collection;
    // The cases share one session, so these two checks cover them all: a refused delete records no
    // undo step and does not mark the project as changed.
    EXPECT_EQ(s.undo_count(), 0u);
    EXPECT_FALSE(s.modified());
    // The only layer, soil or load case may go.
    Session blank;
    EXPECT_EQ(blank.remove("loads", Value("1")), 0);
    EXPECT_EQ(blank.remove("layers", Value(1)), 0);
    // A whole number held as a float is accepted as a place, like the text and the integer above.
    EXPECT_EQ(blank.remove("soils", Value(1.0)), 0);
}

TEST(SessionCollections, AddInsertAndEditAreOneUndoStepEach) {
    Session s;
    // The blank project already has one load case with v1 = 0, so the added one is number 2. Add
    // and insert return the place of the new row, counted from 1.
    EXPECT_EQ(s.add("loads", {{"v1", "10"}}), 2);
    EXPECT_EQ(s.insert("loads", "1", {{"v1", "20"}, {"type", "vs"}}), 1);
    // Place 4 is one past the three rows present, which appends. The values go from 0, 10 to 20,
    // 0, 10 with the insert at 1, and then to 20, 0, 10, 30.
    EXPECT_EQ(s.insert("loads", Value(4.0), {{"v1", "30"}}), 4);
    std::vector<std::string> v1;
    for (const Value& row : s.list("loads")) v1.push_back(core::str(row["v1"]));
    EXPECT_EQ(v1, (std::vector<std::string>{"20.0", "0.0", "10.0", "30.0"}));
    EXPECT_EQ(s.undo_count(), 3u);
    EXPECT_TRUE(s.modified());

    // The text 02 means place 2, and run=no is stored as run_analysis = false. The returned row
    // must equal the one a new listing gives, place included.
    const Map row = s.edit("loads", "02", {{"v1", "150"}, {"axial", "800"}, {"run", "no"}});
    EXPECT_EQ(row.at("n"), Value(2));
    EXPECT_EQ(row.at("v1"), Value(150.0));
    EXPECT_EQ(row.at("run_analysis"), Value(false));
    EXPECT_EQ(row, s.list("loads")[1].as_map());
    EXPECT_EQ(s.undo_count(), 4u);
    // A single undo takes back all three fields of the edit; v1 returns to the 0 it had before.
    s.undo();
    EXPECT_EQ(s.list("loads")[1]["v1"], Value(0.0));

    // A section inserted first is named after the count, not the position.
    EXPECT_EQ(s.insert("sections", "1", {{"length", "5"}}), 1);
    EXPECT_EQ(s.project().sections[0].name, "Section 2");
    // The section that was first is pushed down by the length of the new one and now starts at 0 +
    // 5 = 5.
    EXPECT_EQ(s.project().sections[1].top, 5.0);
}

// Inserting at place 2 moves the old soils 2 and 3 to 3 and 4, so layer indices from 1 upward rise
// by one: 2:1 becomes 3:2 and 3:2 becomes 4:3. Index 0 and the empty one stay. Without the shift
// the second layer would change to the new soil. The default name comes from the new count, 4, not
// from the place.
TEST(SessionCollections, InsertingASoilKeepsTheLayersOnTheirMaterials) {
    Session s(layered());
    EXPECT_EQ(s.insert("soils", "2", {{"gamma", "18"}, {"cu", "25"}}), 2);
    EXPECT_EQ(s.project().soils[1].name, "Soil 4");
    EXPECT_EQ(soil_column(s), (std::vector<std::string>{"1:0", "3:2", "4:3", "None:None"}));
    EXPECT_EQ(s.undo_count(), 1u);
    s.undo();
    EXPECT_EQ(soil_column(s), (std::vector<std::string>{"1:0", "2:1", "3:2", "None:None"}));
}

TEST(SessionCollections, EditRefusalsLeaveTheProjectAlone) {
    Session s(layered());
    const core::Project before = s.project();
    // The first case shows that a missing row is reported before the lack of fields. In the case
    // with v1=5 and v2=x the first value is valid, but the edit applies as a whole or not at all,
    // so v1 must keep its old value.
    const struct {
        const char* collection;
        Value n;
        FieldPairs pairs;
        const char* message;
    } cases[] = {
        {"sec", Value("9"), {}, "sections 9 does not exist (1..1)."},
        {"loads", Value("1"), {}, "Nothing to change: give field=value pairs."},
        {"loads", Value("x"), {{"v1", "1"}}, "Expected a number, got 'x'."},
        {"loads", Value("1.5"), {{"v1", "1"}}, "Expected a whole number, got '1.5'."},
        {"loads", Value("1"), {{"v1", "5"}, {"v2", "x"}}, "v2: Expected a number, got 'x'."},
        {"layers", Value("1"), {{"soil", "9"}}, "Soil 9 does not exist (1..3)."},
        {"soils", Value("1"), {{"model", "foo"}}, "Unknown soil model 'foo'. Use 'types soils'."},
        // A number typed with a unit: the field's unit in this project, by
        // the load type the edit leaves.
        {"loads", Value("1"), {{"v1", "5 kN"}}, "v1 (kN): type the number alone: 5"},
        {"loads", Value("1"), {{"type", "4"}, {"v1", "0.05m"}}, "v1 (m): type the number alone: 0.05"},
        {"loads", Value("1"), {{"v2", "-1e3 kN m"}}, "v2 (kN\u00b7m): type the number alone: -1000"},
        {"layers", Value("1"), {{"thickness", "3 m"}}, "thickness (m): type the number alone: 3"},
        {"soils", Value("1"), {{"gamma_sat", "18 kN/m3"}},
         "gamma_sat (kN/m\u00b3): type the number alone: 18"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session_collections_error_of([&] { s.edit(c.collection, c.n, c.pairs); }), c.message) << c.collection;
    // The session is shared by all the cases, so one comparison at the end shows that none of them
    // left a partial change, an undo step or a modified mark.
    EXPECT_TRUE(core::project::same_saved(s.project(), before));
    EXPECT_EQ(s.undo_count(), 0u);
    EXPECT_FALSE(s.modified());
}

// A shorter word and a field it sets, in one edit, are one field given
// twice: refused naming both, whichever comes first, the project alone.
TEST(SessionCollections, TwoSpellingsOfOneFieldAreRefusedNamingBoth) {
    // The word gamma sets both unit weights, so it clashes with either of them, and the message
    // names the one given twice. The two spellings are told in the order typed. Add and insert
    // follow the same rule as edit.
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"edit soils 1 gamma_sat=21 gamma=18",
         "The same field is given more than once: gamma_sat and gamma both set gamma_sat. Give each field once."},
        {"edit soils 1 gamma=18 gamma_unsat=17",
         "The same field is given more than once: gamma and gamma_unsat both set gamma_unsat. Give each field once."},
        {"edit layers 2 soil=1 soil_idx=2",
         "The same field is given more than once: soil and soil_idx both set soil_idx. Give each field once."},
        {"edit loads 1 type=vm load_type=2",
         "The same field is given more than once: type and load_type both set load_type. Give each field once."},
        {"edit sections 1 type_key=steel_pipe type=elastic",
         "The same field is given more than once: type_key and type both set type_key. Give each field once."},
        {"add soils model=sand model_key=soft_clay",
         "The same field is given more than once: model and model_key both set model_key. Give each field once."},
        {"insert loads 1 run=no run_analysis=yes",
         "The same field is given more than once: run and run_analysis both set run_analysis. Give each field once."},
    };
    for (const auto& c : cases) {
        // A new session for each case keeps the project and undo checks tied to that one command.
        Session s(layered());
        const core::Project before = s.project();
        const Reply reply = s.command(c.command);
        EXPECT_FALSE(reply.ok) << c.command;
        EXPECT_EQ(reply.text, c.message) << c.command;
        EXPECT_TRUE(core::project::same_saved(s.project(), before)) << c.command;
        EXPECT_EQ(s.undo_count(), 0u) << c.command;
    }
    // Every word of the program's own table, against each field it sets.
    for (const char* key : {"sections", "soils", "layers", "loads"})
        for (const auto& [word, field] : shorthands(key)) {
            Session s(layered());
            // The value 1 does not suit every field; a model key of 1, for instance, names no soil
            // model. The clash therefore has to be found before the values are read, or another
            // message would come back. The field is typed first, so the message must name it
            // before the word.
            const std::string command = "edit " + std::string(key) + " 1 " + std::string(field) + "=1 " +
                                        std::string(word) + "=1";
            const Reply reply = s.command(command);
            EXPECT_FALSE(reply.ok) << command;
            EXPECT_NE(reply.text.find(std::string(field) + " and " + std::string(word)), std::string::npos)
                << command << ": " << reply.text;
        }
    // Fields a word does not set stay free beside it.
    Session s(layered());
    // Without gamma in the command, the two unit weights are separate fields and may be set
    // together.
    EXPECT_TRUE(s.command("edit soils 1 gamma_sat=21 gamma_unsat=18").ok);
}

TEST(SessionCollections, AddAndInsertRefusals) {
    core::Project p = Session::blank("SI");
    // 19 sections are one below the limit of 20, so the cases can meet a bad place and a bad type
    // while there is still room, and then the limit itself.
    p.sections.resize(19, p.sections.front());
    Session s(std::move(p));
    EXPECT_EQ(session_collections_error_of([&] { s.insert("loads", "0", {}); }), "Position 0 is out of range (1..2).");
    EXPECT_EQ(session_collections_error_of([&] { s.insert("loads", "3", {}); }), "Position 3 is out of range (1..2).");
    // Two things are wrong here, and the place is reported first. With 19 rows the last place
    // allowed is 20, one past the end.
    EXPECT_EQ(session_collections_error_of([&] { s.insert("sections", "22", {{"type", "nosuch"}}); }),
              "Position 22 is out of range (1..20).");
    EXPECT_EQ(session_collections_error_of([&] { s.add("sections", {{"type", "nosuch"}}); }),
              "Unknown section type 'nosuch'. Use 'types sections'.");
    EXPECT_EQ(s.undo_count(), 0u);
    EXPECT_EQ(s.add("sections", {}), 20);
    // Once the twentieth section is in, the limit is reported before the unknown type, for add and
    // for insert.
    EXPECT_EQ(session_collections_error_of([&] { s.add("sections", {{"type", "nosuch"}}); }), "At most 20 sections.");
    EXPECT_EQ(session_collections_error_of([&] { s.insert("sections", "1", {{"type", "nosuch"}}); }), "At most 20 sections.");
    EXPECT_EQ(s.project().sections.size(), 20u);
}

// The load tables the analysis takes up to 100 rows of grow no further;
// a project opened with more keeps them all.
TEST(SessionCollections, LoadTablesStopAtTheRowsTheAnalysisTakes) {
    // Each fill writes the rows straight into the project, since the limit applies to add and
    // insert and the tables have to be full before either is called.
    const struct {
        const char* key;
        std::function<void(core::Project&)> fill;
        const char* message;
    } cases[] = {
        {"loads", [](core::Project& p) { p.pile_head_loads.resize(100); },
         "At most 100 pile-head load cases; the project has 100."},
        {"lrfdloads", [](core::Project& p) { p.lrfd_loads.resize(100); },
         "At most 100 unfactored LRFD loads; the project has 100."},
        {"lrfdcases", [](core::Project& p) { p.lrfd_cases.resize(100); },
         "At most 100 LRFD load combinations; the project has 100."},
        {"movements", [](core::Project& p) { p.soil_movements.resize(100); },
         "At most 100 soil movement lines; the project has 100."},
        {"conc", [](core::Project& p) { p.concentrated_loads.resize(100); },
         "At most 100 concentrated load lines; the project has 100."},
    };
    for (const auto& c : cases) {
        core::Project p = Session::blank("SI");
        c.fill(p);
        Session s(p);
        const core::Project before = s.project();
        EXPECT_EQ(session_collections_error_of([&] { s.add(c.key, {}); }), c.message) << c.key;
        EXPECT_EQ(session_collections_error_of([&] { s.insert(c.key, Value("1"), {}); }), c.message) << c.key;
        EXPECT_TRUE(core::project::same_saved(s.project(), before)) << c.key;
        EXPECT_EQ(s.undo_count(), 0u) << c.key;
        // Removing row 100 leaves 99, so the next add is accepted and returns place 100: the limit
        // is on the rows present, not on how many were ever added.
        s.remove(c.key, Value("100"));
        EXPECT_EQ(s.add(c.key, {}), 100) << c.key;
    }
    core::Project many = Session::blank("SI");
    // 150 rows are more than add would allow, yet opening the project must neither refuse nor cut
    // them.
    many.pile_head_loads.resize(150);
    Session s(many);
    EXPECT_EQ(s.list("loads").size(), 150u);
}

TEST(CollectionCommands, Replies) {
    Session s(layered());
    // The cases run in order on one session and build on each other. The insert makes two load
    // cases, so place 4 is outside 1..3, and the later delete leaves one. Soils go from 3 to 4 and
    // back to 3. A stray word is reported before the collection is looked up, as add nosuch extra
    // shows, and force=yes on a delete is not taken for a stray word.
    const struct {
        const char* line;
        bool ok;
        const char* text;
    } cases[] = {
        {"add soil model=soft_clay cu=25 gamma=18", true, "Added soils 4."},
        {"add soils soft_clay", false,
         "add soils: unexpected 'soft_clay'. Give fields as name=value, e.g. add soils model=sand_reese phi=35."},
        {"add nosuch extra", false,
         "add nosuch: unexpected 'extra'. Give fields as name=value, e.g. add soils model=sand_reese phi=35."},
        {"add", false, "add <collection> field=value ...   e.g. add soils model=sand_reese phi=35 gamma=19"},
        {"insert loads 1 v1=10", true, "Inserted loads 1."},
        {"insert loads 4 v1=10", false, "Position 4 is out of range (1..3)."},
        {"insert loads", false, "insert <collection> <n> field=value ..."},
        // The places typed in other forms are told as numbers.
        {"edit loads 01 v1=150 axial=800", true, "Changed loads 1: v1=150.0, axial=800.0"},
        {"edit loads 1e0 v1=150", true, "Changed loads 1: v1=150.0"},
        {"delete loads 2.0", true, "Deleted loads 2 (1 left)."},
        {"edit loads 1", false, "Nothing to change: give field=value pairs."},
        {"edit loads", false, "edit <collection> <n> field=value ..."},
        {"edit sec 9", false, "sections 9 does not exist (1..1)."},
        {"delete soils 2 force=yes", true, "Deleted soils 2 (3 left)."},
        {"delete soils 2 3", false,
         "delete soils 2: unexpected '3'. Give fields as name=value, e.g. add soils model=sand_reese phi=35."},
        {"delete soils", false, "delete <collection> <n>"},
        {"delete sections 1", false, "A pile needs at least one section."},
        {"list nosuch", false,
         "Unknown collection 'nosuch'. Collections: sections, soils, layers, loads, dist, movements, conc, modifiers, "
         "outdepths, tipshear, tipmoment, sideres, lrfdloads, lrfdcases, thrusts, loadtest."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_EQ(r.ok, c.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
    // The load case left is the inserted one: its v1 was set to 10, then to 150 by two edits, and
    // the axial load of 800 from the first edit survived the second.
    const List loads = s.list("loads");
    EXPECT_EQ(loads[0]["v1"], Value(150.0));
    EXPECT_EQ(loads[0]["axial"], Value(800.0));
    EXPECT_EQ(s.list("soils").size(), 3u);
}

TEST(CollectionCommands, ReplyData) {
    // The data of an add, insert or edit is the changed row with its place n, as a listing shows
    // it; a delete gives the number of rows left.
    Session s(layered());
    Reply r = s.command("add soils model=sand_reese phi=35 gamma=19");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.data["n"], Value(4));
    EXPECT_EQ(r.data["model_key"], Value("sand_reese"));
    // The soil may be given by name, here S2, and a decimal comma is accepted: 2,5 is read as 2.5.
    r = s.command("insert layers 1 soil=S2 thickness=2,5");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.data["soil_name"], Value("S2"));
    EXPECT_EQ(r.data["thickness"], Value(2.5));
    r = s.command("edit layers 1 soil=none");
    EXPECT_EQ(r.data["soil"], Value());
    EXPECT_EQ(r.data["n"], Value(1));
    r = s.command("delete layers 1");
    // Four layers plus the inserted one less the deleted one leaves 4. The four commands each made
    // one undo step, which the next line counts.
    EXPECT_EQ(r.data, Value(Map{{"left", 4}}));
    EXPECT_EQ(s.undo_count(), 4u);
}

TEST(CollectionCommands, ListingTables) {
    Session s(layered());
    Reply r = s.command("list");
    ASSERT_TRUE(r.ok);
    // Without a collection the command lists the collections themselves, with the path of each
    // kept in the data.
    EXPECT_TRUE(r.text.starts_with("Collections\nkey "));
    EXPECT_EQ(r.data.as_list().size(), 16u);
    EXPECT_EQ(r.data[0]["path"], Value("sections"));

    for (const char* line : {"list soil", "list Soils", "list materials"}) {
        r = s.command(line);
        ASSERT_TRUE(r.ok) << line;
        // Takes the first two lines, the title and the column names: the inner find gives the
        // first line break, and the outer one starts just after it.
        const std::string header = r.text.substr(0, r.text.find('\n', r.text.find('\n') + 1));
        EXPECT_TRUE(header.starts_with("soils (soil materials (p-y model and parameters))\nn  name")) << header;
        EXPECT_NE(header.find("model_key  gamma_unsat  gamma_sat"), std::string::npos) << header;
        // The params map is left out of the column names. The word parameters in the title does
        // not contain params, so it cannot trip this check.
        EXPECT_EQ(header.find("params"), std::string::npos) << header;
        EXPECT_EQ(r.data.as_list().size(), 3u);
    }
    r = s.command("list dist");
    EXPECT_EQ(r.text, "dist (distributed lateral load segments)\n(none)");
    // An empty collection shows (none) and no column names, so a row is added first. Setting w_top
    // alone is enough for all four columns to appear.
    s.command("add dist w_top=2");
    r = s.command("list dist");
    EXPECT_TRUE(r.text.starts_with("dist (distributed lateral load segments)\nn  x_top  w_top  x_bottom  w_bottom\n"))
        << r.text;
}

}  // namespace
}  // namespace kelvara::api
