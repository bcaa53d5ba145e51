#include "ui/common/dialogs.h"

#include <atomic>

#include <QDialog>
#include <QPointer>

namespace kelvara::ui::common {

namespace {

class StandardDialogHost final : public DialogHost {
public:
    int exec_dialog(QDialog& dialog) override { return dialog.exec(); }

    QMessageBox::StandardButton show_message(const MessageRequest& r) override {
        switch (r.kind) {
            case MessageKind::Warning:
                return QMessageBox::warning(r.parent, r.title, r.text, r.buttons, r.default_button);
            case MessageKind::Critical:
                return QMessageBox::critical(r.parent, r.title, r.text, r.buttons, r.default_button);
            case MessageKind::Question:
                return QMessageBox::question(r.parent, r.title, r.text, r.buttons, r.default_button);
            case MessageKind::Information:
                break;
        }
        return QMessageBox::information(r.parent, r.title, r.text, r.buttons, r.default_button);
    }
};

StandardDialogHost& standard_host() {
    static StandardDialogHost host;
    return host;
}

// Swapped from the GUI thread; atomic so that a reader elsewhere never sees a torn pointer.
std::atomic<DialogHost*> installed_host{nullptr};

}  // namespace

DialogHost& dialog_host() {
    DialogHost* host = installed_host.load();
    return host != nullptr ? *host : standard_host();
}

DialogHost* install_dialog_host(DialogHost* host) {
    return installed_host.exchange(host == &standard_host() ? nullptr : host);
}

int run_modal(QDialog* dialog) {
    const QPointer<QDialog> guard(dialog);
    int result = QDialog::Rejected;
    try {
        result = dialog_host().exec_dialog(*dialog);
    } catch (...) {
        if (guard) guard->deleteLater();
        throw;
    }
    if (guard) guard->deleteLater();
    return result;
}

QMessageBox::StandardButton show_message(const MessageRequest& request) {
    return dialog_host().show_message(request);
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text) {
    return show_message({MessageKind::Information, parent, title, text});
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text) {
    return show_message({MessageKind::Warning, parent, title, text});
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text) {
    return show_message({MessageKind::Critical, parent, title, text});
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) {
    return show_message({MessageKind::Question, parent, title, text, buttons, default_button});
}

}  // namespace kelvara::ui::common
