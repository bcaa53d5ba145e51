// A real-valued record field that remembers when it was given as a whole
// number. Project files are edited by hand; a file that says
// "pile_total_length": 12 must save back as 12, not 12.0, so the field keeps
// the integer it was read from until something assigns a real to it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/base/value.h"

namespace kelvara::core {

class Real {
public:
    Real() = default;
    Real(double v) : v_(v) {}
    static Real from_int(std::int64_t i) {
        Real r(static_cast<double>(i));
        r.int_ = i;
        return r;
    }

    operator double() const { return v_; }
    double value() const { return v_; }
    bool holds_int() const { return int_.has_value(); }

    Real& operator=(double v) {
        v_ = v;
        int_.reset();
        return *this;
    }
    Real& operator+=(double d) { return *this = v_ + d; }
    Real& operator-=(double d) { return *this = v_ - d; }
    Real& operator*=(double d) { return *this = v_ * d; }
    Real& operator/=(double d) { return *this = v_ / d; }

    // The stored form: the integer it was given as, or the real.
    Value to_value() const { return int_ ? Value(static_cast<long long>(*int_)) : Value(v_); }

    // Equal numbers are equal whatever their kind (12 == 12.0).
    bool operator==(const Real& o) const { return v_ == o.v_; }
    bool operator==(double d) const { return v_ == d; }

private:
    double v_ = 0.0;
    std::optional<std::int64_t> int_;
};

}  // namespace kelvara::core
