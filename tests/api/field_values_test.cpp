/*
 * Checks how a value given by a user becomes the value a project stores, or is refused with an
 * exact message. spec_value judges by a registry field, like by the kind of the value replaced,
 * and field_value by the declared type of a record's field, while spec_for finds the registry
 * field behind a record's parameter and base_unit names the unit of a quantity. The conversion
 * tests are tables whose rows run through outcome(), which turns a refusal into an ordinary value,
 * so that expect_same can compare results and refusals alike.
 */
#include "api/values/field_values.h"

#include <gtest/gtest.h>

#include <string>

#include "api/text/command_error.h"
#include "core/base/numtext.h"
#include "core/project/records.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;
using core::fieldspec::FieldSpec;
using core::project::ConstRecordRef;

// The value `f` gives, or the message of the CommandError it raises.
template <class F>
Value outcome(F f) {
    // Only CommandError, the refusal meant for users, becomes a value; any other exception escapes
    // and fails the test.
    try {
        return f();
    } catch (const CommandError& e) {
        return "error: " + e.message();
    }
}

// The prefix must stay the same as the one outcome() adds, or no expected refusal would match.
Value err(const std::string& message) { return "error: " + message; }

// The result refers into type.fields, so the type must outlive it; the tests pass registry
// entries, which stay in place. A misspelt key throws and ends the test, rather than letting a row
// run against no field.
const FieldSpec& field_of(const core::fieldspec::TypeSpec& type, std::string_view key) {
    for (const auto& f : type.fields)
        if (f.key == key) return f;
    throw std::logic_error("no field " + std::string(key));
}

// Values compare by kind too, so 2 and 2.0 are told apart.
void expect_same(const Value& got, const Value& expected, const std::string& what) {
    // repr is used for both sides so that the message shows the kind as well, as a mismatch
    // between 2 and 2.0 would otherwise be hard to read.
    EXPECT_TRUE(got == expected) << what << ": got " << core::repr(got) << ", expected " << core::repr(expected);
}

// A choice is found by its key or its label, without regard to case or outer blanks, and the key
// is stored: "No Gapping" gives no_gap. A refusal quotes the text as typed, blanks included.
TEST(FieldValues, RegistryFieldsCoerceAndJudge) {
    const auto& gapping = field_of(core::soil_models::get("iso_clay"), "gapping");
    const auto& rect = core::sections::get("rect_concrete");
    const auto& aisc_size = field_of(core::sections::get("elastic"), "aisc_size");
    const FieldSpec& eq_diameter = *core::sections::option_field("eq_diameter_py");
    const auto& phi = field_of(core::soil_models::get("api_sand"), "phi");
    // Text fields differ in how they treat their input: aisc_size keeps its blanks and turns 5
    // into "5", while bar_size trims, takes a known name in its listed spelling and lets an
    // unknown one through. Numbers may use a decimal comma, so "0,75" is 0.75. A whole-number
    // field takes "2.0" as 2 but refuses "2.5", and the registry's limits are checked after the
    // conversion, which is why "75" for phi is reported as 75 without quotes.
    const struct {
        const FieldSpec* spec;
        Value given;
        Value expected;
    } cases[] = {
        {&gapping, "GAP", "gap"},
        {&gapping, "No Gapping", "no_gap"},
        {&gapping, " auto ", "auto"},
        {&gapping, "gapp",
         err("'gapp' is not a valid choice for gapping. Choices: auto (Estimated by program), no_gap (No gapping), "
             "gap (Gapping considered)")},
        {&gapping, " gapp ",
         err("' gapp ' is not a valid choice for gapping. Choices: auto (Estimated by program), no_gap (No gapping), "
             "gap (Gapping considered)")},
        {&aisc_size, "  W14x89 ", "  W14x89 "},
        {&aisc_size, 5, "5"},
        {&field_of(rect, "bar_size"), " My bar ", "My bar"},
        {&field_of(rect, "bar_size"), "us std. #8", "US Std. #8"},
        {&field_of(rect, "bundle"), "3-bar bundles", "b3"},
        {&field_of(rect, "bundle"), " b4 ", "b4"},
        {&field_of(rect, "bundle"), "triple",
         err("'triple' is not a valid choice for bundle. Choices: single (Single Bars), b2 (2-Bar Bundles), "
             "b3 (3-Bar Bundles)")},
        {&field_of(rect, "confined"), "on", true},
        {&field_of(rect, "confined"), 2, err("confined: Expected yes/no, got '2'.")},
        {&field_of(rect, "n_x"), "2.0", 2},
        {&field_of(rect, "n_x"), "2.5", err("n_x: Expected a whole number, got '2.5'.")},
        {&field_of(rect, "n_x"), 1, err("n_x must be at least 2 (got 1).")},
        {&eq_diameter, -5, err("eq_diameter_py must be at least 0 (got -5).")},
        {&eq_diameter, "0,75", 0.75},
        {&phi, "75", err("phi must be at most 60 (got 75).")},
        {&phi, 1e20, err("phi must be at most 60 (got 1e+20).")},
        {&phi, "2,5", 2.5},
    };
    // Each row runs in both unit systems and must give the same outcome, so a row whose limit
    // depends on the units belongs in the next test.
    for (const auto& c : cases)
        for (const char* units : {"SI", "US"})
            expect_same(outcome([&] { return spec_value(*c.spec, c.given, units); }), c.expected,
                        c.spec->key + " " + core::repr(c.given));
}

// Within the registry's limits a number must still be one a pile or soil
// can have, in the unit the project stores it in.
TEST(FieldValues, RegistryNumbersWithinPhysicalLimits) {
    const auto& pipe = core::sections::get("elastic");
    const auto& clay = core::soil_models::get("iso_clay");
    // The limit is stated in the unit of the given system: 100000 mm divided by 25.4 is 3937.01
    // in. There is a lower bound in size too, with zero itself allowed, so that a length of
    // 5e-324, the smallest positive double, is refused; the message shows it as 4.94066e-324
    // because it is printed to six digits.
    const struct {
        const FieldSpec* spec;
        const char* units;
        Value given;
        Value expected;
    } cases[] = {
        {&field_of(pipe, "diameter"), "SI", 1e308, err("diameter lies past the physical limit of 100000 mm (got 1e+308).")},
        {&field_of(pipe, "diameter"), "US", "1e308", err("diameter lies past the physical limit of 3937.01 in (got 1e+308).")},
        {&field_of(pipe, "diameter"), "SI", 600.0, 600.0},
        {&field_of(pipe, "length"), "SI", 5e-324,
         err("length must be 0 or at least 1e-06 m in size (got 4.94066e-324).")},
        {&field_of(pipe, "length"), "SI", 0.5, 0.5},
        {&field_of(pipe, "elastic_mod"), "SI", 1e308,
         err("elastic_mod lies past the physical limit of 1e+09 kPa (got 1e+308).")},
        {&field_of(pipe, "elastic_mod"), "US", 29000000.0, 29000000.0},
        {&field_of(clay, "cu"), "SI", 1e308, err("cu lies past the physical limit of 1e+09 kPa (got 1e+308).")},
        {&field_of(clay, "cu"), "SI", 25.0, 25.0},
    };
    // The units are part of the label here, since the same field and value can appear once for
    // each system.
    for (const auto& c : cases)
        expect_same(outcome([&] { return spec_value(*c.spec, c.given, c.units); }), c.expected,
                    c.spec->key + " " + core::repr(c.given) + " " + c.units);
}

// The kind of the old value decides how the new one is read, so a whole number stays whole ("4.0"
// gives 4) and a big integer accepts a small one.
TEST(FieldValues, LikeTheValueReplaced) {
    // Over an empty old value the text itself decides: "1,5" is the number 1.5, "1,234.5" and
    // "inf" stay text, and blank, none or NULL in any case give an empty value. Over text the
    // input is kept as typed, so " x " keeps its blanks and an empty value becomes the word
    // "None". Over a list or table, text must be JSON, but the kind of the result is not held to
    // the old one: "5" gives 5, and a table may be replaced by a list.
    const struct {
        Value old;
        Value given;
        Value expected;
    } cases[] = {
        {3, "4.0", 4},
        {core::BigInt{"100000000000000000000"}, "5", 5},
        {2.5, "1,5", 1.5},
        {false, "on", true},
        {Value(), "abc", "abc"},
        {Value(), "1,5", 1.5},
        {Value(), "1,234.5", "1,234.5"},
        {Value(), "inf", "inf"},
        {Value(), true, "True"},
        {Value(), "NULL", Value()},
        {Value(), " none ", Value()},
        {Value(), "", Value()},
        {Value(), Value(), Value()},
        {Value(), 7, 7.0},
        {"old", Value(), "None"},
        {"old", " x ", " x "},
        {"old", 2.0, "2.0"},
        {List{}, "[1, 2]", List{1, 2}},
        {List{}, "5", 5},
        {List{}, "{\"a\": [1.5]}", Map{{"a", List{1.5}}}},
        {List{}, Map{{"k", "v"}}, Map{{"k", "v"}}},
        {Map{}, List{1, "a"}, List{1, "a"}},
        {List{}, "abc", err("Expected JSON for this list/table value, got 'abc'.")},
        {Map{}, Value(), err("Expected JSON for this list/table value, got 'None'.")},
        {3, "x", err("Expected a number, got 'x'.")},
    };
    for (const auto& c : cases)
        expect_same(outcome([&] { return like(c.old, c.given); }), c.expected,
                    core::repr(c.old) + " <- " + core::repr(c.given));
}

// The tail that refusals for load_type and sd_load_type share. Its words in brackets are also
// accepted as input, so "ym" or "deflection-moment" stands for 4. The refusal for var_len_fixity,
// another numbered choice, has no such tail.
const std::string LOAD_TYPES =
    "; 1 = shear + moment (vm, shear-moment); 2 = shear + slope (vs, shear-slope); 3 = shear + rotational "
    "stiffness (vk, shear-rotstiff); 4 = deflection + moment (ym, deflection-moment); 5 = deflection + slope (ys, "
    "deflection-slope)";

TEST(FieldValues, RecordFieldsByDeclaredType) {
    // The records are left as built by default, because the value being replaced is passed to
    // field_value on its own and need not match what the record holds.
    const core::Layer layer;
    const core::Section section;
    const core::PileHeadLoad load;
    const core::SpecialAnalyses special;
    const core::LRFDCase lrfd;
    const core::SoilMaterial soil;
    // Whether a field may be empty comes from its declaration: z_bot and soil_idx take a blank as
    // an empty value, while thickness refuses it. var_len_use_total has three states, yes, no and
    // unset, so a blank unsets it; pushover_enabled has two and refuses a blank. A name cannot be
    // empty in that sense: a null value gives "", but the word "null" is kept as text. Refusals
    // quote text and leave numbers bare, hence (got '7') against (got 7); gamma_unsat is judged
    // after its conversion, so the text "-17" appears without quotes.
    const struct {
        ConstRecordRef obj;
        const char* name;
        Value old;
        Value given;
        Value expected;
    } cases[] = {
        {ConstRecordRef(layer), "z_bot", 3.0, Value(), Value()},
        {ConstRecordRef(layer), "z_bot", 3.0, "none", Value()},
        {ConstRecordRef(layer), "z_bot", 3.0, "NULL", Value()},
        {ConstRecordRef(layer), "z_bot", 3.0, " ", Value()},
        {ConstRecordRef(layer), "z_bot", Value(), "4,5", 4.5},
        {ConstRecordRef(layer), "soil_idx", 0, "", Value()},
        {ConstRecordRef(layer), "soil_idx", Value(), "2.0", 2},
        {ConstRecordRef(layer), "thickness", 1.0, "", err("loads[1].thickness: Expected a number, got ''.")},
        {ConstRecordRef(layer), "thickness", 1.0, "3", 3.0},
        {ConstRecordRef(section), "name", "S", Value(), ""},
        {ConstRecordRef(section), "name", "S", "null", "null"},
        {ConstRecordRef(section), "name", "S", 12, "12"},
        {ConstRecordRef(special), "var_len_use_total", Value(), "no", false},
        {ConstRecordRef(special), "var_len_use_total", Value(), "yes", true},
        {ConstRecordRef(special), "var_len_use_total", Value(), "1", true},
        {ConstRecordRef(special), "var_len_use_total", true, "", Value()},
        {ConstRecordRef(special), "var_len_use_total", Value(), "maybe",
         err("loads[1].var_len_use_total: Expected yes/no, got 'maybe'.")},
        {ConstRecordRef(special), "pushover_enabled", false, "ON", true},
        {ConstRecordRef(special), "pushover_enabled", false, "",
         err("loads[1].pushover_enabled: Expected yes/no, got ''.")},
        {ConstRecordRef(load), "load_type", 1, "4", 4},
        {ConstRecordRef(load), "load_type", 1, 7,
         err("loads[1].load_type must be one of: 1, 2, 3, 4, 5 (got 7)" + LOAD_TYPES + ".")},
        {ConstRecordRef(load), "load_type", 1, "7",
         err("loads[1].load_type must be one of: 1, 2, 3, 4, 5 (got '7')" + LOAD_TYPES + ".")},
        // The words of an item edit, and a refusal naming numbers and words.
        {ConstRecordRef(load), "load_type", 1, " YS ", 5},
        {ConstRecordRef(special), "sd_load_type", 1, "shear-slope", 2},
        {ConstRecordRef(load), "load_type", 1, "4.5",
         err("loads[1].load_type must be one of: 1, 2, 3, 4, 5 (got '4.5')" + LOAD_TYPES + ".")},
        {ConstRecordRef(load), "load_type", 1, "none",
         err("loads[1].load_type must be one of: 1, 2, 3, 4, 5 (got 'none')" + LOAD_TYPES + ".")},
        {ConstRecordRef(load), "load_type", 1, "shear",
         err("loads[1].load_type must be one of: 1, 2, 3, 4, 5 (got 'shear')" + LOAD_TYPES + ".")},
        {ConstRecordRef(special), "sd_load_type", 1, "0",
         err("loads[1].sd_load_type must be one of: 1, 2, 3, 4, 5 (got '0')" + LOAD_TYPES + ".")},
        {ConstRecordRef(special), "var_len_fixity", 0, 9,
         err("loads[1].var_len_fixity must be one of: 0, 1, 2, 3, 4 (got 9).")},
        {ConstRecordRef(special), "pushover_increments", 20, "-1",
         err("loads[1].pushover_increments must be a whole number of at least 0 (got '-1').")},
        {ConstRecordRef(lrfd), "factors", List{}, "[1, 2]", List{1, 2}},
        {ConstRecordRef(lrfd), "factors", List{}, "x",
         err("loads[1].factors: Expected JSON for this list/table value, got 'x'.")},
        // A unit weight of zero is a missing one, which the edit's form
        // check judges; below zero it is none, refused in the same words.
        {ConstRecordRef(soil), "gamma_unsat", 18.0, "0", 0.0},
        {ConstRecordRef(soil), "gamma_unsat", 18.0, "-17",
         err("loads[1].gamma_unsat must be greater than 0 (got -17).")},
        {ConstRecordRef(soil), "gamma_sat", 18.0, -0.5, err("loads[1].gamma_sat must be greater than 0 (got -0.5).")},
        // A name the record does not declare follows the value it replaces.
        {ConstRecordRef(lrfd), "no_such_field", 3, "4.0", 4},
        {ConstRecordRef(lrfd), "no_such_field", Value(), "none", Value()},
    };
    // The last argument is only the label that refusals begin with, so every row is reported under
    // loads[1], even for a layer or a soil.
    for (const auto& c : cases)
        expect_same(
            outcome([&] { return field_value(c.obj, c.name, c.old, c.given, std::string("loads[1].") + c.name); }),
            c.expected, std::string(c.name) + " <- " + core::repr(c.given));
}

TEST(FieldValues, FieldDefinitionOfAParameter) {
    // Keys the registry does not know are set on purpose: a section then falls back to the fields
    // of elastic and a soil to those of soft_clay, so their parameters can still be judged.
    core::Section unknown_section;
    unknown_section.type_key = "no_such_type";
    core::Section ps_section;
    ps_section.type_key = "round_ps";
    core::SoilMaterial unknown_soil;
    unknown_soil.model_key = "no_such_model";
    core::SoilMaterial sand;
    sand.model_key = "api_sand";
    const core::Layer layer;

    // These comparisons are of addresses: spec_for must return the registry's own entry and not an
    // equal copy.
    EXPECT_EQ(spec_for(ConstRecordRef(unknown_section), "auto_props"),
              &field_of(core::sections::get("elastic"), "auto_props"));
    EXPECT_EQ(spec_for(ConstRecordRef(ps_section), "n_strands"),
              &field_of(core::sections::get("round_ps"), "n_strands"));
    EXPECT_EQ(spec_for(ConstRecordRef(ps_section), "size"), nullptr);  // a column of the strand layout
    // Parameter names are matched with regard to case, unlike the choices and words a user types
    // as values.
    EXPECT_EQ(spec_for(ConstRecordRef(ps_section), "N_strands"), nullptr);
    // The option fields belong to every section, whatever its type and even when that type is
    // unknown. A soil does not have them, as the last sand line shows.
    for (const auto* s : {&unknown_section, &ps_section})
        EXPECT_EQ(spec_for(ConstRecordRef(*s), "eq_diameter_py"), core::sections::option_field("eq_diameter_py"));
    EXPECT_EQ(spec_for(ConstRecordRef(unknown_soil), "cu"), &field_of(core::soil_models::get("soft_clay"), "cu"));
    EXPECT_EQ(spec_for(ConstRecordRef(sand), "phi"), &field_of(core::soil_models::get("api_sand"), "phi"));
    // A known model offers its own fields only: cu belongs to clays, and api_sand does not fall
    // back to soft_clay for it.
    EXPECT_EQ(spec_for(ConstRecordRef(sand), "cu"), nullptr);
    EXPECT_EQ(spec_for(ConstRecordRef(sand), "eq_diameter_py"), nullptr);
    // A layer has no type in a registry, so none of its fields has a definition there; a null
    // result tells the caller so.
    EXPECT_EQ(spec_for(ConstRecordRef(layer), "thickness"), nullptr);
}

TEST(FieldValues, ReportedInStoredUnits) {
    // The escapes are the UTF-8 bytes of the middle dot and the superscript two. A hex escape
    // takes in every hex digit that follows it, so a unit with a letter from a to f right after
    // one would need its literal split in two.
    const struct {
        const char* system;
        const char* quantity;
        const char* unit;
    } cases[] = {{"US", "depth", "in"},
                 {"US", "cohesion", "psi"},
                 {"US", "stress_k", "psi"},
                 {"US", "unit_weight_soil", "pci"},
                 {"US", "force_k", "lbs"},
                 {"US", "moment_k", "in\xc2\xb7lbs"},
                 {"US", "ei_k", "lbs\xc2\xb7in\xc2\xb2"},
                 {"US", "stress_big", "ksi"},
                 {"US", "length_small", "in"},
                 {"SI", "depth", "m"},
                 {"SI", "length_small", "mm"},
                 {"US", "", ""},
                 {"US", "no_such_quantity", ""},
                 {"metric", "depth", "m"},
                 {"", "length_small", "mm"}};
    // An unknown system, or an empty one, gives the SI unit, as the "metric" row shows with m for
    // depth; an unknown or empty quantity gives an empty unit and no error.
    for (const auto& c : cases) EXPECT_EQ(base_unit(c.system, c.quantity), c.unit) << c.system << " " << c.quantity;
}

}  // namespace
}  // namespace kelvara::api
