// The Loading step's panel on a real window: scopes per load case, the
// edit protocol of its tables, refused entries, the special cards, the
// mode gates, and projects that are empty, large or in US units.
#include <cmath>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "core/new_project/blank_project.h"
#include "core/project/same_saved.h"
#include "drawing/common/palette.h"
#include "ui/form_kit/data_table.h"
#include "ui/previews/loading_guide.h"
#include "loading_panel_fixture.h"

namespace kelvara::ui::panels::loading {
namespace {

using test::LoadingWindow;

// Gives each list its own value so that a test can tell which one a table shows: 10 is the shared
// list, 20 case 2 and 30 case 3. Case 1 gets no concentrated loads of its own here, and only case
// 3 is given soil movements.
core::Project three_cases() {
    core::Project p = test::example_project("soft_clay_pile.kelv");
    p.pile_head_loads.resize(3);
    p.concentrated_loads = {{1.0, 10.0, 0.0}};
    p.pile_head_loads[1].conc_loads = {{2.0, 20.0, 0.0}};
    p.pile_head_loads[2].conc_loads = {{3.0, 30.0, 0.0}};
    p.pile_head_loads[2].soil_move_points = {{4.0, 5.0}};
    return p;
}

QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

class LoadingPanelTest : public LoadingWindow {};

TEST_F(LoadingPanelTest, AScopeShowsAndEditsTheChosenListOnly) {
    load(three_cases());
    // Four entries: the shared list and one for each of the three cases.
    EXPECT_EQ(items(panel().scope_box(Family::conc)).size(), 4);
    EXPECT_EQ(grid(Family::conc)->item(0, 1)->text(), QStringLiteral("10"));
    choose_scope(Family::conc, 3);
    EXPECT_EQ(grid(Family::conc)->item(0, 1)->text(), QStringLiteral("30"));
    // Choosing a scope only changes what is shown, so it must leave no undo step and no modified
    // mark.
    EXPECT_EQ(undo_steps(), 0U);
    EXPECT_FALSE(win.document().modified());
    type(grid(Family::conc), 0, 1, QStringLiteral("35"));
    // Choice 3 is stored at position 2, and the shared list keeps its 10. With a row stored for a
    // single case, the family's separate switch is on.
    EXPECT_EQ(win.document().project().pile_head_loads[2].conc_loads[0].lateral, 35.0);
    EXPECT_EQ(win.document().project().concentrated_loads[0].lateral, 10.0);
    EXPECT_EQ(undo_steps(), 1U);
    EXPECT_TRUE(win.document().project().options.use_conc_load_separate);
    choose_scope(Family::conc, 1);
    // Case 1 has no list of its own, and the table shows it empty instead of showing the shared
    // rows. The row added next must therefore land in case 1, with the shared list still at one
    // row.
    EXPECT_EQ(grid(Family::conc)->rowCount(), 0);
    panel().family_table(Family::conc)->add_row();
    EXPECT_EQ(win.document().project().pile_head_loads[0].conc_loads.size(), 1U);
    EXPECT_EQ(win.document().project().concentrated_loads.size(), 1U);
}

// Load cases inserted or deleted ahead of the chosen one: the choice moves
// with its load case, so the table never shows one case's list under
// another's entry, nor stores into another case's list.
TEST_F(LoadingPanelTest, AScopeFollowsItsLoadCaseWhenCasesAreInsertedOrDeletedBeforeIt) {
    load(three_cases());
    choose_scope(Family::conc, 3);
    choose_scope(Family::move, 3);
    // The new case goes in ahead of cases 2 and 3, so the chosen case 3 becomes case 4 and both
    // families' choices have to move with it.
    head()->setCurrentCell(0, 1);
    panel().head_table()->insert_row();
    ASSERT_EQ(win.document().project().pile_head_loads.size(), 4U);
    EXPECT_EQ(panel().scope_box(Family::conc)->currentIndex(), 4);
    EXPECT_EQ(panel().scope_box(Family::conc)->currentText(), QStringLiteral("Load case 4"));
    EXPECT_EQ(grid(Family::conc)->item(0, 1)->text(), QStringLiteral("30"));
    EXPECT_EQ(grid(Family::move)->item(0, 1)->text(), QStringLiteral("5"));
    type(grid(Family::conc), 0, 1, QStringLiteral("33"));
    const auto& loads = win.document().project().pile_head_loads;
    // The edit reaches the moved case, now at position 3. Its neighbour at position 2 is the
    // former case 2, still with its 20; a choice left at 3 would have overwritten that value.
    EXPECT_EQ(loads[3].conc_loads[0].lateral, 33.0);
    EXPECT_EQ(loads[2].conc_loads[0].lateral, 20.0);

    // Removing the row at position 1 moves the chosen case back from 4 to 3, and the next edit
    // must follow it there.
    head()->setCurrentCell(1, 1);
    panel().head_table()->delete_row();
    EXPECT_EQ(panel().scope_box(Family::conc)->currentIndex(), 3);
    type(grid(Family::conc), 0, 1, QStringLiteral("34"));
    EXPECT_EQ(win.document().project().pile_head_loads[2].conc_loads[0].lateral, 34.0);
    EXPECT_EQ(win.document().project().pile_head_loads[1].conc_loads[0].lateral, 20.0);

    // Deleting the chosen case itself falls back to the shared list.
    head()->setCurrentCell(2, 1);
    panel().head_table()->delete_row();
    // A choice that stayed at 3 would name a case that is gone, since only two are left.
    EXPECT_EQ(panel().scope_box(Family::conc)->currentIndex(), 0);
    EXPECT_EQ(grid(Family::conc)->item(0, 1)->text(), QStringLiteral("10"));
}

TEST_F(LoadingPanelTest, AddingALoadCaseOffersItEverywhereAndKeepsTheSelections) {
    load(three_cases());
    choose_scope(Family::dist, 2);
    panel().head_table()->add_row();
    // All three scope boxes must offer the new case, although only one of them has a choice other
    // than the shared list.
    for (const Family f : FAMILIES) EXPECT_EQ(items(panel().scope_box(f)).last(), QStringLiteral("Load case 4"));
    EXPECT_EQ(panel().scope_box(Family::dist)->currentIndex(), 2);
    const core::PileHeadLoad& added = win.document().project().pile_head_loads.back();
    // The added case equals a default one: nothing is copied from the cases before it. Filling the
    // scope boxes again adds no undo step of its own.
    EXPECT_EQ(added, core::PileHeadLoad{});
    EXPECT_EQ(undo_steps(), 1U);
}

// The table lists points while the project stores segments, each spanning two neighbouring points.
// The number of stored segments is therefore not the number of rows.
TEST_F(LoadingPanelTest, DistributedPointsAreStoredAsSegmentsOfTheChosenList) {
    load(three_cases());
    choose_scope(Family::dist, 2);
    form_kit::DataTable* t = panel().family_table(Family::dist);
    t->add_row();
    // A single point spans nothing, so the first row exists only in the table and the project's
    // list stays empty.
    EXPECT_TRUE(win.document().project().pile_head_loads[1].dist_segments.empty());
    t->add_row();
    type(grid(Family::dist), 1, 0, QStringLiteral("5"));
    type(grid(Family::dist), 1, 1, QStringLiteral("2"));
    const auto& segs = win.document().project().pile_head_loads[1].dist_segments;
    ASSERT_EQ(segs.size(), 1U);
    // The points (0, 0) and (5, 2) make one segment, written as top depth, top intensity, bottom
    // depth, bottom intensity.
    EXPECT_EQ(segs[0], (core::DistLoadSegment{0, 0, 5, 2}));
    EXPECT_TRUE(win.document().project().distributed_loads.empty());
    // The notice describes the current row of the pile-head table, not the chosen scope. Case 2
    // now has distributed segments besides the concentrated load it started with, so both families
    // are named.
    head()->setCurrentCell(1, 1);
    EXPECT_TRUE(panel().notice()->text().startsWith(QStringLiteral("Load case 2 has its own distributed-load, concentrated-load")));
}

TEST_F(LoadingPanelTest, RefusedEntriesMarkTheCellAndKeepTheProject) {
    load(three_cases());
    const core::Project before = win.document().project();
    // The texts cover what is not a number, what is not finite, 1e999 which overflows a double,
    // values beyond the bounds on both sides, digit grouping, an empty cell and a malformed
    // number. Both the concentrated-load table and the pile-head table must refuse each of them.
    for (const char* text : {"abc", "nan", "inf", "-inf", "1e999", "1e16", "-2e15", "1,000,000", "", "2..5"}) {
        type(grid(Family::conc), 0, 1, QString::fromLatin1(text));
        QTableWidgetItem* item = grid(Family::conc)->item(0, 1);
        // The refusal shows only as a message under the cell's error role. The project is compared
        // after every entry, so a text that slipped through is named in the failure.
        EXPECT_FALSE(item->data(drawing::common::CELL_ERROR_ROLE).toString().isEmpty()) << text;
        EXPECT_TRUE(core::project::same_saved(win.document().project(), before)) << text;
        type(head(), 0, 1, QString::fromLatin1(text));
        EXPECT_FALSE(head()->item(0, 1)->data(drawing::common::CELL_ERROR_ROLE).toString().isEmpty()) << text;
        EXPECT_TRUE(core::project::same_saved(win.document().project(), before)) << text;
    }
    EXPECT_EQ(undo_steps(), 0U);
    EXPECT_EQ(grid(Family::conc)->item(0, 1)->data(drawing::common::CELL_ERROR_ROLE).toString(),
              QStringLiteral("Enter a number between -1e+15 and 1e+15."));
    // A negative load is a direction, and a large one a number: both stand.
    type(grid(Family::conc), 0, 1, QStringLiteral("-25"));
    // An accepted value has to clear the message left by the last refused one in the same cell.
    EXPECT_EQ(win.document().project().concentrated_loads[0].lateral, -25.0);
    EXPECT_TRUE(grid(Family::conc)->item(0, 1)->data(drawing::common::CELL_ERROR_ROLE).toString().isEmpty());
    // The bound itself is accepted: 1e15 is stored, while 1e16 was refused above.
    type(grid(Family::conc), 0, 2, QStringLiteral("1e15"));
    EXPECT_EQ(win.document().project().concentrated_loads[0].moment, 1e15);
}

// A card's tick is held by two flags, one in the special settings and one in the options. Both
// must change within a single undo step, or an undo would leave them disagreeing.
TEST_F(LoadingPanelTest, TickingACardIsOneUndoStepOnBothSwitches) {
    load(three_cases());
    const SpecialCard& buckling = panel().cards()[2];
    ASSERT_FALSE(buckling.box->isChecked());
    EXPECT_FALSE(buckling.button->isEnabled());
    buckling.box->setChecked(true);
    EXPECT_EQ(undo_steps(), 1U);
    EXPECT_TRUE(win.document().project().special.buckling_enabled);
    EXPECT_TRUE(win.document().project().options.compute_buckling);
    EXPECT_TRUE(win.document().modified());
    // The tick alone opens the button. The status tells that the analysis still has no settings.
    EXPECT_TRUE(buckling.button->isEnabled());
    EXPECT_EQ(buckling.status->text(), QStringLiteral("Not configured yet"));
    win.services().undo();
    EXPECT_FALSE(win.document().project().special.buckling_enabled);
    EXPECT_FALSE(win.document().project().options.compute_buckling);
    // Undo must also reach the widget: a box left ticked would contradict the two flags just
    // restored.
    EXPECT_FALSE(panel().cards()[2].box->isChecked());
    EXPECT_EQ(undo_steps(), 0U);
    for (const SpecialCard& card : panel().cards()) EXPECT_FALSE(card.status->text().isEmpty());
}

// With the variable-length analysis on, the stiffness and pushover cards
// say that they run on its last length, the stiffness on its control load;
// ticking it off gives back the project's own pile and load case 1.
TEST_F(LoadingPanelTest, TheCardsTellThePileAndTheLoadOfTheVariableLengthAnalysis) {
    core::Project p = three_cases();
    p.options.units = "US";
    p.pile_total_length = 540.0;  // 45 ft, its one section's length
    p.sections.front().params.set("length", core::Value(540.0));
    p.sections.front().bottom = 540.0;
    // Each analysis is switched on by both of its flags, as the card's own tick would do.
    p.special.var_len_enabled = p.options.consider_var_length = true;
    p.special.var_len_distribution = 1;
    p.special.var_len_top = 540.0;
    p.special.var_len_bottom = 300.0;  // 25 ft
    // From 540 in down to 300 in by 60 gives 540, 480, 420, 360 and 300, which are the five
    // lengths counted below. The last, 300 / 12 = 25 ft, is the pile the cards must name.
    p.special.var_len_increment = 60.0;
    p.special.var_len_count = 5;
    p.special.var_len_shear = 10000.0;
    p.special.stiffness_enabled = p.options.compute_stiffness_matrix = true;
    p.special.stiffness_points = 11;
    p.special.pushover_enabled = p.options.compute_pushover = true;
    p.special.pushover_max_defl = 3.0;
    p.special.pushover_fixity = 0;
    load(p);
    const SpecialCard& varlen = panel().cards()[0];
    const SpecialCard& pushover = panel().cards()[1];
    const SpecialCard& stiffness = panel().cards()[3];
    struct Line {
        const char* what;
        const QLabel* label;
        QString with_sweep, without;
    };
    // Each line holds a pointer to its label with the text expected in either state. The same
    // labels are read twice, so the untick has to rewrite them in place.
    const Line lines[] = {
        {"stiffness title line", stiffness.detail,
         QStringLiteral("Compute K22, K32, K23, and K33 from the variable-length control load."),
         QStringLiteral("Compute K22, K32, K23, and K33 from load case 1.")},
        {"stiffness status", stiffness.status,
         QStringLiteral("11 point(s) from the variable-length control load  \u00b7  on the 25 ft pile of the "
                        "variable-length analysis"),
         QStringLiteral("11 point(s) from load case 1 loading")},
        {"pushover status", pushover.status,
         QStringLiteral("0 \u2192 3 in in 20 step(s)  \u00b7  free head  \u00b7  on the 25 ft pile of the "
                        "variable-length analysis"),
         QStringLiteral("0 \u2192 3 in in 20 step(s)  \u00b7  free head")},
    };
    for (const Line& l : lines) EXPECT_EQ(l.label->text(), l.with_sweep) << l.what;
    // Only the variable-length card is unticked. The stiffness and pushover cards must refresh
    // although nothing of their own settings changed.
    varlen.box->setChecked(false);
    for (const Line& l : lines) EXPECT_EQ(l.label->text(), l.without) << l.what;
}

TEST_F(LoadingPanelTest, TheLrfdModeGatesTheFamilyTabsAndCardsWithoutTouchingData) {
    core::Project p = three_cases();
    p.special.pushover_enabled = true;
    p.options.compute_pushover = true;
    load(p);
    const SpecialCard& pushover = panel().cards()[1];
    EXPECT_TRUE(pushover.box->isChecked());
    EXPECT_TRUE(pushover.button->isEnabled());
    // The mode is written straight into the project, so the gates are applied by hand afterwards.
    // This way of writing records no undo step, as the last line of the test confirms.
    win.document().project_for_change().options.mode = "lrfd";
    panel().apply_mode_gates();
    QTabWidget* tabs = panel().tabs();
    // Tabs 1 to 3 are closed in this mode, while the first and the last stay open.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(tabs->isTabEnabled(i)) << i;
    EXPECT_TRUE(tabs->isTabEnabled(0));
    EXPECT_TRUE(tabs->isTabEnabled(4));
    for (const SpecialCard& card : panel().cards()) EXPECT_FALSE(card.frame->isEnabled());
    // The gate closes the card but leaves its tick and the stored flag, so that going back to the
    // other mode finds the same choice.
    EXPECT_TRUE(pushover.box->isChecked());
    EXPECT_FALSE(pushover.button->isEnabled());
    EXPECT_TRUE(win.document().project().special.pushover_enabled);
    win.document().project_for_change().options.mode = "conventional";
    panel().apply_mode_gates();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(tabs->isTabEnabled(i)) << i;
    // With the gate lifted, each button follows its own box again: the ticked pushover card can be
    // opened, the unticked first card cannot.
    EXPECT_TRUE(pushover.button->isEnabled());
    EXPECT_FALSE(panel().cards()[0].button->isEnabled());
    EXPECT_EQ(undo_steps(), 0U);
}

TEST_F(LoadingPanelTest, AHundredLoadCasesAndAnEmptyProject) {
    core::Project p = three_cases();
    p.pile_head_loads.resize(100);
    load(p);
    EXPECT_EQ(head()->rowCount(), 100);
    // One hundred cases and the shared entry make 101 choices; the last, 100, writes to position
    // 99.
    EXPECT_EQ(items(panel().scope_box(Family::move)).size(), 101);
    choose_scope(Family::move, 100);
    panel().family_table(Family::move)->add_row();
    EXPECT_EQ(win.document().project().pile_head_loads[99].soil_move_points.size(), 1U);

    core::Project empty = core::new_project::blank_project();
    // The list is cleared whatever the blank project starts with, so the panel really gets no case
    // at all.
    empty.pile_head_loads.clear();
    load(empty);
    EXPECT_EQ(head()->rowCount(), 0);
    EXPECT_EQ(items(panel().scope_box(Family::dist)), QStringList{QStringLiteral("All load cases")});
    EXPECT_EQ(panel().head_conditions()->text(), QStringLiteral("Add a load case to specify the pile-head conditions."));
    // The window is not shown in this test, so isVisible() would be false in any case; isHidden()
    // tells that the notice itself was hidden.
    EXPECT_TRUE(panel().notice()->isHidden());
    panel().head_table()->add_row();
    // Adding from nothing must work as well, although no current row exists to start from.
    ASSERT_EQ(win.document().project().pile_head_loads.size(), 1U);
    EXPECT_EQ(items(panel().scope_box(Family::dist)).size(), 2);
}

TEST_F(LoadingPanelTest, UsHeadersCarryTheDisplayUnitsAndDepthsShowInFeet) {
    core::Project p = test::example_project("soft_clay_pile.kelv");
    p.options.units = "US";
    p.distributed_loads = {{0.0, 2.0, 120.0, 4.0}};
    load(p);
    // Only the labels and depths change with the units. The numbers in the project stay in inches,
    // which the conversions below rely on.
    EXPECT_EQ(panel().head_table()->header_labels(),
              (QStringList{QStringLiteral("Load Type"), QStringLiteral("Condition 1"), QStringLiteral("Condition 2"),
                           QStringLiteral("Axial Thrust (lbs)"), QStringLiteral("Top y vs. L?"),
                           QStringLiteral("Run Analysis")}));
    EXPECT_EQ(panel().family_table(Family::dist)->header_labels(),
              (QStringList{QStringLiteral("Depth Below Head (ft)"), QStringLiteral("Lateral Load Intensity (lbs/in)")}));
    EXPECT_EQ(panel().family_table(Family::move)->header_labels().at(1), QStringLiteral("Soil Movement (in)"));
    EXPECT_EQ(panel().family_table(Family::conc)->header_labels().at(2), QStringLiteral("Moment (in\u00b7lbs)"));
    // One segment fills two rows, top and bottom point. Row 1 is the bottom, where the stored 120
    // in reads 10 ft.
    EXPECT_EQ(grid(Family::dist)->item(1, 0)->text(), QStringLiteral("10"));
    auto* type_box = qobject_cast<QComboBox*>(head()->cellWidget(0, 0));
    ASSERT_NE(type_box, nullptr);
    EXPECT_EQ(type_box->itemText(0), QStringLiteral("V (lbs) + M (in\u00b7lbs)"));
    type(grid(Family::dist), 1, 0, QStringLiteral("12"));
    // The way back multiplies by 12: 12 ft is stored as 144 in. The refused entry that follows
    // must leave this 144 untouched.
    EXPECT_EQ(win.document().project().distributed_loads[0].x_bottom, 144.0);
    // A depth in feet that would overflow on its way into inches is refused.
    type(grid(Family::dist), 1, 0, QStringLiteral("1e308"));
    EXPECT_EQ(win.document().project().distributed_loads[0].x_bottom, 144.0);
    EXPECT_TRUE(grid(Family::dist)->item(1, 0)->data(drawing::common::CELL_ERROR_ROLE).isValid());
}

TEST_F(LoadingPanelTest, ChangingALoadTypeSelectsItsRowAndTheGuide) {
    load(three_cases());
    // The current row starts at 0, so that the move to row 2 can only come from the change of
    // type.
    head()->setCurrentCell(0, 1);
    auto* box = qobject_cast<QComboBox*>(head()->cellWidget(2, 0));
    ASSERT_NE(box, nullptr);
    // Changing the box from code does not by itself move the table's current cell, so the panel
    // has to select the row. The guide's text goes by that row; without the move it would go on
    // describing case 1.
    box->setCurrentIndex(3);
    EXPECT_EQ(head()->currentRow(), 2);
    EXPECT_EQ(win.document().project().pile_head_loads[2].load_type, 4);
    EXPECT_TRUE(panel().head_conditions()->text().startsWith(QStringLiteral("Case 3")));
}

}  // namespace
}  // namespace kelvara::ui::panels::loading

namespace kelvara::ui::panels::loading {
namespace {

TEST_F(LoadingPanelTest, PastedRowsGoInWholeOrNotAtAll) {
    load(three_cases());
    choose_scope(Family::conc, 2);
    const core::Project before = win.document().project();
    // A concentrated load takes exactly three columns, so two or four are refused. In the fourth
    // text the first row is good and only the second holds nan, yet neither may be stored.
    for (const char* text : {"5\tabc\t1", "5\t1", "5\t1\t2\t3", "5\t1\t2\n6\tnan\t2", "5\t1\t1e999", "5\t1\t1e16"}) {
        EXPECT_FALSE(panel().paste_rows(Family::conc, QString::fromLatin1(text))) << text;
        EXPECT_TRUE(core::project::same_saved(win.document().project(), before)) << text;
    }
    EXPECT_EQ(undo_steps(), 0U);
    // The line break at the end adds no empty row. The two rows follow the one that case 2 already
    // has, which makes three, with the last pasted row at position 2.
    EXPECT_TRUE(panel().paste_rows(Family::conc, QStringLiteral("5\t1\t2\n6\t-3\t4\n")));
    const auto& own = win.document().project().pile_head_loads[1].conc_loads;
    ASSERT_EQ(own.size(), 3U);
    EXPECT_EQ(own[2], (core::ConcentratedLoad{6, -3, 4}));
    EXPECT_EQ(win.document().project().concentrated_loads, before.concentrated_loads);
    // Both rows come in as one undo step, so a single undo would take back the whole paste.
    EXPECT_EQ(undo_steps(), 1U);
    EXPECT_EQ(grid(Family::conc)->rowCount(), 3);
}

TEST_F(LoadingPanelTest, ARefillShowsTheStoredValueOverARefusedEntry) {
    load(three_cases());
    type(head(), 0, 1, QStringLiteral("abc"));
    ASSERT_TRUE(head()->item(0, 1)->data(drawing::common::CELL_ERROR_ROLE).isValid());
    // The refused text never reached the project, so filling the table again from it brings back
    // the stored 50 and drops the error mark.
    win.services().refill(false);
    EXPECT_FALSE(head()->item(0, 1)->data(drawing::common::CELL_ERROR_ROLE).isValid());
    EXPECT_EQ(head()->item(0, 1)->text(), QStringLiteral("50"));
    type(head(), 0, 1, QStringLiteral("60"));
    // An accepted 60 is stored, and the undo must also rewrite the cell, not only the project.
    win.services().undo();
    EXPECT_EQ(head()->item(0, 1)->text(), QStringLiteral("50"));
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
