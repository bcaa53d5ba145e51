// The LRFD step's panel on a test host: its vocabulary and presets, the
// decoder of pasted distributed loads, the factored-load summary, and its
// three editors driven by clicks and typing, each editor's changes reaching
// the project as one undo step when it closes.
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

#include "core/base/json.h"
#include "panels_test_support.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/lrfd/lrfd_panel.h"
#include "ui/panels/lrfd/lrfd_tables.h"

namespace kelvara::ui::panels {
namespace {

using dialogs::input_data::CurveTableDialog;
using lrfd::aci318_2008_cases;
using test::settle;

// The editors the panel opens, answered in turn by the queued steps (each
// gets the dialog, which stays open until the step returns).
struct EditorScript {
    // The dialog host used by the panel under test: Panel hands it to ScopedDialogHost, so a
    // dialog opened during a test arrives at on_dialog below.
    test::ScriptedDialogs host;
    // Taken from the front, one for an opened editor. A step that opens a second editor from
    // inside the first must be followed in the queue by the step for that inner editor. An editor
    // that finds the queue empty is accepted at once.
    std::deque<std::function<void(CurveTableDialog&)>> steps;
    // Titles in the order of opening, so an outer editor stands before one opened from it. They
    // add up over the whole test and are not cleared between clicks.
    std::vector<QString> titles;
    // The handler captures this, so the object must stay where it was built: a copy would still
    // use the queue and titles of the first one.
    EditorScript() {
        host.on_dialog = [this](QDialog& d) {
            auto* editor = dynamic_cast<CurveTableDialog*>(&d);
            // A dialog of another type is turned away without using up a step or leaving a title,
            // so the queue stays in line with the editors.
            if (editor == nullptr) return int(QDialog::Rejected);
            titles.push_back(editor->windowTitle());
            // The steps need an editor that counts as visible and active: one of them checks
            // isVisible(), and QApplication::focusWidget(), which receives typed keys, is null
            // without an active window. This attribute gives that without a window on the screen.
            editor->setAttribute(Qt::WA_DontShowOnScreen);
            editor->show();
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            settle();
            if (!steps.empty()) {
                // The step leaves the queue before it runs, because it can open another editor and
                // so reenter this handler, which must then find its own step in front.
                auto step = std::move(steps.front());
                steps.pop_front();
                step(*editor);
            }
            return int(QDialog::Accepted);
        };
    }
};

// The panel with a counting check action, built over an opened project.
struct Panel : ::testing::Test {
    // Members are built from top to bottom and destroyed in reverse. scoped is given script.host
    // and panel is given host, so both must stay declared after what they use.
    test::PanelTestHost host;
    EditorScript script;
    common::ScopedDialogHost scoped{script.host};
    int checks = 0;
    LrfdPanel panel{host, [this] { ++checks; }};
    QWidget* widget = nullptr;

    // Takes the project by value, so a test that passes its own variable can still compare with it
    // after the edits. It has to run before the panel's buttons or table are used, since the
    // widget is built here.
    void open(core::Project p) {
        p.options.mode = "lrfd";
        host.open(std::move(p));
        widget = panel.build();
        // Registered with the host before the first refill, so that the refill reaches this panel
        // and fills its summary.
        host.panels.push_back(&panel);
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
        host.refill(false);
        // The refill made above belongs to the setup and is not to count in the test.
        host.refills = 0;
    }
    // This body runs before the members are destroyed, so the widget goes while panel and host
    // still exist. If open() was never called the pointer is null, which delete accepts.
    ~Panel() override { delete widget; }
    const core::Project& project() const { return host.doc.project(); }
    // For a button that opens an editor this returns after the whole visit, because the dialog
    // handler runs the step inside the click. Steps must therefore be queued beforehand, and the
    // project can be checked right after.
    void click(QPushButton* b) {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // The factored shear, moment and axial force start at column 2, which is why the tests compare
    // mid(2). The item pointers are used unchecked, so r must be below rowCount().
    QStringList summary_row(int r) const {
        QStringList out;
        for (int c = 0; c < panel.summary_table()->columnCount(); ++c) out << panel.summary_table()->item(r, c)->text();
        return out;
    }
};

// Starts from lrfd::new_load(), so fields not set here keep the defaults of a new row. Types are
// counted from 1 but factors from 0: a load of type 5 is multiplied by the factor at index 4.
core::LRFDLoad load(const char* name, std::int64_t type, double shear, double moment, double axial) {
    core::LRFDLoad l = lrfd::new_load();
    l.name = name;
    l.type_index = type;
    l.shear = shear;
    l.moment = moment;
    l.axial = axial;
    return l;
}

// The two loads have different types, so a test can scale them apart through the factors at index
// 0 and index 4. The negative moment and the zero axial force carry signs and zeros into the sums.
core::Project with_loads() {
    core::Project p;
    p.lrfd_loads = {load("Dead", 1, 10.0, -20.0, 100.0), load("Wind", 5, 5.0, 2.5, 0.0)};
    return p;
}

TEST(LrfdTypeChoices, ThirteenCodesInTheOrderOfTheLoadTypes) {
    const auto& c = lrfd::lrfd_type_choices();
    ASSERT_EQ(c.size(), 13U);
    EXPECT_EQ(c.front().label, "1 \u2014 Dead (DL)");
    EXPECT_EQ(c[7].label, "8 \u2014 Horiz. Soil (Hs)");
    EXPECT_EQ(c.back().label, "13 \u2014 Special (Sp)");
    // The stored value is the position plus one: the entry at index 7 holds 8, the number its
    // label starts with.
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].value.to_double(), static_cast<double>(i + 1));
}

// Factor order: DL LL EQ IM W HW Ice Hs Lr Rn Sn Tm Sp.
struct Preset {
    // Position in the preset list. Counting bases n from 0, the ties case stands at 2n and the
    // spirals case at 2n + 1, so index 29 is the spirals case of n = 14.
    std::size_t index;
    const char* name;
    double phi_flexure;
    std::array<double, 13> factors;
};

TEST(Aci318Presets, ThirtyTwoCombinationsTiesBeforeSpirals) {
    const std::vector<core::LRFDCase> cases = aci318_2008_cases();
    ASSERT_EQ(cases.size(), 32U);
    const Preset expected[] = {
        {0, "ACI318-2008 (9-1) for ties", 0.65, {1.4, 0, 0, 0, 0, 1.4, 0, 0, 0, 0, 0, 0, 0}},
        {1, "ACI318-2008 (9-1) for spirals", 0.70, {1.4, 0, 0, 0, 0, 1.4, 0, 0, 0, 0, 0, 0, 0}},
        {2, "ACI318-2008 (9-2a) Roof for ties", 0.65, {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0.5, 0, 0, 1.2, 0}},
        {3, "ACI318-2008 (9-2a) Roof for spirals", 0.70, {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0.5, 0, 0, 1.2, 0}},
        {14, "ACI318-2008 (9-3d) Wind & Roof for ties", 0.65, {1.2, 0, 0, 0, 0.8, 0, 0, 0, 1.6, 0, 0, 0, 0}},
        {20, "ACI318-2008 (9-4a) Live roof for ties", 0.65, {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0.5, 0, 0, 0, 0}},
        {26, "ACI318-2008 (9-5) for ties", 0.65, {1.2, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0, 0}},
        {29, "ACI318-2008 (9-6) for spirals", 0.70, {0.9, 0, 0, 0, 1.6, 0, 0, 1.6, 0, 0, 0, 0, 0}},
        {31, "ACI318-2008 (9-7) for spirals", 0.70, {0.9, 0, 1.0, 0, 0, 0, 0, 1.6, 0, 0, 0, 0, 0}},
    };
    for (const Preset& e : expected) {
        const core::LRFDCase& c = cases[e.index];
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.phi_flexure, e.phi_flexure) << e.name;
        EXPECT_EQ(c.phi_shear, 0.85) << e.name;
        EXPECT_EQ(c.factor, 1.0) << e.name;
        EXPECT_EQ(c.resistance_factor, 1.0) << e.name;
        ASSERT_EQ(c.factors.size(), 13U) << e.name;
        for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(c.factor_at(i), e.factors[i]) << e.name << " factor " << i;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].phi_flexure, i % 2 == 0 ? 0.65 : 0.70) << i;
        // IM, Ice and Sp carry no factor in any combination.
        for (const std::size_t k : {3U, 6U, 12U}) EXPECT_EQ(cases[i].factor_at(k), 0.0) << cases[i].name;
    }
    // Ties and spirals of one base have equal but separate factor lists.
    std::vector<core::LRFDCase> again = aci318_2008_cases();
    // If the two cases shared one list, writing 9.0 through the first would also change the 1.4
    // read from the second.
    again[0].set_factor_at(0, core::Value(9.0));
    EXPECT_EQ(again[1].factor_at(0), 1.4);
}

TEST(DecodeSegments, AcceptsExactSegmentListsAndRefusesEverythingElse) {
    const core::Value good = core::from_json(R"([{"x_top":0,"w_top":1.5,"x_bottom":3,"w_bottom":0.5}])");
    const core::Value decoded = lrfd::decode_segments(good);
    ASSERT_TRUE(decoded.is_list());
    ASSERT_EQ(decoded.as_list().size(), 1U);
    EXPECT_EQ(decoded.as_list()[0].get("w_top")->to_double(), 1.5);
    EXPECT_EQ(decoded.as_list()[0].get("x_bottom")->to_double(), 3.0);
    // An empty list is a valid value rather than an error: it stands for a load without segments.
    EXPECT_TRUE(lrfd::decode_segments(core::from_json("[]")).as_list().empty());

    struct Bad {
        const char* json;
        const char* message;
    };
    // The refusals come at three depths: the value must be a list, an entry must be an object with
    // exactly the four keys, and a number must be finite. A missing key and an extra one share one
    // message, while text in place of a number is reported with another prefix.
    for (const Bad& b : {
             Bad{R"({"x_top":0})", "a list of distributed load segments is required"},
             Bad{"3", "a list of distributed load segments is required"},
             Bad{R"([{"x_top":0,"w_top":1,"x_bottom":2}])", "each segment needs x_top, w_top, x_bottom and w_bottom"},
             Bad{R"([{"x_top":0,"w_top":1,"x_bottom":2,"w_bottom":1,"extra":0}])",
                 "each segment needs x_top, w_top, x_bottom and w_bottom"},
             Bad{R"([[0,1,2,1]])", "each segment needs x_top, w_top, x_bottom and w_bottom"},
             Bad{R"([{"x_top":NaN,"w_top":1,"x_bottom":2,"w_bottom":1}])", "x_top: a finite number is required"},
             Bad{R"([{"x_top":0,"w_top":Infinity,"x_bottom":2,"w_bottom":1}])", "w_top: a finite number is required"},
             Bad{R"([{"x_top":"deep","w_top":1,"x_bottom":2,"w_bottom":1}])", "Invalid project data:"},
         }) {
        // Parsing is inside the try as well. NaN and Infinity still have to end in the refusal
        // that asks for a finite number and names the key.
        try {
            lrfd::decode_segments(core::from_json(b.json));
            ADD_FAILURE() << b.json << " was accepted";
        } catch (const core::ValueError& e) {
            // The expected text may stand anywhere in the message, so added detail does not fail
            // the test. An exception of a type unrelated to ValueError is not caught here and does
            // fail it.
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << b.json << ": " << e.what();
        }
    }
}

TEST(LrfdSummary, OneDecimalWithSignsKeptAndZeroShown) {
    core::Project p = with_loads();
    core::LRFDCase c = lrfd::new_combination();
    c.name = "Strength";
    c.set_factor_at(0, core::Value(1.2));
    c.set_factor_at(4, core::Value(-1.0));
    p.lrfd_cases = {c};
    const std::vector<QStringList> rows = lrfd::summary_rows(p);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], QStringLiteral("Strength"));
    EXPECT_FALSE(rows[0][1].isEmpty());
    // Shear is 1.2 x 10 - 1.0 x 5 = 7.0, moment 1.2 x (-20) - 1.0 x 2.5 = -26.5 and axial force
    // 1.2 x 100 - 1.0 x 0 = 120.0. The factors left unset add nothing.
    EXPECT_EQ(rows[0].mid(2), (QStringList{"7.0", "-26.5", "120.0"}));
    EXPECT_TRUE(lrfd::summary_rows(core::Project{}).empty());
}

TEST_F(Panel, PresetsReplaceTheCombinationsAsOneUndoStepAndFillTheSummary) {
    core::Project p = with_loads();
    p.lrfd_cases.assign(5, lrfd::new_combination());
    open(p);
    EXPECT_EQ(panel.summary_table()->rowCount(), 5);
    click(panel.presets_button());
    ASSERT_EQ(project().lrfd_cases, aci318_2008_cases());
    EXPECT_EQ(project().lrfd_loads, p.lrfd_loads);
    EXPECT_EQ(host.undo_steps(), 1U);
    EXPECT_TRUE(host.doc.modified());
    ASSERT_EQ(panel.summary_table()->rowCount(), 32);
    EXPECT_EQ(panel.summary_table()->item(31, 0)->text(), QStringLiteral("ACI318-2008 (9-7) for spirals"));
    EXPECT_EQ(panel.summary_table()->item(0, 2)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // The second click puts an equal list in place of the first one and still records an undo
    // step.
    click(panel.presets_button());
    EXPECT_EQ(project().lrfd_cases.size(), 32U);
    EXPECT_EQ(host.undo_steps(), 2U);
    // The first step taken back restores the presets as they were before the second click, the
    // next one the five combinations of the start. One undo alone would leave 32.
    host.doc.replace(*host.doc.take_undo_step());
    host.doc.replace(*host.doc.take_undo_step());
    EXPECT_EQ(project().lrfd_cases.size(), 5U);
}

TEST_F(Panel, ALargeProjectSummarisesEveryCombinationOfEveryLoad) {
    core::Project p;
    // The types run from 1 to 13 in turn. As 100 = 7 x 13 + 9, types 1 to 9 occur 8 times and
    // types 10 to 13 occur 7 times.
    for (int i = 0; i < 100; ++i) p.lrfd_loads.push_back(load("L", 1 + i % 13, 1.0, 2.0, 3.0));
    open(p);
    click(panel.presets_button());
    ASSERT_EQ(panel.summary_table()->rowCount(), 32);
    // (9-1): 1.4 DL + 1.4 HW over the 8 dead and 8 water loads.
    EXPECT_EQ(summary_row(0).mid(2), (QStringList{"22.4", "44.8", "67.2"}));
}

TEST_F(Panel, RefillComputesOrEmptiesTheSummaryAndTheCheckButtonStartsTheCheck) {
    core::Project p = with_loads();
    p.lrfd_cases = {lrfd::new_combination()};
    open(p);
    EXPECT_EQ(panel.summary_table()->rowCount(), 1);
    // This change goes straight into the project, past the panel, so it takes a refill to bring
    // the table in line.
    host.doc.project_for_change().lrfd_cases.clear();
    host.refill(false);
    EXPECT_EQ(panel.summary_table()->rowCount(), 0);
    click(panel.check_button());
    EXPECT_EQ(checks, 1);
    // fill() can be called on a panel whose widget was never built, and must cope with that. The
    // check action may be empty too, as long as nothing starts the check.
    LrfdPanel unbuilt(host, {});
    unbuilt.fill();
}

TEST_F(Panel, TheCombinationsEditorAddsARowWithItsDefaultsAndOneGammaFillsTheList) {
    open(with_loads());
    script.steps.push_back([](CurveTableDialog& d) {
        QTest::mouseClick(d.table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
        settle();
        QTableWidget* t = d.table()->table();
        EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("0")) << "no factor yet reads as zero";
        test::type_into_cell(t, 0, 0, QStringLiteral("Wind only"));
        // Column 0 holds the name, so the factor at index i sits in column i + 1: column 5 is
        // index 4, the wind factor.
        test::type_into_cell(t, 0, 5, QStringLiteral("1.6"));
    });
    click(panel.combinations_button());
    ASSERT_EQ(script.titles, (std::vector<QString>{QStringLiteral("Load Combinations and Resistance Factors")}));
    ASSERT_EQ(project().lrfd_cases.size(), 1U);
    const core::LRFDCase& c = project().lrfd_cases[0];
    EXPECT_EQ(c.name, "Wind only");
    // Typing a single factor stores the full list of 13, with the untouched entries at zero.
    ASSERT_EQ(c.factors.size(), 13U);
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(c.factor_at(i), i == 4 ? 1.6 : 0.0) << i;
    EXPECT_EQ(c.phi_flexure, 0.9);
    EXPECT_EQ(c.phi_shear, 0.85);
    EXPECT_EQ(host.undo_steps(), 1U) << "the editor's edits are one undo step";
    // The wind load alone counts: 1.6 x 5 = 8.0, 1.6 x 2.5 = 4.0 and 1.6 x 0 = 0.0. The summary
    // followed the closing of this editor, with no click on the compute button.
    EXPECT_EQ(summary_row(0).mid(2), (QStringList{"8.0", "4.0", "0.0"}));

    // Deleting every combination empties the summary.
    script.steps.push_back([](CurveTableDialog& d) {
        d.table()->table()->setCurrentCell(0, 0);
        QTest::mouseClick(d.table()->action_button(QStringLiteral("Delete Row")), Qt::LeftButton);
    });
    click(panel.combinations_button());
    EXPECT_TRUE(project().lrfd_cases.empty());
    EXPECT_EQ(panel.summary_table()->rowCount(), 0);
}

TEST_F(Panel, ANewLoadRowHasTheDefaultsAndUnfactoredEditsLeaveTheSummary) {
    core::Project p = with_loads();
    p.lrfd_cases = {lrfd::new_combination()};
    p.lrfd_cases[0].set_factor_at(0, core::Value(1.0));
    open(p);
    const QStringList before = summary_row(0);
    script.steps.push_back([](CurveTableDialog& d) {
        QTest::mouseClick(d.table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
        settle();
        // Typed into the first row, not the new one: the added row goes to the end, at index 2,
        // and must keep its defaults.
        test::type_into_cell(d.table()->table(), 0, 2, QStringLiteral("99"));
    });
    click(panel.loads_button());
    ASSERT_EQ(project().lrfd_loads.size(), 3U);
    EXPECT_EQ(project().lrfd_loads[2], lrfd::new_load());
    EXPECT_EQ(project().lrfd_loads[0].shear, 99.0);
    // Closing the loads editor differs here from closing the combinations editor, after which the
    // summary is already up to date.
    EXPECT_EQ(summary_row(0), before) << "recomputed only on request";
    click(panel.compute_button());
    // This is 1.0 x 99 from the edited load; the added row with its defaults contributes nothing.
    EXPECT_EQ(summary_row(0)[2], QStringLiteral("99.0"));
}

// A resistance factor lies above 0 and is at most 1: 9 typed for 0.9 is
// refused where it is typed, and the combination keeps its factor.
TEST_F(Panel, AResistanceFactorPastOneIsRefusedInItsCell) {
    core::Project p = with_loads();
    p.lrfd_cases = {lrfd::new_combination()};
    open(p);
    std::vector<QString> said;
    script.steps.push_back([&](CurveTableDialog& d) {
        QLabel* line = d.refusal_line();
        // A failed ASSERT inside a step ends just that step, not the test. The size check after
        // the click then stops the test before said is indexed.
        ASSERT_NE(line, nullptr);
        // The two factors follow the name and the 13 load factors.
        for (const auto& [column, typed] : {std::pair{14, "9"}, std::pair{15, "0"}, std::pair{14, "-0.5"}}) {
            test::type_into_cell(d.table()->table(), 0, column, QString::fromUtf8(typed));
            said.push_back(line->text());
        }
        // The answer must be set before Close is clicked, since the question about the refused
        // cells is asked and answered inside that click. With No the editor would stay open.
        script.host.answer = QMessageBox::Yes;
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
        settle();
    });
    click(panel.combinations_button());
    ASSERT_EQ(said.size(), 3U);
    EXPECT_EQ(said[0], QString::fromUtf8("Row 1, \u03c6 Flexure: \u201c9\u201d was not accepted (Enter a number greater "
                                         "than 0 and at most 1); the row keeps 0.9."));
    // The line tells the first refusal and counts the others.
    EXPECT_TRUE(said[1].endsWith(QStringLiteral("(2 cells refused in all.)"))) << said[1].toStdString();
    EXPECT_TRUE(said[2].contains(QStringLiteral("\u201c-0.5\u201d was not accepted"))) << said[2].toStdString();
    EXPECT_EQ(project().lrfd_cases[0].phi_flexure, 0.9);
    EXPECT_EQ(project().lrfd_cases[0].phi_shear, 0.85);
}

// A typed value a cell refuses is said above Close, where a screen reader
// reads it, with what the row keeps; closing over it asks, and No goes back
// to the cell. The row keeps its stored value.
TEST_F(Panel, ARefusedCellIsSaidAndClosingOverItAsks) {
    open(with_loads());
    QString said;
    QString said_after_fix;
    bool open_after_no = false;
    script.steps.push_back([&](CurveTableDialog& d) {
        QLabel* line = d.refusal_line();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isHidden());
        // Reads the line through its accessible interface, not through text(). A missing interface
        // and an invisible line both give an empty string, so a message that is set but hidden
        // does not pass for a spoken one.
        const auto read = [line] {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(line);
            return face != nullptr && !face->state().invisible ? face->text(QAccessible::Name) : QString();
        };
        test::type_into_cell(d.table()->table(), 0, 2, QStringLiteral("abc"));
        said = read();
        QPushButton* close = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        script.host.answer = QMessageBox::No;
        close->click();
        settle();
        open_after_no = d.isVisible() && d.table()->table()->currentRow() == 0 &&
                        d.table()->table()->currentColumn() == 2;
        // A second cell is refused while the first refusal still stands. Correcting the first with
        // 12 must then move the line on to the second cell, not hide it.
        test::type_into_cell(d.table()->table(), 1, 3, QStringLiteral("x"));
        test::type_into_cell(d.table()->table(), 0, 2, QStringLiteral("12"));
        said_after_fix = read();
        script.host.answer = QMessageBox::Yes;
        close->click();
        settle();
        EXPECT_FALSE(d.isVisible());
    });
    click(panel.loads_button());
    EXPECT_EQ(said, QString::fromUtf8("Row 1, Shear (kN): “abc” was not accepted (Enter a valid number); the "
                                      "row keeps 10."));
    EXPECT_TRUE(open_after_no);
    EXPECT_EQ(said_after_fix, QString::fromUtf8("Row 2, Moment (kN\u00b7m): “x” was not accepted (Enter a valid "
                                                "number); the row keeps 2.5."));
    // One question for each attempt to close, the first answered No and the second Yes. Refusing
    // or correcting a cell asks nothing by itself.
    ASSERT_EQ(script.host.messages.size(), 2U) << script.host.asked();
    EXPECT_EQ(script.host.messages[0].title, QStringLiteral("Unfactored Loads"));
    EXPECT_TRUE(script.host.messages[0].text.startsWith(said)) << script.host.asked();
    EXPECT_TRUE(script.host.messages[0].text.endsWith(QStringLiteral("Close and keep the stored values?")));
    // The corrected value is stored, while the refused x leaves the moment of the other load as it
    // was, even though the editor was closed with Yes.
    EXPECT_EQ(project().lrfd_loads[0].shear, 12.0);
    EXPECT_EQ(project().lrfd_loads[1].moment, 2.5);
}

TEST_F(Panel, TheDistributedLoadEditorChangesNothingUnlessItsRowsChange) {
    core::Project p = with_loads();
    // This load has a segment while its use_dist_load flag is off. Looking at the segments must
    // not switch the flag on.
    p.lrfd_loads[1].dist_segments = {core::DistLoadSegment{0.0, 2.0, 4.0, 0.0}};
    open(p);
    // Gives the document results that it can lose, so has_results() tells a visit without edits
    // from a real change.
    host.doc.update_results([](document::Results& r) { r.run.load_cases.emplace(); });
    const auto click_segments = [](CurveTableDialog& d, int row) {
        // The button is a widget set into column 6 of the load's row. Its click() returns after
        // the inner editor has closed, because that editor runs inside the dialog handler.
        auto* b = qobject_cast<QPushButton*>(d.table()->table()->cellWidget(row, 6));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QStringLiteral("Distributed Load\u2026"));
        b->click();
    };
    // Opened and closed without a change: the flag stays off, nothing is marked.
    script.steps.push_back([&](CurveTableDialog& d) { click_segments(d, 1); });
    script.steps.push_back([](CurveTableDialog&) {});
    click(panel.loads_button());
    ASSERT_EQ(script.titles.size(), 2U);
    // The title carries the row counted from 1, so the load at index 1 is shown as 2.
    EXPECT_EQ(script.titles[1], QStringLiteral("2: LRFD Distributed Load"));
    EXPECT_FALSE(project().lrfd_loads[1].use_dist_load);
    EXPECT_FALSE(host.doc.modified());
    EXPECT_TRUE(host.doc.has_results());
    EXPECT_EQ(host.undo_steps(), 0U);

    // A first segment for the first load switches its flag on, with its
    // segments, as one undo step; the loads editor shows "Yes" at once.
    QString shown;
    script.steps.push_back([&](CurveTableDialog& d) {
        click_segments(d, 0);
        // Column 5 holds the flag's combo box. It is fetched after the inner editor has closed, so
        // its text is what the loads editor made of the new segment while still open itself.
        auto* box = qobject_cast<QComboBox*>(d.table()->table()->cellWidget(0, 5));
        shown = box != nullptr ? box->currentText() : QString();
    });
    script.steps.push_back([](CurveTableDialog& d) {
        EXPECT_NE(d.chart(), nullptr);
        QTest::mouseClick(d.table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
        settle();
        // The columns follow the order x_top, w_top, x_bottom, w_bottom: column 1 sets w_top to 3
        // and the other three stay at 0.
        test::type_into_cell(d.table()->table(), 0, 1, QStringLiteral("3"));
    });
    click(panel.loads_button());
    EXPECT_EQ(shown, QStringLiteral("Yes"));
    EXPECT_TRUE(project().lrfd_loads[0].use_dist_load);
    EXPECT_EQ(project().lrfd_loads[0].dist_segments, (std::vector{core::DistLoadSegment{0.0, 3.0, 0.0, 0.0}}));
    EXPECT_EQ(host.undo_steps(), 1U);
    EXPECT_TRUE(host.doc.modified());
    // The results were kept after the visit without edits; the added segment makes the document
    // drop them.
    EXPECT_FALSE(host.doc.has_results());
}

TEST_F(Panel, APasteOfLoadsRoundTripsSegmentsAndARefusedPasteChangesNothing) {
    core::Project p = with_loads();
    p.options.units = "US";
    p.lrfd_loads[0].dist_segments = {core::DistLoadSegment{12.0, 2.0, 48.0, 0.5},
                                     core::DistLoadSegment{48.0, 0.5, 96.0, 0.0}};
    p.lrfd_loads[0].use_dist_load = true;
    open(p);
    QString copied;
    script.steps.push_back([&](CurveTableDialog& d) {
        QStringList headers = d.table()->header_labels();
        EXPECT_EQ(headers[2], QStringLiteral("Shear (lbs)"));
        EXPECT_EQ(headers[3], QStringLiteral("Moment (in\u00b7lbs)"));
        QTest::mouseClick(d.copy_button(), Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
    });
    click(panel.loads_button());
    // The cell's JSON is quoted for the tab-separated text, its quotes doubled.
    EXPECT_TRUE(copied.contains(
        QStringLiteral(R"("[{""x_top"":12.0,""w_top"":2.0,""x_bottom"":48.0,""w_bottom"":0.5},)")))
        << copied.toStdString();
    EXPECT_EQ(host.undo_steps(), 0U);

    // Malformed rows: a segment without w_bottom, a NaN, a short row, text.
    const QString good_line = copied.section(QLatin1Char('\n'), 0, 0);
    const std::vector<core::LRFDLoad> before = project().lrfd_loads;
    for (const QString& bad : {
             QString(good_line).replace(QStringLiteral(R"(,""w_bottom"":0.5})"), QStringLiteral("}")),
             QString(good_line).replace(QStringLiteral(R"(""w_top"":2.0)"), QStringLiteral(R"(""w_top"":NaN)")),
             QStringLiteral("Dead\t1 \u2014 Dead (DL)\t10"),
             QStringLiteral("Dead\tnot a type\t1\t2\t3\tNo\t[]"),
             QStringLiteral("Dead\t1 \u2014 Dead (DL)\tnan\t2\t3\tNo\t[]"),
             QStringLiteral("Dead\t1 \u2014 Dead (DL)\t1\t2\t3\tNo\tnot json"),
         }) {
        QGuiApplication::clipboard()->setText(bad);
        // Messages add up over the test. Clearing them lets the check below count what this one
        // paste raised.
        script.host.messages.clear();
        script.steps.push_back([](CurveTableDialog& d) { QTest::mouseClick(d.paste_button(), Qt::LeftButton); });
        click(panel.loads_button());
        ASSERT_EQ(script.host.messages.size(), 1U) << bad.toStdString();
        EXPECT_EQ(script.host.messages[0].title, QStringLiteral("Paste"));
        EXPECT_TRUE(script.host.messages[0].text.endsWith(QStringLiteral("\n\nThe table has not been changed.")));
        // Neither a load nor the undo history may move, so the next bad row starts from the same
        // project.
        EXPECT_EQ(project().lrfd_loads, before);
        EXPECT_EQ(host.undo_steps(), 0U) << bad.toStdString();
    }
    EXPECT_EQ(project().lrfd_loads[0].dist_segments.size(), 2U);

    // Pasting the copy back reproduces the same loads; [] clears segments.
    ASSERT_TRUE(copied.contains(QStringLiteral("\tTrue\t\"[{")));
    // The flag is the single difference from the copied text. The load must end with its flag off
    // and both segments still stored, as the segments are kept whatever the flag says.
    QGuiApplication::clipboard()->setText(
        QString(copied).replace(QStringLiteral("\tTrue\t\"[{"), QStringLiteral("\tFalse\t\"[{")));
    script.steps.push_back([](CurveTableDialog& d) { QTest::mouseClick(d.paste_button(), Qt::LeftButton); });
    click(panel.loads_button());
    EXPECT_EQ(project().lrfd_loads[0].dist_segments, p.lrfd_loads[0].dist_segments);
    EXPECT_FALSE(project().lrfd_loads[0].use_dist_load);
    EXPECT_EQ(project().lrfd_loads[1], p.lrfd_loads[1]);
    // The good paste makes one step for all its rows, and the six refused ones before it made
    // none.
    EXPECT_EQ(host.undo_steps(), 1U);
}

// The keys of a keyboard user in the loads editor: typing over a cell
// after moving onto it, the arrow keys leaving it for the next one.
TEST_F(Panel, ArrowKeysLeaveATypedOverLoadCellForItsNeighbour) {
    core::Project p = with_loads();
    p.lrfd_loads[1].shear = 150.0;
    open(p);
    // The focused widget is looked up again for each key, because typing opens an editor in the
    // cell and the focus moves from the table to it.
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
    };
    const auto type = [](const char* text) {
        for (const char* ch = text; *ch != '\0'; ++ch) QTest::keyClick(QApplication::focusWidget(), *ch);
        settle();
    };
    script.steps.push_back([&](CurveTableDialog& d) {
        QTableWidget* t = d.table()->table();
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the table itself.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(1, 2)).center());
        settle();
        type("150");
        press(Qt::Key_Return);
        // Shear is column 2, moment column 3 and axial force column 4: two steps right pass over
        // the moment, and two steps left come back. Return comes first to finish the typing, since
        // an open cell editor can use the arrow keys for its text cursor.
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        type("800");
        press(Qt::Key_Return);
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        type("90");
        press(Qt::Key_Return);
        EXPECT_EQ(t->currentColumn(), 2);
    });
    click(panel.loads_button());
    ASSERT_EQ(project().lrfd_loads.size(), 2U);
    EXPECT_EQ(project().lrfd_loads[1].shear, 90.0);
    // The moment was passed over twice and must be unchanged. A key landing one column off would
    // show here or in the axial force.
    EXPECT_EQ(project().lrfd_loads[1].moment, 2.5);
    EXPECT_EQ(project().lrfd_loads[1].axial, 800.0);
}

}  // namespace
}  // namespace kelvara::ui::panels
