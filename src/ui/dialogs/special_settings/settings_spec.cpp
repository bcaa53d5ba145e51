/*
 * Defines FieldSpec's defaulted constructors, assignments and destructor out of line; each still
 * works member by member, so a new field needs no edit here.
 */
#include "ui/dialogs/special_settings/settings_spec.h"

namespace kelvara::ui::dialogs::special_settings {

FieldSpec::FieldSpec() = default;
FieldSpec::FieldSpec(const FieldSpec&) = default;
FieldSpec::FieldSpec(FieldSpec&&) noexcept = default;
FieldSpec& FieldSpec::operator=(const FieldSpec&) = default;
FieldSpec& FieldSpec::operator=(FieldSpec&&) noexcept = default;
FieldSpec::~FieldSpec() = default;

}  // namespace kelvara::ui::dialogs::special_settings
