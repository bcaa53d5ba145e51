// The run gate, the warnings deferred to after the run, the after-run box
// and the number format of runtime error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "core/model_check/check_model.h"
#include "core/model_check/prerun_test_util.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check {
namespace {

using CodeList = std::vector<std::string>;

// Checks what stops a run before it starts, which warnings wait until it has ended, and how the
// box shown afterwards words them. The gate tests take the healthy project, swap its soils, layers
// or sections, and compare the errors prerun_errors returns. The box tests need no project: they
// hand findings from before the run and findings on the results to build_warning_dialog for the
// shape and to dialog_warning_vorda for the text. Order matters throughout, since errors, layer
// names and listed warnings are compared in sequence. The last test covers the scientific notation
// of e_vorda.
SoilMaterial material_spec(std::string model) {
    SoilMaterial m;
    m.model_key = std::move(model);
    m.params = Map{{"cu", 20}, {"eps50", 0.01}};
    return m;
}

// The index is optional and signed so that a test can build a layer with a sound index, one
// outside the list on either side, or one with no index at all.
Layer run_gate_soil_layer(std::string name, std::optional<std::int64_t> idx) {
    Layer l;
    l.name = std::move(name);
    l.soil_idx = idx;
    return l;
}

TEST(RunGate, OnlyWarningsAndSoundLayersPass) {
    const Project p = prerun_test::healthy_project();
    // A findings list that is passed in stands in for the full check. The warning in it is
    // dropped, so the gate returns nothing.
    EXPECT_EQ(prerun_errors(p, std::vector<CheckFinding>{CheckFinding::warning("W", "w")}), std::vector<CheckFinding>{});
    // Without findings the full check runs; this project passes it.
    EXPECT_EQ(prerun_errors(p), std::vector<CheckFinding>{});
}

TEST(RunGate, LayersWithoutMaterialInLayerOrder) {
    Project p = prerun_test::healthy_project();
    // Three materials make 0 to 2 the sound indexes, so 3 in the next line is the first one past
    // the end.
    p.soils = {material_spec("soft_clay"), material_spec("soft_clay"), material_spec("soft_clay")};
    // Four of the five layers lack a material: 5 and 3 lie past the list, -1 lies before it, and
    // one has no index. The unnamed layer at index 0 is sound and stays out of the message. The
    // other unnamed one appears as "Layer 3", its place in the whole list counted from 1, sound
    // layers included.
    p.layers = {run_gate_soil_layer("Sand", 5), run_gate_soil_layer("", 0), run_gate_soil_layer("", std::nullopt), run_gate_soil_layer("Deep", -1), run_gate_soil_layer("Tip", 3)};
    // The list is given but empty, so the full check does not run and what comes back is the
    // gate's own finding.
    const auto t = prerun_errors(p, std::vector<CheckFinding>{});
    ASSERT_EQ(prerun_test::codes(t), CodeList{"LAYER-NO-MATERIAL"});
    EXPECT_EQ(t[0].level(), "error");
    EXPECT_EQ(t[0].message(), "These layers have no soil material assigned: Sand, Layer 3, Deep, Tip.");
    EXPECT_EQ(t[0].advice(), "Assign a soil material to every layer.");
}

TEST(RunGate, UnimplementedModelsOfUsedMaterialsOnceInCodePointOrder) {
    Project p = prerun_test::healthy_project();
    // Layers A and B reach the two zz_model entries, C reaches Zeta and D the implemented
    // soft_clay. Nothing refers to index 3, so unused_model must not be reported.
    p.soils = {material_spec("zz_model"), material_spec("Zeta"), material_spec("zz_model"), material_spec("unused_model"), material_spec("soft_clay")};
    p.layers = {run_gate_soil_layer("A", 0), run_gate_soil_layer("B", 2), run_gate_soil_layer("C", 1), run_gate_soil_layer("D", 4)};
    const auto t = prerun_errors(p, std::vector<CheckFinding>{});
    ASSERT_EQ(prerun_test::codes(t), CodeList{"MODEL-UNAVAILABLE"});
    // Layer order meets zz_model first, yet Zeta is listed first because an upper-case Z has a
    // lower code point than a lower-case z. The two materials with zz_model give one entry.
    EXPECT_EQ(t[0].message(), "These p-y models are not implemented: Zeta, zz_model.");
    EXPECT_EQ(t[0].advice(), "Choose an implemented soil model.");
}

TEST(RunGate, GivenErrorsFirstThenTheGatesOwn) {
    Project p = prerun_test::healthy_project();
    p.soils = {material_spec("no_model")};
    // Layer A has a material whose model is not implemented and layer B has no material at index
    // 7, so one project raises both of the gate's own findings.
    p.layers = {run_gate_soil_layer("A", 0), run_gate_soil_layer("B", 7)};
    const CheckFinding e1 = CheckFinding::error("E1", "one"), e2 = CheckFinding::error("E2", "two");
    // The warning sits between the two errors to show that dropping it leaves the order of the
    // errors as given.
    const auto t = prerun_errors(p, std::vector<CheckFinding>{e1, CheckFinding::warning("W", "w"), e2});
    EXPECT_EQ(prerun_test::codes(t), (CodeList{"E1", "E2", "LAYER-NO-MATERIAL", "MODEL-UNAVAILABLE"}));
    // Whole findings are compared here, not just codes: a given error comes back with its message
    // and advice unchanged.
    EXPECT_EQ(t[0], e1);
}

TEST(RunGate, APileWithoutSectionsNeverPasses) {
    Project p = prerun_test::healthy_project();
    p.sections.clear();
    const CheckFinding e1 = CheckFinding::error("E1", "one");
    const struct {
        const char* what;
        // No value means the full check supplies the findings. An empty list means the caller's
        // findings are used and there are none. Both must still end in the missing sections being
        // reported.
        std::optional<std::vector<CheckFinding>> given;
        CodeList codes;
    } cases[] = {
        {"the full check", std::nullopt, {"PILE-NO-SECTIONS"}},
        {"no findings given", std::vector<CheckFinding>{}, {"PILE-NO-SECTIONS"}},
        {"given errors first", std::vector<CheckFinding>{e1}, {"E1", "PILE-NO-SECTIONS"}},
        {"not twice", std::vector<CheckFinding>{no_sections_finding(), e1}, {"PILE-NO-SECTIONS", "E1"}},
    };
    // In the last row the caller's list already holds the finding about missing sections. The gate
    // then adds no second one, and the given one keeps its place ahead of E1 instead of moving to
    // the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = prerun_errors(p, c.given);
        EXPECT_EQ(prerun_test::codes(t), c.codes);
    }
}

TEST(RunGate, DeferredWarnings) {
    const std::string report_advice(VORDA_REPORT_ADVICE);
    // A warning is kept for its advice or for its code. A has exactly the report advice, while B
    // differs by one trailing space and is left out. BUCK-PMAX-LIMITED and ROCK-MODULUS-RATIO are
    // kept by code whatever their advice, but the code must match in full, so the one with -X
    // appended falls out. E has the right advice but is an error.
    const std::vector<CheckFinding> f = {
        CheckFinding::error("E", "report error", report_advice),
        CheckFinding::warning("A", "report warning", report_advice),
        CheckFinding::warning("B", "other hint", report_advice + " "),
        CheckFinding::warning("BUCK-PMAX-LIMITED", "plain", "some hint"),
        CheckFinding::warning("ROCK-MODULUS-RATIO-X", "not exact", "h"),
        CheckFinding::warning("ROCK-MODULUS-RATIO", "rock"),
    };
    EXPECT_EQ(prerun_test::codes(postrun_findings(f)), (CodeList{"A", "BUCK-PMAX-LIMITED", "ROCK-MODULUS-RATIO"}));
    EXPECT_EQ(postrun_findings({}), std::vector<CheckFinding>{});
}

TEST(RunGate, DialogShapes) {
    const std::string report_advice(VORDA_REPORT_ADVICE);
    const CheckFinding deferred = CheckFinding::warning("SAND-KPHI", "A sand layer ...", report_advice);
    const CheckFinding curvature1 = CheckFinding::warning("CURVATURE-LIMIT", "c1", "h1");
    // This one is an error, not a warning: a curvature finding on the results counts by its code,
    // whatever its level.
    const CheckFinding curvature2 = CheckFinding::error("CURVATURE-LIMIT", "c2", "h2");
    const CheckFinding other = CheckFinding::warning("CONV-RELAXED", "r", "h");
    struct Scenario {
        const char* label;
        std::vector<CheckFinding> findings, outcome;
        // No value means that no box is expected at all.
        std::optional<std::string> shape_text;
    };
    // Two deferred warnings, even two equal ones, give MULTI, and so does one deferred warning
    // with one curvature finding. Two curvature findings alone do not: they share the KURVATUR
    // shape. Other findings on the results neither open a box nor change its shape, as the second
    // and last rows show.
    const std::vector<Scenario> cases = {
        {"nothing", {}, {}, std::nullopt},
        {"other result findings only", {}, {other}, std::nullopt},
        {"one deferred and one curvature", {deferred}, {curvature1}, "MULTI"},
        {"two deferred", {deferred, deferred}, {}, "MULTI"},
        {"two curvature findings", {}, {other, curvature2, curvature1}, "KURVATUR"},
        {"plain-message code", {CheckFinding::warning("BUCK-PMAX-LIMITED", "m", "h")}, {}, "KALIMAT"},
        {"input-condition prefix", {CheckFinding::warning("STIFF-FW-CU-LOW", "m", report_advice)}, {}, "KONDISI"},
        {"other deferred", {deferred}, {other}, "POLOS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto b = build_warning_dialog(c.findings, c.outcome);
        // This has to be an ASSERT: once both sides agree, getting past the next line means that
        // the expected shape also holds a value and can be dereferenced.
        ASSERT_EQ(b.has_value(), c.shape_text.has_value());
        if (!b) continue;
        EXPECT_EQ(b->form, *c.shape_text);
        // A MULTI box speaks for several findings and so carries none of them; the other shapes
        // carry the finding they are about.
        EXPECT_EQ(b->finding.has_value(), *c.shape_text != "MULTI");
    }
    // With several curvature findings the box carries the first in the order of the results. Here
    // that is curvature2, after the unrelated finding is skipped.
    EXPECT_EQ(build_warning_dialog({}, {other, curvature2, curvature1})->finding, curvature2);
}

TEST(RunGate, DialogTexts) {
    const std::string report_advice(VORDA_REPORT_ADVICE);
    EXPECT_EQ(dialog_warning_vorda({}), std::nullopt);
    // The finding's own message, "msg", does not appear. The opening sentence is the box's own,
    // chosen because the finding is marked as a load case's, and the advice follows as its own
    // paragraph.
    EXPECT_EQ(*dialog_warning_vorda({}, {CheckFinding::warning("CURVATURE-LIMIT", "msg",
                                                               "Load Case 2: maximum ratio 1.2 times the available "
                                                               "curve limit.")
                                                          .about_load_case(2)}),
              "In one or more load cases the computed curvature exceeded the largest curvature of the "
              "moment-curvature curve.\n\nLoad Case 2: maximum ratio 1.2 times the available curve limit.\n\n"
              "See the Processor Run Notes and the report for details.");
    // For this code the message is the whole box: no heading, and the advice "h" is not shown.
    EXPECT_EQ(*dialog_warning_vorda({CheckFinding::warning("BUCK-PMAX-LIMITED", "The load was limited.", "h")}),
              "The load was limited.");
    // An input condition gets an introduction of its own, and the pointer to the report follows
    // the message in the same paragraph. The plain shape below sets it apart as a paragraph.
    EXPECT_EQ(*dialog_warning_vorda({CheckFinding::warning("SOFT-CU-HIGH", "Clay too strong.", report_advice)}),
              "The analysis finished with a warning.\n\nThe following input condition is probably an input error; "
              "the analysis used the data as entered.\n\nClay too strong. See the report for details.");
    EXPECT_EQ(*dialog_warning_vorda({CheckFinding::warning("SAND-KPHI", "A sand layer.", report_advice)}),
              "Warning\n\nA sand layer.\n\nSee the report for details.");
}

// The box of several warnings names them: the first five by code and
// message, the rest by their number, a curvature finding of the results
// among them.
TEST(RunGate, TheBoxOfSeveralWarningsListsThem) {
    const std::string advice(VORDA_REPORT_ADVICE);
    // The heading ends in one line break and each listed row begins with another, which leaves a
    // blank line before the first row.
    const std::string head = "Warning\n\nSeveral warnings were generated.\n";
    const std::string tail = "\n\nSee the report for details.";
    std::vector<CheckFinding> seven;
    // Seven is two more than the box lists, so the last row of the table has a remainder to count.
    for (int i = 1; i <= 7; ++i)
        seven.push_back(CheckFinding::warning("W" + std::to_string(i), "message " + std::to_string(i), advice));
    const CheckFinding curvature = CheckFinding::warning("CURVATURE-LIMIT", "The curvature passed the curve.", "h");
    struct Case {
        const char* what;
        std::vector<CheckFinding> findings, on_results;
        std::string text;
    };
    // Deferred warnings come first and the curvature finding of the results after them. With seven
    // warnings, W1 to W5 are written out, then 7 - 5 = 2 are counted, with the total of 7 beside
    // them.
    const std::vector<Case> cases = {
        {"two deferred", {seven[0], seven[1]}, {}, head + "\n\u2022 W1: message 1\n\u2022 W2: message 2" + tail},
        {"a deferred one and the curvature", {seven[0]}, {curvature},
         head + "\n\u2022 W1: message 1\n\u2022 CURVATURE-LIMIT: The curvature passed the curve." + tail},
        {"seven: five shown, two counted", seven, {},
         head + "\n\u2022 W1: message 1\n\u2022 W2: message 2\n\u2022 W3: message 3\n\u2022 W4: message 4"
                "\n\u2022 W5: message 5\n\u2026 and 2 more (7 warnings in all)." + tail},
    };
    // The optional is compared without being dereferenced, so a box that is missing fails its row
    // and the other rows still run.
    for (const Case& c : cases) EXPECT_EQ(dialog_warning_vorda(c.findings, c.on_results), c.text) << c.what;
}

// The curvature box says where the curve's end was passed: load cases are
// spoken of only when every finding is a load case's, as the finding itself
// says, whatever its hint reads like.
TEST(RunGate, TheCurvatureBoxNamesWhereTheCurvePassedItsEnd) {
    const std::string message = "The computed curvature exceeded the largest curvature of the moment-curvature curve.";
    // The two openings differ in their first words alone; which of them a box starts with is what
    // most rows below decide.
    const std::string load_cases = "In one or more load cases the computed curvature exceeded the largest curvature "
                                   "of the moment-curvature curve.";
    const std::string tail = "\n\nSee the Processor Run Notes and the report for details.";
    // A finding made here belongs to no load case until about_load_case is called on it. The tests
    // can thus vary the hint and the mark independently.
    const auto curvature = [&](const std::string& hint) { return CheckFinding::warning("CURVATURE-LIMIT", message, hint); };
    const CheckFinding lc2 =
        curvature("Load Case 2 at pile depth 4.6: maximum ratio 1.2 times the available curve limit.").about_load_case(2);
    const CheckFinding lc3 = curvature("Load Case 3: maximum ratio 2 times the available curve limit.").about_load_case(3);
    // A load case's finding whose hint says nothing of the case, and another
    // finding whose hint only begins like a load case's.
    const CheckFinding lc4 = curvature("").about_load_case(4);
    const CheckFinding lookalike = curvature("Load Case sweep (step 3): maximum ratio 2 times the available curve limit.");
    const CheckFinding push = curvature("Pushover (fixed, step 26, pile depth 0): maximum ratio 6.95 times the "
                                        "available curve limit.");
    // This hint gives no ratio, yet it is shown like the others: the box takes hints over as they
    // are.
    const CheckFinding section = curvature("Section 2: confined round section uses a manual rebar layout; the "
                                           "moment-curvature curve of this section may be unreliable.");
    struct Case {
        const char* what;
        std::vector<CheckFinding> found;
        std::string text;
    };
    std::vector<CheckFinding> many;
    for (int i = 1; i <= 7; ++i)
        many.push_back(curvature("Load Case " + std::to_string(i) + ": maximum ratio 2 times the available curve limit.")
                           .about_load_case(i));
    // One finding without a load case is enough to change the opening for the whole box, as the
    // row of lc2 with the pushover shows. An empty hint adds no line, not even a blank one, but
    // its finding still counts as a load case's. Past five hints the rest are counted as 7 - 5 =
    // 2, here without the total that the box of several warnings gives.
    const std::vector<Case> cases = {
        {"load cases only", {lc2, lc3}, load_cases + "\n\n" + lc2.advice() + "\n" + lc3.advice() + tail},
        {"the pushover only", {push}, message + "\n\n" + push.advice() + tail},
        {"a load case and the pushover", {lc2, push}, message + "\n\n" + lc2.advice() + "\n" + push.advice() + tail},
        {"an unreliable section", {section}, message + "\n\n" + section.advice() + tail},
        {"a load case with an empty hint", {lc4, lc3}, load_cases + "\n\n" + lc3.advice() + tail},
        {"a hint that only reads like a load case's", {lookalike}, message + "\n\n" + lookalike.advice() + tail},
        {"more than five", many,
         load_cases + "\n\n" + many[0].advice() + "\n" + many[1].advice() + "\n" + many[2].advice() + "\n" +
             many[3].advice() + "\n" + many[4].advice() + "\n\u2026 and 2 more." + tail},
    };
    for (const Case& c : cases) {
        // An unrelated finding comes first in each row. Its message begins like a load case's, but
        // it must neither appear in the text nor influence the opening.
        std::vector<CheckFinding> results = {CheckFinding::warning("CONV-RELAXED", "Load Case 1: settled.", "h")};
        results.insert(results.end(), c.found.begin(), c.found.end());
        EXPECT_EQ(*dialog_warning_vorda({}, results), c.text) << c.what;
    }
}

TEST(RunGate, ScientificNumberFormat) {
    const double inf = std::numeric_limits<double>::infinity();
    // The exponent has a sign and at least two digits, growing to three for 1e100. Negative zero
    // keeps its sign. 99999.5 is 9.99995E+04, which rounds up to 10.0000 at four decimals, so the
    // carry must move into the exponent and give 1.0000E+05. 0.125 is held exactly, so 1.25 to one
    // decimal is a true tie and goes to the even digit, 1.2. With no decimals the point is left
    // out too.
    const std::vector<std::tuple<double, int, std::string>> cases = {
        {7.93149, 4, "7.9315E+00"},  {0.0, 5, "0.00000E+00"},   {-0.0, 4, "-0.0000E+00"},
        {1e100, 4, "1.0000E+100"},   {1.5e-5, 4, "1.5000E-05"},  {99999.5, 4, "1.0000E+05"},
        {12.3456, 4, "1.2346E+01"},  {7.9, 0, "8E+00"},          {inf, 4, "INF"},
        {-inf, 4, "-INF"},           {std::nan(""), 4, "NAN"},   {0.125, 2, "1.25E-01"},      {0.125, 1, "1.2E-01"},
        {2.5e-300, 4, "2.5000E-300"}, {-1e-7, 5, "-1.00000E-07"},
    };
    for (const auto& [v, n, expected_value] : cases) EXPECT_EQ(e_vorda(v, n), expected_value) << v;
    // Without a second argument the number gets four decimals.
    EXPECT_EQ(e_vorda(7.93149), "7.9315E+00");
}

}  // namespace
}  // namespace kelvara::core::model_check
