/*
 * Makes several buttons one keyboard stop through an event filter installed on each of them. At a
 * key press the filter works out which members can take the focus now, finds the watched one among
 * them, and either focuses a neighbour or passes Tab on from the group's edge.
 */
#include "ui/accessibility/arrow_group.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace kelvara::ui::accessibility {

namespace {

class ArrowGroup : public QObject {
public:
    ArrowGroup(const std::vector<QAbstractButton*>& buttons, QObject* parent) : QObject(parent) {
        for (QAbstractButton* b : buttons) {
            members_.emplace_back(b);
            b->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // While leave resends its key, this same filter must let it through; otherwise the resent
        // Tab would call leave again without end.
        if (event->type() != QEvent::KeyPress || passing_) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab and the other chords keep their own meaning.
        if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0) return false;
        const std::vector<QAbstractButton*> stops = reachable();
        const auto at = std::find(stops.begin(), stops.end(), watched);
        if (at == stops.end()) return false;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            // At either end the key is still consumed, so Qt's own arrow handling cannot carry the
            // focus out of the group.
            if (at != stops.begin()) (*(at - 1))->setFocus(Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            if (at + 1 != stops.end()) (*(at + 1))->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Tab:
            leave(*stops.back(), Qt::Key_Tab, Qt::NoModifier);
            return true;
        case Qt::Key_Backtab:
            leave(*stops.front(), Qt::Key_Backtab, Qt::ShiftModifier);
            return true;
        default:
            return false;
        }
    }

private:
    std::vector<QAbstractButton*> reachable() const {
        std::vector<QAbstractButton*> out;
        for (const QPointer<QAbstractButton>& b : members_) {
            if (b && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                out.push_back(b.data());
        }
        return out;
    }

    // Tab from the group's last button (Shift+Tab from its first), as the
    // window's own focus chain takes it on from there.
    void leave(QAbstractButton& edge, int key, Qt::KeyboardModifiers modifiers) {
        // The focus goes to the edge first: in a group A, B, C, Tab on A focuses C, and the resent
        // key then moves on to whatever follows C.
        edge.setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        passing_ = true;
        QKeyEvent again(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&edge, &again);
        passing_ = false;
    }

    // Guarded pointers turn null when a button is deleted, and reachable then skips it.
    std::vector<QPointer<QAbstractButton>> members_;
    bool passing_ = false;
};

}  // namespace

void make_arrow_group(const std::vector<QAbstractButton*>& buttons) {
    if (buttons.empty()) return;
    new ArrowGroup(buttons, buttons.front());
}

}  // namespace kelvara::ui::accessibility
