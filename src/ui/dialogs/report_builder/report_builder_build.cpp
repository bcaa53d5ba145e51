// The report builder's choices read back, the report build with its
// figures, and the live preview.
#include <cstdint>
#include <cstring>
#include <variant>

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>

#include "api/session/session_analysis.h"
#include "core/base/json.h"
#include "core/project/same_saved.h"
#include "drawing/common/qt_text.h"
#include "reports/content/build_report.h"
#include "reports/figures/figure_rendering.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/report_builder/builder_rules.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/report_builder/report_builder_parts.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::report_builder {

namespace {

// FNV-1a over the results a figure is drawn from: every array of the load
// cases, the pile model's mesh and the special outcomes.
class Digest {
public:
    // Each step depends on the hash so far, so the order of the added data matters. The
    // multiplication wraps at 64 bits, which unsigned arithmetic defines.
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ULL;
    }
    void add(const std::string& text) {
        add(text.data(), text.size());
        // A closing mark after the text, so that "ab" then "c" and "a" then "bc" feed different
        // bytes.
        add(std::size_t{0xFF});
    }
    // Hashes the value's bytes as stored, so the width of its type counts too, and 0.0 and -0.0
    // give different digests.
    template <typename T>
    void add(const T& value) requires std::is_arithmetic_v<T> {
        add(&value, sizeof value);
    }
    void add(const std::vector<double>& values) {
        // The length goes first, so that a value moving from the end of one array to the start of
        // the next changes the digest.
        add(values.size());
        add(values.data(), values.size() * sizeof(double));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 1469598103934665603ULL;
};

// Reduces the results to one number by which current_state() notices a change. A result that a
// figure starts to use must be added here, or a change in it alone would leave the old pictures in
// the cache.
std::uint64_t digest_of(const api::SessionResults& results) {
    Digest d;
    // The marker sets results without load cases apart from an empty list of them.
    d.add(results.load_cases ? results.load_cases->size() : std::size_t{0xFFFF});
    if (results.load_cases)
        for (const core::runs::LoadCaseResult& lc : *results.load_cases) {
            const auto& s = lc.solve;
            for (const std::vector<double>* a : {&s.depth, &s.y, &s.slope, &s.moment, &s.shear, &s.soil_p, &s.es})
                d.add(*a);
            // These are core::Value rather than plain arrays, so they are hashed through their
            // JSON text.
            for (const core::Value* v : {&s.stress, &s.curvature, &s.ei}) d.add(core::to_json(*v));
            d.add(s.abort_reason);
        }
    // Minus one stands for no model, which no real node count can equal.
    d.add(results.model ? results.model->n_nodes : std::int64_t{-1});
    if (results.model) {
        d.add(results.model->length);
        d.add(results.model->h);
    }
    d.add(results.special.empty() ? std::string() : core::to_json(api::detail::special_results_json(results.special)));
    return d.value();
}

// A disabled box counts as unticked even while it still shows a tick.
bool ticked(const QCheckBox* box) { return box->isChecked() && box->isEnabled(); }

}  // namespace

// Gives the snapshot of project, results and camera that figures and tables are made from, and
// renews it when the project or the digest of the results differs. The snapshot is shared and
// const, so a build can go on reading it while the window moves on to a newer one.
std::shared_ptr<const ReportBuilderDialog::State> ReportBuilderDialog::current_state() {
    const core::Project& project = host_.project();
    const api::SessionResults& results = host_.results();
    const std::uint64_t digest = digest_of(results);
    // Pictures of another state of the project or its results are not this
    // state's: they go, so that the figures of a build match its tables.
    // The project is compared with the state's copy as it stands: the copy
    // shares a large project's bulk (its load-test levels) until either is
    // written, so an unchanged project compares at once.
    if (!figure_state_ || figure_state_->digest != digest || !core::project::same_saved(figure_state_->project, project)) {
        // The picture caches are keyed by figure key or depths alone, without the state, so
        // entries left here would be returned for the new state.
        figure_cache_.clear();
        py_cache_.clear();
        figure_pixmaps_.clear();
        py_pixmaps_.clear();
        // A new object instead of an overwritten one: whoever still holds the former state keeps
        // it unchanged.
        figure_state_ = std::make_shared<State>(State{project, results, host_.camera(), digest});
    }
    return figure_state_;
}

std::vector<std::string> ReportBuilderDialog::selected_sections() const {
    std::vector<std::string> keys;
    for (const auto& [key, box] : checks_)
        if (ticked(box)) keys.push_back(key);
    return keys;
}

reports::FigureChoice ReportBuilderDialog::figure_choice() const {
    reports::FigureChoice choice;
    // The model views can always be drawn, so an enabled box is a ticked one.
    choice.model_2d = ticked(chk_model_2d_);
    choice.model_3d = ticked(chk_model_3d_);
    choice.sections = ticked(chk_sections_);
    for (const auto& [key, box] : plot_checks_)
        if (ticked(box)) choice.charts.push_back(key);
    for (const auto& [key, box] : special_checks_)
        if (ticked(box)) choice.specials.push_back(key);
    choice.py_depths = selected_py_depths();
    return choice;
}

std::vector<std::string> ReportBuilderDialog::selected_figures() const {
    // The choice is matched against the offer, so this list can differ from the bare ticks.
    return reports::selected_figure_keys(offer_, figure_choice());
}

std::vector<double> ReportBuilderDialog::selected_py_depths() const {
    std::vector<double> depths;
    for (int i = 0; i < py_depths_->count(); ++i) {
        const QListWidgetItem* item = py_depths_->item(i);
        const QVariant data = item->data(Qt::UserRole);
        if (data.isValid() && item->checkState() == Qt::Checked) depths.push_back(data.toDouble());
    }
    return depths;
}

// One section, one figure or one depth is enough; build() goes no further without it.
bool ReportBuilderDialog::has_selection() const {
    return !selected_sections().empty() || !selected_figures().empty() || !selected_py_depths().empty();
}

void ReportBuilderDialog::set_all_sections(bool on) {
    for (const auto& [key, box] : checks_)
        if (box->isEnabled()) box->setChecked(on);
}

reports::Picture ReportBuilderDialog::figure_bytes(const std::string& key) {
    // Comes before the cache is looked up, because it may empty the cache when the project or
    // results have changed.
    const std::shared_ptr<const State> state = current_state();
    return draw_figure(*state, key);
}

reports::Picture ReportBuilderDialog::draw_figure(const State& state, const std::string& key) {
    if (const auto it = figure_cache_.find(key); it != figure_cache_.end()) return it->second;
    // A drawing that fails leaves no entry, so the next request draws again.
    reports::Picture png = reports::figures::figure_by_key(state.source(), key);
    // Counts real drawings only; a request met from the cache has returned above.
    ++figures_drawn_;
    // The cache keeps its own picture and the caller gets a copy, so clearing the cache later does
    // not affect it.
    return figure_cache_.emplace(key, std::move(png)).first->second;
}

// One chart shows all the given depths, so the whole list is the key: depths 1 and 2 together are
// a different entry from depth 1 alone.
reports::Picture ReportBuilderDialog::draw_py_figure(const State& state, const std::vector<double>& depths) {
    if (const auto it = py_cache_.find(depths); it != py_cache_.end()) return it->second;
    reports::Picture png = reports::figures::render_py_curve_chart(state.source(), depths);
    ++figures_drawn_;
    return py_cache_.emplace(depths, std::move(png)).first->second;
}

void ReportBuilderDialog::add_figures(reports::Report& report, const State& state) {
    // The figures not drawn yet are drawn together, their pictures encoded
    // side by side.
    const reports::FigureChoice choice = figure_choice();
    std::vector<std::string> missing;
    for (const std::string& key : reports::selected_figure_keys(offer_, choice))
        if (figure_cache_.count(key) == 0) missing.push_back(key);
    std::vector<double> depths = reports::selected_py_depths(offer_, choice);
    // From here on an empty list means that there is no depth chart to draw, either because none
    // is chosen or because it is in the cache.
    if (py_cache_.count(depths) != 0) depths.clear();
    // Batching is used from two pictures up; a single missing one is left to the callbacks below.
    // Two missing figures and an uncached depth chart make three.
    if (missing.size() + (depths.empty() ? 0 : 1) > 1) {
        reports::figures::FigureBatch batch = reports::figures::draw_figures(state.source(), missing, depths);
        // Counts the figures the batch returned, not those asked for. A key it did not return
        // stays out of the cache and is drawn when its callback asks for it.
        figures_drawn_ += static_cast<int>(batch.figures.size() + (depths.empty() ? 0 : 1));
        for (auto& [key, png] : batch.figures) figure_cache_.emplace(key, std::move(png));
        if (!depths.empty()) py_cache_.emplace(depths, std::move(batch.py_curves));
    }
    // The callbacks look in the caches first, so pictures drawn by the batch are not drawn again.
    reports::add_figures(report, state.project, offer_, choice,
                         {[&](const std::string& key) { return draw_figure(state, key); },
                          [&](const std::vector<double>& depths) { return draw_py_figure(state, depths); }});
}

// Makes the report in two stages, tables in a background run and then figures, both from one
// state. It gives none when nothing is selected or the table run does not finish; quiet only
// suppresses the message about the empty selection.
std::optional<ReportBuilderDialog::Built> ReportBuilderDialog::build(bool quiet) {
    const std::vector<std::string> sections = selected_sections();
    if (!has_selection()) {
        if (!quiet)
            common::information(this, QStringLiteral("Export"),
                                QStringLiteral("Select at least one report section or figure first."));
        return std::nullopt;
    }
    // Holding the pointer here keeps this state alive to the end of the build, even if
    // figure_state_ is replaced meanwhile.
    const std::shared_ptr<const State> state = current_state();
    std::optional<reports::Report> report = build_tables(state, sections);
    if (!report) return std::nullopt;
    // The figures come from the state the tables were built from, whatever
    // the window did meanwhile.
    add_figures(*report, *state);
    std::string title = reports::report_title(state->project.info);
    return Built{std::move(*report), std::move(title)};
}

std::optional<reports::Report> ReportBuilderDialog::build_tables(const std::shared_ptr<const State>& state,
                                                                 const std::vector<std::string>& sections) {
    // The widgets are read before the run starts, because Qt widgets may only be used from the GUI
    // thread.
    const std::int64_t pi = sp_pi_->value();
    const bool narrow = chk_narrow_->isChecked();
    // A copy, so the run does not read the member while the window may change it. The lambda
    // captures it by reference, which relies on the call returning only once the work has ended.
    const Findings findings = validation_findings_;
    try {
        return runs::run_in_background(this, QStringLiteral("Report"), [state, sections, pi, narrow, &findings] {
            const api::SessionResults& r = state->results;
            // Results that do not exist are passed as null pointers. The others point into the
            // state, which the lambda's own shared pointer keeps alive.
            return reports::build_report(state->project, r.load_cases ? &*r.load_cases : nullptr,
                                         r.model ? &*r.model : nullptr, sections, pi, narrow,
                                         r.special.empty() ? nullptr : &r.special, &findings);
        });
    } catch (const runs::Cancelled&) {
        // A cancelled run and one refused because another is in progress both end as none, without
        // a message from here; other exceptions pass on to the caller of build().
        return std::nullopt;
    } catch (const runs::RunInProgress&) {
        return std::nullopt;
    }
}

}  // namespace kelvara::ui::dialogs::report_builder
