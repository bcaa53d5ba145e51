// The usual ranges of the laws' parameters: the model check's range warnings
// read nothing else, so this table is their whole truth.
#include "core/soil_models/usual_range.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/errors.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models {

namespace {

// One expected range with its messages. The limits are in the unit of the stored parameter, while
// the texts may use another: a US cu limit of 500 / 144 = 3.4722 psi is reported as 500 psf. The
// friction angle rows repeat one sentence four times, since degrees are the same in both systems
// and the sentence names both ends of the range.
struct RangeRow {
    const char* law;
    const char* field;
    UsualRange::Limits si, us;
    const char* code_stem;
    const char *si_below, *si_above, *us_below, *us_above;
};

// The cu range of the stiff clay with free water is 500 psf to 8,000 psf
// converted exactly; the clays without free water keep rounded SI ends.
const RangeRow USUAL_RANGES_ROWS[] = {
    {"stiff_clay_fw", "cu", {23.94012949016792, 383.0420718426867}, {3.4722222222222223, 55.55555555555556},
     "STIFF-FW-CU",
     "The undrained shear strength of a stiff clay with free water layer is below the usual range (23.94 kPa).",
     "The undrained shear strength of a stiff clay with free water layer is above the usual range (383.04 kPa).",
     "The undrained shear strength of a stiff clay with free water layer is below the usual range (500 psf).",
     "The undrained shear strength of a stiff clay with free water layer is above the usual range (8,000 psf)."},
    {"stiff_clay_nfw", "cu", {23.94, 383.04}, {3.4722222222222223, 55.55555555555556}, "STIFF-NFW-CU",
     "The undrained shear strength of a stiff clay without free water layer is below the usual range (23.94 kPa).",
     "The undrained shear strength of a stiff clay without free water layer is above the usual range (383.04 kPa).",
     "The undrained shear strength of a stiff clay without free water layer is below the usual range (500 psf).",
     "The undrained shear strength of a stiff clay without free water layer is above the usual range (8,000 psf)."},
    {"mod_stiff_clay_nfw", "cu", {23.94, 383.04}, {3.4722222222222223, 55.55555555555556}, "MODSTIFF-CU",
     "The undrained shear strength of a modified stiff clay without free water layer is below the usual range "
     "(23.94 kPa).",
     "The undrained shear strength of a modified stiff clay without free water layer is above the usual range "
     "(383.04 kPa).",
     "The undrained shear strength of a modified stiff clay without free water layer is below the usual range "
     "(500 psf).",
     "The undrained shear strength of a modified stiff clay without free water layer is above the usual range "
     "(8,000 psf)."},
    {"sand_reese", "phi", {20.0, 48.0}, {20.0, 48.0}, "SAND-PHI",
     "The friction angle of a sand layer is outside the usual range of 20° to 48°.",
     "The friction angle of a sand layer is outside the usual range of 20° to 48°.",
     "The friction angle of a sand layer is outside the usual range of 20° to 48°.",
     "The friction angle of a sand layer is outside the usual range of 20° to 48°."},
    {"api_sand", "phi", {20.0, 48.0}, {20.0, 48.0}, "API-PHI",
     "The friction angle of an API sand layer is outside the usual range of 20° to 48°.",
     "The friction angle of an API sand layer is outside the usual range of 20° to 48°.",
     "The friction angle of an API sand layer is outside the usual range of 20° to 48°.",
     "The friction angle of an API sand layer is outside the usual range of 20° to 48°."},
    {"weak_rock", "qu", {689.5, 3447.5}, {100.0, 500.0}, "WEAKROCK-QU",
     "The uniaxial compressive strength of a weak rock layer is below the usual range (689.5 kPa).",
     "The uniaxial compressive strength of a weak rock layer is above the usual range (3447.5 kPa).",
     "The uniaxial compressive strength of a weak rock layer is below the usual range (100 psi).",
     "The uniaxial compressive strength of a weak rock layer is above the usual range (500 psi)."},
};

// Each law holds exactly the rows above, one range each, to the last bit and
// byte; every other law holds none.
TEST(UsualRanges, EachLawHoldsItsRowsAndNoOther) {
    for (const SoilLaw* l : laws()) {
        // Stays null for a law without a row, and that is what separates the laws that must hold
        // no range from the rest.
        const RangeRow* row = nullptr;
        for (const RangeRow& r : USUAL_RANGES_ROWS)
            if (l->key() == r.law) row = &r;
        if (!row) {
            EXPECT_TRUE(l->usual_ranges().empty()) << l->key();
            continue;
        }
        // Stops the test on failure, because front() on an empty list is undefined; it also
        // rejects a second range that the lines below would never look at.
        ASSERT_EQ(l->usual_ranges().size(), 1u) << l->key();
        const UsualRange& got = l->usual_ranges().front();
        EXPECT_EQ(got.field, row->field) << l->key();
        // Both ends are compared without tolerance, so 23.94 in place of 23.94012949016792 fails
        // even though both print as 23.94 kPa in the message.
        EXPECT_EQ(got.si, row->si) << l->key();
        EXPECT_EQ(got.us, row->us) << l->key();
        EXPECT_EQ(got.code_stem, row->code_stem) << l->key();
        EXPECT_EQ(got.si_texts.below, row->si_below) << l->key();
        EXPECT_EQ(got.si_texts.above, row->si_above) << l->key();
        EXPECT_EQ(got.us_texts.below, row->us_below) << l->key();
        EXPECT_EQ(got.us_texts.above, row->us_above) << l->key();
    }
    // The reverse direction: the loop above starts from the laws, so a row with a misspelt key
    // would match none of them and its numbers would go unchecked without this line.
    for (const RangeRow& r : USUAL_RANGES_ROWS) EXPECT_NE(law(r.law), nullptr) << r.law;
}

// The ranged field is one of the law's own fields, so the check reads a
// parameter the material can hold.
TEST(UsualRanges, RangeFieldsAreFieldsOfTheirLaw) {
    for (const SoilLaw* l : laws())
        for (const UsualRange& r : l->usual_ranges()) {
            // Searches the law's declared fields for the ranged key. A law without ranges never
            // enters this loop and passes.
            bool found = false;
            for (const auto& f : l->spec().fields) found = found || f.key == r.field;
            EXPECT_TRUE(found) << l->key() << " " << r.field;
        }
}

// Keeps the two kinds of lower limit from being merged. 500 psf is 23.94013 kPa when fully
// converted, so a strength typed as 23.94 falls just under the limit of the first law but meets
// the rounded limit of the other two.
TEST(UsualRanges, StiffClayWithFreeWaterRangeDiffersFromTheLiteralOnes) {
    // 23.94 kPa lies below the computed range and inside the literal ones.
    EXPECT_LT(23.94, law("stiff_clay_fw")->usual_ranges().front().si.lo);
    EXPECT_GE(23.94, law("stiff_clay_nfw")->usual_ranges().front().si.lo);
    EXPECT_GE(23.94, law("mod_stiff_clay_nfw")->usual_ranges().front().si.lo);
}

TEST(UsualRanges, UnitSystemsAreSiAndUsOnly) {
    const UsualRange& r = law("weak_rock")->usual_ranges().front();
    // Address comparison shows that the accessors return the range's own members and not copies.
    EXPECT_EQ(&r.limits("SI"), &r.si);
    EXPECT_EQ(&r.texts("US"), &r.us_texts);
    // The names must match exactly. This is stricter than cu_psf in soil_physics, which reads
    // anything other than "US" as SI.
    EXPECT_THROW((void)r.limits("si"), KeyError);
    EXPECT_THROW((void)r.texts("metric"), KeyError);
}

}  // namespace
}  // namespace kelvara::core::soil_models
