// The "Results / Graphics" browser: two lists of chart names, the input
// charts and the computed results that the analysis mode, the project and
// the stored results allow (browser_entries.h), filled once when it is built.
// A double-click opens the chart: the soil property charts, the demand
// interaction diagrams and the summary charts are opened here, modally over
// the browser; every other chart belongs to the window, and the browser asks
// its opener for it through a request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "core/base/value.h"
#include "core/model/pile_model.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "ui/dialogs/results_browser/browser_entries.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace kelvara::ui::dialogs::results_browser {

// What the browser reads. The project must outlive the browser (the
// window's own); the results are the last run's, none before a run.
struct BrowserInputs {
    const core::Project* project = nullptr;
    std::shared_ptr<const std::vector<core::runs::LoadCaseResult>> results;
    std::shared_ptr<const core::model::PileModel> model;
    // Stored special-analysis results by key; "lrfd" holds the combination
    // records' maps.
    core::Map special;
    // Whether the project is still the one a background computation started
    // from (the demand diagrams ask it when their run returns).
    std::function<bool()> still_current;
};

// A chart the window shows or a tool it opens.
struct BrowserRequest {
    enum class Kind {
        geometry,        // the 2D pile-soil schematic on the canvas
        py_curves,       // the generated p-y curves viewer
        input_profile,   // key "dist", "mod", "move", "userpy" or "movecmp"
        section_curves,  // key "mphi" or "ei_m"
        axial_thrust,    // the interaction tool; factored as asked
        result_plot,     // a depth chart of these result kinds
        special_result,  // key: a special entry ("pushover", "lrfd_moment", ...)
        stiffness_curve  // key: a stiffness curve ("k22_y", ...)
    };
    Kind kind = Kind::geometry;
    std::string key;
    std::vector<std::string> kinds;
    bool factored = false;
};

class ResultsBrowser : public QDialog {
    Q_OBJECT

public:
    // on_request receives what the window has to show; the browser is its
    // parent's child and stays open unless the request says otherwise.
    ResultsBrowser(BrowserInputs inputs, std::function<void(const BrowserRequest&)> on_request,
                   QWidget* parent = nullptr);

    QListWidget* input_list() const { return input_list_; }
    QListWidget* computed_list() const { return computed_list_; }
    QLabel* hint() const { return hint_; }
    const std::vector<ComputedEntry>& computed() const { return computed_; }

    // What a double-click on an entry does, by its text.
    void pick_input(const QString& text);
    void pick_computed(const QString& text);

private:
    void request(BrowserRequest r);
    BrowserFacts facts() const;

    BrowserInputs inputs_;
    std::function<void(const BrowserRequest&)> on_request_;
    std::vector<ComputedEntry> computed_;
    QListWidget* input_list_ = nullptr;
    QListWidget* computed_list_ = nullptr;
    QLabel* hint_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::results_browser
