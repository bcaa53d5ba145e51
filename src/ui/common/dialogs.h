// Modal dialogs and message boxes. Every window runs its modal dialogs and
// asks its questions through one swappable host, so that a driver other
// than a person (an automated call running in the window) can answer them;
// the standard host shows them to the user.
#pragma once

#include <functional>
#include <vector>

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace kelvara::ui::common {

enum class MessageKind { Information, Warning, Critical, Question };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Runs dialog modally and returns its result (Accepted, Rejected or the code given to done).
    virtual int exec_dialog(QDialog& dialog) = 0;
    // Shows a message box and returns the button that answered it.
    virtual QMessageBox::StandardButton show_message(const MessageRequest& request) = 0;
    // Opens a message box that needs no answer and returns at once; closed
    // is called once it has been closed. A host that answers at once
    // answers it here, as show_message would.
    virtual void open_message(const MessageRequest& request, const std::function<void()>& closed) {
        show_message(request);
        closed();
    }
};

// The host in use: the standard one unless another is installed.
DialogHost& dialog_host();

// Installs host (nullptr: the standard one) and returns the one it replaces,
// or nullptr when that was the standard one. The caller keeps ownership.
DialogHost* install_dialog_host(DialogHost* host);

// Installs a host for the life of a scope.
class ScopedDialogHost {
public:
    explicit ScopedDialogHost(DialogHost& host) : previous_(install_dialog_host(&host)) {}
    ~ScopedDialogHost() { install_dialog_host(previous_); }
    ScopedDialogHost(const ScopedDialogHost&) = delete;
    ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

private:
    DialogHost* previous_;
};

// Runs dialog modally through the host and then has Qt delete it on the
// next turn of the event loop, also when running it threw, so that a dialog
// made with a parent does not pile up under it. The caller may read the
// dialog's fields until control returns to the event loop. A dialog that
// deleted itself on closing is skipped.
int run_modal(QDialog* dialog);

// Opens the message boxes in order, each once the one before it has been
// closed, and returns at once: the caller holds nothing across them, and
// no nested event loop runs under its frame. Each box is as modal as one
// shown by show_message.
void open_messages(std::vector<MessageRequest> requests);

// Message boxes through the host.
QMessageBox::StandardButton show_message(const MessageRequest& request);
QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton default_button = QMessageBox::NoButton);

}  // namespace kelvara::ui::common
