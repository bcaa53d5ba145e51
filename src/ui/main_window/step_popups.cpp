/*
 * Keeps the window's pop-ups in two lists, those asked for and those made ahead, and walks the
 * first to fence, close, check or commit the ones on show. A pop-up moves from the second list to
 * the first when popup is called for its step, so it stands in one list at a time. The flows that
 * close, check or commit walk a copy of the list, while the lookups walk the list itself.
 */
#include "ui/main_window/step_popups.h"

#include <utility>

#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

QString fence_text(Step step) {
    return QStringLiteral("Close \u201C") + common::step_label(step) + QStringLiteral("\u201D first.");
}

StepPopup* StepPopups::popup(Step step) {
    for (const auto& [shown, popup] : popups_) {
        if (shown == step) return popup;
    }
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if (it->first != step) continue;
        // The panel was not refilled when it moved: it is as stale as the
        // window left it, and is brought up to date as at any first asking.
        (void)win_.panel_widget(step);
        // The entry is copied before erase, which invalidates the iterator; returning at once
        // keeps the loop from advancing it.
        popups_.push_back(*it);
        ahead_.erase(it);
        return popups_.back().second;
    }
    StepPopup* made = create_step_popup(win_, step, win_.panel_widget(step));
    popups_.emplace_back(step, made);
    return made;
}

void StepPopups::make_ahead(Step step) {
    for (const auto& list : {&popups_, &ahead_}) {
        for (const auto& [made, popup] : *list) {
            if (made == step) return;
        }
    }
    // The const panel_widget hands over the panel as it stands; popup does the filling when the
    // step is first asked for.
    ahead_.emplace_back(step, create_step_popup(win_, step, std::as_const(win_).panel_widget(step)));
}

StepPopup* StepPopups::fencing_popup(Step step) const {
    for (const auto& [shown, popup] : popups_) {
        if (popup != nullptr && shown != step && popup->isVisible()) return popup;
    }
    return nullptr;
}

bool StepPopups::fenced(Step step) const {
    StepPopup* other = fencing_popup(step);
    if (other == nullptr) return false;
    other->raise();
    other->activateWindow();
    // The message names the step whose pop-up is in the way, not the step that was asked for.
    win_.status_bar().set_message(fence_text(other->step()));
    return true;
}

void StepPopups::close_all(bool discard) {
    // Copy: a pop-up's close may make another pop-up (never in practice, but
    // the registry must not change under the walk).
    const Registry registry = popups_;
    for (const auto& [step, popup] : registry) {
        if (popup == nullptr || !popup->isVisible()) continue;
        if (discard) {
            popup->reject();
        } else {
            popup->accept();
        }
    }
}

bool StepPopups::validate_open_drafts() {
    const Registry registry = popups_;
    for (const auto& [step, popup] : registry) {
        // The walk ends at the first pop-up that fails, so those after it are neither checked nor
        // have their typing committed.
        if (popup != nullptr && popup->isVisible() && !popup->validate_draft(true)) return false;
    }
    return true;
}

void StepPopups::commit_typing() {
    const Registry registry = popups_;
    for (const auto& [step, popup] : registry) {
        if (popup != nullptr && popup->isVisible()) popup->commit_typing();
    }
}

bool StepPopups::in_open_popup(const QWidget* widget) const {
    for (const auto& [step, popup] : popups_) {
        if (popup != nullptr && popup->isVisible() && popup->holds(widget)) return true;
    }
    return false;
}

void StepPopups::delete_all() {
    for (auto& [step, popup] : popups_) delete popup;
    // Emptying the lists leaves no dangling pointers, and a second call finds nothing to delete.
    popups_.clear();
    for (auto& [step, popup] : ahead_) delete popup;
    ahead_.clear();
}

}  // namespace kelvara::ui::main_window
