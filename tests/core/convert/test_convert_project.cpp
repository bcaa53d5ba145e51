/*
 * Tests the conversion of a whole project between SI and US, mostly on the sample project. They
 * check that a value follows its quantity, which can depend on a load type or mode beside it, and
 * that what has no known quantity is reported. A conversion either changes the whole project or,
 * when it fails, leaves it exactly as it was; the failing tests take a copy first and compare the
 * saved forms afterwards. The copying form, the relabelling and the parallel path for large load
 * tests are held to the same rules.
 */
#include "core/convert/convert_project.h"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "support/load_test_levels.h"
#include "sample_project.h"

namespace kelvara::core::convert {
namespace {

using testing::sample_si_project;

// The notes come in the order of the walk, and the comparisons below include that order.
const Unclassified EXTRA_NOTES = {"extra[a]: free-form value (not converted)",
                                  "extra[b]: free-form value (not converted)"};

TEST(ConvertProject, RoundTripRestoresEveryValue) {
    const Project original = sample_si_project();
    Project p = original;
    EXPECT_EQ(convert_project(p, "US"), EXTRA_NOTES);
    EXPECT_EQ(p.options.units, "US");
    // Without this check a conversion that did nothing would pass the round trip.
    EXPECT_FALSE(core::project::same_saved(p, original));
    EXPECT_EQ(convert_project(p, "SI"), EXTRA_NOTES);
    EXPECT_TRUE(core::project::same_saved(p, original));
}

TEST(ConvertProject, ConvertsEachPlaceByItsQuantity) {
    Project p = sample_si_project();
    convert_project(p, "US");
    struct Case {
        const char* what;
        double got, expected;
    };
    const auto& sp = p.special;
    // Expected values follow from the exact factors: 12.5 m / 0.0254 = 492.126 in, 150 kN /
    // 4.4482216152605 * 1000 = 33721.34 lb. The saturated weight is a special case: the plain
    // factor would give 0.06631 for 18.0, but going through the effective weight gives 0.06627.
    // Angles, multipliers and fractions are listed too, to show that they stay.
    const Case cases[] = {
        {"pile_total_length", p.pile_total_length, 492.12598425196853},
        {"water_table_depth", *p.water_table_depth, 120.0},
        {"ground_slope_angle (degrees)", p.ground_slope_angle, 15.0},
        {"convergence_tol", p.options.convergence_tol, 1e-05},
        {"deflection_limit", p.options.deflection_limit, 100.0},
        {"section bottom", p.sections[0].bottom, 492.12598425196853},
        {"gamma_unsat", p.soils[0].gamma_unsat, 0.064469274421078},
        {"gamma_sat (through the effective weight)", p.soils[0].gamma_sat, 0.0662716204290645},
        {"layer thickness", p.layers[0].thickness, 120.0},
        {"py modifier p_mult", p.py_modifiers[0].p_mult, 0.8},
        {"tip shear x", p.tip_shear_curve[0].x, 1.0},
        {"tip shear y", p.tip_shear_curve[0].y, 33721.341464956575},
        {"tip moment x (radians)", p.tip_moment_curve[0].x, 0.01},
        {"output depth y", p.output_depths[0].y, 7.0},
        {"type 1 v1 (shear)", p.pile_head_loads[0].v1, 33721.341464956575},
        {"type 1 v2 (moment)", p.pile_head_loads[0].v2, 663805.9343495389},
        {"axial", p.pile_head_loads[0].axial, 224808.94309971048},
        {"case distributed load w_bottom", p.pile_head_loads[0].dist_segments[0].w_bottom, 1.7130441464197939},
        {"case soil movement", p.pile_head_loads[0].soil_move_points[0].movement, 1.0},
        {"case concentrated moment", p.pile_head_loads[0].conc_loads[0].moment, 663805.9343495389},
        {"type 5 v1 (deflection)", p.pile_head_loads[1].v1, 1.0},
        {"type 5 v2 (slope)", p.pile_head_loads[1].v2, 0.003},
        {"soil movement", p.soil_movements[0].movement, 1.0},
        {"var_len_top", sp.var_len_top, 59.05511811023622},
        {"var_len_deflection", sp.var_len_deflection, 1.0},
        {"var_len_slope", sp.var_len_slope, 0.003},
        {"buckling_rot_stiffness (as a moment)", sp.buckling_rot_stiffness, 2212686.447831796},
        {"sd_move_ground", sp.sd_move_ground, 1.0},
        {"sd_v1 (shear, type 1)", sp.sd_v1, 33721.341464956575},
        {"load level x (shear)", p.load_test.points[0].x, 33721.341464956575},
        {"load level y (deflection)", p.load_test.points[0].y, 1.0},
        {"level moment profile x", p.load_test.points[0].moment[0].x, 120.0},
        {"level deflection profile y", p.load_test.points[0].deflection[0].y, 1.0},
        {"LRFD load segment x_bottom", p.lrfd_loads[0].dist_segments[0].x_bottom, 120.0},
        {"LRFD case factor", p.lrfd_cases[0].factor, 1.25},
        {"thrust (mode 3)", p.nonlinear_ei.axial_thrusts[0].x, 224808.94309971048},
        {"thrust curve y", p.nonlinear_ei.axial_thrusts[0].y, 0.5},
        {"gen_min (fraction)", p.nonlinear_ei.gen_min, -0.9},
    };
    // Equality is exact, with no tolerance, so a change of factor or of the order of operations
    // shows even in the last digit.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(sp.pushover_disps, (List{Value(1.0), Value(1.968503937007874)}));
    // Factors have no unit and must not be converted along with the displacements beside them.
    EXPECT_EQ(sp.pushover_factors, (List{Value(0.5), Value(1.0)}));
    EXPECT_EQ(sp.sd_movements, (List{Value(List{Value(59.05511811023622), Value(1.0)})}));
    // Section parameters are found by name, and diameter is a cross-section size: 600 mm / 25.4 =
    // 23.622 in, not a length in metres.
    EXPECT_EQ(p.sections[0].params.at("diameter"), Value(23.62204724409449));
    EXPECT_EQ(p.sections[0].params.at("wall_top"), Value(0.5));
    EXPECT_EQ(p.extra, (Map{{"a", 1.0}, {"b", "x"}}));
}

TEST(ConvertProject, HeadValuesFollowTheLoadType) {
    struct Case {
        std::int64_t load_type;
        double v1, v2, expected_v1, expected_v2;
    };
    // The inputs are one US unit or a round number of them: 4.448 kN is 1000 lb, 0.0254 m is 1 in,
    // and 1 kN·m is 8850.75 lb·in. Types 4 and 5 make v1 a deflection, types 2 and 5 make v2 a
    // slope, which stays. Types 0 and 7 convert like type 1, as shear and moment.
    const Case cases[] = {
        {1, 4.4482216152605, 1.0, 1000.0, 8850.745791327185},
        {2, 4.4482216152605, 0.0031, 1000.0, 0.0031},
        {3, 4.4482216152605, 1.0, 1000.0, 8850.745791327185},
        {4, 0.0254, 1.0, 1.0, 8850.745791327185},
        {5, 0.0254, 0.0031, 1.0, 0.0031},
        {7, 4.4482216152605, 1.0, 1000.0, 8850.745791327185},
        {0, 4.4482216152605, 1.0, 1000.0, 8850.745791327185},
    };
    for (const auto& c : cases) {
        Project p;
        PileHeadLoad ld;
        ld.load_type = c.load_type;
        ld.v1 = c.v1;
        ld.v2 = c.v2;
        p.pile_head_loads.push_back(ld);
        // The special analysis has its own load type and head values, which must follow the same
        // table as the load cases.
        p.special.sd_load_type = c.load_type;
        p.special.sd_v1 = c.v1;
        p.special.sd_v2 = c.v2;
        // This project has no free-form entries, so any note would mean a value whose quantity is
        // not known.
        EXPECT_TRUE(convert_project(p, "US").empty());
        EXPECT_EQ(p.pile_head_loads[0].v1, c.expected_v1) << c.load_type;
        EXPECT_EQ(p.pile_head_loads[0].v2, c.expected_v2) << c.load_type;
        EXPECT_EQ(p.pile_head_loads[0].load_type, c.load_type);
        EXPECT_EQ(p.special.sd_v1, c.expected_v1) << "sd " << c.load_type;
        EXPECT_EQ(p.special.sd_v2, c.expected_v2) << "sd " << c.load_type;
    }
}

TEST(ConvertProject, ThrustsConvertOnlyWhenGivenAsForces) {
    for (std::int64_t mode : {0, 1, 2, 3}) {
        Project p;
        p.nonlinear_ei.axial_thrust_mode = mode;
        p.nonlinear_ei.axial_thrusts = {{0.5, 2.0}};
        p.nonlinear_ei.gen_min_p = 4.4482216152605;
        convert_project(p, "US");
        // Below mode 2 the x of a thrust is no force and stays 0.5; from mode 2 on, 0.5 kN becomes
        // 112.4 lb.
        const bool forces = mode >= 2;
        EXPECT_EQ(p.nonlinear_ei.axial_thrusts[0].x, forces ? 112.40447154985524 : 0.5) << mode;
        EXPECT_EQ(p.nonlinear_ei.axial_thrusts[0].y, 2.0);
        // The force limit converts in every mode, while the fraction gen_min keeps its default of
        // -0.9.
        EXPECT_EQ(p.nonlinear_ei.gen_min_p, 1000.0);
        EXPECT_EQ(p.nonlinear_ei.gen_min, -0.9);
    }
}

TEST(ConvertProject, MovementPairsAreReshaped) {
    Project p;
    // Covers the shapes a pair can arrive in: too short, too long, without numbers, and a text in
    // place of a list.
    p.special.sd_movements = {Value(List{Value(3.048)}), Value(List{Value(3.048), Value(25.4), Value(9.0)}),
                              Value(List{Value("a"), Value()}), Value("ab")};
    convert_project(p, "US");
    // A missing movement is filled with 0.0 and a third value is dropped. Text and none pass
    // through unconverted, and the text "ab" is taken apart into its characters, as iterating over
    // it would do.
    EXPECT_EQ(p.special.sd_movements,
              (List{Value(List{Value(120.0), Value(0.0)}), Value(List{Value(120.0), Value(1.0)}),
                    Value(List{Value("a"), Value()}), Value(List{Value("a"), Value("b")})}));
}

TEST(ConvertProject, WholeNumberInADimensionedFieldBecomesReal) {
    Project p;
    // Stored as a whole number on purpose: 120 in becomes 3.048 m, which could not be kept as an
    // integer.
    p.pile_total_length = Real::from_int(120);
    p.options.units = "US";
    convert_project(p, "SI");
    EXPECT_EQ(p.pile_total_length, 3.048);
    // The mark of an integer has to go with the old value, or the number and its kind would
    // disagree.
    EXPECT_FALSE(p.pile_total_length.holds_int());
}

TEST(ConvertProject, SameSystemChangesNothing) {
    const Project original = sample_si_project();
    Project p = original;
    // No notes either, although the sample has free-form values: with equal systems nothing is
    // walked, so nothing is reported.
    EXPECT_TRUE(convert_project(p, "SI").empty());
    EXPECT_TRUE(core::project::same_saved(p, original));
    const Converted c = convert_project_copy(original, "SI");
    EXPECT_TRUE(c.unclassified.empty());
    EXPECT_TRUE(core::project::same_saved(c.project, original));
}

TEST(ConvertProject, CopyFormLeavesTheProjectAlone) {
    const Project original = sample_si_project();
    Project in_place = original;
    const Unclassified unc = convert_project(in_place, "US");
    const Converted c = convert_project_copy(original, "US");
    // Compares with a newly built sample rather than a copy, so a change made through data shared
    // with the original would show.
    EXPECT_TRUE(core::project::same_saved(original, sample_si_project()));
    EXPECT_EQ(original.options.units, "SI");
    // Both forms must agree in the project and, below, in the notes, so a caller can choose
    // either.
    EXPECT_TRUE(core::project::same_saved(c.project, in_place));
    EXPECT_EQ(c.unclassified, unc);
}

TEST(ConvertProject, RefusesUnknownSystems) {
    struct Case {
        const char* units;
        const char* target;
        const char* message;
    };
    // Names must match exactly: lower case, an empty name and a trailing space are refused. The
    // source is checked first, so "xx" to "yy" complains of "xx".
    const Case cases[] = {
        {"SI", "si", "Unknown target unit system 'si': SI or US is required."},
        {"SI", "XX", "Unknown target unit system 'XX': SI or US is required."},
        {"us", "SI", "Unknown source unit system 'us': SI or US is required."},
        {"", "US", "Unknown source unit system '': SI or US is required."},
        {"xx", "yy", "Unknown source unit system 'xx': SI or US is required."},
        {"US", "US ", "Unknown target unit system 'US ': SI or US is required."},
    };
    for (const auto& c : cases) {
        Project p = sample_si_project();
        p.options.units = c.units;
        const Project before = p;
        try {
            convert_project(p, c.target);
            ADD_FAILURE() << "no error for " << c.units << " -> " << c.target;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The refusal comes before any change, and even the unknown name of the units is still
        // there.
        EXPECT_TRUE(core::project::same_saved(p, before));
        EXPECT_THROW(convert_project_copy(p, c.target), ValueError);
    }
}

// The walk stops where it cannot read a structure; the project must then be
// exactly as it was, not converted up to that point.
TEST(ConvertProject, FailedWalkLeavesProjectUnchanged) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(Project&);
        const char* message;
    };
    // Each case spoils a place inside the walk, not the unit names, so the conversion has already
    // begun when it fails. The integer is 1 followed by 400 zeros, while a double ends near
    // 1.8e308.
    const Case cases[] = {
        {"bare number as a movement pair", [](Project& p) { p.special.sd_movements.emplace_back(3.0); },
         "'float' object is not iterable"},
        {"none as a movement pair", [](Project& p) { p.special.sd_movements.emplace_back(); },
         "'NoneType' object is not iterable"},
        {"integer beyond the double range in a parameter",
         [](Project& p) { p.sections[0].params.set("diameter", Value(BigInt{"1" + std::string(400, '0')})); },
         "int too large to convert to float"},
    };
    for (const auto& c : cases) {
        Project p = sample_si_project();
        c.spoil(p);
        // Taken after the spoiling: the project must return to its spoiled state, not to the clean
        // sample.
        const Project before = p;
        try {
            convert_project(p, "US");
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
        EXPECT_TRUE(core::project::same_saved(p, before)) << c.what;
        // Checked by itself, because values kept under a changed unit name would be just as wrong
        // as converted ones.
        EXPECT_EQ(p.options.units, "SI");
    }
}

// The profiles of a large load test are converted on several cores: the
// project comes out as converting its levels a few hundred at a time, each
// block on one core, gives it, bit for bit in its saved form.
TEST(ConvertProject, ALargeLoadTestConvertsAsItsLevelsDoAFewAtATime) {
    Project whole = sample_si_project();
    constexpr int LEVELS = 2000;
    constexpr std::size_t BLOCK = 200;
    // Keeps the comparison meaningful: a block must be too small to give two workers their least
    // share, so it runs on one core. If that share is lowered, BLOCK has to shrink with it.
    static_assert(2 * ProjectConverter::LEVELS_A_WORKER_AT_LEAST > BLOCK);
    kelvara::testing::add_load_test_levels(whole, LEVELS);
    Project blocks;
    Unclassified left_by_block;
    // Counted after the levels are added, so it includes the level the sample already had.
    const std::size_t levels = whole.load_test.points.size();
    for (std::size_t from = 0; from < levels; from += BLOCK) {
        // Each part is the whole project with only its own levels, so everything outside the load
        // test is converted again in each block.
        Project part = whole;
        part.load_test.points.clear();
        for (std::size_t k = from; k < std::min(levels, from + BLOCK); ++k)
            part.load_test.points.push_back(whole.load_test.points[k]);
        const Unclassified left = convert_project(part, "US");
        // The first block supplies the rest of the project and the notes. Later ones add only
        // their levels, since the rest would be the same again.
        if (from == 0) {
            blocks = std::move(part);
            left_by_block = left;
            continue;
        }
        // Appending in block order restores the order of the levels, which the comparison of the
        // saved forms depends on.
        for (const LoadTestLevel& level : part.load_test.points) blocks.load_test.points.push_back(level);
    }
    EXPECT_EQ(convert_project(whole, "US"), left_by_block);
    // Guards against both sides agreeing because nothing was converted: a value deep in the last
    // level must have moved away from its original.
    EXPECT_NE(whole.load_test.points[levels - 1].moment[39].y.value(), 0.37 * LEVELS * 39);
    EXPECT_TRUE(core::project::same_saved(whole, blocks));
}

// A number no conversion can take, deep in a large load test's profiles:
// the conversion fails as the walk one level after another would, and the
// project stays as it was.
TEST(ConvertProject, AFailureAmongManyLevelsLeavesTheProjectUnchanged) {
    Project p = sample_si_project();
    kelvara::testing::add_load_test_levels(p, 2000);
    // Two levels far apart are spoiled, the later one first, so that more than one worker can meet
    // a failure while only a single error may reach the caller.
    for (const std::size_t k : {std::size_t{1500}, std::size_t{300}})
        p.load_test.points.edit(k).deflection.edit(7).y =
            project::Real::from_bigint(BigInt{"1" + std::string(400, '0')}, std::numeric_limits<double>::infinity());
    // The copy holds the oversized integers too, so the comparison at the end also shows that they
    // survived the failure.
    const Project before = p;
    try {
        convert_project(p, "US");
        ADD_FAILURE() << "converted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "int too large to convert to float");
    }
    EXPECT_TRUE(core::project::same_saved(p, before));
    EXPECT_EQ(p.options.units, "SI");
}

// A value whose converted size passes the range of a double would be
// stored as an infinity that reads back as nothing: the conversion is
// refused whole, names the value, and the project stays as it was, from
// either system and by either rule.
TEST(ConvertProject, AValueThatWouldOverflowRefusesTheConversionAndNamesIt) {
    struct Case {
        const char* named;
        void (*set)(Project&);
    };
    // In each case the value itself is a valid double and only the conversion overflows: 1.7e308 m
    // / 0.0254 is about 6.7e309, past the limit near 1.8e308. Load type 4 makes sd_v1 a
    // deflection, so that it is divided by the same small factor.
    const Case cases[] = {
        {"top_elevation", [](Project& p) { p.top_elevation = 1.7e308; }},
        {"elevation_shift", [](Project& p) { p.elevation_shift = -1.7e308; }},
        {"special.sd_v1", [](Project& p) { p.special.sd_load_type = 4, p.special.sd_v1 = 1.7e308; }},
        {"layers[0].thickness", [](Project& p) { p.layers[0].thickness = 1.7e308; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Project p = sample_si_project();
        c.set(p);
        const Project before = p;
        try {
            convert_project(p, "US");
            ADD_FAILURE() << "converted";
        } catch (const OverflowError& e) {
            // rfind with position 0 matches only at the start, so the message must begin with the
            // full path of the value, index included.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.named) + " = ", 0), 0U) << e.what();
        }
        EXPECT_TRUE(core::project::same_saved(p, before));
        // A relabelling re-stores only what is shown in a larger unit: it
        // refuses as the conversion does, or keeps every value finite.
        try {
            // Works on the same project: the refused conversion above has left it equal to the
            // copy, so that copy also serves for this attempt.
            relabel_project(p, "US");
            // An infinity would be written to the saved text by name, so searching the text covers
            // every stored number at once.
            EXPECT_EQ(core::project::project_to_text(p).find("Infinity"), std::string::npos);
        } catch (const OverflowError&) {
            EXPECT_TRUE(core::project::same_saved(p, before));
        }
    }
    Project deep = sample_si_project();
    deep.top_elevation = 1.7e308;
    const Project before = deep;
    // The loop above accepts either outcome of a relabelling; this one pins a value for which it
    // has to refuse.
    EXPECT_THROW(relabel_project(deep, "US"), OverflowError);
    EXPECT_TRUE(core::project::same_saved(deep, before));
    // Back from US, a division by a factor below one (a unit weight in
    // pounds per cubic inch) can pass the range too.
    Project us = sample_si_project();
    convert_project(us, "US");
    // Set after the conversion to US, since the sample could not have reached this system with
    // such a value. One pound per cubic inch is about 271 kN/m³, so the largest double cannot be
    // converted back.
    us.soils[0].gamma_unsat = std::numeric_limits<double>::max();
    const Project us_before = us;
    EXPECT_THROW(convert_project(us, "SI"), OverflowError);
    // The project stays in US with its huge weight, just as the failures from SI leave theirs.
    EXPECT_TRUE(core::project::same_saved(us, us_before));
}

}  // namespace
}  // namespace kelvara::core::convert
