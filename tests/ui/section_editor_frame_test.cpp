// The section editor's frame: opening on a private copy, the name and the
// total length, the uniform size, type switching, the tabs, the Options
// tab and the metre display of area and inertia.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"
#include "section_editor_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::List;
using core::Map;
using core::Value;
using namespace test_support;

// Drives the section editor through its widgets and reads back either what they show or
// result_section(), the copy the dialog works on. The tests set up an EditorContext or use
// dialog_for, change fields, options or the type, and check that shown text and stored parameters
// each change when they should. Several cases turn on the difference between text merely set in a
// field and text finished or committed. The size test clears the stored uniform sizes first, since
// those outlive a single dialog.
QStringList tab_titles(SectionEditorDialog& d) {
    QStringList out;
    for (int i = 0; i < d.tabs()->count(); ++i) out << d.tabs()->tabText(i);
    return out;
}

TEST(SectionEditorOpening, FixUpsOfTheCopyAndTheCallersSectionUntouched) {
    // With no parameters at all, the copy must be filled with the type's defaults and with every
    // global option.
    core::Section empty;
    empty.type_key = "round_concrete";
    SectionEditorDialog d(EditorContext{}, empty);
    Map expected = core::sections::default_params("round_concrete", "SI");
    EXPECT_EQ(d.result_section().params.at("diameter"), expected.at("diameter"));
    for (const auto& [k, v] : core::sections::GLOBAL_OPTION_DEFAULTS()) EXPECT_TRUE(d.result_section().params.contains(k));

    core::Section partial = section_of("steel_pipe");
    // One option is missing and the other is stored as false: the first must be filled in and the
    // second left as it is.
    partial.params.erase("caltrans_eq");
    partial.params.set("adjust_softening", false);
    const core::Section before = partial;
    SectionEditorDialog e(EditorContext{}, partial);
    EXPECT_EQ(e.result_section().params.at("caltrans_eq"), Value(false));
    EXPECT_EQ(e.result_section().params.at("adjust_softening"), Value(false));
    // Compares the whole section, so any write through the caller's object would show.
    EXPECT_EQ(partial, before);
}

TEST(SectionEditorOpening, NameIsShownButNotWrittenUntilTyped) {
    core::Section s = section_of("steel_pipe");
    s.name = "";
    EditorContext c;
    // Index 2 is shown as "Section 3", since names count from 1. The stored name stays empty until
    // a key is typed, and then takes the shown text along with the new letter.
    c.index = 2;
    SectionEditorDialog d(c, s);
    EXPECT_EQ(d.name_edit()->text(), QStringLiteral("Section 3"));
    EXPECT_EQ(d.result_section().name, "");
    EXPECT_EQ(d.name_edit()->maxLength(), 64);
    QTest::keyClicks(d.name_edit(), QStringLiteral("x"));
    EXPECT_EQ(d.result_section().name, "Section 3x");

    s.name = std::string(80, 'n');
    SectionEditorDialog long_name(c, s);
    EXPECT_EQ(long_name.name_edit()->text().size(), 80);
    // The usual limit of 64 grows to the length of the stored name; a line edit cuts text that
    // exceeds its limit, which would shorten the name on opening.
    EXPECT_EQ(long_name.name_edit()->maxLength(), 80);

    // A name longer than a line edit's default limit (32,767 characters)
    // is edited whole.
    s.name = std::string(40000, 'n');
    SectionEditorDialog longer(c, s);
    // End puts the cursor after the last character, so one is removed and one added: 39999 letters
    // and a "Z".
    QTest::keyClick(longer.name_edit(), Qt::Key_End);
    QTest::keyClick(longer.name_edit(), Qt::Key_Backspace);
    QTest::keyClicks(longer.name_edit(), QStringLiteral("Z"));
    EXPECT_EQ(longer.result_section().name, std::string(39999, 'n') + "Z");
}

TEST(SectionEditorOpening, TotalLengthFollowsTheTypedLength) {
    EditorContext c;
    c.total_length = 20.0;
    // The other sections take 20 - 8 = 12 m. The label is this rest plus the typed length: 9.5
    // gives 21.5, and 0 is accepted and gives 12.
    SectionEditorDialog d(c, section_of("steel_pipe", "SI", {{"length", 8.0}}));
    QLineEdit* length = qobject_cast<QLineEdit*>(d.field("length"));
    EXPECT_EQ(d.total_label()->text(), QStringLiteral("Total Length = 20 m"));
    // setText alone is enough: the label follows the text without the edit being finished.
    length->setText(QStringLiteral("9.5"));
    EXPECT_EQ(d.total_label()->text(), QStringLiteral("Total Length = 21.5 m"));
    length->setText(QStringLiteral("0"));
    EXPECT_EQ(d.total_label()->text(), QStringLiteral("Total Length = 12 m"));
    // Empty, negative, unreadable or infinite text falls back to the stored 8 m, which gives 20 m
    // again.
    for (const char* fallback : {"", "-3", "abc", "inf"}) {
        length->setText(QString::fromUtf8(fallback));
        EXPECT_EQ(d.total_label()->text(), QStringLiteral("Total Length = 20 m")) << fallback;
    }

    EditorContext us;
    us.units = "US";
    us.total_length = 360.0;
    SectionEditorDialog f(us, section_of("steel_pipe", "US", {{"length", 120.0}}));
    // Stored lengths are in inches and typed ones in feet: (360 - 120) / 12 = 20 ft for the rest,
    // plus 10 ft typed.
    qobject_cast<QLineEdit*>(f.field("length"))->setText(QStringLiteral("10"));
    EXPECT_EQ(f.total_label()->text(), QStringLiteral("Total Length = 30 ft"));

    // A section appended at the end sees the whole pile as other sections.
    EditorContext appended;
    // Index 1 with one section in the pile means this one is not yet counted in the total, so
    // nothing is subtracted: 12 + 5 = 17 m.
    appended.index = 1;
    appended.n_sections = 1;
    appended.total_length = 12.0;
    SectionEditorDialog g(appended, section_of("steel_pipe", "SI", {{"length", 5.0}}));
    EXPECT_EQ(g.total_label()->text(), QStringLiteral("Total Length = 17 m"));
}

// The size is measured off screen, delivering only the dialogs' own layout
// requests: a timer or an event that another window has queued does not run
// in the middle of building a dialog.
TEST(SectionEditorSize, OneSizeForEveryTypeMeasuredWithoutRunningOtherEvents) {
    // Without this, sizes measured by an earlier test could be reused and the checks below would
    // not cover the measuring.
    SectionEditorDialog::forget_uniform_sizes();
    bool timer_ran = false;
    // Queued before the first dialog is built, so it would fire if the measuring ran the general
    // event loop.
    QTimer::singleShot(0, qApp, [&] { timer_ran = true; });
    struct Catcher : QObject {
        bool got = false;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) got = true;
            return QObject::event(e);
        }
    } catcher;
    // The event queue takes ownership of the posted event and deletes it, so it must be allocated
    // with new.
    QCoreApplication::postEvent(&catcher, new QEvent(QEvent::User));

    auto pipe = dialog_for("steel_pipe");
    auto rect = dialog_for("rect_concrete");
    EXPECT_FALSE(timer_ran);
    EXPECT_FALSE(catcher.got);
    EXPECT_EQ(pipe->size(), rect->size());
    const QSize uniform = SectionEditorDialog::uniform_size("SI", false);
    EXPECT_GE(pipe->width(), uniform.width());
    EXPECT_GE(pipe->width(), 780);
    EXPECT_GE(pipe->height(), 430);
    // A type with less content ends at the same size.
    pipe->change_type("steel_h_strong");
    EXPECT_EQ(pipe->size(), rect->size());
    // Shows that the timer and the event really were waiting; otherwise the two false checks above
    // could pass for want of anything to deliver.
    QCoreApplication::processEvents();
    EXPECT_TRUE(timer_ran);
    EXPECT_TRUE(catcher.got);
}

TEST(SectionEditorTypeSwitch, MemoryPairsLengthAndOptions) {
    // All three values differ from one another in role: the length travels with every switch, the
    // strand count with the pairing, and the void diameter with the type's memory.
    auto d = dialog_for("round_ps_void", {{"length", 7.0}, {"void_diameter", 300.0}, {"n_strands", 10}});
    // The same type changes nothing.
    const Map before = d->result_section().params;
    d->change_type("round_ps_void");
    EXPECT_EQ(d->result_section().params, before);

    // A paired type takes every common value but the void.
    d->change_type("round_ps");
    EXPECT_EQ(d->result_section().params.at("n_strands"), Value(10));
    EXPECT_FALSE(d->result_section().params.contains("void_diameter"));
    EXPECT_EQ(d->result_section().params.at("length"), Value(7.0));
    // Back: the void comes from the memory of round_ps_void.
    finish_typing(d->field("length"), QStringLiteral("9"));
    d->change_type("round_ps_void");
    EXPECT_EQ(d->result_section().params.at("void_diameter"), Value(300.0));
    EXPECT_EQ(d->result_section().params.at("length"), Value(9.0));

    // An unpaired type starts from its defaults, with the length and options.
    d->option_box("caltrans_eq")->setChecked(true);
    d->change_type("steel_pipe");
    EXPECT_EQ(d->result_section().params.at("diameter"), core::sections::default_params("steel_pipe", "SI").at("diameter"));
    EXPECT_EQ(d->result_section().params.at("caltrans_eq"), Value(true));
    EXPECT_EQ(d->result_section().params.at("length"), Value(9.0));
    // A value typed but not finished is committed before the switch.
    auto* wall = qobject_cast<QLineEdit*>(d->field("wall_thickness"));
    wall->setText(QStringLiteral("14"));
    // setText clears the modified flag, so it is set by hand to make the text look typed.
    wall->setModified(true);
    d->change_type("round_ps_void");
    // Leaving steel_pipe must have stored the 14 in that type's memory, or coming back would show
    // the earlier wall.
    d->change_type("steel_pipe");
    EXPECT_EQ(d->result_section().params.at("wall_thickness"), Value(14.0));
    // change_type was called directly, so the combo box has to be brought into line by the dialog.
    EXPECT_EQ(d->type_combo()->currentData().toString(), QStringLiteral("steel_pipe"));
}

TEST(SectionEditorTabs, TabsTablesAndNotes) {
    auto d = dialog_for("rect_concrete");
    EXPECT_EQ(tab_titles(*d), (QStringList{"Dimensions", "Concrete", "Properties", "Rebars", "Trans. Reinf.", "Options"}));
    d->change_type("oct_ps");
    EXPECT_EQ(tab_titles(*d).last(), QStringLiteral("Options"));
    EXPECT_TRUE(tab_titles(*d).contains(QStringLiteral("Strand Sizes and Positions")));
    EXPECT_EQ(d->note_label()->text(), QStringLiteral("Corner chamfer computed internally to form the octagon."));
    // ASSERT because the next line uses the pointer.
    ASSERT_NE(d->strand_table(), nullptr);
    // Strand areas are headed in square inches even though this dialog is opened without asking
    // for US units.
    EXPECT_EQ(d->strand_table()->header_labels().at(3), QStringLiteral("Strand Area (in\u00B2)"));
    d->change_type("steel_pipe");
    EXPECT_EQ(d->note_label()->text(), QString());
    // The table goes with the type, so a pointer taken before a switch must not be kept.
    EXPECT_EQ(d->strand_table(), nullptr);
    EXPECT_EQ(tab_titles(*d), (QStringList{"Dimensions", "Material", "Options"}));

    // A US project labels the bar sizes in inches; the data stay the keys.
    auto us = dialog_for("rect_concrete", {}, "US");
    auto* bars = qobject_cast<QComboBox*>(us->field("bar_size"));
    // Looked up by its key and not by its label, as the label depends on the units: the same key
    // reads 1 in here and 25.4 mm below.
    const int i = bars->findData(QStringLiteral("US Std. #8"));
    EXPECT_EQ(bars->itemText(i), QStringLiteral("US #8  \u00B7  \u23001 in"));
    auto si = dialog_for("rect_concrete");
    auto* si_bars = qobject_cast<QComboBox*>(si->field("bar_size"));
    EXPECT_EQ(si_bars->itemText(si_bars->findData(QStringLiteral("US Std. #8"))),
              QStringLiteral("US #8  \u00B7  \u230025.4 mm"));
}

TEST(SectionEditorOptions, SofteningLockOnOpeningAndByTicking) {
    // Both options are stored as ticked, which the editor does not allow together: on opening
    // caltrans_eq wins and softening is cleared, in the box and in the parameters.
    auto d = dialog_for("rect_concrete", {{"caltrans_eq", true}, {"adjust_softening", true}});
    QCheckBox* soft = d->option_box("adjust_softening");
    EXPECT_FALSE(soft->isChecked());
    EXPECT_FALSE(soft->isEnabled());
    EXPECT_TRUE(soft->toolTip().startsWith(QStringLiteral("Disabled while CALTRANS")));
    EXPECT_EQ(d->result_section().params.at("adjust_softening"), Value(false));
    d->option_box("caltrans_eq")->setChecked(false);
    EXPECT_TRUE(soft->isEnabled());
    // Removing the lock makes the box usable again but does not bring back the earlier tick.
    EXPECT_FALSE(soft->isChecked());
    EXPECT_EQ(soft->toolTip(), QString());
    soft->setChecked(true);
    d->option_box("caltrans_eq")->setChecked(true);
    EXPECT_EQ(d->result_section().params.at("adjust_softening"), Value(false));

    // Which boxes are shown.
    EXPECT_FALSE(d->option_box("estimate_resistance")->isHidden());
    d->change_type("steel_pipe");
    // The same pointer is still used after the switch: the option boxes are kept and shown or
    // hidden, not built again.
    EXPECT_TRUE(soft->isHidden());
    EXPECT_FALSE(d->option_box("caltrans_eq")->isHidden());
    d->change_type("user_nonlinear");
    EXPECT_TRUE(d->option_box("caltrans_eq")->isHidden());
}

TEST(SectionEditorOptions, EquivalentDiameter) {
    auto us = dialog_for("rect_concrete", {{"width", 18.0}, {"depth", 16.0}}, "US");
    us->option_box("use_eq_diameter_py")->setChecked(true);
    // The circle with the area of the rectangle: sqrt(4 * 18 * 16 / pi) = 19.149.
    EXPECT_EQ(us->eq_diameter_edit(false)->text(), QStringLiteral("19.1492294592688"));
    EXPECT_NEAR(us->result_section().params.at("eq_diameter_py").as_real(), 19.1492294592688, 1e-12);
    EXPECT_TRUE(us->eq_diameter_edit(false)->isEnabled());
    EXPECT_TRUE(us->eq_diameter_edit(true)->parentWidget()->isHidden());
    // Zero, negative, unreadable and empty entries are refused, and the last valid diameter stays
    // stored.
    for (const char* bad : {"0", "-2", "abc", ""}) {
        finish_typing(us->eq_diameter_edit(false), QString::fromUtf8(bad));
        EXPECT_NEAR(us->result_section().params.at("eq_diameter_py").as_real(), 19.1492294592688, 1e-12) << bad;
    }
    // A comma is read as the decimal sign, so this is 1.5.
    finish_typing(us->eq_diameter_edit(false), QStringLiteral("1,5"));
    EXPECT_EQ(us->result_section().params.at("eq_diameter_py"), Value(1.5));
    // Unticking keeps the diameters; ticking again proposes anew.
    us->option_box("use_eq_diameter_py")->setChecked(false);
    EXPECT_EQ(us->result_section().params.at("eq_diameter_py"), Value(1.5));
    EXPECT_FALSE(us->eq_diameter_edit(false)->isEnabled());

    // A stored tick that the type does not support is removed on opening, and the box is disabled.
    auto nonlinear = dialog_for("user_nonlinear", {{"use_eq_diameter_py", true}});
    EXPECT_FALSE(nonlinear->option_box("use_eq_diameter_py")->isEnabled());
    EXPECT_EQ(nonlinear->result_section().params.at("use_eq_diameter_py"), Value(false));

    auto h = dialog_for("elastic", {{"structural_shape", "h_strong"}, {"width", 300.0}, {"depth", 400.0},
                                    {"flange_thickness", 20.0}, {"web_thickness", 10.0}});
    h->option_box("use_eq_diameter_py")->setChecked(true);
    EXPECT_FALSE(h->eq_diameter_edit(true)->parentWidget()->isHidden());
    EXPECT_FALSE(h->eq_diameter_edit(true)->isEnabled());
    // Uses the outer 300 by 400 rectangle and not the steel area of the flanges and web:
    // sqrt(480000 / pi) = 390.9.
    EXPECT_DOUBLE_EQ(h->result_section().params.at("eq_diameter_py").as_real(), std::sqrt(4.0 * 300.0 * 400.0 / M_PI));
    // The second diameter's row is shown for this shape, but it is disabled and its value stays 0.
    EXPECT_EQ(h->result_section().params.at("eq_diameter_py_bottom"), Value(0.0));
}

TEST(SectionEditorMetres, AreaAndInertiaInMetresReadBackExactly) {
    auto d = dialog_for("elastic", {{"structural_shape", "general"}, {"area", 200000.0}, {"inertia", 3e9},
                                    {"inertia_bottom", 2e9}});
    QCheckBox* box = d->metre_box();
    ASSERT_NE(box, nullptr);
    auto* area = qobject_cast<QLineEdit*>(d->field("area"));
    EXPECT_EQ(area->text(), QStringLiteral("200000"));
    box->setChecked(true);
    // Areas are divided by 1e6 and inertias by 1e12: 200000 becomes 0.2, and 3e9 becomes 0.003.
    EXPECT_EQ(area->text(), QStringLiteral("0.2"));
    EXPECT_EQ(text_of(d->field("inertia")), QStringLiteral("0.003"));
    EXPECT_EQ(text_of(d->field("inertia_bottom")), QStringLiteral("0.002"));
    QStringList units;
    for (QLabel* l : d->field("area")->parentWidget()->findChildren<QLabel*>()) units << l->text();
    EXPECT_TRUE(units.contains(QStringLiteral("m\u00B2")));
    // Committing without an edit must keep the stored number and not read the converted text back.
    d->commit();
    EXPECT_EQ(d->result_section().params.at("area"), Value(200000.0));
    EXPECT_EQ(d->result_section().params.at("area_in_m"), Value(true));
    finish_typing(area, QStringLiteral("0.20"));
    // "0.20" counts as a new entry although its value is the same, so it is converted to
    // millimetres; the last digits are the rounding of that conversion.
    EXPECT_EQ(d->result_section().params.at("area"), Value(200000.00000000003));
    box->setChecked(false);
    // The tiny excess is still stored but does not reach the shown text.
    EXPECT_EQ(area->text(), QStringLiteral("200000"));
    EXPECT_EQ(d->result_section().params.at("area_in_m"), Value(false));

    // Opening in metres starts from the millimetre text; OK keeps the stored value.
    auto m = dialog_for("elastic", {{"structural_shape", "general"}, {"area", 125663.70614359173}, {"area_in_m", true}});
    // The shown text is rounded to six digits. Reading it back would store 125664 in place of
    // 125663.706, so the commit below must leave an unedited field alone.
    EXPECT_EQ(text_of(m->field("area")), QStringLiteral("0.125664"));
    m->commit();
    EXPECT_EQ(m->result_section().params.at("area"), Value(125663.70614359173));

    // The box needs both the elastic type and SI units: it is absent in a US project, even with
    // area_in_m stored, and for another type.
    EXPECT_EQ(dialog_for("elastic", {{"area_in_m", true}}, "US")->metre_box(), nullptr);
    EXPECT_EQ(dialog_for("round_concrete")->metre_box(), nullptr);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
