// The window's side of the Results / Graphics browser: the stored
// special-analysis results as the browser's entries read them, and the
// charts and tools the browser asks the Results step for, opened over the
// browser so that it stays open behind them.
#pragma once

#include "core/base/value.h"
#include "core/special/outcome.h"
#include "ui/dialogs/results_browser/results_browser.h"

class QWidget;

namespace kelvara::ui::panels {

class PanelHost;

// The stored results by key, as the browser lists them: every analysis
// that left a result (a failure text in its place is no result), the LRFD
// check's records as their maps under "lrfd".
core::Map browser_special(const core::special::SpecialOutcomes& stored);

// Opens what the request names, over browser: the input profile charts,
// the section curves (computed on the worker), the axial-thrust tool (an
// accepted change is one undo step), a stored special result or stiffness
// curve, or the model's drawing on the canvas. The result charts and the
// generated p-y curves belong to the step itself and are left alone here.
void open_browser_request(PanelHost& host, const dialogs::results_browser::BrowserRequest& request, QWidget* browser);

}  // namespace kelvara::ui::panels
