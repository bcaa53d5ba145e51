// Holds the floating-point exceptions of the calling thread for a scope:
// no trap while array kernels divide by zero, overflow or take invalid
// powers (their elements are recomputed by the scalar functions), and the
// environment as it was, flags included, when the scope ends, however it
// ends.
#pragma once

#include <cfenv>

namespace kelvara::core::pyvec::detail {

class FpHold {
public:
    FpHold() { std::feholdexcept(&env_); }
    ~FpHold() { std::fesetenv(&env_); }
    FpHold(const FpHold&) = delete;
    FpHold& operator=(const FpHold&) = delete;

private:
    std::fenv_t env_;
};

}  // namespace kelvara::core::pyvec::detail
