/*
 * Turns stored values into numbers by two routes: as_double answers nullopt for what it cannot
 * convert, while py_float and py_int throw an error whose kind tells the reason. The keyed readers
 * fetch an entry, settle the missing or blank case themselves, then pass the value to one of these
 * routes. Those built on number_of can mix the two, throwing for an oversized integer yet yielding
 * nullopt for other unreadable values.
 */
#include "core/base/lenient.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core {

std::optional<double> as_double(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
        case Value::Kind::Int: return static_cast<double>(v.as_int());
        case Value::Kind::Real: return v.as_real();
        case Value::Kind::BigInt:
            try {
                // A BigInt can still lie within the double range, as 2^70 does, so the conversion
                // is tried and only its overflow becomes nullopt.
                return v.to_double();
            } catch (const OverflowError&) {
                return std::nullopt;
            }
        case Value::Kind::Text: return parse_float(v.as_text());
        default: return std::nullopt;
    }
}

double py_float(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::BigInt:
        case Value::Kind::Real: return v.to_double();
        case Value::Kind::Text:
            if (auto d = parse_float(v.as_text())) return *d;
            throw ValueError("could not convert string to float: " + repr_text(v.as_text()));
        default:
            throw TypeError(std::string("float() argument must be a string or a real number, not '") +
                            v.type_name() + "'");
    }
}

std::int64_t py_int(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.as_bool() ? 1 : 0;
        case Value::Kind::Int: return v.as_int();
        case Value::Kind::BigInt: throw OverflowError("integer out of range");
        case Value::Kind::Real: {
            const double d = v.as_real();
            if (std::isnan(d)) throw ValueError("cannot convert float NaN to integer");
            if (std::isinf(d)) throw OverflowError("cannot convert float infinity to integer");
            const double t = std::trunc(d);
            // The 64-bit range is [-2^63, 2^63).
            if (t < -9223372036854775808.0 || t >= 9223372036854775808.0)
                throw OverflowError("integer out of range");
            // Casting a double outside the 64-bit range is undefined behaviour, so the checks must
            // come first. For -2.7, t is -2.0 and the result -2.
            return static_cast<std::int64_t>(t);
        }
        case Value::Kind::Text: {
            const auto i = parse_int(v.as_text());
            if (!i) throw ValueError(repr_text(v.as_text()) + " is not a whole number.");
            // A long numeral parses well but as a BigInt, so it counts as an overflow and not as
            // unreadable text.
            if (i->is_bigint()) throw OverflowError("integer out of range");
            return i->as_int();
        }
        default:
            throw TypeError(std::string("int() argument must be a string, a bytes-like object or a real number, not '") +
                            v.type_name() + "'");
    }
}

// A null pointer counts as blank, so callers can pass the result of get() unchecked.
bool is_blank(const Value* v) { return !v || !truthy(*v); }

double num_or(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    if (!v || v->is_none()) return dflt;
    auto d = as_double(*v);
    return d ? *d : dflt;
}

double num_nonzero_or(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    // Blankness is judged on the stored value, before conversion: the text "0" is not empty, so it
    // reads as 0.0 and does not take dflt.
    if (is_blank(v)) return dflt;
    auto d = as_double(*v);
    return d ? *d : dflt;
}

std::int64_t int_or(const Map& p, std::string_view key, std::int64_t dflt) {
    const Value* v = p.get(key);
    if (is_blank(v)) return dflt;
    // Returned without a detour through double, which would round integers above 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (v->is_small_int()) return v->as_int();
    auto d = as_double(*v);
    // The limit lies just below 2^63 (about 9.22e18), which keeps the cast in range. A text "0.5"
    // passes and truncates to 0, not to dflt.
    if (!d || !std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return dflt;
    return static_cast<std::int64_t>(std::trunc(*d));
}

std::optional<double> number_of(const Value& v, TooLarge big) {
    // as_double would turn the overflow into nullopt, so a BigInt is converted directly here to
    // let the OverflowError through.
    if (big == TooLarge::raise && v.is_bigint()) return v.to_double();
    return as_double(v);
}

namespace {

// py_float of a stored field, a refusal naming the field and the value in
// this program's words; the error kinds stay py_float's.
double field_float(std::string_view key, const Value& v) {
    try {
        return py_float(v);
    } catch (const OverflowError&) {
        throw OverflowError(std::string(key) + " is too large a number.");
    } catch (const ValueError&) {
        throw ValueError(std::string(key) + " is not a number: " + repr(v));
    } catch (const TypeError&) {
        if (v.is_none()) throw TypeError(std::string(key) + " has no value.");
        throw TypeError(std::string(key) + " is not a number: " + repr(v));
    }
}

}  // namespace

double float_or(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    // A stored None is not missing: it reaches field_float and throws a TypeError.
    return v ? field_float(key, *v) : dflt;
}

double float_blank_zero_or(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    if (!v) return dflt;
    return truthy(*v) ? field_float(key, *v) : 0.0;
}

double float_nonblank_or(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    if (is_blank(v)) return dflt;
    return number_of(*v, TooLarge::raise).value_or(dflt);
}

std::optional<double> positive_or_none(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (is_blank(v)) return std::nullopt;
    const auto x = number_of(*v, TooLarge::raise);
    // The comparison is false for NaN, which therefore gives nullopt; positive infinity passes.
    if (x && *x > 0) return x;
    return std::nullopt;
}

std::optional<double> blank_zero_number(const Map& p, std::string_view key, TooLarge big) {
    const Value* v = p.get(key);
    if (is_blank(v)) return 0.0;
    return number_of(*v, big);
}

}  // namespace kelvara::core
