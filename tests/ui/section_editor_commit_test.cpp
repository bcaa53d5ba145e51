// The commit of the section editor's forms into its section, the checks of
// OK, and the extra controls below the field groups (the bar position table
// they open showing its buttons whole).
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include "support/button_text.h"
#include "core/base/json.h"
#include "core/catalog/bars.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/section_editor/nonlinear_panel.h"
#include "ui/form_kit/data_table.h"
#include "section_editor_test_support.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::List;
using core::Map;
using core::Value;
using namespace test_support;

// Returns a reference, so a value that is to be compared after a later edit has to be copied
// first, as `diameter` is in the invalid field test.
const Value& param(SectionEditorDialog& d, const char* key) { return d.result_section().params.at(key); }

// A field shows fewer digits than the section may hold: 0.91440000001 appears as 0.9144. Storing
// the shown text would change a number nobody edited, so a plain commit must leave it alone.
TEST(SectionEditorCommit, StoredNumbersStayExactUnlessEdited) {
    auto d = dialog_for("steel_pipe", {{"wall_thickness", 0.91440000001}, {"diameter", 100.0}});
    EXPECT_EQ(text_of(d->field("wall_thickness")), QStringLiteral("0.9144"));
    d->commit();
    EXPECT_EQ(param(*d, "wall_thickness"), Value(0.91440000001));
    // A typed number is stored with all its digits, not cut to the precision the field displays.
    finish_typing(d->field("diameter"), QStringLiteral("100.0009"));
    EXPECT_EQ(param(*d, "diameter"), Value(100.0009));
    finish_typing(d->field("wall_thickness"), QStringLiteral("2"));
    EXPECT_EQ(param(*d, "wall_thickness"), Value(2.0));
    // Typing the originally shown text again, even after 2 was stored in between, brings back the
    // exact opening number with its hidden digits.
    finish_typing(d->field("wall_thickness"), QStringLiteral("0.9144"));
    EXPECT_EQ(param(*d, "wall_thickness"), Value(0.91440000001));
}

// An invalid field keeps every edit from being stored; the field is marked
// and the status line names it, so the other edits are not lost in silence.
TEST(SectionEditorCommit, AnInvalidFieldThatBlocksTheCommitSaysSo) {
    auto d = dialog_for("steel_pipe");
    // Copied before the edits, so that it still holds the old value when the refused commit is
    // checked.
    const Value diameter = param(*d, "diameter");
    auto* wall = qobject_cast<common::NumericLineEdit*>(d->field("wall_thickness"));
    // Setting the text does not finish an edit, so nothing is committed here. The commit comes
    // from the diameter edit below and meets the bad wall thickness on its way.
    wall->setText(QStringLiteral("abc"));
    finish_typing(d->field("diameter"), QStringLiteral("700"));
    EXPECT_EQ(param(*d, "diameter"), diameter);
    EXPECT_FALSE(d->status_label()->isHidden());
    EXPECT_EQ(d->status_label()->text(),
              QStringLiteral("Wall Thickness holds an invalid value: no edit is stored until it is corrected."));
    EXPECT_EQ(wall->property(common::INVALID_PROPERTY).toBool(), true);
    // Correcting the wall stores both fields: the 700 typed earlier stayed in its own field and
    // goes in with this commit.
    finish_typing(wall, QStringLiteral("11"));
    EXPECT_EQ(param(*d, "diameter"), Value(700.0));
    EXPECT_EQ(param(*d, "wall_thickness"), Value(11.0));
    EXPECT_TRUE(d->status_label()->isHidden());
}

TEST(SectionEditorCommit, BarAreaOfACustomBarAndOfAChangedSize) {
    // The area of a custom bar follows from its diameter as pi * d² / 4: 25 mm gives 490.87 mm²
    // and 1 in gives 0.7854 in². No unit factor is needed, because diameter and area are in the
    // same system.
    auto si = dialog_for("rect_concrete", {{"num_bars", 8}});
    pick(si->field("bar_size"), QStringLiteral("custom"));
    finish_typing(si->field("bar_dia"), QStringLiteral("25"));
    EXPECT_EQ(param(*si, "bar_area"), Value(490.8738521234052));
    // Once this box is ticked, the typed area of 400 is stored and the diameter formula no longer
    // overrides it.
    tick(si->field("bar_area_manual"), true);
    finish_typing(si->field("bar_area"), QStringLiteral("400"));
    EXPECT_EQ(param(*si, "bar_area"), Value(400.0));

    auto us = dialog_for("rect_concrete", {{"num_bars", 8}}, "US");
    pick(us->field("bar_size"), QStringLiteral("custom"));
    finish_typing(us->field("bar_dia"), QStringLiteral("1"));
    EXPECT_EQ(param(*us, "bar_area"), Value(0.7853981633974483));

    // Imported values of a standard size stay while the size does, also
    // after another size was chosen in between.
    auto kept = dialog_for("rect_concrete", {{"num_bars", 8}, {"bar_area", 500.0}, {"bar_dia", 25.0}});
    // No bar size is given, so the section opens on the standard one. The commit must not replace
    // the imported 500 and 25 with that size's catalogue values.
    kept->commit();
    EXPECT_EQ(param(*kept, "bar_area"), Value(500.0));
    pick(kept->field("bar_size"), QStringLiteral("US Std. #9"));
    // A different size does take its catalogue area, converted from in² to mm². Going back to #8
    // must then yield the imported pair and not the catalogue's.
    EXPECT_EQ(param(*kept, "bar_area"), Value(core::catalog::bar_area_in2("US Std. #9") * 645.16));
    pick(kept->field("bar_size"), QStringLiteral("US Std. #8"));
    EXPECT_EQ(param(*kept, "bar_area"), Value(500.0));
    EXPECT_EQ(param(*kept, "bar_dia"), Value(25.0));
}

TEST(SectionEditorCommit, ValuesOfAnEarlierChoiceAreDropped) {
    auto d = dialog_for("round_ps", {{"strand_area", 0.2}, {"strand_diameter", 0.5}, {"strand_size_index", 3},
                                     {"strand_type", "g270"}, {"strand_pattern", 2}});
    // A commit without a change of size keeps the imported strand values; without this check the
    // removal below could pass for the wrong reason.
    d->commit();
    EXPECT_TRUE(d->result_section().params.contains("strand_area"));
    auto* sizes = qobject_cast<QComboBox*>(d->field("strand_size"));
    // Moves to an index that differs from the current one: from 0 to 1, from anything else to 0.
    // Choosing the current entry again would be no change, and nothing would be dropped.
    sizes->setCurrentIndex(sizes->currentIndex() == 0 ? 1 : 0);
    for (const char* k : {"strand_area", "strand_diameter", "strand_size_index"})
        EXPECT_FALSE(d->result_section().params.contains(k)) << k;

    // The same rule for another pair of imported values: they describe the earlier bar size, so
    // they must go when the size changes.
    auto t = dialog_for("round_concrete", {{"num_bars", 8}, {"tr_dia_file", 0.5}, {"tr_area_file", 0.2}});
    pick(t->field("tr_bar_size"), QStringLiteral("US Std. #5"));
    EXPECT_FALSE(t->result_section().params.contains("tr_dia_file"));
    EXPECT_FALSE(t->result_section().params.contains("tr_area_file"));
}

// A bottom value is kept only when it says something the top value does not. Blank and equal to
// the top both remove the key, an explicit zero stays, and a section that never had the key does
// not gain one.
TEST(SectionEditorCommit, EmptiedBottomValuesLeaveTheSection) {
    const Map round{{"structural_shape", "circular"}, {"diameter", 500.0}};
    // Takes the map by value, so `round` stays as it is and can be the base of each dialog below.
    auto add = [](Map m, Map more) {
        for (auto& [k, v] : more) m.set(k, v);
        return m;
    };
    auto cleared = dialog_for("elastic", add(round, {{"diameter_bottom", 400.0}}));
    finish_typing(cleared->field("diameter_bottom"), QString());
    EXPECT_FALSE(cleared->result_section().params.contains("diameter_bottom"));

    auto equal = dialog_for("elastic", add(round, {{"diameter_bottom", 500.0}}));
    equal->commit();
    EXPECT_FALSE(equal->result_section().params.contains("diameter_bottom"));

    // Zero is a number of its own and not a blank: it must survive as 0.0, so an emptiness check
    // that treats zero as missing would fail here.
    auto zero = dialog_for("elastic", add(round, {{"diameter_bottom", 0.0}}));
    zero->commit();
    EXPECT_EQ(param(*zero, "diameter_bottom"), Value(0.0));

    auto never = dialog_for("elastic", round);
    never->commit();
    EXPECT_FALSE(never->result_section().params.contains("diameter_bottom"));
}

// Choosing a custom bar by hand resets the bundle to single and locks the field. A section that
// already arrives with a custom bar and a bundle keeps its bundle, because there the size was
// loaded and not changed.
TEST(SectionEditorCommit, BundleRules) {
    auto d = dialog_for("rect_concrete", {{"num_bars", 8}, {"bundle", "b2"}});
    pick(d->field("bar_size"), QStringLiteral("custom"));
    EXPECT_EQ(param(*d, "bundle"), Value("single"));
    EXPECT_FALSE(d->field("bundle")->isEnabled());

    auto custom = dialog_for("rect_concrete", {{"num_bars", 8}, {"bundle", "b2"}, {"bar_size", "custom"},
                                               {"bar_dia", 20.0}, {"bar_area", 314.0}});
    // The second commit shows that the imported bundle also survives repeated passes, not just the
    // first one after opening.
    custom->commit();
    custom->commit();
    EXPECT_EQ(param(*custom, "bundle"), Value("b2"));
}

// With the continuation ticked, the reinforcement of the section above replaces this section's
// own, so the count of 8 becomes 14. The bar fields are then locked, as their values are not this
// section's to edit.
TEST(SectionEditorCommit, ReinforcementContinuedFromTheSectionAbove) {
    EditorContext c;
    // The index counts from 0, so this is the second of two sections and has one above it.
    c.index = 1;
    c.n_sections = 2;
    c.reinforcement_above = Map{{"bar_size", "US Std. #10"}, {"num_bars", 14}, {"fy", 500000.0},
                                {"rebar_layout", List{Value(Map{{"bar_size", "US Std. #10"}, {"x", 1.0}, {"y", 2.0}})}}};
    auto d = dialog_for(section_of("round_concrete", "SI", {{"num_bars", 8}, {"continue_above", true}}), c);
    EXPECT_FALSE(d->field("continue_above")->isHidden());
    d->commit();
    EXPECT_EQ(param(*d, "bar_size"), Value("US Std. #10"));
    EXPECT_EQ(param(*d, "num_bars"), Value(14));
    EXPECT_EQ(param(*d, "fy"), Value(500000.0));
    EXPECT_EQ(core::to_json(param(*d, "rebar_layout")), R"([{"bar_size": "US Std. #10", "x": 1.0, "y": 2.0}])");
    // The widget has to follow the stored value; a spin box still showing 8 would disagree with
    // the section.
    EXPECT_EQ(qobject_cast<QSpinBox*>(d->field("num_bars"))->value(), 14);
    EXPECT_FALSE(d->field("bar_size")->isEnabled());
    EXPECT_FALSE(d->field("fy")->isEnabled());

    // The default context offers no reinforcement from above. The tick in the data is then without
    // effect: the box is hidden, by itself or with its row, and the bar size stays editable.
    auto alone = dialog_for("round_concrete", {{"num_bars", 8}, {"continue_above", true}});
    EXPECT_TRUE(alone->field("continue_above")->parentWidget()->isHidden() || alone->field("continue_above")->isHidden());
    EXPECT_TRUE(alone->field("bar_size")->isEnabled());
}

TEST(SectionEditorCommit, TheCurveKindRebuildsTheBendingTableOnce) {
    auto d = dialog_for("user_nonlinear", {{"mphi_thrusts", core::from_json("[[0.0, [[0.002, 300.0]]]]")}});
    NonlinearPanel* panel = d->nonlinear_panel();
    ASSERT_NE(panel, nullptr);
    // Watched, not compared by address: a new table may take the old one's.
    QPointer<form_kit::DataTable> table = panel->table();
    // A change of curve kind gives the columns another meaning, so the table is built anew with
    // new headings. The pointer becomes null when the old table is destroyed.
    pick(d->field("mphi_type"), QStringLiteral("ei_vs_m"));
    EXPECT_TRUE(table.isNull()) << "the old table went";
    EXPECT_EQ(panel->table()->header_labels().at(0), QStringLiteral("Moment, M (kN\u00B7m)"));
    table = panel->table();
    // A commit that does not change the kind must leave the table in place, so the watched pointer
    // stays valid and the panel still returns the same one.
    d->commit();
    EXPECT_FALSE(table.isNull());
    EXPECT_EQ(panel->table(), table.data());
    // A type without bending data has no such panel, so `panel` must not be used after this call.
    d->change_type("steel_pipe");
    EXPECT_EQ(d->nonlinear_panel(), nullptr);
}

// Each test gets a fresh host with an empty request list. `host` is declared before `scoped`
// because members are built in that order and destroyed in reverse, so the host outlives its
// registration.
class SectionEditorOk : public ::testing::Test {
protected:
    ui::test::RecordingHost host;
    common::ScopedDialogHost scoped{host};

    // Uses click() and not a simulated mouse press, so it also works on a dialog that was never
    // shown.
    void press_ok(SectionEditorDialog& d) {
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
};

TEST_F(SectionEditorOk, AValidSectionClosesAtOnce) {
    auto d = dialog_for("steel_pipe", {{"length", 10.0}});
    press_ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(SectionEditorOk, RequiredZerosAreListedAndSaveIsAsked) {
    auto d = dialog_for("steel_h_strong", {{"depth", 300.0}});
    // Cancel must leave the dialog open. The second press asks again, and only Save lets the zeros
    // through, which is why two requests are counted in the end.
    host.answer = QMessageBox::Cancel;
    press_ok(*d);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Incomplete section data"));
    EXPECT_EQ(host.requests[0].text,
              QString::fromUtf8("These required values are still zero:\n\n  \u2022 Length of Section\n  \u2022 Flange Width\n"
                                "  \u2022 Flange Thickness\n  \u2022 Web Thickness\n\nThe analysis may fail or return "
                                "zero stiffness. Save anyway?"));
    // Cancel is the preselected button, so pressing Enter without reading does not save an
    // incomplete section.
    EXPECT_EQ(host.requests[0].default_button, QMessageBox::Cancel);
    EXPECT_NE(d->result(), QDialog::Accepted);
    host.answer = QMessageBox::Save;
    press_ok(*d);
    EXPECT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Rows that do not apply are not listed: a circular elastic section's width.
    host.requests.clear();
    auto e = dialog_for("elastic", {{"length", 5.0}, {"diameter", 500.0}, {"elastic_mod", 2e7}});
    press_ok(*e);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(e->result(), QDialog::Accepted);
}

// These two errors are refusals and not questions: one message appears and the dialog stays open.
// The default answer of the host plays no part in that.
TEST_F(SectionEditorOk, ThrustsWithoutCurveAndMissingBarsRefuse) {
    auto n = dialog_for("user_nonlinear", {{"length", 5.0}});
    press_ok(*n);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Nonlinear Bending Data"));
    EXPECT_TRUE(host.requests[0].text.contains(QStringLiteral("No curve data for axial thrust #1.")));
    EXPECT_NE(n->result(), QDialog::Accepted);

    host.requests.clear();
    EditorContext c;
    // The index counts from 0 while the message counts from 1, so index 2 is reported as Section
    // 3.
    c.index = 2;
    auto bars = dialog_for(section_of("round_concrete", "SI", {{"length", 5.0}}), c);
    press_ok(*bars);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Reinforcing Bars"));
    EXPECT_TRUE(host.requests[0].text.startsWith(QStringLiteral("Section 3: the number of bars")));
    EXPECT_NE(bars->result(), QDialog::Accepted);
    host.requests.clear();
    // Stating that the section has no bars removes the reason for the refusal, so the same dialog
    // now closes with a bar count of zero.
    tick(bars->field("plain_no_rebars"), true);
    press_ok(*bars);
    EXPECT_EQ(bars->result(), QDialog::Accepted);
}

TEST_F(SectionEditorOk, InvalidFieldsAndDiameterKeepTheDialogOpenWithoutAMessage) {
    auto d = dialog_for("steel_pipe", {{"length", 5.0}});
    // The focus check below needs an active window, so this test shows the dialog while the others
    // of the fixture leave it hidden.
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    // The text is set without finishing the edit, so OK itself has to find the bad number. It
    // answers by moving the focus to the field and selecting its text, ready to be typed over, and
    // not by a message.
    qobject_cast<QLineEdit*>(d->field("wall_thickness"))->setText(QStringLiteral("-1"));
    press_ok(*d);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(QApplication::focusWidget(), d->field("wall_thickness"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->field("wall_thickness"))->selectedText(), QStringLiteral("-1"));

    finish_typing(d->field("wall_thickness"), QStringLiteral("12"));
    // The equivalent diameter counts only while its option is on. Then 0 is refused without a
    // message, whereas 610 is accepted and stored under eq_diameter_py.
    d->option_box("use_eq_diameter_py")->setChecked(true);
    d->eq_diameter_edit(false)->setText(QStringLiteral("0"));
    press_ok(*d);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(host.requests.empty());
    d->eq_diameter_edit(false)->setText(QStringLiteral("610"));
    press_ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(param(*d, "eq_diameter_py"), Value(610.0));
}

TEST(SectionEditorExtras, ButtonsAndPanelsBelowTheGroups) {
    ui::test::RecordingHost host;
    const common::ScopedDialogHost scoped(host);
    // Collects the text of every push button, hidden ones included, since these dialogs are never
    // shown.
    auto names = [](QWidget& w) {
        QStringList out;
        for (QPushButton* b : w.findChildren<QPushButton*>()) out << b->text();
        return out;
    };
    auto mcap = dialog_for("elastic_mcap");
    EXPECT_TRUE(names(*mcap).contains(QStringLiteral("Copy Top Properties to Bottom")));
    auto round = dialog_for("round_concrete");
    EXPECT_FALSE(names(*round).contains(QStringLiteral("Copy Top Properties to Bottom")));
    for (const char* b : {"View Stress-Strain Curve", "View Advice for Concrete Slump", "Rebar Size/Number Options",
                          "Edit Bar Positions"})
        EXPECT_TRUE(names(*round).contains(QString::fromUtf8(b))) << b;
    // Clicks every button with this text; the request count below therefore also shows that there
    // is just one such button that opens a message.
    for (QPushButton* b : round->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("View Advice for Concrete Slump")) b->click();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Concrete Slump Advice"));
    EXPECT_EQ(host.requests[0].text, QString::fromUtf8("Specify slump so concrete flows around the reinforcement (clear "
                                                       "bar spacing \u2265 5\u00D7 the max. coarse aggregate size)."));
    auto pipe = dialog_for("steel_pipe");
    EXPECT_FALSE(names(*pipe).contains(QStringLiteral("Edit Bar Positions")));
}

// The push buttons of a dialog whose text, and icon, do not fit in the room
// the style leaves for their contents.
QStringList section_editor_commit_cut_buttons(const QDialog& d) {
    // Each entry gives the button's text with the room it has and the room it needs, such as
    // "Paste (40 of 52 px)", so a failure tells how much is missing. The list is empty when
    // everything fits.
    QStringList cut;
    for (const QPushButton* b : d.findChildren<QPushButton*>()) {
        if (!kelvara::testing::shows_its_text(*b))
            cut << QStringLiteral("%1 (%2 of %3 px)")
                       .arg(b->text())
                       .arg(kelvara::testing::button_text_room(*b))
                       .arg(kelvara::testing::button_text_need(*b));
    }
    return cut;
}

// Runs each dialog through on_dialog; answers every message with OK.
class SectionEditorCommitHost : public common::DialogHost {
public:
    // `on_dialog` must be set before a dialog is run, because calling an empty std::function
    // throws.
    int exec_dialog(QDialog& dialog) override { return on_dialog(dialog); }
    QMessageBox::StandardButton show_message(const common::MessageRequest&) override { return QMessageBox::Ok; }
    std::function<int(QDialog&)> on_dialog;
};

// Shown with the program's look, the bar position table is wide enough for
// the long buttons of its file and clipboard strip.
TEST(SectionEditorExtras, TheBarPositionTableShowsEveryButtonWhole) {
    // The style sheet belongs to the application object that all tests of the process share, so
    // the old one is kept here and put back after the loop.
    const QString look = qApp->styleSheet();
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    for (const char* type : {"rect_concrete", "round_concrete"}) {
        SectionEditorCommitHost host;
        const common::ScopedDialogHost scoped(host);
        int seen = 0;
        // Runs inside the click on the button below, in place of the popup's own event loop, so
        // the local variables captured by reference are still alive. Returning Rejected ends the
        // popup as if it had been cancelled.
        host.on_dialog = [&](QDialog& popup) {
            ++seen;
            popup.show();
            // Several rounds, because handling one layout or style event can post further ones;
            // the widths are measured only after these have been worked off.
            for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(popup.windowTitle(), QStringLiteral("Edit Bar Positions"));
            EXPECT_EQ(section_editor_commit_cut_buttons(popup).join(QStringLiteral("; ")).toStdString(), "") << type;
            EXPECT_GE(popup.width(), 560) << type << ": narrower than the table's own width";
            popup.hide();
            return QDialog::Rejected;
        };
        auto d = dialog_for(type, {{"pattern", "manual"}});
        QPushButton* edit = nullptr;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Edit Bar Positions")) edit = b;
        ASSERT_NE(edit, nullptr) << type;
        // click() does nothing on a disabled button, so this is checked first to tell a locked
        // button from a popup that failed to open.
        ASSERT_TRUE(edit->isEnabled()) << type;
        edit->click();
        // The checks of the popup live in the callback. Without this count the test would pass if
        // the popup never opened.
        EXPECT_EQ(seen, 1) << type;
    }
    qApp->setStyleSheet(look);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
