// A table whose cells open their editor as they become current, safe from
// an input method that answers each change of focus with its text again.
// Qt's view opens the current cell's editor for an input method's text and
// gives it the focus; on Wayland (Qt 6.4's text-input under Weston) that
// change of focus sends the view the input method's text once more, which
// opens the editor and moves the focus again, until the program runs out of
// stack: a click on a cell of an input table crashed the window there. The
// view takes one input-method event at a time, and the text that comes back
// while it handles one, already on its way to the editor, is dropped.
#pragma once

#include <QInputMethodEvent>
#include <QTableWidget>

namespace kelvara::ui::common {

class EditingTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    void inputMethodEvent(QInputMethodEvent* ev) override {
        if (in_input_method_) {
            ev->ignore();
            return;
        }
        in_input_method_ = true;
        QTableWidget::inputMethodEvent(ev);
        in_input_method_ = false;
    }

private:
    bool in_input_method_ = false;
};

}  // namespace kelvara::ui::common
