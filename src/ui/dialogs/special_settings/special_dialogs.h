// The settings dialogs of the five special analyses (variable pile length,
// pushover, buckling, pile-head stiffness, shear demand), each made from its
// spec list by the one builder. A maker returns the dialog, not shown; an
// opener runs it modally and hands back what OK left, for the caller to
// commit as one undo step (or nothing when unchanged). None computes
// anything: the analyses run with the next Run.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "core/project/records.h"
#include "ui/dialogs/special_settings/settings_dialog.h"

class QWidget;

namespace kelvara::ui::dialogs::special_settings {

using ChoiceTable = std::vector<std::pair<std::int64_t, QString>>;

// The choice tables of the dialogs, (stored value, label) in display order.
const ChoiceTable& buckling_fixity_choices();
const ChoiceTable& varlen_fixity_choices();
const ChoiceTable& varlen_distribution_choices();
const ChoiceTable& pushover_method_choices();
const ChoiceTable& pushover_fixity_choices();
const ChoiceTable& pushover_distribution_choices();
const ChoiceTable& pushover_direction_choices();
const ChoiceTable& stiffness_method_choices();
const ChoiceTable& stiffness_distribution_choices();

// The dialog titles.
inline constexpr const char* VARLEN_TITLE = "Controls for Variable Pile Length Analysis";
inline constexpr const char* PUSHOVER_TITLE = "Pushover Analysis";
inline constexpr const char* BUCKLING_TITLE = "Controls for Pile Buckling Analysis";
inline constexpr const char* STIFFNESS_TITLE = "Controls for Computation of Stiffness Matrix";
inline constexpr const char* SHEAR_DEMAND_TITLE = "Shear Demand Along Pile";

std::unique_ptr<SpecialSettingsDialog> make_variable_length_dialog(const core::Project& project,
                                                                   QWidget* parent = nullptr);
std::unique_ptr<SpecialSettingsDialog> make_pushover_dialog(const core::Project& project, QWidget* parent = nullptr);
std::unique_ptr<SpecialSettingsDialog> make_buckling_dialog(const core::Project& project, QWidget* parent = nullptr);
std::unique_ptr<SpecialSettingsDialog> make_stiffness_dialog(const core::Project& project, QWidget* parent = nullptr);
std::unique_ptr<SpecialSettingsDialog> make_shear_demand_dialog(const core::Project& project,
                                                                QWidget* parent = nullptr);

// The pushover dialog's two buttons: the list editor of the method chosen
// in the dialog (load factors for method 1, else deflections), and the
// tooltip preview of the deflections the typed values generate.
void open_pushover_values(SpecialSettingsDialog& dialog);
void show_pushover_deflections(SpecialSettingsDialog& dialog);

// Make, run modally, read the outcome.
SettingsOutcome open_variable_length_dialog(const core::Project& project, QWidget* parent);
SettingsOutcome open_pushover_dialog(const core::Project& project, QWidget* parent);
SettingsOutcome open_buckling_dialog(const core::Project& project, QWidget* parent);
SettingsOutcome open_stiffness_dialog(const core::Project& project, QWidget* parent);
SettingsOutcome open_shear_demand_dialog(const core::Project& project, QWidget* parent);

}  // namespace kelvara::ui::dialogs::special_settings
