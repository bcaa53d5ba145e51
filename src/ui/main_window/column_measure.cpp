#include "ui/main_window/column_measure.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <QAbstractItemModel>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QPointer>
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
QString cell_size_key(const QModelIndex& index) {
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
        const QString key = cell_size_key(index);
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

// The rows a measure visits, in order, follow from these (from the top
// row they run down whatever the last row in view), and the delegate
// that measures the column's cells.
using RowsKey = std::tuple<int, int, int, int, int, bool, const QAbstractItemDelegate*>;

// The widths measured over one showing of a table, each kept until
// anything it could depend on changes: the model's rows or data, an
// editor opened, closed or changed in size, the table's font or style, the
// rows measured. A table hidden and shown again is measured afresh.
class ColumnNeeds : public QObject {
public:
    static constexpr const char* NAME = "kelvara_column_needs";

    explicit ColumnNeeds(QTableView& table)
        : QObject(&table), table_(&table), watched_table_(&table), watched_viewport_(table.viewport()) {
        setObjectName(QString::fromLatin1(NAME));
        table.installEventFilter(this);
        table.viewport()->installEventFilter(this);
        connect(table.verticalHeader(), &QHeaderView::sectionMoved, this, [this] { forget(); });
    }

    static ColumnNeeds& of(const QTableView& table) {
        auto* found = table.findChild<QObject*>(QString::fromLatin1(NAME), Qt::FindDirectChildrenOnly);
        if (found != nullptr) return *static_cast<ColumnNeeds*>(found);
        return *new ColumnNeeds(const_cast<QTableView&>(table));
    }

    // The kept width of column under key, or -1.
    int kept(int column, const RowsKey& key) {
        follow_model();
        const auto c = static_cast<std::size_t>(column);
        return c < widths_.size() && widths_[c].valid && widths_[c].key == key ? widths_[c].width : -1;
    }
    void keep(int column, const RowsKey& key, int width) {
        const auto c = static_cast<std::size_t>(column);
        if (c >= widths_.size()) widths_.resize(c + 1);
        widths_[c] = {key, width, true};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::LayoutRequest:
            // An editor made, given back, or asking for another size.
            if (watched == watched_viewport_) forget();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
            if (watched == watched_table_) forget();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Width {
        RowsKey key{};
        int width = 0;
        bool valid = false;
    };

    void forget() { widths_.clear(); }

    void follow_model() {
        QAbstractItemModel* model = table_ != nullptr ? table_->model() : nullptr;
        if (model == model_) return;
        for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
        connections_.clear();
        forget();
        model_ = model;
        if (model == nullptr) return;
        const auto drop = [this] { forget(); };
        connections_ = {
            connect(model, &QAbstractItemModel::dataChanged, this, drop),
            connect(model, &QAbstractItemModel::headerDataChanged, this, drop),
            connect(model, &QAbstractItemModel::layoutChanged, this, drop),
            connect(model, &QAbstractItemModel::modelReset, this, drop),
            connect(model, &QAbstractItemModel::rowsInserted, this, drop),
            connect(model, &QAbstractItemModel::rowsRemoved, this, drop),
            connect(model, &QAbstractItemModel::rowsMoved, this, drop),
            connect(model, &QAbstractItemModel::columnsInserted, this, drop),
            connect(model, &QAbstractItemModel::columnsRemoved, this, drop),
            connect(model, &QAbstractItemModel::columnsMoved, this, drop),
        };
    }

    QPointer<QTableView> table_;
    // Who the events come from, told apart by address alone: the table
    // sends its last ones (its Hide) as its QWidget part is taken down, when
    // it is no table any more to be asked anything.
    const QObject* const watched_table_;
    const QObject* const watched_viewport_;
    QPointer<QAbstractItemModel> model_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<Width> widths_;
};

int measure_column(const QTableView& table, int column, int top, int bottom, int most, int last) {
    const QHeaderView* rows = table.verticalHeader();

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
    // From the top row, a bounded measure runs down the rows whatever the
    // last row in view: a pop-up growing taller measures nothing again.
    const int bottom_key = top == 0 && most != 0 ? -1 : bottom;
    const QAbstractItemDelegate* delegate = table.itemDelegateForColumn(column);
    const RowsKey key{top, bottom_key, last, most, rows->hiddenSectionCount(), table.showGrid(),
                      delegate != nullptr ? delegate : table.itemDelegate()};
    ColumnNeeds& needs = ColumnNeeds::of(table);
    if (const int kept = needs.kept(column, key); kept >= 0) return kept;
    const int width = measure_column(table, column, top, bottom, most, last);
    needs.keep(column, key, width);
    return width;
}

}  // namespace kelvara::ui::main_window
