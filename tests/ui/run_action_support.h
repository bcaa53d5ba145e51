// The window's Run Analysis action, found as a person finds it: by its F9
// shortcut.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace kelvara::ui::test {

// The window's action whose shortcut is F9, or null when it has none.
inline QAction* f9_action(const QWidget& window) {
    for (QAction* a : window.findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::Key_F9)) return a;
    return nullptr;
}

}  // namespace kelvara::ui::test
