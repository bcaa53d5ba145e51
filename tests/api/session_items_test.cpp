// New collection items and the name=value pairs applied to one item.
#include "api/session/session_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/values/field_values.h"
#include "api_test_support.h"
#include "core/base/numtext.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {
namespace {

using core::Map;
using kelvara::testing::refusal;
using core::Value;

// The two names differ in letter case so lookups can show that case is ignored. They sit at
// indexes 0 and 1, which a user addresses as soils 1 and 2.
core::Project two_soils() {
    core::Project p = Session::blank("SI");
    p.soils.resize(2);
    p.soils[0].name = "sand";
    p.soils[1].name = "Clay";
    return p;
}

TEST(SessionItems, NewItemsTakeNamesTypesAndDefaults) {
    // Section defaults are looked up per unit system, so both are tried. The soil defaults further
    // down are fetched without units.
    for (const char* units : {"SI", "US"}) {
        const core::Project p = Session::blank(units);
        // The last argument is the number of items already there, and the default name counts one
        // further: 3 gives "Section 4", and below 1 gives "Soil 2" and 4 gives "Layer 5".
        Map s = new_item(p, "sections", {}, 3);
        EXPECT_EQ(s["name"], Value("Section 4"));
        EXPECT_EQ(s["type_key"], Value("elastic"));
        EXPECT_EQ(s["params"], Value(core::sections::default_params("elastic", units))) << units;
        EXPECT_EQ(s["top"], Value(0.0));

        // Both spellings write type_key, so giving them together is refused instead of letting one
        // silently win, even though each value alone is a valid type.
        EXPECT_EQ(refusal([&] {
                      new_item(p, "sections", {{"type", "round_concrete"}, {"type_key", "steel_pipe"}}, 0);
                  }),
                  "The same field is given more than once: type and type_key both set type_key. Give each field "
                  "once.");
        // Values arrive as text and are stored as numbers, so "900" becomes 900.0. A given
        // parameter replaces just its own default: fc still has the default of the chosen type and
        // units.
        s = new_item(p, "sections", {{"type", "round_concrete"}, {"diameter", "900"}}, 0);
        EXPECT_EQ(s["type_key"], Value("round_concrete"));
        EXPECT_EQ(s["params"]["diameter"], Value(900.0));
        EXPECT_EQ(s["params"]["fc"], core::sections::default_params("round_concrete", units)["fc"]);
    }
    const core::Project p = Session::blank("US");
    Map soil = new_item(p, "soils", {}, 1);
    EXPECT_EQ(soil["name"], Value("Soil 2"));
    EXPECT_EQ(soil["model_key"], Value("soft_clay"));
    EXPECT_EQ(soil["params"], Value(core::soil_models::default_params("soft_clay")));
    EXPECT_EQ(soil["color"], Value("#E7C66B"));
    EXPECT_EQ(soil["gamma_sat"], Value(0.0));
    // One flat list of pairs fills two places: n belongs to the chosen model and lands in params,
    // while gamma is a short name for a field of the soil itself.
    soil = new_item(p, "soils", {{"model_key", "sand_reese"}, {"n", "0.5"}, {"gamma", "19"}}, 0);
    EXPECT_EQ(soil["model_key"], Value("sand_reese"));
    EXPECT_EQ(soil["params"]["n"], Value(0.5));
    EXPECT_EQ(soil["gamma_unsat"], Value(19.0));

    Map layer = new_item(p, "layers", {}, 4);
    // The whole map is compared, so a field added to new layers must be added here too. A new
    // layer refers to no soil: soil_idx is null, not 0, which would mean the first soil.
    EXPECT_EQ(layer, (Map{{"name", "Layer 5"}, {"thickness", 1.0}, {"soil_idx", Value()}, {"z_bot", Value()}}));
    // The pair uses the number a user sees, and the stored index is one less: soil 2 becomes
    // soil_idx 1. The project passed in must hold that soil, hence two_soils() here.
    layer = new_item(two_soils(), "layers", {{"soil", "2"}}, 0);
    EXPECT_EQ(layer["soil_idx"], Value(1));

    // Thrusts carry no name, so the count of 7 leaves no trace in the new item.
    EXPECT_EQ(new_item(p, "thrusts", {}, 7), (Map{{"x", 0.0}, {"y", 0.0}}));
    EXPECT_EQ(new_item(p, "loads", {{"v1", "150"}}, 0)["v1"], Value(150.0));

    EXPECT_EQ(refusal([&] { new_item(p, "soils", {{"model", "foo"}}, 0); }),
              "Unknown soil model 'foo'. Use 'types soils'.");
    // A known key followed by more letters is no match: "Elasticity" is not taken for elastic.
    EXPECT_EQ(refusal([&] { new_item(p, "sections", {{"type_key", "Elasticity"}}, 0); }),
              "Unknown section type 'Elasticity'. Use 'types sections'.");
}

TEST(SessionItems, TypeAndModelChangesReplaceTheParameters) {
    const core::Project p = Session::blank("SI");
    Map section = new_item(p, "sections", {{"length", "12"}, {"diameter", "0.9"}}, 0);
    const Map before = section;
    // Naming the type the section already has is no change. If it reset the parameters, the length
    // of 12 and the diameter of 0.9 entered above would be lost.
    apply_fields(p, "sections", section, {{"type", "elastic"}});
    EXPECT_EQ(section, before);

    apply_fields(p, "sections", section, {{"type_key", "round_concrete"}});
    // A real change of type starts from the new type's defaults and carries over the length alone.
    // The diameter of 0.9 is dropped although round_concrete has a diameter as well.
    Map expected = core::sections::default_params("round_concrete", "SI");
    expected["length"] = Value(12.0);
    EXPECT_EQ(section["params"], Value(expected));

    // The type change comes first, wherever it stands: a parameter given
    // with it lands in the new parameters.
    for (const FieldPairs& pairs : {FieldPairs{{"diameter", "2"}, {"type", "steel_pipe"}},
                                    FieldPairs{{"type", "steel_pipe"}, {"diameter", "2"}}}) {
        Map kept = new_item(p, "sections", {}, 0);
        apply_fields(p, "sections", kept, pairs);
        EXPECT_EQ(kept["params"]["diameter"], Value(2.0)) << pairs.front().first;
    }

    // The cu of 25 belongs to the soft_clay parameters and must be gone after the change of model,
    // which leaves exactly the sand_reese defaults. The single gamma=19 fills both unit weights.
    Map soil = new_item(p, "soils", {{"cu", "25"}}, 0);
    apply_fields(p, "soils", soil, {{"model", "sand_reese"}, {"gamma", "19"}});
    EXPECT_EQ(soil["params"], Value(core::soil_models::default_params("sand_reese")));
    EXPECT_EQ(soil["gamma_unsat"], Value(19.0));
    EXPECT_EQ(soil["gamma_sat"], Value(19.0));
}

TEST(SessionItems, LoadCaseWordsAndLrfdFactors) {
    const core::Project p = Session::blank("SI");
    Map load = new_item(p, "loads", {}, 0);
    // Short names reach the longer stored fields, and words become typed values: yes and no turn
    // into booleans, and ym into load type 4.
    apply_fields(p, "loads", load, {{"top_y_vs_l", "yes"}, {"run", "no"}, {"type", "ym"}});
    EXPECT_EQ(load["compute_top_y_vs_l"], Value(true));
    EXPECT_EQ(load["run_analysis"], Value(false));
    EXPECT_EQ(load["load_type"], Value(4));

    // A decimal comma is accepted, so "1,5" reads as 1.5. The pair f_EQ changes one entry, index
    // 2, and the list keeps its full 13 factors.
    Map combination = new_item(p, "lrfdcases", {{"f_EQ", "1,5"}}, 0);
    // Asserted, not just expected, because the lines below read the value as a list.
    ASSERT_TRUE(combination["factors"].is_list());
    EXPECT_EQ(combination["factors"].as_list().size(), 13u);
    EXPECT_EQ(combination["factors"][2], Value(1.5));
}

TEST(SessionItems, NamesThatAreNoFields) {
    const core::Project p = Session::blank("SI");
    // The field list named in a refusal follows the item's type at that point: after
    // type=steel_pipe, a wrong fc points to steel_pipe, while a section left at its default points
    // to elastic.
    const struct {
        const char* key;
        FieldPairs pairs;
        const char* message;
    } cases[] = {
        {"soils", {{"foo", "1"}}, "'foo' is not a field of this soil. Use: fields soil soft_clay"},
        {"sections", {{"type", "steel_pipe"}, {"fc", "30"}}, "'fc' is not a field of this section. Use: fields section steel_pipe"},
        {"sections", {{"params", "{}"}},
         "'params' is not given whole: give each parameter by its own name (edit sections <n> "
         "<parameter>=<value>); 'fields section elastic' lists them."},
        {"soils", {{"params", "{}"}},
         "'params' is not given whole: give each parameter by its own name (edit soils <n> "
         "<parameter>=<value>); 'fields soil soft_clay' lists them."},
        {"sections", {{"colour", "1"}}, "'colour' is not a field of this section. Use: fields section elastic"},
        {"layers", {{"foo", "1"}}, "'foo' is not a field of layers. Fields: name, thickness, soil_idx, z_bot."},
        {"loads", {{"foo", "1"}},
         "'foo' is not a field of loads. Fields: load_type, v1, v2, axial, dist_segments, soil_move_points, conc_loads, "
         "compute_top_y_vs_l, run_analysis."},
        {"loads", {{"v1", "abc"}}, "v1: Expected a number, got 'abc'."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal([&] { new_item(p, c.key, c.pairs, 0); }), c.message) << c.key;
}

TEST(SessionItems, PairsBeforeAFailingOneStayApplied) {
    const core::Project p = Session::blank("SI");
    Map load = new_item(p, "loads", {}, 0);
    // Any text other than "(no refusal)" passes, so this pins that the call is refused and leaves
    // the wording open.
    EXPECT_NE(refusal([&] { apply_fields(p, "loads", load, {{"v1", "5"}, {"v2", "x"}, {"axial", "7"}}); }),
              "(no refusal)");
    // Pairs are applied in order, straight into the caller's map: v1 is written, v2 stops the
    // call, and axial is not reached and keeps its 0. A caller that needs all or nothing has to
    // work on a copy.
    EXPECT_EQ(load["v1"], Value(5.0));
    EXPECT_EQ(load["axial"], Value(0.0));
}

// A new item and an edit of an old one meet the same thickness rule: only
// the untouched 0 of a new layer passes; -0 was typed and is refused.
TEST(SessionItems, AddAndEditJudgeALayerThicknessAlike) {
    // The rows address soil 1 and layer 1, so they rely on a blank project coming with both.
    const struct {
        const char* command;
        bool ok;
    } cases[] = {
        {"add layers thickness=-0.0 soil=1", false}, {"edit layers 1 thickness=-0.0", false},
        {"add layers thickness=-1 soil=1", false},   {"edit layers 1 thickness=-1", false},
        {"add layers thickness=0 soil=1", true},     {"add layers thickness=2 soil=1", true},
        {"edit layers 1 thickness=2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Each row gets its own session, so an accepted edit cannot affect the next row.
        Session s(Session::blank("SI"));
        const Reply r = s.command(c.command);
        EXPECT_EQ(r.ok, c.ok) << r.text;
        if (!c.ok) {
            EXPECT_NE(r.text.find("Layer thickness must be greater than zero."), std::string::npos) << r.text;
        }
    }
}

TEST(SessionItems, SoilReferences) {
    // References may be text or numbers. Results are zero-based, and an empty result means no
    // soil, which is a valid answer and not a refusal.
    core::Project p = two_soils();
    const struct {
        Value given;
        std::optional<std::int64_t> index;
    } found[] = {{Value(), std::nullopt},   {"none", std::nullopt}, {"NONE", std::nullopt}, {"", std::nullopt},
                 {"0", std::nullopt},       {" 2 ", 1},            {Value(2), 1},          {" Sand ", 0},
                 {"CLAY", 1},               {"02", 1}};
    // Spaces and letter case are ignored, and leading zeros are allowed: " 2 " and "02" both give
    // index 1. A single "0" means no soil, whereas "00" is refused below as soil 0.
    for (const auto& c : found) EXPECT_EQ(soil_index(p, c.given), c.index) << core::repr(c.given);

    // Text made of digits alone is a soil number and is checked against 1..2, however long it is.
    // Anything else is looked up as a name, so "2.0" and "-1" fail as unknown names. The integer 2
    // is accepted, but the floating-point 2.0 is treated like its text.
    const struct {
        Value given;
        const char* message;
    } refused[] = {{"00", "Soil 0 does not exist (1..2)."},
                   {"3", "Soil 3 does not exist (1..2)."},
                   {"99999999999999999999999", "Soil 99999999999999999999999 does not exist (1..2)."},
                   {"2.0", "No soil named '2.0': give a soil by its number, 1..2, or by its name."},
                   {Value(2.0), "No soil named '2.0': give a soil by its number, 1..2, or by its name."},
                   {"-1", "No soil named '-1': give a soil by its number, 1..2, or by its name."},
                   {" loam ", "No soil named 'loam': give a soil by its number, 1..2, or by its name."}};
    for (const auto& c : refused) EXPECT_EQ(refusal([&] { soil_index(p, c.given); }), c.message);
    // With no soils there is no range to offer, so the message says that instead of printing 1..0.
    EXPECT_EQ(refusal([&] { soil_index(core::Project{}, "loam"); }), "No soil named 'loam': the project has no soil yet.");

    // The first of two equal names wins; a name made of digits is a number.
    p.soils[1].name = "SAND";
    EXPECT_EQ(soil_index(p, "sand"), 0);
    p.soils[0].name = "12";
    EXPECT_EQ(refusal([&] { soil_index(p, "12"); }), "Soil 12 does not exist (1..2).");
}

TEST(SessionItems, LoadTypes) {
    // Unlike soil_index, this accepts "2.0" as the number 2.
    for (const Value& v : {Value("VS"), Value("vs"), Value("shear-slope"), Value("2"), Value("2.0"), Value(2)})
        EXPECT_EQ(load_type_of(v, "type"), 2) << core::repr(v);
    EXPECT_EQ(load_type_of(" Deflection-Moment ", "type"), 4);
    // Whatever is refused is answered with every number and word, in the
    // one refusal every door gives.
    const std::string all = "; 1 = shear + moment (vm, shear-moment); 2 = shear + slope (vs, shear-slope); "
                            "3 = shear + rotational stiffness (vk, shear-rotstiff); 4 = deflection + moment (ym, "
                            "deflection-moment); 5 = deflection + slope (ys, deflection-slope).";
    // These cover numbers outside 1..5, a fraction, empty text, and "shear", which begins several
    // names and so cannot pick one. A boolean true is not taken as 1.
    for (const Value& v : {Value("6"), Value(0), Value("2.5"), Value("shear"), Value(""), Value(true)})
        EXPECT_EQ(refusal([&] { load_type_of(v, "type"); }),
                  "type must be one of: 1, 2, 3, 4, 5 (got " + core::repr(v) + ")" + all)
            << core::repr(v);
}

}  // namespace
}  // namespace kelvara::api
