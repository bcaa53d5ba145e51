// Tag validation, packing into rows of the all-family kernel, the switch of
// the compiled path and the written form of shapes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/pycurves/vec_tags.h"
#include "core/pyvec/kernels.h"
#include "core/pyvec/pyvec.h"
#include "pyvec_test_util.h"

namespace kelvara::core::pyvec::test {
namespace {

using pycurves::PackedRow;

// Stands under each tagged function in this file and ignores its argument, so the checks depend on
// the tags alone and not on what the function computes.
double one(double) { return 1.0; }

// One row of the validation table: n_sub is how many untagged sub-functions the tag gets, valid
// whether valid_tag() must return it.
struct TagCase {
    const char* what;
    TagFamily family;
    std::vector<double> prm;
    std::size_t n_sub;
    bool valid;
};

// Builds a new LambdaFn on each call, so a tag set here never reaches another test's function. The
// parameters go in through a span because their count varies, and wrong counts must get as far as
// validation.
CurveFnPtr with_tag(TagFamily family, const std::vector<double>& prm, std::vector<CurveFnPtr> sub = {}) {
    auto fn = std::make_shared<pycurves::LambdaFn>(one);
    fn->set_tag(VecTag{family, pycurves::TagParams(std::span<const double>(prm)), std::move(sub)});
    return fn;
}

// A tag passes when its parameter and sub-function counts fit the family, no parameter is NaN and
// no divisor is zero. For soft_s the first two parameters are divisors: 0.0 and -0.0 both fail
// there, while a zero third parameter passes, and so does an infinite one.
TEST(PyvecTags, ValidationFollowsCountsNaNAndDivisors) {
    const TagCase cases[] = {
        {"soft_s as built", TagFamily::soft_s, {1.0, 0.01, 1.0, 50.0}, 0, true},
        {"soft_s with y50 0.0", TagFamily::soft_s, {1.0, 0.0, 1.0, 50.0}, 0, false},
        {"soft_s with y50 -0.0", TagFamily::soft_s, {1.0, -0.0, 1.0, 50.0}, 0, false},
        {"soft_s with a zero y-multiplier", TagFamily::soft_s, {0.0, 0.01, 1.0, 50.0}, 0, false},
        {"soft_s with a zero p-multiplier (no divisor)", TagFamily::soft_s, {1.0, 0.01, 0.0, 50.0}, 0, true},
        {"soft_s with an infinite parameter", TagFamily::soft_s, {1.0, INF, 1.0, 50.0}, 0, true},
        {"soft_s with a NaN parameter", TagFamily::soft_s, {1.0, 0.01, 1.0, NaN}, 0, false},
        {"soft_s with one parameter too many", TagFamily::soft_s, {1.0, 0.01, 1.0, 50.0, 1.0}, 0, false},
        {"soft_s with one parameter too few", TagFamily::soft_s, {1.0, 0.01, 1.0}, 0, false},
        {"soft_s with a sub-function", TagFamily::soft_s, {1.0, 0.01, 1.0, 50.0}, 1, false},
        {"line_only with ym 0 (no divisors)", TagFamily::line_only, {2.0, 0.0}, 0, true},
        {"nol", TagFamily::zero_case, {}, 0, true},
        {"p1 without its sub-function", TagFamily::p1, {}, 0, false},
        {"p1", TagFamily::p1, {}, 1, true},
        {"minp2 with one sub-function", TagFamily::minp2, {}, 1, false},
        {"minline", TagFamily::minline, {3.0}, 1, true},
    };
    for (const TagCase& c : cases) {
        // The sub-functions carry no tag themselves, yet p1 and minline must still validate: a
        // tag's validity needs its sub-functions present, not tagged.
        std::vector<CurveFnPtr> sub(c.n_sub, untagged(one));
        const CurveFnPtr fn = with_tag(c.family, c.prm, sub);
        EXPECT_EQ(fn->valid_tag() != nullptr, c.valid) << c.what;
        if (c.valid) {
            // Compares addresses, not contents: valid_tag() has to point at the tag the function
            // holds, not at a copy.
            EXPECT_EQ(fn->valid_tag(), &*fn->tag()) << c.what << ": the tag itself";
        }
    }
    EXPECT_EQ(untagged(one)->valid_tag(), nullptr);
    // An empty sub-function cannot be evaluated: the tag is no tag.
    EXPECT_EQ(with_tag(TagFamily::p1, {}, {nullptr})->valid_tag(), nullptr);
}

TEST(PyvecTags, EveryFamilyHasItsKernelAndShape) {
    // The kernel table agrees with the families' shapes in vec_tags.h.
    for (std::size_t f = 0; f < pycurves::N_TAG_FAMILY; ++f) {
        // The cast relies on the families being numbered from 0 to N_TAG_FAMILY - 1 without gaps.
        const auto fam = static_cast<TagFamily>(f);
        EXPECT_NE(detail::kernel_entry(fam).kernel, nullptr) << fam;
        EXPECT_EQ(detail::kernel_entry(fam).traits.n_params, pycurves::family_traits(fam).n_params) << fam;
    }
    // silt1 fills a packed row's parameters completely, so a family with more would not fit
    // without raising N_PACKED_PARAM.
    EXPECT_EQ(pycurves::family_traits(TagFamily::silt1).n_params, pycurves::N_PACKED_PARAM);
    EXPECT_EQ(pycurves::family_traits(TagFamily::grollins).compiled_code, 17);
    EXPECT_EQ(pycurves::family_traits(TagFamily::weak).compiled_code, 18);
    // minline has no code of its own; its row takes the code of the function it wraps.
    EXPECT_EQ(pycurves::family_traits(TagFamily::minline).compiled_code, -1);
}

TEST(PyvecTags, PackingGivesTheRowsOfTheCompiledKernel) {
    const CurveFnPtr soft = with_tag(TagFamily::soft_s, {1.0, 0.01, 1.5, 50.0});
    const PackedRow soft_row{1, 0, 0.0, {1.0, 0.01, 1.5, 50.0}};
    ASSERT_NE(soft->packed_row(), nullptr);
    EXPECT_EQ(*soft->packed_row(), soft_row);

    ASSERT_NE(with_tag(TagFamily::zero_case, {})->packed_row(), nullptr);
    // The parentheses around PackedRow keep the commas inside its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(*with_tag(TagFamily::zero_case, {})->packed_row(), (PackedRow{0, 0, 0.0, {}}));

    // A minline function over soft_s is the soft_s row, wrapped by its line.
    const CurveFnPtr wrapped = with_tag(TagFamily::minline, {3.0}, {soft});
    ASSERT_NE(wrapped->packed_row(), nullptr);
    // Code 1 and the four parameters come from soft_s; the second field turns from 0 to 1 for the
    // line, and the third holds minline's own parameter, 3.0.
    EXPECT_EQ(*wrapped->packed_row(), (PackedRow{1, 1, 3.0, {1.0, 0.01, 1.5, 50.0}}));

    // Over an untagged, invalid or composite sub-function: a valid tag, no row.
    const CurveFnPtr inner_p1 = with_tag(TagFamily::p1, {}, {soft});
    // The last inner function is itself a minline with a row, so a row can hold one line but not
    // two nested ones.
    for (const CurveFnPtr& inner : {untagged(one), with_tag(TagFamily::soft_s, {1.0, 0.0, 1.0, 1.0}), inner_p1,
                                    with_tag(TagFamily::minp2, {}, {soft, soft}), wrapped}) {
        const CurveFnPtr f = with_tag(TagFamily::minline, {3.0}, {inner});
        EXPECT_NE(f->valid_tag(), nullptr);
        EXPECT_EQ(f->packed_row(), nullptr);
    }
    EXPECT_EQ(inner_p1->packed_row(), nullptr);
    EXPECT_EQ(with_tag(TagFamily::soft_s, {1.0, 0.0, 1.0, 1.0})->packed_row(), nullptr);
}

TEST(PyvecTags, ReplacingATagValidatesAndPacksAgain) {
    auto fn = std::make_shared<pycurves::LambdaFn>(one);
    // The zero second parameter is a divisor, so this first tag gives neither a valid tag nor a
    // row.
    fn->set_tag(VecTag{TagFamily::soft_s, {1.0, 0.0, 1.0, 1.0}, {}});
    EXPECT_EQ(fn->valid_tag(), nullptr);
    EXPECT_EQ(fn->packed_row(), nullptr);
    // The same object is tagged again, so a verdict or row kept from the first tag would show up
    // in the checks below.
    fn->set_tag(VecTag{TagFamily::elastic, {2.0, 3.0, 4.0}, {}});
    ASSERT_NE(fn->packed_row(), nullptr);
    EXPECT_EQ(*fn->packed_row(), (PackedRow{10, 0, 0.0, {2.0, 3.0, 4.0}}));
}

TEST(PyvecTags, OnlyTheTextZeroSwitchesTheCompiledPathOff) {
    EXPECT_FALSE(detail::compiled_switch_from("0"));
    // The text is matched exactly, with no trimming or number parsing: " 0" and "00" leave the
    // path on.
    for (const char* on : {"1", "false", "no", "", " 0", "00"}) EXPECT_TRUE(detail::compiled_switch_from(on)) << on;
    // getenv returns null for an unset variable, so the compiled path is on by default.
    EXPECT_TRUE(detail::compiled_switch_from(nullptr));
    const char* env = std::getenv("KELVARA_PYVEC_NB");
    EXPECT_EQ(compiled_path_on(), detail::compiled_switch_from(env));
}

TEST(PyvecTags, TheShippedNfwRuleIsMode1) { EXPECT_EQ(nfw_mode(), 1); }

TEST(PyvecTags, ShapesAreWrittenAsTuples) {
    // The braces make a vector of one element, 5, not five elements; a single dimension keeps its
    // trailing comma, as in a Python tuple.
    EXPECT_EQ(shape_text(std::vector<std::size_t>{5}), "(5,)");
    EXPECT_EQ(shape_text(std::vector<std::size_t>{}), "()");
    EXPECT_EQ(shape_text(std::vector<std::size_t>{4, 1}), "(4, 1)");
    EXPECT_EQ(shape_text(std::vector<std::size_t>{0}), "(0,)");
}

}  // namespace
}  // namespace kelvara::core::pyvec::test
