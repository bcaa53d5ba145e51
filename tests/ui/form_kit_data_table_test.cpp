/*
 * Drives DataTable through the Qt widgets it builds: a test types into a cell, picks in a choice
 * box or presses a button, then reads the list behind the table. The test owns that list and the
 * table reaches it through VectorRows, so a change made straight to the list shows only after a
 * refresh. An accepted edit or row operation calls the snapshot callback, changes the list, then
 * calls commit; a refused one calls neither. The fixture logs both calls so that their order can
 * be checked. In the US system a depth is stored in inches and shown in feet, so 120 reads as 10.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "ui/form_kit/data_table.h"
#include "widgets_comma_locale.h"
#include "table_column_fixture.h"

namespace kelvara::ui::form_kit {
namespace {

using core::Map;
using core::Value;
using core::fieldspec::Choice;

using test::column;

// The order of the items matters to the tests: index 0 stores true and index 1 stores false, so
// setCurrentIndex(1) on a box of this column must write false to the row.
Column run_column() {
    Column run = column("Run", "run", ColumnKind::Choice);
    run.choices = {Choice{Value(true), "Yes"}, Choice{Value(false), "No"}};
    return run;
}

// A table of a depth, a count, a name and a yes/no choice over map rows,
// logging the owner's callbacks with the row count each one saw.
class DataTableFixture : public ::testing::Test {
protected:
    // The tests address columns by position: 0 is the depth, 1 the count, 2 the name and 3 the
    // choice. Only the depth carries a quantity, so it alone gets a unit suffix and is converted,
    // and its lower limit of 0 is what makes a typed -1 a refused entry.
    std::vector<Column> columns() const {
        Column depth = column("Depth", "depth", ColumnKind::Float, "depth");
        depth.lo = 0.0;
        return {depth, column("Count", "n", ColumnKind::Int), column("Name", "name", ColumnKind::Text), run_column()};
    }
    // The system and both callbacks in the passed options are overwritten here, so a test can set
    // only the other options through it. The callbacks capture the fixture and the table works on
    // its rows, so rows must hold its test data before make() is called. The row factory puts a
    // "new" key in each row it makes, which is how tests tell an inserted row from the ones they
    // supplied.
    std::unique_ptr<DataTable> make(std::string system = "SI", DataTableOptions options = {}) {
        options.system = std::move(system);
        options.snapshot = [this] { log.push_back("snapshot " + std::to_string(rows.size())); };
        options.commit = [this] { log.push_back("commit " + std::to_string(rows.size())); };
        return std::make_unique<DataTable>(
            columns(), std::make_unique<VectorRows<Map>>(rows, [] { return Map{{"depth", Value(0.0)}, {"new", Value(true)}}; }),
            options);
    }
    // Works only where the table has an item, as the pointer is used unchecked; choice and button
    // columns are read through cellWidget() instead.
    QString cell(DataTable& t, int r, int c) { return t.table()->item(r, c)->text(); }

    // The second row differs on purpose from the first: it has no name, and its run value is not
    // among the listed choices. The depths are an integer and a real, so both kinds pass through
    // the display code.
    std::vector<Map> rows = {
        Map{{"depth", Value(120)}, {"n", Value(3)}, {"name", Value("P1")}, {"run", Value(true)}},
        Map{{"depth", Value(24.0)}, {"n", Value(4)}, {"run", Value("maybe")}},
    };
    // Each entry ends with the row count at the time of the call. Adding to two rows gives
    // "snapshot 2" then "commit 3", which proves that the snapshot came before the change and the
    // commit after it.
    std::vector<std::string> log;
};

TEST_F(DataTableFixture, HeadersCarryTheUnitSuffixOfTheTablesSystem) {
    auto si = make("SI");
    EXPECT_EQ(si->header_labels(), (QStringList{"Depth (m)", "Count", "Name", "Run"}));
    auto us = make("US");
    EXPECT_EQ(us->header_labels(), (QStringList{"Depth (ft)", "Count", "Name", "Run"}));
    EXPECT_EQ(us->table()->horizontalHeaderItem(0)->text(), "Depth (ft)");
    EXPECT_EQ(us->table()->horizontalHeaderItem(0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // A quantity name the unit tables do not know leaves the label without a suffix instead of
    // failing.
    DataTable unknown({column("Load", "load", ColumnKind::Float, "no_such_quantity")},
                      std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    EXPECT_EQ(unknown.header_labels(), QStringList{"Load"});
}

TEST_F(DataTableFixture, SwitchingTheSystemRebuildsChoicesHeadersAndCells) {
    std::vector<std::string> asked;
    std::vector<Column> cols = columns();
    // Records each system it is called with, so the test can tell how often and for which system
    // the choices were rebuilt. The labels carry the system's name to make old and new items
    // distinguishable.
    cols[3].choices_fn = [&asked](const std::string& system) {
        asked.push_back(system);
        return std::vector<Choice>{{Value(true), "Yes " + system}, {Value(false), "No " + system}};
    };
    // This column has fixed choices and no choices_fn, so a switch of system must leave its list
    // as it was.
    Column plain = column("Kind", "kind", ColumnKind::Choice);
    plain.choices = {Choice{Value("a"), "A"}};
    cols.push_back(plain);
    cols[0].tooltip = "below the head";
    DataTable t(cols, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }), {.system = "SI"});
    EXPECT_TRUE(asked.empty()) << "the initial choices are the owner's";
    // The item's address serves as evidence: if set_system("SI") refilled the table, the cell
    // would be expected to hold another item.
    QTableWidgetItem* before = t.table()->item(0, 0);
    t.set_system("SI");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(t.table()->item(0, 0), before) << "the same system rebuilds nothing";

    t.set_system("US");
    EXPECT_EQ(asked, std::vector<std::string>{"US"});
    EXPECT_EQ(t.columns()[3].choices[0].label, "Yes US");
    EXPECT_EQ(t.columns()[4].choices, plain.choices);
    EXPECT_EQ(t.table()->horizontalHeaderItem(0)->text(), "Depth (ft)");
    EXPECT_EQ(t.table()->horizontalHeaderItem(0)->toolTip(), "below the head");
    // The stored 120 inches are shown as 120 / 12 = 10 feet. Only the display changes; the table
    // does not convert the rows, so an owner who switches systems has to convert them itself.
    EXPECT_EQ(cell(t, 0, 0), "10");
    EXPECT_EQ(qobject_cast<QComboBox*>(t.table()->cellWidget(0, 3))->currentText(), "Yes US");
    EXPECT_EQ(rows[0].at("depth"), Value(120)) << "the owner converts the rows";
}

// A column with a set width is resizable by hand, while one without it stretches. Delete Row
// follows the current row: it is off until a cell is made current.
TEST_F(DataTableFixture, ConstructionBuildsButtonsEditorsAndLook) {
    std::vector<Column> cols = columns();
    cols[1].width = 110;
    DataTable t(cols, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    QPushButton* add = t.action_button("Add Row");
    QPushButton* del = t.action_button("Delete Row");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(t.action_button("Insert Row"), nullptr);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(del->isEnabled()) << "a new table has no current row";
    t.table()->setCurrentCell(1, 2);
    EXPECT_TRUE(del->isEnabled());
    // Passing -1 for both leaves the table with no current cell, which returns the button to its
    // state in a new table.
    t.table()->setCurrentCell(-1, -1);
    t.refresh();
    EXPECT_FALSE(del->isEnabled());

    QTableWidget* tw = t.table();
    EXPECT_TRUE(tw->verticalHeader()->isHidden());
    EXPECT_EQ(tw->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(tw->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(tw->editTriggers(), QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                      QAbstractItemView::EditKeyPressed);
    EXPECT_EQ(tw->verticalHeader()->defaultSectionSize(), drawing::common::ROW_H_DATA);
    EXPECT_NE(qobject_cast<common::TableHeader*>(tw->horizontalHeader()), nullptr);
    EXPECT_EQ(tw->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(tw->columnWidth(1), 110);
    EXPECT_EQ(tw->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);

    // Only number columns get the numeric editor; choices show their boxes.
    EXPECT_NE(qobject_cast<NumericCellDelegate*>(tw->itemDelegateForColumn(0)), nullptr);
    EXPECT_NE(qobject_cast<NumericCellDelegate*>(tw->itemDelegateForColumn(1)), nullptr);
    // A null delegate here means that the column has none of its own, so Qt uses the view's
    // default editor for text.
    EXPECT_EQ(tw->itemDelegateForColumn(2), nullptr);
    EXPECT_NE(qobject_cast<QComboBox*>(tw->cellWidget(0, 3)), nullptr);
    // The delegate is asked for its editor directly, without opening the cell, so the view never
    // takes charge of the widget and the test has to delete it below. Its lower bound comes from
    // the column's lo.
    QWidget* editor = tw->itemDelegateForColumn(0)->createEditor(tw->viewport(), {}, tw->model()->index(0, 0));
    auto* numeric = qobject_cast<common::NumericLineEdit*>(editor);
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->lower_bound(), 0.0);
    EXPECT_FALSE(numeric->allows_blank());
    delete editor;

    EXPECT_EQ(tw->palette().color(QPalette::Base), QColor("#FFFFFF"));
    EXPECT_EQ(tw->viewport()->palette().color(QPalette::Text), QColor("#25303A"));
    EXPECT_TRUE(tw->styleSheet().isEmpty());
    // Only a table with stretched rows gets a style sheet; the ordinary one above takes its
    // colours from the palette alone.
    auto stretched = make("SI", {.stretch_rows = true});
    EXPECT_EQ(stretched->table()->styleSheet(), "QTableWidget { background-color: #FFFFFF; }");
}

TEST_F(DataTableFixture, CellsShowStoredRowsInDisplayUnits) {
    auto t = make("US");
    EXPECT_EQ(cell(*t, 0, 0), "10");
    // Row 1 stores 24.0 inches, shown as 24 / 12 = 2 without a decimal part. The count beside it
    // has no quantity and is shown unconverted in either system.
    EXPECT_EQ(cell(*t, 1, 0), "2");
    EXPECT_EQ(cell(*t, 0, 1), "3");
    EXPECT_EQ(cell(*t, 0, 2), "P1");
    EXPECT_EQ(cell(*t, 1, 2), "") << "a missing field shows empty";
    EXPECT_EQ(t->table()->item(0, 2)->textAlignment() & Qt::AlignRight, 0);
    EXPECT_EQ(t->table()->item(0, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    auto* yes = qobject_cast<QComboBox*>(t->table()->cellWidget(0, 3));
    auto* unknown = qobject_cast<QComboBox*>(t->table()->cellWidget(1, 3));
    EXPECT_EQ(yes->currentText(), "Yes");
    EXPECT_EQ(yes->toolTip(), "Yes");
    EXPECT_EQ(unknown->currentIndex(), 0) << "a stored value that is no choice shows the first";
    // Showing the first item for an unlisted value must not write that item back. The row keeps
    // "maybe" until the user picks something.
    EXPECT_EQ(rows[1].at("run"), Value("maybe"));
    EXPECT_TRUE(log.empty()) << "filling commits nothing";
    EXPECT_FALSE(t->table()->property(common::EMPTY_TABLE_PROPERTY).toBool());

    // One pick makes exactly one snapshot and one commit. Both log a count of 2, as an edit
    // changes a row but not the number of rows.
    unknown->setCurrentIndex(1);
    EXPECT_EQ(unknown->toolTip(), "No");
    EXPECT_EQ(rows[1].at("run"), Value(false));
    EXPECT_EQ(log, (std::vector<std::string>{"snapshot 2", "commit 2"}));
}

// A refresh of some rows shows what their records hold now, choice boxes
// included, and leaves the other rows as they stand; rows past the end are
// passed over.
TEST_F(DataTableFixture, RefreshingSomeRowsRewritesThoseOnly) {
    auto t = make("SI");
    // All three changes bypass the table, so nothing is shown until a refresh. Row 0 is left out
    // of the partial refresh below and must still read 3 until the full refresh turns it into 8.
    rows[0].set("n", Value(8));
    rows[1].set("n", Value(9));
    rows[1].set("run", Value(true));
    // The list has rows 0 and 1, so of these numbers only 1 names a row; 2 lies just past the end
    // and -1 before the start, and both are skipped.
    t->refresh_rows({1, 2, -1});
    EXPECT_EQ(cell(*t, 0, 1), "3");
    EXPECT_EQ(cell(*t, 1, 1), "9");
    EXPECT_EQ(qobject_cast<QComboBox*>(t->table()->cellWidget(1, 3))->currentText(), "Yes");
    EXPECT_TRUE(log.empty()) << "filling commits nothing";
    t->refresh();
    EXPECT_EQ(cell(*t, 0, 1), "8");
}

TEST_F(DataTableFixture, AStoredNumberShowsTheChoiceOfThatValue) {
    // Choices are matched by value and not by label. 0 equals false and 1.0 equals true, so those
    // rows show "No" and "Yes". The text "No" equals neither stored value, so that row falls back
    // to the first item, "Yes".
    rows = {Map{{"run", Value(0)}}, Map{{"run", Value(1.0)}}, Map{{"run", Value("No")}}};
    auto t = make();
    const std::vector<QString> shown = {"No", "Yes", "Yes"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(qobject_cast<QComboBox*>(t->table()->cellWidget(r, 3))->currentText(), shown[static_cast<std::size_t>(r)]);
    }
    EXPECT_EQ(rows[2].at("run"), Value("No")) << "a label is not a stored value";
}

// A refill keeps the choice boxes it finds with the column's items, shows
// the stored value in them as a new box would, records nothing, and a
// choice made afterwards stores what the item means.
TEST_F(DataTableFixture, ARefillKeepsItsChoiceBoxesAndTheyStillStoreTheirChoice) {
    auto t = make();
    auto* first = qobject_cast<QComboBox*>(t->table()->cellWidget(0, 3));
    auto* second = qobject_cast<QComboBox*>(t->table()->cellWidget(1, 3));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    rows[0].set("run", Value(false));
    // Moves the second box off its first item, so that the refill below has to set it back to
    // index 0 for the unlisted value. The pick itself is logged, hence the clear.
    second->setCurrentIndex(1);
    log.clear();
    rows[1].set("run", Value("maybe"));
    t->refresh();
    // The same widget must still be in the cell. Its index was changed by the refill, and that
    // change must not be taken for a user's choice, or the log would hold entries and "maybe"
    // would be overwritten.
    EXPECT_EQ(t->table()->cellWidget(0, 3), first);
    EXPECT_EQ(first->currentText(), "No");
    EXPECT_EQ(second->currentText(), "Yes") << "an unlisted value shows the first item, as in a new box";
    EXPECT_EQ(rows[1].at("run"), Value("maybe"));
    EXPECT_TRUE(log.empty());

    // After the refill the kept box must react to the user again: picking item 0 stores true, with
    // one snapshot and one commit.
    first->setCurrentIndex(0);
    EXPECT_EQ(rows[0].at("run"), Value(true));
    EXPECT_EQ(log, (std::vector<std::string>{"snapshot 2", "commit 2"}));
}

TEST_F(DataTableFixture, ButtonsGetTheirLabelAndTheRowAsItIsWhenClicked) {
    std::vector<Column> cols = columns();
    Column open = column("Curve", "curve", ColumnKind::Button);
    // The function gets the zero-based row index, so the button of row 1 is labelled "2".
    open.text_fn = [](std::size_t r) { return std::to_string(r + 1); };
    open.tip = "Edit the curve";
    std::vector<std::pair<std::size_t, Value>> clicks;
    // The name is read from the list inside the click handler. The rename below happens after the
    // button was built and without a refresh, yet the click must see "renamed".
    open.on_click = [&clicks](RowList& list, std::size_t r) { clicks.emplace_back(r, *list.field(r, "name")); };
    cols.push_back(open);
    DataTable t(cols, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    auto* second = qobject_cast<QPushButton*>(t.table()->cellWidget(1, 4));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "2");
    EXPECT_EQ(second->toolTip(), "Edit the curve");
    rows[1].set("name", Value("renamed"));
    second->click();
    EXPECT_EQ(clicks, (std::vector<std::pair<std::size_t, Value>>{{1, Value("renamed")}}));
    // Without a text function the button shows a single ellipsis character.
    cols[4].text_fn = nullptr;
    DataTable plain(cols, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    EXPECT_EQ(qobject_cast<QPushButton*>(plain.table()->cellWidget(0, 4))->text(), QString::fromUtf8("\u2026"));
}

TEST_F(DataTableFixture, TypedCellsAreCheckedThenWrittenInStoredUnits) {
    // One typed entry and what must come of it. A None in stored marks a refusal, in which case
    // message is the expected error; otherwise message is not looked at.
    struct Case {
        const char* name;
        Column col;
        std::string system;
        std::string typed;
        Value stored;     // None: refused
        QString message;  // of a refused cell
    };
    Column depth = column("Depth", "v", ColumnKind::Float, "depth");
    // This column has no quantity, so its limits and typed numbers are taken as they are. lo_open
    // excludes the limit itself: 0 is refused, 1e-9 is accepted.
    Column open_lo = column("y", "v");
    open_lo.lo = 0.0;
    open_lo.lo_open = true;
    Column closed_lo = column("p", "v");
    closed_lo.lo = 0.5;
    Column both_open = open_lo;
    both_open.hi = 1000000.0;
    Column both = closed_lo;
    both.hi = 1000000.0;
    Column only_hi = column("f", "v");
    only_hi.hi = 10.0;
    Column count = column("n", "v", ColumnKind::Int);
    Column text = column("t", "v", ColumnKind::Text);
    // The cases sit on the edges of the rules. With both limits set, 1000000 is accepted and
    // 2000000 refused, so the upper limit is inclusive. Ten feet are stored as 10 * 12 = 120
    // inches. A count takes "4.0" because it is whole, but not "4.5". Infinity and nan parse as
    // numbers elsewhere, yet are refused here like a blank. Text is stored with its spaces, and
    // empty text is a valid value.
    const std::vector<Case> cases = {
        {"decimal comma", depth, "SI", "2,5", Value(2.5), ""},
        {"feet to inches", depth, "US", "10", Value(120.0), ""},
        {"open lower limit", open_lo, "SI", "0", Value(), "Enter a number greater than 0."},
        {"above an open limit", open_lo, "SI", "1e-9", Value(1e-9), ""},
        {"closed lower limit", closed_lo, "SI", "0.5", Value(0.5), ""},
        {"below a closed limit", closed_lo, "SI", "0.4", Value(), "Enter a number greater than or equal to 0.5."},
        {"both limits, open", both_open, "SI", "0", Value(), "Enter a number greater than 0 and at most 1000000."},
        {"both limits", both, "SI", "2000000", Value(), "Enter a number between 0.5 and 1000000."},
        {"upper limit included", both, "SI", "1000000", Value(1000000.0), ""},
        {"only an upper limit", only_hi, "SI", "11", Value(), "Enter a number less than or equal to 10."},
        {"blank", depth, "SI", "", Value(), "Enter a valid number."},
        {"infinity", depth, "SI", "inf", Value(), "Enter a valid number."},
        {"nan", depth, "SI", "nan", Value(), "Enter a valid number."},
        {"whole number", count, "US", "4.0", Value(4), ""},
        {"fraction", count, "SI", "4.5", Value(), "Enter a valid number."},
        {"text untrimmed", text, "SI", "  a ", Value("  a "), ""},
        {"empty text", text, "SI", "", Value(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stored 1, which none of the accepted entries produces, so a
        // refused entry can be shown to have left the row alone.
        std::vector<Map> list = {Map{{"v", Value(1)}}};
        int snapshots = 0;
        int commits = 0;
        DataTable t({c.col}, std::make_unique<VectorRows<Map>>(list, [] { return Map{}; }),
                    {.system = c.system, .snapshot = [&] { ++snapshots; }, .commit = [&] { ++commits; }});
        QTableWidgetItem* item = t.table()->item(0, 0);
        // Setting the item's text from code raises the same change signal as a finished edit, so
        // this takes the table's whole path of checking, converting and storing.
        item->setText(QString::fromStdString(c.typed));
        if (c.stored.is_none()) {
            EXPECT_EQ(list[0].at("v"), Value(1));
            EXPECT_EQ(snapshots + commits, 0);
            EXPECT_EQ(item->data(drawing::common::CELL_ERROR_ROLE).toString(), c.message);
            EXPECT_EQ(item->toolTip(), c.message);
            EXPECT_EQ(item->text(), QString::fromStdString(c.typed)) << "the typed text stays";
        } else {
            EXPECT_EQ(list[0].at("v"), c.stored);
            // The kind is compared as well as the value, since numbers of different kinds can
            // compare equal: "4.0" typed into a count column has to be stored as an integer, not
            // as a real.
            EXPECT_EQ(list[0].at("v").kind(), c.stored.kind());
            EXPECT_EQ(snapshots, 1);
            EXPECT_EQ(commits, 1);
            // An accepted cell must carry no error data at all, not just an empty message, because
            // the role is tested with isValid().
            EXPECT_FALSE(item->data(drawing::common::CELL_ERROR_ROLE).isValid());
        }
    }
}

TEST_F(DataTableFixture, AnErrorMarkLastsUntilAValueIsAcceptedOrTheTableRefills) {
    auto t = make();
    QTableWidgetItem* item = t->table()->item(0, 0);
    item->setText("-1");
    EXPECT_TRUE(item->data(drawing::common::CELL_ERROR_ROLE).isValid());
    item->setText("1.0");
    EXPECT_FALSE(item->data(drawing::common::CELL_ERROR_ROLE).isValid());
    EXPECT_EQ(rows[0].at("depth"), Value(1.0));
    // The refused -1 logged nothing, "1.0" logged a snapshot and a commit, and "1" logs two more,
    // which makes four. The table does not compare the new number with the stored one to skip the
    // edit.
    item->setText("1");
    EXPECT_EQ(log.size(), 4u) << "the same number typed differently is still an edit";

    // A refused entry exists only in the cell. The refresh rewrites the cell from its record, so
    // both the typed "x" and its mark disappear and 24 is shown again.
    t->table()->item(1, 0)->setText("x");
    t->refresh();
    EXPECT_FALSE(t->table()->item(1, 0)->data(drawing::common::CELL_ERROR_ROLE).isValid());
    EXPECT_EQ(cell(*t, 1, 0), "24");
}

TEST_F(DataTableFixture, ChangesReportedForARowTheListNoLongerHasAreIgnored) {
    auto t = make();
    // Shrinks the list behind the table's back. Without a refresh the table still shows two rows,
    // so a change in its row 1 names a record that is gone and must be dropped before the snapshot
    // is taken.
    rows.pop_back();
    t->table()->item(1, 0)->setText("5");
    qobject_cast<QComboBox*>(t->table()->cellWidget(1, 3))->setCurrentIndex(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(DataTableFixture, RowOperationsTakeASnapshotChangeTheListThenCommit) {
    auto t = make();
    t->add_row();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].at("new"), Value(true));
    EXPECT_EQ(t->table()->rowCount(), 3);
    // Adding a row did not make it current, so there is still no current row here and the
    // insertion acts like an append, at index 3.
    t->insert_row();
    EXPECT_EQ(rows.size(), 4u) << "without a current row a new row goes last";
    EXPECT_TRUE(rows[3].contains("new"));

    // Names row 2 so that it can be followed: a new row goes in front of the current one, which
    // pushes "third" from index 2 to index 3.
    rows[2].set("name", Value("third"));
    t->refresh();
    t->table()->setCurrentCell(2, 2);
    t->insert_row();
    EXPECT_TRUE(rows[2].contains("new"));
    EXPECT_EQ(rows[3].at("name"), Value("third"));
    EXPECT_EQ(log, (std::vector<std::string>{"snapshot 2", "commit 3", "snapshot 3", "commit 4", "snapshot 4",
                                             "commit 5"}));

    log.clear();
    t->table()->setCurrentCell(0, 2);
    t->delete_row();
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("depth"), Value(24.0));
    EXPECT_EQ(log, (std::vector<std::string>{"snapshot 5", "commit 4"}));
}

// A row added at the end or the last row deleted costs that row, however
// many rows the table holds; a row deleted elsewhere moves the rows after
// it and rewrites them.
TEST_F(DataTableFixture, AddingOrDeletingTheLastRowWritesThatRowAlone) {
    rows.resize(400, rows[1]);
    auto t = make();
    t->table()->item(5, 2)->setText(QStringLiteral("as shown"));
    // rows_filled() is a running count of rows written, so only the difference from a value taken
    // just before an operation says what that operation cost.
    std::uint64_t filled = t->rows_filled();
    t->add_row();
    EXPECT_EQ(t->rows_filled() - filled, 1u);
    ASSERT_EQ(t->table()->rowCount(), 401);
    EXPECT_EQ(cell(*t, 400, 0), QStringLiteral("0"));
    EXPECT_EQ(cell(*t, 5, 2), QStringLiteral("as shown")) << "the rows before it stay as they are";

    filled = t->rows_filled();
    t->table()->setCurrentCell(400, 2);
    t->delete_row();
    // Deleting the last row moves no other row, so nothing needs to be written again.
    EXPECT_EQ(t->rows_filled(), filled);
    EXPECT_EQ(t->table()->rowCount(), 400);
    EXPECT_EQ(rows.size(), 400u);

    filled = t->rows_filled();
    t->table()->setCurrentCell(0, 2);
    t->delete_row();
    EXPECT_EQ(t->table()->rowCount(), 399);
    // With the first of 400 rows gone, the other 399 each show under a new index, and all of them
    // are rewritten.
    EXPECT_EQ(t->rows_filled() - filled, 399u) << "the rows moved up are written again";
}

TEST_F(DataTableFixture, AnEmptyTableIsMarkedAndDeletesNothing) {
    rows.clear();
    auto t = make();
    EXPECT_TRUE(t->table()->property(common::EMPTY_TABLE_PROPERTY).toBool());
    EXPECT_FALSE(t->action_button("Delete Row")->isEnabled());
    // Calls the operation directly, past the disabled button: with no row to delete it must return
    // before the snapshot, or the owner would record an undo step for nothing.
    t->delete_row();
    EXPECT_TRUE(log.empty());
    t->action_button("Add Row")->click();
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_FALSE(t->table()->property(common::EMPTY_TABLE_PROPERTY).toBool());
}

TEST_F(DataTableFixture, MinimumSizeFollowsRowsUpToTwelveAndCapsTheWidth) {
    // The height expected for n visible rows: the header, the rows, the frame on both edges and 2
    // pixels to spare. A header that has not been laid out reports 0, in which case 26 is used in
    // its place.
    auto height_for = [](QTableWidget* tw, int n) {
        const int hh = tw->horizontalHeader()->height();
        return (hh == 0 ? 26 : hh) + n * drawing::common::ROW_H_DATA + 2 * tw->frameWidth() + 2;
    };
    rows.clear();
    auto empty = make();
    // An empty table still reserves room for two rows. With 30 rows the height stops at twelve,
    // and a table with stretched rows asks only for its min_rows, here 3, however many it holds.
    EXPECT_EQ(empty->table()->minimumHeight(), height_for(empty->table(), 2));
    rows.assign(30, Map{{"depth", Value(1.0)}});
    auto growing = make();
    EXPECT_EQ(growing->table()->minimumHeight(), height_for(growing->table(), 12));
    auto stretching = make("SI", {.min_rows = 3, .stretch_rows = true});
    EXPECT_EQ(stretching->table()->minimumHeight(), height_for(stretching->table(), 3));

    const std::string title(60, 'W');
    DataTable one({column(title, "v")}, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    const int title_width = one.table()->fontMetrics().horizontalAdvance(QString::fromStdString(title)) + 20;
    // The title's width plus 20 pixels of padding is the least that shows the header whole, but
    // the table never asks for more than MAX_MIN_WIDTH, so the smaller of the two is the bound.
    // Twelve such columns below must reach the cap exactly.
    EXPECT_GE(one.table()->minimumWidth(), std::min(title_width, DataTable::MAX_MIN_WIDTH));
    std::vector<Column> many;
    for (int i = 0; i < 12; ++i) many.push_back(column(title, "v" + std::to_string(i)));
    DataTable wide(many, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    EXPECT_EQ(wide.table()->minimumWidth(), DataTable::MAX_MIN_WIDTH);
}

// A table shown narrower than its columns need (sixteen columns on a small
// scaled screen) keeps each column as wide as its header and numbers and
// scrolls sideways; shown wide enough again, its columns fill the view.
TEST_F(DataTableFixture, ColumnsNarrowerThanTheirNumbersScrollRatherThanCut) {
    rows.assign(3, Map{});
    std::vector<Column> many;
    for (int i = 0; i < 16; ++i) many.push_back(column("F" + std::to_string(i), "v" + std::to_string(i)));
    for (Map& row : rows)
        for (int i = 0; i < 16; ++i) row["v" + std::to_string(i)] = Value(1.25 + i);
    DataTable t(many, std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
    QTableWidget* table = t.table();
    const QFontMetrics metrics = table->fontMetrics();
    // Returns the columns too narrow for the number in their first row plus 6 pixels. An empty
    // list means that no number is cut; on failure the output names the columns at fault.
    const auto cut = [&] {
        std::vector<int> columns;
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->columnWidth(c) < metrics.horizontalAdvance(table->item(0, c)->text()) + 6) columns.push_back(c);
        return columns;
    };
    // Lifts the table's own minimum width, which would otherwise keep it from shrinking to the
    // narrow sizes.
    table->setMinimumWidth(0);
    // Narrow, wide and narrow again, so that the change is checked in both directions and on a
    // table that has already been laid out.
    for (const int width : {300, 1600, 300}) {
        SCOPED_TRACE(width);
        t.resize(width, 300);
        t.show();
        // Resizing and layout happen through posted events, so widths read before these are
        // handled would be the old ones.
        QApplication::processEvents();
        EXPECT_EQ(cut(), std::vector<int>{});
        int sum = 0;
        for (int c = 0; c < table->columnCount(); ++c) sum += table->columnWidth(c);
        if (width > 1000) {
            EXPECT_EQ(sum, table->viewport()->width()) << "the columns fill the view";
            EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        } else {
            EXPECT_GT(sum, table->viewport()->width());
            EXPECT_TRUE(table->horizontalScrollBar()->isVisible());
        }
    }
}

// An owner's own record type: a missing field reads as nothing in the table.
struct Depth {
    double depth = 0.0;
};
// The reading and writing functions are all that the table needs to edit a plain struct. Nothing
// is returned for an unknown name, so the "note" column shows an empty cell.
std::optional<Value> read_field(const Depth& d, std::string_view attr) {
    if (attr == "depth") return Value(d.depth);
    return std::nullopt;
}
// Unlike reading, writing to an unknown name throws, as the value would otherwise be lost
// silently.
void write_field(Depth& d, std::string_view attr, const Value& v) {
    if (attr != "depth") throw core::KeyError(std::string(attr));
    d.depth = v.to_double();
}

TEST(DataTableRecords, RecordsAreEditedInPlaceThroughTheirFields) {
    std::vector<Depth> depths = {{12.0}};
    DataTable t({column("Depth", "depth", ColumnKind::Float, "depth"), column("Note", "note", ColumnKind::Text)},
                std::make_unique<VectorRows<Depth>>(depths, [] { return Depth{6.0}; }), {.system = "US"});
    // The stored 12 inches show as 1 foot; typing 2 stores 24 in the struct itself. A new row
    // comes from the factory, with 6 inches.
    EXPECT_EQ(t.table()->item(0, 0)->text(), "1");
    EXPECT_EQ(t.table()->item(0, 1)->text(), "");
    t.table()->item(0, 0)->setText("2");
    EXPECT_EQ(depths[0].depth, 24.0);
    t.add_row();
    EXPECT_EQ(depths.back().depth, 6.0);

    std::vector<Depth> others = {{36.0}, {48.0}};
    // Replacing the list refills the table but keeps its columns and system: 48 inches still show
    // as 4 feet.
    t.set_rows(std::make_unique<VectorRows<Depth>>(others, [] { return Depth{}; }));
    EXPECT_EQ(t.table()->rowCount(), 2);
    EXPECT_EQ(t.table()->item(1, 0)->text(), "4");
}

TEST(DataTableCommaLocale, AThousandsGroupingIsRefusedEvenWithinTheLimits) {
    // The test has meaning only under a locale that writes a comma as the decimal sign and a point
    // between thousands.
    KELVARA_REQUIRE_COMMA_LOCALE();
    std::vector<Map> list = {Map{{"v", Value(1.0)}}};
    Column col = column("p", "v");
    // With these limits "1.250" is acceptable either way it is read, as 1.25 or as 1250. The
    // limits therefore cannot catch a wrong reading, and the entry has to be refused for being
    // ambiguous.
    col.lo = 0.0;
    col.hi = 2000.0;
    DataTable t({col}, std::make_unique<VectorRows<Map>>(list, [] { return Map{}; }));
    QTableWidgetItem* item = t.table()->item(0, 0);
    item->setText("1.250");
    EXPECT_EQ(item->toolTip().toStdString(), std::string(drawing::common::AMBIGUOUS_NUMBER_MESSAGE));
    EXPECT_EQ(list[0].at("v"), Value(1.0));
    item->setText("1,25");
    EXPECT_EQ(list[0].at("v"), Value(1.25));
}

}  // namespace
}  // namespace kelvara::ui::form_kit
