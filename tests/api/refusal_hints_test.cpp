// Refusals that say what to type: the field to change and a form that the
// command accepts, places counted from 1 as the commands count, and the
// LRFD load categories listed where a combination's factors are asked for.
#include <gtest/gtest.h>

#include <string>

#include "api/session/session.h"

namespace kelvara::api {
namespace {

using core::Value;

struct Hinted {
    const char* command;
    const char* refusal;
    const char* followed;  // the command the refusal suggests, accepted
};

TEST(RefusalHints, AnElasticOutlineNamesTheOutlinesThatUseTheField) {
    const Hinted cases[] = {
        {"edit sections 1 wall_thickness=0.5",
         "wall_thickness follows structural_shape 'circular' (0 in): that outline does not use it; choose "
         "structural_shape=pipe to enter it",
         "edit sections 1 structural_shape=pipe wall_thickness=0.5"},
        {"edit sections 1 flange_thickness=1",
         "flange_thickness follows structural_shape 'circular' (0 in): that outline does not use it; choose "
         "structural_shape=h_strong, h_weak, c_strong, t_weak or box to enter it",
         "edit sections 1 structural_shape=box flange_thickness=1"},
        {"edit sections 1 structural_shape=box struct_diameter=3",
         "struct_diameter follows structural_shape 'box' (0 in): that outline does not use it; choose "
         "structural_shape=embedded_pole to enter it",
         "edit sections 1 structural_shape=embedded_pole struct_diameter=3"},
    };
    for (const Hinted& c : cases) {
        Session s("US");
        EXPECT_EQ(s.command(c.command).text, c.refusal) << c.command;
        const Reply followed = s.command(c.followed);
        EXPECT_TRUE(followed.ok) << c.followed << ": " << followed.text;
    }
}

TEST(RefusalHints, ASpecialAnalysisSwitchedOnNamesTheSettingItLacks) {
    const Hinted cases[] = {
        {"set options.compute_pushover yes",
         "compute_pushover: The maximum deflection cannot be zero. Give special.pushover_max_defl the largest pile-head deflection "
         "in m, other than 0 (in this command or before it), e.g. set special.pushover_max_defl 0.1.",
         "set options.compute_pushover yes special.pushover_max_defl 0.1"},
        {"set special.pushover_enabled yes special.pushover_max_defl 0.1 special.pushover_increments 1",
         "The number of loading steps must be between 2 and 101. Give special.pushover_increments the number of "
         "steps, 2 to 101 (in this command or before it), e.g. set special.pushover_increments 20.",
         "set special.pushover_enabled yes special.pushover_max_defl 0.1 special.pushover_increments 20"},
    };
    for (const Hinted& c : cases) {
        Session s("SI");
        ASSERT_TRUE(s.command("add loads type=1 v1=10").ok);
        EXPECT_EQ(s.command(c.command).text, c.refusal) << c.command;
        const Reply followed = s.command(c.followed);
        EXPECT_TRUE(followed.ok) << c.followed << ": " << followed.text;
    }
    Session us("US");
    EXPECT_EQ(us.command("set options.compute_pushover yes").text,
              "compute_pushover: The maximum deflection cannot be zero. Give special.pushover_max_defl the largest pile-head "
              "deflection in in, other than 0 (in this command or before it), e.g. set special.pushover_max_defl 4.");
}

const std::string CATEGORIES =
    "1 DL (dead); 2 LL (live); 3 EQ (earthquake); 4 IM (impact); 5 W (wind); 6 HW (water); 7 Ice (ice); 8 Hs "
    "(horizontal soil); 9 Lr (live roof); 10 Rn (rain); 11 Sn (snow); 12 Tm (temperature); 13 Sp (special)";

TEST(RefusalHints, AFactorListOfTheWrongLengthIsPlacedFromOneAndListsTheCategories) {
    Session s("SI");
    ASSERT_TRUE(s.command("add lrfdcases name=Strength").ok);
    ASSERT_TRUE(s.command("add lrfdcases name=Service").ok);
    const Reply reply = s.command("edit lrfdcases 2 factors=[1.25,1.75]");
    EXPECT_EQ(reply.text, "Invalid project data:\nlrfd_cases[2].factors: 13 load factors are required (one per load "
                          "category): " + CATEGORIES + "; or give one factor by its key, e.g. f_DL=1.25");
    EXPECT_TRUE(s.command("edit lrfdcases 2 f_DL=1.25").ok);
    EXPECT_EQ(s.get("lrfd_cases[2].factors").as_list().size(), 13u);
}

TEST(RefusalHints, ALoadCategoryOutOfRangeListsTheCategories) {
    Session s("SI");
    EXPECT_EQ(s.command("add lrfdloads type_index=14").text,
              "Invalid project data:\nlrfd_loads[1].type_index: must be one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
              "13 (" + CATEGORIES + ")");
}

TEST(RefusalHints, TheFieldsOfTheLrfdCollectionsListTheCategories) {
    Session s("SI");
    const auto shortcuts = [&](const char* collection) {
        const core::List rows = s.fields(Value(collection));
        const Value& last = rows.back();
        EXPECT_EQ(last["key"], Value("(shortcuts)")) << collection;
        return last["default"];
    };
    const Value factors = shortcuts("lrfdcases");
    ASSERT_EQ(factors.as_list().size(), 13u);
    EXPECT_EQ(factors[0], Value("f_DL=<load factor> (1 dead)"));
    EXPECT_EQ(factors[7], Value("f_Hs=<load factor> (8 horizontal soil)"));
    EXPECT_EQ(factors[12], Value("f_Sp=<load factor> (13 special)"));
    EXPECT_EQ(shortcuts("lrfdloads"), Value(core::List{Value("type_index=1..13 (" + CATEGORIES + ")")}));
}

}  // namespace
}  // namespace kelvara::api
