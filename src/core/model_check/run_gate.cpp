/*
 * Filters the findings of the model check into those that stop a run and those told after it, and
 * composes the text of the single box shown then. Before a run, the errors are kept and joined by
 * checks on sections, layer materials and soil models. After a run, the deferred warnings and at
 * most one curvature finding become the candidates; their number and kind choose the form of the
 * box, and the form chooses the text. Layout and text draw on the same candidate list, so a change
 * to the selection affects both. No state is kept between calls.
 */
#include "core/model_check/run_gate.h"

#include <algorithm>
#include <set>

#include "core/base/numtext.h"
#include "core/model_check/check_model.h"
#include "core/model_check/result_findings.h"
#include "core/model_check/soil_check.h"
#include "core/model_check/tables.h"
#include "core/soil_models/curve_factory.h"

namespace kelvara::core::model_check {

namespace {

// An unset index, a negative one and one past the end of the soil list all count as no material.
// The sign is tested before the cast, since -1 would turn into a huge unsigned number.
bool has_material(const Layer& lay, std::size_t n_soils) {
    return lay.soil_idx && *lay.soil_idx >= 0 && static_cast<std::uint64_t>(*lay.soil_idx) < n_soils;
}

std::string join_items(const std::vector<std::string>& items) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
    return s;
}

}  // namespace

std::vector<CheckFinding> prerun_errors(const Project& proj, const std::optional<std::vector<CheckFinding>>& finding_list) {
    // An empty list that was passed in counts as a finished check without findings; the full check
    // runs when no list was passed at all.
    const std::vector<CheckFinding> all_findings = finding_list ? *finding_list : check_model(proj);
    std::vector<CheckFinding> out;
    for (const CheckFinding& t : all_findings)
        if (t.level() == LEVEL_ERROR) out.push_back(t);
    // Added when the given findings don't already hold this code, so the user isn't told twice of
    // a pile without sections.
    if (proj.sections.empty() &&
        std::none_of(out.begin(), out.end(), [](const CheckFinding& t) { return t.code() == "PILE-NO-SECTIONS"; }))
        out.push_back(no_sections_finding());

    std::vector<std::string> missing_items;
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const Layer& lay = proj.layers[i];
        if (has_material(lay, proj.soils.size())) continue;
        // Unnamed layers are called by their position counted from 1, so the first one appears as
        // "Layer 1".
        missing_items.push_back(!lay.name.empty() ? lay.name : "Layer " + std::to_string(i + 1));
    }
    if (!missing_items.empty())
        out.push_back(CheckFinding::error("LAYER-NO-MATERIAL",
                                    "These layers have no soil material assigned: " + join_items(missing_items) + ".",
                                    "Assign a soil material to every layer."));

    // Byte order of UTF-8 texts is their code-point order.
    std::set<std::string> unknown_models;
    // Goes through the materials in use, so an unknown model on an unused soil doesn't stop the
    // run. The set names a model once even if several soils share it, and fixes the order of the
    // names in the message.
    for (std::size_t i : detail::used_material_indices(proj)) {
        const std::string& mk = proj.soils[i].model_key;
        if (!soil_models::ALL_MODELS().count(mk)) unknown_models.insert(mk);
    }
    if (!unknown_models.empty())
        out.push_back(CheckFinding::error("MODEL-UNAVAILABLE",
                                    "These p-y models are not implemented: " +
                                        join_items(std::vector<std::string>(unknown_models.begin(), unknown_models.end())) + ".",
                                    "Choose an implemented soil model."));
    return out;
}

// Errors are dropped whatever their code or advice. A warning needs just one of the three marks,
// and the input order is kept.
std::vector<CheckFinding> postrun_findings(const std::vector<CheckFinding>& findings) {
    std::vector<CheckFinding> out;
    for (const CheckFinding& t : findings)
        if (t.level() == LEVEL_WARNING && (t.advice() == VORDA_REPORT_ADVICE || is_plain_postrun_code(t.code()) ||
                                           is_data_condition_code(t.code())))
            out.push_back(t);
    return out;
}

namespace {

// What the after-run box tells of: the deferred warnings, then the first
// curvature finding on the results.
std::vector<CheckFinding> box_candidates(const std::vector<CheckFinding>& findings,
                                         const std::vector<CheckFinding>& result_findings) {
    std::vector<CheckFinding> candidates = postrun_findings(findings);
    for (const CheckFinding& t : result_findings)
        if (t.code() == "CURVATURE-LIMIT") {
            candidates.push_back(t);
            // Further curvature findings are left out, so three of them with no deferred warning
            // still count as one candidate and get the curvature box, which lists the places
            // itself.
            break;
        }
    return candidates;
}

// The box of several warnings names them, the first few by code and message
// and the rest by their number, so that the user need not open the report
// to learn what was found.
std::string many_warnings_text(const std::vector<CheckFinding>& candidates) {
    constexpr std::size_t SHOWN = 5;
    const std::string_view box = VORDA_DIALOG_MANY_WARNINGS;
    // The last blank line separates the closing paragraph, and the list is inserted before it. The
    // constant must contain a blank line, because substr throws when cut is npos.
    const std::size_t cut = box.rfind("\n\n");
    std::string text(box.substr(0, cut));
    text.append("\n");
    for (std::size_t i = 0; i < candidates.size() && i < SHOWN; ++i)
        text.append("\n\u2022 ").append(candidates[i].code()).append(": ").append(candidates[i].message());
    // Seven candidates give five lines and then "and 2 more (7 warnings in all)".
    if (candidates.size() > SHOWN)
        text.append("\n\u2026 and ")
            .append(std::to_string(candidates.size() - SHOWN))
            .append(" more (")
            .append(std::to_string(candidates.size()))
            .append(" warnings in all).");
    return text.append(box.substr(cut));
}

}  // namespace

std::optional<DialogLayout> build_warning_dialog(const std::vector<CheckFinding>& findings,
                                                  const std::vector<CheckFinding>& result_findings) {
    const std::vector<CheckFinding> candidates = box_candidates(findings, result_findings);
    if (candidates.empty()) return std::nullopt;
    // Two or more candidates get the collective box without a finding attached; the forms below
    // each carry the one candidate.
    if (candidates.size() >= 2) return DialogLayout{"MULTI", std::nullopt};
    const CheckFinding& f = candidates.front();
    if (f.code() == "CURVATURE-LIMIT") return DialogLayout{"KURVATUR", f};
    if (is_plain_postrun_code(f.code())) return DialogLayout{"KALIMAT", f};
    if (is_data_condition_code(f.code())) return DialogLayout{"KONDISI", f};
    // Reached by a warning that was deferred for its report advice and not for its code.
    return DialogLayout{"POLOS", f};
}

namespace {

// The curvature box names where the curve's end was passed, as the run notes
// do: the load cases, a special analysis (with its branch and step), or a
// section whose curve is unreliable. Its opening sentence speaks of load
// cases only when every such finding is a load case's.
std::string curvature_text(const std::vector<CheckFinding>& result_findings) {
    constexpr std::size_t SHOWN = 5;
    std::vector<const CheckFinding*> found;
    for (const CheckFinding& t : result_findings)
        if (t.code() == "CURVATURE-LIMIT") found.push_back(&t);
    const std::string_view box = VORDA_DIALOG_CURVATURE;
    const std::size_t cut = box.find("\n\n");
    // all_of is true for an empty range, so front() below is not reached without a finding. One
    // finding without a load case is enough to replace the standard opening with the first
    // finding's own message.
    const bool load_cases_only = std::all_of(found.begin(), found.end(),
                                             [](const CheckFinding* t) { return t->load_case().has_value(); });
    std::string text = load_cases_only || found.empty() ? std::string(box.substr(0, cut)) : found.front()->message();
    std::string where;
    // A finding with empty advice adds no line but still uses up one of the five places.
    for (std::size_t i = 0; i < found.size() && i < SHOWN; ++i)
        if (!found[i]->advice().empty()) where += (where.empty() ? "" : "\n") + found[i]->advice();
    if (found.size() > SHOWN) where += "\n\u2026 and " + std::to_string(found.size() - SHOWN) + " more.";
    if (!where.empty()) text += "\n\n" + where;
    return text + std::string(box.substr(cut));
}

}  // namespace

std::optional<std::string> dialog_warning_vorda(const std::vector<CheckFinding>& findings,
                                                const std::vector<CheckFinding>& result_findings) {
    const auto b = build_warning_dialog(findings, result_findings);
    if (!b) return std::nullopt;
    // The layout carries no finding for this form, so the candidates are collected again from the
    // same arguments.
    if (b->form == "MULTI") return many_warnings_text(box_candidates(findings, result_findings));
    if (b->form == "KURVATUR") return curvature_text(result_findings);
    // Every form other than MULTI is built with a finding, which is why it can be dereferenced
    // once MULTI has returned.
    const CheckFinding& f = *b->finding;
    if (b->form == "KALIMAT") return f.message();
    if (b->form == "KONDISI") return std::string(VORDA_DIALOG_DATA_CONDITION) + f.message() + " " + f.advice();
    return "Warning\n\n" + f.message() + "\n\n" + f.advice();
}

// The decimals become the precision of the format, so 4 gives ".4E".
std::string e_vorda(double v, int decimals) { return format_float(v, "." + std::to_string(decimals) + "E"); }

}  // namespace kelvara::core::model_check
