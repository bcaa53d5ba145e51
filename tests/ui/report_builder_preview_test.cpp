// The report builder's live preview and its figures: the debounce, the
// nothing-chosen text, the summary line, figures drawn once per state of the
// project and its results, and a report whose figures and tables come from
// one state while the window changes meanwhile.
#include <optional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/base/lenient.h"
#include "reports/figures/figure_rendering.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"
#include "tools_test_support.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

using test::fixture;
using test::TestHost;

TestHost quick_host(core::Project p = fixture("runs/soft_clay.json")) {
    TestHost host(std::move(p));
    host.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
    return host;
}

const reports::Image* image_in(const reports::Report& report, const std::string& section, std::size_t i = 0) {
    for (const reports::Section& s : report)
        if (s.key == section) {
            std::size_t n = 0;
            for (const reports::Block& b : s.blocks)
                if (const auto* image = std::get_if<reports::Image>(&b))
                    if (n++ == i) return image;
        }
    return nullptr;
}

TEST(ReportBuilderPreview, OpensBuiltAndRefreshesOnceAfterABurstOfChanges) {
    TestHost host = quick_host();
    ReportBuilderDialog dlg(host);
    // Seven sections and the model's, the 2D model and the one section
    // drawing.
    EXPECT_TRUE(dlg.summary_label()->text().startsWith(QStringLiteral("8 section \u00B7 2 figure \u00B7 ")))
        << dlg.summary_label()->text().toStdString();
    EXPECT_FALSE(dlg.preview_timer()->isActive());
    const QString first = dlg.summary_label()->text();
    for (const char* key : {"project", "options", "sections", "soils", "loads"}) dlg.section_box(key)->setChecked(false);
    EXPECT_TRUE(dlg.preview_timer()->isActive());
    EXPECT_EQ(dlg.preview_timer()->interval(), PREVIEW_DELAY_MS);
    EXPECT_EQ(dlg.summary_label()->text(), first);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.preview_timer()->isActive(), 2000);
    // The drawing of the section went with its section: a section of its own.
    EXPECT_TRUE(dlg.summary_label()->text().startsWith(QStringLiteral("4 section \u00B7 2 figure \u00B7 ")))
        << dlg.summary_label()->text().toStdString();
}

TEST(ReportBuilderPreview, NothingChosenBuildsNothing) {
    TestHost host = quick_host();
    test::KeptMessages boxes;
    ReportBuilderDialog dlg(host);
    dlg.set_all_sections(false);
    dlg.model_2d_box()->setChecked(false);
    dlg.sections_box()->setChecked(false);
    EXPECT_FALSE(dlg.has_selection());
    dlg.refresh_preview();
    EXPECT_TRUE(dlg.preview()->toPlainText().contains(
        QStringLiteral("No section selected and no figure selected — nothing would be exported.")));
    EXPECT_TRUE(dlg.summary_label()->text().isEmpty());
    EXPECT_FALSE(dlg.build(true));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(dlg.build(false));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], (std::pair{QStringLiteral("Export"),
                                         QStringLiteral("Select at least one report section or figure first.")}));
    // Choosing again brings the preview back.
    dlg.section_box("project")->setChecked(true);
    dlg.refresh_preview();
    EXPECT_TRUE(dlg.summary_label()->text().startsWith(QStringLiteral("1 section")));
}

TEST(ReportBuilderPreview, AFigureIsDrawnOncePerStateOfTheProjectAndItsResults) {
    core::Project p = fixture("runs/soft_clay.json");
    TestHost host = quick_host(p);
    ReportBuilderDialog dlg(host);
    const int opened = dlg.figures_drawn();  // the first preview's two figures
    EXPECT_EQ(opened, 2);
    const reports::Picture first = dlg.figure_bytes("model_2d");
    dlg.refresh_preview();
    EXPECT_EQ(dlg.figure_bytes("model_2d"), first);
    EXPECT_EQ(dlg.figures_drawn(), opened);
    // The window's project changes while the builder is open: its pictures
    // are drawn again, from the project as it is now.
    host.project_.sections[0].params.set("diameter", 2.0 * core::py_float(*p.sections[0].params.get("diameter")));
    const reports::Picture changed = dlg.figure_bytes("model_2d");
    EXPECT_EQ(dlg.figures_drawn(), opened + 1);
    EXPECT_NE(changed, first);
    // So do its results, the project as it was.
    host.results_ = test::run_results(host.project_);
    dlg.figure_bytes("model_2d");
    EXPECT_EQ(dlg.figures_drawn(), opened + 2);
    dlg.figure_bytes("model_2d");
    EXPECT_EQ(dlg.figures_drawn(), opened + 2);
}

// The tables are built on the worker while the window goes on; an edit that
// arrives meanwhile (a typed command, an assistant's call) reaches neither
// the tables nor the figures of that build. Whether the window's loop turns
// before a short build ends is up to the scheduler, so a build the edit did
// not reach in time is tried again.
TEST(ReportBuilderPreview, FiguresAndTablesOfABuildComeFromOneState) {
    core::Project p = fixture("runs/soft_clay.json");
    p.info.title = "Before";
    TestHost host = quick_host(p);
    // With results the tables take long enough for the loop to turn.
    host.results_ = test::run_results(p);
    ReportBuilderDialog dlg(host);
    const reports::Picture before = reports::figures::render_model_view({p, host.results_}, false);
    std::optional<ReportBuilderDialog::Built> built;
    bool edited_during_build = false;
    for (int attempt = 0; attempt < 50 && !edited_during_build; ++attempt) {
        host.project_ = p;
        bool building = true;
        QTimer::singleShot(0, &dlg, [&] {
            edited_during_build = building;
            host.project_.info.title = "After";
            host.project_.sections[0].params.set("diameter",
                                                 3.0 * core::py_float(*p.sections[0].params.get("diameter")));
        });
        built = dlg.build(true);
        building = false;
        QCoreApplication::processEvents();
        ASSERT_TRUE(built);
    }
    ASSERT_TRUE(edited_during_build) << "no build lasted until the window's loop turned";
    EXPECT_EQ(host.project_.info.title, "After");
    EXPECT_EQ(built->title, "Before");
    const reports::Image* model = image_in(built->report, "model_figures");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->png, before);
    // The next build is of the new state, its figures drawn anew.
    const auto again = dlg.build(true);
    EXPECT_EQ(again->title, "After");
    EXPECT_NE(image_in(again->report, "model_figures")->png, before);
}

TEST(ReportBuilderPreview, TheTitleOfTheReport) {
    core::Project p = fixture("runs/soft_clay.json");
    struct Case {
        std::string title, name, want;
    };
    for (const Case& c : {Case{"T", "N", "T"}, Case{"", "N", "N"}, Case{"", "", "Kelvara Report"}}) {
        p.info.title = c.title;
        p.info.project_name = c.name;
        TestHost host = quick_host(p);
        ReportBuilderDialog dlg(host);
        EXPECT_EQ(dlg.build(true)->title, c.want);
    }
}

// The builder of a run project as it opens, with its preview, written to
// build/screens/report_builder.png for a look.
TEST(ReportBuilderPreview, TheBuilderOfARunProjectOnScreen) {
    TestHost host = quick_host();
    host.results_ = test::run_results(host.project_);
    ReportBuilderDialog dlg(host);
    dlg.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.preview_timer()->isActive(), 2000);
    EXPECT_FALSE(dlg.preview()->toPlainText().isEmpty());
    EXPECT_TRUE(ui::test::save_screen(dlg, QStringLiteral("report_builder")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
