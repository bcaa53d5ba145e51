#include "ui/dialogs/section_tools/section_tools.h"

#include "ui/common/dialogs.h"

namespace kelvara::ui::dialogs::section_tools {

namespace {

// The title is used twice, as caption and as start of the sentence: "Rebar Calculator is not
// available in this build yet."
void say_unavailable(QWidget* parent, const QString& title) {
    common::information(parent, title, title + QStringLiteral(" is not available in this build yet."));
}

}  // namespace

std::optional<RebarChoice> UnavailableSectionTools::rebar_calculator(QWidget* parent, const core::Map&,
                                                                     std::string_view, std::string_view) {
    say_unavailable(parent, QStringLiteral("Rebar Calculator"));
    return std::nullopt;
}

std::optional<RebarCombination> UnavailableSectionTools::rebar_options(QWidget* parent, double, std::string_view) {
    say_unavailable(parent, QStringLiteral("Rebar Size/Number Options"));
    return std::nullopt;
}

void UnavailableSectionTools::stress_strain(QWidget* parent, const core::Section&, std::string_view) {
    say_unavailable(parent, QStringLiteral("Stress-Strain Curve"));
}

std::shared_ptr<SectionTools> unavailable_section_tools() { return std::make_shared<UnavailableSectionTools>(); }

}  // namespace kelvara::ui::dialogs::section_tools
