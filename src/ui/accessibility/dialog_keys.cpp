#include "ui/accessibility/dialog_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>

#include "ui/accessibility/reading_order.h"
#include "ui/common/text_fields.h"

namespace kelvara::ui::accessibility {

namespace {

constexpr const char* KEYS_MARKER_PROPERTY = "_kelvara_dialog_keys";

// The dialogs whose Tab order Qt lays out itself, or that hold no page of
// the program's.
bool own_order(const QWidget* w) {
    return qobject_cast<const QMessageBox*>(w) != nullptr || qobject_cast<const QFileDialog*>(w) != nullptr ||
           qobject_cast<const QInputDialog*>(w) != nullptr || qobject_cast<const QProgressDialog*>(w) != nullptr;
}

bool keeps_reading_order(const QWidget* w) { return qobject_cast<const QDialog*>(w) != nullptr && !own_order(w); }

// The tab widget that Ctrl+Tab in window switches when focus has the
// focus: the innermost one round it, else the window's first one on show.
QTabWidget* switched_tabs(QWidget* focus) {
    QWidget* window = focus->window();
    for (QWidget* w = focus; w != nullptr && w != window; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs != nullptr && tabs->isVisible()) return tabs;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        if (tabs->window() == window && tabs->isVisible()) return tabs;
    return nullptr;
}

// The tab step a key asks for: +1, -1, or 0 for a key that switches no tab.
int tab_step(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    if (!ctrl || (mods & (Qt::AltModifier | Qt::MetaModifier)) != 0) return 0;
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    switch (key.key()) {
    case Qt::Key_Tab: return shift ? -1 : 1;
    case Qt::Key_Backtab: return -1;
    case Qt::Key_PageDown: return shift ? 0 : 1;
    case Qt::Key_PageUp: return shift ? 0 : -1;
    default: return 0;
    }
}

void switch_tab(QTabWidget& tabs, int step) {
    const int n = tabs.count();
    int page = tabs.currentIndex();
    for (int pass = 1; pass < n; ++pass) {
        page = ((page + step) % n + n) % n;
        if (tabs.isTabEnabled(page) && tabs.isTabVisible(page)) break;
    }
    QWidget* focus = QApplication::focusWidget();
    const bool inside = focus != nullptr && tabs.currentWidget() != nullptr && tabs.currentWidget()->isAncestorOf(focus);
    tabs.setCurrentIndex(page);
    // A control on the page that went away leaves the focus to the tab bar,
    // not to whatever control Qt would pick next.
    if (inside) tabs.tabBar()->setFocus(Qt::TabFocusReason);
}

// A message box makes itself as narrow as its layout's least width, and
// the sheet's least button width is a fixed minimum there, below which a
// long label ("Convert values") is cut at both ends: each button keeps at
// least the width its label needs. Before the box's own show handling,
// which sizes the box.
void keep_labels_whole(QMessageBox& box) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->minimumWidth() < b->sizeHint().width()) b->setMinimumWidth(b->sizeHint().width());
    }
}

// A control that takes typing or a choice, as against a button, a tab bar,
// a picture or a text only read.
bool is_field(const QWidget* w) {
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    return common::is_line_field(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QCheckBox*>(w) != nullptr ||
           qobject_cast<const QRadioButton*>(w) != nullptr || qobject_cast<const QAbstractItemView*>(w) != nullptr ||
           qobject_cast<const QAbstractSlider*>(w) != nullptr;
}

bool tab_stop(const QWidget* w, const QWidget& window) {
    return w->focusProxy() == nullptr && w->isVisibleTo(&window) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// In a form Tab moves on from every control: a multi-line text gives it up
// rather than typing a tab character, and a table is one stop whose cells
// the arrows walk.
void keep_tab_moving_on(QWidget& window) {
    for (QPlainTextEdit* t : window.findChildren<QPlainTextEdit*>()) t->setTabChangesFocus(true);
    for (QTextEdit* t : window.findChildren<QTextEdit*>()) t->setTabChangesFocus(true);
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) v->setTabKeyNavigation(false);
}

// A window opens with the focus on its first field in reading order (on its
// first control where it has no field), unless the code put it on a field
// of its choice; a button left with the focus by the last closing, or the
// default button Qt would pick, is no such choice.
void focus_first_field(QWidget& window) {
    if (const QWidget* chosen = window.focusWidget();
        chosen != nullptr && chosen != &window && is_field(chosen) && tab_stop(chosen, window)) {
        return;
    }
    QWidget* first = nullptr;
    for (QWidget* w : reading_order(window)) {
        if (!tab_stop(w, window)) continue;
        if (first == nullptr) first = w;
        if (is_field(w)) {
            first = w;
            break;
        }
    }
    // Not as by Tab, which would select a line's whole text and scroll it
    // to its end.
    if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
}

// A table given the focus has a row to act on: the one last used, else the
// first; selected, so that the buttons acting on the selected row act.
void give_current_row(QAbstractItemView& view) {
    const QAbstractItemModel* model = view.model();
    QItemSelectionModel* selection = view.selectionModel();
    if (model == nullptr || selection == nullptr || model->rowCount(view.rootIndex()) == 0) return;
    if (view.selectionMode() == QAbstractItemView::NoSelection) return;
    QModelIndex current = view.currentIndex();
    if (!current.isValid()) {
        for (int c = 0; c < model->columnCount(view.rootIndex()) && !current.isValid(); ++c) {
            const QModelIndex at = model->index(0, c, view.rootIndex());
            if ((model->flags(at) & Qt::ItemIsEnabled) != 0) current = at;
        }
        if (!current.isValid()) return;
    }
    // A row is selected once any of its cells is; a cell that cannot be
    // selected (a row's number) is the row's current cell all the same.
    const bool rows = view.selectionBehavior() == QAbstractItemView::SelectRows;
    if (!rows && (model->flags(current) & Qt::ItemIsSelectable) == 0) return;
    if (rows ? selection->rowIntersectsSelection(current.row(), current.parent()) : selection->isSelected(current)) return;
    selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                            (rows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

class DialogKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* obj, QEvent* ev) override {
        const QEvent::Type type = ev->type();
        if (type == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(obj);
            if (w != nullptr && w->isWindow() && keeps_reading_order(w)) {
                // Shown again by the window manager (from an icon), a window
                // keeps the focus where the person left it.
                if (!ev->spontaneous()) {
                    keep_tab_moving_on(*w);
                    // The buttons acting on a table's row are there to be
                    // reached before the table, as they stand above it. A
                    // table that edits its current cell gets its row only
                    // with the focus, so that no editor opens unasked.
                    for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
                        if (view->isVisibleTo(w) && !view->editTriggers().testFlag(QAbstractItemView::CurrentChanged))
                            give_current_row(*view);
                    }
                }
                chain_in_reading_order(*w);
                if (!ev->spontaneous()) focus_first_field(*w);
            }
            if (auto* box = qobject_cast<QMessageBox*>(obj)) keep_labels_whole(*box);
            return false;
        }
        if (type == QEvent::FocusIn) {
            auto* view = qobject_cast<QAbstractItemView*>(obj);
            if (view != nullptr && keeps_reading_order(view->window())) give_current_row(*view);
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (w == nullptr) return false;
        auto* key = static_cast<QKeyEvent*>(ev);
        if (const int step = tab_step(*key); step != 0) {
            QTabWidget* tabs = switched_tabs(w);
            if (tabs == nullptr || tabs->count() < 2) return false;
            // The override keeps the key from the window's shortcuts; the
            // press switches, before any control inside can take it for
            // itself (a combo box steps its choice on Ctrl+PageDown).
            if (type == QEvent::ShortcutOverride) {
                ev->accept();
                return true;
            }
            switch_tab(*tabs, step);
            return true;
        }
        if (type == QEvent::KeyPress && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            if (QWidget* window = w->window(); keeps_reading_order(window)) chain_in_reading_order(*window);
        }
        return false;
    }
};

}  // namespace

void install_dialog_keys(QObject* app) {
    if (app == nullptr || app->property(KEYS_MARKER_PROPERTY).value<QObject*>() != nullptr) return;
    auto* filter = new DialogKeys(app);
    app->setProperty(KEYS_MARKER_PROPERTY, QVariant::fromValue<QObject*>(filter));
    app->installEventFilter(filter);
}

}  // namespace kelvara::ui::accessibility
