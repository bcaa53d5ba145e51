// The questions that guard a risky run (layers without soil, p-y models that
// are not implemented). They are never answered OK on the user's behalf:
// normally they reach the user through the dialog host's question box;
// while an automated caller holds a RefuseSafetyQuestions scope (a command
// arriving through the window pipe or an MCP call), asking one throws
// SafetyQuestionRefused carrying the question's text instead, so that the
// call fails with it and the run does not start.
#pragma once

#include <string>

#include <QMessageBox>
#include <QString>

#include "core/base/errors.h"

class QWidget;

namespace kelvara::ui::runs {

// The refusal of a safety question; its message is the question's text.
class SafetyQuestionRefused : public core::RuntimeError {
public:
    SafetyQuestionRefused(const QString& title, const QString& text);
    const QString& title() const noexcept { return title_; }
    const QString& text() const noexcept { return text_; }

private:
    QString title_;
    QString text_;
};

// While at least one scope lives, safety questions throw instead of asking.
// Window thread only; scopes nest.
class RefuseSafetyQuestions {
public:
    RefuseSafetyQuestions();
    ~RefuseSafetyQuestions();
    RefuseSafetyQuestions(const RefuseSafetyQuestions&) = delete;
    RefuseSafetyQuestions& operator=(const RefuseSafetyQuestions&) = delete;
};

// True while a RefuseSafetyQuestions scope lives.
bool safety_questions_refused();

// Asks the OK/Cancel safety question through the dialog host and returns the
// answer; throws SafetyQuestionRefused while questions are refused.
QMessageBox::StandardButton ask_safety_question(QWidget* parent, const QString& title, const QString& text);

}  // namespace kelvara::ui::runs
