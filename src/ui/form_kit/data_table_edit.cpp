// Moving data between the row records and the cells: refilling, committing
// an edited cell or a changed choice, and the three row operations. Every
// change runs in one order: snapshot, change, commit.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/base/numtext.h"
#include "core/units/units.h"
#include "ui/common/cell_marks.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/common/row_widgets.h"
#include "ui/form_kit/cell_editing.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::form_kit {

using core::Value;

namespace {

// Whether a stored value is the value of a choice, as the form's choice
// fields compare them: numbers and truth values by value (1 is 1.0 and
// true), everything else by kind and content.
bool same_choice(const Value& a, const Value& b) {
    const bool a_num = a.is_number() || a.is_bool();
    const bool b_num = b.is_number() || b.is_bool();
    if (a_num && b_num && !a.is_bigint() && !b.is_bigint()) return a.to_double() == b.to_double();
    return a == b;
}

// A button column's label for a row: its own for the row, or the column's.
QString button_label(const Column& col, std::size_t row) {
    return QString::fromStdString(col.text_fn ? col.text_fn(row) : col.text);
}

// What a refused number cell says; the first matching rule wins.
QString refusal(const Column& col, bool ambiguous) {
    using common::bound_text;
    if (ambiguous) return QString::fromUtf8(drawing::common::AMBIGUOUS_NUMBER_MESSAGE.data(),
                                            static_cast<qsizetype>(drawing::common::AMBIGUOUS_NUMBER_MESSAGE.size()));
    if (col.lo && col.hi) {
        return (col.lo_open ? QStringLiteral("Enter a number greater than ") : QStringLiteral("Enter a number between ")) +
               bound_text(*col.lo) + (col.lo_open ? QStringLiteral(" and at most ") : QStringLiteral(" and ")) +
               bound_text(*col.hi) + u'.';
    }
    if (!col.lo && !col.hi) return QStringLiteral("Enter a valid number.");
    if (!col.lo) return QStringLiteral("Enter a number less than or equal to ") + bound_text(*col.hi) + u'.';
    return (col.lo_open ? QStringLiteral("Enter a number greater than ")
                        : QStringLiteral("Enter a number greater than or equal to ")) +
           bound_text(*col.lo) + u'.';
}

const drawing::common::Palette& error_colours() {
    static const drawing::common::Palette colours{{"error_bg", "#FAE8E6"}, {"error", "#B3261E"}};
    return colours;
}

// Whether box lists exactly the column's choices, in order.
bool holds_choices(const QComboBox& box, const Column& col) {
    if (box.count() != static_cast<int>(col.choices.size())) return false;
    for (std::size_t i = 0; i < col.choices.size(); ++i)
        if (box.itemText(static_cast<int>(i)) != QString::fromStdString(col.choices[i].label)) return false;
    return true;
}

// Whether a value cell carries nothing a new one would not: no refusal
// mark, its colours or tooltip, the flags and alignment a cell is made with.
bool as_new(const QTableWidgetItem& item, int alignment) {
    static const Qt::ItemFlags made_with = QTableWidgetItem().flags();
    return item.flags() == made_with && item.textAlignment() == alignment &&
           !item.data(drawing::common::CELL_ERROR_ROLE).isValid() && !item.data(Qt::BackgroundRole).isValid() &&
           !item.data(Qt::ForegroundRole).isValid() && item.toolTip().isEmpty();
}

// Sets a flag for as long as it lives: an error while filling must not
// leave the table deaf to edits.
struct Filling {
    explicit Filling(bool& flag) : flag(flag) { flag = true; }
    ~Filling() { flag = false; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    bool& flag;
};

}  // namespace

void DataTable::fill_row(int r) {
    ++rows_filled_;
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
        const ColumnKind kind = columns_[static_cast<std::size_t>(c)].kind;
        if (kind == ColumnKind::Choice) show_choice_text(r, c);
        else if (kind == ColumnKind::Button) show_button_text(r, c);
        else fill_cell(r, c);
    }
}

void DataTable::ensure_written(int r) {
    if (r < 0 || static_cast<std::size_t>(r) >= written_.size() || written_[static_cast<std::size_t>(r)]) return;
    // The records may have gone before the refill that follows them.
    if (static_cast<std::size_t>(r) >= rows_->size()) return;
    // Set first: the filling flag is restored as it was, a refill's own.
    written_[static_cast<std::size_t>(r)] = true;
    const bool was_filling = filling_;
    filling_ = true;
    const QSignalBlocker blocker(t_);
    fill_row(r);
    filling_ = was_filling;
}

void DataTable::write_rows_in_view() {
    const int rows = t_->rowCount();
    if (rows <= eager_rows() || !t_->isVisible()) return;
    int top = t_->rowAt(0);
    if (top < 0) top = 0;
    int bottom = t_->rowAt(std::max(t_->viewport()->height() - 1, 0));
    if (bottom < 0) bottom = rows - 1;
    const std::vector<QString> widest = widest_shown_;
    for (int r = std::max(top - WRITTEN_AHEAD, 0); r <= std::min(bottom + WRITTEN_AHEAD, rows - 1); ++r)
        ensure_written(r);
    // A wider value come into view widens the table that shows it.
    if (widest != widest_shown_) fit_width();
}

void DataTable::write_shown_from(int first) {
    const int rows = t_->rowCount();
    written_.resize(static_cast<std::size_t>(rows), false);
    for (int r = std::max(first, 0); r < rows; ++r) written_[static_cast<std::size_t>(r)] = false;
    for (int r = std::max(first, 0); r < std::min(rows, eager_rows()); ++r) ensure_written(r);
    if (row_widgets_ != nullptr)
        for (const int r : row_widgets_->made())
            if (r >= first) ensure_written(r);
    write_rows_in_view();
}

bool DataTable::eventFilter(QObject* watched, QEvent* event) {
    // What is painted or laid out next is written first; a table being
    // destroyed is left alone.
    if (t_ != nullptr && watched == t_->viewport() &&
        (event->type() == QEvent::Paint || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        write_rows_in_view();
    return QWidget::eventFilter(watched, event);
}

void DataTable::refresh() {
    rows_in_older_system_ = false;
    {
        const Filling filling(filling_);
        const QSignalBlocker blocker(t_);
        const int count = static_cast<int>(rows_->size());
        t_->setRowCount(count);
        // A large table's rows out of view keep nothing of their old
        // records (a refused text, its mark): they are written anew as they
        // come into view. The cells of choice boxes and buttons stay, under
        // their widgets.
        for (int r = eager_rows(); r < std::min(count, static_cast<int>(written_.size())); ++r) {
            if (!written_[static_cast<std::size_t>(r)]) continue;
            for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
                if (std::find(widget_columns_.begin(), widget_columns_.end(), c) == widget_columns_.end())
                    delete t_->takeItem(r, c);
        }
        // Every row is written again: the widest values are those written now.
        std::fill(widest_shown_.begin(), widest_shown_.end(), QString());
        // The keys and a screen reader choose among the labels as they are now.
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].kind != ColumnKind::Choice) continue;
            QStringList labels;
            for (const auto& choice : columns_[c].choices) labels << QString::fromStdString(choice.label);
            editing_->set_choices(static_cast<int>(c), std::move(labels));
        }
        if (row_widgets_ != nullptr) row_widgets_->forget_from(t_->rowCount());
        write_shown_from(0);
        // The rows that hold their widgets show the stored values in them;
        // the others get theirs when they come into view.
        if (row_widgets_ != nullptr) {
            for (const int r : row_widgets_->made())
                for (const int c : widget_columns_) fill_cell(r, c);
            row_widgets_->ensure_shown();
        }
    }
    fit();
    update_actions();
    common::mark_table_empty(t_);
}

void DataTable::refresh_from(int first) {
    const int count = static_cast<int>(rows_->size());
    first = std::clamp(first, 0, std::min(count, t_->rowCount()));
    {
        const Filling filling(filling_);
        const QSignalBlocker blocker(t_);
        t_->setRowCount(count);
        if (row_widgets_ != nullptr) row_widgets_->forget_from(first);
        write_shown_from(first);
        if (row_widgets_ != nullptr) row_widgets_->ensure_shown();
    }
    fit();
    update_actions();
    common::mark_table_empty(t_);
}

void DataTable::refresh_rows(const std::vector<int>& rows) {
    const Filling filling(filling_);
    const QSignalBlocker blocker(t_);
    for (const int r : rows) {
        if (r < 0 || r >= t_->rowCount()) continue;
        // A row not written yet is written from its record when it is seen.
        if (waits_to_be_seen(r)) continue;
        fill_row(r);
        if (row_widgets_ != nullptr && row_widgets_->made().count(r) > 0)
            for (const int c : widget_columns_) fill_cell(r, c);
    }
}

int DataTable::show_choice_text(int r, int c) {
    const Column& col = columns_[static_cast<std::size_t>(c)];
    const Value val = rows_->field(static_cast<std::size_t>(r), col.attr).value_or(Value());
    int at = -1;
    for (std::size_t i = 0; i < col.choices.size(); ++i) {
        if (same_choice(col.choices[i].value, val)) {
            at = static_cast<int>(i);
            break;
        }
    }
    // A stored value no choice matches shows as a new box does: the first item.
    if (at < 0) at = 0;
    // The cell holds the shown item's text, for a screen reader, also in a
    // row whose box is not made yet; the box over it is the cell's
    // persistent editor.
    const QString text = static_cast<std::size_t>(at) < col.choices.size()
                             ? QString::fromStdString(col.choices[static_cast<std::size_t>(at)].label)
                             : QString();
    QTableWidgetItem* item = t_->item(r, c);
    if (item == nullptr) {
        t_->setItem(r, c, new QTableWidgetItem(text));
    } else if (item->text() != text) {
        item->setText(text);
    }
    return at;
}

void DataTable::fill_cell(int r, int c) {
    const Column& col = columns_[static_cast<std::size_t>(c)];
    const std::size_t row = static_cast<std::size_t>(r);
    Value val = rows_->field(row, col.attr).value_or(Value());
    switch (col.kind) {
    case ColumnKind::Button: {
        // The button is made anew, with the row's label as it is now.
        show_button_text(r, c);
        QTableWidgetItem* item = t_->item(r, c);
        if (t_->isPersistentEditorOpen(item)) t_->closePersistentEditor(item);
        t_->openPersistentEditor(item);
        emit cell_widget_made(r, c);
        return;
    }
    case ColumnKind::Choice: {
        const int at = show_choice_text(r, c);
        // A refill finds the cell's box in place with the same choices: it
        // only shows the stored value. Building boxes anew (a widget and its
        // style each) is most of a large table's refill.
        if (auto* shown = qobject_cast<QComboBox*>(t_->cellWidget(r, c)); shown != nullptr && holds_choices(*shown, col)) {
            shown->setCurrentIndex(at);
            return;
        }
        // The box is the cell's persistent editor (made by the column's
        // delegate), so the cell stays a table cell a screen reader reaches.
        QTableWidgetItem* item = t_->item(r, c);
        if (t_->isPersistentEditorOpen(item)) t_->closePersistentEditor(item);
        t_->openPersistentEditor(item);
        emit cell_widget_made(r, c);
        return;
    }
    case ColumnKind::Float:
    case ColumnKind::Int:
    case ColumnKind::Text: break;
    }
    if (val.is_number()) val = core::units::to_display(system_, col.unit, val);
    QString text;
    if (val.is_number()) {
        text = drawing::common::fmt_num(val);
    } else if (!val.is_none() && !(val.is_text() && val.as_text().empty())) {
        text = QString::fromStdString(core::str(val));
    }
    note_shown(c, text);
    const int alignment = is_numeric(col.kind) ? static_cast<int>(Qt::AlignRight | Qt::AlignVCenter) : 0;
    // A cell as a new one would be but for its text keeps its item: a
    // refill of a large table then tells the view only of the cells whose
    // text changed, not of every cell it holds.
    if (QTableWidgetItem* shown = t_->item(r, c); shown != nullptr && as_new(*shown, alignment)) {
        if (shown->text() != text) shown->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    if (alignment != 0) item->setTextAlignment(Qt::Alignment::fromInt(alignment));
    t_->setItem(r, c, item);
}

void DataTable::make_row_widgets(int r) {
    if (r < 0 || static_cast<std::size_t>(r) >= rows_->size()) return;
    ensure_written(r);
    for (const int c : widget_columns_) fill_cell(r, c);
}

void DataTable::show_button_text(int r, int c) {
    const QString text = button_label(columns_[static_cast<std::size_t>(c)], static_cast<std::size_t>(r));
    QTableWidgetItem* item = t_->item(r, c);
    if (item == nullptr) {
        item = new QTableWidgetItem(text);
        // The label is no value: it is never edited in the cell.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t_->setItem(r, c, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

QWidget* DataTable::make_cell_button(QWidget* parent, int r, int c) {
    if (r < 0 || c < 0 || static_cast<std::size_t>(c) >= columns_.size()) return nullptr;
    const Column& col = columns_[static_cast<std::size_t>(c)];
    const std::size_t row = static_cast<std::size_t>(r);
    auto* button = new QPushButton(button_label(col, row), parent);
    button->setToolTip(QString::fromStdString(col.tip));
    connect(button, &QPushButton::clicked, this, [this, row, c] { button_clicked(row, c); });
    return button;
}

void DataTable::button_clicked(std::size_t row, int c) {
    const Column& clicked = columns_[static_cast<std::size_t>(c)];
    if (clicked.on_click && row < rows_->size()) clicked.on_click(*rows_, row);
}

void DataTable::press_cell_button(int r, int c) {
    if (r < 0 || c < 0 || static_cast<std::size_t>(c) >= columns_.size()) return;
    // The row's button, where it is made, is clicked as a mouse clicks it;
    // a row out of view has none and takes the click itself.
    if (auto* button = qobject_cast<QPushButton*>(t_->cellWidget(r, c))) {
        if (button->isEnabled()) button->click();
        return;
    }
    button_clicked(static_cast<std::size_t>(r), c);
}

QWidget* DataTable::make_choice_box(QWidget* parent, int r, int c) {
    if (c < 0 || static_cast<std::size_t>(c) >= columns_.size()) return nullptr;
    const Column& col = columns_[static_cast<std::size_t>(c)];
    const Value val = r >= 0 && static_cast<std::size_t>(r) < rows_->size()
                          ? rows_->field(static_cast<std::size_t>(r), col.attr).value_or(Value())
                          : Value();
    auto* box = new QComboBox(parent);
    for (const auto& choice : col.choices) box->addItem(QString::fromStdString(choice.label));
    for (std::size_t i = 0; i < col.choices.size(); ++i) {
        if (same_choice(col.choices[i].value, val)) {
            box->setCurrentIndex(static_cast<int>(i));
            break;
        }
    }
    box->setToolTip(box->currentText());
    connect(box, &QComboBox::currentTextChanged, box, &QComboBox::setToolTip);
    // Connected only now, so that choosing the shown item reports nothing.
    // The value is the column's choice as it is when chosen, so that a
    // box kept through refills always means what its items say.
    connect(box, &QComboBox::currentIndexChanged, this, [this, r, c, box](int i) {
        const auto& choices = columns_[static_cast<std::size_t>(c)].choices;
        if (i < 0 || static_cast<std::size_t>(i) >= choices.size()) return;
        if (QTableWidgetItem* item = t_->item(r, c); item != nullptr && item->text() != box->itemText(i)) {
            const QSignalBlocker blocker(t_);
            item->setText(box->itemText(i));
        }
        combo_changed(r, c, choices[static_cast<std::size_t>(i)].value);
    });
    return box;
}

void DataTable::choice_text_changed(QTableWidgetItem* item) {
    const int r = item->row();
    const int c = item->column();
    const auto& choices = columns_[static_cast<std::size_t>(c)].choices;
    const QString wanted = item->text().trimmed();
    int at = -1;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (QString::fromStdString(choices[i].label) == wanted) {
            at = static_cast<int>(i);
            break;
        }
    if (at < 0) {
        const QSignalBlocker blocker(t_);
        show_choice_text(r, c);
        return;
    }
    // The box reports the change, as when a person chooses the item; a row
    // out of view has no box yet and reports it itself.
    if (auto* box = qobject_cast<QComboBox*>(t_->cellWidget(r, c)); box != nullptr) {
        box->setCurrentIndex(at);
        return;
    }
    combo_changed(r, c, choices[static_cast<std::size_t>(at)].value);
}

void DataTable::cell_changed(QTableWidgetItem* item) {
    if (filling_) return;
    const int r = item->row();
    const int c = item->column();
    if (r < 0 || static_cast<std::size_t>(r) >= rows_->size()) return;
    if (c < 0 || static_cast<std::size_t>(c) >= columns_.size()) return;
    const Column& col = columns_[static_cast<std::size_t>(c)];
    if (col.kind == ColumnKind::Choice) {
        choice_text_changed(item);
        return;
    }
    if (col.kind == ColumnKind::Button) return;
    const QString text = item->text();
    // Kept as typed, refused or not, until the cell is written again.
    note_shown(c, text);

    Value value;
    if (col.kind == ColumnKind::Text) {
        value = Value(text.toStdString());
    } else {
        const std::optional<double> raw = drawing::common::to_float(text);
        if (col.kind == ColumnKind::Int) {
            if (raw && *raw == std::trunc(*raw) && std::fabs(*raw) < 9.2e18) value = Value(static_cast<long long>(*raw));
        } else if (raw) {
            value = Value(*raw);
        }
        const bool ambiguous = drawing::common::is_ambiguous_number(text);
        bool valid = !value.is_none() && !ambiguous;
        if (valid) {
            // The limits hold for the number as typed, in display units.
            const double x = value.to_double();
            if (col.lo) valid = col.lo_open ? x > *col.lo : x >= *col.lo;
            if (valid && col.hi) valid = x <= *col.hi;
        }
        if (!valid) {
            const QSignalBlocker blocker(t_);
            common::mark_cell_error(item, refusal(col, ambiguous), error_colours());
            return;
        }
    }
    snapshot_();
    {
        const QSignalBlocker blocker(t_);
        common::clear_cell_error(item);
    }
    if (col.kind == ColumnKind::Float) value = core::units::from_display(system_, col.unit, value);
    rows_->set_field(static_cast<std::size_t>(r), col.attr, value);
    commit_();
}

void DataTable::combo_changed(int r, int c, const Value& value) {
    if (filling_) return;
    if (r < 0 || static_cast<std::size_t>(r) >= rows_->size()) return;
    snapshot_();
    rows_->set_field(static_cast<std::size_t>(r), columns_[static_cast<std::size_t>(c)].attr, value);
    commit_();
}

void DataTable::add_row() {
    snapshot_();
    const std::size_t end = rows_->size();
    rows_->insert_new(end);
    refresh_from(static_cast<int>(end));
    commit_();
}

void DataTable::insert_row() {
    const int r = t_->currentRow();
    snapshot_();
    rows_->insert_new(r < 0 ? rows_->size() : static_cast<std::size_t>(r));
    refresh();
    commit_();
}

void DataTable::delete_row() {
    const int r = t_->currentRow();
    if (r < 0 || static_cast<std::size_t>(r) >= rows_->size()) return;
    snapshot_();
    rows_->erase(static_cast<std::size_t>(r));
    // The last row goes alone; any other moves the rows after it up.
    if (static_cast<std::size_t>(r) == rows_->size()) refresh_from(r);
    else refresh();
    commit_();
}

}  // namespace kelvara::ui::form_kit
