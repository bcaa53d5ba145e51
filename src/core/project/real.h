// A real-valued record field that remembers when it was given as a whole
// number. Project files are edited by hand; a file that says
// "pile_total_length": 12 must save back as 12, not 12.0, so the field keeps
// the integer it was read from until something assigns a real to it. A
// whole number beyond 64 bits keeps its digits the same way (shared, as
// they never change), so that saving never rewrites it as a rounded real.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "core/base/value.h"

namespace kelvara::core::project {

class Real {
public:
    Real() = default;
    Real(double v) : v_(v) {}
    static Real from_int(std::int64_t i) {
        Real r(static_cast<double>(i));
        r.int_ = i;
        return r;
    }
    // A whole number beyond 64 bits, with its value as a double.
    static Real from_bigint(const BigInt& digits, double v) {
        Real r(v);
        r.int_ = std::make_shared<const BigInt>(digits);
        return r;
    }

    operator double() const { return v_; }
    double value() const { return v_; }
    bool holds_int() const { return !std::holds_alternative<std::monostate>(int_); }

    Real& operator=(double v) {
        v_ = v;
        int_ = std::monostate{};
        return *this;
    }
    Real& operator+=(double d) { return *this = v_ + d; }
    Real& operator-=(double d) { return *this = v_ - d; }
    Real& operator*=(double d) { return *this = v_ * d; }
    Real& operator/=(double d) { return *this = v_ / d; }

    // The stored form: the whole number it was given as, or the real.
    Value to_value() const {
        if (const auto* i = std::get_if<std::int64_t>(&int_)) return Value(static_cast<long long>(*i));
        if (const auto* b = std::get_if<std::shared_ptr<const BigInt>>(&int_)) return Value(**b);
        return Value(v_);
    }

    // Equal numbers are equal whatever their kind (12 == 12.0).
    bool operator==(const Real& o) const { return v_ == o.v_; }
    bool operator==(double d) const { return v_ == d; }

private:
    double v_ = 0.0;
    std::variant<std::monostate, std::int64_t, std::shared_ptr<const BigInt>> int_;
};

}  // namespace kelvara::core::project
