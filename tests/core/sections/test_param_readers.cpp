// The lenient readers of section params and the bar diameters that the bar
// layout takes from section property evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/sections/eval_services.h"
#include "core/sections/param_read.h"

namespace kelvara::core::sections {
namespace {

// Pins how loosely typed param values become numbers, texts and bar diameters. One table of stored
// values runs through four readers side by side, so a change in one shows up against the others; a
// missing key, NaN and an oversized integer are checked apart from it. The text reader and the
// diameter functions follow, compared with exact equality, so the arithmetic in their expected
// values must keep its order. HUGE_INT is 10^400, far above the largest double of about 1.8e308.
const BigInt HUGE_INT{"1" + std::string(400, '0')};

// One stored value and what the readers make of it. The two numeric columns differ on purpose: the
// number 0 takes the default 7.0 in pf, while the text "0" is truthy and reads as a real 0.0. Text
// such as "abc" is truthy too, yet falls to the default in both columns.
struct ReadCase {
    Value stored;
    bool truth;
    double real;   // real_or_zero
    double pf;     // nonblank_number_or with default 7.0
};

TEST(ParamReaders, OneTableForEveryReader) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<ReadCase> cases = {
        {Value(), false, 0.0, 7.0},         {false, false, 0.0, 7.0},        {true, true, 1.0, 1.0},
        {0, false, 0.0, 7.0},               {0.0, false, 0.0, 7.0},          {-0.0, false, 0.0, 7.0},
        {"", false, 0.0, 7.0},              {List{}, false, 0.0, 7.0},       {Map{}, false, 0.0, 7.0},
        {12, true, 12.0, 12.0},             {2.5, true, 2.5, 2.5},           {"12", true, 12.0, 12.0},
        {" 1_000.5 ", true, 1000.5, 1000.5}, {"0", true, 0.0, 0.0},          {"abc", true, 0.0, 7.0},
        {List{1}, true, 0.0, 7.0},          {Map{{"a", 1}}, true, 0.0, 7.0}, {"-inf", true, -inf, -inf},
        {BigInt{"100000000000000000000"}, true, 1e20, 1e20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(repr(c.stored));
        const Map p = {{"k", c.stored}};
        EXPECT_EQ(truthy(c.stored), c.truth);
        EXPECT_EQ(truthy_at(p, "k"), c.truth);
        EXPECT_EQ(num_nonzero_or(p, "k", 0.0), c.real);
        EXPECT_EQ(eval::nonblank_number_or(p, "k", 7.0), c.pf);
    }
    const Map missing;
    EXPECT_FALSE(truthy_at(missing, "k"));
    EXPECT_EQ(num_nonzero_or(missing, "k", 0.0), 0.0);
    EXPECT_EQ(eval::nonblank_number_or(missing, "k", 7.0), 7.0);
    // NaN stays out of the table because it never equals itself, so EXPECT_EQ would fail even on
    // the right result.
    EXPECT_TRUE(std::isnan(num_nonzero_or({{"k", nan}}, "k", 0.0)));

    // An integer beyond the double range: the geometry readers never fail,
    // the evaluation reader passes the overflow on.
    const Map huge = {{"k", HUGE_INT}};
    EXPECT_EQ(num_nonzero_or(huge, "k", 0.0), 0.0);
    EXPECT_THROW(eval::nonblank_number_or(huge, "k"), OverflowError);
}

TEST(ParamReaders, TextOr) {
    EXPECT_EQ(detail::text_or({}, "k", "circular"), "circular");
    EXPECT_EQ(detail::text_or({{"k", ""}}, "k", "circular"), "circular");
    EXPECT_EQ(detail::text_or({{"k", Value()}}, "k", "x"), "x");
    EXPECT_EQ(detail::text_or({{"k", "pipe"}}, "k", "circular"), "pipe");
    EXPECT_EQ(detail::text_or({{"k", 3}}, "k", "circular"), "3");
}

TEST(EvalServices, LengthsAndBarDiameters) {
    // The system text is matched exactly: "SI" turns 25.4 into 0.0254, while "US" and also "si"
    // leave it as it is.
    EXPECT_EQ(eval::len_to_base(25.4, "SI"), 0.0254);
    EXPECT_EQ(eval::len_to_base(25.4, "US"), 25.4);
    EXPECT_EQ(eval::len_to_base(25.4, "si"), 25.4);

    EXPECT_EQ(eval::bar_dia_base({{"bar_size", "US Std. #9"}}, "US"), 28.6512 / 25.4);
    // A nonzero bar_dia wins over the named size, which alone would give 28.6512 / 25.4 = 1.128.
    EXPECT_EQ(eval::bar_dia_base({{"bar_size", "US Std. #9"}, {"bar_dia", 2.0}}, "US"), 2.0);
    EXPECT_EQ(eval::bar_dia_base({{"bar_size", "custom"}, {"bar_dia", 30}}, "SI"), 0.03);
    EXPECT_EQ(eval::bar_dia_base({}, "SI"), 1.0 * 0.0254);
    EXPECT_EQ(eval::bar_dia_base({{"bar_size", "none"}}, "US"), 1.0);
    EXPECT_THROW(eval::bar_dia_base({{"bar_size", "custom"}, {"bar_dia", "abc"}}, "US"), ValueError);
    EXPECT_THROW(eval::bar_dia_base({{"bar_size", "custom"}, {"bar_dia", List{1}}}, "US"), ValueError);

    EXPECT_EQ(eval::transverse_bar_dia({}, "US"), 0.5);
    EXPECT_EQ(eval::transverse_bar_dia({{"tr_bar_size", "custom"}}, "US"), 0.5);
    // Dividing by 25.4 and then multiplying by 0.0254 repeats the reader's rounding; a plain 0.01
    // may differ in the last bit.
    EXPECT_EQ(eval::transverse_bar_dia({{"tr_bar_size", "Euro 10 mm"}}, "SI"), (10.0 / 25.4) * 0.0254);
    EXPECT_EQ(eval::transverse_bar_dia({{"tr_dia_file", 16.0}, {"tr_area_file", 201.0}}, "SI"), 0.016);
    // The file diameter counts only together with a nonzero file area; here the area is 0, so the
    // default 0.5 comes back.
    EXPECT_EQ(eval::transverse_bar_dia({{"tr_dia_file", 16.0}, {"tr_area_file", 0}}, "US"), 0.5);
}

}  // namespace
}  // namespace kelvara::core::sections
