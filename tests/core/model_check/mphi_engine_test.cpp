// The diagnostics and the pre-run check on the program's own
// moment-curvature engine, with real reinforced-concrete sections.
#include <gtest/gtest.h>

#include <atomic>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/model_check/mphi_diagnostics.h"
#include "core/model_check/check_model.h"
#include "core/new_project/blank_project.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/mphi_points.h"
#include "core/sections/registry.h"

namespace kelvara::core::model_check {
namespace {

// The engine's own services, counting the curves it is asked for.
class Computation : public MphiService {
public:
    mutable std::atomic<int> curve_calls{0};
    const MphiService& m = mphi_service();
    bool is_nonlinear_section(const Section& s) const override { return m.is_nonlinear_section(s); }
    std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section& s, std::string_view u) const override {
        return m.section_to_fiber(s, u);
    }
    bool ps_without_capacity(const MphiFiberModel& f) const override { return m.ps_without_capacity(f); }
    std::string mphi_key(const Section& s, std::string_view u, double P, std::string_view n) const override {
        return m.mphi_key(s, u, P, n);
    }
    std::vector<MphiCurvePoint> concrete_mphi_points(const Section& s, std::string_view u, double P,
                                             const MphiFiberModel& f) const override {
        ++curve_calls;
        return m.concrete_mphi_points(s, u, P, f);
    }
    std::optional<double> nominal_compression_capacity(const Project& p) const override {
        return m.nominal_compression_capacity(p);
    }
    MphiThrustTest thrust_test(const Section& s, std::string_view u) const override { return m.thrust_test(s, u); }
    bool cancel() const override { return m.cancel(); }
};

// A round SI section of the registry's defaults (914.4 mm, f'c 27.6 MPa);
// `bars` 0 leaves it unreinforced.
Section round_section(std::string name, int bars, double diameter, Map extra = {}) {
    Section s;
    s.name = std::move(name);
    s.type_key = "round_concrete";
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = sections::default_params("round_concrete", "SI");
    s.params.set("num_bars", bars);
    s.params.set("diameter", diameter);
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

Project mphi_engine_make_project(std::vector<Section> pile_section, std::vector<double> axial) {
    Project p = new_project::blank_project();
    p.options.units = "SI";
    p.sections = std::move(pile_section);
    p.pile_head_loads.clear();
    for (double P : axial) {
        PileHeadLoad lc;
        lc.v1 = 100.0;
        lc.axial = P;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

// The strain at the first point of largest |M| and the point count.
std::pair<double, std::int64_t> peak_index(const Section& s, double P) {
    const auto k = section_services::concrete_mphi_points(s, "SI", P);
    std::size_t i = 0;
    for (std::size_t j = 1; j < k.pts.size(); ++j)
        if (std::fabs(k.pts[j].M) > std::fabs(k.pts[i].M)) i = j;
    return {k.pts.at(i).eps_comp, static_cast<std::int64_t>(k.pts.size())};
}

TEST(MphiEngine, TheFullCheckOfTheBlankProjectRuns) {
    const Project p = new_project::blank_project();
    EXPECT_EQ(check_model(p, false), check_model(p, true));
}

TEST(MphiEngine, AnUnreinforcedSectionPeaksEarlyAndReachesThePointLimit) {
    const Section ordinary = round_section("Plain", 0, 910.0);
    const Section reinforced = round_section("Reinforced", 12, 910.0);
    // The figures of the curves themselves: the plain section cracks and
    // never carries more; the reinforced one peaks beyond 0.003.
    const auto [e0, n0] = peak_index(ordinary, 0.0);
    EXPECT_NEAR(e0, 0.0001125, 2e-5);
    EXPECT_EQ(n0, 150);
    const auto [e1, n1] = peak_index(ordinary, 1000.0);
    EXPECT_GT(e1, 0.003);
    EXPECT_LT(n1, 150);
    for (double P : {0.0, 1000.0}) {
        const auto [e, n] = peak_index(reinforced, P);
        EXPECT_GT(e, 0.003) << P;
        EXPECT_LT(n, 150) << P;
    }

    const Project p = mphi_engine_make_project({reinforced, ordinary}, {1000.0, 0.0, 1000.0});
    const DiagnosticsResult d = mphi_diagnostics(p);
    EXPECT_EQ(d.early_peaks, (std::vector<EarlyPeak>{{"Plain", e0}}));
    EXPECT_EQ(d.point_limits, (std::vector<PointLimit>{{"Plain", 0.0, 150}}));
    EXPECT_EQ(model_check::detail::mphi_early_peaks(p), d.early_peaks);

    // The full check turns them into its two warnings; the quick check builds no curve.
    std::vector<std::string> full_run, fast;
    for (const auto& t : check_model(p, false)) full_run.push_back(t.code());
    for (const auto& t : check_model(p, true)) fast.push_back(t.code());
    std::vector<std::string> full_only;
    for (const auto& k : full_run)
        if (std::find(fast.begin(), fast.end(), k) == fast.end()) full_only.push_back(k);
    EXPECT_EQ(full_only, (std::vector<std::string>{"MPHI-EPS003", "MPHI-POINT-LIMIT"}));
}

TEST(MphiEngine, ThrustsOfTheLoadCasesAndThePointLimit) {
    // Unreinforced 910 mm: 150 points up to a thrust of 200 kN, fewer from
    // 300 kN; under tension the peak sits at a strain of 0.
    const Section ordinary = round_section("Plain", 0, 910.0);
    EXPECT_EQ(peak_index(ordinary, 200.0).second, 150);
    EXPECT_LT(peak_index(ordinary, 300.0).second, 150);
    const double e0 = peak_index(ordinary, 0.0).first;
    EXPECT_LT(e0, peak_index(ordinary, 100.0).first);

    // Thrusts 0, 100, 200, 300 (equal ones once, at most four; 400 is not examined).
    const DiagnosticsResult d = mphi_diagnostics(mphi_engine_make_project({ordinary}, {0.0, 100.0, 100.0, 200.0, 300.0, 400.0}));
    EXPECT_EQ(d.point_limits,
              (std::vector<PointLimit>{{"Plain", 0.0, 150}, {"Plain", 100.0, 150}, {"Plain", 200.0, 150}}));
    EXPECT_EQ(d.early_peaks, (std::vector<EarlyPeak>{{"Plain", e0}}));

    // Tension: a point-limit entry but no early peak at a strain of 0.
    const auto [e_tension, n_tension] = peak_index(ordinary, -100.0);
    EXPECT_EQ(e_tension, 0.0);
    EXPECT_EQ(n_tension, 150);
    const DiagnosticsResult tension = mphi_diagnostics(mphi_engine_make_project({ordinary}, {-100.0}));
    EXPECT_EQ(tension.point_limits, (std::vector<PointLimit>{{"Plain", -100.0, 150}}));
    EXPECT_TRUE(tension.early_peaks.empty());

    // A confined section never reports the point limit.
    const Section is_confined = round_section("Confined", 0, 910.0, Map{{"confined", true}});
    ASSERT_EQ(peak_index(is_confined, -100.0).second, 150);
    const DiagnosticsResult k = mphi_diagnostics(mphi_engine_make_project({is_confined}, {-100.0, 0.0}));
    EXPECT_TRUE(k.point_limits.empty());
    EXPECT_EQ(k.early_peaks, (std::vector<EarlyPeak>{{"Confined", peak_index(is_confined, 0.0).first}}));
}

TEST(MphiEngine, ACachedDiagnosticGivesTheSameFindingsWithoutACurve) {
    const Project p = mphi_engine_make_project({round_section("Plain", 0, 911.0), round_section("Reinforced", 12, 911.0)}, {0.0, 500.0});
    Computation first_run;
    const DiagnosticsResult a = mphi_diagnostics(p, first_run);
    EXPECT_EQ(first_run.curve_calls.load(), 4);
    ASSERT_EQ(a.early_peaks.size(), 1u);
    Computation second_run;
    const DiagnosticsResult b = mphi_diagnostics(p, second_run);
    EXPECT_EQ(second_run.curve_calls.load(), 0);
    EXPECT_EQ(b.early_peaks, a.early_peaks);
    EXPECT_EQ(b.point_limits, a.point_limits);
}

TEST(MphiEngine, SectionsWithoutACurveAreSkipped) {
    // Elastic and steel sections have no concrete fibre model; a prestress
    // that takes the whole compression capacity leaves no curve; a section
    // that cannot be built is passed over.
    Section elastic_section = new_project::blank_project().sections.at(0);
    Section pipe_section;
    pipe_section.name = "Pipe";
    pipe_section.type_key = "steel_pipe";
    pipe_section.params = sections::default_params("steel_pipe", "SI");
    Section ps;
    ps.name = "PS";
    ps.type_key = "round_ps";
    ps.params = sections::default_params("round_ps", "SI");
    ps.params.set("ps_force", 1e9);
    const Section zero_diameter = round_section("Broken", 12, 0.0);
    Computation h;
    const DiagnosticsResult d = mphi_diagnostics(mphi_engine_make_project({elastic_section, pipe_section, ps, zero_diameter}, {}), h);
    EXPECT_EQ(h.curve_calls.load(), 0);
    EXPECT_TRUE(d.early_peaks.empty());
    EXPECT_TRUE(d.point_limits.empty());
}

TEST(MphiEngine, TheUsersCancelStopsTheFullCheck) {
    struct Cancelling {
        Cancelling() { CANCEL_EVENT.set(); }
        ~Cancelling() { CANCEL_EVENT.clear(); }
    };
    const Project p = mphi_engine_make_project({round_section("Reinforced", 12, 912.0)}, {0.0});
    {
        const Cancelling cancel;
        try {
            (void)check_model(p, false);
            ADD_FAILURE() << "not cancelled";
        } catch (const Cancelled& e) {
            EXPECT_STREQ(e.what(), "Model check cancelled by the user.");
        }
        EXPECT_NO_THROW((void)check_model(p, true));
    }
    EXPECT_NO_THROW((void)check_model(p, false));
}

TEST(MphiEngine, CompressionCapacityOfTheProject) {
    const Section s = round_section("Reinforced", 12, 910.0);
    const Project p = mphi_engine_make_project({s}, {});
    const auto cap = model_check::detail::compression_capacity(p);
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap, section_services::nominal_compression_capacity(p));
    EXPECT_GT(*cap, 0.85 * 27579.0 * 0.6);
    EXPECT_EQ(model_check::detail::compression_capacity(mphi_engine_make_project({new_project::blank_project().sections.at(0)}, {})), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::model_check
