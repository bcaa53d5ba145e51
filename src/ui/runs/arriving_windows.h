// A window that comes up as work ends (the Results pop-up and the message
// box a run opens as it ends, an export's "Saved:" message) while the
// keyboard is in a field the user types in takes none of that typing, and
// no key is ever sent again: the keys keep going to the field through the
// toolkit's own path, so the input method, dead keys, Compose, Num Lock and
// the keyboard's layout work as they do anywhere else.
//  - The window is shown without taking the keyboard, and with its modality
//    off, since Qt drops every key the window system sends to a window a
//    modal box blocks. Its own input stays deaf: a key the window manager
//    hands it anyway presses none of its buttons, and the keyboard is asked
//    back for the field.
//  - It takes the keyboard (asking the window manager with the time of the
//    last event, as any activation does) once the typing has paused for a
//    second, measured from the later of the last key and its showing, with
//    the events already come in handled first, or when the user clicks it.
//    So a box that comes up just as the next line is begun is not closed by
//    that line either.
//  - From its showing until it is closed the windows it would have blocked
//    get none of the user's input, as a modal box's do: while it waits only
//    the typing in the field goes through.
//  - Where the window system gives every window the keyboard as it maps it,
//    and no other window on request (a Wayland compositor without
//    xdg-activation, such as Weston), the window is not put on the screen
//    until that pause, or until the user clicks a window it blocks: to the
//    program it is up (a modal box's loop runs), but no key typed before it
//    is on the screen can reach it. A compositor that honours activation
//    (KWin, mutter) has the window on the screen at once, as X does
//    (compositor_focus.h).
// A window the user asks for (a dialog a key, a shortcut or a click opens
// once the work is over, as Ctrl+O's file dialog) is never one of them: the
// keys typed next are for it.
#pragma once

#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ui/runs/compositor_focus.h"

class QAbstractItemView;
class QEvent;
class QKeyEvent;
class QWidget;

namespace kelvara::ui::runs {

class ArrivingWindows : public QObject {
    Q_OBJECT

public:
    // The longest pause between two keys of one typing, a person's.
    static constexpr int GUARD_MS = 1000;

    // The application's one watcher, installed on first use (the window
    // makes it as it opens, before anything is typed).
    static ArrivingWindows& instance();

    // A key typed at target during the work that the work's input lock
    // took (its action waits for the work's end, run_end_keys.h) or handed
    // to target itself: typing across the work.
    void note_typed_during_work(QWidget* target, const QKeyEvent& key);

    // Whether the action of a key typed at target during the work is
    // dropped at its end: target takes no text and a window that came up
    // under the typing stands over it.
    bool stale_for(const QWidget* target) const;

    // Whether window came up under the typing and has not taken the
    // keyboard yet.
    bool guards(const QWidget* window) const;

    // The field a waiting box that came up under the typing hands the keys
    // it is given on to, or none (window is no such box, or the field has
    // gone).
    QWidget* field_for(const QWidget* window) const;

    // Whether a key was typed in window within the pause that ends a
    // typing: the person may be typing there still.
    bool typed_lately_in(const QWidget* window) const;
    // The widget the last key was typed for (null once it is gone).
    QWidget* typed_at() const { return typed_at_; }

    // The box the user has to close before the windows under it take
    // input again: Qt's modal one, or one that came up under the typing
    // with its modality put off. None when no such box is up.
    static QWidget* modal_box();

    // The pause taken as the end of a typing: GUARD_MS, or longer for a
    // build that runs many times slower than the one people use (under a
    // sanitizer), whose keys a person's pace would leave a second apart.
    // A pause set anew counts for the windows waiting now too: set shorter
    // than the time since the last key, it is over at once.
    int pause_ms() const { return pause_ms_; }
    void set_pause_ms(int ms);

    // Whether the window system gives each window the keyboard as it puts
    // it on the screen, whatever the program asks (a Wayland compositor):
    // there a run's progress is shown inside the window it belongs to, and
    // a window that comes up under the typing takes the way the compositor
    // leaves (arriving_way). Set by the platform at start.
    bool mapping_takes_keyboard() const { return mapping_takes_keyboard_; }
    void set_mapping_takes_keyboard(bool on) { mapping_takes_keyboard_ = on; }
    ArrivingWay arriving_way() const { return way_; }
    void set_arriving_way(ArrivingWay way) { way_ = way; }

    bool eventFilter(QObject* watched, QEvent* ev) override;

protected:
    bool event(QEvent* ev) override;

private:
    struct Arrived {
        QPointer<QWidget> window;
        // The field typed in when it came up, and its window.
        QPointer<QWidget> typed_at;
        // What the window was before it came up without the keyboard.
        Qt::WindowModality modality = Qt::NonModal;
        bool showed_without_activating = false;
        bool took_no_focus = false;
        // Kept off the screen until it takes the keyboard.
        bool off_screen = false;
        // The windows up when it came, which it blocks while it is up.
        std::vector<QPointer<QWidget>> under;
        // Not yet given the keyboard.
        bool waiting = true;
        // The keyboard was asked back for the field once already.
        bool handed_back = false;
        qint64 shown_at = 0;
        // The time of the last key typed in a field as it came: keys typed
        // in the field since are the typing it came up under.
        quint64 stamp_at_show = 0;
    };

    ArrivingWindows();
    static bool is_passing(const QWidget* w);
    // The user's own input: a click, or a key other than typing in a field.
    void note_request(const QWidget* target, const QKeyEvent* key);
    void note_typed(QWidget* target, const QKeyEvent& key);
    void window_shown(QWidget* window);
    void window_hidden(QWidget* window);
    void window_activated(QWidget* window);
    // It waits no more and is a window as any other, put on the screen
    // and raised; give_keyboard also activates it, and releases first the
    // ones that came before it, which stand under it.
    void release(Arrived& arrived);
    void give_keyboard(Arrived& arrived);
    // A box raised (and activated once it has the keyboard) over window,
    // which it blocks: Qt's own modal box, or one that came up under the
    // typing.
    void keep_box_above(QWidget* window);
    // Where the keys a waiting box is handed go: the field the keyboard is
    // in, in the window typed in; none once that field is gone.
    static QWidget* field_of(const Arrived& arrived);
    // Puts a window kept off the screen on it.
    static void map_now(Arrived& arrived);
    void look_for_pause();
    void pause_seen();
    // The window came up under the typing and is up, or none.
    Arrived* arrived_as(const QWidget* window);
    const Arrived* arrived_as(const QWidget* window) const;
    // The box that keeps the user's input from widget's window, or none.
    const Arrived* blocking(const QWidget* widget) const;
    // Whether a user's event at widget goes through: false when a box that
    // came up under the typing keeps it; box_lets_through for the box's own.
    bool lets_through(QWidget* widget, QEvent* ev);
    bool box_lets_through(Arrived& a, QWidget* widget, QEvent* ev);
    // A shortcut, or the window system's close, held from a window a box
    // blocks (and a waiting box's own shortcuts).
    bool held_from_window(QObject* watched, QEvent* ev);

    // The widget typed at last (outside the windows that came up under
    // the typing).
    QPointer<QWidget> typed_at_;
    QElapsedTimer clock_;
    // When the last key reached the program, by the watcher's clock.
    qint64 key_at_ = -1;
    // The key event last seen, and its time (it is seen again at each
    // parent it passes).
    quint64 last_seen_stamp_ = 0;
    int last_key_ = 0;
    // The time of the last key typed in a field, by the window system.
    quint64 last_stamp_ = 0;
    std::vector<Arrived> arrived_;
    // Fires a pause after the last key or showing; the pause is taken once
    // the events come in meanwhile have been handled.
    QTimer quiet_;
    // Work has ended and the user has asked for nothing since (no click,
    // no key but typing in a field): a window shown now is the work's, not
    // the user's.
    bool work_ended_ = false;
    int pause_ms_ = GUARD_MS;
    bool mapping_takes_keyboard_ = false;
    ArrivingWay way_ = ArrivingWay::on_screen;
};

// Whether widget takes typed text (an editable field, or a table whose
// current cell a key typed starts editing).
bool takes_text(const QWidget* widget);
bool edits_by_typing(const QAbstractItemView& view);

}  // namespace kelvara::ui::runs
