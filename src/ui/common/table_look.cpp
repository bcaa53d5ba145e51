/*
 * Paints tables through a cell delegate and a header that ask the view for its current index at
 * each paint and keep no copy of it. install_table_look() puts both on a view and repaints it when
 * the current cell changes, so the view needs its model, and with it its selection model, before
 * that call. The empty mark runs apart from this: model signals renew a dynamic property. Column
 * fitting measures the rows present at the call.
 */
#include "ui/common/table_look.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include "drawing/common/palette.h"

namespace kelvara::ui::common {
using drawing::common::light_palette;
namespace {

constexpr const char* SECTION_SEPARATOR = "#C4C4C4";

QColor colour(std::string_view key) {
    return QColor(QString::fromStdString(light_palette().at(std::string(key))));
}

// Header data as a title: missing, empty, false and zero give no title.
QString header_title(const QAbstractItemModel* model, int section) {
    if (model == nullptr) return {};
    const QVariant data = model->headerData(section, Qt::Horizontal, Qt::DisplayRole);
    if (!data.isValid() || data.isNull()) return {};
    // Tested before the numbers, since a bool converts to double as well; true gives the title
    // "true".
    if (data.typeId() == QMetaType::Bool) return data.toBool() ? data.toString() : QString();
    // Text is exempt from the zero test: "Name" converts to 0.0 and would be lost. So the number 0
    // gives no title, but the string "0" does.
    if (data.canConvert<double>() && data.typeId() != QMetaType::QString && data.toDouble() == 0.0) return {};
    return data.toString();
}

bool is_row_number_title(const QString& title) {
    static const std::array<QString, 5> titles = {QStringLiteral("no"), QStringLiteral("no."), QStringLiteral("#"),
                                                  QStringLiteral("row"), QStringLiteral("id")};
    // The whole title must match: " No. " becomes "no." and counts, "Row total" does not.
    const QString t = title.trimmed().toLower();
    return std::find(titles.begin(), titles.end(), t) != titles.end();
}

}  // namespace

std::optional<int> row_number_column(const QAbstractItemView* view) {
    if (view == nullptr || view->model() == nullptr || view->model()->columnCount() == 0) return std::nullopt;
    if (is_row_number_title(header_title(view->model(), 0))) return 0;
    return std::nullopt;
}

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    const QModelIndex current = view != nullptr ? view->currentIndex() : QModelIndex();
    const QVariant bg = index.data(Qt::BackgroundRole);
    const bool has_bg = bg.isValid() && !bg.isNull();
    painter->fillRect(option.rect, has_bg ? bg.value<QBrush>() : QBrush(colour("field_bg")));
    const std::optional<int> number_column = row_number_column(view);
    const bool current_row = current.isValid() && current.row() == index.row();
    // A background from the model wins over the row-number tint, in the current row too.
    if (number_column && index.column() == *number_column && !has_bg) {
        painter->fillRect(option.rect, colour(current_row ? "rownum_aktif" : "rownum_bg"));
    }
    // Cleared on the copy after initStyleOption() has filled it; the base class would otherwise
    // paint the selection highlight over the fills above.
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = QBrush(Qt::NoBrush);
    QStyledItemDelegate::paint(painter, opt, index);
    if (current.isValid() && current == index) {
        painter->setPen(QPen(colour("cell_focus"), 1));
        painter->setBrush(Qt::NoBrush);
        // A 1 px outline reaches one pixel past the rectangle's width and height: a 100 x 30 cell
        // at 0, 0 is outlined as 99 x 29, so its right and bottom lines fall on x = 99 and y = 29,
        // still inside.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}

QString TableHeader::title(int logicalIndex) const { return header_title(model(), logicalIndex); }

// The base class is not called, so what it would draw, such as a sort arrow, does not appear.
void TableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    auto* view = qobject_cast<QAbstractItemView*>(parentWidget());
    const QModelIndex current = view != nullptr ? view->currentIndex() : QModelIndex();
    const bool active = current.isValid() && current.column() == logicalIndex;
    painter->save();
    painter->fillRect(rect, colour(active ? "grid_head_hi" : "grid_head"));
    painter->setPen(QPen(colour("btn_border")));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(QPen(QColor(SECTION_SEPARATOR)));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(QPen(colour("text")));
    painter->drawText(rect.adjusted(6, 2, -6, -2), Qt::AlignCenter | Qt::TextWordWrap, title(logicalIndex));
    painter->restore();
}

QSize TableHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (model() == nullptr) return size;
    // The 12 is the 6 px paintSection() leaves on each side of the title, so both wrap alike: a
    // 100 px section wraps at 88. Sections under 36 px are measured at 24.
    const int width = std::max(sectionSize(logicalIndex) - 12, 24);
    const QRect bound =
        fontMetrics().boundingRect(QRect(0, 0, width, 1000), Qt::AlignCenter | Qt::TextWordWrap, title(logicalIndex));
    size.setHeight(std::max(size.height(), bound.height() + 10));
    return size;
}

bool mark_table_empty(QTableWidget* table) {
    const bool empty = table->rowCount() == 0;
    const QVariant current = table->property(EMPTY_TABLE_PROPERTY);
    // An unset property reads as false, so isValid() is what gets a filled table marked on the
    // first call. Adding 50 rows one by one to a table marked empty re-polishes once, at the
    // first.
    if (!current.isValid() || current.toBool() != empty) {
        table->setProperty(EMPTY_TABLE_PROPERTY, empty);
        // A changed dynamic property does not re-apply the stylesheet by itself.
        table->style()->unpolish(table);
        table->style()->polish(table);
        table->update();
    }
    return empty;
}

void keep_table_empty_mark(QTableWidget* table) {
    QAbstractItemModel* model = table->model();
    // The table's own model resets as the table is destroyed, after the
    // table's part of it is gone but before its connections end: the mark
    // is renewed only while the object is still a table.
    auto renew = [guard = QPointer<QObject>(table)] {
        if (auto* t = qobject_cast<QTableWidget*>(guard.data())) mark_table_empty(t);
    };
    if (model != nullptr) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, table, renew);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, table, renew);
        QObject::connect(model, &QAbstractItemModel::modelReset, table, renew);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, table, renew);
    }
    mark_table_empty(table);
}

void install_table_header(QTableView* t) {
    QHeaderView* old = t->horizontalHeader();
    if (qobject_cast<TableHeader*>(old) != nullptr) return;
    struct Section {
        QHeaderView::ResizeMode mode;
        int size;
    };
    std::vector<Section> sections;
    const int n = old != nullptr ? old->count() : 0;
    for (int i = 0; i < n; ++i) sections.push_back({old->sectionResizeMode(i), old->sectionSize(i)});
    auto* header = new TableHeader(Qt::Horizontal, t);
    header->setHighlightSections(false);
    // A new QHeaderView ignores clicks by default, so selecting a column by its header would stop
    // without this.
    header->setSectionsClickable(old != nullptr && old->sectionsClickable());
    // This discards the old header with its modes and widths: restored below.
    t->setHorizontalHeader(header);
    // The new header has sections only once the view has given it the model; the smaller count
    // keeps both indexes in range.
    const int restore = std::min(n, header->count());
    for (int i = 0; i < restore; ++i) {
        header->setSectionResizeMode(i, sections[i].mode);
        // The header works out stretched and content-fitted widths itself.
        if (sections[i].mode == QHeaderView::Interactive || sections[i].mode == QHeaderView::Fixed) {
            header->resizeSection(i, sections[i].size);
        }
    }
}

bool install_table_look(QTableView* t) {
    if (t->property(TABLE_LOOK_PROPERTY).toBool()) return false;
    t->setProperty(TABLE_LOOK_PROPERTY, true);
    install_table_header(t);
    // The view does not own a delegate set on it; as its parent it does, and paint() finds the
    // view through that parent.
    t->setItemDelegate(new TableCellDelegate(t));
    if (QItemSelectionModel* selection = t->selectionModel()) {
        // The selection follows the model, which may reset while the view
        // is being destroyed: only a view that is still one is repainted.
        QObject::connect(selection, &QItemSelectionModel::currentChanged, t, [guard = QPointer<QObject>(t)] {
            auto* view = qobject_cast<QTableView*>(guard.data());
            if (view == nullptr) return;
            // The whole viewport, because the row-number cells of the old and new rows change
            // colour, not just the two current cells.
            view->viewport()->update();
            view->horizontalHeader()->viewport()->update();
        });
    }
    return true;
}

void fit_columns_to_texts(QTableView& t, std::initializer_list<int> columns) {
    const QAbstractItemModel* model = t.model();
    if (model == nullptr) return;
    // Measured in the font the style sheet gives the cells, also before
    // the table is first shown.
    t.ensurePolished();
    // QTableView narrows the column hint to protected; the view's own is public.
    const QAbstractItemView& view = t;
    const QHeaderView* header = t.horizontalHeader();
    // isHidden() also answers rightly before the table is shown, when isVisible() is false for its
    // children.
    int width = 2 * t.frameWidth() + (t.verticalHeader()->isHidden() ? 0 : t.verticalHeader()->width());
    if (t.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn || t.verticalScrollBar()->isVisible())
        width += t.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (t.isColumnHidden(c)) continue;
        int w = t.columnWidth(c);
        if (std::find(columns.begin(), columns.end(), c) != columns.end()) {
            const int need = view.sizeHintForColumn(c);
            // A stretching column is counted at its need, not its present width, which the header
            // sets from the space left over.
            if (header->sectionResizeMode(c) == QHeaderView::Stretch) {
                w = need;
            } else if (need > w) {
                t.setColumnWidth(c, need);
                w = need;
            }
        }
        width += w;
    }
    // Columns of 80 and 120 px that need 100 and 90, with a 1 px frame and no vertical header or
    // scroll bar, give 2 + 100 + 120 = 222. A larger minimum stays.
    t.setMinimumWidth(std::max(t.minimumWidth(), width));
    if (t.maximumWidth() < width) t.setMaximumWidth(width);
}

}  // namespace kelvara::ui::common
