/*
 * Checks the program's constants and the lookups built on them: features switched off per mode,
 * analysis defaults per unit system, project file names and vocabulary order. The tests share no
 * state, so they can run in any order. Several rows fix what an unknown name gets: the mode "LRFD"
 * leaves pushover active, and the system "us" gets the SI pair.
 */
#include "config/constants.h"

#include <gtest/gtest.h>

#include "config/version.h"

namespace kelvara::config {
namespace {

TEST(Constants, FeaturesSwitchedOffPerMode) {
    struct Case {
        std::string_view mode, feature;
        bool active;
    };
    const Case cases[] = {
        {"conventional", "pushover", true}, {"conventional", "py_cetak", true},
        {"lrfd", "pushover", false},        {"lrfd", "batter", true},
        {"lrfd", "stiffness", true},        {"lrfd", "kmatrix", false},
        {"nonlinear_ei", "batter", false},  {"nonlinear_ei", "py_cetak", false},
        {"LRFD", "pushover", true},         {"", "pushover", true},
    };
    for (const auto& c : cases) EXPECT_EQ(feature_enabled(c.mode, c.feature), c.active) << c.mode << "/" << c.feature;
    // The rows above only sample this mode's list; the count also catches a key added or dropped
    // elsewhere in it.
    EXPECT_EQ(DISABLED_FEATURES_PER_MODE("nonlinear_ei").size(), 19u);
    for (auto key : DISABLED_FEATURES_PER_MODE("conventional")) ADD_FAILURE() << key;
}

TEST(Constants, AnalysisDefaultsPerSystem) {
    EXPECT_EQ(default_analysis_limits("US"), std::make_pair(1e-05, 100.0));
    // This is the US pair times 0.0254: 100.0 becomes 2.54.
    EXPECT_EQ(default_analysis_limits("SI"), std::make_pair(2.54e-07, 2.54));
    EXPECT_EQ(default_analysis_limits("us"), std::make_pair(2.54e-07, 2.54));
    EXPECT_EQ(default_analysis_limits(""), std::make_pair(2.54e-07, 2.54));
}

TEST(Constants, AProjectFileNameEndsInAnOpenExtensionInAnyCase) {
    struct Case {
        std::string_view path;
        bool project;
    };
    for (const Case& c : {Case{"/p/pile.kelv", true}, Case{"PILE.KELV", true}, Case{"old.Vdx", true},
                          Case{"x.json", true}, Case{".kelv", true}, Case{"pile.kelv.bak", false},
                          Case{"pile.kel", false}, Case{"pilekelv", false}, Case{"", false}, Case{"x.JSON ", false}})
        EXPECT_EQ(is_project_file_name(c.path), c.project) << c.path;
}

TEST(Constants, VocabularyOrder) {
    EXPECT_EQ(ANALYSIS_MODES[0].first, "conventional");
    EXPECT_EQ(ANALYSIS_MODES[1].first, "lrfd");
    EXPECT_EQ(ANALYSIS_MODES[2].second, "Nonlinear EI Only");
    EXPECT_EQ(OPEN_EXTENSIONS[0], EXT);
    // The comparison is exact: the product is about 62.43264, so a constant rounded to 62.43 would
    // fail.
    EXPECT_EQ(GAMMA_W_US, 0.03613 * 1728);
    EXPECT_STREQ(app_version, "1.0.4");
}

}  // namespace
}  // namespace kelvara::config
