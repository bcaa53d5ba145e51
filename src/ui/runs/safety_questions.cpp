#include "ui/runs/safety_questions.h"

#include "ui/common/dialogs.h"

namespace kelvara::ui::runs {

namespace {
int refusing_scopes = 0;
}  // namespace

SafetyQuestionRefused::SafetyQuestionRefused(const QString& title, const QString& text)
    : core::RuntimeError(text.toUtf8().toStdString()), title_(title), text_(text) {}

RefuseSafetyQuestions::RefuseSafetyQuestions() { ++refusing_scopes; }
RefuseSafetyQuestions::~RefuseSafetyQuestions() { --refusing_scopes; }

bool safety_questions_refused() { return refusing_scopes > 0; }

QMessageBox::StandardButton ask_safety_question(QWidget* parent, const QString& title, const QString& text) {
    if (safety_questions_refused()) throw SafetyQuestionRefused(title, text);
    return common::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
}

}  // namespace kelvara::ui::runs
