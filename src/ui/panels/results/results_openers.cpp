// The Results step's openers: the results browser, the computed p-y
// curves, the load case table, and the enlargement of the chart area.
#include <algorithm>
#include <memory>

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/project/same_saved.h"
#include "ui/canvas/plot_view.h"
#include "ui/common/dialogs.h"
#include "ui/window_keeper/window_keeper.h"
#include "ui/dialogs/input_data/py_curves_dialog.h"
#include "ui/dialogs/load_case_summary/load_case_summary.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/results/browser_requests.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {

// Opens the dialogs that show a run's results and switches the step's window between its own size
// and an enlarged one. The openers take their data from the project document and hand the dialogs
// to a modal run, and choices made in the browser come back through a callback to the panel's own
// methods. Of the openers, the p-y curves one also writes to the project, once its dialog has
// closed. The enlargement remembers the former geometry in the panel and ends in a deferred refit
// of the chart.
QRect enlarged_geometry(const QRect& g, const QRect& screen) {
    // A window 800 wide and 400 high at (100, 300) on a 1920 by 1080 area at the origin gets width
    // 880, x 60, top 16 and height 684, so its bottom stays at 700.
    const int width = std::min(static_cast<int>(g.width() * 1.1), screen.width() - 32);
    const int centre = g.x() + g.width() / 2;
    // Grows evenly about the old centre, then shifts to keep 16 pixels free at either side.
    const int x = std::max(screen.x() + 16, std::min(centre - width / 2, screen.x() + screen.width() - width - 16));
    const int bottom = g.y() + g.height();
    const int top = std::max(screen.y() + 16, bottom - (screen.height() - 32));
    // Never lower than before: where the old top lay above the margin, the height is kept and the
    // bottom moves down instead.
    return {x, top, width, std::max(g.height(), bottom - top)};
}

void ResultsPanel::toggle_enlarged() {
    if (panel_ == nullptr) return;
    auto* dialog = qobject_cast<QDialog*>(panel_->window());
    if (dialog == nullptr || !dialog->isVisible()) return;
    const QScreen* screen = dialog->screen();
    if (screen == nullptr) return;
    const QRect area = window_keeper::screen_free_area(*screen);
    if (area.isEmpty()) return;
    // The saved geometry is also the state: it holds a value only while the window is enlarged, so
    // it has to be taken before the window is resized.
    if (!small_geometry_) {
        small_geometry_ = dialog->geometry();
        summary_box_->hide();
        plot_box_->hide();
        controls_->hide();
        dialog->setGeometry(enlarged_geometry(dialog->geometry(), area));
        // The margins above leave no room for every desktop's title bar.
        window_keeper::keep_on_screen(*dialog);
        enlarge_button_->setText(QStringLiteral("  Collapse"));
        enlarge_button_->setAccessibleName(QStringLiteral("Collapse"));
    } else {
        // Copied out first, since the reset destroys the stored value.
        const QRect before = *small_geometry_;
        small_geometry_.reset();
        controls_->show();
        summary_box_->show();
        plot_box_->show();
        dialog->setGeometry(before);
        enlarge_button_->setText(QStringLiteral("  Expand"));
        enlarge_button_->setAccessibleName(QStringLiteral("Expand"));
    }
    refit_later();
}

void ResultsPanel::refit_later() {
    // A zero timer runs once control is back in the event loop, so the fit can use the view's new
    // size. With the view as its context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, view_, [view = QPointer<canvas::PlotView>(view_), this] {
        if (!view) return;
        // redraw_plot fits the chart only while this flag is set, and clears it once it has
        // fitted.
        view->set_fit_once(true);
        view->set_user_adjusted(false);
        redraw_plot();
    });
}

void ResultsPanel::open_results_browser() {
    namespace rb = dialogs::results_browser;
    document::ProjectDocument& doc = document();
    rb::BrowserInputs inputs;
    inputs.project = &doc.project();
    if (doc.load_cases() != nullptr) {
        // The browser gets its own copy of the results, and of the model below; either stays null
        // where the document has none.
        inputs.results = std::make_shared<const document::LoadResults>(*doc.load_cases());
    }
    if (doc.model() != nullptr) inputs.model = std::make_shared<const core::model::PileModel>(*doc.model());
    inputs.special = browser_special(doc.results().run.special);
    // The project is copied as it is now and compared with the live one at each call, while the
    // document is held by reference and must outlive the callback.
    inputs.still_current = [&doc, started = doc.project()] {
        return core::project::same_saved(doc.project(), started);
    };
    // What the browser asks for opens over it; it closes itself after a
    // result chart or the model's drawing is picked.
    rb::ResultsBrowser* browser = nullptr;
    // The browser is captured by reference because it is created after this callback; the local is
    // gone once this method returns, so requests have to arrive during the modal run.
    const auto on_request = [this, &browser](const rb::BrowserRequest& r) {
        if (r.kind == rb::BrowserRequest::Kind::result_plot) {
            show_result_plot(r.kinds);
            return;
        }
        if (r.kind == rb::BrowserRequest::Kind::py_curves) {
            open_py_curves();
            return;
        }
        open_browser_request(host(), r, browser);
    };
    browser = new rb::ResultsBrowser(std::move(inputs), on_request, host().dialog_parent());
    common::run_modal(browser);
}

void ResultsPanel::open_py_curves() {
    document::ProjectDocument& doc = document();
    QWidget* parent = host().dialog_parent();
    // The model is required, whereas missing load case results are passed on as null.
    if (doc.model() == nullptr) {
        common::information(parent, QStringLiteral("p-y Curves"),
                            QStringLiteral("Run the analysis first to generate p-y curves."));
        return;
    }
    std::shared_ptr<const document::LoadResults> results;
    if (doc.load_cases() != nullptr) results = std::make_shared<const document::LoadResults>(*doc.load_cases());
    QPointer<dialogs::input_data::PyCurvesDialog> dialog =
        new dialogs::input_data::PyCurvesDialog(doc.project(), *doc.model(), results, parent);
    common::run_modal(dialog);
    // The guarded pointer turns null if the dialog was destroyed during its run; then, or without
    // new depths, the project is left untouched.
    if (!dialog || !dialog->new_output_depths()) return;
    // Print depths do not change the solution: the change is undoable and
    // marks the project modified, but the results stay.
    const core::Project before = doc.project();
    // Recorded from a copy taken before the depths are replaced, so that undo returns to the old
    // ones.
    doc.record_undo(before);
    doc.project_for_change().output_depths = *dialog->new_output_depths();
    doc.restore_modified(true);
}

void ResultsPanel::open_summary_table() {
    // The table is given the document's own results, not a copy, with the units the project has at
    // this moment.
    const document::ProjectDocument& doc = document();
    dialogs::load_case_summary::open_load_case_summary(doc.load_cases(), doc.project().options.units,
                                                       host().dialog_parent());
}

}  // namespace kelvara::ui::panels
