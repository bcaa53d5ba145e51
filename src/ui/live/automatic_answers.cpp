/*
 * Takes the dialog host's place for one scope and sorts what arrives. Questions go on to the host
 * previous() finds; other message boxes leave their text in texts_, which add_to copies into the
 * reply. Scopes must end in reverse order, since each puts back the host it found.
 */
#include "ui/live/automatic_answers.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kelvara::ui::live {

AutomaticAnswers::AutomaticAnswers() : previous_(common::install_dialog_host(this)) {}

AutomaticAnswers::~AutomaticAnswers() { common::install_dialog_host(previous_); }

common::DialogHost& AutomaticAnswers::previous() const {
    if (previous_ != nullptr) return *previous_;
    // The standard host: install_dialog_host(nullptr) selects it; reach it
    // through a momentary swap so that this scope stays the one in force.
    common::DialogHost* self = common::install_dialog_host(nullptr);
    common::DialogHost& standard = common::dialog_host();
    // self may be a scope nested inside this one, so the host that was found is put back, not
    // this.
    common::install_dialog_host(self);
    return standard;
}

QMessageBox::StandardButton AutomaticAnswers::show_message(const common::MessageRequest& request) {
    if (request.kind == common::MessageKind::Question) return previous().show_message(request);
    texts_.push_back(request.title + QStringLiteral(": ") + request.text);
    return QMessageBox::Ok;
}

int AutomaticAnswers::exec_dialog(QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    // A dialog that is no message box casts to null and is passed on like a question.
    if (box == nullptr || box->icon() == QMessageBox::Question) return previous().exec_dialog(dialog);
    QAbstractButton* answer = box->escapeButton();
    if (answer == nullptr) answer = box->defaultButton();
    QString message = box->text();
    // Title Save, text Done and detail 2 rows are kept as "Save: Done" with "2 rows" on a new
    // line.
    if (!box->informativeText().isEmpty()) message += QStringLiteral("\n") + box->informativeText();
    texts_.push_back(box->windowTitle() + QStringLiteral(": ") + message);
    if (answer == nullptr) return 0;
    return static_cast<int>(box->buttonRole(answer));
}

core::Value AutomaticAnswers::add_to(const core::Value& reply) const {
    if (texts_.isEmpty() || !reply.is_map()) return reply;
    core::List messages;
    messages.reserve(static_cast<std::size_t>(texts_.size()));
    for (const QString& t : texts_) messages.emplace_back(t.toStdString());
    // texts_ is not cleared, so a later call adds the full list again.
    core::Map out = reply.as_map();
    out.set("window_messages", core::Value(std::move(messages)));
    return core::Value(std::move(out));
}

}  // namespace kelvara::ui::live
