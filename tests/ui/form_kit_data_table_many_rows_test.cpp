// A data table of many rows refilled after one of its records changed: the
// other rows keep their cells and the view hears only of the changed row,
// so that a refill after an Undo costs what changed, not the table.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "panels_test_support.h"
#include "table_column_fixture.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::form_kit {
namespace {

using core::Map;
using core::Value;
using core::fieldspec::Choice;

constexpr int ROWS = 2000;
constexpr int COLUMNS = 4;

std::vector<Column> many_row_columns() {
    Column depth = test::column("Depth", "depth", ColumnKind::Float, "depth");
    depth.lo = 0.0;
    Column run = test::column("Run", "run", ColumnKind::Choice);
    run.choices = {Choice{Value(true), "Yes"}, Choice{Value(false), "No"}};
    return {depth, test::column("Count", "n", ColumnKind::Int), test::column("Name", "name", ColumnKind::Text), run};
}

std::vector<Map> many_rows() {
    std::vector<Map> out;
    for (int i = 0; i < ROWS; ++i)
        out.push_back(Map{{"depth", Value(0.5 * i)}, {"n", Value(i)}, {"name", Value("R" + std::to_string(i))},
                          {"run", Value(i % 2 == 0)}});
    return out;
}

std::unique_ptr<DataTable> table_over(std::vector<Map>& rows) {
    return std::make_unique<DataTable>(many_row_columns(), std::make_unique<VectorRows<Map>>(rows, [] { return Map{}; }));
}

// A row the view shows and one far below it, each changed in one field.
struct OneChange {
    const char* what;
    int row;
    const char* field;
    Value value;
};

// A case is named by what it changes, not by its bytes.
void PrintTo(const OneChange& change, std::ostream* os) { *os << change.what; }

class DataTableManyRows : public ::testing::TestWithParam<OneChange> {
protected:
    void SetUp() override {
        t = table_over(rows);
        t->resize(600, 400);
        t->show();
        panels::test::settle();
    }

    std::vector<QTableWidgetItem*> cells() const {
        std::vector<QTableWidgetItem*> out;
        for (int r = 0; r < t->table()->rowCount(); ++r)
            for (int c = 0; c < COLUMNS; ++c) out.push_back(t->table()->item(r, c));
        return out;
    }

    // The rows the view is told changed, or -1 for a notice of the whole.
    void watch() {
        QAbstractItemModel* m = t->table()->model();
        QObject::connect(m, &QAbstractItemModel::dataChanged, t.get(), [this](const QModelIndex& a, const QModelIndex& b) {
            for (int r = a.row(); r <= b.row(); ++r) told.push_back(r);
        });
        QObject::connect(m, &QAbstractItemModel::modelReset, t.get(), [this] { told.push_back(-1); });
        QObject::connect(m, &QAbstractItemModel::layoutChanged, t.get(), [this] { told.push_back(-1); });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, t.get(), [this] { told.push_back(-1); });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, t.get(), [this] { told.push_back(-1); });
    }

    // The table goes first: its view still tells of rows as it is taken down.
    std::vector<Map> rows = many_rows();
    std::vector<int> told;
    std::unique_ptr<DataTable> t;
};

TEST_P(DataTableManyRows, ARefillAfterOneRowChangedRemakesAndTellsThatRowAlone) {
    const OneChange& change = GetParam();
    const std::vector<QTableWidgetItem*> before = cells();
    rows[static_cast<std::size_t>(change.row)].set(change.field, change.value);
    watch();
    t->refresh();

    const std::vector<QTableWidgetItem*> after = cells();
    ASSERT_EQ(after.size(), before.size());
    int remade = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (static_cast<int>(i) / COLUMNS != change.row && after[i] != before[i]) ++remade;
    }
    EXPECT_EQ(remade, 0) << "cells of other rows made anew";
    EXPECT_FALSE(told.empty()) << "the changed cell is told";
    for (const int r : told) {
        EXPECT_EQ(r, change.row) << "the view is told of another row";
    }

    // The changed row reads as in a table built from the records now.
    std::vector<Map> copy = rows;
    const auto fresh = table_over(copy);
    for (int c = 0; c < COLUMNS; ++c) {
        EXPECT_EQ(t->table()->item(change.row, c)->text(), fresh->table()->item(change.row, c)->text()) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OneField, DataTableManyRows,
    ::testing::Values(OneChange{"ShownNumber", 3, "depth", Value(7.25)}, OneChange{"FarCount", 1500, "n", Value(-4)},
                      OneChange{"FarName", 1999, "name", Value("renamed")},
                      OneChange{"ShownChoice", 2, "run", Value(false)}, OneChange{"FarChoice", 1200, "run", Value(false)}),
    [](const ::testing::TestParamInfo<OneChange>& info) { return std::string(info.param.what); });

// A refill with nothing changed tells the view nothing; a refused text, its
// mark and tooltip still go and the stored value shows again.
TEST(DataTableManyRowsRefill, NothingChangedTellsNothingAndARefusalStillGoes) {
    std::vector<Map> rows = many_rows();
    int told = 0;
    const auto t = table_over(rows);
    QObject::connect(t->table()->model(), &QAbstractItemModel::dataChanged, t.get(), [&told] { ++told; });
    t->refresh();
    EXPECT_EQ(told, 0);

    QTableWidgetItem* cell = t->table()->item(10, 0);
    const QString stored = cell->text();
    cell->setText(QStringLiteral("-1"));
    ASSERT_TRUE(cell->data(drawing::common::CELL_ERROR_ROLE).isValid());
    t->refresh();
    QTableWidgetItem* now = t->table()->item(10, 0);
    EXPECT_EQ(now->text(), stored);
    EXPECT_FALSE(now->data(drawing::common::CELL_ERROR_ROLE).isValid());
    EXPECT_FALSE(now->data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(now->toolTip().isEmpty());
}

}  // namespace
}  // namespace kelvara::ui::form_kit
