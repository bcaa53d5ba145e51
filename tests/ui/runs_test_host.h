// A dialog host for the run tests: it records every message box and modal
// message box, answers message boxes from a queue (Ok when it runs dry) and
// closes a modal box with the button of a chosen text (its escape button
// otherwise).
#pragma once

#include <deque>
#include <vector>

#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "ui/common/dialogs.h"

namespace kelvara::ui::runs::testing_support {

// While it lives, presses Cancel on the first progress dialog of window that
// comes on screen, and keeps that dialog's title.
class CancelFirstProgress {
public:
    explicit CancelFirstProgress(QWidget& window) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, &window] {
            for (auto* d : window.findChildren<QProgressDialog*>()) {
                if (!d->isVisible() || !title.isEmpty()) continue;
                title = d->windowTitle();
                d->findChild<QPushButton*>()->click();
            }
        });
        timer_.start();
    }
    QString title;

private:
    QTimer timer_;
};

struct ShownBox {
    QString title;
    QString text;
    QString informative;
    QStringList buttons;  // modal boxes: button texts; message requests: empty
    QMessageBox::StandardButtons standard = QMessageBox::NoButton;
    common::MessageKind kind = common::MessageKind::Information;
};

class RecordingHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box == nullptr) {
            dialog.done(QDialog::Rejected);
            return QDialog::Rejected;
        }
        ShownBox shown{box->windowTitle(), box->text(), box->informativeText(), {}, box->standardButtons()};
        shown.kind = box->icon() == QMessageBox::Warning ? common::MessageKind::Warning : common::MessageKind::Information;
        QAbstractButton* target = box->escapeButton();
        for (QAbstractButton* b : box->buttons()) {
            shown.buttons << b->text();
            if (!click.isEmpty() && b->text() == click) target = b;
        }
        boxes.push_back(shown);
        if (target != nullptr) {
            target->click();
        } else {
            box->done(QDialog::Rejected);
        }
        return box->result();
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        boxes.push_back({r.title, r.text, {}, {}, r.buttons, r.kind});
        if (answers.empty()) return QMessageBox::Ok;
        const QMessageBox::StandardButton a = answers.front();
        answers.pop_front();
        return a;
    }

    // The text of the button to press in a modal box; empty: its escape button.
    QString click;
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<ShownBox> boxes;
};

}  // namespace kelvara::ui::runs::testing_support
