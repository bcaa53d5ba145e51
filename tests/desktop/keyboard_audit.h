// A window tried by keys alone, as a keyboard user meets it: where the focus
// is when it opens, where Tab and Shift+Tab take it, whether a table that
// gets the focus has a row to act on, whether every stop is named, and
// whether any text is cut by the box it sits in. Each fault is a line of
// text naming the window and the control.
#pragma once

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include "desktop_events.h"
#include "ui/accessibility/reading_order.h"

namespace kelvara::ui::main_window::desktop {

inline QString describe(const QWidget* w) {
    if (w == nullptr) return QStringLiteral("nothing");
    QString name = w->accessibleName();
    if (name.isEmpty()) {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) name = b->text();
    }
    if (name.isEmpty()) name = w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name.remove(QLatin1Char('&')));
}

// The controls Tab stops at in window, in reading order: shown, enabled,
// taking Tab, not handing their focus to another.
inline std::vector<QWidget*> tab_stops(QWidget& window) {
    std::vector<QWidget*> out;
    for (QWidget* w : accessibility::reading_order(window)) {
        if (w->focusProxy() != nullptr || !w->isVisible() || !w->isEnabled()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }
    return out;
}

// A stop that takes typing or a choice: not a button, a tab bar, a picture,
// a bare scroll area or a text that is only read.
inline bool is_field(const QWidget* w) {
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    for (const char* kind : {"QLineEdit", "kelvara::ui::common::LongLineEdit", "QAbstractSpinBox", "QComboBox",
                             "QCheckBox", "QRadioButton", "QAbstractItemView", "QAbstractSlider"}) {
        if (w->inherits(kind)) return true;
    }
    return false;
}

// The field the window should open with the focus on: its first field in
// reading order, else its first stop.
inline QWidget* first_field(const std::vector<QWidget*>& stops) {
    for (QWidget* w : stops) {
        if (is_field(w)) return w;
    }
    return stops.empty() ? nullptr : stops.front();
}

inline QString accessible_name(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

class KeyboardAudit {
public:
    explicit KeyboardAudit(QWidget& window, QString where) : window_(window), where_(std::move(where)) {}

    // The focus as the window opened: on its first field (its first stop
    // where it has none), shown.
    void opening_focus() {
        QWidget* focus = QApplication::focusWidget();
        QWidget* first = first_field(tab_stops(window_));
        if (focus == nullptr || focus->window() != &window_) {
            fault(QStringLiteral("opens with the focus outside it, on %1").arg(describe(focus)));
            return;
        }
        // The editor of a table's current cell is the table's focus.
        if (first != nullptr && focus != first && !first->isAncestorOf(focus)) {
            fault(QStringLiteral("opens with the focus on %1, not on its first field %2")
                      .arg(describe(focus), describe(first)));
        }
        if (focus->visibleRegion().isEmpty()) fault(QStringLiteral("opens with the focus on %1, hidden").arg(describe(focus)));
    }

    // Tab from the first stop round the window and back, then Shift+Tab
    // round it the other way: each stop once, in reading order.
    void tab_round() {
        std::vector<QWidget*> stops = tab_stops(window_);
        if (stops.empty()) return;
        stops.front()->setFocus(Qt::TabFocusReason);
        answered();
        // A table given the focus may enable the buttons that act on its
        // row: the stops are taken again after the first round.
        std::vector<QWidget*> forth = walk(Qt::Key_Tab, stops.size() + 3, stops.front());
        stops = tab_stops(window_);
        compare(QStringLiteral("Tab"), forth, stops);
        std::vector<QWidget*> back_expected(stops.rbegin(), stops.rend() - 1);
        back_expected.insert(back_expected.begin(), stops.front());
        stops.front()->setFocus(Qt::TabFocusReason);
        answered();
        std::vector<QWidget*> back = walk(Qt::Key_Backtab, stops.size() + 3, stops.front());
        compare(QStringLiteral("Shift+Tab"), back, back_expected);
        for (QWidget* w : stops) {
            if (accessible_name(w).trimmed().isEmpty()) fault(QStringLiteral("%1 has no accessible name").arg(describe(w)));
        }
    }

    // Every text shown whole in its box.
    void texts_whole() {
        for (QWidget* w : window_.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != &window_ || w->visibleRegion().isEmpty()) continue;
            if (auto* label = qobject_cast<QLabel*>(w)) label_whole(*label);
            if (auto* box = qobject_cast<QComboBox*>(w)) combo_whole(*box);
            if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
                const auto* b = static_cast<QAbstractButton*>(w);
                if (b->sizeHint().width() > b->width())
                    fault(QStringLiteral("%1 shows its text in %2 px of the %3 it needs")
                              .arg(describe(w)).arg(b->width()).arg(b->sizeHint().width()));
            }
            if (auto* view = qobject_cast<QAbstractItemView*>(w)) cells_whole(*view);
        }
    }

    QStringList faults;

private:
    void fault(const QString& what) { faults << where_ + QStringLiteral(": ") + what; }

    std::vector<QWidget*> walk(Qt::Key key, std::size_t presses, QWidget* start) {
        std::vector<QWidget*> seen{QApplication::focusWidget()};
        for (std::size_t i = 0; i < presses; ++i) {
            QWidget* at = QApplication::focusWidget();
            if (at == nullptr) break;
            QTest::keyClick(at, key);
            answered();
            QWidget* now = QApplication::focusWidget();
            if (auto* view = qobject_cast<QAbstractItemView*>(now); view != nullptr && now != at) table_row(*view);
            if (now == start) break;
            seen.push_back(now);
        }
        seen.push_back(QApplication::focusWidget());
        return seen;
    }

    void compare(const QString& key, const std::vector<QWidget*>& got, const std::vector<QWidget*>& stops) {
        std::vector<QWidget*> expected = stops;
        expected.push_back(stops.front());
        if (got == expected) return;
        QStringList g, e;
        for (QWidget* w : got) g << describe(w);
        for (QWidget* w : expected) e << describe(w);
        fault(QStringLiteral("%1 goes %2\n    instead of %3").arg(key, g.join(QStringLiteral(" → ")), e.join(QStringLiteral(" → "))));
    }

    // A table that got the focus has a current row, selected, so that the
    // buttons acting on it act.
    void table_row(QAbstractItemView& view) {
        const QAbstractItemModel* model = view.model();
        if (model == nullptr || model->rowCount(view.rootIndex()) == 0) return;
        const QModelIndex current = view.currentIndex();
        if (!current.isValid()) {
            fault(QStringLiteral("%1 has the focus and no current row").arg(describe(&view)));
            return;
        }
        const QItemSelectionModel* selection = view.selectionModel();
        if (view.selectionMode() == QAbstractItemView::NoSelection || selection == nullptr) return;
        // A cell that cannot be selected (a row's number) is its row's
        // current cell all the same.
        if (view.selectionBehavior() != QAbstractItemView::SelectRows && (model->flags(current) & Qt::ItemIsSelectable) == 0)
            return;
        const bool selected = view.selectionBehavior() == QAbstractItemView::SelectRows
                                  ? selection->rowIntersectsSelection(current.row(), current.parent())
                                  : selection->isSelected(current);
        if (!selected) {
            fault(QStringLiteral("%1 has the focus and its current row %2 is not selected").arg(describe(&view)).arg(current.row()));
        }
    }

    void label_whole(QLabel& label) {
        const QString text = label.text();
        if (text.isEmpty() || label.pixmap().cacheKey() != 0) return;
        const QFontMetrics fm(label.font());
        const int room = label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
        int need = 0;
        if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setDefaultFont(label.font());
            doc.setHtml(text);
            doc.setDocumentMargin(0);
            need = label.wordWrap() ? 0 : static_cast<int>(doc.idealWidth());
        } else {
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                if (label.wordWrap()) {
                    for (const QString& word : line.split(QLatin1Char(' '))) need = std::max(need, fm.horizontalAdvance(word));
                } else {
                    need = std::max(need, fm.horizontalAdvance(line));
                }
            }
        }
        if (need > room + 1)
            fault(QStringLiteral("label \"%1\" needs %2 px and has %3").arg(text.left(60)).arg(need).arg(room));
    }

    void combo_whole(QComboBox& box) {
        if (box.currentText().isEmpty()) return;
        QStyleOptionComboBox opt;
        opt.initFrom(&box);
        opt.editable = box.isEditable();
        opt.currentText = box.currentText();
        const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
        int need = box.fontMetrics().horizontalAdvance(box.currentText());
        if (!box.itemIcon(box.currentIndex()).isNull()) need += box.iconSize().width() + 4;
        if (need > field.width())
            fault(QStringLiteral("choice \"%1\" of %2 needs %3 px and has %4")
                      .arg(box.currentText(), describe(&box)).arg(need).arg(field.width()));
    }

    void cells_whole(QAbstractItemView& view) {
        const QAbstractItemModel* model = view.model();
        if (model == nullptr) return;
        const QRect shown = view.viewport()->rect();
        for (int r = 0; r < model->rowCount(view.rootIndex()); ++r) {
            for (int c = 0; c < model->columnCount(view.rootIndex()); ++c) {
                const QModelIndex index = model->index(r, c, view.rootIndex());
                const QRect cell = view.visualRect(index);
                if (!cell.isValid() || !shown.contains(cell)) continue;
                if (view.indexWidget(index) != nullptr) continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                QStyleOptionViewItem opt;
                opt.initFrom(view.viewport());
                opt.font = view.font();
                opt.features = QStyleOptionViewItem::HasDisplay;
                opt.text = text;
                opt.textElideMode = Qt::ElideNone;
                if (const QVariant deco = index.data(Qt::DecorationRole); deco.isValid()) {
                    opt.features |= QStyleOptionViewItem::HasDecoration;
                    opt.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
                }
                const QVariant font = index.data(Qt::FontRole);
                if (font.isValid()) opt.font = qvariant_cast<QFont>(font);
                opt.fontMetrics = QFontMetrics(opt.font);
                // As the cell is painted: its text's box inside the cell, less
                // the margin the style keeps on either side of the text.
                opt.rect = cell;
                const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &view);
                const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
                const int room = box.width() - 2 * margin;
                int need = 0;
                for (const QString& line : text.split(QLatin1Char('\n'))) need = std::max(need, opt.fontMetrics.horizontalAdvance(line));
                if (need > room)
                    fault(QStringLiteral("cell \"%1\" (row %2, column %3) of %4 needs %5 px and has %6")
                              .arg(text.left(60)).arg(r).arg(c).arg(describe(&view)).arg(need).arg(room));
            }
        }
    }

    QWidget& window_;
    QString where_;
};

}  // namespace kelvara::ui::main_window::desktop
