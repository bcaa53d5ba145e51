// Every section type entered in the section editor by clicks and typing
// gives the same section record as the command language makes from the
// same values (and, where the editor fills values in from a table, those
// values as the table gives them).
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/steel_shapes/shape_table.h"
#include "section_editor_test_support.h"
#include "ui/dialogs/section_editor/nonlinear_panel.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::Value;
using test_support::choose;
using test_support::open_tab_of;
using test_support::type_into;

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// Matches the exact text and skips buttons that are not visible, so a same-named button on a
// hidden page is not returned. Gives null when nothing matches; a caller that clicks the result
// has to check it first.
QPushButton* button(QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// Expected values travel through command text and are then compared with ==, so they are written
// by the same number formatter the program uses and not by a stream with fewer digits.
std::string real(double x) { return core::repr_float(x); }

// The bar area and diameter the editor fills in for a catalogue size.
std::string catalogue_bar(const std::string& size, bool si) {
    // The text starts with a space so that it can be appended to a command. Areas are scaled by
    // 645.16, which is 25.4 squared, and diameters by 25.4: a 1 in bar becomes 25.4 mm. The
    // diameter lookup is dereferenced unchecked, so `size` must be a size the catalogue knows.
    return " bar_area=" + real(core::catalog::bar_area_in2(size) * (si ? 645.16 : 1.0)) +
           " bar_dia=" + real(*core::catalog::bar_dia_in(size) * (si ? 25.4 : 1.0));
}

// The rolled-shape values the editor fills in for the first shape of a family.
std::string first_shape(const std::string& family, bool strong, bool si) {
    // The cases choose only the family and leave the size alone, so the expected shape is the
    // first of the family's list. The family must have at least one shape.
    const std::string name = core::steel_shapes::shapes_for(family).front();
    const core::steel_shapes::ShapeRecord record = *core::steel_shapes::get(name);
    const core::steel_shapes::ShapeValues v = si ? record.si : record.us;
    // Every dimension is rounded to four decimals before it is written, so the command carries the
    // rounded figures and not the table's full ones.
    auto r4 = [](double x) { return real(core::round_half_even(x, 4)); };
    // `strong` changes only the inertia, Ix or Iy; the other values are the same for both bending
    // axes.
    return " aisc_size=" + name + " depth=" + r4(v.d) + " flange_width=" + r4(v.bf) + " flange_thickness=" +
           r4(v.tf) + " web_thickness=" + r4(v.tw) + " wall_thickness=" + r4(v.t) + " area=" + r4(v.A) +
           " inertia=" + r4(strong ? v.Ix : v.Iy);
}

// Compute 70 %: 70 % of the breaking force of `n` strands, in kN or lbs.
std::string seventy_percent(int n, bool si) {
    // This size is fixed here while the cases choose no strand size, so the expected force holds
    // only as long as the editor opens on this strand.
    const std::string size = "1/2\" 7-wire A=0.153";
    // The strength comes in ksi and is turned into MPa or psi; 300 ksi stands in when the
    // catalogue has no value.
    const double fpu =
        core::catalog::strand_fpu_ksi("g300", size, Value(), 300.0).value_or(300.0) * (si ? 6.894757 : 1000.0);
    const double area = core::catalog::strand_area_in2("g300", size) * (si ? 645.16 : 1.0);
    // With 300 ksi and 0.153 in² one strand gives 0.7 * 300000 * 0.153 = 32130 lbs, so 12 strands
    // give 385560 lbs. In SI the product is in newtons, and the division by 1000 makes it kN,
    // about 1715 for the same 12 strands. Rounding comes last, after the multiplication by `n`.
    return " ps_force=" + real(core::round_half_even(0.7 * fpu * area / (si ? 1000.0 : 1.0) * n, 4));
}

// One section type with two descriptions of the same section. The test applies `typed`, then
// `chosen`, then `more`, so a later step may rely on the values of an earlier one. `command`
// begins with a space unless it is empty, because it is appended directly to the length.
struct TypeCase {
    std::string type;
    // Field key and text typed into it, in order.
    std::vector<std::pair<std::string, QString>> typed;
    // Field key and the item chosen in its list.
    std::vector<std::pair<std::string, QString>> chosen;
    // Clicks and typing beyond fields.
    std::function<void(SectionEditorDialog&)> more;
    // The same section in the command language, after "add sections".
    std::string command;
};

// Adds one row and fills its two cells. `row` is the index of the row that the click adds, so
// calls on an empty table go 0, 1 and so on. An ASSERT that fails in here leaves only this helper,
// not the calling test.
void add_curve_point(SectionEditorDialog& d, int row, const QString& x, const QString& y) {
    QWidget* panel = d.nonlinear_panel();
    form_kit::DataTable* table = panel->findChild<form_kit::DataTable*>();
    ASSERT_NE(table, nullptr);
    // The click and the key presses need a visible table, so its tab is brought to the front
    // first.
    open_tab_of(d, table);
    QTest::mouseClick(table->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    QTableWidget* t = table->table();
    for (int c = 0; c < 2; ++c) {
        // The table opens its editor on the current cell.
        t->setCurrentCell(row, c);
        // The cell editor is found through the keyboard focus, which exists only while the dialog
        // is the active window; the test waits for that before it enters anything.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Selects what the cell already holds, so that the typed text replaces it and is not added
        // to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, c == 0 ? x : y);
        // Return closes the cell editor and hands over its text before the next cell becomes
        // current.
        QTest::keyClick(editor, Qt::Key_Return);
    }
}

// The typed numbers are the same in both unit systems; `si` changes only the values that come from
// a catalogue or a shape table. Where bars are counted but no size is chosen, the command adds the
// US Std. #8 values, because the editor is expected to fill in those by itself.
std::vector<TypeCase> cases(bool si) {
    const std::string h = " depth=350 flange_width=350 flange_thickness=20 web_thickness=12";
    const std::vector<std::pair<std::string, QString>> h_typed = {
        {"depth", "350"}, {"flange_width", "350"}, {"flange_thickness", "20"}, {"web_thickness", "12"}};
    // The prestressed types share one recipe: type 12 strands, then press the button that computes
    // the force. The strand count has to come first, since the force is proportional to it.
    auto ps = [si](const std::string& type, const std::string& dims) {
        TypeCase c{type, {{"n_strands", "12"}}, {}, nullptr, dims + " n_strands=12" + seventy_percent(12, si)};
        c.more = [](SectionEditorDialog& d) {
            QPushButton* b = button(d, QStringLiteral("Compute 70% Prestress Force and Stress"));
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        return c;
    };
    return {
        {"elastic", {{"diameter", "500"}, {"elastic_mod", "25000000"}}, {}, nullptr,
         " diameter=500 elastic_mod=25000000"},
        {"elastic_mcap", {{"diameter", "500"}, {"plas_mom_cap", "800"}, {"elastic_mod", "25000000"}}, {}, nullptr,
         " diameter=500 plas_mom_cap=800 elastic_mod=25000000"},
        {"rect_concrete", {{"width", "600"}, {"depth", "500"}, {"num_bars", "8"}}, {}, nullptr,
         " width=600 depth=500 num_bars=8" + catalogue_bar("US Std. #8", si)},
        {"round_concrete", {{"diameter", "900"}, {"num_bars", "12"}}, {{"bar_size", "US Std. #9"}}, nullptr,
         " diameter=900 num_bars=12 bar_size='US Std. #9'" + catalogue_bar("US Std. #9", si)},
        {"round_casing", {{"diameter", "900"}, {"num_bars", "10"}}, {}, nullptr,
         " diameter=900 num_bars=10" + catalogue_bar("US Std. #8", si)},
        {"round_casing_core", {{"num_bars", "10"}, {"core_diameter", "400"}}, {}, nullptr,
         " num_bars=10 core_diameter=400" + catalogue_bar("US Std. #8", si)},
        {"steel_pipe", {{"diameter", "610"}, {"wall_thickness", "12"}}, {}, nullptr,
         " diameter=610 wall_thickness=12"},
        {"steel_h_strong", h_typed, {}, nullptr, h},
        {"steel_h_weak", h_typed, {}, nullptr, h},
        {"steel_c", {{"depth", "300"}, {"flange_width", "90"}, {"flange_thickness", "12"}, {"web_thickness", "8"}},
         {}, nullptr, " depth=300 flange_width=90 flange_thickness=12 web_thickness=8"},
        {"steel_t", {{"depth", "300"}, {"flange_width", "200"}, {"flange_thickness", "12"}, {"web_thickness", "8"}},
         {}, nullptr, " depth=300 flange_width=200 flange_thickness=12 web_thickness=8"},
        {"steel_box", {{"depth", "400"}, {"flange_width", "300"}, {"flange_thickness", "12"}, {"web_thickness", "10"}},
         {}, nullptr, " depth=400 flange_width=300 flange_thickness=12 web_thickness=10"},
        {"aisc_strong", {}, {{"aisc_family", "W"}}, nullptr, " aisc_family=W" + first_shape("W", true, si)},
        {"aisc_weak", {}, {{"aisc_family", "W"}}, nullptr, " aisc_family=W" + first_shape("W", false, si)},
        ps("round_ps", ""),
        ps("round_ps_void", ""),
        ps("square_ps", ""),
        ps("square_ps_void", ""),
        ps("oct_ps", ""),
        ps("oct_ps_void", ""),
        {"user_nonlinear", {{"diameter", "600"}}, {}, [](SectionEditorDialog& d) {
             // These two points have no counterpart in the command text; the test compares them
             // separately and removes them before the general comparison.
             add_curve_point(d, 0, "0", "0");
             add_curve_point(d, 1, "0.002", "300");
         },
         " diameter=600"},
    };
}

// Compares in both directions and reports each difference without stopping, so one run shows every
// key in which a type differs.
void expect_same_params(const core::Map& made, const core::Map& edited, const std::string& type) {
    for (const auto& [k, v] : made) {
        const Value* e = edited.get(k);
        if (e == nullptr) {
            ADD_FAILURE() << type << ": the editor's section lacks " << k << " = " << core::repr(v);
        } else if (!(*e == v)) {
            ADD_FAILURE() << type << ": " << k << " is " << core::repr(*e) << " in the editor, " << core::repr(v)
                          << " from the command";
        }
    }
    // The first loop sees only keys the command made; this one finds keys that exist only in the
    // editor's section.
    for (const auto& [k, v] : edited)
        if (!made.contains(k)) ADD_FAILURE() << type << ": the editor adds " << k << " = " << core::repr(v);
}

class SectionEditorCommands : public ::testing::TestWithParam<const char*> {};

// The length is typed in metres or feet; the command takes stored units
// (metres or inches).
TEST_P(SectionEditorCommands, EveryTypeEnteredByHandEqualsTheCommandLanguageSection) {
    const std::string units = GetParam();
    const bool si = units == "SI";
    // Answering Save lets the dialog close even if it asks about incomplete data, and the recorded
    // request is then reported as a failure below.
    ui::test::RecordingHost host;
    host.answer = QMessageBox::Save;
    const common::ScopedDialogHost scoped(host);
    for (const TypeCase& c : cases(si)) {
        SCOPED_TRACE(c.type + " " + units);
        api::Session session(units);
        // The blank project's section is elastic: the elastic cases start
        // from a pipe, so that every case switches the type.
        core::Section start = session.project().sections.at(0);
        // Matches both elastic and elastic_mcap. The command counts sections from 1, the project's
        // list from 0.
        if (c.type.starts_with("elastic")) {
            ASSERT_TRUE(session.command("edit sections 1 type=steel_pipe").ok);
            start = session.project().sections.at(0);
        }
        SectionEditorDialog d(session.project(), start, 0);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // The type is switched before anything is typed, because the fields looked up below belong
        // to the chosen type.
        choose(d, d.type_combo(), qtext(c.type));
        ASSERT_EQ(d.result_section().type_key, c.type);
        type_into(d, d.name_edit(), QStringLiteral("Pile A"));
        type_into(d, d.field("length"), QStringLiteral("10"));
        for (const auto& [key, text] : c.typed) type_into(d, d.field(key), text);
        for (const auto& [key, data] : c.chosen) choose(d, qobject_cast<QComboBox*>(d.field(key)), data);
        if (c.more) c.more(d);
        auto* box = d.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_EQ(d.result(), QDialog::Accepted);
        // No complete section should raise a message. The list is cleared because the host serves
        // all cases of the loop.
        for (const auto& r : host.requests) ADD_FAILURE() << "asked: " << r.title.toStdString() << ": " << r.text.toStdString();
        host.requests.clear();

        // The 10 typed above means 10 ft in US units, which is 120 in for the command. The name is
        // quoted because it contains a space.
        const api::Reply reply =
            session.command("add sections type=" + c.type + " name='Pile A' length=" + (si ? "10" : "120") + c.command);
        ASSERT_TRUE(reply.ok) << reply.text;
        const core::Section& made = session.project().sections.back();
        const core::Section& edited = d.result_section();
        EXPECT_EQ(edited.name, made.name);
        EXPECT_EQ(edited.type_key, made.type_key);
        // A copy, so that removing the bending data does not touch the dialog's section.
        core::Map params = edited.params;
        if (c.type == "user_nonlinear") {
            // The command language has no word for the bending data: the
            // points typed are checked on their own.
            EXPECT_EQ(core::to_json(params.at("mphi_thrusts")), "[[0.0, [[0.0, 0.0], [0.002, 300.0]]]]");
            params.erase("mphi_thrusts");
        }
        expect_same_params(made.params, params, c.type);
    }
}

INSTANTIATE_TEST_SUITE_P(BothUnitSystems, SectionEditorCommands, ::testing::Values("SI", "US"));

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
