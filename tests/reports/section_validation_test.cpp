// The validation section over stub checks: the two tables, findings listed
// once, failing after-run checks as warning rows, and a failing check
// before the run ending the build rather than passing as a clean model.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "core/base/errors.h"
#include "reports/content/section_validation.h"

namespace kelvara::reports {
namespace {

using core::model_check::CheckFinding;
using Texts = std::vector<std::string>;

const CheckFinding W1 = CheckFinding::warning("W-ONE", "first", "hint");
// Differs from W1 in the hint alone, to show that findings count as repeats only when the hint
// matches as well.
const CheckFinding W1_OTHER_HINT = CheckFinding::warning("W-ONE", "first", "another hint");
const CheckFinding W2 = CheckFinding::warning("W-TWO", "second");
const CheckFinding E1 = CheckFinding::error("E-ONE", "broken", "mend it");
const std::string NOTHING = "No model-validation errors or warnings were found at export time.";

// What one case's checks answer; a throwing check fails with its error.
struct Stubs {
    // Designated initializers must follow declaration order, so reordering these fields breaks the
    // cases that name several of them.
    Findings model, results, special, lrfd;
    bool model_fails = false, results_fail = false, special_fails = false, lrfd_fails = false;
    // A pointer, because the lambdas hold copies of Stubs: each copy still adds to the caller's
    // one counter, which must outlive the checks.
    int* lrfd_calls = nullptr;
};

// Each lambda captures the stubs by value, so the returned checks stay valid after a temporary
// Stubs is gone. The exception types differ because the finding names them: KeyError and
// ValueError appear by name, a plain std::runtime_error as "Exception".
ValidationChecks checks_of(const Stubs& s) {
    ValidationChecks c;
    c.check_model = [s](const core::Project&) {
        if (s.model_fails) throw core::RuntimeError("moment-curvature failed");
        return s.model;
    };
    c.check_results = [s](const core::Project&, const std::vector<core::runs::LoadCaseResult>&,
                          const core::model::PileModel*) {
        if (s.results_fail) throw core::KeyError("x");
        return s.results;
    };
    c.check_special_results = [s](const SpecialResults&) {
        if (s.special_fails) throw std::runtime_error("plain");
        return s.special;
    };
    c.check_lrfd = [s](const SpecialResults&) {
        // Counted before the throw, so a failing call is counted too.
        if (s.lrfd_calls) ++*s.lrfd_calls;
        if (s.lrfd_fails) throw core::ValueError("bad");
        return s.lrfd;
    };
    return c;
}

// Flattens the blocks into lists of strings that compare in one step: a paragraph becomes "p" and
// its text, a table one line followed by its rows. The last header is included because it differs
// between the two tables, "Recommended Action" against "Detail". Each table must have at least one
// header.
std::vector<Texts> section_validation_describe(const std::vector<Block>& blocks) {
    std::vector<Texts> out;
    for (const Block& b : blocks) {
        if (const auto* p = std::get_if<Paragraph>(&b)) {
            out.push_back({"p", p->text});
            continue;
        }
        const Table& t = std::get<Table>(b);
        out.push_back({"table", t.title, t.headers.back()});
        for (const Row& r : t.rows) {
            Texts row;
            for (const Cell& c : r) row.push_back(cell_text(c));
            out.push_back(row);
        }
    }
    return out;
}

struct Case {
    const char* name;
    Stubs stubs;
    bool given_findings;  // the caller passes stubs.model as its findings
    bool with_results;
    bool with_special;
    std::vector<Texts> expected;
};

TEST(ValidationSection, TablesAndTheNothingFoundSentence) {
    const Texts before_table = {"table", "Model Validation Findings", "Recommended Action"};
    const Texts after_table = {"table", "Analysis Warnings (after solution)", "Detail"};
    const Texts w1 = {"WARNING", "W-ONE", "first", "hint"};
    const Texts w2 = {"WARNING", "W-TWO", "second", ""};
    const std::string unaffected = "The analysis results themselves are unaffected.";
    // Repeats are dropped only among the after-run findings, against the before-run list and
    // against each other; the before-run list keeps its own duplicates. A failed after-run check
    // adds a VALIDATOR-ERROR row and leaves findings already gathered in place.
    const std::vector<Case> cases = {
        {"nothing, no results", {}, false, false, false, {{"p", NOTHING}}},
        {"given empty, results clean", {}, true, true, true, {{"p", NOTHING}}},
        {"error level in upper case", {.model = {E1}}, false, false, false,
         {before_table, {"ERROR", "E-ONE", "broken", "mend it"}}},
        {"before-run findings all kept", {.model = {W1, W1}}, true, false, false, {before_table, w1, w1}},
        {"after-run repeat of a before-run finding", {.model = {W1}, .results = {W1}}, false, true, false,
         {before_table, w1}},
        {"equal after-run findings once", {.results = {W2}, .special = {W2}}, false, true, true, {after_table, w2}},
        {"findings differing in their hint", {.model = {W1}, .results = {W1_OTHER_HINT}}, false, true, false,
         {before_table, w1, after_table, {"WARNING", "W-ONE", "first", "another hint"}}},
        {"special then lrfd", {.special = {W2}, .lrfd = {W1}}, false, false, true, {after_table, w2, w1}},
        {"results unchecked without results", {.results = {W1}}, false, false, true, {{"p", NOTHING}}},
        {"result check fails", {.results_fail = true}, false, true, false,
         {after_table,
          {"WARNING", "VALIDATOR-ERROR", "Result-based validation could not be completed (KeyError).", unaffected}}},
        {"special check fails", {.lrfd = {W1}, .special_fails = true}, false, true, true,
         {after_table, {"WARNING", "VALIDATOR-ERROR", "Special-analysis validation could not be completed (Exception).",
                        unaffected}}},
        {"lrfd check fails after special findings", {.special = {W2}, .lrfd_fails = true}, false, false, true,
         {after_table, w2,
          {"WARNING", "VALIDATOR-ERROR", "Special-analysis validation could not be completed (ValueError).",
           unaffected}}},
    };
    const core::Project project;
    // One default result is enough: the stub ignores its content, and only the presence of results
    // decides whether the check runs.
    const std::vector<core::runs::LoadCaseResult> results(1);
    // The key is "pushover", yet the case "special then lrfd" expects the LRFD finding, so that
    // check does not depend on an "lrfd" entry.
    const SpecialResults special = {{"pushover", api::SpecialOutcome(core::Map())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context points at these locals and at the case's own findings, so they must live
        // until the blocks are built.
        BuildContext ctx{project, c.with_results ? &results : nullptr, nullptr, 1, false,
                         c.with_special ? &special : nullptr, c.given_findings ? &c.stubs.model : nullptr, {},
                         ReportUnits("SI", "."), {}};
        Stubs stubs = c.stubs;
        // The model check would now throw, and that error would escape validation_blocks(), so the
        // case passes only if the check is never called.
        if (c.given_findings) stubs.model_fails = true;  // a given list asks no check
        EXPECT_EQ(section_validation_describe(validation_blocks(ctx, checks_of(stubs))), c.expected);
    }
}

TEST(ValidationSection, LrfdCheckSkippedWhenTheSpecialCheckFails) {
    int calls = 0;
    const core::Project project;
    const SpecialResults special = {{"lrfd", api::SpecialOutcome(core::Map())}};
    BuildContext ctx{project, nullptr, nullptr, 1, false, &special, nullptr, {}, ReportUnits("SI", "."), {}};
    // The special check throws first, so the counter must still be 0 afterwards.
    validation_blocks(ctx, checks_of({.special_fails = true, .lrfd_calls = &calls}));
    EXPECT_EQ(calls, 0);
    // The same context with a working special check reaches the counter, which shows that the 0
    // above came from the skip and not from an unconnected stub.
    validation_blocks(ctx, checks_of({.lrfd_calls = &calls}));
    EXPECT_EQ(calls, 1);
}

TEST(ValidationSection, AFailedModelCheckIsNeverAClean) {
    const core::Project project;
    BuildContext ctx{project, nullptr, nullptr, 1, false, nullptr, nullptr, {}, ReportUnits("SI", "."), {}};
    // Unlike the after-run checks, whose errors become warning rows, this error must reach the
    // caller with its type unchanged.
    EXPECT_THROW(validation_blocks(ctx, checks_of({.model_fails = true})), core::RuntimeError);
}

// Runs without stubs, through build_report(). Which findings a default project yields is left
// open; the section must only exist, carry its title and hold at least one block.
TEST(ValidationSection, EngineChecksOnADefaultProject) {
    const core::Project project;
    const Report report = build_report(project, nullptr, nullptr, std::vector<std::string>{"validation"});
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].title, "Validation & Warnings");
    ASSERT_FALSE(report[0].blocks.empty());
}

}  // namespace
}  // namespace kelvara::reports
