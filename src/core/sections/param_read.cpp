#include "core/sections/param_read.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::sections::detail {

bool truthy(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: return false;
        case Value::Kind::Bool: return v.as_bool();
        case Value::Kind::Int: return v.as_int() != 0;
        case Value::Kind::BigInt: return true;  // never zero: it lies outside the 64-bit range
        case Value::Kind::Real: return v.as_real() != 0.0;
        case Value::Kind::Text: return !v.as_text().empty();
        case Value::Kind::List: return !v.as_list().empty();
        case Value::Kind::Map: return !v.as_map().empty();
    }
    return false;
}

bool flag(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    return v && truthy(*v);
}

double to_float(const Value& v) {
    if (v.is_text()) {
        if (auto x = parse_float(v.as_text())) return *x;
        throw ValueError("could not convert string to float: " + repr(v));
    }
    if (v.is_number() || v.is_bool()) return v.to_double();
    throw TypeError(std::string("float() argument must be a string or a real number, not '") + v.type_name() +
                    "'");
}

double real_or_zero(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (!v || !truthy(*v)) return 0.0;
    try {
        return to_float(*v);
    } catch (const Error&) {
        return 0.0;
    }
}

std::string text_or(const Map& p, std::string_view key, std::string_view if_empty) {
    const Value* v = p.get(key);
    if (!v || !truthy(*v)) return std::string(if_empty);
    return str(*v);
}

}  // namespace kelvara::core::sections::detail
