// Tab through a window as a person does and find where the controls do
// not come in reading order: top to bottom and left to right (a column
// wholly before the column right of it, a tab page's controls after its
// tab bar), the window's OK, Cancel and the like last. Shared by the
// window tests and the desktop tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace kelvara::testing {

inline QString describe_control(const QWidget* w) {
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->accessibleName().isEmpty()) text += QStringLiteral(" \"") + w->accessibleName() + u'"';
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text += QStringLiteral(" \"") + b->text().trimmed() + u'"';
    return text;
}

// The controls Tab visits in window, from the one that has the focus
// round to it again; a control Tab stays on (a table's cells) once.
inline std::vector<QWidget*> tab_cycle(QWidget& window) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    std::vector<QWidget*> seen;
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || start->window() != &window) {
        for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        start = QApplication::focusWidget();
    }
    if (start == nullptr) return seen;
    seen.push_back(start);
    for (int press = 0; press < 2000; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now->window() != &window) break;
        if (now == seen.back()) continue;
        if (now == start) break;
        seen.push_back(now);
    }
    return seen;
}

// The buttons of the window's own button boxes: OK, Cancel, Apply, Close.
inline std::set<const QWidget*> closing_buttons(QWidget& window) {
    std::set<const QWidget*> out;
    for (QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
        if (box->window() != &window) continue;
        for (QAbstractButton* b : box->buttons()) out.insert(b);
    }
    return out;
}

// The order's faults: a control that reads before the one Tab left (above
// it in its column, or left of it in its row), and a dialog button that is
// not among the last.
inline QStringList order_faults(QWidget& window) {
    QStringList faults;
    std::vector<QWidget*> cycle = tab_cycle(window);
    if (cycle.size() < 2) return faults;
    const std::set<const QWidget*> closing = closing_buttons(window);
    // Read from the control after the last closing button, round the cycle.
    std::size_t first = 0;
    for (std::size_t i = 0; i < cycle.size(); ++i)
        if (closing.contains(cycle[i])) first = (i + 1) % cycle.size();
    std::rotate(cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(first), cycle.end());
    bool in_buttons = false;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        const bool button = closing.contains(cycle[i]);
        if (!button && in_buttons) faults << describe_control(cycle[i]) + QStringLiteral(" after the dialog's buttons");
        in_buttons = in_buttons || button;
        if (i == 0 || button) continue;
        const QWidget* a = cycle[i - 1];
        const QWidget* b = cycle[i];
        const QRect ra(a->mapTo(&window, QPoint(0, 0)), a->size());
        const QRect rb(b->mapTo(&window, QPoint(0, 0)), b->size());
        const bool above_in_column = rb.bottom() < ra.top() && rb.left() < ra.right() && rb.right() > ra.left();
        const bool left_in_row =
            rb.right() < ra.left() && rb.top() < ra.bottom() && rb.bottom() > ra.top() && !a->isAncestorOf(b);
        if (above_in_column || left_in_row)
            faults << describe_control(b) + QStringLiteral(" after ") + describe_control(a) +
                          (above_in_column ? QStringLiteral(" (above it)") : QStringLiteral(" (left of it)"));
    }
    return faults;
}

}  // namespace kelvara::testing
