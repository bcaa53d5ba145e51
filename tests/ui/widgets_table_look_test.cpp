/*
 * Checks how tables are marked and painted: the property that says a table has no rows, the search
 * for a row-number column, and the header and delegate that install_table_look puts in. The first
 * tests read properties and settings only; the painting tests show a table, let events run, grab
 * its image and compare single pixels with expected colours, mostly from the light palette. The
 * grab comes after processEvents so that the layout and the new current cell are in the picture.
 * The last test adds the style sheet, which colours the body by the empty mark.
 */
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/common/table_look.h"

namespace kelvara::ui::common {
using drawing::common::light_palette;
namespace {

QColor light(const char* key) { return QColor(QString::fromStdString(light_palette().at(key))); }

TEST(TableEmptyMark, FollowsTheRowsAndRepolishesOnlyOnChange) {
    QTableWidget table(0, 2);
    // The result says whether the mark changed: an empty table without the property turns true,
    // while a filled one already counts as unmarked and gives false.
    EXPECT_TRUE(mark_table_empty(&table));
    EXPECT_TRUE(table.property(EMPTY_TABLE_PROPERTY).toBool());

    QTableWidget filled(3, 2);
    EXPECT_FALSE(filled.property(EMPTY_TABLE_PROPERTY).isValid());
    EXPECT_FALSE(mark_table_empty(&filled));
    EXPECT_FALSE(mark_table_empty(&filled));
    EXPECT_FALSE(filled.property(EMPTY_TABLE_PROPERTY).toBool());

    // From here on the mark follows the row changes by itself, with no further call to
    // mark_table_empty.
    keep_table_empty_mark(&table);
    table.insertRow(0);
    EXPECT_FALSE(table.property(EMPTY_TABLE_PROPERTY).toBool());
    table.removeRow(0);
    EXPECT_TRUE(table.property(EMPTY_TABLE_PROPERTY).toBool());
    table.setRowCount(4);
    EXPECT_FALSE(table.property(EMPTY_TABLE_PROPERTY).toBool());
    // clear() drops the items but keeps the four rows; setRowCount(0) is what empties the table.
    table.clear();
    table.setRowCount(0);
    EXPECT_TRUE(table.property(EMPTY_TABLE_PROPERTY).toBool());
}

TEST(TableRowNumberColumn, IsTheFirstColumnTitledLikeARowNumber) {
    struct Case {
        QVariant title;
        bool is_number_column;
    };
    // Case and surrounding blanks do not count, so " no. " matches, but the beginning of a word is
    // not enough: "Number" does not match. Neither does a title holding the number 1.
    const std::vector<Case> cases = {
        {"No", true},        {"ROW", true},       {"Id", true},     {"#", true},
        {" no. ", true},     {"Nr.", false},      {"Number", false}, {"", false},
        {QVariant(1), false}, {QVariant(), false},
    };
    for (const Case& c : cases) {
        QTableWidget table(1, 2);
        auto* header = new QTableWidgetItem;
        header->setData(Qt::DisplayRole, c.title);
        table.setHorizontalHeaderItem(0, header);
        // The result is an optional, and an empty one compares unequal to 0, so one check covers
        // both outcomes.
        EXPECT_EQ(row_number_column(&table) == 0, c.is_number_column) << c.title.toString().toStdString();
    }
    QTableWidget second(1, 2);
    second.setHorizontalHeaderLabels({"Depth", "No"});
    EXPECT_EQ(row_number_column(&second), std::nullopt);
    QTableWidget no_columns(1, 0);
    EXPECT_EQ(row_number_column(&no_columns), std::nullopt);
    EXPECT_EQ(row_number_column(nullptr), std::nullopt);
}

TEST(TableLook, InstallsOnceAndKeepsTheColumnSettings) {
    QTableWidget table(2, 4);
    // install_table_look puts a new header in this one's place, so old is used only before that
    // call and the settings are read back from the new header.
    QHeaderView* old = table.horizontalHeader();
    old->setSectionResizeMode(0, QHeaderView::Stretch);
    old->setSectionResizeMode(1, QHeaderView::Interactive);
    old->resizeSection(1, 140);
    old->setSectionResizeMode(2, QHeaderView::Fixed);
    old->resizeSection(2, 77);
    old->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    old->setSectionsClickable(false);

    EXPECT_TRUE(install_table_look(&table));
    auto* header = qobject_cast<TableHeader*>(table.horizontalHeader());
    ASSERT_NE(header, nullptr);
    QAbstractItemDelegate* delegate = table.itemDelegate();
    EXPECT_NE(qobject_cast<TableCellDelegate*>(delegate), nullptr);
    EXPECT_FALSE(install_table_look(&table));
    EXPECT_EQ(table.horizontalHeader(), header);
    EXPECT_EQ(table.itemDelegate(), delegate);

    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(header->sectionSize(1), 140);
    EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionSize(2), 77);
    EXPECT_EQ(header->sectionResizeMode(3), QHeaderView::ResizeToContents);
    EXPECT_FALSE(header->sectionsClickable());
    EXPECT_FALSE(header->highlightSections());
}

// A table's own model resets while the table is being destroyed, when
// what is left of it is no table any more: the look's and the mark's
// connections must leave it alone (the sanitizers see it otherwise).
TEST(TableLook, ATableDestroyedWhileItsModelResetsIsLeftAlone) {
    for (const int rows : {0, 3}) {
        auto* parent = new QWidget;
        auto* table = new QTableWidget(rows, 2, parent);
        install_table_look(table);
        keep_table_empty_mark(table);
        // Gives the filled table a current cell for the reset to deal with; with no rows there is
        // no cell to choose.
        if (rows > 0) table->setCurrentCell(1, 1);
        bool reset = false;
        QAbstractItemModel* model = table->model();
        // The model is the receiver too, so the lambda still runs when the table part is already
        // gone; the flag proves that the reset did happen during the delete.
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [&reset] { reset = true; });
        delete parent;
        EXPECT_TRUE(reset) << rows << " rows: the model resets as the table goes";
    }
}

struct HeaderProbe : TableHeader {
    using TableHeader::sectionSizeFromContents;
    using TableHeader::TableHeader;
};

TEST(TableLook, WrappedHeaderTitlesMakeTheHeaderTallEnough) {
    const QString title = "Unit weight of the soil layer (kN/m3)";
    QTableWidget table(1, 1);
    auto* header = new HeaderProbe(Qt::Horizontal, &table);
    table.setHorizontalHeader(header);
    table.setHorizontalHeaderLabels({title});
    header->resizeSection(0, 30);
    // A 30 px column wraps its title at 24 px.
    const QRect wrapped =
        header->fontMetrics().boundingRect(QRect(0, 0, 24, 1000), Qt::AlignCenter | Qt::TextWordWrap, title);
    // If the title fitted on one line in this font, the height check below would prove nothing
    // about wrapping.
    ASSERT_GT(wrapped.height(), header->fontMetrics().height());
    // Text height plus 10 px: a title wrapped to 60 px gives a header 70 px tall.
    EXPECT_EQ(header->sectionSizeFromContents(0).height(), wrapped.height() + 10);
}

// Paints a table with a row-number column and reads the colours back.
class TableLookPainting : public ::testing::Test {
protected:
    // "No" makes column 0 the row-number column. Two cells get their own background, one in an
    // ordinary column and one in the number column, to show that the look keeps both colours.
    TableLookPainting() : table(4, 3) {
        table.setHorizontalHeaderLabels({"No", "Depth", "Soil"});
        table.verticalHeader()->hide();
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setShowGrid(false);
        install_table_look(&table);
        table.setItem(1, 2, new QTableWidgetItem);
        table.item(1, 2)->setBackground(QColor("#9FB87A"));
        table.setItem(3, 0, new QTableWidgetItem);
        table.item(3, 0)->setBackground(QColor("#7FA0B5"));
        table.resize(400, 300);
        table.show();
        QCoreApplication::processEvents();
    }
    // The colour at the centre of a cell (the cells hold no text), or at its
    // top-left pixel, where the current cell's frame lies.
    QColor cell(int row, int column, bool corner = false) {
        // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole
        // table.
        const QImage image = table.viewport()->grab().toImage();
        const QRect r = table.visualRect(table.model()->index(row, column));
        return image.pixelColor(corner ? r.topLeft() : r.center());
    }
    QColor section(int column) {
        const QImage image = table.horizontalHeader()->grab().toImage();
        return image.pixelColor(table.horizontalHeader()->sectionViewportPosition(column) + 3, 3);
    }
    QTableWidget table;
};

TEST_F(TableLookPainting, MarksTheCurrentRowNumberCellFrameAndColumn) {
    table.selectRow(1);
    // Row 2 joins row 1 in the selection, and NoUpdate then moves the current cell without
    // touching it. Row 1 is thus selected but not current, which tells the two states apart.
    table.selectionModel()->select(table.model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.setCurrentCell(2, 1, QItemSelectionModel::NoUpdate);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(2, 0), light("rownum_aktif"));
    EXPECT_EQ(cell(0, 0), light("rownum_bg"));
    EXPECT_EQ(cell(2, 1, true), light("cell_focus"));
    EXPECT_EQ(cell(2, 2), light("field_bg"));
    EXPECT_EQ(cell(1, 1), light("field_bg")) << "a selected row is not flooded";
    EXPECT_EQ(cell(1, 2), QColor("#9FB87A"));
    EXPECT_EQ(section(1), light("grid_head_hi"));
    EXPECT_EQ(section(2), light("grid_head"));
}

TEST_F(TableLookPainting, ARowNumberCellWithItsOwnBackgroundKeepsItAndStillGetsTheFrame) {
    table.setCurrentCell(3, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(3, 0), QColor("#7FA0B5"));
    // The number cell itself is current now, so its corner shows the frame; the check above read
    // its centre.
    table.setCurrentCell(3, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(3, 0, true), light("cell_focus"));
    EXPECT_EQ(section(0), light("grid_head_hi"));
}

}  // namespace
}  // namespace kelvara::ui::common

namespace kelvara::ui::common {
using drawing::common::light_palette;
namespace {

// The body of an empty table is white; below the last row of a filled one
// the style sheet shows grid_void, as soon as the rows change.
TEST(TableEmptyMarkLook, TheBodyBelowTheLastRowFollowsTheMark) {
    QWidget host;
    host.setStyleSheet(build_qss(light_palette()));
    auto* table = new QTableWidget(0, 2, &host);
    table->setGeometry(0, 0, 300, 300);
    keep_table_empty_mark(table);
    host.resize(320, 320);
    host.show();
    QCoreApplication::processEvents();
    // Samples five pixels above the foot of the body, well below a single row in a table 300 px
    // tall.
    auto below_rows = [&] {
        const QImage image = table->viewport()->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() - 5);
    };
    EXPECT_EQ(below_rows(), light("field_bg"));
    table->insertRow(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(below_rows(), light("grid_void"));
    table->removeRow(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(below_rows(), light("field_bg"));
}

}  // namespace
}  // namespace kelvara::ui::common
