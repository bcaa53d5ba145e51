/*
 * Checks when the kernel warm-up runs, when it declines, and that it leaves shared state as it
 * was. Most tests pass warm_up_kernel a units string and a pair of callables, a readiness check
 * and a solver step, and read back an optional time that is empty when nothing ran. Cache sizes
 * are compared around each successful run with a checked snapshot. Switches, environment variables
 * and CANCEL_EVENT are process-wide, so tests restore them or use a child process.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/evaluators/switches.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/switches.h"
#include "core/section_services/capacities.h"
#include "core/section_services/mphi_cache.h"
#include "core/section_services/mphi_points.h"
#include "core/section_services/warmup.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

struct CacheSizes {
    // The initialisers read the live caches, so constructing a CacheSizes is itself the
    // measurement: one built before a warm-up and a CacheSizes{} built after it can be compared
    // directly.
    std::size_t mphi = mphi_cache_size(), mphi_curve = section_services::detail::mphi_curve_cache_size(), outcome = display_result_cache_size(),
                fiber_model = fiber_builders::fiber_cache_size();
    bool operator==(const CacheSizes&) const = default;
};

// A null readiness check counts as not ready, just like one that returns false; the solver step
// must not run in either case.
TEST(Warmup, NothingRunsWithoutKernels) {
    std::atomic<int> solver{0};
    EXPECT_FALSE(warm_up_kernel("SI", {nullptr, [&] { ++solver; }}));
    EXPECT_FALSE(warm_up_kernel("US", {[] { return false; }, [&] { ++solver; }}));
    EXPECT_EQ(solver, 0);
}

TEST(Warmup, RunsOnPrivateSectionsAndLeavesTheCachesAlone) {
    for (const char* units : {"SI", "US"}) {
        std::atomic<int> solver{0};
        const CacheSizes prior;
        const auto t = warm_up_kernel(units, {[] { return true; }, [&] { ++solver; }});
        ASSERT_TRUE(t) << units;
        EXPECT_GT(*t, 0.0);
        EXPECT_EQ(solver, 1);
        EXPECT_EQ(CacheSizes{}, prior);
    }
    // The solver step is optional: with a null one the section work still yields a time.
    EXPECT_TRUE(warm_up_kernel("SI", {[] { return true; }, nullptr}));
}

TEST(Warmup, DefaultProvidersWarmTheRealKernels) {
    if (const char* nb = std::getenv("FENMARK_NB"); nb && std::string(nb) == "0") GTEST_SKIP() << "kernels off";
    for (const char* units : {"SI", "US"}) {
        const CacheSizes prior;
        const auto t = warm_up_kernel(units);
        ASSERT_TRUE(t) << units;
        EXPECT_GT(*t, 0.0);
        EXPECT_EQ(CacheSizes{}, prior) << units;
    }
    // Solver kernels off: the section work still runs and is timed.
    settings::ScopedOverride snb(evaluators::SNB_MODULE, false);
    EXPECT_TRUE(warm_up_kernel());
}

TEST(Warmup, SolverWarmupRunsOnItsOwnPile) {
    const CacheSizes prior;
    section_services::detail::warm_up_solver();
    EXPECT_EQ(CacheSizes{}, prior);
}

TEST(Warmup, MasterSwitchOffMeansNone) {
    settings::ScopedOverride off(moment_curvature::NB_ACTIVE, false);
    EXPECT_FALSE(warm_up_kernel());
}

// Run in a child by the test below, with FENMARK_NB=0 in its environment.
TEST(Warmup, ChildWithKernelsOffByEnvironment) {
    if (!std::getenv("KELVARA_WARMUP_ANAK")) GTEST_SKIP() << "runs only as the child of EnvironmentOffMeansNone";
    EXPECT_FALSE(warm_up_kernel());
}

TEST(Warmup, EnvironmentOffMeansNone) {
    // The environment is read once per process, so a fresh process reads it.
    std::string filter = "--gtest_filter=Warmup.ChildWithKernelsOffByEnvironment";
    std::string exe = "/proc/self/exe";
    // posix_spawn takes mutable char pointers and null-terminated arrays, so the strings are
    // named, non-const and outlive the call.
    char* argv[] = {exe.data(), filter.data(), nullptr};
    std::string e1 = "FENMARK_NB=0", e2 = "KELVARA_WARMUP_ANAK=1";
    // This list replaces the parent's environment entirely; the child sees these two variables and
    // nothing inherited.
    char* envp[] = {e1.data(), e2.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// An exception that escapes a std::thread function ends the process, so reaching the line after
// join is the proof.
TEST(Warmup, ThreadSwallowsFailures) {
    std::thread t = start_kernel_warmup("SI", {[] { return true; }, [] { throw RuntimeError("kernel failed"); }});
    t.join();  // the failure stays on the thread
    SUCCEED();
}

TEST(NominalEpsTens, CancellationIsNotSwallowed) {
    const Section s = test::make("round_concrete", "US", {{"num_bars", Value(8)}, {"diameter", Value(41.0)}});
    CANCEL_EVENT.set();
    EXPECT_THROW(nominal_eps_tens(s, "US", 0.0), Cancelled);
    // The flag is global, so it must be cleared before the same call can succeed, here or in later
    // tests.
    CANCEL_EVENT.clear();
    EXPECT_TRUE(nominal_eps_tens(s, "US", 0.0));
}

}  // namespace
}  // namespace kelvara::core::section_services
