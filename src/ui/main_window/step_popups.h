// The registry of the window's step pop-ups: the pop-up of each data step,
// registered at its first opening and kept for the window's life, the flows
// that close or check every open one, and the active step with the one way
// to change it and the gates that say which steps can be used. An open
// pop-up fences every other step: two pop-ups open at once would let one's
// Cancel throw away the other's edits.
#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

#include "ui/common/steps.h"

class QWidget;

namespace kelvara::ui::main_window {

using common::Step;
class MainWindow;

// The pop-up of one data step as the window sees it. The step pop-up
// (step_popup.h) is the one implementation; the registry and the flows
// that close or validate every open pop-up use only this face.
class StepPopup : public QDialog {
public:
    using QDialog::QDialog;
    virtual Step step() const = 0;
    // Opens the pop-up: a hidden one first snapshots the project; then it is
    // shown, raised and given the focus.
    virtual void open_popup() = 0;
    // Takes a fresh snapshot, so that a later Cancel keeps what is in the
    // project now.
    virtual void take_snapshot() = 0;
    // True when no invalid unfinished entry is left; otherwise the faulty
    // field stays on show for correction. The focused field's text counts
    // first: it is committed as leaving the field commits it, and with
    // keep_focus the keyboard stays in the field, so that typing goes on
    // there.
    virtual bool validate_draft(bool keep_focus = false) = 0;
    // Commits the focused field's text, the keyboard staying in the field:
    // what was typed there during work reaches the project as the work ends.
    virtual void commit_typing() = 0;
    // Whether widget is one of the pop-up's fields.
    bool holds(const QWidget* widget) const { return widget != nullptr && isAncestorOf(widget); }
    // Forgets the size the user dragged the pop-up to, so that its next
    // showing starts from its size hint again (Window ▸ Reset Layout).
    virtual void forget_size() {}
};

class StepPopups {
public:
    using Registry = std::vector<std::pair<Step, StepPopup*>>;

    explicit StepPopups(MainWindow& win) : win_(win) {}
    StepPopups(const StepPopups&) = delete;
    StepPopups& operator=(const StepPopups&) = delete;

    // ---- the active step (step_switch.cpp)
    // The step the sidebar shows checked, whose panel draws the canvas and
    // answers its clicks.
    Step current_step() const { return current_; }
    // Enables the steps the project allows, in the sidebar and the menus,
    // and each panel's controls for the project's mode; a step that is no
    // longer allowed gives way to the Project step.
    void apply_gating();
    // Makes step the active one, when the project allows it, and with open
    // shows its pop-up, unless another step's open pop-up fences it.
    void set_active(Step step, bool open = true);

    // ---- the pop-ups (step_popups.cpp)
    // The pop-up of step, made with its panel at the first asking (or
    // taken from those made ahead).
    StepPopup* popup(Step step);
    // Makes the pop-up of step now, its panel moved into it, without
    // registering it: Qt restyles every control of a panel that moves, so
    // a panel moved while it holds little costs its first opening nothing
    // later, when it may hold a choice box in each of a screen of rows.
    void make_ahead(Step step);
    // The pop-ups in the order they were first asked for.
    const Registry& registry() const { return popups_; }
    // The first visible pop-up of a step other than step, or null.
    StepPopup* fencing_popup(Step step) const;
    // True when another step's pop-up is open: that one is brought to the
    // front and the status bar says to close it first.
    bool fenced(Step step) const;
    // Closes every open pop-up: Cancel's restore when discard, else OK's.
    void close_all(bool discard = false);
    // False as soon as an open pop-up keeps an invalid entry on show; the
    // keyboard stays in the field the user types in (work follows, and the
    // typing goes on across it).
    bool validate_open_drafts();
    // Every open pop-up's commit_typing.
    void commit_typing();
    // Whether widget is a field of an open pop-up.
    bool in_open_popup(const QWidget* widget) const;
    // The pop-ups go with the panels they hold (the window's end).
    void delete_all();

private:
    MainWindow& win_;
    Step current_ = Step::project;
    Registry popups_;
    // Made ahead and not yet asked for.
    Registry ahead_;
};

// The status text that refuses a switch while step's pop-up is open:
// Close “<label>” first.
QString fence_text(Step step);

// The pop-up of step holding panel (step_popup.cpp).
StepPopup* create_step_popup(MainWindow& win, Step step, QWidget* panel);

}  // namespace kelvara::ui::main_window
