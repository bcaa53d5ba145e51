// The Results step's widgets that show a run's results, and their state
// before any run: the plot cleared, the hints asking for a run, the result
// buttons off. The results panel goes back to that state whenever the
// document drops its results.
#pragma once

#include <vector>

#include <QPointer>

class QAbstractButton;
class QGraphicsScene;
class QLabel;
class QObject;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::panels {

inline constexpr const char* RESULT_PLOT_HINT = "Run an analysis (F9), then pick a plot above.";
inline constexpr const char* RESULT_SUMMARY_HINT = "Run an analysis (F9) to compute the pile response.";

struct ResultWidgets {
    QPointer<QGraphicsScene> plot_scene;
    QPointer<QLabel> plot_hint;
    QPointer<QLabel> summary;
    QPointer<QAbstractButton> summary_button;
    QPointer<QAbstractButton> py_curves_button;
    QPointer<QAbstractButton> report_button;
    std::vector<QPointer<QAbstractButton>> plot_buttons;

    // The state before any run; widgets that are gone are passed over.
    void reset() const;
};

// Resets widgets each time doc is left without results, for as long as
// context lives.
void reset_when_results_dropped(document::ProjectDocument& doc, ResultWidgets widgets, QObject* context);

}  // namespace kelvara::ui::panels
