// The texts and boxes around a window run: the safety questions asked
// before it, and the boxes after it about load cases without a solution and
// about the result findings.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

#include "core/model_check/soil_check.h"
#include "core/model_check/solver_findings.h"
#include "core/runs/load_case_result.h"
#include "core/model_check/tables.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "ui/common/dialogs.h"
#include "drawing/common/qt_text.h"
#include "ui/document/project_document.h"
#include "ui/runs/analysis_run.h"

namespace kelvara::ui::runs {

namespace {

using core::model_check::CheckFinding;
using core::runs::LoadCaseResult;
using drawing::common::qtext;

// "• message" and, when hint_always or the hint is not empty, "  → hint".
QString finding_entry(const CheckFinding& f, bool hint_always) {
    QString entry = QStringLiteral("\u2022 ") + QString::fromStdString(f.message());
    if (hint_always || !f.advice().empty()) entry += QStringLiteral("\n  \u2192 ") + QString::fromStdString(f.advice());
    return entry;
}

QString entries(const Findings& findings, bool hint_always) {
    QStringList out;
    for (const CheckFinding& f : findings) out << finding_entry(f, hint_always);
    return out.join(QStringLiteral("\n\n"));
}

common::MessageRequest warning_box(RunHost& host, const QString& title, const QString& text) {
    return {common::MessageKind::Warning, host.dialog_parent(), title, text};
}

}  // namespace

void open_outcome_boxes(RunHost& host, std::vector<common::MessageRequest> boxes) {
    // A box may be closed unread by a user who types on: its words are told
    // first, for the Command Line the run was typed in.
    for (const common::MessageRequest& box : boxes) host.tell_outcome(box.title, box.text);
    common::open_messages(std::move(boxes));
}

QString layers_without_soil_text(const core::Project& proj) {
    QStringList names;
    const auto soil_count = static_cast<std::int64_t>(proj.soils.size());
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const core::Layer& layer = proj.layers[i];
        const bool valid = layer.soil_idx && *layer.soil_idx >= 0 && *layer.soil_idx < soil_count;
        if (valid) continue;
        names << (layer.name.empty() ? QStringLiteral("Layer %1").arg(i + 1) : QString::fromStdString(layer.name));
    }
    if (names.isEmpty()) return {};
    return QStringLiteral("These layers have NO soil material assigned and would provide zero soil resistance:\n\n") +
           names.join(QStringLiteral(", ")) +
           QStringLiteral("\n\nAssign materials in the Assign step before running the analysis.");
}

QString unimplemented_models_text(const core::Project& proj, ModelUse use) {
    const std::set<std::size_t> used = core::model_check::detail::used_material_indices(proj);
    std::set<std::string> keys;
    for (std::size_t i = 0; i < proj.soils.size(); ++i) {
        const core::SoilMaterial& soil = proj.soils[i];
        if ((use == ModelUse::by_layers) != used.contains(i)) continue;
        if (!core::soil_models::ALL_MODELS().contains(soil.model_key)) keys.insert(soil.model_key);
    }
    if (keys.empty()) return {};
    QStringList labels;
    // A key that names no model has no label of its own: the registry would
    // answer with its first model, which the material does not use.
    for (const std::string& key : keys)
        labels << QString::fromStdString(core::soil_models::law(key) != nullptr ? core::soil_models::get(key).label
                                                                                : key);
    const QString head = QStringLiteral("These p-y models are not yet implemented:\n\n") + labels.join(QStringLiteral(", "));
    if (use == ModelUse::by_layers)
        return head + QStringLiteral("\n\nChoose an implemented p-y model for their materials before running the analysis.");
    return head + QStringLiteral("\n\nRun anyway (those layers treated as no soil resistance)?");
}

common::MessageRequest load_cases_box(RunHost& host, const std::vector<LoadCaseResult>& failed,
                                      const std::vector<LoadCaseResult>& nonconverged) {
    const document::ProjectDocument& doc = host.document();
    std::vector<LoadCaseResult> cases = failed;
    cases.insert(cases.end(), nonconverged.begin(), nonconverged.end());
    // The whole run beside the failed cases: a case at its critical load is
    // told against the cases solved under the same head loads.
    const Findings runtime =
        core::model_check::check_runtime(cases, doc.project().options.units, &doc.project(), doc.load_cases());
    const bool singular = std::any_of(failed.begin(), failed.end(),
                                      [](const LoadCaseResult& r) { return r.solve.abort_reason == "singular"; });
    const auto& special = doc.results().run.special;
    const bool pushover = std::any_of(special.begin(), special.end(), [](const auto& e) { return e.first == "pushover"; });
    std::string_view head = core::model_check::VORDA_DIALOG_NO_SOLUTION;
    if (singular)
        head = core::model_check::VORDA_DIALOG_R11;
    else if (!failed.empty() && pushover)
        head = core::model_check::VORDA_DIALOG_PLOT_OUTPUT;
    QString text = qtext(head) + QStringLiteral("\n\n") + entries(runtime, true);
    // The cases a stopped run left out have no result: the stop names them.
    if (const document::LoadResults* all = doc.load_cases())
        if (const auto left_out = core::runs::left_out_sentence(doc.project(), *all))
            text += QStringLiteral("\n\n") + QString::fromStdString(*left_out);
    return warning_box(host, QStringLiteral("Error"), text);
}

std::vector<common::MessageRequest> result_finding_boxes(RunHost& host, const Findings& findings) {
    Findings stops;
    Findings ordinary;
    for (const CheckFinding& f : findings)
        (f.code() == "RUN00045" || f.code() == "RUN00048" ? stops : ordinary).push_back(f);
    std::vector<common::MessageRequest> boxes;
    if (!stops.empty()) {
        QStringList head;
        for (const CheckFinding& f : stops)
            head << qtext(f.code() == "RUN00045" ? core::model_check::VORDA_DIALOG_R45 : core::model_check::VORDA_DIALOG_R48);
        boxes.push_back(warning_box(host, QStringLiteral("Error"),
                                    head.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + entries(stops, false)));
    }
    if (!ordinary.empty())
        boxes.push_back(warning_box(host, QStringLiteral("Analysis result warnings"),
                                    QStringLiteral("The analysis reports these warnings for the computed result:\n\n") +
                                        entries(ordinary, false)));
    return boxes;
}

void warn_load_cases(RunHost& host, const std::vector<LoadCaseResult>& failed,
                     const std::vector<LoadCaseResult>& nonconverged) {
    open_outcome_boxes(host, {load_cases_box(host, failed, nonconverged)});
}

void warn_result_findings(RunHost& host, const Findings& findings) {
    open_outcome_boxes(host, result_finding_boxes(host, findings));
}

}  // namespace kelvara::ui::runs
