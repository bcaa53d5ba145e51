#include "ui/main_window/column_measure.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include <QAbstractItemModel>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QModelRoleData>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>

#include "ui/common/table_look.h"
#include "ui/form_kit/choice_delegate.h"

namespace kelvara::ui::main_window {

namespace {

// The view's item option is protected; a member pointer named through a
// class of its own reaches it on any table.
struct OptionReach : QTableView {
    static void init(const QTableView& table, QStyleOptionViewItem* option) {
        const auto reach = &OptionReach::initViewItemOption;
        (table.*reach)(option);
    }
};

// Delegates whose size hint is the style's item size for what the cell's
// data give (QStyledItemDelegate's own, painting otherwise).
bool measures_from_data(const QAbstractItemDelegate* delegate) {
    const std::type_info& type = typeid(*delegate);
    return type == typeid(QStyledItemDelegate) || type == typeid(common::TableCellDelegate) ||
           type == typeid(form_kit::ChoiceDelegate);
}

// What a text cell's size depends on, as one key; empty where the cell
// has an icon or a size of its own, which are measured as they are.
QString size_key(const QModelIndex& index) {
    std::array<QModelRoleData, 6> roles{QModelRoleData(Qt::SizeHintRole), QModelRoleData(Qt::DecorationRole),
                                         QModelRoleData(Qt::DisplayRole),  QModelRoleData(Qt::FontRole),
                                         QModelRoleData(Qt::TextAlignmentRole), QModelRoleData(Qt::CheckStateRole)};
    index.multiData(roles);
    if (roles[0].data().isValid() || roles[1].data().isValid()) return {};
    const QVariant& display = roles[2].data();
    const QVariant& font = roles[3].data();
    const QVariant& align = roles[4].data();
    const QVariant& check = roles[5].data();
    const QChar sep(0x1f);
    // The text last: a separator inside it cannot make two keys meet.
    return QString::number(display.isNull() ? -1 : display.typeId()) + sep +
           (font.isValid() ? qvariant_cast<QFont>(font).toString() : QString()) + sep +
           (align.isValid() ? QString::number(align.toInt()) : QString()) + sep +
           (check.isValid() && !check.isNull() ? QString::number(check.toInt()) : QString()) + sep + display.toString();
}

class Measure {
public:
    Measure(const QTableView& table, int column) : table_(table), column_(column) {
        OptionReach::init(table, &option_);
    }

    // One cell's width folded into the running hint, as the view does it:
    // a persistent editor's hint and bounds first, then the delegate's.
    void add(int row) {
        const QModelIndex index = table_.model()->index(row, column_, table_.rootIndex());
        if (QWidget* editor = table_.indexWidget(index); editor != nullptr && table_.isPersistentEditorOpen(index)) {
            hint_ = std::clamp(std::max(hint_, editor->sizeHint().width()), editor->minimumWidth(),
                               std::max(editor->minimumWidth(), editor->maximumWidth()));
        }
        hint_ = std::max(hint_, cell_width(index));
    }
    int hint() const { return hint_; }

private:
    int cell_width(const QModelIndex& index) {
        const QAbstractItemDelegate* delegate = table_.itemDelegateForIndex(index);
        if (!measures_from_data(delegate)) return delegate->sizeHint(option_, index).width();
        const QString key = size_key(index);
        if (key.isEmpty()) return delegate->sizeHint(option_, index).width();
        QHash<QString, int>& widths = widths_[delegate];
        if (const auto it = widths.constFind(key); it != widths.cend()) return *it;
        const int w = delegate->sizeHint(option_, index).width();
        widths.insert(key, w);
        return w;
    }

    const QTableView& table_;
    int column_;
    QStyleOptionViewItem option_;
    int hint_ = 0;
    QHash<const QAbstractItemDelegate*, QHash<QString, int>> widths_;
};

}  // namespace

int column_content_width(const QTableView& table, int column) {
    const std::type_info& type = typeid(table);
    // QTableView narrows the hint to protected; the item view's is public.
    if (type != typeid(QTableView) && type != typeid(QTableWidget))
        return static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column);
    const QAbstractItemModel* model = table.model();
    if (model == nullptr) return -1;
    table.ensurePolished();
    const QHeaderView* rows = table.verticalHeader();
    const int most = table.horizontalHeader()->resizeContentsPrecision();
    const int last = model->rowCount(table.rootIndex()) - 1;
    const int top = std::max(0, rows->visualIndexAt(0));
    int bottom = rows->visualIndexAt(table.viewport()->height());
    if (!table.isVisible() || bottom == -1) bottom = last;

    // The rows in view first, then alternately below and above them (the
    // view's own order, on which an editor's bounds can bear).
    Measure measure(table, column);
    int done = 0;
    int row = top;
    for (; row <= bottom; ++row) {
        const int logical = rows->logicalIndex(row);
        if (rows->isSectionHidden(logical)) continue;
        measure.add(logical);
        if (++done == most) break;
    }
    int up = top;
    int down = row - 1;
    if (most == 0) done = 0;
    while (done != most && (up > 0 || down < last)) {
        int logical = -1;
        if ((done % 2 != 0 && up > 0) || down == last) {
            while (up > 0) {
                const int at = rows->logicalIndex(--up);
                if (rows->isSectionHidden(at)) continue;
                logical = at;
                break;
            }
        } else {
            while (down < last) {
                const int at = rows->logicalIndex(++down);
                if (rows->isSectionHidden(at)) continue;
                logical = at;
                break;
            }
        }
        if (logical < 0) continue;
        measure.add(logical);
        ++done;
    }
    return table.showGrid() ? measure.hint() + 1 : measure.hint();
}

}  // namespace kelvara::ui::main_window
