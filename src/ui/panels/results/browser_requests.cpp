/*
 * Answers the requests of the results browser and prepares the special results it lists.
 * open_browser_request() switches on the request's kind and reads the document at that moment,
 * handing most kinds to a dialog or viewer opened over the browser. Of the handlers here only the
 * axial-thrust one edits the document. browser_special() stands apart: it turns stored outcomes
 * into plain values and touches neither the document nor a window.
 */
#include "ui/panels/results/browser_requests.h"

#include <memory>
#include <optional>
#include <variant>

#include "core/project/same_saved.h"
#include "core/special/lrfd_run.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/input_data/input_profile_dialog.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/dialogs/special_results/section_curve_viewer.h"
#include "ui/dialogs/special_results/special_runs.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

namespace {

namespace sr = dialogs::special_results;
using Kind = dialogs::results_browser::BrowserRequest::Kind;

// Null when there are no load results. Otherwise the dialog gets a copy of its own, which stays as
// it was even if the document's results are dropped or replaced while it is open.
std::shared_ptr<const document::LoadResults> results_copy(const document::ProjectDocument& doc) {
    if (doc.load_cases() == nullptr) return nullptr;
    return std::make_shared<const document::LoadResults>(*doc.load_cases());
}

void open_section_curves(PanelHost& host, const std::string& kind, QWidget* browser) {
    document::ProjectDocument& doc = host.document();
    sr::RunContext context;
    context.run = sr::background_runner(browser);
    // The curves belong to the project they were computed from; one that
    // changed meanwhile (a typed command, the window pipe) drops them.
    context.still_current = [&doc, started = doc.project()] {
        // started is a full copy of the project, taken when the curves are asked for. A reference
        // would follow later edits, and the project would be compared with itself.
        return core::project::same_saved(doc.project(), started);
    };
    context.report = sr::message_box_reporter(browser, [&host](const QString& text) { host.set_status(text); });
    sr::show_section_curves(kind, doc.project(), context, browser);
}

void open_axial_thrust(PanelHost& host, bool factored, QWidget* browser) {
    document::ProjectDocument& doc = host.document();
    const std::optional<core::NonlinearEI> edited =
        dialogs::axial_thrust::edit_axial_thrusts(browser, doc.project(), factored);
    // Laid onto the project as it is now; an unchanged record is no step.
    if (!edited || *edited == doc.project().nonlinear_ei) return;
    // Just the nonlinear_ei record is replaced, so anything else changed while the tool was open
    // is kept.
    doc.edit([&edited](core::Project& proj) { proj.nonlinear_ei = *edited; });
    host.redraw();
}

}  // namespace

core::Map browser_special(const core::special::SpecialOutcomes& stored) {
    core::Map out;
    for (const auto& [key, outcome] : stored) {
        if (std::holds_alternative<core::Map>(outcome)) continue;
        if (const auto* records = std::get_if<std::vector<core::special::CombinationRecord>>(&outcome)) {
            core::List maps;
            // Two records give a list of two maps in the same order. An empty vector still sets
            // the key, with an empty list.
            for (const core::special::CombinationRecord& r : *records) maps.emplace_back(core::special::record_map(r));
            out.set(key, core::Value(std::move(maps)));
        } else {
            out.set(key, core::Value(true));
        }
    }
    return out;
}

void open_browser_request(PanelHost& host, const dialogs::results_browser::BrowserRequest& request,
                          QWidget* browser) {
    document::ProjectDocument& doc = host.document();
    switch (request.kind) {
    case Kind::geometry:
        host.redraw();
        return;
    case Kind::input_profile:
        common::run_modal(new dialogs::input_data::InputProfileDialog(
            doc.project(), results_copy(doc), QString::fromStdString(request.key), browser));
        return;
    case Kind::section_curves:
        open_section_curves(host, request.key, browser);
        return;
    case Kind::axial_thrust:
        open_axial_thrust(host, request.factored, browser);
        return;
    case Kind::special_result:
        // Read at the pick: a change made from the browser drops the results.
        sr::show_special_result(request.key, doc.results().run.special, doc.project(), browser);
        return;
    case Kind::stiffness_curve:
        sr::show_stiffness_curve(request.key, doc.results().run.special, doc.project(), browser);
        return;
    // These kinds are named rather than left to a default, so a compiler that checks enum switches
    // can point out a kind added later.
    case Kind::result_plot:
    case Kind::py_curves:
        return;
    }
}

}  // namespace kelvara::ui::panels
