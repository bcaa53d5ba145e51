#include "core/input_validation/validated_read.h"

#include "core/input_validation/input_check.h"

namespace kelvara::core::input_validation {

using project::built_scalars;

Project from_dict(const Value& d, bool validate) {
    if (!validate) return project::from_dict(d);
    const RecordInfo& cls = Reflect<Project>::info();
    require_valid_input(d, cls, CheckForm::File);
    Project p = project::from_dict(d);
    // Records are typed and cannot hold a value of the wrong kind (a numeric
    // text in a real field): the record form judges the values as the
    // building takes them over, so that such a value is refused instead of
    // silently replaced by its default; then the records as built.
    std::vector<std::string> errors = taken_over_errors(d, cls, built_scalars(d));
    if (errors.empty()) errors = input_errors(p);
    require_no_input_errors(errors);
    return p;
}

}  // namespace kelvara::core::input_validation
