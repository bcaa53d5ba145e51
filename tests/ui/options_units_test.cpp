// The unit-system switch of the program options dialog: the silent switch
// of a new project, "Convert values" after a trial on a copy, "Relabel
// only" at Apply, the refusal of values that cannot be classified, and
// Cancel putting the window back whole, its undo and redo history too.
#include <algorithm>

#include "options_dialog_support.h"

#include "core/base/cancel.h"
#include "core/convert/convert_project.h"
#include "core/project/same_saved.h"
#include "drawing/common/number_text.h"
#include "support/load_test_levels.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/units_conversion.h"

namespace kelvara::ui::main_window {
namespace {

using dialogs::options::OptionsDialog;
using testing_support::OptionsTest;

void pick(OptionsDialog& d, QRadioButton* b) {
    OptionsTest::press(d, b);
}

TEST_F(OptionsTest, ANewProjectSwitchesSilentlyToTheDefaultsOfTheOtherSystem) {
    ASSERT_TRUE(project().is_blank_project);
    run([&](OptionsDialog& d) {
        pick(d, d.us_button());
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(project().options.units, "US");
        EXPECT_FALSE(project().is_blank_project);
        EXPECT_TRUE(win->document().modified());
        EXPECT_EQ(win->document().undo_stack().size(), 1u);
        EXPECT_EQ(d.numeric_field("convergence_tol")->text(), drawing::common::fmt_num(1e-05));
        EXPECT_EQ(d.numeric_field("deflection_limit")->text(), drawing::common::fmt_num(100.0));
        for (QLabel* l : d.unit_labels()) EXPECT_EQ(l->text(), QStringLiteral("in"));
        // The tolerance is bounded in the new units, as the run bounds it.
        EXPECT_EQ(d.numeric_field("convergence_tol")->upper_bound(), std::optional<double>(0.1));
        // No longer blank: the way back asks.
        box_answers = {QStringLiteral("Cancel")};
        pick(d, d.si_button());
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], QStringLiteral("Switch units to SI (mm, m, kN)?"));
        EXPECT_TRUE(d.us_button()->isChecked());
        click_ok(d);
    });
    const core::ProgramOptions o = saved().options;
    EXPECT_EQ(o.units, "US");
    EXPECT_EQ(o.convergence_tol, 1e-05);
    EXPECT_EQ(o.deflection_limit, 100.0);
}

TEST_F(OptionsTest, ConvertValuesConvertsTheWholeProjectAtOnce) {
    edited_project();
    core::Project expected = project();
    core::convert::convert_project(expected, "US");
    const std::size_t depth = win->document().undo_stack().size();
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], QStringLiteral("Switch units to US Customary (in, ft, lb)?"));
        EXPECT_TRUE(d.converted());
        EXPECT_EQ(project().pile_total_length, expected.pile_total_length);
        EXPECT_EQ(d.numeric_field("deflection_limit")->text(), drawing::common::fmt_num(expected.options.deflection_limit));
        EXPECT_EQ(win->document().undo_stack().size(), depth + 1);
        click_ok(d);
    });
    // OK without a further edit commits the converted project exactly.
    const core::Project file = saved();
    EXPECT_EQ(file.options, expected.options);
    EXPECT_EQ(file.pile_total_length, expected.pile_total_length);
    // Its own undo step holds the project from just before the conversion.
    win->file_actions().undo();
    EXPECT_EQ(project().options.units, "SI");
    EXPECT_EQ(project().pile_total_length, 12.0);
}

TEST_F(OptionsTest, CancelAfterAConversionPutsBackTheWindowWithAFullHistory) {
    edited_project();
    // A full undo history and a redo step: the conversion's own step would
    // push the oldest one out and empty the redo history.
    for (int i = 0; i < 60; ++i) {
        win->file_actions().push_undo();
        project().pile_total_length = 13.0 + i;
    }
    win->file_actions().undo();
    ASSERT_EQ(win->document().undo_stack().size(), document::UNDO_CAP - 1);
    win->file_actions().push_undo();
    project().top_elevation = 1.5;
    win->file_actions().undo();
    const std::vector<core::Project> undo = win->document().undo_stack();
    const std::vector<core::Project> redo = win->document().redo_stack();
    ASSERT_EQ(undo.size(), document::UNDO_CAP - 1);
    ASSERT_FALSE(redo.empty());
    win->file_actions().push_undo();
    project().pile_total_length = 99.0;
    const std::vector<core::Project> full_undo = win->document().undo_stack();
    ASSERT_EQ(full_undo.size(), document::UNDO_CAP);
    const core::Project before = project();
    win->document().set_modified(false);
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        ASSERT_TRUE(d.converted());
        click_cancel(d);
    });
    EXPECT_TRUE(core::project::same_saved(project(), before));
    EXPECT_FALSE(win->document().modified());
    EXPECT_TRUE(std::ranges::equal(win->document().undo_stack(), full_undo, core::project::SavedAlike{}));
    EXPECT_TRUE(win->document().redo_stack().empty());
    // Once more with a redo history standing at the opening.
    win->file_actions().undo();
    const std::vector<core::Project> undo_now = win->document().undo_stack();
    const std::vector<core::Project> redo_now = win->document().redo_stack();
    ASSERT_FALSE(redo_now.empty());
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        click_cancel(d);
    });
    EXPECT_TRUE(std::ranges::equal(win->document().undo_stack(), undo_now, core::project::SavedAlike{}));
    EXPECT_TRUE(std::ranges::equal(win->document().redo_stack(), redo_now, core::project::SavedAlike{}));
}

TEST_F(OptionsTest, CancelAfterAConversionBringsBackTheResultsOfTheLastRun) {
    edited_project();
    win->document().update_results(
        [](document::Results& r) { r.run.load_cases = std::vector<core::runs::LoadCaseResult>(1); });
    win->status_bar().set_results_message(QStringLiteral("Analysis finished: 1 load case"));
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        EXPECT_FALSE(win->document().has_results());
        click_cancel(d);
    });
    ASSERT_TRUE(win->document().has_results());
    EXPECT_EQ(win->document().load_cases()->size(), 1u);
    EXPECT_EQ(win->status_bar().results_message(), QStringLiteral("Analysis finished: 1 load case"));
    EXPECT_EQ(project().options.units, "SI");
}

TEST_F(OptionsTest, ConvertApplyThenCancelKeepsTheConversion) {
    edited_project();
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        click_apply(d);
        EXPECT_FALSE(d.converted());
        click_cancel(d);
    });
    EXPECT_EQ(saved().options.units, "US");
}

TEST_F(OptionsTest, RelabelOnlyKeepsTheShownNumbersAndActsAtApply) {
    edited_project();
    project().options.deflection_limit = 3.5;
    core::Project expected = project();
    core::convert::relabel_project(expected, "US");
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Relabel only")};
        pick(d, d.us_button());
        EXPECT_TRUE(d.relabel_pending());
        EXPECT_EQ(project().options.units, "SI");
        EXPECT_EQ(d.numeric_field("deflection_limit")->text(), drawing::common::fmt_num(3.5));
        for (QLabel* l : d.unit_labels()) EXPECT_EQ(l->text(), QStringLiteral("in"));
        // The copy says US now: SI asks again, and converts nothing.
        box_answers = {QStringLiteral("Cancel")};
        pick(d, d.si_button());
        EXPECT_EQ(questions.size(), 2);
        EXPECT_TRUE(d.us_button()->isChecked());
        click_ok(d);
    });
    const core::Project p = saved();
    EXPECT_EQ(p.options.units, "US");
    EXPECT_EQ(p.options.deflection_limit, 3.5);
    EXPECT_EQ(p.pile_total_length, expected.pile_total_length);
}

// An edited project of 300 load-test levels, large enough to be converted
// behind the window, as it stands before the dialog and its undo depth.
class LargeProjectOptionsTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        edited_project();
        testing::add_load_test_levels(project(), 300);
        before = project();
        depth = win->document().undo_stack().size();
    }

    core::Project before;
    std::size_t depth = 0;
};

// A large project converts behind the window, as the dialog stands; the
// progress dialog's Cancel converts nothing, and the buttons stand on the
// project's system again.
TEST_F(LargeProjectOptionsTest, ALargeProjectConvertsBehindTheDialogAndItsCancelConvertsNothing) {
    core::Project expected = before;
    core::convert::convert_project(expected, "US");
    run([&](OptionsDialog& d) {
        runs::set_units_conversion_hook([] { core::CANCEL_EVENT.set(); });
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        EXPECT_TRUE(d.si_button()->isChecked());
        EXPECT_FALSE(d.converted());
        EXPECT_TRUE(core::project::same_saved(project(), before));
        EXPECT_EQ(win->document().undo_stack().size(), depth);

        bool behind = false;
        runs::set_units_conversion_hook([&] { behind = runs::background_run_active(); });
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        runs::set_units_conversion_hook({});
        EXPECT_TRUE(behind);
        EXPECT_TRUE(d.converted());
        EXPECT_TRUE(d.us_button()->isChecked());
        EXPECT_TRUE(core::project::same_saved(project(), expected));
        EXPECT_EQ(win->document().undo_stack().size(), depth + 1);
        click_ok(d);
    });
}

// A large project's relabelling at Apply is made behind the dialog; its
// Cancel applies nothing and leaves the relabelling pending for the next
// Apply or OK.
TEST_F(LargeProjectOptionsTest, ALargeProjectIsRelabelledBehindTheDialogAndItsCancelAppliesNothing) {
    core::Project expected = before;
    core::convert::relabel_project(expected, "US");
    bool behind = false;
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Relabel only")};
        pick(d, d.us_button());
        runs::set_units_conversion_hook([] { core::CANCEL_EVENT.set(); });
        click_apply(d);
        EXPECT_TRUE(d.relabel_pending());
        EXPECT_TRUE(core::project::same_saved(project(), before));
        EXPECT_EQ(win->document().undo_stack().size(), depth);
        runs::set_units_conversion_hook([&] { behind = runs::background_run_active(); });
        click_ok(d);
        runs::set_units_conversion_hook({});
    });
    EXPECT_TRUE(behind);
    EXPECT_EQ(win->document().undo_stack().size(), depth + 1);
    EXPECT_EQ(project().load_test.points.size(), expected.load_test.points.size());
    EXPECT_TRUE(core::project::same_saved(project().load_test.points[7], expected.load_test.points[7]));
    EXPECT_EQ(saved().options.units, "US");
}

TEST_F(OptionsTest, CancelInTheQuestionChangesNothing) {
    edited_project();
    const core::Project before = project();
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Cancel")};
        pick(d, d.us_button());
        EXPECT_EQ(questions.size(), 1);
        EXPECT_TRUE(d.si_button()->isChecked());
        EXPECT_EQ(d.working().units, "SI");
        click_ok(d);
    });
    EXPECT_TRUE(core::project::same_saved(project(), before));
}

// Sixteen numbers the conversion cannot classify: nothing converts, the
// refusal lists the first fifteen, the buttons stand on the project's system.
TEST_F(OptionsTest, ValuesThatCannotBeClassifiedBlockTheConversion) {
    edited_project();
    for (int i = 0; i < 16; ++i) {
        project().sections.front().params.set("mystery_" + std::to_string(10 + i), core::Value(1.0 + i));
    }
    project().extra.set("note", core::Value(2.0));
    const core::Project before = project();
    const std::size_t depth = win->document().undo_stack().size();
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].title, QStringLiteral("Unit conversion blocked"));
        const QStringList lines = host.asked[0].text.split(u'\n');
        ASSERT_EQ(lines.size(), 17);
        EXPECT_EQ(lines[1], QString());
        EXPECT_TRUE(lines[2].contains(QStringLiteral("mystery_10")));
        EXPECT_FALSE(host.asked[0].text.contains(QStringLiteral("mystery_25")));
        EXPECT_FALSE(host.asked[0].text.contains(QStringLiteral("extra[")));
        EXPECT_TRUE(d.si_button()->isChecked());
        EXPECT_FALSE(d.converted());
        click_ok(d);
    });
    EXPECT_TRUE(core::project::same_saved(project(), before));
    EXPECT_EQ(win->document().undo_stack().size(), depth);
}

// A number the conversion or the relabelling would re-store past the range
// of a double blocks either, naming it, and the project stays as it was.
TEST_F(OptionsTest, AValueThatWouldOverflowBlocksConvertingAndRelabelling) {
    edited_project();
    project().top_elevation = 1.7e308;
    const core::Project before = project();
    const std::size_t depth = win->document().undo_stack().size();
    const bool accepted = run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].title, QStringLiteral("Unit conversion blocked"));
        EXPECT_TRUE(host.asked[0].text.contains(QStringLiteral("top_elevation = 1.7e+308"))) << host.asked[0].text.toStdString();
        EXPECT_TRUE(d.si_button()->isChecked());
        EXPECT_FALSE(d.converted());
        box_answers = {QStringLiteral("Relabel only")};
        pick(d, d.us_button());
        EXPECT_TRUE(d.relabel_pending());
        click_ok(d);
        ASSERT_EQ(host.asked.size(), 2u);
        EXPECT_EQ(host.asked[1].title, QStringLiteral("Unit conversion blocked"));
        EXPECT_TRUE(host.asked[1].text.contains(QStringLiteral("top_elevation = 1.7e+308"))) << host.asked[1].text.toStdString();
    });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(core::project::same_saved(project(), before));
    EXPECT_EQ(win->document().undo_stack().size(), depth);
}

TEST_F(OptionsTest, FreeFormExtrasAloneNeverStopAConversion) {
    edited_project();
    project().extra.set("note", core::Value(2.0));
    run([&](OptionsDialog& d) {
        box_answers = {QStringLiteral("Convert values")};
        pick(d, d.us_button());
        EXPECT_TRUE(host.asked.empty());
        click_ok(d);
    });
    EXPECT_EQ(saved().options.units, "US");
}

}  // namespace
}  // namespace kelvara::ui::main_window
