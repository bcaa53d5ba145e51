// What a session reports (status, info, units), the conversion of the whole
// project to the other unit system, and the help, info, status and units
// commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "config/version.h"
#include "core/base/json.h"
#include "core/project/project_file.h"

namespace kelvara::api {
namespace {

// Gives the refusal as text so it can be compared in one step. The fallback shows up in the
// failure message when no CommandError was thrown.
std::string refusal_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    return "(no error)";
}

// A line break at the very end adds no empty last line, so a trailing one goes unseen here and has
// to be checked on the raw text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Captures the project in the form it is written to a file, so two snapshots compare every value
// that form carries.
core::Value snapshot(const Session& s) { return core::Value(core::project::to_dict(s.project())); }

TEST(SessionStatus, AFreshSession) {
    Session s;
    const core::Map status = s.status();
    // The order of the keys is checked apart from the values, since the status command prints them
    // in this order.
    EXPECT_EQ(status.keys(), (std::vector<std::string>{"version", "file", "modified", "title", "units", "mode",
                                                       "loading", "pile_length", "head_above_ground", "counts",
                                                       "results", "special", "undo", "redo"}));
    // What is absent is told in two ways: file and results are none, while special is an empty
    // list. The lengths are read from the session, so a change of the blank project's dimensions
    // does not break the test.
    const core::Map expected{
        {"version", kelvara::app_version},
        {"file", core::Value()},
        {"modified", false},
        {"title", ""},
        {"units", "SI"},
        {"mode", "conventional"},
        {"loading", "static"},
        {"pile_length", s.project().pile_total_length.to_value()},
        {"head_above_ground", s.project().pile_head_above_ground.to_value()},
        {"counts", core::Map{{"sections", 1}, {"soils", 1}, {"layers", 1}, {"loads", 1}}},
        {"results", core::Value()},
        {"special", core::List{}},
        {"undo", 0},
        {"redo", 0},
    };
    EXPECT_EQ(status, expected);

    const Reply r = s.command("status");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.data, core::Value(expected));
    // Non-ASCII characters are to be written as they are and not as escapes, and the text has to
    // equal the same map put through the same writer.
    core::JsonWriteOptions one_line;
    one_line.ensure_ascii = false;
    EXPECT_EQ(r.text, core::to_json(core::Value(expected), one_line));
    // The comparison above uses the writer on both sides and would miss a change in its style.
    // These pieces fix the spacing and the spelling of null and false.
    for (const char* piece : {"\"file\": null", "\"modified\": false", "\"results\": null", "\"special\": []"})
        EXPECT_NE(r.text.find(piece), std::string::npos) << piece;
}

TEST(SessionStatus, ResultsAndSpecialResultsHeld) {
    Session s;
    // The optional now holds a value, but an empty list. Status must look at the size as well, not
    // only at whether results are there.
    s.results().load_cases.emplace();
    EXPECT_EQ(s.status().at("results"), core::Value()) << "an empty result list counts as none";
    s.results().load_cases->resize(3);
    // Stored with pushover first, but status must list the kinds alphabetically. The empty maps
    // are enough, as only the names are read here.
    s.results().special.emplace_back("pushover", core::Map{});
    s.results().special.emplace_back("buckling", core::Map{});
    const core::Map status = s.status();
    EXPECT_EQ(status.at("results"), core::Value(3));
    EXPECT_EQ(status.at("special"), core::Value(core::List{"buckling", "pushover"}));
    // The last line of info counts the load cases and does not mention the special results.
    const std::vector<std::string> lines = lines_of(s.command("info").text);
    EXPECT_EQ(lines.back(), "results: 3 load case(s)");
}

TEST(SessionStatus, InfoIsTheStatusAndTheFourListings) {
    Session s;
    // The project gets a layer with a soil and one without, then a load case of type 0 and one of
    // the unknown type 9. Each second item is a copy of the first with one field changed, so that
    // field alone explains a difference between the rows.
    s.project_for_change().soils.front().name = "Clay";
    s.project_for_change().layers.push_back(s.project_for_change().layers.front());
    s.project_for_change().layers.back().soil_idx = std::nullopt;
    s.project_for_change().pile_head_loads.front().load_type = 0;
    s.project_for_change().pile_head_loads.push_back(s.project_for_change().pile_head_loads.front());
    s.project_for_change().pile_head_loads.back().load_type = 9;

    const core::Map info = s.info();
    // The expected keys are taken from status itself, so a key added there needs no change here.
    // The four listings must follow in this order.
    std::vector<std::string> keys = s.status().keys();
    for (const char* k : {"sections", "soils", "layers", "loads"}) keys.push_back(k);
    EXPECT_EQ(info.keys(), keys);

    const core::List& sections = info.at("sections").as_list();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].as_map().keys().front(), "n");
    EXPECT_EQ(sections[0]["n"], core::Value(1));
    EXPECT_EQ(sections[0]["type_key"], core::Value("elastic"));
    // get returns a pointer, null for a missing key.
    EXPECT_EQ(sections[0].get("params") != nullptr, true);

    const core::List& layers = info.at("layers").as_list();
    ASSERT_EQ(layers.size(), 2u);
    // The first layer gives the number and name of its soil. The second has none, and both its
    // cells must be none rather than 0 or an empty name.
    const struct {
        std::size_t row;
        core::Value soil, soil_name;
    } layer_cases[] = {{0, 1, "Clay"}, {1, core::Value(), core::Value()}};
    for (const auto& c : layer_cases) {
        const core::Map& row = layers[c.row].as_map();
        // Numbers shown to the user start at 1, so row 0 carries n = 1.
        EXPECT_EQ(row.at("n"), core::Value(static_cast<int>(c.row + 1)));
        EXPECT_EQ(row.at("soil"), c.soil) << c.row;
        EXPECT_EQ(row.at("soil_name"), c.soil_name) << c.row;
        // The two readable columns are added at the end of the row, and the stored soil_idx stays
        // beside them.
        const std::vector<std::string> k = row.keys();
        EXPECT_EQ(std::vector<std::string>(k.end() - 2, k.end()), (std::vector<std::string>{"soil", "soil_name"}));
        EXPECT_TRUE(row.contains("soil_idx"));
    }
    const core::List& loads = info.at("loads").as_list();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]["load_type_name"], core::Value("shear + moment")) << "type 0 is read as type 1";
    // An unknown type gets a question mark in place of a name, so the listing still comes out.
    EXPECT_EQ(loads[1]["load_type_name"], core::Value("?"));
    EXPECT_EQ(loads[1].as_map().keys().back(), "load_type_name");
}

TEST(SessionStatus, InfoCommandText) {
    Session s;
    const Reply r = s.command("info");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.data, core::Value(s.info()));
    const std::vector<std::string> lines = lines_of(r.text);
    EXPECT_EQ(lines.front(), "(untitled) \u2014 not saved");
    // The blank project has a pile length of 0, and it is printed as a bare 0 without decimals or
    // unit.
    EXPECT_EQ(lines[1], "units SI \u00b7 mode conventional \u00b7 loading static \u00b7 pile length 0 \u00b7 head above "
                        "ground 0");
    // A listing is a title line followed directly by its table, so the column heads stand in the
    // next line.
    EXPECT_EQ(lines[2], "Sections");
    EXPECT_EQ(lines[3].rfind("n  name", 0), 0u) << lines[3];
    for (const char* title : {"Soils", "Layers", "Load cases"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), title), lines.end()) << title;
    EXPECT_EQ(lines.back(), "results: none");

    // The hooks are needed here: the star at the end of the first line below stands for the
    // modified mark, which a change made through them sets. The dash and "not saved" remain, as
    // the session still has no file.
    s.before_change();
    s.project_for_change().info.title = "Pier 7";
    s.after_change();
    EXPECT_EQ(lines_of(s.command("info").text).front(), "Pier 7 \u2014 not saved *");
}

TEST(SessionStatus, UnitsOfBothSystemsAreTheStoredUnits) {
    // The 23 keys and the two lists of unit texts belong together by position. A new quantity has
    // to go into all three at the same place, or the later ones are compared with the wrong unit.
    const std::vector<std::string> keys{"length",   "length_small", "depth",       "cohesion",  "unit_weight_soil",
                                        "force_k",  "moment_k",     "ei_k",        "stress_k",  "force",
                                        "moment",   "stress",       "stress_big",  "unit_weight", "ei",
                                        "area",     "area_small",   "area_sec",    "inertia",   "inertia_sec",
                                        "stiffness", "p",           "curvature"};
    const std::vector<std::string> si{"m",     "mm",    "m",     "kPa",   "kN/m\u00b3", "kN",   "kN\u00b7m", "kN\u00b7m\u00b2",
                                      "kPa",   "kN",    "kN\u00b7m", "kPa", "MPa",  "kN/m\u00b3", "kN\u00b7m\u00b2", "m\u00b2",
                                      "mm\u00b2", "mm\u00b2", "m\u2074", "mm\u2074", "kN/m", "kN/m", "1/m"};
    const std::vector<std::string> us{"in",  "in",     "in",     "psi",  "pci",    "lbs",    "in\u00b7lbs", "lbs\u00b7in\u00b2",
                                      "psi", "lbs",    "in\u00b7lbs", "psi", "ksi", "pci",   "lbs\u00b7in\u00b2", "in\u00b2",
                                      "in\u00b2", "in\u00b2", "in\u2074", "in\u2074", "lbs/in", "lbs/in", "1/in"};
    // The rows refer to the lists above instead of copying them, so those must live as long as the
    // table.
    const struct {
        const char* system;
        const char* label;
        const std::vector<std::string>& suffixes;
    } cases[] = {{"SI", "SI \u00b7 kN, m, kPa", si}, {"US", "US \u00b7 lbs, in, psi", us}};
    for (const auto& c : cases) {
        Session s(c.system);
        const core::Map units = s.units();
        EXPECT_EQ(units.keys(), (std::vector<std::string>{"system", "label", "quantities"}));
        EXPECT_EQ(units.at("system"), core::Value(c.system));
        EXPECT_EQ(units.at("label"), core::Value(c.label));
        const core::Map& q = units.at("quantities").as_map();
        EXPECT_EQ(q.keys(), keys) << c.system;
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(q.at(keys[i]), core::Value(c.suffixes[i])) << keys[i];

        const Reply r = s.command("units");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.data, core::Value(units));
        const std::vector<std::string> lines = lines_of(r.text);
        // One line for the label and one for each of the 23 quantities.
        ASSERT_EQ(lines.size(), 24u);
        EXPECT_EQ(lines[0], c.label);
        // A key is padded to 14 characters and then gets one blank: length has 6, so 9 blanks
        // follow. unit_weight_soil has 16 and overruns the column, which leaves just the one
        // blank.
        EXPECT_EQ(lines[1], "  length         " + c.suffixes[0]);
        EXPECT_EQ(lines[5], "  unit_weight_soil " + c.suffixes[4]) << "a long key keeps one blank";
        // lines_of cannot show a closing line break, so the raw text is looked at.
        EXPECT_NE(r.text.back(), '\n');
    }
}

TEST(SessionStatus, ConvertUnitsRefusesOrChangesNothingOrConvertsAsOneStep) {
    Session s;
    const core::Value before = snapshot(s);
    // The word is not trimmed, so " us" is refused. An empty word is refused too, although it
    // means SI when a session is created.
    for (const char* word : {"metric", " us", ""})
        EXPECT_EQ(refusal_text([&] { s.convert_units(core::Value(word)); }), "Units must be SI or US.") << word;
    // Asking for the system already in use returns an empty list and leaves no trace: no undo
    // step, no modified mark and the same project.
    EXPECT_EQ(s.convert_units(core::Value("si")), core::List{});
    EXPECT_EQ(s.undo_count(), 0u);
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(snapshot(s), before);

    s.project_for_change().extra.set("note", 5.0);  // free-form values never block a conversion
    // Taken after the note is added, because the note is part of the state that undo has to bring
    // back.
    const core::Value with_extra = snapshot(s);
    EXPECT_EQ(s.convert_units(core::Value("us")), core::List{});
    EXPECT_EQ(s.project().options.units, "US");
    EXPECT_NE(s.project().pile_total_length.value(), 10.0);
    // The whole conversion counts as one change, however many values it touches, so a single undo
    // restores both the unit system and the numbers.
    const core::Map status = s.status();
    EXPECT_EQ(status.at("undo"), core::Value(1));
    EXPECT_EQ(status.at("redo"), core::Value(0));
    EXPECT_EQ(status.at("modified"), core::Value(true));
    EXPECT_EQ(status.at("units"), core::Value("US"));
    s.undo();
    EXPECT_EQ(snapshot(s), with_extra);
}

TEST(SessionStatus, UnclassifiedValuesBlockTheConversionAndOnlyFifteenAreNamed) {
    Session s;
    // The names run from zz100 to zz119. Starting at 100 gives them all three digits, so the order
    // of insertion and the alphabetical order agree.
    for (int i = 0; i < 20; ++i) s.project_for_change().sections.front().params.set("zz" + std::to_string(100 + i), 1.5);
    const core::Value before = snapshot(s);
    const std::string message = refusal_text([&] { s.convert_units(core::Value("US")); });
    const std::string prefix =
        "The project contains dimensioned values Kelvara cannot classify; nothing was converted: ";
    // This has to hold before the text is cut by the length of the prefix.
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    std::vector<std::string> named;
    std::string rest = message.substr(prefix.size());
    // Takes the name before each separator and goes on two characters behind it. The last name has
    // no separator after it and is added after the loop.
    for (std::size_t at; (at = rest.find(", ")) != std::string::npos; rest = rest.substr(at + 2))
        named.push_back(rest.substr(0, at));
    named.push_back(rest);
    ASSERT_EQ(named.size(), 15u);
    // Of the 20 values the first 15 are named, zz100 to zz114. The message gives no sign of the
    // other five.
    EXPECT_NE(named.front().find("zz100"), std::string::npos);
    EXPECT_NE(named.back().find("zz114"), std::string::npos);
    // The check comes before any value is changed, so a refused conversion leaves no
    // half-converted project and no undo step.
    EXPECT_EQ(snapshot(s), before);
    EXPECT_EQ(s.undo_count(), 0u);

    // The command passes the same refusal on as a failed reply instead of letting it be thrown.
    const Reply r = s.command("units US");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, message);
}

TEST(SessionStatus, UnitsCommandConverts) {
    Session s;
    // The rows share one session, so their order matters. The undo count goes 0, 1, 1, 2: a
    // request for the current system adds no step, though the reply reads the same, and converting
    // back is a new step and not an undo.
    const struct {
        const char* command;
        const char* text;
        const char* system;
        std::size_t undo;
    } cases[] = {
        {"units SI", "Project converted to SI.", "SI", 0},
        {"units us", "Project converted to US.", "US", 1},
        {"units US", "Project converted to US.", "US", 1},
        {"units si", "Project converted to SI.", "SI", 2},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.command);
        EXPECT_TRUE(r.ok) << c.command;
        EXPECT_EQ(r.text, c.text) << c.command;
        // A successful reply carries the list of unclassified values too, and here it is empty.
        EXPECT_EQ(r.data, core::Value(core::Map{{"system", c.system}, {"unclassified", core::List{}}})) << c.command;
        EXPECT_EQ(s.undo_count(), c.undo) << c.command;
    }
    const Reply bad = s.command("units metric");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.text, "Units must be SI or US.");
}

TEST(SessionStatus, HelpCommand) {
    Session s;
    const Reply all = s.command("help");
    ASSERT_TRUE(all.ok);
    const std::vector<std::string> lines = lines_of(all.text);
    // One heading, 35 commands and the closing line of collections. A new command changes this
    // number and the size of the data below.
    ASSERT_EQ(lines.size(), 37u);
    // The version comes from the program's constant, so a new version does not break the test.
    EXPECT_EQ(lines.front(), std::string("Kelvara ") + kelvara::app_version +
                                 " commands (indices start at 1; values in project base units \u2014 m or in, soil "
                                 "movements mm or in; US depths and lengths are in inches; depths are measured down "
                                 "from the pile head; 'fields <collection>' gives each field's unit):");
    EXPECT_EQ(lines.back(),
              "Collections: sections, soils, layers, loads, dist, movements, conc, modifiers, outdepths, tipshear, "
              "tipmoment, sideres, lrfdloads, lrfdcases, thrusts, loadtest");
    const core::List& data = all.data.as_list();
    ASSERT_EQ(data.size(), 35u);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string& line = lines[i + 1];
        const std::string usage = data[i]["usage"].as_text();
        const std::string help = data[i]["help"].as_text();
        // Usage texts are ASCII: the help text starts in the same column on every line.
        EXPECT_EQ(line.substr(0, 2 + usage.size()), "  " + usage);
        // The help text begins after two blanks and a usage column of 164 characters. A usage of
        // 13 characters is thus followed by 151 blanks. No usage may be longer than 164: the
        // subtraction in the next line is unsigned and would wrap round.
        EXPECT_EQ(line.substr(2 + 164), help) << line;
        EXPECT_EQ(line.substr(2 + usage.size(), 164 - usage.size()), std::string(164 - usage.size(), ' '));
    }
    EXPECT_EQ(data[0], core::Value(core::Map{{"command", "help"},
                                             {"usage", "help [command]"},
                                             {"help", "list the commands, or explain one"}}));

    // ls and ? are other names for list and help, and the reply shows the usage under the main
    // name. Case is ignored in the search, but a refusal repeats the word as typed. Named extras
    // such as extra=1 have no effect.
    const struct {
        const char* command;
        bool ok;
        const char* text;
    } cases[] = {
        {"help ls", true, "list [collection]\n  list a collection (or the collections)"},
        {"help LS", true, "list [collection]\n  list a collection (or the collections)"},
        {"help ?", true, "help [command]\n  list the commands, or explain one"},
        {"help redo extra=1", true, "redo\n  redo"},
        {"help nosuch", false, "No command 'nosuch'."},
        {"help NoSuch", false, "No command 'NoSuch'."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.command);
        EXPECT_EQ(r.ok, c.ok) << c.command;
        EXPECT_EQ(r.text, c.text) << c.command;
        // Help on a single command is text alone, whereas the full list also carries data.
        if (c.ok) {
            EXPECT_TRUE(r.data.is_none()) << c.command;
        }
    }
}

}  // namespace
}  // namespace kelvara::api
