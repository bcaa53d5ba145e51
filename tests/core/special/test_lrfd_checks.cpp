// The LRFD section checks, the governing section and the LRFD run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/lenient.h"
#include "core/project/project_file.h"
#include "core/special/lrfd_checks.h"
#include "core/special/lrfd_run.h"

namespace kelvara::core::special {
namespace {

// Expected in two places below: as the utilisation when a demand meets a capacity of zero, and as
// the lower end of a section with no usable length.
constexpr double INF = std::numeric_limits<double>::infinity();

// The length is set after the caller's parameters, so it replaces a "length" given among them. Top
// and bottom keep their defaults; a test that needs them sets them itself.
Section section_part(const std::string& type_code, double length_value, Map params = {}) {
    Section s;
    s.type_key = type_code;
    params.set("length", length_value);
    s.params = std::move(params);
    return s;
}

// The moment has the size M at each of the three nodes and only its sign changes, so a depth range
// holding at least one node sees the demand M. The shear is V at both ends and zero at depth 5.
// The whole-pile maxima are set to the same sizes.
runs::LoadCaseResult result_with(double M, double V) {
    runs::LoadCaseResult r;
    r.solve.depth = {0.0, 5.0, 10.0};
    r.solve.moment = {M, -M, M};
    r.solve.shear = {V, 0.0, -V};
    r.max_moment = M;
    r.max_shear = V;
    return r;
}

// Sets only the shear factor, because lrfd_per_section takes the flexure factor as its own
// argument.
FactoredCombination combination(double phiv = 0.85) {
    FactoredCombination kb;
    kb.phi_shear = phiv;
    return kb;
}

TEST(LrfdShearCapacity, RulesInOrder) {
    // Replaces the concrete shear calculation with fixed numbers. The third figure, 250, is the
    // one expected back as the capacity; a section marked "confined" stands for a case where no
    // strength can be worked out.
    const ShearStrength stub = [](const Section& s,
                                   std::string_view) -> std::optional<std::tuple<double, double, double>> {
        if (truthy_at(s.params, "confined")) return std::nullopt;
        return std::tuple{100.0, 150.0, 250.0};
    };
    // Both the request for an estimate and an entered capacity are present, so the result shows
    // which of them wins: 250 for the estimate, 300 for the entered value.
    Map est{{"estimate_resistance", true}, {"shear_cap", 300.0}};
    // An elastic section gets no shear capacity even though one is entered, and the combination's
    // factor 0.85 comes back unchanged.
    EXPECT_EQ(detail::lrfd_shear_capacity(section_part("elastic", 1, {{"shear_cap", 500.0}}), "SI", 0.85, stub),
              (std::pair<std::optional<double>, double>{std::nullopt, 0.85}));
    // For the concrete section the estimate wins over the entered 300, and the factor 0.75
    // replaces the combination's 0.85.
    EXPECT_EQ(detail::lrfd_shear_capacity(section_part("rect_concrete", 1, est), "SI", 0.85, stub),
              (std::pair<std::optional<double>, double>{250.0, 0.75}));
    Map is_confined = est;
    is_confined.set("confined", true);
    // When the estimate fails, the capacity is zero and not empty, and the entered 300 is not used
    // in its place. The factor stays 0.75, as for a successful estimate.
    EXPECT_EQ(detail::lrfd_shear_capacity(section_part("rect_concrete", 1, is_confined), "SI", 0.85, stub),
              (std::pair<std::optional<double>, double>{0.0, 0.75}));
    // The request for an estimate has no effect on a steel pipe: the entered 300 is taken with the
    // combination's own factor.
    EXPECT_EQ(detail::lrfd_shear_capacity(section_part("steel_pipe", 1, est), "SI", 0.85, stub),
              (std::pair<std::optional<double>, double>{300.0, 0.85}));
    // Zero, negative and non-numeric entries count as no capacity given. That differs from a
    // capacity of zero, which the per-section check would fail.
    for (const Value& v : {Value(0.0), Value(-5.0), Value("lots")}) {
        EXPECT_FALSE(detail::lrfd_shear_capacity(section_part("steel_pipe", 1, {{"shear_cap", v}}), "SI", 0.85, stub).first);
    }
}

TEST(LrfdPerSection, CapacitiesVerdictsAndUtilisations) {
    Project p;
    // One section for each outcome: no capacity at all, a capacity from an entered plastic moment,
    // and a capacity of zero from a nonlinear section without curves.
    p.sections = {section_part("elastic", 5, {{"shear_cap", 500.0}}), section_part("elastic_mcap", 5, {{"plas_mom_cap", 1000.0}}),
                  section_part("user_nonlinear", 0)};
    const auto rows = detail::lrfd_per_section(p, result_with(450.0, 20.0), "SI", combination(), 0.9);
    ASSERT_EQ(rows.size(), 3u);
    // Without a capacity there is nothing to compare, so both checks pass and the utilisation
    // stays empty. Callers must not read an empty utilisation as zero.
    EXPECT_FALSE(rows[0].phiVn);
    EXPECT_FALSE(rows[0].phiMn);
    EXPECT_TRUE(rows[0].moment_pass && rows[0].shear_pass);
    EXPECT_FALSE(rows[0].util_shear);
    EXPECT_EQ(rows[0].phi_shear, 0.85);
    // 0.9 x 1000 = 900, and the demand of 450 then gives the utilisation 450 / 900 = 0.5.
    EXPECT_EQ(rows[1].phiMn, 900.0);
    EXPECT_EQ(rows[1].util_moment, 0.5);
    EXPECT_EQ(rows[1].z_top, 5.0);
    // Here the capacity exists but is zero, so the section fails and its utilisation is infinite,
    // which puts it ahead of any finite one when the governing section is chosen.
    EXPECT_EQ(rows[2].phiMn, 0.0);
    EXPECT_FALSE(rows[2].moment_pass);
    EXPECT_EQ(rows[2].util_moment, INF);
    // A length of 0 leaves the section open at the bottom instead of giving it an empty range.
    EXPECT_EQ(rows[2].z_bot, INF);
    EXPECT_EQ(section_row_map(rows[1]).keys(),
              (std::vector<std::string>{"section", "z_top", "z_bot", "dev_moment", "dev_shear", "phiMn", "phiVn",
                                        "phi_moment", "phi_shear", "moment_pass", "shear_pass", "util_moment",
                                        "util_shear"}));

    // A demand equal to the capacity passes at utilisation 1.
    p.sections = {section_part("elastic_mcap", 10, {{"plas_mom_cap", 500.0}})};
    // 0.9 x 500 = 450 is exactly the demand, so this fixes the comparison as inclusive.
    const auto identical = detail::lrfd_per_section(p, result_with(450.0, 0.0), "SI", combination(), 0.9);
    EXPECT_TRUE(identical[0].moment_pass);
    EXPECT_EQ(identical[0].util_moment, 1.0);
    // An entered plastic moment of 0 means that none was given, so the capacity is empty, unlike
    // the zero found for the nonlinear section above.
    p.sections = {section_part("elastic_mcap", 10, {{"plas_mom_cap", 0.0}})};
    EXPECT_FALSE(detail::lrfd_per_section(p, result_with(450.0, 0.0), "SI", combination(), 0.9)[0].phiMn);
}

TEST(LrfdGoverning, HighestUtilisationFirstOnATie) {
    EXPECT_FALSE(special::detail::lrfd_governing({}, "moment"));
    std::vector<LrfdSectionRow> rows(4);
    // Sections are numbered from 1, so the section reported is one more than the index of its row.
    for (int i = 0; i < 4; ++i) rows[i].section = i + 1;
    rows[0].util_moment = 0.8;
    rows[1].util_moment = 1.2;
    rows[2].util_moment = 1.2;
    rows[1].phiMn = 10.0;
    rows[1].dev_moment = 12.0;
    // Rows 1 and 2 tie at 1.2 and the earlier one must win. The capacity and demand are set on
    // that row alone, which shows that they are copied from the governing row.
    const auto g = special::detail::lrfd_governing(rows, "moment");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->section, 2);
    EXPECT_EQ(g->cap, 10.0);
    EXPECT_EQ(g->dev, 12.0);
    rows[3].util_moment = INF;
    // Infinity compares as the largest utilisation, so a section with zero capacity governs over
    // finite overloads.
    EXPECT_EQ(special::detail::lrfd_governing(rows, "moment")->section, 4);
    // No row has a shear utilisation, so no section governs shear even though the rows are there.
    EXPECT_FALSE(special::detail::lrfd_governing(rows, "shear"));
    EXPECT_EQ(governing_map(*g).keys(), (std::vector<std::string>{"cap", "dev", "section"}));
}

// Gives three combinations: two identical ones with the factor 1.25, and an unnamed one with 0.9.
// The difference in factor lets a test compare deflections, and the empty name brings out the
// fallback name.
Project lrfd_project() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream ss;
    ss << in.rdbuf();
    Project p = project::from_dict(from_json(ss.str()));
    p.options.mode = "lrfd";
    LRFDLoad dl;
    dl.shear = 40.0;
    p.lrfd_loads = {dl};
    LRFDCase a;
    a.factors = {1.25};
    LRFDCase b;
    b.name = "";
    b.factors = {0.9};
    p.lrfd_cases = {a, a, b};
    return p;
}

TEST(RunLrfd, RecordsNamesAndProfiles) {
    Project p = lrfd_project();
    auto recs = run_lrfd(p);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].display_name, "Strength I");
    // An empty name is replaced by the position of the combination, counted from 1.
    EXPECT_EQ(recs[2].display_name, "Combination 3");
    EXPECT_TRUE(recs[0].converged);
    EXPECT_EQ(recs[0].abort_reason, "");
    // The full solve result is left out unless the second argument asks for it, as the second run
    // below does.
    EXPECT_FALSE(recs[0].case_result);
    EXPECT_GT(recs[0].top_deflection, recs[2].top_deflection);
    EXPECT_EQ(recs[0].phi_moment, 0.9);
    const Map m = record_map(recs[0]);
    const auto keys = m.keys();
    // Keys are checked by position because the order of the record's map is part of what is
    // promised.
    EXPECT_EQ(keys[9], "formula");
    EXPECT_EQ(keys[10], "dev_moment");
    EXPECT_EQ(keys.back(), "abort_reason");
    recs = run_lrfd(p, true);
    ASSERT_TRUE(recs[1].case_result);
    // The index of the kept result counts from 1, so the second combination carries 2.
    EXPECT_EQ(recs[1].case_result->index, 2);

    p.lrfd_cases.clear();
    EXPECT_TRUE(run_lrfd(p).empty());
}

TEST(RunLrfd, WholePileCapacitiesAreMinima) {
    Project p = lrfd_project();
    // The weaker moment capacity and the weaker shear capacity lie in different sections. The
    // whole-pile values must therefore be minimised separately: 0.9 x 800 = 720 from the first and
    // 0.85 x 200 = 170 from the second.
    p.sections = {section_part("elastic_mcap", 10, {{"plas_mom_cap", 800.0}, {"shear_cap", 300.0}}),
                  section_part("elastic_mcap", 20, {{"plas_mom_cap", 1200.0}, {"shear_cap", 200.0}})};
    for (auto& s : p.sections) {
        s.params.set("structural_shape", "circular");
        s.params.set("elastic_mod", 2.0e7);
        s.params.set("inertia", 5.0e9);
        s.params.set("diameter", 600.0);
    }
    const auto recs = run_lrfd(p);
    EXPECT_EQ(recs[0].phiMn, 0.9 * 800.0);
    EXPECT_EQ(recs[0].phiVn, 0.85 * 200.0);
    EXPECT_EQ(recs[0].per_section.size(), 2u);
    EXPECT_TRUE(recs[0].moment_pass);
}

TEST(RunLrfd, UnconvergedCombinationStillGetsItsRecord) {
    Project p = lrfd_project();
    // A single iteration is too few for this pile, so the run meets its limit. All three records
    // must still come back, with the section checks filled in.
    p.options.max_iterations = 1;
    const auto recs = run_lrfd(p);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_FALSE(recs[0].converged);
    EXPECT_EQ(recs[0].abort_reason, "iteration_limit");
    EXPECT_EQ(recs[0].per_section.size(), 1u);
}

// The LRFD run marks the model it builds, so that the moment-dependent EI of
// a nonlinear pile is interpolated between curves at the LRFD thrusts
// whatever the project's mode: a project left in service mode gives the same
// combination records. The round concrete section takes the thrust series
// because the user curve below it carries a global series.
TEST(RunLrfd, MarkedModelTakesTheLrfdThrustsInAnyMode) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/sand.json");
    std::stringstream ss;
    ss << in.rdbuf();
    Project service_mode = project::from_dict(from_json(ss.str()));
    service_mode.options.n_increments = 30;
    service_mode.options.mode = "service";
    Section rc = section_part("round_concrete", 10.0, {{"diameter", 600}, {"cover", 75}, {"bar_size", "US Std. #8"},
                                                        {"n_trans", 0}, {"num_bars", 12}});
    rc.top = 0.0;
    rc.bottom = 10.0;
    Section user = section_part("user_nonlinear", 20.0, {{"elastic_mod", 2e7}, {"diameter", 600}, {"inertia", 5e9}});
    user.top = 10.0;
    user.bottom = 30.0;
    const List curve{Value(List{Value(0.001), Value(200.0)})};
    // Both thrusts carry the same curve, so the series is there to supply its thrusts and not a
    // difference in stiffness between them.
    user.params.set("mphi_thrusts", List{Value(List{Value(10.0), Value(curve)}), Value(List{Value(2000.0), Value(curve)})});
    service_mode.sections = {rc, user};
    service_mode.pile_head_loads.resize(1);
    // The service load has no thrust while the LRFD load has 1500, so a model that took its
    // thrusts from the service loads would give the concrete section a different EI.
    service_mode.pile_head_loads[0].axial = 0.0;
    LRFDLoad dl;
    dl.shear = 150.0;
    dl.axial = 1500.0;
    service_mode.lrfd_loads = {dl};
    LRFDCase c;
    c.factors = {1.25};
    service_mode.lrfd_cases = {c};
    Project lrfd_mode = service_mode;
    lrfd_mode.options.mode = "lrfd";
    const auto expected = run_lrfd(lrfd_mode);
    const auto got = run_lrfd(service_mode);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(expected.size(), 1u);
    // Convergence is required first, so that the equalities below do not merely compare two
    // aborted runs.
    ASSERT_TRUE(expected[0].converged) << expected[0].abort_reason;
    // Exact equality is meant: apart from the mode the two projects are the same, so the runs
    // should do the same arithmetic.
    EXPECT_EQ(got[0].top_deflection, expected[0].top_deflection);
    EXPECT_EQ(got[0].dev_moment, expected[0].dev_moment);
}

TEST(RunLrfd, CancellationEndsTheRun) {
    Project p = lrfd_project();
    // The event is shared by the whole process. It has to be cleared again after the check, or
    // later runs in the same process would be cancelled too.
    CANCEL_EVENT.set();
    EXPECT_THROW(run_lrfd(p), Cancelled);
    CANCEL_EVENT.clear();
}

}  // namespace
}  // namespace kelvara::core::special
