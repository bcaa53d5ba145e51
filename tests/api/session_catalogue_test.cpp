// The type and field catalogues of the session and their commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api_test_support.h"
#include "core/base/numtext.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using kelvara::testing::refusal;
using core::Value;

// Values go through core::str, so text, numbers and null can all be compared as one list of
// strings; a null cell reads as None.
std::vector<std::string> column(const List& rows, std::string_view key) {
    std::vector<std::string> out;
    for (const Value& r : rows) out.push_back(core::str(r[key]));
    return out;
}

// The keys come back in the row's own order, not sorted, so comparing them against a list checks
// the order of the columns as well as their names.
std::vector<std::string> keys_of(const Value& row) { return row.as_map().keys(); }

// The word is matched without regard to case, and both a short form (sec) and a longer one
// (SECTION_TYPES) reach the same catalogue. The counts 21, 5 and 16 are fixed here and again in
// TableColumns, so a new section type, soil model or collection means changing both tests.
TEST(SessionCatalogue, TypesByTheBeginningOfTheWord) {
    const Session s;
    const struct {
        Value what;
        std::size_t rows;
        std::vector<std::string> keys;
    } cases[] = {
        {Value("sections"), 21, {"key", "label", "category"}},
        {Value("SECTION_TYPES"), 21, {"key", "label", "category"}},
        {Value("Sections"), 21, {"key", "label", "category"}},
        {Value("sec"), 21, {"key", "label", "category"}},
        {Value("models"), 21, {"key", "label", "category", "implemented", "provisional"}},
        {Value("soil"), 21, {"key", "label", "category", "implemented", "provisional"}},
        {Value("loads"), 5, {"key", "label"}},
        {Value("coll"), 16, {"key", "path", "description"}},
    };
    for (const auto& c : cases) {
        const List rows = s.types(c.what);
        // This has to be an assert: rows.front() on the next line needs a non-empty list, and an
        // expectation would let the loop go on to it.
        ASSERT_EQ(rows.size(), c.rows) << core::str(c.what);
        EXPECT_EQ(keys_of(rows.front()), c.keys) << core::str(c.what);
    }
    // Without a word the section types are listed. The soil models also number 21, so the count
    // alone does not tell the two catalogues apart; the first key, elastic, is checked for that.
    EXPECT_EQ(s.types().size(), 21u);
    EXPECT_EQ(s.types().front()["key"], Value("elastic"));
    // This holds for the whole list: a soil model registered as provisional or not implemented
    // fails the test under its own key.
    for (const Value& model : s.types("soils")) {
        EXPECT_EQ(model["implemented"], Value(true)) << core::str(model["key"]);
        EXPECT_EQ(model["provisional"], Value(false)) << core::str(model["key"]);
    }
    // Load types are numbered from 1 and the rows from 0, so type 3 is row 2. Its key is a number,
    // not text.
    EXPECT_EQ(s.types("loads")[2], Value(Map{{"key", 3}, {"label", "shear + rotational stiffness"}}));
    const List collections = s.types("collections");
    // The description is taken from the row itself, so its wording is free to change, while the
    // comparison still fixes the set of keys. Rows follow the order of the collection list in the
    // error messages: loads is fourth (index 3) and thrusts fifteenth (index 14).
    EXPECT_EQ(collections[3], Value(Map{{"key", "loads"},
                                        {"path", "pile_head_loads"},
                                        {"description", collections[3]["description"]}}));
    EXPECT_EQ(collections[14]["path"], Value("nonlinear_ei.axial_thrusts"));
    // Being a known collection is not enough: layers has fields and rows but no catalogue of
    // types, so the word is answered with the usage line.
    for (const char* word : {"layers", "materials", ""})
        EXPECT_EQ(refusal([&] { s.types(word); }), "types sections | soils | loads | collections") << word;
}

TEST(SessionCatalogue, FieldsOfSectionTypesFollowTheUnitSystem) {
    Session si("SI");
    Session us("US");
    const List a = si.fields("section", "round_concrete");
    const List b = us.fields("Sections", "round_concrete");
    // The expected size is read from the registry, so a new field needs no change here. The rows
    // are the fields of the type itself, then the option fields; the check on the last key below
    // relies on that order.
    const auto& type = core::sections::get("round_concrete");
    ASSERT_EQ(a.size(), type.fields.size() + core::sections::OPTION_FIELDS().size());
    EXPECT_EQ(keys_of(a.front()),
              (std::vector<std::string>{"key", "label", "unit", "kind", "default", "choices", "lo", "hi", "group", "hint"}));
    EXPECT_EQ(a.back()["key"], Value(core::sections::OPTION_FIELDS().back().key));
    // The pointer refers to a row inside the list a, which stays unchanged for the rest of the
    // test. It starts as null so that a missing diameter stops at the assert instead of being
    // dereferenced.
    const Value* diameter = nullptr;
    for (const Value& row : a)
        if (row["key"] == Value("diameter")) diameter = &row;
    ASSERT_TRUE(diameter);
    EXPECT_EQ((*diameter)["unit"], Value("mm"));
    // The same default is told in the units of each system: 36 in times 25.4 is 914.4 mm, and the
    // US rows below must give the 36.
    EXPECT_EQ((*diameter)["default"], Value(914.4));
    EXPECT_EQ((*diameter)["choices"], Value());
    EXPECT_EQ((*diameter)["kind"], Value("float"));
    for (const Value& row : b) {
        if (row["key"] == Value("diameter")) {
            EXPECT_EQ(row["unit"], Value("in"));
            EXPECT_EQ(row["default"], Value(36.0));
        }
    }
    for (const Value& row : a) {
        // A field chosen from a fixed set carries its options as a non-empty list, where a plain
        // number such as the diameter has null.
        if (row["key"] == Value("pattern")) {
            EXPECT_TRUE(row["choices"].is_list() && !row["choices"].as_list().empty());
        }
    }

    // Soil-model defaults do not depend on the unit system.
    const List clay = us.fields("soil", "soft_clay");
    const List clay_si = si.fields("MODEL", "soft_clay");
    EXPECT_EQ(column(clay, "default"), column(clay_si, "default"));
    // Comparing the whole columns asks for one differing unit at least; a parameter without a
    // dimension may read the same in both systems.
    EXPECT_NE(column(clay, "unit"), column(clay_si, "unit"));
    EXPECT_EQ(column(clay, "key"), (std::vector<std::string>{"cu", "eps50"}));
}

// The usage lines repeat the word as it was typed (Section, soils), and a wrong key is quoted
// unchanged, a number as its text. A word that names neither section types nor soil models is
// looked up as a collection, which is why material_x is answered with the list of collections.
TEST(SessionCatalogue, FieldsRefusals) {
    const Session s;
    const struct {
        Value what, key;
        const char* message;
    } cases[] = {
        {Value("sections"), Value(), "fields sections <type>"},
        {Value("Section"), Value(), "fields section <type>"},
        {Value("model"), Value(), "fields model <model>"},
        {Value("soils"), Value(), "fields soils <model>"},
        {Value("section"), Value("Round-Concrete"), "Unknown section type 'Round-Concrete'."},
        {Value("section"), Value(5), "Unknown section type '5'."},
        {Value("soil"), Value("nosuch"), "Unknown soil model 'nosuch'."},
        {Value("material_x"), Value(),
         "Unknown collection 'material_x'. Collections: sections, soils, layers, loads, dist, movements, conc, "
         "modifiers, outdepths, tipshear, tipmoment, sideres, lrfdloads, lrfdcases, thrusts, loadtest."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal([&] { s.fields(c.what, c.key); }), c.message) << core::str(c.what);
}

// Each numeric field of a collection says its unit in the project's
// stored units, and each depth where it is measured from.
TEST(SessionCatalogue, FieldsOfCollectionsSayTheirUnitsAndWhereDepthsStart) {
    // The units of v1 and v2 depend on the load type, so one text covers all five: v1 is a force
    // for types 1 to 3 and a deflection for 4 and 5. Layer depths start at the ground surface but
    // section and load depths at the pile head. A thickness is a length, so it has no starting
    // point.
    const struct {
        const char* collection;
        const char* field;
        const char* si;
        const char* us;
        const char* from;
    } cases[] = {
        {"movements", "depth", "m", "in", "pile head"},
        {"movements", "movement", "mm", "in", ""},
        {"loads", "v1", "kN (types 1-3) or m (types 4, 5)", "lbs (types 1-3) or in (types 4, 5)", ""},
        {"loads", "v2", "kN\u00b7m (types 1, 4), rad (types 2, 5) or kN\u00b7m/rad (type 3)",
         "in\u00b7lbs (types 1, 4), rad (types 2, 5) or in\u00b7lbs/rad (type 3)", ""},
        {"loads", "axial", "kN", "lbs", ""},
        {"loads", "load_type", "", "", ""},
        {"dist", "x_top", "m", "in", "pile head"},
        {"dist", "w_bottom", "kN/m", "lbs/in", ""},
        {"conc", "moment", "kN\u00b7m", "in\u00b7lbs", ""},
        {"layers", "z_bot", "m", "in", "ground surface"},
        {"layers", "thickness", "m", "in", ""},
        {"material", "gamma_sat", "kN/m\u00b3", "pci", ""},
        {"sec", "top", "m", "in", "pile head"},
        {"tipmoment", "x", "rad", "rad", ""},
        {"loadtest", "y", "m", "in", ""},
    };
    // The starting point is expected to be the same in both systems; just the unit changes.
    for (const char* units : {"SI", "US"}) {
        const Session s(units);
        for (const auto& c : cases) {
            const List rows = s.fields(c.collection);
            const Value* row = nullptr;
            // Fields are found by key, so their order does not matter here; FieldsOfCollections
            // checks the order for several collections.
            for (const Value& r : rows)
                if (r["key"] == Value(c.field)) row = &r;
            ASSERT_NE(row, nullptr) << c.collection << "." << c.field;
            EXPECT_EQ((*row)["unit"], Value(std::string(units) == "SI" ? c.si : c.us)) << c.collection << "." << c.field;
            EXPECT_EQ((*row)["from"], Value(c.from)) << c.collection << "." << c.field;
        }
    }
    // The table shows them.
    Session s("SI");
    const std::string text = s.command("fields movements").text;
    EXPECT_NE(text.find("movement"), std::string::npos);
    EXPECT_NE(text.find("mm"), std::string::npos) << text;
    EXPECT_NE(text.find("pile head"), std::string::npos) << text;
}

TEST(SessionCatalogue, FieldsOfCollections) {
    const Session s;
    // The short sec gives the fields of the sections collection, while section or sections without
    // a type is refused in FieldsRefusals.
    const List sec = s.fields("sec");
    // The last row, (shortcuts), is not a stored field: its default column lists the extra words
    // that can be given in place of field names.
    EXPECT_EQ(column(sec, "key"), (std::vector<std::string>{"name", "type_key", "top", "bottom", "params", "(shortcuts)"}));
    EXPECT_EQ(column(sec, "type"), (std::vector<std::string>{"str", "str", "float", "float", "dict", ""}));
    EXPECT_EQ(sec.back()["default"], Value(List{Value("type=<section type>"), Value("<parameter>=<value>")}));

    const List material = s.fields("material");
    EXPECT_EQ(material.back()["default"],
              Value(List{Value("model=<soil model>"), Value("gamma=<both unit weights>"), Value("<parameter>=<value>")}));
    const List layers = s.fields("layers");
    // NoneType stands for a field that holds null by default. The int is the soil index, counted
    // from 0, so its default of 0 means the first soil.
    EXPECT_EQ(column(layers, "type"), (std::vector<std::string>{"str", "float", "int", "NoneType", ""}));
    EXPECT_EQ(layers[2]["default"], Value(0));
    EXPECT_EQ(s.fields("loads").back(),
              Value(Map{{"key", "(shortcuts)"},
                        {"type", ""},
                        {"unit", ""},
                        {"from", ""},
                        {"default", List{Value("type=1..5 (1 shear + moment; 2 shear + slope; 3 shear + rotational "
                                               "stiffness; 4 deflection + moment; 5 deflection + slope)")}}}));
    EXPECT_EQ(column(s.fields("dist"), "key"), (std::vector<std::string>{"x_top", "w_top", "x_bottom", "w_bottom"}));
    const List cases = s.fields("lrfdcases");
    EXPECT_EQ(column(cases, "key"),
              (std::vector<std::string>{"name", "factor", "resistance_factor", "factors", "phi_flexure", "phi_shear",
                                        "(shortcuts)"}));
    // The two lists are the nested moment and deflection readings of a load test point.
    EXPECT_EQ(column(s.fields("loadtest"), "type"), (std::vector<std::string>{"float", "float", "list", "list"}));
}

// The header line of a reply's table, trailing blanks removed.
std::string header_of(const std::string& text) {
    // A text without a line break is taken whole, since find then gives npos and substr runs to
    // the end.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Splits on runs of blanks, so the padding between columns does not count. For the last word find
// gives npos: substr stops at the end of the line, and the next search from npos finds nothing and
// ends the loop.
std::vector<std::string> session_catalogue_words_of(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = line.find_first_not_of(' ', i)) != std::string::npos) {
        const std::size_t end = line.find(' ', i);
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

TEST(CatalogueCommands, TableColumns) {
    Session s;
    // A row count of 0 means that the count is not compared, so the elastic case checks the
    // columns alone. The (shortcuts) row is counted: sec has five fields and six rows.
    const struct {
        const char* line;
        std::size_t rows;
        std::vector<std::string> columns;
    } cases[] = {
        {"types", 21, {"key", "label", "category"}},
        {"types soils", 21, {"key", "label", "category", "implemented", "provisional"}},
        {"types loadtypes", 5, {"key", "label"}},
        {"types collections", 16, {"key", "description"}},
        {"fields soil soft_clay", 2, {"key", "label", "unit", "kind", "default", "lo", "hi"}},
        {"fields section elastic", 0, {"key", "label", "unit", "kind", "default", "lo", "hi"}},
        {"fields sec", 6, {"key", "type", "unit", "from", "default"}},
        {"fields loads", 10, {"key", "type", "unit", "from", "default"}},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        ASSERT_TRUE(r.ok) << c.line << ": " << r.text;
        EXPECT_EQ(session_catalogue_words_of(header_of(r.text)), c.columns) << c.line;
        if (c.rows) {
            EXPECT_EQ(r.data.as_list().size(), c.rows) << c.line;
        }
    }
    // The data keeps the columns the table leaves out.
    const Reply r = s.command("fields soil soft_clay");
    EXPECT_TRUE(r.data[0].get("hint"));
    EXPECT_TRUE(r.data[0].get("choices"));
}

// As commands, the refusals come back as replies that are not ok, with the same text the session
// calls give. Keys must match exactly: Elastik is refused, not taken for elastic.
TEST(CatalogueCommands, Refusals) {
    Session s;
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"types materials", "types sections | soils | loads | collections"},
        {"fields", "fields section <type> | fields soil <model> | fields <collection>"},
        {"fields soils", "fields soils <model>"},
        {"fields model", "fields model <model>"},
        {"fields Section", "fields section <type>"},
        {"fields soil nosuch", "Unknown soil model 'nosuch'."},
        {"fields section Elastik", "Unknown section type 'Elastik'."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
}

}  // namespace
}  // namespace kelvara::api
