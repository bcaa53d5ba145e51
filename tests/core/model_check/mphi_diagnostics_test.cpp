/*
 * Drives the moment-curvature diagnostics with a scripted engine and checks which curves are
 * computed, what is reported from them and what the cache keeps. FakeMphi answers by section name
 * and counts its calls, so a test can tell a cache hit from a computed curve. The cache belongs to
 * the process and outlives each fake, so a test that stores curves must first set a key prefix of
 * its own. The tests go from whole projects, with their thrusts, limits, failures and
 * cancellation, to single lookups, eviction, threads and the compression capacity.
 */
#include "core/model_check/mphi_diagnostics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/base/errors.h"

namespace kelvara::core::model_check {

// GoogleTest finds PrintTo through the namespace of the printed type, so these two stay outside
// the unnamed namespace; otherwise a failed comparison would not use them.
void PrintTo(const EarlyPeak& r, std::ostream* os) { *os << "('" << r.section << "', " << r.e << ")"; }
void PrintTo(const PointLimit& r, std::ostream* os) { *os << "('" << r.section << "', " << r.P << ", " << r.n << ")"; }

namespace {

// A stand-in for the moment-curvature engine. Sections are told apart by
// name; `curve_for` gives the points of a section's curve at a thrust.
class FakeMphi : public MphiService {
public:
    // Carries the section's name, so that calls which get only the fibre model can still tell the
    // sections apart.
    struct Fibre : MphiFiberModel {
        explicit Fibre(std::string n) : section_name(std::move(n)) {}
        std::string section_name;
    };
    using OptionalCurve = std::function<std::vector<MphiCurvePoint>(const std::string& section_name, double P)>;

    // Replaceable per test. The default curve has no points, which gives neither a point limit nor
    // an early peak.
    OptionalCurve curve_for = [](const std::string&, double) { return std::vector<MphiCurvePoint>{}; };
    std::set<std::string> linear, without_fibre, fibre_failures, ps_without_capacity_names, failing_keys;
    std::string key_prefix = "palsu";
    bool cancelled_ = false;
    std::function<std::optional<double>(const Project&)> capacity = [](const Project&) { return std::nullopt; };

    // Mutable because the engine's interface is const, and atomic because SharedByThreads computes
    // curves from eight threads at once.
    mutable std::atomic<int> built_model{0};
    mutable std::atomic<int> fibres_built{0};
    mutable std::mutex mu;
    mutable std::vector<std::pair<std::string, double>> computed_curves;

    bool is_nonlinear_section(const Section& s) const override { return !linear.contains(s.name); }
    std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section& s, std::string_view) const override {
        // Counted before the failure and the null return, so the number covers attempts, not
        // models handed out.
        ++fibres_built;
        if (fibre_failures.contains(s.name)) throw SectionError("Section '" + s.name + "' cannot be computed");
        if (without_fibre.contains(s.name)) return nullptr;
        return std::make_shared<Fibre>(s.name);
    }
    bool ps_without_capacity(const MphiFiberModel& fib) const override {
        // The cast holds because every model in these tests is a Fibre, made by section_to_fiber
        // or by the test itself.
        return ps_without_capacity_names.contains(static_cast<const Fibre&>(fib).section_name);
    }
    std::string mphi_key(const Section& s, std::string_view units, double P,
                            std::string_view nslices) const override {
        // Stands for a section whose parameters cannot be turned into a key. The curve must still
        // be computed, just not cached.
        if (failing_keys.contains(s.name)) throw ValueError("could not convert");
        // Units and thrust are part of the key, so a change of either gives a new entry.
        // std::to_string writes six decimals, so thrusts closer than that would share one.
        return key_prefix + "|" + s.name + "|" + std::string(units) + "|" + std::to_string(P) + "|" +
               std::string(nslices);
    }
    std::vector<MphiCurvePoint> concrete_mphi_points(const Section& s, std::string_view, double P,
                                             const MphiFiberModel& fib) const override {
        EXPECT_EQ(static_cast<const Fibre&>(fib).section_name, s.name);
        // Counted before curve_for runs, so a curve that throws is counted too.
        ++built_model;
        {
            // The lock covers just the shared list and is released before curve_for, so threads
            // can compute curves side by side.
            const std::lock_guard lock(mu);
            computed_curves.emplace_back(s.name, P);
        }
        return curve_for(s.name, P);
    }
    std::optional<double> nominal_compression_capacity(const Project& p) const override { return capacity(p); }
    MphiThrustTest thrust_test(const Section&, std::string_view) const override { return {}; }
    bool cancel() const override { return cancelled_; }
};

// A curve of n points whose largest moment sits at point `peak_index` with
// concrete strain e there.
std::vector<MphiCurvePoint> made_curve(std::int64_t n, double e, std::int64_t peak_index = 0) {
    std::vector<MphiCurvePoint> out;
    // The other points have moment 1 and strain 0.01, well past the early-peak limit, so a strain
    // read from the wrong point changes the result.
    for (std::int64_t i = 0; i < n; ++i) out.push_back({i == peak_index ? 100.0 : 1.0, i == peak_index ? e : 0.01});
    return out;
}

Section pile_section(std::string section_name, Map params = {}) {
    Section s;
    s.name = std::move(section_name);
    s.type_key = "round_concrete";
    s.params = std::move(params);
    return s;
}

Project make_project(std::vector<Section> sections, std::vector<double> axials = {}) {
    Project p;
    p.sections = std::move(sections);
    for (double a : axials) {
        PileHeadLoad lc;
        lc.axial = a;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

// Every test keys its curves apart from the other tests', as the cache is
// shared by the whole process.
std::string name_prefix() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

TEST(MphiDiagnostics, WithoutNonlinearSectionsNothingIsBuilt) {
    FakeMphi L;
    L.linear = {"A", "B"};
    EXPECT_EQ(mphi_diagnostics(make_project({pile_section("A"), pile_section("B")}), L), DiagnosticsResult{});
    EXPECT_EQ(L.fibres_built, 0);
    // The result points into the project, a temporary here, so only its emptiness may be read, and
    // within this statement.
    EXPECT_TRUE(model_check::detail::nonlinear_concrete_sections(make_project({pile_section("A"), pile_section("B")}), L).empty());
}

TEST(MphiDiagnostics, NonlinearSectionsInOrder) {
    FakeMphi L;
    L.linear = {"B"};
    const Project p = make_project({pile_section("A"), pile_section("B"), pile_section("C")});
    const auto s = model_check::detail::nonlinear_concrete_sections(p, L);
    ASSERT_EQ(s.size(), 2u);
    // Compares addresses: the sections are those of the project itself, not copies, so the project
    // must outlive the list.
    EXPECT_EQ(s[0], &p.sections[0]);
    EXPECT_EQ(s[1], &p.sections[2]);
}

TEST(MphiDiagnostics, ThrustsOfTheLoadCases) {
    struct Case {
        std::vector<double> axials;
        std::vector<double> thrusts;
    };
    // Thrusts are taken in load-case order without repeats, up to four, so 400 is left out of the
    // second case. Without load cases the thrust is 0. -0.0 and 0.0 count as one thrust, though
    // their keys would differ.
    const Case cases[] = {
        {{}, {0.0}},
        {{0, 100, 100, 200, 300, 400}, {0, 100, 200, 300}},
        {{-0.0, 0.0, 50}, {-0.0, 50}},
        {{300, 100, 300}, {300, 100}},
    };
    int i = 0;
    for (const Case& c : cases) {
        FakeMphi L;
        // A prefix for each case, not just for the test: otherwise the curve at thrust 0 from the
        // first case would be a cache hit in the second and be missing from computed_curves.
        L.key_prefix = name_prefix() + std::to_string(i++);
        (void)mphi_diagnostics(make_project({pile_section("A")}, c.axials), L);
        std::vector<double> got;
        for (const auto& [section_name, P] : L.computed_curves) got.push_back(P);
        EXPECT_EQ(got, c.thrusts);
    }
}

TEST(MphiDiagnostics, PointLimitAndEarlyPeaks) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    L.curve_for = [](const std::string& section_name, double P) -> std::vector<MphiCurvePoint> {
        if (section_name == "limit") return made_curve(P == 0.0 ? 150 : 149, 0.004);
        if (section_name == "confined") return made_curve(200, 0.004);
        if (section_name == "early") return made_curve(10, P == 0.0 ? 0.0029 : 0.0025);
        if (section_name == "at 0.003") return made_curve(10, 0.003);
        if (section_name == "zero strain") return made_curve(10, 0.0);
        if (section_name == "tie") {  // the first of two equal largest moments counts
            auto k = made_curve(10, 0.002, 3);
            // If the later of the two counted, the early peak would be 0.001 instead of 0.002.
            k[7] = {-100.0, 0.001};
            return k;
        }
        if (section_name == "no strain") return {{5.0, std::nullopt}};
        return {};
    };
    const Project p = make_project({pile_section("limit"), pile_section("confined", Map{{"confined", true}}), pile_section("early"),
                              pile_section("at 0.003"), pile_section("zero strain"), pile_section("tie"), pile_section("empty"),
                              pile_section("no strain")},
                             {0.0, 500.0});
    const DiagnosticsResult h = mphi_diagnostics(p, L);
    // 150 points are reported and 149 are not, so "limit" appears at thrust 0 alone. The confined
    // section has 200 points at both thrusts and is still left out.
    EXPECT_EQ(h.point_limits, (std::vector<PointLimit>{{"limit", 0.0, 150}}));
    // One entry for each section: "early" peaks at 0.0029 and 0.0025 and is listed with 0.0025. A
    // peak at exactly 0.003, at zero strain or without a strain is not early.
    EXPECT_EQ(h.early_peaks, (std::vector<EarlyPeak>{{"early", 0.0025}, {"tie", 0.002}}));
    EXPECT_EQ(model_check::detail::mphi_early_peaks(p, L), h.early_peaks);
}

TEST(MphiDiagnostics, UnnamedSectionsShowAsQuestionMark) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    L.curve_for = [](const std::string&, double) { return made_curve(150, 0.002); };
    const auto h = mphi_diagnostics(make_project({pile_section("")}), L);
    EXPECT_EQ(h.point_limits, (std::vector<PointLimit>{{"?", 0.0, 150}}));
    EXPECT_EQ(h.early_peaks, (std::vector<EarlyPeak>{{"?", 0.002}}));
}

TEST(MphiDiagnostics, SectionsWithoutACurveOrThatFailAreSkipped) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    L.without_fibre = {"steel"};
    L.fibre_failures = {"broken"};
    L.ps_without_capacity_names = {"ps"};
    L.curve_for = [](const std::string& section_name, double P) -> std::vector<MphiCurvePoint> {
        // The first thrust gives 160 points and a peak at 0.002, then the second throws. The early
        // peak depends on all of a section's thrusts, so it is lost, while the point limit is
        // noted curve by curve.
        if (section_name == "fails later" && P > 0.0) throw ValueError("no convergence");
        return made_curve(160, 0.002);
    };
    const DiagnosticsResult h = mphi_diagnostics(
        make_project({pile_section("steel"), pile_section("broken"), pile_section("ps"), pile_section("fails later"), pile_section("good")}, {0.0, 10.0}), L);
    // The failing section keeps its entry of the first thrust and gets no early peak.
    EXPECT_EQ(h.point_limits,
              (std::vector<PointLimit>{{"fails later", 0.0, 160}, {"good", 0.0, 160}, {"good", 10.0, 160}}));
    EXPECT_EQ(h.early_peaks, (std::vector<EarlyPeak>{{"good", 0.002}}));
    for (const auto& [section_name, P] : L.computed_curves) EXPECT_NE(section_name, "ps");
}

TEST(MphiDiagnostics, CancellationBeforeTheFirstCurve) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    // Set before the call, yet all three fibre models are built: the flag is looked at only when a
    // curve is about to be computed. The first two sections drop out before that, so the third
    // raises the cancellation.
    L.cancelled_ = true;
    L.without_fibre = {"steel"};
    L.ps_without_capacity_names = {"ps"};
    try {
        (void)mphi_diagnostics(make_project({pile_section("steel"), pile_section("ps"), pile_section("A")}), L);
        FAIL() << "no cancellation";
    } catch (const Cancelled& e) {
        EXPECT_STREQ(e.what(), "Model check cancelled by the user.");
    }
    EXPECT_EQ(L.fibres_built, 3);
    EXPECT_EQ(L.built_model, 0);
}

TEST(MphiDiagnostics, CancellationInsideTheEnginePassesAndKeepsNothing) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    bool cancel = true;
    // Captures the flag by reference, so clearing it below lets the same project run through.
    // Unlike a ValueError, which just skips the section, Cancelled must reach the caller.
    L.curve_for = [&](const std::string&, double) -> std::vector<MphiCurvePoint> {
        if (cancel) throw Cancelled("Cancelled.");
        return made_curve(5, 0.001);
    };
    const Project p = make_project({pile_section("A")});
    EXPECT_THROW((void)mphi_diagnostics(p, L), Cancelled);
    cancel = false;
    EXPECT_EQ(mphi_diagnostics(p, L).early_peaks, (std::vector<EarlyPeak>{{"A", 0.001}}));
    EXPECT_EQ(L.built_model, 2);  // the cancelled curve was not cached
}

TEST(MphiDiagnoseOne, CachedByContentKey) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    L.curve_for = [](const std::string&, double P) { return made_curve(P == 0.0 ? 3 : 4, 0.002); };
    const Section a = pile_section("A");
    const FakeMphi::Fibre fib{"A"};
    EXPECT_EQ(model_check::detail::mphi_diagnose_one(a, "SI", fib, 0.0, L), (DiagnosticsPair{3, 0.002}));
    EXPECT_EQ(model_check::detail::mphi_diagnose_one(a, "SI", fib, 0.0, L), (DiagnosticsPair{3, 0.002}));
    // The second call was answered from the cache, as the count has not moved.
    EXPECT_EQ(L.built_model, 1);
    EXPECT_EQ(model_check::detail::mphi_diagnose_one(a, "SI", fib, 5.0, L), (DiagnosticsPair{4, 0.002}));
    EXPECT_EQ(L.built_model, 2);
    L.curve_for = [](const std::string&, double) { return std::vector<MphiCurvePoint>{}; };
    // The new units make a new key, so the replaced curve_for is asked. A curve without points
    // gives a count of 0 and no strain.
    EXPECT_EQ(model_check::detail::mphi_diagnose_one(a, "US", fib, 0.0, L), (DiagnosticsPair{0, std::nullopt}));
}

TEST(MphiDiagnoseOne, WithoutAKeyTheCurveIsComputedEveryTime) {
    FakeMphi L;
    L.failing_keys = {"A"};
    L.curve_for = [](const std::string&, double) { return made_curve(3, 0.002); };
    const FakeMphi::Fibre fib{"A"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(model_check::detail::mphi_diagnose_one(pile_section("A"), "SI", fib, 0.0, L), (DiagnosticsPair{3, 0.002}));
    EXPECT_EQ(L.built_model, 3);
}

TEST(MphiDiagnoseOne, LeastRecentlyUsedLeaveFirst) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    L.curve_for = [](const std::string&, double P) { return made_curve(static_cast<std::int64_t>(P) + 1, 0.002); };
    const Section a = pile_section("A");
    const FakeMphi::Fibre fib{"A"};
    // Reads the cache from outside: the engine's counter moves only on a miss. This holds because
    // no other thread uses this fake.
    auto inspect = [&](double P) {
        const int prior = L.built_model;
        (void)model_check::detail::mphi_diagnose_one(a, "SI", fib, P, L);
        return L.built_model - prior;  // 1 when the curve was built, 0 for a hit
    };
    // Fills all 512 places, which also pushes out whatever earlier tests had stored, so the
    // evictions below concern just these thrusts.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(inspect(i), 1);
    EXPECT_EQ(inspect(0), 0);    // now the most recently used
    EXPECT_EQ(inspect(512), 1);  // the 513th curve pushes out the oldest, 1
    EXPECT_EQ(inspect(0), 0);
    EXPECT_EQ(inspect(1), 1);
    // After 513 distinct curves the first stored one is gone.
    L.key_prefix = name_prefix() + "-fresh";
    // No entry is looked up again in between, so the order of use is the order of storing and the
    // 513th curve pushes out thrust 0.
    for (int i = 0; i < 513; ++i) ASSERT_EQ(inspect(i), 1);
    EXPECT_EQ(inspect(0), 1);
}

TEST(MphiDiagnoseOne, SharedByThreads) {
    FakeMphi L;
    L.key_prefix = name_prefix();
    L.curve_for = [](const std::string&, double P) { return made_curve(static_cast<std::int64_t>(P) + 1, 0.001); };
    const Section a = pile_section("A");
    const FakeMphi::Fibre fib{"A"};
    std::atomic<int> is_invalid{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // 7 divides 700, so a thread meets 100 thrusts, 20 times each, and threads 0 and 7
                // meet the same ones. Together they ask for 700 curves, more than the 512 the
                // cache holds, so hits, misses and evictions overlap. The point count is P + 1, so
                // an answer from another thrust's entry shows up.
                const double P = (i * 7 + t) % 700;
                if (model_check::detail::mphi_diagnose_one(a, "SI", fib, P, L) != DiagnosticsPair{static_cast<std::int64_t>(P) + 1, 0.001})
                    ++is_invalid;
            }
        });
    // Joined before the counter is read and before the fake, which the threads hold by reference,
    // goes out of scope.
    for (auto& th : threads) th.join();
    EXPECT_EQ(is_invalid, 0);
}

TEST(CompressionCapacity, ValueNoneOrFailure) {
    FakeMphi L;
    const Project p = make_project({pile_section("A")});
    EXPECT_EQ(model_check::detail::compression_capacity(p, L), std::nullopt);
    L.capacity = [](const Project&) { return std::optional<double>(1234.5); };
    EXPECT_EQ(model_check::detail::compression_capacity(p, L), 1234.5);
    // A capacity that cannot be computed is told like one that does not exist: both kinds of error
    // end as an empty value and do not reach the caller.
    L.capacity = [](const Project&) -> std::optional<double> { throw SectionError("bad section"); };
    EXPECT_EQ(model_check::detail::compression_capacity(p, L), std::nullopt);
    L.capacity = [](const Project&) -> std::optional<double> { throw TypeError("bad value"); };
    EXPECT_EQ(model_check::detail::compression_capacity(p, L), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::model_check
