#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/base/errors.h"
#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/profile.h"
#include "core/steel_profiles/print_helpers.h"

namespace kelvara::core::steel_profiles {
namespace {

struct PropertiesCase {
    std::string label;
    Profile profile;
    Properties expected_result;
};

// Expected quadruples computed independently, with the strip rule and the
// compensated sums done step by step in double precision.
TEST(Properties, MatchesTheStripIntegrationToTheLastBit) {
    const std::vector<PropertiesCase> cases = {
        {"band 3 x 10", Profile({Rect{0.0, 10.0, 3.0}}, 10, 3), {30.0, 5.0, 249.99998437500003, 75.0}},
        {"rounded lipped channel", channel_profile(100, 200, 5, 4, 10, 20, 5),
         {2035.623017486986, 99.99999999999999, 12885924.708682917, 149372.81898581862}},
        {"tee, strong axis", tee_strong_profile(200, 150, 12, 10),
         {3780.0, 33.38095238095238, 7147430.985602678, 108319.5}},
        {"rounded box", box_profile(200, 300, 10, 8, 20),
         {9334.483706269395, 150.0, 114915728.82876284, 932736.4985963495}},
        {"rounded solid outline", solid_box_profile(200, 300, 20),
         {59656.668692637824, 149.99999999999997, 442723519.05009454, 4450034.247428291}},
        {"ring", round_tube_profile(500, 480), {15393.808865537747, 249.99999999999997, 462200424.3475913, 2401336.933064533}},
        {"angle", angle_profile(6, 8, 1), {13.0, 2.6538461538461537, 80.7756366923077, 27.25}},
        {"metric tube", box_profile(0.1524, 0.254, 0.0118110, 0.0118110, 2.0 * 0.0118110),
         {0.008682747007849089, 0.127, 7.131199532942402e-05, 0.0007045424551249389}},
    };
    for (const auto& k : cases) EXPECT_EQ(k.profile.properties(), k.expected_result) << k.label;
}

TEST(Properties, BandAgreesWithTheClosedForms) {
    // b = 3, h = 10: A = b·h, c = h/2, Z = b·h²/4, I = b·h³/12·(1 − 1/n²).
    const auto [A, c, I, Z] = Profile({Rect{0.0, 10.0, 3.0}}, 10, 3).properties();
    EXPECT_EQ(A, 30.0);
    EXPECT_EQ(c, 5.0);
    EXPECT_EQ(Z, 75.0);
    EXPECT_NEAR(I, 249.999984375, 1e-10);
}

TEST(Properties, OtherStripCounts) {
    EXPECT_EQ(angle_profile(6, 8, 1).properties(7), (Properties{13.714285714285714, 2.571428571428571, 80.97959183673468, 27.428571428571423}));
    // A strip count of one samples the middle only.
    EXPECT_EQ(Profile({Rect{0.0, 10.0, 3.0}}, 10, 3).properties(1), (Properties{30.0, 5.0, 0.0, 0.0}));
}

TEST(Properties, EmptyOrZeroWidthProfilesAreNotErrors) {
    EXPECT_EQ(Profile({}, 10, 1).properties(), (Properties{0.0, 5.0, 0.0, 0.0}));
    EXPECT_EQ(Profile({Rect{20, 30, 5}}, 10, 1).properties(), (Properties{0.0, 5.0, 0.0, 0.0}));
}

TEST(Properties, ZeroStripsIsADivisionByZero) {
    const Profile p({Rect{0.0, 10.0, 3.0}}, 10, 3);
    const auto size_keys = detail::properties_memo_size();
    EXPECT_THROW(p.properties(0), ZeroDivisionError);
    EXPECT_EQ(detail::properties_memo_size(), size_keys);
    // The failure left nothing behind: a later call computes normally.
    EXPECT_EQ(p.properties(10).A, 30.0);
}

class PropertiesMemo : public ::testing::Test {
protected:
    void SetUp() override { detail::clear_properties_memo(); }
    static std::uint64_t compute() { return detail::properties_compute_count(); }
};

TEST_F(PropertiesMemo, OneProfileComputesOnce) {
    const Profile p = tee_strong_profile(200, 150, 12, 10);
    const auto initial = compute();
    const Properties first_result = p.properties();
    EXPECT_EQ(p.properties(), first_result);
    EXPECT_EQ(compute(), initial + 1);
}

TEST_F(PropertiesMemo, RebuiltProfileWithEqualGeometryHitsTheStore) {
    const Properties first_result = box_profile(200, 300, 10, 8, 20).properties();
    const auto initial = compute();
    // b_py and solid_outline are not part of the key; -0.0 equals 0.0.
    const Profile other(box_profile(200, 300, 10, 8, 20).prims(), 300, 999);
    EXPECT_EQ(other.properties(), first_result);
    EXPECT_EQ(Profile({Rect{-0.0, 10, 3}}, 10, 3).properties(), Profile({Rect{0.0, 10, 3}}, 10, 3).properties());
    EXPECT_EQ(compute(), initial + 1);
    EXPECT_EQ(detail::properties_memo_size(), 2u);
}

TEST_F(PropertiesMemo, ClearingTheCachesMakesTheNextProfileCompute) {
    const Properties first_result = angle_profile(6, 8, 1).properties();
    const auto initial = compute();
    EXPECT_EQ(angle_profile(6, 8, 1).properties(), first_result);
    EXPECT_EQ(compute(), initial);
    clear_caches();
    EXPECT_EQ(detail::properties_memo_size(), 0u);
    EXPECT_EQ(angle_profile(6, 8, 1).properties(), first_result);
    EXPECT_EQ(compute(), initial + 1);
}

TEST_F(PropertiesMemo, KeyTellsKindsHeightsAndStripCountsApart) {
    const auto initial = compute();
    Profile({Arc{5, 0, 2, +1}}, 10, 1).properties();
    Profile({Arc{5, 0, 2, -1}}, 10, 1).properties();
    Profile({Ring{5, 0, 2}}, 10, 1).properties();
    Profile({Ring{5, 0, 2}}, 11, 1).properties();
    Profile({Ring{5, 0, 2}}, 10, 1).properties(100);
    Profile({Rect{5, 0, 2}}, 10, 1).properties();
    EXPECT_EQ(compute(), initial + 6);
    EXPECT_EQ(detail::properties_memo_size(), 6u);
}

TEST_F(PropertiesMemo, NaNGeometryNeverHits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto initial = compute();
    Profile({Rect{0, nan, 1}}, 10, 1).properties(10);
    Profile({Rect{0, nan, 1}}, 10, 1).properties(10);
    EXPECT_EQ(compute(), initial + 2);
}

TEST_F(PropertiesMemo, FullStoreIsEmptiedBeforeTheNextEntry) {
    auto contents = [](int i) { Profile({Rect{0.0, 1.0, static_cast<double>(i)}}, 1, 1).properties(1); };
    for (int i = 0; i < 1024; ++i) contents(i);
    EXPECT_EQ(detail::properties_memo_size(), 1024u);
    contents(1024);
    EXPECT_EQ(detail::properties_memo_size(), 1025u);
    contents(1025);
    EXPECT_EQ(detail::properties_memo_size(), 1u);
}

TEST_F(PropertiesMemo, ObjectCacheServesOnlyItsOwnStripCount) {
    // Asking a profile for a different strip count gives that count's
    // result, not the quadruple computed first.
    const Profile p = angle_profile(6, 8, 1);
    const Properties default_props = p.properties();
    const Properties seven = p.properties(7);
    EXPECT_EQ(seven, angle_profile(6, 8, 1).properties(7));
    EXPECT_NE(seven, default_props);
    EXPECT_EQ(p.properties(), default_props);
}

TEST_F(PropertiesMemo, CopiesKeepTheComputedQuadruple) {
    const Profile p = tee_strong_profile(200, 150, 12, 10);
    const Properties s = p.properties();
    detail::clear_properties_memo();
    const auto initial = compute();
    const Profile duplicate = p;
    EXPECT_EQ(duplicate.properties(), s);
    EXPECT_EQ(compute(), initial);
}

TEST_F(PropertiesMemo, ThreadsAgreeOnTheSameGeometry) {
    const Properties expected_result = channel_profile(100, 200, 5, 4, 10, 20, 5).properties(500);
    detail::clear_properties_memo();
    std::vector<Properties> results(8);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < results.size(); ++i)
        workers.emplace_back([&results, i] { results[i] = channel_profile(100, 200, 5, 4, 10, 20, 5).properties(500); });
    for (auto& b : workers) b.join();
    for (const Properties& s : results) EXPECT_EQ(s, expected_result);
    EXPECT_EQ(detail::properties_memo_size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::steel_profiles
