// Walks a window's accessibility tree as a screen reader does and lists
// every focusable control it would announce badly: without a name, with
// blanks around its name, under the sentence of a note near it, or under
// the name of another control of the same window, or with a description
// that reads as a value other than the one it shows; and every control in
// a table cell whose cell says nothing. Every page of its tab and stacked
// widgets is walked.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace kelvara::ui::test {

// The column header cells of a table cell. Qt makes them anew for each
// asking and hands them over unregistered, with a destructor only its cache
// may call: they are kept for the run of the tests, not lost.
inline std::vector<QAccessibleInterface*> column_header_cells(QAccessibleInterface* cell) {
    // Never destroyed, so that the cells stay reachable to the end.
    static auto* const kept = new std::vector<QAccessibleInterface*>;
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    kept->insert(kept->end(), headers.begin(), headers.end());
    return {headers.begin(), headers.end()};
}

inline bool announced_control(QAccessible::Role role) {
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree: return true;
    default: return false;
    }
}

// What a control is announced as. On this platform a combo box's own name
// is its current text; the label it carries comes as its accessible name
// or from the label that names it.
inline QString announced_name(QAccessibleInterface* iface) {
    if (iface->role() == QAccessible::ComboBox) {
        if (auto* w = qobject_cast<QWidget*>(iface->object()); w != nullptr && !w->accessibleName().isEmpty())
            return w->accessibleName();
        for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
            const QString text = label->text(QAccessible::Name);
            if (!text.isEmpty()) return text;
        }
    }
    return iface->text(QAccessible::Name);
}

inline QString describe(QAccessibleInterface* iface) {
    QObject* o = iface->object();
    QString what = o != nullptr ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?");
    if (o != nullptr && !o->objectName().isEmpty()) what += u' ' + o->objectName();
    return what;
}

// Whether the description a screen reader reads after the control's name
// and value contradicts what the control shows: a number other than the
// one it shows (a field's faint placeholder told while it holds another
// number), or another choice of a choice box than its current one.
inline bool description_contradicts(QAccessibleInterface* iface) {
    const QString told = iface->text(QAccessible::Description).trimmed();
    if (told.isEmpty()) return false;
    if (const auto* box = qobject_cast<const QComboBox*>(iface->object())) {
        for (int i = 0; i < box->count(); ++i)
            if (i != box->currentIndex() && box->itemText(i).trimmed() == told && told != box->currentText().trimmed())
                return true;
        return false;
    }
    bool number = false;
    const double said = told.toDouble(&number);
    if (!number) return false;
    QString shown = iface->text(QAccessible::Value).trimmed();
    if (const auto* edit = qobject_cast<const QLineEdit*>(iface->object()); edit != nullptr && edit->text().isEmpty())
        shown = edit->placeholderText().trimmed();
    bool shown_number = false;
    const double value = shown.toDouble(&shown_number);
    return !shown_number || value != said;
}

// Widgets placed in a view's cells are no part of the view's accessible
// tree: a screen reader meets the cell only, which must then say what the
// widget shows (a choice's text, a button's label).
inline void unreachable_cell_widgets(QWidget* top, QStringList& out) {
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (model == nullptr || !view->isVisibleTo(top)) continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                QWidget* w = view->indexWidget(index);
                if (w == nullptr || w->focusPolicy() == Qt::NoFocus) continue;
                if (!model->data(index, Qt::DisplayRole).toString().trimmed().isEmpty()) continue;
                QString what = QString::fromLatin1(w->metaObject()->className());
                if (auto* b = qobject_cast<QAbstractButton*>(w)) what += QStringLiteral(" \"") + b->text() + u'"';
                out << QStringLiteral("empty cell over: ") + what;
            }
        }
    }
}

// The offenders of the part of the tree that is shown now; seen carries the
// names met so far across pages.
inline void walk_shown(QWidget* top, std::map<QString, QString>& seen, QStringList& out) {
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
        if (iface == nullptr || !iface->isValid() || depth > 80) return;
        const QAccessible::State state = iface->state();
        if (state.invisible) return;
        const QAccessible::Role role = iface->role();
        if (state.focusable && announced_control(role)) {
            const QString name = announced_name(iface);
            const QString what = describe(iface);
            if (name.trimmed().isEmpty()) {
                out << QStringLiteral("no name: ") + what;
            } else if (name != name.trimmed()) {
                out << QStringLiteral("blanks around \"") + name + QStringLiteral("\": ") + what;
            } else if (name.endsWith(u'.') && name.split(u' ', Qt::SkipEmptyParts).size() >= 7) {
                // A sentence, the note near the control, is no label (a
                // label ends with a dot only where it shortens a word).
                out << QStringLiteral("named after a note \"") + name + QStringLiteral("\": ") + what;
            } else if (auto it = seen.find(name); it != seen.end()) {
                if (it->second != what + QString::number(reinterpret_cast<quintptr>(iface->object())))
                    out << QStringLiteral("shared name \"") + name + QStringLiteral("\": ") + what;
            } else {
                seen[name] = what + QString::number(reinterpret_cast<quintptr>(iface->object()));
            }
            if (description_contradicts(iface))
                out << QStringLiteral("described as \"") + iface->text(QAccessible::Description) +
                           QStringLiteral("\" but shows \"") + iface->text(QAccessible::Value) + QStringLiteral("\": ") +
                           name;
        }
        // A table's cells, a list's rows and a box's items are read from
        // their view; the controls are what is walked.
        if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree ||
            role == QAccessible::ComboBox || role == QAccessible::SpinBox) {
            return;
        }
        for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(top), 0);
    unreachable_cell_widgets(top, out);
}

inline void settle_names() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Every page of every tab and stacked widget of top is brought up in turn
// (the first page last, as the window opened) and walked.
inline QStringList accessibility_offenders(QWidget* top) {
    settle_names();
    std::map<QString, QString> seen;
    QStringList out;
    walk_shown(top, seen, out);
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settle_names();
            walk_shown(top, seen, out);
        }
        tabs->setCurrentIndex(was);
    }
    for (QStackedWidget* stack : top->findChildren<QStackedWidget*>()) {
        if (qobject_cast<QTabWidget*>(stack->parentWidget()) != nullptr) continue;
        const int was = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            settle_names();
            walk_shown(top, seen, out);
        }
        stack->setCurrentIndex(was);
    }
    out.removeDuplicates();
    return out;
}

}  // namespace kelvara::ui::test
