/*
 * Wheel events over value boxes without focus are swallowed before the widget sees them, while Alt
 * presses and shown windows are only noticed and pass on. The filter and the proxy style meet in
 * one process-wide flag: the first Alt press sets it, and the style reads it whenever a widget
 * asks for the underline hint. Both installers need an existing application to take effect.
 */
#include "ui/main_window/input_filters.h"

#include <atomic>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSpinBox>
#include <QStyleFactory>
#include <QWidget>

#include "ui/common/title_bar.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// Relaxed access is enough, because no other data is published through this flag.
std::atomic<bool> g_underlines_shown{false};
// The installed proxy. Qt deletes an application style that another one
// replaces, so a null pointer means none is in place (never installed, or
// replaced since, as a later change of theme does) and installing again
// puts it back; otherwise every menu would show its underlines at once.
QPointer<MnemonicStyle> g_mnemonic_style;

bool is_value_box(QObject* obj) {
    return qobject_cast<QComboBox*>(obj) != nullptr || qobject_cast<QSpinBox*>(obj) != nullptr ||
           qobject_cast<QDoubleSpinBox*>(obj) != nullptr;
}

}  // namespace

int MnemonicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* return_data) const {
    if (hint == QStyle::SH_UnderlineShortcut) return underlines_shown() ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, return_data);
}

bool MnemonicStyle::underlines_shown() {
    return g_underlines_shown.load(std::memory_order_relaxed);
}

void MnemonicStyle::show_underlines() {
    g_underlines_shown.store(true, std::memory_order_relaxed);
}

void install_mnemonic_style() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || !g_mnemonic_style.isNull()) return;
    // A proxy style takes ownership of its base, so it gets a new instance instead of the one the
    // application holds. An unknown name yields null, and the proxy then picks Qt's default base.
    QStyle* base = QStyleFactory::create(QApplication::style()->objectName());
    auto* proxy = base != nullptr ? new MnemonicStyle(base) : new MnemonicStyle();
    g_mnemonic_style = proxy;
    QApplication::setStyle(proxy);
}

MnemonicStyle* installed_mnemonic_style() {
    return g_mnemonic_style.data();
}

// An empty styler falls back to the title bar function, so eventFilter can call style_window_
// without a check.
WheelFocusFilter::WheelFocusFilter(QObject* parent, WindowStyler style_window)
    : QObject(parent), style_window_(style_window ? std::move(style_window) : WindowStyler(common::white_title_bar)) {}

bool WheelFocusFilter::eventFilter(QObject* obj, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(obj);
        return widget != nullptr && is_value_box(obj) && !widget->hasFocus();
    }
    if (type == QEvent::KeyPress && !MnemonicStyle::underlines_shown() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        MnemonicStyle::show_underlines();
        // Windows already on screen need a repaint to ask for the hint again.
        for (QWidget* top : QApplication::topLevelWidgets()) top->update();
    }
    if (type == QEvent::Show) {
        auto* widget = qobject_cast<QWidget*>(obj);
        // Child widgets get Show events too; only top-level ones are styled, again at each show.
        if (widget != nullptr && widget->isWindow()) style_window_(widget);
    }
    return false;
}

QObject* install_wheel_filter(QObject* parent) {
    auto* filter = new WheelFocusFilter(parent);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter);
    return filter;
}

}  // namespace kelvara::ui::main_window
