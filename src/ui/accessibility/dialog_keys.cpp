#include "ui/accessibility/dialog_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

#include "ui/accessibility/reading_order.h"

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

class DialogKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* obj, QEvent* ev) override {
        const QEvent::Type type = ev->type();
        if (type == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(obj);
            if (w != nullptr && w->isWindow() && keeps_reading_order(w)) chain_in_reading_order(*w);
            if (auto* box = qobject_cast<QMessageBox*>(obj)) keep_labels_whole(*box);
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
