// The kernel warm-up: small computations through every kernel path of the
// moment-curvature engine and one small pile solve, so that the user's
// first analysis does not pay for loading the kernels. It works on private
// sections only: the open project and the moment-curvature caches are
// neither read nor filled.
#pragma once

#include <functional>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <thread>

namespace kelvara::core::section_services {

// What the warm-up needs of the kernel providers. `nb` answers whether the
// moment-curvature kernels are loaded (loading them when asked); `solver`
// runs the solver's warm-up. Absent: no kernels, no solver warm-up. The
// default (`default_kernel_service`) asks the moment-curvature kernel route
// and runs `warm_up_solver`; tests pass others.
struct KernelService {
    std::function<bool()> nb;
    std::function<void()> solver;
};
KernelService default_kernel_service();

// Seconds spent, or none when the moment-curvature kernels are not
// available (then nothing runs). Errors reach the caller.
std::optional<double> warm_up_kernel(std::string_view units = "SI",
                                      const KernelService& kernel = default_kernel_service());

namespace detail {
// The solver's part of the warm-up: one small solve of a synthetic pile of
// its own through the solver's kernels; returns at once when those are off.
// The result is discarded.
void warm_up_solver();
}  // namespace detail

// Starts the warm-up on its own thread, named "warm_up-mphi"; the thread
// logs a failure at debug level and never reaches the user. Only the caller
// that wants a warm-up (the window after it is shown) starts one.
std::thread start_kernel_warmup(std::string_view units = "SI", KernelService kernel = default_kernel_service());

// The gate between the warm-up and the analysis: the section EI function
// computes under a shared hold, the warm-up runs under the exclusive one,
// so the two never compute at the same time.
std::shared_mutex& warmup_gate();

}  // namespace kelvara::core::section_services
