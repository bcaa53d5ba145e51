// Warnings decided from the solved load cases of a conventional run.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <functional>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/model_check/result_findings.h"

namespace kelvara::core::model_check {
namespace {

using runs::LoadCaseResult;

using CodeList = std::vector<std::string>;

// Keeps the order of the findings, so comparing the codes also tests their order.
CodeList result_findings_codes(const std::vector<CheckFinding>& t) {
    CodeList out;
    for (const auto& x : t) out.push_back(x.code());
    return out;
}

// The rebuilt curvature detail comes from `detail`; the thrusts asked for
// are kept.
class FakeCurvatureService : public CurvatureService {
public:
    // By default no detail can be rebuilt, so a case without a stored curvature warning gives no
    // curvature finding.
    std::function<std::optional<Map>(double)> detail = [](double) { return std::nullopt; };
    // Mutable because the query arrives through a const method and the tests hold the service as
    // const.
    mutable std::vector<double> queries;
    std::optional<Map> curvature_detail(const Project&, const model::PileModel*, const solver::SolveResult&,
                                       double axial) const override {
        // Recorded before the call, so a query counts even when detail throws. The project, the
        // model and the solution are ignored, which is why the tests can pass a null model.
        queries.push_back(axial);
        return detail(axial);
    }
};

// With the defaults this is a cleanly solved case. It counts as relaxed when relaxed_max_dy holds
// a value, even 0.0, and reason_text becomes the abort reason, which marks a case as not solved
// even if converged is true.
LoadCaseResult load_case_result(std::int64_t idx, bool converged_count = true, std::string reason_text = "",
                                std::optional<double> relaxed_max_dy = std::nullopt, bool node_curvature = true) {
    LoadCaseResult lc;
    lc.index = idx;
    lc.solve.converged = converged_count;
    lc.solve.abort_reason = std::move(reason_text);
    lc.solve.relaxed_max_dy = relaxed_max_dy;
    // The curvature list is the condition for a rebuild: without it the check does not ask the
    // curvature service.
    if (node_curvature) lc.solve.curvature = Value(List{Value(0.0), Value(0.001)});
    return lc;
}

Section result_findings_pile_section(std::string type, Map params) {
    Section s;
    s.type_key = std::move(type);
    s.params = std::move(params);
    return s;
}

// A confined rectangular circle-pattern section with 0 bars.
Section result_findings_failing_section() { return result_findings_pile_section("rect_concrete", Map{{"confined", true}, {"num_bars", 0}}); }

// Shared by two findings, the one about a load case and the one about a degenerate section; their
// advice tells them apart.
const std::string EXPECTED_MESSAGE = "The computed curvature exceeded the largest curvature of the moment-curvature curve.";

// The section would be reported if a case had been solved. Here the list is empty, or its cases
// failed in different ways: not converged, converged with an abort reason, or both. None of them
// may reach the curvature service.
TEST(ResultFindings, NoResultsOrOnlyFailedCases) {
    Project p;
    p.sections = {result_findings_failing_section()};
    const FakeCurvatureService k;
    EXPECT_EQ(check_results(p, {}, nullptr, k), std::vector<CheckFinding>{});
    EXPECT_EQ(check_results(p, {load_case_result(1, false), load_case_result(2, true, "not_run"), load_case_result(3, false, "singular")}, nullptr, k),
              std::vector<CheckFinding>{});
    EXPECT_TRUE(k.queries.empty());
}

// Case 4 stands before case 2 in the list and its finding comes first, so the findings follow the
// list and not the case numbers. Within case 2 the relaxed convergence precedes the curvature.
TEST(ResultFindings, RelaxedThenCurvaturePerCase) {
    Project p;
    FakeCurvatureService k;
    // A largest change of exactly zero still gives the finding, because the presence of the value
    // decides and not its size.
    LoadCaseResult a = load_case_result(4, true, "", 0.0);
    LoadCaseResult b = load_case_result(2, true, "", 1.5e-5);
    // The order is ratio, node, depth. The ratio 1.23456 is printed as 1.23 and the depth 12.0 as
    // 12.
    b.solve.curvature_warning = solver::CurvatureLimitWarning{1.23456, 7, 12.0};
    // Values left only in the printed info are not read back.
    a.solve.info.set("curvature_limit_warning", Map{{"ratio", 9.0}, {"node", 1}, {"depth", 1.0}});
    const auto t = check_results(p, {a, b}, nullptr, k);
    // The count must hold before the findings are read by index, hence ASSERT.
    ASSERT_EQ(result_findings_codes(t), (CodeList{"CONV-RELAXED", "CONV-RELAXED", "CURVATURE-LIMIT"}));
    EXPECT_EQ(t[0].level(), "warning");
    EXPECT_EQ(t[0].message(), "Load Case 4: the iteration settled into a small oscillation and was accepted as converged.");
    EXPECT_EQ(t[0].advice(), "The largest change of deflection in the last iterations (0.0000E+00) stayed within twice "
                            "the convergence tolerance and the pile-head deflection no longer changed. The oscillation "
                            "usually comes from a node near a point of zero deflection, where the p-y curve is very "
                            "steep.");
    EXPECT_NE(t[1].advice().find("(1.5000E-05)"), std::string::npos);
    EXPECT_EQ(t[2].message(), EXPECTED_MESSAGE);
    EXPECT_EQ(t[2].advice(), "Load Case 2 at pile depth 12 m: maximum ratio 1.23 times the available curve limit.");
    // The depth carries the unit of the project's lengths.
    Project us = p;
    // Only the unit label changes: the depth of 12 is printed as it is, not converted.
    us.options.units = "US";
    // Case 2 brings its stored warning, so this second run adds no query to k. Index 1 is the
    // curvature finding, after the relaxed one.
    EXPECT_EQ(check_results(us, {b}, nullptr, k).at(1).advice(),
              "Load Case 2 at pile depth 12 in: maximum ratio 1.23 times the available curve limit.");
    // The curvature finding says which case it is about; the relaxed
    // convergence names its case in its text only.
    EXPECT_EQ(t[2].load_case(), std::optional<std::int64_t>(2));
    EXPECT_EQ(t[0].load_case(), std::nullopt);
    // The stored detail is used; only case 4 is rebuilt.
    EXPECT_EQ(k.queries.size(), 1u);
}

// A case whose stability under its axial load was not judged says so, after
// the other warnings; one without an axial load, or judged, says nothing.
TEST(ResultFindings, ACaseWhoseStabilityWasNotJudgedSaysSo) {
    // The project has no sections and the cases have no curvature list, so neither the section
    // rule nor the curvature service can add a finding.
    Project p;
    const FakeCurvatureService k;
    struct Case {
        const char* what;
        double axial;
        bool judged;
        CodeList codes;
    };
    // Both conditions are needed: an axial load other than zero and a stability that was not
    // judged. Each of the last two rows takes one of them away.
    const Case cases[] = {
        {"not judged under an axial load", 500.0, false, {"STABILITY-NOT-JUDGED"}},
        {"judged", 500.0, true, {}},
        {"no axial load", 0.0, false, {}},
    };
    for (const Case& c : cases) {
        LoadCaseResult lc = load_case_result(3, true, "", std::nullopt, false);
        lc.axial = c.axial;
        lc.solve.diagnostics.stability_judged = c.judged;
        const auto t = check_results(p, {lc}, nullptr, k);
        EXPECT_EQ(result_findings_codes(t), c.codes) << c.what;
        // The findings are read by index below; an unexpected empty list has already been reported
        // by the comparison above.
        if (t.empty()) continue;
        EXPECT_EQ(t[0].level(), "warning") << c.what;
        EXPECT_EQ(t[0].load_case(), std::optional<std::int64_t>(3)) << c.what;
        EXPECT_EQ(t[0].message(), "Load Case 3: whether the pile can carry its axial load was not judged.") << c.what;
    }
    // After the relaxed convergence of the same case.
    LoadCaseResult lc = load_case_result(4, true, "", 1e-6, false);
    lc.axial = 10.0;
    lc.solve.diagnostics.stability_judged = false;
    EXPECT_EQ(result_findings_codes(check_results(p, {lc}, nullptr, k)), (CodeList{"CONV-RELAXED", "STABILITY-NOT-JUDGED"}));
}

TEST(ResultFindings, RebuiltDetailForTheCasesThrust) {
    Project p;
    FakeCurvatureService k;
    // Answers for a thrust of 500 alone, so a finding shows that the check passed on the axial
    // load of the case. The map holds no depth, and the advice then leaves out the words about the
    // pile depth.
    k.detail = [](double axial) -> std::optional<Map> {
        if (axial == 500.0) return Map{{"ratio", 2.0}, {"node", 3}};
        return std::nullopt;
    };
    LoadCaseResult a = load_case_result(1);
    a.axial = 100.0;
    LoadCaseResult b = load_case_result(2);
    b.axial = 500.0;
    // Same thrust as case 2, so it would give a finding if it were asked; the missing list keeps
    // it out.
    LoadCaseResult c = load_case_result(3, true, "", std::nullopt, false);  // no curvature list
    c.axial = 500.0;
    const auto t = check_results(p, {a, b, c}, nullptr, k);
    ASSERT_EQ(result_findings_codes(t), CodeList{"CURVATURE-LIMIT"});
    EXPECT_EQ(t[0].advice(), "Load Case 2: maximum ratio 2 times the available curve limit.");
    // A single 500 in the list shows that case 3 was skipped, and the 100 shows that case 1 was
    // asked but had no detail.
    EXPECT_EQ(k.queries, (std::vector<double>{100.0, 500.0}));
}

TEST(ResultFindings, AFailedRebuildIsLoggedAndGivesNoFinding) {
    // Keeps the last 20 messages in memory. The pattern puts logger name, level and text between
    // bars, which the searches below rely on.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(20);
    sink->set_pattern("%n|%l|%v");
    log::configure_root({sink}, spdlog::level::info);
    Project p;
    FakeCurvatureService k;
    // A section error while the detail is rebuilt must not end the check: the case loses its
    // curvature finding and a warning goes to the log.
    k.detail = [](double) -> std::optional<Map> { throw SectionError("section 1: no fibres"); };
    const auto t = check_results(p, {load_case_result(3)}, nullptr, k);
    const auto note_lines = sink->last_formatted();
    // Gives the root logger an empty sink list again, so that later tests do not write into this
    // buffer. The lines were copied out just before.
    log::configure_root({}, spdlog::level::info);
    EXPECT_EQ(t, std::vector<CheckFinding>{});
    ASSERT_EQ(note_lines.size(), 1u);
    EXPECT_NE(note_lines[0].find("kelvara.core.model_check|warning|"), std::string::npos);
    EXPECT_NE(note_lines[0].find("load case 3"), std::string::npos);
    // The log names the type of the error as well as its text.
    EXPECT_NE(note_lines[0].find("SectionError: section 1: no fibres"), std::string::npos);

    // The runs' own service rebuilds the detail of an elastic pile: none.
    EXPECT_EQ(check_results(p, {load_case_result(1)}), std::vector<CheckFinding>{});
}

// A cancel is an exception too, but unlike the section error above it must not be logged and
// dropped, or the run would go on after the user stopped it.
TEST(ResultFindings, ACancelDuringTheRebuildReachesTheCaller) {
    Project p;
    FakeCurvatureService k;
    k.detail = [](double) -> std::optional<Map> { throw Cancelled("Analysis cancelled by the user."); };
    EXPECT_THROW(check_results(p, {load_case_result(1)}, nullptr, k), Cancelled);
}

TEST(ResultFindings, DegenerateSectionOnlyWhenNoCaseWarns) {
    Project p;
    // Sections 2 and 4 both fail the rule, yet one finding is expected, and it names the first of
    // them. The elastic section and the unconfined one are passed over.
    p.sections = {result_findings_pile_section("elastic", {}), result_findings_failing_section(), result_findings_pile_section("rect_concrete", {}), result_findings_failing_section()};
    const FakeCurvatureService k;
    // Case 1 failed, but case 2 was solved without a warning, which is enough for the sections to
    // be examined.
    const auto t = check_results(p, {load_case_result(1, false), load_case_result(2)}, nullptr, k);
    ASSERT_EQ(result_findings_codes(t), CodeList{"CURVATURE-LIMIT"});
    EXPECT_EQ(t[0].message(), EXPECTED_MESSAGE);
    EXPECT_EQ(t[0].advice(), "Section 2: circular rebar layout contains no longitudinal bars; the moment-curvature curve "
                            "of this section may be unreliable.");
    // A relaxed convergence alone suppresses it.
    EXPECT_EQ(result_findings_codes(check_results(p, {load_case_result(2, true, "", 1e-6)}, nullptr, k)),
              CodeList{"CONV-RELAXED"});
}

// Tests the section rule directly, without load cases; each scenario gives at most one reason.
TEST(ResultFindings, DegenerateSectionReasons) {
    struct Scenario {
        const char* label;
        std::string units, type;
        Map params;
        std::string reason_text;  // empty: none
    };
    // The core is the smaller side less twice the cover. In SI, 300 - 2 x 124.6 = 50.8 mm is
    // reported and 300 - 2 x 124.5 = 51 mm is not. In US units 6 - 2 x 2.5 = 1 in is reported,
    // while a cover of 3 leaves zero and gives nothing. Exactly 300 bars give a reason even
    // without dimensions; 301 do not. A missing or unreadable bar count reads as no bars, but with
    // plain_no_rebars set the core is judged instead. A manual layout matters for the round
    // section alone.
    const std::vector<Scenario> cases = {
        {"unconfined", "SI", "rect_concrete", {{"num_bars", 0}}, ""},
        {"manual round", "SI", "round_concrete", {{"confined", true}, {"pattern", "manual"}, {"num_bars", 12}},
         "confined round section uses a manual rebar layout"},
        {"manual rectangle", "SI", "rect_concrete", {{"confined", true}, {"pattern", "manual"}, {"num_bars", 0}}, ""},
        {"round circle", "SI", "round_concrete", {{"confined", true}, {"num_bars", 0}}, ""},
        {"no bars", "SI", "rect_concrete", {{"confined", true}}, "circular rebar layout contains no longitudinal bars"},
        {"unreadable bars", "SI", "rect_concrete", {{"confined", true}, {"num_bars", "x"}},
         "circular rebar layout contains no longitudinal bars"},
        {"plain concrete", "SI", "rect_concrete",
         {{"confined", true}, {"plain_no_rebars", true}, {"width", 300}, {"depth", 400}, {"cover", 124.6}},
         "remaining rebar-circle core is only 50.8 mm"},
        {"300 bars", "SI", "rect_concrete", {{"confined", true}, {"num_bars", 300}},
         "longitudinal rebar count is at the limit of 300"},
        {"301 bars", "SI", "rect_concrete",
         {{"confined", true}, {"num_bars", 301}, {"width", 600}, {"depth", 600}, {"cover", 50}}, ""},
        {"US core", "US", "rect_concrete",
         {{"confined", true}, {"num_bars", 8}, {"width", 6}, {"depth", 8}, {"cover", 2.5}},
         "remaining rebar-circle core is only 1 in"},
        {"core of zero", "US", "rect_concrete",
         {{"confined", true}, {"num_bars", 8}, {"width", 6}, {"depth", 8}, {"cover", 3}}, ""},
        {"core just above", "SI", "rect_concrete",
         {{"confined", true}, {"num_bars", 8}, {"width", 300}, {"depth", 400}, {"cover", 124.5}}, ""},
        {"unreadable width", "SI", "rect_concrete",
         {{"confined", true}, {"num_bars", 8}, {"width", "x"}, {"depth", 400}, {"cover", 124.6}}, ""},
        {"missing cover", "SI", "rect_concrete", {{"confined", true}, {"num_bars", 8}, {"width", 60}, {"depth", 60}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project p;
        p.options.units = c.units;
        p.sections = {result_findings_pile_section(c.type, c.params)};
        // Returns pairs of section number and reason.
        const auto r = model_check::detail::vorda_curvature_degenerate_sections(p);
        if (c.reason_text.empty()) {
            EXPECT_TRUE(r.empty());
        } else {
            ASSERT_EQ(r.size(), 1u);
            // Sections are numbered from 1, as in the messages, not by their index in the project.
            EXPECT_EQ(r[0].first, 1u);
            EXPECT_EQ(r[0].second, c.reason_text);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
