// A window that comes up as work ends while the user types on across the
// work (the Results pop-up and the message box a run opens as it ends, an
// export's "Saved:" message, a dialog a kept key would open) takes none of
// that typing, whichever window the window manager activates for it:
//  - the keys typed before it appeared go to the widgets they were typed at
//    (held_keys.h); one kept for a control that takes no text (a button) is
//    dropped once such a window is up over it, so it opens nothing;
//  - while the typing goes on, each typing key (a letter, a space, Return
//    or Backspace on a line that holds text) aimed at the window goes on to
//    the field the user was typing in, or nowhere if that takes no text,
//    and fires none of the window's shortcuts: its buttons are not pressed;
//  - once the user pauses (GUARD_MS without a key), clicks it, or presses
//    a key of its own (Tab, Escape, an arrow), it takes the keyboard as any
//    window does, so a box read is closed with Return or Space.
// A window the user asks for (a dialog a key, a shortcut or a click opens
// once the work is over, as Ctrl+O's file dialog) is never one of them: the
// keys typed next are for it. No window's parent or modality is touched.
#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QEvent;
class QKeyEvent;
class QWidget;
class QWindow;

namespace kelvara::ui::runs {

class ArrivingWindows : public QObject {
    Q_OBJECT

public:
    // The longest pause between two keys of one typing, a person's.
    static constexpr int GUARD_MS = 1000;

    // The application's one watcher, installed on first use (the window
    // makes it as it opens, before anything is typed).
    static ArrivingWindows& instance();

    // A key typed at target and kept for later (held_keys.h): typing
    // across the work.
    void note_kept(QWidget* target, const QKeyEvent& key);

    // Whether a key kept for target is dropped when handed on: target takes
    // no text and a window that came up under the typing stands over it.
    bool stale_for(const QWidget* target) const;

    // Whether window came up under the typing and the user has not turned
    // to it since.
    bool guards(const QWidget* window) const { return guarded_.contains(window); }

    // The pause taken as the end of a typing: GUARD_MS, or longer for a
    // build that runs many times slower than the one people use (under a
    // sanitizer), whose keys a person's pace would leave a second apart.
    int pause_ms() const { return pause_ms_; }
    void set_pause_ms(int ms) { pause_ms_ = ms; }

    // The box that came up under the typing, is modal and blocks target
    // (Qt's window for the keys the server sends now), whose keys Qt would
    // drop: the keys are held back for it (server_keys.h). None otherwise.
    QWidget* box_blocking(const QWindow* target) const;

    // The watcher's clock, in milliseconds: the pause before a key is the
    // time between the two keys' arrivals by it.
    qint64 now_ms() const { return clock_.elapsed(); }

    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    ArrivingWindows();
    // Notes a key typed at target; returns the pause before it in
    // milliseconds.
    qint64 note_typed(QWidget* target, const QKeyEvent& key, bool kept);
    // The user's own input: a click, or a key other than typing in a field.
    void note_request(const QWidget* target, const QKeyEvent* key);
    void window_shown(QWidget* window);
    void let_go(const QWidget* window);
    void activate_at_once(QWidget* box);
    // A key at a window that came up under the typing, pause after the
    // key before it.
    bool key_at_guarded(QWidget* widget, QKeyEvent& key, qint64 pause);
    bool is_typing_key(const QKeyEvent& key) const;

    // The milliseconds since the last typed key reached the program; the
    // most there are before any has.
    qint64 since_key() const;

    // The widget the last typed key went to, and when it reached the
    // program (the clock's time; none before the first key).
    QPointer<QWidget> typed_at_;
    QElapsedTimer clock_;
    std::optional<qint64> key_at_;
    // The typing has gone on across work since its last pause.
    bool across_work_ = false;
    // The key last noted (it is seen again at each parent it passes), and
    // the pause before it.
    quint64 last_time_ = 0;
    int last_key_ = 0;
    qint64 last_pause_ = 0;
    // Windows that came up under the typing, with the widget typed at then.
    QHash<const QWidget*, QPointer<QWidget>> guarded_;
    // Keys whose press went on to the field typed in: their release too.
    QSet<int> carried_;
    // Work the typing ran across has ended and the user has asked for
    // nothing since (no click, no key but typing in a field): a window shown
    // now is the work's, not the user's.
    bool work_ended_ = false;
    int pause_ms_ = GUARD_MS;
};

// Whether widget takes typed text (an editable field).
bool takes_text(const QWidget* widget);

}  // namespace kelvara::ui::runs
