// Catalogue names typed into a section, the nearest names a refusal offers,
// and the rolled shape an edit leaves a section with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/catalog/custom_rebar.h"
#include "core/sections/derived_values.h"
#include "core/sections/registry.h"
#include "core/sections/typed_values.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::sections {
namespace {

// The shape table path is state outside the fixture, so it is set before each test and replaced
// afterwards to keep it from carrying over into other tests. Tests that look up rolled shapes need
// this fixture.
class TypedValues : public ::testing::Test {
protected:
    void SetUp() override { steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv"); }
    void TearDown() override { steel_shapes::set_table_file(""); }
};

// Manual bar rows of those sizes.
Value rows(const std::vector<std::string>& sizes) {
    // The rows share one position, so the bar size is the only thing in which they can differ.
    List out;
    for (const std::string& size : sizes)
        out.push_back(Value(Map{{"bar_size", Value(size)}, {"x", Value(0.0)}, {"y", Value(100.0)}}));
    return Value(std::move(out));
}

// Starts from the SI defaults of the type and lays the given values on top, so a case lists only
// what departs from them. The aisc_strong cases that name no family rely on this: they are checked
// against family HP.
Section section_of(const std::string& type, const Map& over) {
    Section s;
    s.type_key = type;
    s.params = default_params(type, "SI");
    for (const auto& [key, value] : over) s.params.set(key, value);
    return s;
}

// Closeness goes by the letters and numbers in a name, not by its position in the list. "W14X90"
// among HP shapes finds the three HP14 sizes, led by 89 as the closest to 90, and the exact
// "L4X4X1-1/2" comes first although it is listed last. Letter case and a missing dot do not
// matter, as "us std #9" shows.
TEST_F(TypedValues, NearestNamesShareLettersAndNumbers) {
    const std::vector<std::string> hp = steel_shapes::shapes_for("HP");
    const struct {
        const char* typed;
        std::vector<std::string> names;
        std::vector<std::string> nearest;
    } cases[] = {
        {"HP12X85", hp, {"HP12X84", "HP12X74", "HP12X63"}},
        {"W14X90", hp, {"HP14X89", "HP14X102", "HP14X73"}},
        {"HP99X999", hp, {"HP18X204", "HP18X181", "HP18X157"}},
        {"", hp, {"HP18X204", "HP18X181", "HP18X157"}},
        {"L4X4X1-1/2", {"L4X4X1/2", "L4X4X3/4", "L6X6X1-1/2", "L4X4X1-1/2"}, {"L4X4X1-1/2", "L4X4X3/4", "L4X4X1/2"}},
        {"us std #9", {"US Std. #8", "Euro 28 mm", "US Std. #9", "Metric D9"}, {"US Std. #9", "US Std. #8", "Metric D9"}},
    };
    for (const auto& c : cases) EXPECT_EQ(nearest_names(c.typed, c.names), c.nearest) << c.typed;
    // A limit above the number of names returns them all. Neither name resembles "x", and they
    // keep the order they were given in.
    EXPECT_EQ(nearest_names("x", {"a", "b"}, 5), (std::vector<std::string>{"a", "b"}));
}

// A typed catalogue name is written as its catalogue spells it, or refused
// with the catalogue and the nearest names while the section stays as it was.
TEST_F(TypedValues, CatalogueNamesAreSpelledAsTheCatalogueOrRefused) {
    catalog::CustomBarCatalog custom;
    custom.set("Hollow Bar 40", 1.9, 1.57);
    // 0.4 in, 12.5 mm and 0.6 in.
    const std::vector<std::string> cfcc = strand_size_keys("cfcc");
    // The catalogue depends on the key together with other fields of the section. "w14x90" is
    // refused under family HP with a hint to its own family, and accepted once aisc_family is W.
    // An elastic section is checked only when its outline is a rolled shape, so "nonsense" passes
    // with a circular one. The word custom is a valid bar_size but no valid tr_bar_size.
    const struct {
        const char* type;
        Map over;
        const char* key;
        // There are three outcomes: a spelling to store, a refusal with its message, or neither
        // when the key names nothing from a catalogue, as cover does.
        std::optional<std::string> stored;  // nullopt: refused
        std::string message;                // the refusal, or empty
    } cases[] = {
        {"aisc_strong", {{"aisc_size", Value("hp12x84")}}, "aisc_size", "HP12X84", ""},
        {"aisc_strong", {{"aisc_size", Value(" Hp14x89 ")}}, "aisc_size", "HP14X89", ""},
        {"aisc_strong", {{"aisc_size", Value("HP99X999")}}, "aisc_size", std::nullopt,
         "aisc_size 'HP99X999' is not in the shape table for family HP; nearest: HP18X204, HP18X181, HP18X157"},
        {"aisc_strong", {{"aisc_size", Value("")}}, "aisc_size", std::nullopt,
         "aisc_size '' is not in the shape table for family HP; nearest: HP18X204, HP18X181, HP18X157"},
        {"aisc_weak", {{"aisc_size", Value("w14x90")}}, "aisc_size", std::nullopt,
         "aisc_size 'w14x90' is not in the shape table for family HP (W14X90 is a shape of family W: give "
         "aisc_family=W with it); nearest: HP14X89, HP14X102, HP14X73"},
        {"aisc_strong", {{"aisc_family", Value("W")}, {"aisc_size", Value("w14x90")}}, "aisc_size", "W14X90", ""},
        {"aisc_strong", {{"aisc_family", Value("Pipe")}, {"aisc_size", Value("pipe6std")}}, "aisc_size",
         "Pipe6SCH40", ""},
        {"elastic", {{"structural_shape", Value("aisc_strong")}, {"aisc_size", Value("w14x90")}}, "aisc_size",
         "W14X90", ""},
        {"elastic", {{"structural_shape", Value("circular")}, {"aisc_size", Value("nonsense")}}, "aisc_size",
         "nonsense", ""},
        {"round_casing_core", {{"core_aisc_family", Value("W")}, {"core_aisc_size", Value("W14X999")}},
         "core_aisc_size", std::nullopt,
         "core_aisc_size 'W14X999' is not in the shape table for family W; nearest: W14X730, W14X665, W14X605"},
        {"round_concrete", {{"bar_size", Value("hollow bar 40")}}, "bar_size", "Hollow Bar 40", ""},
        {"round_concrete", {{"bar_size", Value("CUSTOM")}}, "bar_size", "custom", ""},
        {"round_concrete", {{"bar_size", Value("us std #9")}}, "bar_size", std::nullopt,
         "bar_size 'us std #9' is not in the bar catalogue or the custom rebar catalogue; nearest: US Std. #9, "
         "US Std. #10, US Std. #8; or bar_size=custom to enter a diameter"},
        {"round_concrete", {{"tr_bar_size", Value("us std. #5")}}, "tr_bar_size", "US Std. #5", ""},
        {"round_concrete", {{"tr_bar_size", Value("custom")}}, "tr_bar_size", std::nullopt,
         "tr_bar_size 'custom' is not in the bar catalogue or the custom rebar catalogue; nearest: US Std. #3, "
         "US Std. #4, US Std. #5"},
        {"round_ps", {{"strand_type", Value("cfcc")}, {"strand_size", Value("0.6\" cfcc a=0.1792")}}, "strand_size",
         "0.6\" CFCC A=0.1792", ""},
        {"round_ps", {{"strand_type", Value("cfcc")}, {"strand_size", Value("1/2\" 7-wire A=0.153")}},
         "strand_size", std::nullopt,
         "strand_size '1/2\" 7-wire A=0.153' is not a size of strand_type cfcc; nearest: " + cfcc[1] + ", " + cfcc[2] +
             ", " + cfcc[0]},
        {"round_concrete", {{"cover", Value(60.0)}}, "cover", std::nullopt, ""},
        {"round_concrete", {{"rebar_layout", rows({"US Std. #6", "#6"})}}, "rebar_layout", std::nullopt,
         "rebar_layout row 2: bar_size '#6' is not in the bar catalogue or the custom rebar catalogue; nearest: US "
         "Std. #6, Euro 6 mm, JD 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key);
        Section s = section_of(c.type, c.over);
        // The typed value is already in the section when this copy is made. After a refusal the
        // section therefore still holds the text as typed; settle_catalogue_name does not put an
        // earlier value back.
        const Map before = s.params;
        // With an empty earlier map every bar row counts as changed, which is why row 2 of the
        // rebar_layout case is checked at all. Row numbers in the message count from 1.
        const std::optional<std::string> refusal = settle_catalogue_name(s, c.key, Map{}, custom);
        if (c.stored) {
            EXPECT_EQ(refusal, std::nullopt);
            EXPECT_EQ(s.params.at(c.key), Value(*c.stored));
        } else if (c.message.empty()) {
            EXPECT_EQ(refusal, std::nullopt);
            EXPECT_EQ(s.params, before);
        } else {
            // The whole message is compared, including the order of the suggestions, so a change
            // of wording or ranking shows up here.
            EXPECT_EQ(refusal, c.message);
            EXPECT_EQ(s.params, before);
        }
    }
}

// Only the manual bar rows an edit changed are held to the catalogue, each
// spelled as the catalogue does.
TEST_F(TypedValues, ChangedBarRowsAreSpelledAsTheCatalogue) {
    catalog::CustomBarCatalog custom;
    custom.set("Hollow Bar 40", 1.9, 1.57);
    // "Imported" is in no catalogue, but it was there before the edit and passes unchecked. The
    // two rows after it are new and get the catalogue's spelling, one from the built-in bars and
    // one from the custom ones.
    Section s = section_of("round_concrete", {{"rebar_layout", rows({"Imported", "us std. #6", "hollow bar 40"})}});
    const Map before{{"rebar_layout", rows({"Imported"})}};
    EXPECT_EQ(settle_catalogue_name(s, "rebar_layout", before, custom), std::nullopt);
    EXPECT_EQ(s.params.at("rebar_layout"), rows({"Imported", "US Std. #6", "Hollow Bar 40"}));
}

// An edit that leaves the shape name alone never trades a stored shape for
// another: a name the table lacks keeps the dimensions entered for it. A
// changed family, or no name at all, takes the family's first shape.
TEST_F(TypedValues, AnEditKeepsTheStoredShapeName) {
    const catalog::CustomBarCatalog custom;
    // A name the table lacks, with dimensions entered by hand. The depth of 300 shows whether they
    // survived, since a shape taken from the table would overwrite it.
    const Map own{{"aisc_size", Value("MY-PILE")}, {"depth", Value(300.0)}, {"inertia", Value(1.5e8)}};
    const struct {
        const char* name;
        Map stored;
        Map edit;
        std::string size;
        double depth;
    } cases[] = {
        {"own shape, other field", own, {{"fy", Value(300000.0)}}, "MY-PILE", 300.0},
        {"own shape, new family", own, {{"aisc_family", Value("W")}}, steel_shapes::shapes_for("W").front(),
         steel_shapes::get(steel_shapes::shapes_for("W").front())->si.d},
        {"shape of another family", {{"aisc_size", Value("W14X90")}}, {{"fy", Value(300000.0)}}, "W14X90",
         steel_shapes::get("W14X90")->si.d},
        {"older label", {{"aisc_family", Value("Pipe")}, {"aisc_size", Value("Pipe6STD")}}, {{"fy", Value(300000.0)}},
         "Pipe6SCH40", steel_shapes::get("Pipe6SCH40")->si.d},
        {"no name", {}, {{"fy", Value(300000.0)}}, "HP18X204", steel_shapes::get("HP18X204")->si.d},
    };
    // The order matters: the copy is made from the stored state, then the edit is applied, then
    // the values are derived. derive_after_edit learns what changed by comparing the two, so a
    // copy made after the edit would hide the new family and MY-PILE would stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Section s = section_of("aisc_strong", c.stored);
        const Map before = s.params;
        for (const auto& [key, value] : c.edit) s.params.set(key, value);
        derive_after_edit(s, before, "SI", custom, false);
        // A name may still be respelled without a change of shape: the older label Pipe6STD
        // becomes Pipe6SCH40. W14X90 stays even though the family of that section is not W, and
        // its depth is still read from the table.
        EXPECT_EQ(s.params.at("aisc_size"), Value(c.size));
        EXPECT_NEAR(s.params.at("depth").to_double(), c.depth, 1e-4);
    }

    // The same for a rolled core and an elastic rolled outline.
    Section core = section_of("round_casing_core", {{"core_type", Value("aisc_strong")},
                                                     {"core_aisc_size", Value("MY-CORE")},
                                                     {"core_depth", Value(250.0)}});
    Map before = core.params;
    // The edit touches an unrelated field, so the core has to keep both its name and its depth,
    // which live under keys of their own with the core_ prefix.
    core.params.set("fy", Value(300000.0));
    derive_after_edit(core, before, "SI", custom, false);
    EXPECT_EQ(core.params.at("core_aisc_size"), Value("MY-CORE"));
    EXPECT_EQ(core.params.at("core_depth"), Value(250.0));

    // Here the family is set and stays the same, so it gives no reason to replace the unknown name
    // with the first W shape.
    Section outline = section_of("elastic", {{"structural_shape", Value("aisc_strong")}, {"aisc_family", Value("W")},
                                             {"aisc_size", Value("MY-W")}, {"depth", Value(410.0)}});
    before = outline.params;
    outline.params.set("elastic_mod", Value(2e8));
    derive_after_edit(outline, before, "SI", custom, false);
    EXPECT_EQ(outline.params.at("aisc_size"), Value("MY-W"));
    // The depth was entered and must not be recalculated, so it is compared exactly and without
    // the tolerance used for depths from the table.
    EXPECT_EQ(outline.params.at("depth"), Value(410.0));
}

}  // namespace
}  // namespace kelvara::core::sections
