// The section editor's dependent inputs after each edit: the elastic
// outline, gates and visibility, the reinforcement tools, custom bars in
// the bar choices, strand sizes and rows, the prestress box and the rolled
// steel shapes.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "core/catalog/strands.h"
#include "core/steel_shapes/shape_table.h"
#include "support/temp_dir.h"
#include "ui/dialogs/section_editor/catalogue_cache.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"
#include "section_editor_test_support.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::List;
using core::Map;
using core::Value;
using namespace test_support;

// Returns a reference into the dialog's section, not a copy. A test that compares against the
// state before a later edit must copy the Value first, as the deleted-bar test does with bar_area.
const Value& section_editor_logic_param(SectionEditorDialog& d, const char* key) { return d.result_section().params.at(key); }

// Takes the first form that has a row for the key and reads the row's own hidden state. isHidden
// is used because isVisible would also be false whenever a parent, such as an unselected tab, is
// off screen. A key that no form holds gives false too, just like a hidden row.
bool shown(SectionEditorDialog& d, const char* key) {
    for (form_kit::FieldForm* f : d.forms())
        if (QWidget* row = f->row_container(key)) return !row->isHidden();
    return false;
}

// Gives the caption from the first form that labels the key, or an empty string when none does, so
// a comparison with expected text fails instead of crashing.
QString label(SectionEditorDialog& d, const char* key) {
    for (form_kit::FieldForm* f : d.forms())
        if (QLabel* l = f->row_label(key)) return l->text();
    return {};
}

// Searches the widget's whole child tree and compares the full caption, so a button inside a
// nested tab or box is found as well. Returns null when no caption matches exactly.
QPushButton* section_editor_logic_button(QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(SectionEditorElastic, OutlineDimensionsAndAutomaticProperties) {
    // The section names no structural shape, and the checks below expect the circular outline: the
    // diameter stays editable, while the stored 300 and 200 widths are reset to 0 and their fields
    // locked.
    auto d = dialog_for("elastic", {{"width", 300.0}, {"width_bottom", 200.0}, {"diameter", 500.0}});
    EXPECT_EQ(section_editor_logic_param(*d, "width"), Value(0.0));
    EXPECT_EQ(section_editor_logic_param(*d, "width_bottom"), Value(0.0));
    EXPECT_FALSE(d->field("width")->isEnabled());
    EXPECT_FALSE(shown(*d, "width"));
    EXPECT_TRUE(d->field("diameter")->isEnabled());
    EXPECT_EQ(label(*d, "diameter"), QStringLiteral("Section Diameter:"));
    // A solid circle of diameter 500 gives pi / 4 * 250000, about 196349.5. The field is locked
    // because the value is derived, and its tooltip has to say so.
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*d, "area").as_real(), M_PI / 4.0 * 500.0 * 500.0);
    EXPECT_FALSE(d->field("area")->isEnabled());
    EXPECT_EQ(d->field("area")->toolTip(), QStringLiteral("Computed automatically from the cross-section dimensions."));
    EXPECT_EQ(section_editor_logic_param(*d, "aisc_family"), Value(""));

    // No formula: the box is disabled and unticked, its choice remembered.
    pick(d->field("structural_shape"), QStringLiteral("general"));
    // This pointer is read again after the next shape is picked, so a change of shape must update
    // the existing check box and not rebuild the form around it.
    auto* automatic = qobject_cast<QCheckBox*>(d->field("auto_props"));
    EXPECT_FALSE(automatic->isEnabled());
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_EQ(automatic->toolTip(),
              QString::fromUtf8("No automatic formula for this shape \u2014 enter the values manually."));
    EXPECT_TRUE(d->field("area")->isEnabled());
    EXPECT_EQ(d->field("area")->toolTip(), QStringLiteral("Enter manually for this shape."));
    EXPECT_EQ(d->field("inertia_bottom")->toolTip(), QStringLiteral("Enter manually for this shape (0 = prismatic)."));
    EXPECT_EQ(label(*d, "diameter"), QStringLiteral("Equivalent Diameter:"));
    pick(d->field("structural_shape"), QStringLiteral("circular"));
    // The tick comes back without the user touching it: the general shape only suspended the
    // choice, and both the box and the stored auto_props must show it restored.
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_EQ(section_editor_logic_param(*d, "auto_props"), Value(true));

    // The form shows the area to 8 decimals; the section keeps it unrounded.
    auto r = dialog_for("elastic", {{"structural_shape", "rectangular"}, {"width", 0.123456789}, {"depth", 1.0}});
    EXPECT_EQ(section_editor_logic_param(*r, "area"), Value(0.123456789));
    // A commit gathers the form's values again. If it read the area back from its text,
    // 0.123456789 would return as 0.12345679, so the exact comparison after it proves that the
    // unrounded value survives.
    r->commit();
    EXPECT_EQ(section_editor_logic_param(*r, "area"), Value(0.123456789));
    // Bottom inertia from the bottom width and the top depth.
    finish_typing(r->field("width_bottom"), QStringLiteral("0.5"));
    // With a bottom width of 0.5 and no bottom depth, the top depth of 1.0 is used: 0.5 * 1.0^3 /
    // 12, about 0.041667.
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*r, "inertia_bottom").as_real(), 0.5 * 1.0 / 12.0);

    // An H shape has one inertia along its whole length, so the bottom value of 5.0 given here
    // must be cleared to 0 and its field locked, not carried along unseen.
    auto h = dialog_for("elastic", {{"structural_shape", "h_strong"}, {"width", 300.0}, {"depth", 400.0},
                                    {"flange_thickness", 20.0}, {"web_thickness", 10.0}, {"inertia_bottom", 5.0}});
    EXPECT_EQ(section_editor_logic_param(*h, "inertia_bottom"), Value(0.0));
    EXPECT_FALSE(h->field("inertia_bottom")->isEnabled());
    EXPECT_EQ(h->field("inertia_bottom")->toolTip(),
              QStringLiteral("Not used for this shape: one value applies along the whole section."));
    EXPECT_EQ(label(*h, "width"), QStringLiteral("Flange Width:"));
}

TEST(SectionEditorGates, PlainConcreteManualPatternAndBarValues) {
    auto d = dialog_for("round_concrete", {{"num_bars", 8}});
    // No bar size is given, so this checks the default: 0.79 in² * 645.16 = 509.6764 mm².
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*d, "bar_area").as_real(), 509.6764);
    // Plain concrete hides the inputs for longitudinal bars and locks strain hardening, but the
    // transverse spacing stays editable because it does not depend on those bars.
    tick(d->field("plain_no_rebars"), true);
    for (const char* key : {"bar_size", "num_bars", "cover", "ring2"}) EXPECT_FALSE(shown(*d, key)) << key;
    EXPECT_FALSE(d->field("strain_harden")->isEnabled());
    EXPECT_TRUE(d->field("tr_spacing")->isEnabled());
    // The box is unticked before the pattern changes. Both of them hide num_bars, so leaving it
    // ticked would mask what the manual pattern does on its own.
    tick(d->field("plain_no_rebars"), false);
    pick(d->field("pattern"), QStringLiteral("manual"));
    EXPECT_FALSE(shown(*d, "num_bars"));
    EXPECT_FALSE(d->field("bar_size")->isEnabled());
    EXPECT_FALSE(d->field("bundle")->isEnabled());
    EXPECT_TRUE(section_editor_logic_button(*d, QStringLiteral("Edit Bar Positions"))->isEnabled());
    // The size and number tool stays available in manual mode because its answer can lead back to
    // an automatic pattern, as the rebar tools test shows.
    EXPECT_TRUE(section_editor_logic_button(*d, QStringLiteral("Rebar Size/Number Options"))->isEnabled());

    auto empty = dialog_for("rect_concrete", {{"bar_size", ""}, {"num_bars", 8}});
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*empty, "bar_area").as_real(), 509.6764);
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*empty, "bar_dia").as_real(), 25.4);
    // The same bar in US units: 0.79 in² and 1.0 in correspond to the 509.6764 mm² and 25.4 mm
    // checked just above, so the look-up must follow the section's units.
    auto us = dialog_for("rect_concrete", {{"bar_size", ""}, {"num_bars", 8}}, "US");
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*us, "bar_area").as_real(), 0.79);
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*us, "bar_dia").as_real(), 1.0);
    auto custom = dialog_for("rect_concrete", {{"bar_size", "custom"}, {"bar_dia", 20.0}, {"num_bars", 8}});
    // A custom bar has no table entry, so its area comes from the typed diameter: pi * 20² / 4,
    // about 314.16.
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*custom, "bar_area").as_real(), M_PI * 20.0 * 20.0 / 4.0);
    // Passes when bundling is either hidden or locked. The field is looked up only if its row is
    // shown.
    EXPECT_FALSE(shown(*custom, "bundle") && custom->field("bundle")->isEnabled());

    // LRFD enables the shear capacity, except for the plain elastic type.
    EditorContext lrfd;
    lrfd.lrfd = true;
    EXPECT_TRUE(dialog_for(section_of("elastic_mcap"), lrfd)->field("shear_cap")->isEnabled());
    EXPECT_FALSE(dialog_for(section_of("elastic"), lrfd)->field("shear_cap")->isEnabled());
    // The default context leaves the design flag off, which shows that the context, and not the
    // section type alone, opens this field.
    EXPECT_FALSE(dialog_for("elastic_mcap")->field("shear_cap")->isEnabled());
}

TEST(SectionEditorGates, RolledShapeFamiliesAndCasingCores) {
    // A round tube has no flange, so that row goes and the depth is captioned as an outside
    // diameter. The plain HSS family below keeps the ordinary depth caption.
    auto pipe = dialog_for("aisc_strong", {{"aisc_family", "HSS Round"}});
    EXPECT_FALSE(shown(*pipe, "flange_width"));
    EXPECT_TRUE(shown(*pipe, "wall_thickness"));
    EXPECT_EQ(label(*pipe, "depth"), QStringLiteral("Outside Diameter:"));
    auto hss = dialog_for("aisc_strong", {{"aisc_family", "HSS"}});
    EXPECT_EQ(label(*hss, "depth"), QStringLiteral("Section Depth:"));

    // The core type decides which dimensions apply: a box is described by its depth, not a
    // diameter, and being hollow it can be filled with concrete.
    auto core_box = dialog_for("round_casing_core", {{"core_type", "box"}, {"num_bars", 8}});
    EXPECT_FALSE(shown(*core_box, "core_diameter"));
    EXPECT_TRUE(shown(*core_box, "core_depth"));
    EXPECT_TRUE(core_box->field("core_filled")->isEnabled());
    // A rolled W core has no cavity to fill, and its depth belongs to the chosen shape, so both
    // fields are locked.
    auto core_w = dialog_for("round_casing_core", {{"core_type", "aisc_strong"}, {"core_aisc_family", "W"}, {"num_bars", 8}});
    EXPECT_FALSE(core_w->field("core_filled")->isEnabled());
    EXPECT_FALSE(core_w->field("core_depth")->isEnabled());
    // Switching the same dialog to a pipe must release the depth again. A lock left over from the
    // rolled shape would leave the user unable to enter it.
    pick(core_w->field("core_type"), QStringLiteral("steel_pipe"));
    EXPECT_TRUE(core_w->field("core_depth")->isEnabled());
}

TEST(SectionEditorRolledShapes, FamilyShapeAndUnits) {
    auto d = dialog_for("aisc_strong");
    const std::vector<std::string> hp = core::steel_shapes::shapes_for("HP");
    // With neither family nor size given, the editor settles on the HP family and its first shape,
    // so the section never opens with the size blank.
    EXPECT_EQ(section_editor_logic_param(*d, "aisc_size"), Value(hp.front()));
    pick(d->field("aisc_family"), QStringLiteral("W"));
    const std::string w = core::steel_shapes::shapes_for("W").front();
    // The old HP size does not exist in the W family, so the selection moves to the first W shape
    // and the properties below are filled from that record.
    EXPECT_EQ(section_editor_logic_param(*d, "aisc_size"), Value(w));
    const core::steel_shapes::ShapeRecord rec = *core::steel_shapes::get(w);
    // Table values are stored rounded half to even at 4 decimals. Rounding the expected number the
    // same way is what allows an exact comparison here.
    EXPECT_EQ(section_editor_logic_param(*d, "area"), Value(core::round_half_even(rec.si.A, 4)));
    EXPECT_EQ(section_editor_logic_param(*d, "inertia"), Value(core::round_half_even(rec.si.Ix, 4)));
    for (const char* key : {"depth", "flange_width", "area", "inertia"}) EXPECT_FALSE(d->field(key)->isEnabled()) << key;
    auto* shapes = qobject_cast<QComboBox*>(d->field("aisc_size"));
    const int count = shapes->count();
    // A commit runs the dependent pass again. The shape list must be refilled, not appended to, so
    // its length stays the same.
    d->commit();
    EXPECT_EQ(shapes->count(), count);

    auto weak = dialog_for("aisc_weak", {{"aisc_family", "W"}}, "US");
    // Bending about the weak axis takes Iy where the strong type takes Ix, and the US section
    // reads the record's US values instead of the SI ones.
    EXPECT_EQ(section_editor_logic_param(*weak, "inertia"), Value(core::round_half_even(rec.us.Iy, 4)));

    // A size saved under an older spelling is replaced by the table's canonical name on opening,
    // so later look-ups by name find it.
    auto old = dialog_for("aisc_strong", {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6STD"}});
    EXPECT_EQ(section_editor_logic_param(*old, "aisc_size"), Value(core::steel_shapes::canonical_name("Pipe6STD")));

    // The weak-axis elastic shape does not keep the Pipe family: the editor moves it to W and
    // takes the first W shape, since a size from the former family would no longer match.
    auto elastic = dialog_for("elastic", {{"structural_shape", "aisc_weak"}, {"aisc_family", "Pipe"}});
    EXPECT_EQ(section_editor_logic_param(*elastic, "aisc_family"), Value("W"));
    EXPECT_EQ(section_editor_logic_param(*elastic, "aisc_size"), Value(w));
    EXPECT_EQ(elastic->field("width")->toolTip(), QStringLiteral("Filled from the AISC shape database."));

    // A name the table does not hold, in a family without shapes: nothing filled.
    auto none = dialog_for("aisc_strong", {{"aisc_family", "Zed"}, {"aisc_size", "Z99"}, {"depth", 7.0}});
    EXPECT_EQ(section_editor_logic_param(*none, "aisc_size"), Value("Z99"));
    EXPECT_EQ(section_editor_logic_param(*none, "depth"), Value(7.0));
    EXPECT_FALSE(none->field("depth")->isEnabled());
}

TEST(SectionEditorStrands, SizesFollowTheStrandType) {
    auto d = dialog_for("round_ps", {{"strand_type", "g270"}});
    auto* sizes = qobject_cast<QComboBox*>(d->field("strand_size"));
    pick(d->field("strand_type"), QStringLiteral("cfcc"));
    // Later lines index the first entry, so the count is asserted and stops the test if the list
    // was not refilled for the new type.
    ASSERT_EQ(sizes->count(), 3);
    EXPECT_EQ(sizes->itemText(0), QString::fromUtf8("\u230010.2 mm CFCC  \u00B7  A=0.0896 in\u00B2  \u00B7  fpu 354 ksi"));
    EXPECT_EQ(section_editor_logic_param(*d, "strand_size"), Value("0.4\" CFCC A=0.0896"));
    // The strand table offers sizes in its own first column. Those choices must be replaced
    // together with the combo box, or a row could still pick a size of the previous type.
    EXPECT_EQ(d->strand_table()->columns()[0].choices.size(), 3u);

    // A CFCC size that is not in the list is matched to an existing one. The expected key is built
    // from 12.5 / 25.4 = 0.4921 and 76 / 645.16 = 0.1178, close to the stored 0.5 and 0.12.
    auto nearest = dialog_for("round_ps", {{"strand_type", "cfcc"}, {"strand_size", "0.5\" CFCC A=0.12"}});
    EXPECT_EQ(section_editor_logic_param(*nearest, "strand_size"), Value(core::catalog::cfcc_key(0.4921259842519685, 0.1178002356004712)));

    // For this strand type an unknown size is not replaced. It is added as the last choice and
    // stays selected, so opening an imported section does not change its data.
    auto imported = dialog_for("round_ps", {{"strand_type", "g270"}, {"strand_size", "odd strand"}});
    auto* list = qobject_cast<QComboBox*>(imported->field("strand_size"));
    EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("Imported size  -  odd strand"));
    EXPECT_EQ(section_editor_logic_param(*imported, "strand_size"), Value("odd strand"));
}

TEST(SectionEditorStrands, RowsFollowTheTypeAndTheTableAreaTheSize) {
    // The two rows cover different gaps: the first has an unknown size with an area of 0.036, the
    // second has neither a size nor an area.
    const List rows = {Value(Map{{"size", "x"}, {"x", 0.0}, {"y", 0.0}, {"area", 0.036}}),
                       Value(Map{{"x", 1.0}, {"y", 0.0}})};
    auto d = dialog_for("round_ps", {{"strand_type", "g250"}, {"ps_auto", false}, {"strand_layout", rows}});
    // Opening alone must leave the rows untouched, even with the unknown size. They are converted
    // only when the strand type is changed.
    EXPECT_EQ(section_editor_logic_param(*d, "strand_layout"), Value(rows));
    pick(d->field("strand_type"), QStringLiteral("g270"));
    const List& now = section_editor_logic_param(*d, "strand_layout").as_list();
    // The first row receives a size that belongs to the new type, together with that size's area.
    // The second had nothing to convert, so it takes the size currently selected in the form.
    EXPECT_EQ(now[0].as_map().at("size"), Value("3/8\" 7-wire A=0.085"));
    EXPECT_EQ(now[0].as_map().at("area"), Value(0.085));
    EXPECT_EQ(now[1].as_map().at("size"), section_editor_logic_param(*d, "strand_size"));
    // An area typed by hand goes back to the area of the row's size.
    d->strand_table()->table()->item(0, 3)->setText(QStringLiteral("0.5"));
    // Column 3 holds the area, which belongs to the size. The section and the visible cell are
    // both checked, since correcting only one would leave them in disagreement.
    EXPECT_EQ(section_editor_logic_param(*d, "strand_layout").as_list()[0].as_map().at("area"), Value(0.085));
    EXPECT_EQ(d->strand_table()->table()->item(0, 3)->text(), QStringLiteral("0.085"));
    // The strand tab and the edit button show while the strands are placed by hand.
    const int tab = d->tabs()->indexOf(d->strand_table()->parentWidget());
    // Hiding a tab keeps its index, so the index found once through the table's parent page stays
    // usable for the check after ps_auto is ticked.
    EXPECT_TRUE(d->tabs()->isTabVisible(tab));
    tick(d->field("ps_auto"), true);
    EXPECT_FALSE(d->tabs()->isTabVisible(tab));
}

TEST(SectionEditorPrestressBox, SeventyPercentAndTheBand) {
    auto d = dialog_for("square_ps", {{"width", 18.0}, {"strand_type", "g270"}, {"n_strands", 8}}, "US");
    QPushButton* compute = section_editor_logic_button(*d, QStringLiteral("Compute 70% Prestress Force and Stress"));
    ASSERT_NE(compute, nullptr);
    compute->click();
    // One strand carries 28917 lbs, so 8 * 28917 = 231336. The force goes to the section and to
    // the field alike.
    EXPECT_EQ(section_editor_logic_param(*d, "ps_force"), Value(231336.0));
    EXPECT_EQ(text_of(d->field("ps_force")), QStringLiteral("231336"));
    QStringList values;
    // Only labels inside the button's own box are collected, so the same number elsewhere in the
    // dialog cannot satisfy the check. After losses the force is 0.85 * 231336 = 196636, and over
    // 18 * 18 = 324 in² this gives 606.9 psi.
    for (QLabel* l : compute->parentWidget()->findChildren<QLabel*>()) values << l->text();
    for (const char* v : {"28917 lbs", "231336 lbs", "196636 lbs", "606.9 psi", "OK"})
        EXPECT_TRUE(values.contains(QString::fromUtf8(v))) << v << " in " << values.join(u'|').toStdString();
    // The commit keeps the computed force exactly and refreshes the box.
    finish_typing(d->field("ps_loss_frac"), QStringLiteral("0.5"));
    EXPECT_EQ(section_editor_logic_param(*d, "ps_force"), Value(231336.0));
    values.clear();
    for (QLabel* l : compute->parentWidget()->findChildren<QLabel*>()) values << l->text();
    // A loss of 0.5 leaves 115668 lbs, about 357 psi on the same 324 in², which falls below the
    // accepted band. The force itself must not change, since only the loss was edited.
    EXPECT_TRUE(values.contains(QStringLiteral("too low")));
    // The strand tab shows only while automatic placement is off, so the box is unticked before
    // the edit button is asked to bring that tab to the front.
    tick(d->field("ps_auto"), false);
    section_editor_logic_button(*d, QStringLiteral("Edit Strand Sizes and Positions"))->click();
    EXPECT_EQ(d->tabs()->tabText(d->tabs()->currentIndex()), QStringLiteral("Strand Sizes and Positions"));
}

// Tools that answer as a user would.
class ChosenTools : public SectionTools {
public:
    // These are the prepared answers. An empty optional stands for a tool closed without a choice,
    // so a test can switch between cancelling and accepting by setting or leaving them.
    std::optional<RebarChoice> calculator;
    std::optional<RebarCombination> matrix;
    std::optional<RebarChoice> rebar_calculator(QWidget*, const Map&, std::string_view, std::string_view) override {
        return calculator;
    }
    std::optional<RebarCombination> rebar_options(QWidget*, double area, std::string_view) override {
        // The area is recorded before the answer is returned, so a test can check what the editor
        // passed in even when no combination is chosen.
        gross_area = area;
        return matrix;
    }
    // Only counts the call, which lets a test confirm that the button reached the tool without any
    // window opening.
    void stress_strain(QWidget*, const core::Section&, std::string_view) override { ++viewed; }
    double gross_area = 0.0;
    int viewed = 0;
};

// Rejects every dialog it is asked to run and keeps their titles.
class ToolTitles : public ui::test::RecordingHost {
public:
    // Answers at once without starting the dialog's event loop, so the test does not block. Titles
    // are kept in call order, which the comparison in the test relies on.
    int exec_dialog(QDialog& dialog) override {
        titles << dialog.windowTitle();
        return QDialog::Rejected;
    }
    QStringList titles;
};

TEST(SectionEditorRebarTools, CalculatorMatrixAndTheToolDialogs) {
    // Ownership is shared with the dialog options. The test keeps its own pointer so it can change
    // the prepared answers while a dialog is already open.
    auto tools = std::make_shared<ChosenTools>();
    SectionEditorOptions options;
    options.tools = tools;
    tools->calculator = RebarChoice{"US Std. #10", 12, "b2"};
    SectionEditorDialog round(EditorContext{}, section_of("round_casing", "SI", {{"pattern", "manual"}}), options);
    section_editor_logic_button(round, QStringLiteral("Rebar Size/Number Options"))->click();
    // The section starts with the manual pattern. Accepting a calculated arrangement must return
    // it to the circular one, because 12 bars in b2 bundles describe an automatic layout, not
    // hand-placed positions.
    EXPECT_EQ(section_editor_logic_param(round, "pattern"), Value("circle"));
    EXPECT_EQ(section_editor_logic_param(round, "bar_size"), Value("US Std. #10"));
    EXPECT_EQ(section_editor_logic_param(round, "num_bars"), Value(12));
    EXPECT_EQ(section_editor_logic_param(round, "bundle"), Value("b2"));

    SectionEditorDialog rect(EditorContext{}, section_of("rect_concrete", "SI", {{"width", 400.0}, {"depth", 500.0}}),
                             options);
    section_editor_logic_button(rect, QStringLiteral("Rebar Size/Number Options"))->click();
    // For a rectangle the button asks the combination tool, which has no answer yet. Nothing may
    // be written, but the tool has still received the gross area of 400 * 500 = 200000.
    EXPECT_EQ(section_editor_logic_param(rect, "num_bars"), Value(0));
    EXPECT_DOUBLE_EQ(tools->gross_area, 200000.0);
    tools->matrix = RebarCombination{"US Std. #6", 10};
    section_editor_logic_button(rect, QStringLiteral("Rebar Size/Number Options"))->click();
    EXPECT_EQ(section_editor_logic_param(rect, "bar_size"), Value("US Std. #6"));
    EXPECT_EQ(section_editor_logic_param(rect, "num_bars"), Value(10));
    // A combination holds just a bar size and a count, so the bundle is set to single.
    EXPECT_EQ(section_editor_logic_param(rect, "bundle"), Value("single"));
    section_editor_logic_button(rect, QStringLiteral("View Stress-Strain Curve"))->click();
    EXPECT_EQ(tools->viewed, 1);

    // Without tools of its own the editor runs the program's tool dialogs;
    // a rejected one changes nothing.
    ToolTitles host;
    const common::ScopedDialogHost scoped(host);
    auto plain = dialog_for("round_concrete", {{"num_bars", 8}});
    section_editor_logic_button(*plain, QStringLiteral("Rebar Size/Number Options"))->click();
    section_editor_logic_button(*plain, QStringLiteral("View Stress-Strain Curve"))->click();
    EXPECT_EQ(host.titles, (QStringList{QStringLiteral("Rebar Calculator"), QStringLiteral("Stress-Strain Curve")}));
    // A cancelled tool is not an error, so it must not cause a message either, and the original 8
    // bars stay.
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(section_editor_logic_param(*plain, "num_bars"), Value(8));
}

TEST(SectionEditorRebarTools, SwitchToManualCopiesTheAutomaticLayoutOnce) {
    ui::test::RecordingHost host;
    const common::ScopedDialogHost scoped(host);
    auto d = dialog_for("round_concrete", {{"num_bars", 8}});
    pick(d->field("pattern"), QStringLiteral("manual"));
    const List& rows = section_editor_logic_param(*d, "rebar_layout").as_list();
    // One row per automatic bar. The count is asserted first because the next lines index into the
    // list.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].as_map().at("bar_size"), Value("US Std. #8"));
    // A standard bar is identified by its size name, so its row carries no diameter that could
    // later disagree with the table.
    EXPECT_FALSE(rows[0].as_map().contains("diameter"));

    auto custom = dialog_for("round_concrete", {{"num_bars", 6}, {"bar_size", "custom"}, {"bar_dia", 20.0}});
    pick(custom->field("pattern"), QStringLiteral("manual"));
    const Map& row = section_editor_logic_param(*custom, "rebar_layout").as_list().at(0).as_map();
    // A custom bar has no table entry to fall back on, so each copied row must carry its own
    // numbers: diameter 20 and area pi * 20² / 4 = 100 * pi.
    EXPECT_DOUBLE_EQ(row.at("diameter").as_real(), 20.0);
    EXPECT_DOUBLE_EQ(row.at("area").as_real(), M_PI * 100.0);

    // A layout that already holds positions wins over the automatic one: the single stored row
    // stays, and the 8 generated bars are not copied over it.
    const List kept = {Value(Map{{"bar_size", "US Std. #8"}, {"x", 1.0}, {"y", 1.0}})};
    auto filled = dialog_for("round_concrete", {{"num_bars", 8}, {"rebar_layout", kept}});
    pick(filled->field("pattern"), QStringLiteral("manual"));
    EXPECT_EQ(section_editor_logic_param(*filled, "rebar_layout"), Value(kept));

    auto many = dialog_for("round_concrete", {{"num_bars", 400}});
    pick(many->field("pattern"), QStringLiteral("manual"));
    // Beyond 300 positions nothing is copied at all, not the first 300. The layout stays empty and
    // one message gives the reason with the actual count of 400.
    EXPECT_TRUE(section_editor_logic_param(*many, "rebar_layout").as_list().empty());
    ASSERT_FALSE(host.requests.empty());
    EXPECT_EQ(host.requests.back().title, QStringLiteral("Manual Rebar Layout"));
    EXPECT_EQ(host.requests.back().text, QStringLiteral("The automatic bar layout was not copied: The automatic bar layout "
                                                        "has 400 bar positions; at most 300 are allowed."));
}

TEST(SectionEditorRebarTools, CopyTopToBottomSkipsDisabledFields) {
    auto d = dialog_for("elastic", {{"structural_shape", "pipe"}, {"diameter", 500.0}, {"diameter_bottom", 400.0},
                                    {"wall_thickness", 10.0}});
    section_editor_logic_button(*d, QStringLiteral("Copy Top Properties to Bottom"))->click();
    // The copy replaces 400 with the top diameter of 500. A bottom equal to the top is not kept as
    // a separate value, so the key is absent from the result although the field still shows the
    // number.
    EXPECT_FALSE(d->result_section().params.contains("diameter_bottom"));
    EXPECT_EQ(text_of(d->field("diameter_bottom")), text_of(d->field("diameter")));
    // A disabled bottom field is left as it is.
    EXPECT_FALSE(d->field("width_bottom")->isEnabled());
}

class SectionEditorCustomBars : public ::testing::Test {
protected:
    // The order of these members matters. The environment setting needs the folder's path, and the
    // scoped host needs the host. Destruction runs in reverse, so the setting is restored before
    // the folder goes.
    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ui::test::RecordingHost host;
    common::ScopedDialogHost scoped{host};

    // Writes a whole new catalogue, so names left out are deleted and an empty list clears it.
    // Each bar gets an area of 0.5 in² and a diameter of 0.8 in, the source of the numbers in the
    // tests below.
    void save(std::vector<std::string> names) {
        List rows;
        for (const std::string& n : names) rows.push_back(Value(Map{{"name", n}, {"area_in2", 0.5}, {"od_in", 0.8}}));
        core::catalog::save_custom_rebar(rows);
    }
};

TEST_F(SectionEditorCustomBars, CatalogueBarsJoinTheChoicesAndTheSelectionIsKept) {
    save({"B2", "A1"});
    auto d = dialog_for("rect_concrete", {{"num_bars", 8}, {"bar_size", "A1"}, {"tr_bar_size", "custom"},
                                          {"tr_dia_file", 0.5}, {"tr_area_file", 0.2}});
    auto* bars = qobject_cast<QComboBox*>(d->field("bar_size"));
    EXPECT_EQ(bars->currentData().toString(), QStringLiteral("A1"));
    EXPECT_EQ(section_editor_logic_param(*d, "bar_size"), Value("A1"));
    const int a1 = bars->findData(QStringLiteral("A1"));
    const int b2 = bars->findData(QStringLiteral("B2"));
    // The bars were saved as B2, A1, so this shows that the choices are sorted by name and do not
    // follow the file's order.
    EXPECT_LT(a1, b2);
    EXPECT_EQ(bars->itemText(b2), QString::fromUtf8("B2  \u00B7  custom  A=0.5 in\u00B2"));
    // The catalogue stores square inches while this section is in SI: 0.5 * 645.16 = 322.58 mm².
    EXPECT_DOUBLE_EQ(section_editor_logic_param(*d, "bar_area").as_real(), 0.5 * 645.16);
    auto* ties = qobject_cast<QComboBox*>(d->field("tr_bar_size"));
    EXPECT_EQ(ties->currentText(), QStringLiteral("Imported custom - dia=0.5, A=0.2"));
    const int items = bars->count();
    // Two commits in a row would reveal entries being added on each pass. The number of choices
    // must stay the same, and no missing-bar message may appear for a bar that exists.
    d->commit();
    d->commit();
    EXPECT_EQ(bars->count(), items);
    EXPECT_TRUE(host.requests.empty());

    // An edit after the catalogue changed reads it once, however many bar
    // look-ups the dependent pass makes; an unchanged file is not read again.
    save({"B2", "A1", "C3"});
    // The baseline is taken after saving, so reads made earlier, for instance while the dialog
    // opened, do not count towards the edit.
    std::uint64_t reads = custom_catalogue_reads();
    finish_typing(d->field("cover"), QStringLiteral("70"));
    EXPECT_EQ(custom_catalogue_reads(), reads + 1);
    // findData gives -1 for a missing entry, so this proves that the new bar joined the open
    // dialog's list on that same edit.
    EXPECT_GE(bars->findData(QStringLiteral("C3")), 0);
    reads = custom_catalogue_reads();
    finish_typing(d->field("cover"), QStringLiteral("71"));
    EXPECT_EQ(custom_catalogue_reads(), reads);
}

// A custom bar deleted from the catalogue while the dialog is open stays
// listed; its area and diameter stay as they were, and the warning comes
// once for the name however many edits follow.
TEST_F(SectionEditorCustomBars, ABarDeletedWhileTheDialogIsOpenWarnsOnce) {
    save({"A1"});
    auto d = dialog_for("rect_concrete", {{"num_bars", 8}, {"bar_size", "A1"}});
    // Copied by value, because the reference from the helper would show the changed section and
    // the comparison at the end would then compare it with itself.
    const Value area = section_editor_logic_param(*d, "bar_area");
    save({});
    finish_typing(d->field("cover"), QStringLiteral("60"));
    finish_typing(d->field("cover"), QStringLiteral("65"));
    // Exactly one request after two edits. It is an assertion because the next lines read the
    // first entry.
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Custom rebar missing"));
    EXPECT_EQ(host.requests[0].text,
              QStringLiteral("Rebar size 'A1' is not in the standard table or the custom catalog.\nBar Area/Diameter "
                             "were left unchanged. Fix the catalog via Tools > Custom Rebar Data, or choose another bar "
                             "size."));
    EXPECT_EQ(section_editor_logic_param(*d, "bar_area"), area);
    EXPECT_GE(qobject_cast<QComboBox*>(d->field("bar_size"))->findData(QStringLiteral("A1")), 0);
    // The message box comes once, but the warning label still names the bar after the second edit,
    // so the problem stays visible while the user works on.
    EXPECT_TRUE(d->warning_label()->text().contains(QStringLiteral("Rebar size 'A1' is not in the standard table")));
    EXPECT_FALSE(d->warning_label()->isHidden());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
