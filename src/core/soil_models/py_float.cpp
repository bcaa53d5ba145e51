/*
 * Turns a stored value into a double according to its kind: numeric kinds through the value's own
 * conversion, text through the parser, and the remaining kinds refused with an error that names
 * the type.
 */
#include "core/soil_models/py_float.h"

#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::soil_models::detail {

double py_float(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::BigInt:
        case Value::Kind::Real: return v.to_double();
        case Value::Kind::Text:
            // The test asks whether a number was read, not what it is, so text reading as zero is
            // returned.
            if (auto d = parse_float(v.as_text())) return *d;
            throw ValueError("could not convert string to float: " + repr_text(v.as_text()));
        default:
            throw TypeError(std::string("float() argument must be a string or a real number, not '") +
                            v.type_name() + "'");
    }
}

}  // namespace kelvara::core::soil_models::detail
