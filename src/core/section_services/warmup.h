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
// default (`layanan_kernel_bawaan`) asks the moment-curvature kernel route
// and runs `_panaskan_solver`; tests pass others.
struct LayananKernel {
    std::function<bool()> nb;
    std::function<void()> solver;
};
LayananKernel layanan_kernel_bawaan();

// Seconds spent, or none when the moment-curvature kernels are not
// available (then nothing runs). Errors reach the caller.
std::optional<double> panaskan_kernel(std::string_view units = "SI",
                                      const LayananKernel& kernel = layanan_kernel_bawaan());

// The solver's part of the warm-up: one small solve of a synthetic pile of
// its own through the solver's kernels; returns at once when those are off.
// The result is discarded.
void _panaskan_solver();

// Starts the warm-up on its own thread, named "panaskan-mphi"; the thread
// logs a failure at debug level and never reaches the user. Only the caller
// that wants a warm-up (the window after it is shown) starts one.
std::thread mulai_panaskan_kernel(std::string_view units = "SI", LayananKernel kernel = layanan_kernel_bawaan());

// The gate between the warm-up and the analysis: the section EI function
// computes under a shared hold, the warm-up runs under the exclusive one,
// so the two never compute at the same time.
std::shared_mutex& gerbang_panaskan();

}  // namespace kelvara::core::section_services
