/*
 * Routes modal dialogs and message boxes to the installed host, or to a standard host built on
 * QDialog and QMessageBox when the atomic pointer is null. The blocking helpers build a
 * MessageRequest and return the host's answer. open_messages instead keeps its requests in a
 * shared queue, and each box's closing callback opens the next. run_modal adds cleanup around the
 * host's exec_dialog. The host is looked up afresh for each dialog or box, so a swap takes effect
 * from the next one, even in the middle of a queue.
 */
#include "ui/common/dialogs.h"

#include <atomic>
#include <memory>
#include <utility>

#include <QDialog>
#include <QPointer>
#include <QWidget>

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
            // Information leaves the switch for the return below it, which also gives a value
            // outside the enumerators a plain box.
            case MessageKind::Information:
                break;
        }
        return QMessageBox::information(r.parent, r.title, r.text, r.buttons, r.default_button);
    }

    void open_message(const MessageRequest& r, const std::function<void()>& closed) override {
        auto* box = new QMessageBox(icon_of(r.kind), r.title, r.text, r.buttons, r.parent);
        // NoButton means the request has no preference, and QMessageBox then picks the default
        // itself.
        if (r.default_button != QMessageBox::NoButton) box->setDefaultButton(r.default_button);
        // show() returns at once and no caller keeps the pointer, so the box has to delete itself
        // when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // As modal as the box QMessageBox's own functions run.
        box->setWindowModality(Qt::ApplicationModal);
        // closed is copied into the lambda because the caller's reference may be gone by the time
        // the box finishes. With box as context, the connection ends together with the box.
        QObject::connect(box, &QDialog::finished, box, [closed] { closed(); });
        box->show();
    }

private:
    static QMessageBox::Icon icon_of(MessageKind kind) {
        switch (kind) {
            case MessageKind::Warning:
                return QMessageBox::Warning;
            case MessageKind::Critical:
                return QMessageBox::Critical;
            case MessageKind::Question:
                return QMessageBox::Question;
            case MessageKind::Information:
                break;
        }
        return QMessageBox::Information;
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
    // The standard host is stored as null, so the value returned here can be passed back later to
    // restore the earlier state.
    return installed_host.exchange(host == &standard_host() ? nullptr : host);
}

int run_modal(QDialog* dialog) {
    // A nested event loop may run inside exec_dialog, in which the dialog can be destroyed, by its
    // own close attribute or with its parent. The guard then reads null and the deletion below is
    // skipped.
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

namespace {

// The boxes still to open, each with its parent watched: a box whose
// window has gone is not opened, nor any after it.
struct Queue {
    // Both vectors share one index: parents[i] watches the widget that requests[i] holds as a raw
    // pointer.
    std::vector<MessageRequest> requests;
    std::vector<QPointer<QWidget>> parents;
};

// Opens the box at of queue and, once it is closed, the rest in turn.
void open_next(const std::shared_ptr<Queue>& queue, std::size_t at) {
    if (at >= queue->requests.size()) return;
    MessageRequest& request = queue->requests[at];
    // A request made without a parent is still opened. Only a parent that was given and has since
    // been destroyed stops the queue: with three requests, if the second one's window goes while
    // the first box is open, neither the second nor the third appears.
    if (request.parent != nullptr && queue->parents[at] == nullptr) return;
    // The callback's copy of the pointer keeps the queue alive while a box is open. A host that
    // answers inside open_message calls back at once, so the whole queue is then worked through
    // recursively before open_messages returns.
    dialog_host().open_message(request, [queue, at] { open_next(queue, at + 1); });
}

}  // namespace

void open_messages(std::vector<MessageRequest> requests) {
    auto queue = std::make_shared<Queue>();
    // Parents are recorded before the move below empties requests, and before the first box opens,
    // so that a window closed during any box is noticed.
    for (const MessageRequest& r : requests) queue->parents.emplace_back(r.parent);
    queue->requests = std::move(requests);
    open_next(queue, 0);
}

QMessageBox::StandardButton show_message(const MessageRequest& request) {
    return dialog_host().show_message(request);
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text) {
    // Buttons and default are left to MessageRequest's initialisers: an Ok button and no preferred
    // default.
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
