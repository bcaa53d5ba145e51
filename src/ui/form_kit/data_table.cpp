#include "ui/form_kit/data_table.h"

#include <algorithm>

#include <QAccessible>
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/lookup.h"
#include "core/units/units.h"
#include "ui/form_kit/cell_editing.h"
#include "ui/form_kit/choice_delegate.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/common/row_widgets.h"
#include "ui/common/cell_actions.h"
#include "ui/common/editing_table.h"

namespace kelvara::ui::form_kit {
namespace {

// The table widget with its content size per column open to the width fit.
class MeasuredTable : public common::EditingTable {
public:
    using common::EditingTable::EditingTable;

    int sizeHintForColumn(int column) const override {
        ++columns_measured;
        return QTableWidget::sizeHintForColumn(column);
    }
    // The option the view gives its delegate for a cell.
    QStyleOptionViewItem item_option() const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option;
    }
    mutable std::uint64_t columns_measured = 0;
    // Called with a row about to become current or edited.
    std::function<void(int row)> before_row;

    // A cell's option as the view gives it to the delegate placing a box.
    QStyleOptionViewItem cell_option(int row, int column) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(model()->index(row, column));
        return option;
    }

    // What each column needs to show its header and cells whole, 0 for a
    // column sized by the person or the program.
    std::vector<int> needs;
    // The stretched columns fill the view where their equal shares of it
    // hold each of them whole; where not, they keep what they need, and the
    // view scrolls sideways where even that is wider than it, rather than
    // cut a cell or a title's word.
    void keep_columns_whole() {
        QHeaderView* header = horizontalHeader();
        if (needs.size() != static_cast<std::size_t>(columnCount())) return;
        int sized = 0;
        int stretched = 0;
        int widest = 0;
        for (int c = 0; c < columnCount(); ++c) {
            const int least = needs[static_cast<std::size_t>(c)];
            if (least == 0) {
                sized += columnWidth(c);
                continue;
            }
            ++stretched;
            widest = std::max(widest, least);
        }
        const bool whole = stretched == 0 || (viewport()->width() - sized) / stretched >= widest;
        for (int c = 0; c < columnCount(); ++c) {
            const int least = needs[static_cast<std::size_t>(c)];
            if (least == 0) continue;
            if (whole) {
                header->setSectionResizeMode(c, QHeaderView::Stretch);
            } else if (header->sectionResizeMode(c) == QHeaderView::Stretch || columnWidth(c) < least) {
                header->setSectionResizeMode(c, QHeaderView::Interactive);
                header->resizeSection(c, least);
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        keep_columns_whole();
    }
    // A row is written from its record before it becomes current.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (before_row && current.isValid()) before_row(current.row());
        QTableWidget::currentChanged(current, previous);
    }
    // Moving onto a choice cell does not put the focus into its box: the
    // arrow keys go on moving through the table, as over any other cell.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (before_row && index.isValid()) before_row(index.row());
        if (trigger == QAbstractItemView::CurrentChanged && indexWidget(index) != nullptr) return false;
        return QTableWidget::edit(index, trigger, event);
    }
};

}  // namespace

DataTable::DataTable(std::vector<Column> columns, std::unique_ptr<RowList> rows, Options options)
    : QWidget(options.parent),
      columns_(std::move(columns)),
      rows_(std::move(rows)),
      system_(std::move(options.system)),
      snapshot_(options.snapshot ? std::move(options.snapshot) : [] {}),
      commit_(options.commit ? std::move(options.commit) : [] {}),
      widest_shown_(columns_.size()),
      probes_(columns_.size()),
      min_rows_(options.min_rows),
      stretch_rows_(options.stretch_rows) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const std::vector<std::pair<QString, void (DataTable::*)()>> actions = {
        {QStringLiteral("Add Row"), &DataTable::add_row},
        {QStringLiteral("Insert Row"), &DataTable::insert_row},
        {QStringLiteral("Delete Row"), &DataTable::delete_row},
    };
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        action_buttons_[text] = button;
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    t_ = new MeasuredTable(0, static_cast<int>(columns_.size()));
    t_->setHorizontalHeaderLabels(header_labels());
    apply_header_items();
    t_->verticalHeader()->hide();
    t_->setSelectionBehavior(QAbstractItemView::SelectRows);
    t_->setSelectionMode(QAbstractItemView::SingleSelection);
    t_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed);
    t_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_DATA);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const Column& col = columns_[c];
        const int ci = static_cast<int>(c);
        if (col.width != 0) {
            t_->horizontalHeader()->setSectionResizeMode(ci, QHeaderView::Interactive);
            t_->horizontalHeader()->resizeSection(ci, col.width);
        }
        if (is_numeric(col.kind)) t_->setItemDelegateForColumn(ci, new NumericCellDelegate(col, t_));
        if (col.kind == ColumnKind::Choice || col.kind == ColumnKind::Button) widget_columns_.push_back(ci);
        if (col.kind == ColumnKind::Choice) {
            t_->setItemDelegateForColumn(
                ci, new ChoiceDelegate([this, ci](QWidget* parent, const QModelIndex& index) -> QWidget* {
                        return make_choice_box(parent, index.row(), ci);
                    }, t_));
        }
        // A button too is its cell's persistent editor, over the cell that
        // holds its text: a widget set into a cell is no part of the
        // table's accessible tree, a cell is.
        if (col.kind == ColumnKind::Button) {
            t_->setItemDelegateForColumn(
                ci, new ChoiceDelegate([this, ci](QWidget* parent, const QModelIndex& index) -> QWidget* {
                        return make_cell_button(parent, index.row(), ci);
                    }, t_));
        }
    }
    if (!widget_columns_.empty())
        row_widgets_ = new common::RowWidgets(t_, widget_columns_, [this](int r) { make_row_widgets(r); });
    offer_button_presses();
    editing_ = CellEditing::install(t_);
    static_cast<MeasuredTable*>(t_)->before_row = [this](int r) { ensure_written(r); };
    connect(t_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { write_rows_in_view(); });
    t_->viewport()->installEventFilter(this);
    // After the modes and widths, which the look's header carries over.
    common::install_table_look(t_);
    connect(t_, &QTableWidget::itemChanged, this, &DataTable::cell_changed);
    connect(t_, &QTableWidget::itemSelectionChanged, this, &DataTable::update_actions);
    force_light_table(t_);
    if (stretch_rows_) t_->setStyleSheet(QStringLiteral("QTableWidget { background-color: #FFFFFF; }"));
    layout->addWidget(t_);
    refresh();
}

DataTable::~DataTable() {
    // The view outlives this object's members: rows becoming current or
    // scrolled to as it goes must not reach them.
    static_cast<MeasuredTable*>(t_)->before_row = nullptr;
    t_->verticalScrollBar()->disconnect(this);
    t_->viewport()->removeEventFilter(this);
}

void DataTable::offer_button_presses() {
    // The button columns are copied: the view may still be asked about its
    // cells while the table is taken down, after its columns went.
    std::vector<int> button_columns;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].kind == ColumnKind::Button) button_columns.push_back(static_cast<int>(c));
    if (button_columns.empty()) return;
    // Qt's own action on the cell, which selects the row, stays beside it.
    common::CellAction press;
    press.name = QAccessibleActionInterface::pressAction();
    press.offered = [button_columns](const QModelIndex& index) {
        return std::find(button_columns.begin(), button_columns.end(), index.column()) != button_columns.end();
    };
    press.run = [this](const QModelIndex& index) { press_cell_button(index.row(), index.column()); };
    common::set_cell_actions(t_, {std::move(press)});
}

void DataTable::set_accessible_title(const QString& title) {
    t_->setAccessibleName(title);
    for (const auto& [text, button] : action_buttons_)
        button->setAccessibleName(text + QStringLiteral(" (") + title + u')');
}

QStringList DataTable::header_labels() const {
    QStringList out;
    for (const Column& col : columns_) {
        const std::string suffix = col.unit.empty() ? std::string() : core::units::u(system_, col.unit);
        QString text = QString::fromStdString(col.header);
        if (!suffix.empty()) text += QStringLiteral(" (") + QString::fromStdString(suffix) + u')';
        out << text;
    }
    return out;
}

void DataTable::apply_header_items() {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        QTableWidgetItem* item = t_->horizontalHeaderItem(static_cast<int>(c));
        if (item == nullptr) continue;
        if (is_numeric(columns_[c].kind)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!columns_[c].tooltip.empty()) item->setToolTip(QString::fromStdString(columns_[c].tooltip));
    }
}

void DataTable::set_system(const std::string& system, bool write_rows) {
    if (system == system_) return;
    system_ = system;
    for (Column& col : columns_) {
        if (col.choices_fn) col.choices = col.choices_fn(system_);
    }
    t_->setHorizontalHeaderLabels(header_labels());
    apply_header_items();
    rows_in_older_system_ = true;
    if (write_rows) refresh();
}

void DataTable::set_rows(std::unique_ptr<RowList> rows) {
    rows_ = std::move(rows);
    refresh();
}

QPushButton* DataTable::action_button(const QString& text) const {
    return core::value_or_null(action_buttons_, text);
}

void DataTable::update_actions() { action_buttons_.at(QStringLiteral("Delete Row"))->setEnabled(t_->currentRow() >= 0); }

void DataTable::fit() {
    const int count = t_->rowCount();
    const int rows = stretch_rows_ ? min_rows_ : std::max(min_rows_, std::min(count, MAX_FITTED_ROWS));
    int rh = t_->verticalHeader()->defaultSectionSize();
    if (rh == 0) rh = 24;
    int hh = t_->horizontalHeader()->height();
    if (hh == 0) hh = 26;
    t_->setMinimumHeight(hh + rows * rh + 2 * t_->frameWidth() + 2);
    fit_width();
}

// The view's own size hint leaves the columns out, and a stretched column
// reports whatever width it has now, so a clipped header would never ask
// for more room: the width comes from the headers and the contents.
void DataTable::fit_width() {
    fit_choice_columns();
    int total = 0;
    // A title is measured in the header's own font, which the style sheet
    // may make larger than the cells'.
    const QFontMetrics metrics = t_->fontMetrics();
    const QFontMetrics titles = t_->horizontalHeader()->fontMetrics();
    const auto title_width = [&](const QString& text) {
        return std::max(metrics.horizontalAdvance(text), titles.horizontalAdvance(text)) + 20;
    };
    auto* table = static_cast<MeasuredTable*>(t_);
    table->needs.assign(static_cast<std::size_t>(t_->columnCount()), 0);
    for (int i = 0; i < t_->columnCount(); ++i) {
        const QTableWidgetItem* header = t_->horizontalHeaderItem(i);
        const int header_width = header != nullptr ? title_width(header->text()) : 0;
        const int content = std::min(content_width(i), MAX_COLUMN_CONTENT);
        int need = std::max(header_width, content);
        if (columns_[static_cast<std::size_t>(i)].width != 0) {
            need = std::max(need, t_->columnWidth(i));
        } else {
            // The header wraps its title at its blanks: its longest word
            // must fit; and beside the cell's text, the grid line the cell
            // gives up and a little room.
            constexpr int GRID_AND_ROOM = 4;
            int word = 0;
            if (header != nullptr)
                for (const QString& w : header->text().split(QLatin1Char(' ')))
                    word = std::max(word, title_width(w));
            table->needs[static_cast<std::size_t>(i)] = std::max(word, content) + GRID_AND_ROOM;
        }
        total += need;
    }
    table->keep_columns_whole();
    const QScrollBar* bar = t_->verticalScrollBar();
    total += (bar != nullptr ? bar->sizeHint().width() : 0) + 2 * t_->frameWidth() + 4;
    t_->setMinimumWidth(std::min(total, MAX_MIN_WIDTH));
}

std::uint64_t DataTable::columns_measured() const { return static_cast<const MeasuredTable*>(t_)->columns_measured; }

int DataTable::cell_width(const QString& text) const {
    QStyleOptionViewItem option = static_cast<const MeasuredTable*>(t_)->item_option();
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return t_->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), t_).width();
}

int DataTable::probe_width(int c, const QString& key, const std::function<int()>& measure) const {
    std::pair<QString, int>& probe = probes_[static_cast<std::size_t>(c)];
    const QString full = key + u'\n' + t_->font().key();
    if (probe.first != full) probe = {full, measure()};
    return probe.second;
}

void DataTable::note_shown(int c, const QString& text) {
    QString& widest = widest_shown_[static_cast<std::size_t>(c)];
    // Numbers are told by their length, which their digits' equal widths
    // make their width; a text by its own width.
    const bool wider = columns_[static_cast<std::size_t>(c)].kind == ColumnKind::Text
                           ? t_->fontMetrics().horizontalAdvance(text) > t_->fontMetrics().horizontalAdvance(widest)
                           : text.size() > widest.size();
    if (wider) widest = text;
}

int DataTable::content_width(int c) const {
    if (c < 0 || static_cast<std::size_t>(c) >= columns_.size()) return 0;
    const Column& col = columns_[static_cast<std::size_t>(c)];
    // A table without rows shows no cells, but for a first row's label.
    if (rows_->size() == 0 && !col.text_fn) return 0;
    t_->ensurePolished();
    switch (col.kind) {
    case ColumnKind::Button: {
        // A row's label is the column's own or its text_fn's, which grows
        // with the row's number: the first and the last row tell the widest,
        // and a table without rows is ready for its first.
        QString label = QString::fromStdString(col.text);
        if (col.text_fn) {
            label.clear();
            for (const std::size_t r : {std::size_t{0}, std::max<std::size_t>(rows_->size(), 1) - 1}) {
                const QString text = QString::fromStdString(col.text_fn(r));
                if (text.size() > label.size()) label = text;
            }
        }
        const int button = probe_width(c, label, [this, &label] {
            QPushButton probe(label, t_->viewport());
            probe.hide();
            probe.ensurePolished();
            return probe.sizeHint().width();
        });
        return std::max(button, cell_width(label));
    }
    case ColumnKind::Choice: {
        QString labels;
        QString widest;
        for (const auto& choice : col.choices) {
            const QString label = QString::fromStdString(choice.label);
            labels += label + u'\n';
            if (t_->fontMetrics().horizontalAdvance(label) > t_->fontMetrics().horizontalAdvance(widest)) widest = label;
        }
        const int box = probe_width(c, labels, [this, &col] {
            QComboBox probe(t_->viewport());
            probe.hide();
            for (const auto& choice : col.choices) probe.addItem(QString::fromStdString(choice.label));
            probe.ensurePolished();
            return probe.sizeHint().width();
        });
        return std::max(box, cell_width(widest));
    }
    case ColumnKind::Float:
    case ColumnKind::Int:
    case ColumnKind::Text: break;
    }
    // A column that shows nothing needs nothing, as Qt's own measure says.
    const QString& widest = widest_shown_[static_cast<std::size_t>(c)];
    return widest.isEmpty() ? 0 : cell_width(widest);
}

// A choice column of a set width is widened to what its longest choice
// needs in the box the cell gives it, so that no choice is cut ("V (kN) +
// kθ (kN·m/rad)"): a box of the column's choices, placed as a cell places
// its box, tells both.
void DataTable::fit_choice_columns() {
    if (t_->rowCount() == 0) return;
    // The sheet's cell padding, which places the boxes, once it applies.
    t_->ensurePolished();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const Column& col = columns_[c];
        const int ci = static_cast<int>(c);
        QAbstractItemDelegate* delegate = t_->itemDelegateForColumn(ci);
        if (col.kind != ColumnKind::Choice || col.choices.empty() || delegate == nullptr ||
            col.width == 0)
            continue;
        QComboBox probe(t_->viewport());
        probe.hide();
        for (const auto& choice : col.choices) probe.addItem(QString::fromStdString(choice.label));
        probe.ensurePolished();
        delegate->updateEditorGeometry(&probe, static_cast<MeasuredTable*>(t_)->cell_option(0, ci),
                                       t_->model()->index(0, ci));
        // The box's text field is its width less its frame, paddings and
        // arrow, whatever its width.
        QStyleOptionComboBox box;
        box.initFrom(&probe);
        box.rect = probe.rect();
        const int field = probe.style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, &probe).width();
        int widest = 0;
        for (int i = 0; i < probe.count(); ++i) widest = std::max(widest, probe.fontMetrics().horizontalAdvance(probe.itemText(i)));
        if (field < widest) t_->horizontalHeader()->resizeSection(ci, t_->columnWidth(ci) + widest - field);
    }
}

void DataTable::force_light_table(QTableWidget* tbl) {
    QPalette pal = tbl->palette();
    pal.setColor(QPalette::Base, QColor(QStringLiteral("#FFFFFF")));
    pal.setColor(QPalette::AlternateBase, QColor(QStringLiteral("#FFFFFF")));
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#FFFFFF")));
    pal.setColor(QPalette::Text, QColor(QStringLiteral("#25303A")));
    pal.setColor(QPalette::WindowText, QColor(QStringLiteral("#25303A")));
    tbl->setPalette(pal);
    tbl->viewport()->setAutoFillBackground(true);
    tbl->viewport()->setPalette(pal);
}

NumericCellDelegate::NumericCellDelegate(const Column& column, QObject* parent)
    : common::TableCellDelegate(parent), lo_(column.lo), hi_(column.hi) {}

QWidget* NumericCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                           const QModelIndex& /*index*/) const {
    return new common::NumericLineEdit(QString(), parent, lo_, hi_, false);
}

}  // namespace kelvara::ui::form_kit
