// The status bar of the main window: the message field on the left, the one
// channel for the window's one-line messages, and on the right the command
// toggle and five read-outs (mode, elevation under the pointer, units, zoom,
// modified marker). It keeps the text that reported the last run's results,
// so that the message is taken back once those results are dropped.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QWidget;

namespace kelvara::ui::canvas {
class CanvasView;
}

namespace kelvara::ui::main_window {

class MainWindow;
struct FrameWidgets;

// The status text that takes back a run's report once its results are gone.
inline constexpr const char* RESULTS_CLEARED_TEXT = "Results cleared \u2014 the project changed since the analysis";

class StatusBar {
public:
    explicit StatusBar(MainWindow& win);
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    // Makes the fields on the window's status bar into frame; the zoom
    // read-out follows canvas when there is one.
    void build(FrameWidgets& frame, canvas::CanvasView* canvas);

    void set_message(const QString& text);
    // Empties the message field when it still shows text.
    void withdraw_message(const QString& text);
    // The message that reports a run's results: shown, and taken back once
    // the results are dropped.
    void set_results_message(const QString& text);
    // The results are back with the message that reported them (a step
    // pop-up's Cancel): shown again where the drop's notice stands.
    void restore_results_message(const QString& text);
    const QString& results_message() const { return results_message_; }
    // The document's results changed: a dropped run takes its report with it.
    void follow_results();

    // The elevation under the pointer at scene_pos.
    void show_elevation(QPointF scene_pos);
    // The mode and units read-outs and the canvas' ruler unit, from the project.
    void update_mode();
    // The modified marker: "● Modified" or "Saved".
    void show_modified(bool modified);

    // The monospaced font of the read-outs.
    const QFont& mono_font() const { return mono_font_; }

private:
    QWidget* separator();

    MainWindow& win_;
    QFont mono_font_;
    // What set_results_message last showed; empty once the results are gone.
    QString results_message_;
};

}  // namespace kelvara::ui::main_window
