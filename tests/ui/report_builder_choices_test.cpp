// The report builder as it opens: the model check, every box with its text,
// default and enabling rule, the depth list, and the choices read back.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/special/rows.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

using test::fixture;
using test::TestHost;

// The soft-clay pile, its model check answered at once (no worker).
TestHost quick_host(core::Project p = fixture("runs/soft_clay.json")) {
    // The project is moved into the host, so a caller who still needs it passes a copy.
    TestHost host(std::move(p));
    // An optional holding an empty list means the check ran and found nothing. An empty optional
    // would mean it gave no answer, which sends the builder to its quick check instead.
    host.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
    return host;
}

// Expected state of one section box. The doubled && in the texts is Qt's way to write a literal
// ampersand; a single one would mark a shortcut key.
struct BoxState {
    std::string key;
    QString text;
    bool ticked, enabled, hidden;
};

TEST(ReportBuilderChoices, BeforeAnyRun) {
    TestHost host = quick_host();
    ReportBuilderDialog dlg(host);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Report Builder"));
    EXPECT_EQ(dlg.objectName(), QStringLiteral("DialogBody"));
    const BoxState want[] = {
        {"project", "Project Information", true, true, false},
        {"options", "Program Options && Settings", true, true, false},
        {"sections", "Pile Sections", true, true, false},
        {"soils", "Soil Materials && Layers", true, true, false},
        {"loads", "Loading", true, true, false},
        {"special", "Special Analyses && LRFD", true, true, false},
        {"validation", "Validation && Warnings", true, true, false},
        {"mcurves", "Results — Moment-Curvature Tables", false, true, false},
        {"summary", "Results — Load Case Summary", false, false, false},
        {"profiles", "Results — Response Profiles per Load Case", false, false, false},
        {"pycurves", "Results — Generated p-y Curve Tables", false, false, true},
    };
    for (const BoxState& b : want) {
        SCOPED_TRACE(b.key);
        const QCheckBox* box = dlg.section_box(b.key);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), b.text);
        EXPECT_EQ(box->isChecked(), b.ticked);
        EXPECT_EQ(box->isEnabled(), b.enabled);
        // isHidden() reports an explicit hide, so it works although the dialog is never shown;
        // isVisible() would be false for each of these boxes.
        EXPECT_EQ(box->isHidden(), b.hidden);
    }
    EXPECT_EQ(dlg.section_box("summary")->toolTip(),
              QStringLiteral("Run the analysis (F9) first to include the results sections."));
    // The charts need results, so before a run they are neither enabled nor ticked, and the
    // tooltip says why.
    for (const char* kind : {"y", "moment", "shear", "soil_p", "slope", "stress", "es", "ei", "curvature"}) {
        const QCheckBox* box = dlg.chart_box(kind);
        EXPECT_FALSE(box->isEnabled()) << kind;
        EXPECT_FALSE(box->isChecked()) << kind;
        EXPECT_EQ(box->toolTip(), QStringLiteral("Run the analysis first, or this result is unavailable for the model."));
    }
    EXPECT_TRUE(dlg.model_2d_box()->isChecked());
    EXPECT_TRUE(dlg.model_3d_box()->isEnabled());
    EXPECT_FALSE(dlg.model_3d_box()->isChecked());
    EXPECT_TRUE(dlg.sections_box()->isChecked());
    EXPECT_TRUE(dlg.py_group()->isHidden());
    EXPECT_EQ(dlg.print_increment_box()->value(), 1);
    EXPECT_EQ(dlg.print_increment_box()->minimum(), 1);
    EXPECT_EQ(dlg.print_increment_box()->maximum(), 999);
    EXPECT_FALSE(dlg.narrow_box()->isChecked());
    // Only ticked boxes are returned, in the order of the table above. The moment-curvature tables
    // are on offer but missing here, because they start unticked.
    EXPECT_EQ(dlg.selected_sections(),
              (std::vector<std::string>{"project", "options", "sections", "soils", "loads", "special", "validation"}));
    // The one sections box stands for a figure per drawable section, named by the section's index.
    // The 3D model is enabled but unticked, so it is left out.
    EXPECT_EQ(dlg.selected_figures(), (std::vector<std::string>{"model_2d", "section_0"}));
    // "All Sections" leaves hidden and disabled boxes as they are.
    dlg.set_all_sections(true);
    EXPECT_FALSE(dlg.section_box("pycurves")->isChecked());
    EXPECT_FALSE(dlg.section_box("summary")->isChecked());
    EXPECT_TRUE(dlg.section_box("mcurves")->isChecked());
    dlg.set_all_sections(false);
    EXPECT_TRUE(dlg.selected_sections().empty());
    // Clearing the sections does not touch the figures. The 2D model and the section drawing are
    // still ticked, and that counts as a selection.
    EXPECT_TRUE(dlg.has_selection());
}

TEST(ReportBuilderChoices, AfterARunWithOutputDepths) {
    core::Project p = fixture("runs/soft_clay.json");
    // Unsorted and with a near duplicate on purpose: the list must come out as 1, 2.5 and 3, with
    // 3.0000000005 merged into 3.
    p.output_depths = {core::CurvePoint{3.0, 0.0}, core::CurvePoint{1.0, 0.0}, core::CurvePoint{3.0000000005, 0.0},
                       core::CurvePoint{2.5, 0.0}};
    TestHost host = quick_host(p);
    // Set before the dialog is built, since the boxes take their defaults from the results during
    // construction.
    host.results_ = test::run_results(p);
    ReportBuilderDialog dlg(host);
    EXPECT_TRUE(dlg.section_box("summary")->isChecked());
    EXPECT_TRUE(dlg.section_box("pycurves")->isEnabled());
    // The curve tables are shown and enabled once there are results and output depths, but ticking
    // them is left to the user.
    EXPECT_FALSE(dlg.section_box("pycurves")->isChecked());
    EXPECT_FALSE(dlg.section_box("pycurves")->isHidden());
    for (const char* kind : {"y", "moment", "shear", "soil_p"}) EXPECT_TRUE(dlg.chart_box(kind)->isChecked()) << kind;
    // Slope stands for a chart that is available without being a default, unlike the four above.
    EXPECT_TRUE(dlg.chart_box("slope")->isEnabled());
    EXPECT_FALSE(dlg.chart_box("slope")->isChecked());
    QListWidget* depths = dlg.py_depth_list();
    ASSERT_EQ(depths->count(), 3);
    EXPECT_EQ(depths->item(0)->text(), QStringLiteral("Depth 1 m"));
    EXPECT_EQ(depths->item(1)->text(), QStringLiteral("Depth 2.5 m"));
    EXPECT_EQ(depths->item(2)->text(), QStringLiteral("Depth 3 m"));
    // Exact comparison: of the two nearly equal depths, 3.0 itself is returned. The depths are
    // given although the curve tables' own box is unticked.
    EXPECT_EQ(dlg.selected_py_depths(), (std::vector<double>{1.0, 2.5, 3.0}));
    depths->item(1)->setCheckState(Qt::Unchecked);
    // Unticking takes a depth out of the choice but not out of the list.
    EXPECT_EQ(dlg.selected_py_depths(), (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(dlg.selected_figures(),
              (std::vector<std::string>{"model_2d", "section_0", "chart_y", "chart_moment", "chart_shear", "chart_soil_p"}));
}

// Three independent settings share one project here: output depths without results, the nonlinear
// mode and the blank mark.
TEST(ReportBuilderChoices, OutputDepthsBeforeARunAndTheModeAndTheBlankMark) {
    core::Project p = fixture("runs/soft_clay.json");
    p.output_depths = {core::CurvePoint{2.0, 0.0}};
    p.options.mode = std::string(config::MODE_NONLINEAR_EI);
    p.is_blank_project = true;
    TestHost host = quick_host(p);
    ReportBuilderDialog dlg(host);
    EXPECT_FALSE(dlg.py_group()->isHidden());
    // The single entry is a message, not a depth. It must not be returned as a choice, which is
    // why the selected depths are empty although the count is 1.
    ASSERT_EQ(dlg.py_depth_list()->count(), 1);
    EXPECT_EQ(dlg.py_depth_list()->item(0)->text(), QStringLiteral("Run the analysis to generate the defined curves."));
    EXPECT_FALSE(dlg.py_depth_list()->isEnabled());
    EXPECT_TRUE(dlg.selected_py_depths().empty());
    EXPECT_FALSE(dlg.section_box("pycurves")->isEnabled());
    // Ticked because of the nonlinear mode; in the first test the same box starts unticked.
    EXPECT_TRUE(dlg.section_box("mcurves")->isChecked());
    EXPECT_TRUE(dlg.model_2d_box()->isEnabled());
    // A blank project can still draw its model, so the box stays enabled and only its default
    // changes.
    EXPECT_FALSE(dlg.model_2d_box()->isChecked());
}

TEST(ReportBuilderChoices, SectionsWithoutDrawableDimensions) {
    core::Project p = fixture("runs/soft_clay.json");
    core::Section undrawable = p.sections[0];
    // Replaces the whole parameter map, so no usable dimension of the fixture's section is left
    // behind. Zero and negative values both count as not drawable.
    undrawable.params = core::Map{{"diameter", 0.0}, {"width", -1.0}};
    // The braces copy the three sections before the assignment replaces the old list, so reading
    // p.sections[0] in them is sound.
    p.sections = {undrawable, p.sections[0], undrawable};
    TestHost one(p);
    one.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
    ReportBuilderDialog with_one(one);
    // Indexes refer to the project's own list. The middle section stays 1 and is not renumbered to
    // 0 when the undrawable first one is passed over.
    EXPECT_EQ(with_one.offer().section_indexes, std::vector<int>{1});
    EXPECT_TRUE(with_one.sections_box()->isChecked());

    p.sections = {undrawable};
    TestHost none(p);
    none.check = one.check;
    ReportBuilderDialog without(none);
    // With nothing to draw the box is disabled as well as unticked, and its tooltip names the
    // dimensions to fill in.
    EXPECT_FALSE(without.sections_box()->isEnabled());
    EXPECT_FALSE(without.sections_box()->isChecked());
    EXPECT_EQ(without.sections_box()->toolTip(),
              QStringLiteral("No section has drawable dimensions yet (diameter / width / depth)."));
}

TEST(ReportBuilderChoices, SpecialChartsOnOfferFromTheStoredOutcomes) {
    TestHost host = quick_host();
    core::special::SpecialResult stiffness;
    stiffness.set("k22", std::vector<core::special::SpecialResultRow>{
                             core::special::SpecialResultRow(core::List{core::Value(0.01), core::Value(5000.0),
                                                                        core::Value(20000.0)})});
    stiffness.set("k23", std::vector<core::special::SpecialResultRow>{
                             core::special::SpecialResultRow(core::List{core::Value(0.001), core::Value(700.0),
                                                                        core::Value(9000.0)})});
    // The stored outcome is enough to offer these charts; no load case results are set.
    host.results_.special = {{"stiffness", stiffness}};
    ReportBuilderDialog dlg(host);
    // Only k22 and k23 are stored, yet the K32 and K33 charts are on offer too. Those over
    // deflection or rotation start ticked, the _v and _m ones unticked.
    for (const char* key : {"k22_y", "k32_y", "k23_r", "k33_r"}) EXPECT_TRUE(dlg.special_box(key)->isChecked()) << key;
    for (const char* key : {"k22_v", "k23_v", "k32_m", "k33_m"}) EXPECT_FALSE(dlg.special_box(key)->isChecked()) << key;
    EXPECT_EQ(dlg.special_box("k22_y")->text(), QStringLiteral("K22 vs. Deflection"));
}

// A model check that fails when the builder opens is said so, in the
// builder and in the report's validation section: never a clean check.
TEST(ReportBuilderChoices, AFailedModelCheckIsReportedNotShownAsClean) {
    TestHost host = quick_host();
    // The return type is spelled out because the body only throws: it would be deduced as void,
    // which does not convert to the optional the hook returns.
    host.check = [](const core::Project&) -> std::optional<Findings> { throw core::ValueError("no soil below 3 m"); };
    ReportBuilderDialog dlg(host);
    EXPECT_FALSE(dlg.check_label()->isHidden());
    EXPECT_TRUE(dlg.check_label()->text().contains(QStringLiteral("The model check could not be completed")));
    // The exception is turned into a single finding with its own code, so it takes the same way
    // into the report as an ordinary one.
    ASSERT_EQ(dlg.validation_findings().size(), 1u);
    EXPECT_EQ(dlg.validation_findings()[0].code(), "VALIDATOR-ERROR");
    // Leaves validation as the only content. The two figure boxes have to be unticked one by one,
    // since set_all_sections() covers only the sections.
    dlg.set_all_sections(false);
    dlg.section_box("validation")->setChecked(true);
    dlg.model_2d_box()->setChecked(false);
    dlg.sections_box()->setChecked(false);
    const auto built = dlg.build(true);
    ASSERT_TRUE(built);
    ASSERT_EQ(built->report.size(), 1u);
    // std::get throws if the block is not a table, and at() throws if a block, row or cell is
    // missing, so a changed layout fails the test instead of reading past the end.
    const auto& table = std::get<reports::Table>(built->report[0].blocks.at(0));
    // The message carries both the error's type name and its text.
    EXPECT_EQ(reports::cell_text(table.rows.at(0).at(2)),
              "The model check could not be completed (ValueError: no soil below 3 m).");
}

TEST(ReportBuilderChoices, ACheckThatGivesNothingFallsBackToTheQuickCheck) {
    core::Project p = fixture("runs/soft_clay.json");
    // Without soil layers the quick check has something to report, so a list that is not empty
    // shows that it ran.
    p.layers.clear();
    TestHost host(p);
    host.check = [](const core::Project&) { return std::optional<Findings>(); };
    ReportBuilderDialog dlg(host);
    EXPECT_EQ(host.checks, 1);
    EXPECT_FALSE(dlg.validation_findings().empty());
    // No answer is not a failure: the notice stays hidden here, unlike when the check throws.
    EXPECT_TRUE(dlg.check_label()->isHidden());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
