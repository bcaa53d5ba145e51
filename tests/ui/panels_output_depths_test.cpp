// The Output Depths step: the pile head's position text, the shift box
// and button (one undo step, shifts past the pile's length, refused texts),
// the report box and its two forms, and the output-depth count and editor.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/output_depths/depth_summary.h"
#include "ui/panels/output_depths/output_depths_panel.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// A scripted pop-up shown and active, so that its cells take typing.
void show_active(QDialog& d) {
    // A window can become active only once it is shown, so the order matters. The wait gives up
    // after a time-out, which is recorded as a failed expectation while the caller's script goes
    // on.
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
}

// The three layers add up to 20, the pile's own length. `scale` turns the caller's unit into the
// stored one: a US pile is written in feet with scale 12, so a `free` of 1.0 is stored as 12
// inches and the first layer as 36.
core::Project pile(const std::string& units, double free, double scale = 1.0) {
    core::Project p;
    p.options.units = units;
    p.pile_total_length = 20.0 * scale;
    p.pile_head_above_ground = free * scale;
    for (double t : {3.0, 5.0, 12.0}) {
        core::Layer l;
        l.thickness = t * scale;
        p.layers.push_back(l);
    }
    return p;
}

class OutputDepthsTest : public ::testing::Test {
protected:
    OutputDepthsPanel& panel() { return built.panel; }
    // Refers to the live project, so a test that compares across a change has to take a copy
    // first.
    const core::Project& proj() const { return host.doc.project(); }
    std::string label() { return panel().shift_label()->text().toStdString(); }
    PanelTestHost host;
    // Built from `host` and therefore declared after it: members are constructed in this order and
    // destroyed in reverse, so the panel goes before its host.
    test::Built<OutputDepthsPanel> built{host};
};

TEST_F(OutputDepthsTest, ThePositionTextOfTheHead) {
    struct Case {
        const char* units;
        double free;
        const char* want;
    };
    // The wording changes between 1e-13, which still counts as at the ground, and 1e-12, which
    // does not; the number printed is the stored one in either case. US lengths are stored in
    // inches and shown in feet: 18 / 12 = 1.5.
    const Case cases[] = {
        {"SI", 1.5, "Pile head is 1.5 m ABOVE the ground surface. Top of layer 1 relative to pile head: 1.5 m."},
        {"SI", -2.0, "Pile head is 2 m BELOW the ground surface. Top of layer 1 relative to pile head: -2 m."},
        {"SI", 0.0, "Pile head is at the ground surface. Top of layer 1 relative to pile head: 0 m."},
        {"SI", 1e-13, "Pile head is at the ground surface. Top of layer 1 relative to pile head: 1e-13 m."},
        {"SI", -1e-12, "Pile head is 1e-12 m BELOW the ground surface. Top of layer 1 relative to pile head: -1e-12 m."},
        {"US", 18.0, "Pile head is 1.5 ft ABOVE the ground surface. Top of layer 1 relative to pile head: 1.5 ft."},
    };
    for (const Case& c : cases) {
        core::Project p;
        p.options.units = c.units;
        p.pile_head_above_ground = c.free;
        // One panel serves all the cases, so each opening must replace the text left by the case
        // before.
        host.open(p);
        EXPECT_EQ(label(), c.want) << c.free;
    }
}

TEST_F(OutputDepthsTest, AShiftIsOneUndoStepAndMovesOnlyTheFreeLength) {
    host.open(pile("SI", 1.5));
    const core::Project before = proj();
    test::type_into(panel().shift_edit(), QStringLiteral("1.5"));
    EXPECT_EQ(proj().elevation_shift, 1.5);
    EXPECT_EQ(proj().pile_head_above_ground, 1.5) << "typing does not move the pile";
    panel().shift_button()->click();
    // The shift is subtracted from the free length, 1.5 - 1.5 = 0, and is then reset, so that a
    // second click would not apply it again.
    EXPECT_EQ(proj().pile_head_above_ground, 0.0);
    EXPECT_EQ(proj().elevation_shift, 0.0);
    EXPECT_EQ(proj().layers, before.layers);
    EXPECT_EQ(panel().shift_edit()->text(), QStringLiteral("0"));
    EXPECT_EQ(label(), "Pile head is at the ground surface. Top of layer 1 relative to pile head: 0 m.");
    // Typing the shift is the first step and applying it the second. The click changes two fields,
    // the free length and the pending shift, but adds a single step, so one undo must restore
    // both.
    EXPECT_EQ(host.undo_steps(), 2u);
    host.doc.replace(*host.doc.take_undo_step());
    EXPECT_EQ(proj().pile_head_above_ground, 1.5);
    EXPECT_EQ(proj().elevation_shift, 1.5) << "undo brings the pending shift back";
}

TEST_F(OutputDepthsTest, AZeroShiftRefreshesOnlyAndTwoShiftsAddUp) {
    host.open(pile("SI", 0.0));
    // Ticking the choice does not rewrite the report by itself here; the report button is what
    // puts the elevations form in the box, which gives the zero shift below something to replace.
    panel().datum_choice()->setChecked(true);
    panel().report_button()->click();
    EXPECT_TRUE(panel().report()->toPlainText().startsWith(QStringLiteral("Summary of elevations")));
    panel().shift_button()->click();
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
    EXPECT_TRUE(panel().report()->toPlainText().startsWith(QStringLiteral("Summary of depths"))) << "refilled";
    // Each pass adds two steps, one for the typed value and one for the click, which makes the
    // four counted below. The head goes from 0 to -1 to -2.
    for (int i = 0; i < 2; ++i) {
        test::type_into(panel().shift_edit(), QStringLiteral("1"));
        panel().shift_button()->click();
    }
    EXPECT_EQ(proj().pile_head_above_ground, -2.0);
    EXPECT_EQ(label(), "Pile head is 2 m BELOW the ground surface. Top of layer 1 relative to pile head: -2 m.");
    EXPECT_EQ(host.undo_steps(), 4u);
}

TEST_F(OutputDepthsTest, AShiftLargerThanThePileIsAppliedAsTyped) {
    // With scale 12 the free length is 12 inches and the pile 240. Shifting by -600 gives 12 + 600
    // = 612 inches, or 51 ft, far beyond the pile's length: the value is not clamped.
    host.open(pile("US", 1.0, 12.0));
    test::type_into(panel().shift_edit(), QStringLiteral("-50"));
    EXPECT_EQ(proj().elevation_shift, -600.0) << "feet typed, inches stored";
    panel().shift_button()->click();
    EXPECT_EQ(proj().pile_head_above_ground, 612.0);
    EXPECT_EQ(label(), "Pile head is 51 ft ABOVE the ground surface. Top of layer 1 relative to pile head: 51 ft.");
    test::type_into(panel().shift_edit(), QStringLiteral("100"));
    panel().shift_button()->click();
    EXPECT_EQ(proj().pile_head_above_ground, 612.0 - 1200.0);
    // After the second shift the head is at 612 - 1200 = -588 inches, or -49 ft. Layer 1 is 3 ft
    // thick, so it runs from -49 to -46. The match includes the padding between the columns.
    EXPECT_TRUE(panel().report()->toPlainText().contains(QStringLiteral("     1        -49.000        -46.000          3.000")))
        << panel().report()->toPlainText().toStdString();
}

TEST_F(OutputDepthsTest, ARefusedShiftKeepsTheStoredValue) {
    host.open(pile("SI", 1.0));
    test::type_into(panel().shift_edit(), QStringLiteral("0.5"));
    // The texts fail in different ways: "abc" is no number, "nan" and the infinities are not
    // finite, and "1e999" is beyond the range of a double. The status is cleared on each pass, so
    // that the message must come from this text.
    for (const char* bad : {"abc", "nan", "inf", "-inf", "1e999"}) {
        host.status.clear();
        test::type_into(panel().shift_edit(), QString::fromLatin1(bad));
        EXPECT_EQ(proj().elevation_shift, 0.5) << bad;
        EXPECT_EQ(host.status, QStringLiteral("Correct the highlighted numeric value before continuing.")) << bad;
        EXPECT_TRUE(panel().shift_edit()->property(common::INVALID_PROPERTY).toBool()) << bad;
    }
    // The box still shows the last refused text, but the button works from the project: 1.0 - 0.5
    // = 0.5.
    panel().shift_button()->click();
    EXPECT_EQ(proj().pile_head_above_ground, 0.5) << "the stored shift is applied";
}

TEST_F(OutputDepthsTest, TheReportFollowsTheChoiceAndTheGroundElevation) {
    host.open(pile("SI", 1.0));
    // The expected text comes from `depth_summary` itself, so this test is about which arguments
    // the panel uses. Leaving out the third gives the depths form; passing a ground elevation
    // gives the elevations form.
    EXPECT_EQ(panel().report()->toPlainText(), depth_summary(proj(), QStringLiteral("m")));
    panel().datum_choice()->setChecked(true);
    test::type_into(panel().ground_edit(), QStringLiteral("100"));
    panel().report_button()->click();
    EXPECT_EQ(panel().report()->toPlainText(), depth_summary(proj(), QStringLiteral("m"), 100.0));
    test::type_into(panel().ground_edit(), QStringLiteral("x"));
    panel().report_button()->click();
    // A ground elevation that cannot be read counts as 0 and the report is still written.
    EXPECT_EQ(panel().report()->toPlainText(), depth_summary(proj(), QStringLiteral("m"), 0.0));
    panel().show();
    // Showing the step puts the depths form back, even though the elevations choice stays ticked.
    EXPECT_EQ(panel().report()->toPlainText(), depth_summary(proj(), QStringLiteral("m")));
    EXPECT_TRUE(panel().datum_choice()->isChecked()) << "the choice is the widgets' own";
}

TEST_F(OutputDepthsTest, TheOutputDepthEditorCountsAndEditsTheOpenProject) {
    host.open(pile("SI", 1.0));
    EXPECT_EQ(panel().count_label()->text(), QStringLiteral("0 output depth(s) defined."));
    test::ScriptedDialogs dialogs;
    // Declared after `dialogs`, so the scope ends before the scripted host it refers to is
    // destroyed.
    const common::ScopedDialogHost scoped(dialogs);
    dialogs.on_dialog = [](QDialog& d) {
        auto& t = *dynamic_cast<dialogs::input_data::CurveTableDialog&>(d).table();
        EXPECT_EQ(t.header_labels(), QStringList{QStringLiteral("Depth (m)")});
        show_active(d);
        t.add_row();
        // The comma is accepted as a decimal mark and gives 4.5.
        test::type_into_cell(t.table(), 0, 0, QStringLiteral("4,5"));
        d.hide();
        // Rejected does not discard the edit: the row is expected in the project afterwards.
        // Adding the row and typing in it together count as one undo step.
        return QDialog::Rejected;
    };
    panel().depths_button()->click();
    ASSERT_EQ(proj().output_depths.size(), 1u);
    EXPECT_EQ(proj().output_depths[0], (core::CurvePoint{4.5, 0.0}));
    EXPECT_EQ(panel().count_label()->text(), QStringLiteral("1 output depth(s) defined."));
    EXPECT_EQ(host.undo_steps(), 1u);
}

TEST_F(OutputDepthsTest, ABlankProjectShowsNoNumbers) {
    core::Project p;
    p.is_blank_project = true;
    p.pile_head_above_ground = 1.0;
    host.open(p);
    EXPECT_EQ(panel().shift_edit()->text(), QString());
    // The numbers are left empty, hence the double spaces before "m", but the wording still
    // follows the stored free length of 1.0 and says ABOVE.
    EXPECT_EQ(label(), "Pile head is  m ABOVE the ground surface. Top of layer 1 relative to pile head:  m.");
}

}  // namespace
}  // namespace kelvara::ui::panels
