// The report figures as the report library and the scripting session reach
// them: the figure module (libkelvara_figures.so, Qt Widgets) is loaded on
// the first picture or report figure, as the PDF module is on the first
// PDF, so that the console program needs neither a display nor the window's
// code until it draws. The window links the module and calls
// figure_rendering.h directly. This header holds no Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "core/project/records.h"
#include "reports/content/report_figures.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::figures {

// What a figure draws from: the project and the results of its last run
// (the load cases, the pile model, the special-analysis outcomes), and the
// camera of the 3D view in degrees (the window's own, else its defaults).
// Figures only read it.
struct FigureSource {
    const core::Project& project;
    const api::SessionResults& results;
    double yaw = 34.0;
    double pitch = 22.0;
};

// The module's services to a process without a window.
struct FigureModule {
    // One picture of a view word ("model2d" when none): "model2d",
    // "model3d" or a result kind with values. CommandError "Unknown view
    // ..." or "Nothing to draw for view ..."; OSError on a machine without
    // fonts. The characters it draws as empty boxes, as no font of the
    // machine has them, go to `boxed` when given, and the words of its
    // texts that hold characters no document may hold to `removed`.
    Picture (*picture)(const FigureSource& source, const std::optional<std::string>& view, std::u32string* boxed,
                       std::vector<std::string>* removed);
    // Inserts the figures that the figure words pick (choice_from_words)
    // into the report, as the report builder inserts its own. Before each
    // figure it tells `steps` (when given) "figure N of M" and stops with
    // ExportCancelled when the cancel request is set.
    void (*add_word_figures)(Report& report, const FigureSource& source, const std::vector<std::string>& words,
                             const api::ProgressSteps& steps);
};

}  // namespace kelvara::reports::figures

// The module's entry, found by name. Figures need a widget application:
// the caller makes the off-screen one first where the process has none;
// a process that runs a plain GUI application is refused (CommandError)
// at the first drawing.
extern "C" const kelvara::reports::figures::FigureModule* kelvara_report_figures();
