// The special analyses' switches and derived settings at the console door,
// as the window's cards and dialogs take them: an analysis switched on
// alone is taken (the model check tells what its settings lack, and what
// would keep it from running), its settings edited while it is on are
// judged by its dialog's guard, and "Use total pile length" takes the total
// as the maximum length, from which the sweep's step follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/json.h"

namespace kelvara::api {
namespace {

// A console session on a new SI project whose one section is 28 m long.
void pile_of_28(Session& s) {
    for (const char* command : {"new SI", "set sections[1].params.length 28"}) {
        const Reply r = s.command(command);
        EXPECT_TRUE(r.ok) << command << ": " << r.text;
    }
}

bool check_lists(Session& s, const std::string& code) {
    return s.command("check").text.find(code) != std::string::npos;
}

void open_example(Session& s) {
    const std::string example = std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv";
    const Reply r = s.command("open \"" + example + "\"");
    ASSERT_TRUE(r.ok) << r.text;
}

TEST(SpecialSettingsDoors, AnAnalysisSwitchedOnAloneIsTakenAndItsSettingsAreToldByTheCheck) {
    struct Case {
        const char* command;
        bool core::SpecialAnalyses::*flag;
        const char* told_by;  // the command that tells what the settings lack
        const char* told;
    };
    const Case cases[] = {
        {"set special.var_len_enabled true", &core::SpecialAnalyses::var_len_enabled, "check", "VARLEN-NOT-SET"},
        {"set options.consider_var_length yes", &core::SpecialAnalyses::var_len_enabled, "check", "VARLEN-NOT-SET"},
        {"set special.pushover_enabled true", &core::SpecialAnalyses::pushover_enabled, "check",
         "ERROR PUSH-MAX-DEFL: Pushover analysis: the maximum deflection (0 m) is not positive"},
        {"set options.compute_pushover yes", &core::SpecialAnalyses::pushover_enabled, "check",
         "ERROR PUSH-MAX-DEFL: Pushover analysis: the maximum deflection (0 m) is not positive"},
    };
    for (const Case& c : cases) {
        Session s;
        open_example(s);
        const Reply r = s.command(c.command);
        EXPECT_TRUE(r.ok) << c.command << ": " << r.text;
        EXPECT_TRUE(s.project().special.*c.flag) << c.command;
        const std::string told = s.command(c.told_by).text;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.command << "\n" << told;
    }
}

TEST(SpecialSettingsDoors, SettingsEditedWhileTheAnalysisIsOnAreJudgedByItsDialogsGuard) {
    const struct {
        const char* command;
        const char* refusal_start;
    } cases[] = {
        {"set special.var_len_enabled true special.var_len_shear 50",
         "The number of pile lengths must be between 2 and 20."},
        {"set special.pushover_enabled true special.pushover_increments 30",
         "The maximum deflection cannot be zero."},
    };
    for (const auto& c : cases) {
        Session s;
        pile_of_28(s);
        const Reply r = s.command(c.command);
        EXPECT_FALSE(r.ok) << c.command;
        EXPECT_EQ(r.text.substr(0, std::string(c.refusal_start).size()), c.refusal_start) << r.text;
    }
}

// The window's "Use total pile length" stores the total as the maximum and
// the step from the number of lengths; the console's `set` of the switch
// stores the same, and the sweep runs those lengths.
TEST(SpecialSettingsDoors, UseTotalPileLengthTakesTheTotalAsTheMaximumLength) {
    Session s;
    const std::string example = std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv";
    for (const std::string& command : {"open \"" + example + "\"",
                                      std::string("set special.var_len_shear 50 special.var_len_count 6 "
                                                  "special.var_len_bottom 10"),
                                      std::string("set special.var_len_enabled true special.var_len_use_total yes")}) {
        const Reply r = s.command(command);
        ASSERT_TRUE(r.ok) << command << ": " << r.text;
    }
    const core::SpecialAnalyses& sp = s.project().special;
    EXPECT_EQ(static_cast<double>(sp.var_len_top), 20.0);
    EXPECT_EQ(static_cast<double>(sp.var_len_increment), 2.0);
    EXPECT_EQ(sp.var_len_use_total, core::Value(true));
    EXPECT_FALSE(check_lists(s, "VARLEN-NOT-SET"));

    const Reply r = s.command("special varlen");
    ASSERT_TRUE(r.ok) << r.text;
    std::vector<double> lengths;
    for (const core::Value& row : r.data["varlen"].as_list()) lengths.push_back(row.as_list().at(0).to_double());
    EXPECT_EQ(lengths, (std::vector<double>{20, 18, 16, 14, 12, 10}));
}

// The derived values follow an edit of the settings whatever the switch,
// and the switch left as inferred stays never set.
TEST(SpecialSettingsDoors, TheSweepsStepFollowsItsSettingsAsInTheDialog) {
    struct Case {
        const char* command;
        double top, increment;
        std::int64_t count;
        core::Value use_total;
    };
    const Case cases[] = {
        {"set special.var_len_top 20 special.var_len_bottom 4 special.var_len_count 5", 20, 4, 5, core::Value()},
        {"set special.var_len_distribution 1 special.var_len_top 20 special.var_len_bottom 2 "
         "special.var_len_increment 2",
         20, 2, 10, core::Value()},
        {"set special.var_len_use_total no special.var_len_top 20", 20, 0, 0, core::Value()},
        {"set special.var_len_use_total yes special.var_len_distribution 2", 0, 0, 0, core::Value(true)},
    };
    for (const Case& c : cases) {
        Session s;
        pile_of_28(s);
        const Reply r = s.command(c.command);
        ASSERT_TRUE(r.ok) << c.command << ": " << r.text;
        const core::SpecialAnalyses& sp = s.project().special;
        EXPECT_EQ(static_cast<double>(sp.var_len_top), c.top) << c.command;
        EXPECT_EQ(static_cast<double>(sp.var_len_increment), c.increment) << c.command;
        EXPECT_EQ(sp.var_len_count, c.count) << c.command;
        EXPECT_EQ(sp.var_len_use_total, c.use_total) << c.command;
    }
}

}  // namespace
}  // namespace kelvara::api
