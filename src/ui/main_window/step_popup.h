// The pop-up in which one data step is edited. The step's panel writes each
// committed edit straight into the open project, so OK only checks that no
// invalid entry is left; Cancel, Esc and the close button put back the
// project, the results, the modified flag and the undo history as they were
// when the pop-up opened, without refitting the canvas. Changes that reach
// the project meanwhile from outside the pop-up (the command line, the
// window pipe, the shared history) are kept: Cancel takes back only the
// pop-up's own edits, and refuses, saying why, when the two touch the same
// values; the document brackets each such change (its OutsideChange).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QSize>
#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "ui/main_window/main_window.h"

class QDialogButtonBox;
class QEvent;
class QHideEvent;
class QKeyEvent;
class QLineEdit;
class QCloseEvent;
class QResizeEvent;
class QWidget;

namespace kelvara::ui::main_window {

class StepPanelPopup : public StepPopup {
    Q_OBJECT

public:
    // The widest a table column counts when the pop-up sums its columns.
    static constexpr int MAX_COLUMN_WIDTH = 190;
    static constexpr int BUTTON_WIDTH = 75;
    // Room left beside the pop-up on its screen.
    static constexpr int SCREEN_MARGIN_W = 40;
    static constexpr int SCREEN_MARGIN_H = 60;
    // How far in from the canvas' top left corner the pop-up's frame opens.
    static constexpr int POPUP_INSET = 8;
    // Follow-up grow checks posted after one showing.
    static constexpr int MAX_GROW_PASSES = 3;
    // Room a window manager's title bar takes beside the title: the window
    // icon and the buttons to shrink, enlarge and close the window.
    static constexpr int TITLE_BAR_ROOM = 112;

    StepPanelPopup(MainWindow& win, Step step, QWidget* panel);

    Step step() const override { return step_; }
    void open_popup() override;
    void take_snapshot() override;
    bool validate_draft(bool keep_focus = false) override;
    void commit_typing() override;

    // OK: true when the pop-up closed, false when an invalid entry keeps it open.
    bool accept_edits();
    // Cancel as the user asks for it (button, Esc, close button): false when
    // it is refused because outside changes and the pop-up's own edits touch
    // the same values; the pop-up then stays open and says why.
    bool cancel_edits();
    // QDialog's accept and reject: the window's own closing of its pop-ups.
    // reject never refuses: the window calls it only before it replaces the
    // whole project, so a refused restore would have nothing left to keep.
    void accept() override;
    void reject() override;

    // After a change that did not come from this pop-up (the document's
    // outside change); before is the project just before it.
    void note_outside_change(const core::Project& before);
    // Lays an outside change of the load test over what Cancel puts back
    // (its levels and its other fields); false when the two collide.
    bool lay_levels_over(const core::Project& before, core::Value& base);

    bool has_snapshot() const { return snapshot_.has_value(); }
    const std::optional<QSize>& remembered_size() const { return remembered_size_; }
    void forget_size() override { remembered_size_.reset(); }
    QDialogButtonBox* button_box() const { return buttons_; }
    QWidget* panel() const { return panel_; }

    // ---- popup_sizing.cpp ----
    // Sizes the pop-up (remembered size or content size), shows it in front,
    // fixes its buttons and grows it to fit.
    void show_sized();
    void pin_buttons();
    void grow_if_short();
    // The width at which no column of the panel's tables is cut.
    int uncut_width() const;
    // The width at which a panel that scrolls down keeps its widest row
    // beside the scroll bar; 0 while it does not scroll.
    int scrolled_width() const;
    // Widens the pop-up by its scroll bar's width where its panel scrolls
    // down (scrolled_width), up to its screen's free area, and places it
    // again where it is opening; before_map in its show event.
    void widen_for_scroll_bar(bool before_map);
    // The largest the pop-up grows: its screen's free area less the margins,
    // and no taller than the room below the main window's toolbar; no limit
    // off any screen.
    // Where the Command Line stands at the canvas' right edge, the x left
    // of which a pop-up keeps clear of it; none without one on show.
    std::optional<int> command_line_left(const QWidget& canvas) const;
    // The width the pop-up's content needs at the least.
    int least_width() const;
    // The width between the canvas' left edge and the Command Line, where
    // the pop-up's content fits there; no limit where not.
    int room_left_of_command_line(const QWidget& canvas) const;
    QSize screen_limit() const;
    int grow_passes() const { return grow_passes_; }
    // The width at which the title bar shows the whole title.
    int title_width() const;
    // The content's size, and at least as wide as the whole title: the
    // pop-up is never made so narrow that the title bar cuts its title.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* ev) override;
    bool event(QEvent* ev) override;
    void hideEvent(QHideEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    // What a run left on the document when the pop-up opened.
    struct ResultsSnapshot {
        document::Results results;
        bool modified = false;
        // How many saved states the document had taken: a save made while
        // the pop-up is open leaves the flag to what the restored project is.
        std::uint64_t saved_states_taken = 0;
        QString status;
    };
    struct HistorySnapshot {
        std::vector<core::Project> undo;
        std::vector<core::Project> redo;
    };

    // Typing in a field of the pop-up that was not yet committed when an
    // outside change started: the field, its text and cursor, and what it
    // showed of the project then.
    struct Typing {
        QPointer<QLineEdit> box;
        QString typed;
        int cursor = 0;
        QString shown;
    };
    // Takes note of the typing before an outside change, and puts it back
    // after the change refilled the panel, when the change left that
    // field's value as it was; a change of that very value shows instead.
    void note_typing();
    void keep_typing();

    void restore_snapshot();
    // The modified flag once Cancel has restored: restored_flag, unless the
    // project was saved while the pop-up was open.
    bool modified_after_cancel(bool restored_flag) const;
    void restore_around_outside_changes();
    // Keeps the undo step an outside change took, as Cancel would leave it.
    void note_outside_step(const core::Project& before);
    void release_focus_without_commit();
    void commit_typed_without_keyboard();
    void refill_panel();
    void drop_snapshot();

    MainWindow& win_;
    Step step_;
    std::optional<core::Project> snapshot_;
    // The project as it was when an outside change started.
    std::optional<core::Project> outside_before_;
    std::optional<ResultsSnapshot> results_snapshot_;
    std::optional<HistorySnapshot> history_snapshot_;
    // The project's document as Cancel would leave it, its load-test levels
    // apart: the opening's document with every outside change laid over it.
    core::Value cancel_target_;
    // The levels Cancel would leave, shared with the project's copies.
    core::project::SharedList<core::LoadTestLevel> cancel_levels_;
    bool outside_changed_ = false;
    // The undo steps the outside changes took, each the project before its
    // change as Cancel would have left it then: a Cancel around them puts
    // these after the opening's steps, so that an undo takes back an outside
    // change and never brings back the pop-up's edits. None once a change
    // took steps otherwise than one or none.
    std::optional<std::vector<core::Project>> outside_steps_;
    std::size_t outside_undo_size_ = 0;
    // An outside change touched a value the pop-up had edited.
    bool entangled_ = false;
    // Whether the history was told that this pop-up opened, and not yet
    // that it closed.
    bool history_told_ = false;
    std::optional<QSize> remembered_size_;
    bool growing_ = false;
    int grow_passes_ = 0;
    // Where the frame of a pop-up opening over the canvas goes, until it is
    // shown.
    std::optional<QPoint> opening_corner_;
    QDialogButtonBox* buttons_ = nullptr;
    QWidget* panel_ = nullptr;
    std::optional<Typing> typing_;
};

namespace detail {

// Lays the change before -> after over base, map key by map key; false when
// base already differs from before where the change applies (base is then
// left partly updated).
bool lay_over(core::Value& base, const core::Value& before, const core::Value& after);

}  // namespace detail

}  // namespace kelvara::ui::main_window
