/*
 * Turns steps and project field names into display text. validation_line cuts a message into path
 * and text, looks up the path's root with field_step and builds the line from that entry.
 */
#include "ui/common/steps.h"

#include <algorithm>

namespace kelvara::ui::common {
using drawing::common::STEP_LABELS;

QString step_label(Step step) {
    const std::string_view label = STEP_LABELS[step_slot(step)];
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

std::optional<FieldStep> field_step(std::string_view field) {
    // The whole name must match, so "ground_slope_angle" does not find "ground_slope_angle_left".
    const auto* it = std::find_if(FIELD_STEPS.begin(), FIELD_STEPS.end(),
                                  [field](const FieldStep& f) { return f.field == field; });
    if (it == FIELD_STEPS.end()) return std::nullopt;
    return *it;
}

ValidationLine validation_line(std::string_view message) {
    static constexpr std::string_view bullet = "\u2022  ";
    const std::size_t colon = message.find(": ");
    const std::string_view path = colon == std::string_view::npos ? message : message.substr(0, colon);
    const std::string_view text = colon == std::string_view::npos ? std::string_view{} : message.substr(colon + 2);
    // For "layers[0].top: too low" the root is "layers" and the rest "[0].top", giving "Soil
    // Layers ([0].top): too low." after the step label.
    const std::string_view root = path.substr(0, std::min(path.find_first_of(".["), path.size()));
    const std::optional<FieldStep> entry = field_step(root);
    // An unknown root keeps the message whole, with no step to point to.
    if (!entry) return {std::string(bullet) + std::string(message), std::nullopt};
    std::string line(bullet);
    line += STEP_LABELS[step_slot(entry->step)];
    line += " \u25B8 ";
    line += entry->label;
    if (path.size() > root.size()) {
        std::string_view rest = path.substr(root.size());
        while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
        line += " (";
        line += rest;
        line += ")";
    }
    line += ": ";
    // A field's own hint takes the place of the message's text.
    line += entry->hint.empty() ? text : entry->hint;
    line += ".";
    return {line, entry->step};
}

}  // namespace kelvara::ui::common
