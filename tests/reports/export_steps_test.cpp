// A report export of the session told step by step, and cancelled at one
// of its steps: it stops at its next test of the cancel request, leaves the
// former target byte for byte and no temporary file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/offscreen/offscreen_loader.h"
#include "api/session/session.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// Looks for the module file at run time, so the tests below are skipped, not failed, where it is
// absent.
bool built_with_qt() { return fs::exists(api::detail::offscreen_module_path()); }

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
}

// compare cuts its range to the text's length, so a text shorter than start gives false and does
// not throw.
bool starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

const std::string PDF = "Export PDF \u2014 computing\u2026 ";

// The example soft_clay_pile after a run, its exports told to `steps`.
struct RunExample {
    // Opening and running come before the progress callback is set, so steps holds only what is
    // told afterwards. The callback keeps this, so the object must stay where it was built.
    RunExample() {
        attach_report_layer(session);
        session.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
        session.run();
        session.set_export_progress([this](const std::string& step) {
            steps.push_back(step);
            // Without the test for empty, every step would match an unset cancel_at and the export
            // would be cancelled at its first step.
            if (!cancel_at.empty() && starts_with(step, cancel_at)) core::CANCEL_EVENT.set();
        });
    }
    // Keeps a request left set by a failed test from cancelling the next one.
    ~RunExample() { core::CANCEL_EVENT.clear(); }
    api::Session session;
    std::vector<std::string> steps;
    std::string cancel_at;  // the step (its start) at which the user cancels
};

TEST(ReportExportSteps, ACancelStopsAtTheNextStepAndLeavesTheFormerFile) {
    if (!built_with_qt()) GTEST_SKIP() << "built without Qt";
    struct Case {
        const char* what;
        const char* file;
        std::optional<std::vector<std::string>> figures;
        std::string cancel_at;
    };
    // Each cancel_at is the start of a step, as the full text can hold counts. The words after
    // figure 1 keep figure 10 from matching.
    const Case cases[] = {
        {"PDF, while its tables are made", "r.pdf", std::nullopt, PDF + "report sections"},
        {"PDF, at its first figure", "r.pdf", std::vector<std::string>{"all"}, PDF + "figure 1 of "},
        {"PDF, while it is measured and broken into pages", "r.pdf", std::nullopt, PDF + "layout 1"},
        {"PDF, while its pages are drawn", "r.pdf", std::nullopt, PDF + "printing "},
        {"Word", "r.docx", std::nullopt, "Export DOCX \u2014 computing\u2026 writing"},
        {"Excel", "r.xlsx", std::nullopt, "Export XLSX \u2014 computing\u2026 writing"},
    };
    // One opened and run session serves all cases, which is why steps, cancel_at and the event are
    // reset in each round.
    RunExample example;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string target = (dir / c.file).string();
        // The length 26 is 15 characters, the NUL and 10 more; without it the string would end at
        // the NUL.
        const std::string old = std::string("an older report\0with a NUL", 26);
        write_file(target, old);
        example.steps.clear();
        example.cancel_at = c.cancel_at;
        EXPECT_THROW(example.session.export_file(target, std::nullopt, c.figures), core::ExportCancelled);
        core::CANCEL_EVENT.clear();
        EXPECT_EQ(read_file(target), old);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.file});
        ASSERT_FALSE(example.steps.empty());
        // The last step told is the one cancelled at, so the export told no further step after the
        // request.
        EXPECT_TRUE(starts_with(example.steps.back(), c.cancel_at)) << example.steps.back();
    }
}

// The steps of a PDF with figures, in their order: the tables, each figure,
// each layout, the printing of its pages.
TEST(ReportExportSteps, APdfWithFiguresTellsEachFigureAndLayout) {
    if (!built_with_qt()) GTEST_SKIP() << "built without Qt";
    RunExample example;
    const TempDir dir;
    const std::string target = (dir / "r.pdf").string();
    example.session.export_file(target, std::nullopt, std::vector<std::string>{"all"});
    const std::vector<std::string>& steps = example.steps;
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), PDF + "report sections");
    // Step 0 is the report sections. The loops below share i, so each kind of step must follow the
    // one before without a gap.
    std::size_t i = 1;
    std::size_t figures = 0;
    // Counted first because each text carries the total: with 3 figures, steps[2] must end in
    // "figure 2 of 3".
    for (; i < steps.size() && starts_with(steps[i], PDF + "figure "); ++i) ++figures;
    ASSERT_GT(figures, 0u);
    for (std::size_t n = 1; n <= figures; ++n)
        EXPECT_EQ(steps[n], PDF + "figure " + std::to_string(n) + " of " + std::to_string(figures));
    int layouts = 0;
    for (; i < steps.size() && starts_with(steps[i], PDF + "layout "); ++i)
        EXPECT_EQ(steps[i], PDF + "layout " + std::to_string(++layouts));
    EXPECT_GE(layouts, 1);
    // Exactly one step may be left after the layouts, the printing.
    ASSERT_EQ(i + 1, steps.size());
    EXPECT_TRUE(starts_with(steps.back(), PDF + "printing ")) << steps.back();
    EXPECT_NE(steps.back(), PDF + "printing 0 pages");
    EXPECT_TRUE(starts_with(read_file(target), "%PDF-"));
}

}  // namespace
}  // namespace kelvara::reports
