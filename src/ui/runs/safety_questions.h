// The questions that guard a risky run (layers without soil, p-y models that
// are not implemented). They are asked as question boxes, which no
// automatic answer takes on the user's behalf: during an assistant's call
// in the window they still reach the user.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace kelvara::ui::runs {

// Asks the OK/Cancel safety question through the dialog host and returns the
// answer.
QMessageBox::StandardButton ask_safety_question(QWidget* parent, const QString& title, const QString& text);

}  // namespace kelvara::ui::runs
