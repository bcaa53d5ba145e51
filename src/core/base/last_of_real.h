// A function of one real kept for the last argument asked on the calling
// thread: where a loop asks one material's coefficients at thousands of
// depths, each is worked out once. The argument is told apart by its bits,
// so a value kept is the one the function gives; what the function throws
// is thrown each time and keeps nothing.
#pragma once

#include <bit>
#include <cstdint>

namespace kelvara::core {

template <class Value>
class LastOfReal {
public:
    template <class Compute>
    const Value& of(double x, const Compute& compute) {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        if (!held_ || bits != bits_) {
            value_ = compute(x);
            bits_ = bits;
            held_ = true;
        }
        return value_;
    }

private:
    std::uint64_t bits_ = 0;
    bool held_ = false;
    Value value_{};
};

}  // namespace kelvara::core
