/*
 * Chooses the button that Enter presses in a dialog and runs the naming and default-button passes
 * when windows appear. install puts one ShowAligner on the application; at a window's Show event
 * it queues align, which names the controls and then lets align_default_button apply the choice of
 * primary_button. A part shown later in a visible window queues a naming pass only. Everything
 * queued runs from a zero timer tied to the window, after the Show event has been handled.
 */
#include "ui/accessibility/default_button.h"
#include "ui/accessibility/dialog_keys.h"

#include <array>
#include <exception>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include "ui/accessibility/accessible_names.h"
#include "ui/accessibility/modal_boxes.h"
#include "ui/common/cell_actions.h"
#include "ui/common/text_fields.h"

namespace kelvara::ui::accessibility {
namespace {

// In order of preference: an "OK" anywhere among the candidates wins over an "Apply" that comes
// before it.
const std::array<QString, 4>& primary_texts() {
    static const std::array<QString, 4> texts = {QStringLiteral("OK"), QStringLiteral("Apply"), QStringLiteral("="),
                                                 QStringLiteral("Find Next")};
    return texts;
}

bool is_close_text(const QString& text) {
    return text == QStringLiteral("Close") || text == QStringLiteral("Close Window");
}

// Set on a window while a naming pass is queued, so that many parts shown together cause one pass.
constexpr const char* PENDING_PROPERTY = "_kelvara_akses_pending";

bool left_alone(const QWidget* d) {
    return qobject_cast<const QMessageBox*>(d) != nullptr || qobject_cast<const QFileDialog*>(d) != nullptr ||
           qobject_cast<const QInputDialog*>(d) != nullptr || qobject_cast<const QProgressDialog*>(d) != nullptr;
}

}  // namespace

QString button_text(const QPushButton* b) { return QString(b->text()).remove(u'&').trimmed(); }

bool has_input_field(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>()) {
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* text = qobject_cast<QTextEdit*>(w);
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        const bool field = common::is_line_field(w) || text != nullptr || plain != nullptr ||
                           qobject_cast<QAbstractSpinBox*>(w) != nullptr;
        // Visibility is relative to the dialog, so the answer is the same before it is shown;
        // fields of child windows do not count.
        if (!field || w->window() != d || !w->isVisibleTo(d) || !w->isEnabled()) continue;
        if ((text != nullptr && text->isReadOnly()) || (plain != nullptr && plain->isReadOnly())) continue;
        if (line != nullptr && line->isReadOnly()) continue;
        return true;
    }
    return false;
}

QList<QPushButton*> candidate_buttons(QDialog* d) {
    QList<QPushButton*> buttons;
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->window() == d && b->isVisibleTo(d)) buttons.append(b);
    }
    return buttons;
}

QPushButton* primary_button(QDialog* d) { return primary_button(d, candidate_buttons(d)); }

// Roles in a visible button box come first, accept before yes before apply within each box, then
// the known texts. A push button must be among the candidates, so a hidden one is not returned.
QPushButton* primary_button(QDialog* d, const QList<QPushButton*>& candidates) {
    constexpr std::array roles = {QDialogButtonBox::AcceptRole, QDialogButtonBox::YesRole,
                                  QDialogButtonBox::ApplyRole};
    for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>()) {
        if (box->window() != d || !box->isVisibleTo(d)) continue;
        for (const auto role : roles) {
            for (QAbstractButton* b : box->buttons()) {
                auto* push = qobject_cast<QPushButton*>(b);
                if (box->buttonRole(b) == role && push != nullptr && candidates.contains(push)) return push;
            }
        }
    }
    for (const QString& text : primary_texts()) {
        for (QPushButton* b : candidates) {
            if (button_text(b) == text) return b;
        }
    }
    // With a field to type in, a close button is no primary: Enter after typing would shut the
    // dialog. Without one, Enter may close it.
    if (has_input_field(d)) return nullptr;
    for (QPushButton* b : candidates) {
        if (is_close_text(button_text(b))) return b;
    }
    return nullptr;
}

QString align_default_button(QWidget* widget) {
    auto* d = qobject_cast<QDialog*>(widget);
    if (d == nullptr || left_alone(d)) return {};
    const QList<QPushButton*> candidates = candidate_buttons(d);
    if (candidates.isEmpty()) return {};
    QPushButton* primary = primary_button(d, candidates);
    // A primary button with autoDefault switched off is not made the default; the call then goes
    // on to clear the default from the other buttons.
    if (primary != nullptr && primary->autoDefault()) {
        if (!primary->isDefault()) primary->setDefault(true);
        return button_text(primary);
    }
    // With no default left on a side button, Enter in a field does not set off an action the
    // person did not choose.
    for (QPushButton* b : candidates) {
        if (b != primary && b->isDefault()) b->setDefault(false);
    }
    return {};
}

// Returns false on every path: the filter only watches, and the event goes on to its receiver.
bool ShowAligner::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() != QEvent::Show) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (w == nullptr) return false;
    if (w->isWindow()) {
        // The window is the call's context: one that goes first takes the
        // call with it.
        QTimer::singleShot(0, w, [w] { align(w); });
        return false;
    }
    // A part shown later (another tab page, fields rebuilt after a type or
    // model change) is named too: one pass per window and turn of the loop.
    QWidget* win = w->window();
    // Parts shown while their window is still hidden need no pass of their own, since the window's
    // own Show event covers them.
    if (win == nullptr || !win->isVisible() || win->property(PENDING_PROPERTY).toBool()) return false;
    win->setProperty(PENDING_PROPERTY, true);
    QTimer::singleShot(0, win, [win] {
        // Cleared before the naming, so that an exception cannot leave the mark set and block
        // later passes.
        win->setProperty(PENDING_PROPERTY, false);
        try {
            name_controls(win);
        } catch (const std::exception&) {
            return;
        }
    });
    return false;
}

void ShowAligner::align(QWidget* w) {
    // A failure in either step ends this showing's run quietly: the window
    // stays as far as it got and is processed again at its next showing.
    try {
        name_controls(w);
        align_default_button(w);
    } catch (const std::exception&) {
        return;
    }
}

namespace {

// The window's one factory, asked once per object, for its own class: a
// scroll area with overlay children, a dialog (told modal where it blocks),
// an item view with cell actions.
QAccessibleInterface* window_factory(const QString& key, QObject* object) {
    // Qt asks a factory again with the name of each base class; answering only for the object's
    // own class keeps it to one question. Null leaves the object to Qt's other factories.
    auto* w = qobject_cast<QWidget*>(object);
    if (w == nullptr || key != QLatin1String(object->metaObject()->className())) return nullptr;
    if (w->property(OVERLAY_CHILDREN_PROPERTY).toBool()) return new QAccessibleWidget(w, QAccessible::Client);
    if (QAccessibleInterface* dialog = dialog_interface(object)) return dialog;
    return common::cell_action_view(object);
}

}  // namespace

void install(QObject* app) {
    // The property doubles as the installed mark, so a second call adds neither another filter nor
    // another factory.
    if (app == nullptr || app->property(FILTER_MARKER_PROPERTY).value<QObject*>() != nullptr) return;
    QAccessible::installFactory(window_factory);
    auto* filter = new ShowAligner(app);
    app->setProperty(FILTER_MARKER_PROPERTY, QVariant::fromValue<QObject*>(filter));
    app->installEventFilter(filter);
    // Qt runs the filter installed last first, so the dialog keys filter sees each event before
    // the ShowAligner does.
    install_dialog_keys(app);
}

}  // namespace kelvara::ui::accessibility
