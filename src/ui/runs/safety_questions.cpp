/*
 * Passes a safety question to the shared dialog helper with OK and Cancel as its buttons.
 */
#include "ui/runs/safety_questions.h"

#include "ui/common/dialogs.h"

namespace kelvara::ui::runs {

QMessageBox::StandardButton ask_safety_question(QWidget* parent, const QString& title, const QString& text) {
    return common::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
}

}  // namespace kelvara::ui::runs
