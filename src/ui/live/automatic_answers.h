// Message boxes answered on the user's behalf while an assistant's tool
// call runs in the window: a modal box would hold the assistant until
// somebody clicked it. For the life of an AutomaticAnswers scope, notes,
// warnings and error boxes are answered at once without being shown and
// their texts are kept, to travel back with the tool's reply.
//
// A question is never answered on the user's behalf: it reaches the user
// through the host that was in force before the scope. The window asks
// every decision that guards a risky action (discarding unsaved changes,
// say) as a question, so an assistant's call cannot approve it, and
// refuses with a warning what no one may approve (a run the check calls an
// error); a note, warning or error box is answered OK whatever buttons it
// offers, and a configured box with its escape, else its default, button.
#pragma once

#include <QStringList>

#include "core/base/value.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::live {

class AutomaticAnswers final : public common::DialogHost {
public:
    // Installs itself as the dialog host; the host it replaces gets every
    // box it does not answer, and comes back when the scope ends.
    AutomaticAnswers();
    ~AutomaticAnswers() override;
    AutomaticAnswers(const AutomaticAnswers&) = delete;
    AutomaticAnswers& operator=(const AutomaticAnswers&) = delete;

    int exec_dialog(QDialog& dialog) override;
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override;

    // "title: text" of every box answered, in the order they came.
    const QStringList& texts() const { return texts_; }

    // The reply with "window_messages" (the texts) added, or replacing one
    // already there; unchanged when no box was answered or it is not a map.
    core::Value add_to(const core::Value& reply) const;

private:
    common::DialogHost& previous() const;

    common::DialogHost* previous_;  // null: the standard host
    QStringList texts_;
};

}  // namespace kelvara::ui::live
