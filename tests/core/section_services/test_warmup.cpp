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
#include "core/section_services/mphi_titik.h"
#include "core/section_services/warmup.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

struct Ukuran {
    std::size_t mphi = ukuran_mphi_cache(), titik = _mphi_titik_cache_size(), hasil = ukuran_hasil_cache(),
                serat = fiber_builders::_serat_cache_size();
    bool operator==(const Ukuran&) const = default;
};

TEST(Warmup, NothingRunsWithoutKernels) {
    std::atomic<int> solver{0};
    EXPECT_FALSE(panaskan_kernel("SI", {nullptr, [&] { ++solver; }}));
    EXPECT_FALSE(panaskan_kernel("US", {[] { return false; }, [&] { ++solver; }}));
    EXPECT_EQ(solver, 0);
}

TEST(Warmup, RunsOnPrivateSectionsAndLeavesTheCachesAlone) {
    for (const char* units : {"SI", "US"}) {
        std::atomic<int> solver{0};
        const Ukuran sebelum;
        const auto t = panaskan_kernel(units, {[] { return true; }, [&] { ++solver; }});
        ASSERT_TRUE(t) << units;
        EXPECT_GT(*t, 0.0);
        EXPECT_EQ(solver, 1);
        EXPECT_EQ(Ukuran{}, sebelum);
    }
    EXPECT_TRUE(panaskan_kernel("SI", {[] { return true; }, nullptr}));
}

TEST(Warmup, DefaultProvidersWarmTheRealKernels) {
    if (const char* nb = std::getenv("FENMARK_NB"); nb && std::string(nb) == "0") GTEST_SKIP() << "kernels off";
    for (const char* units : {"SI", "US"}) {
        const Ukuran sebelum;
        const auto t = panaskan_kernel(units);
        ASSERT_TRUE(t) << units;
        EXPECT_GT(*t, 0.0);
        EXPECT_EQ(Ukuran{}, sebelum) << units;
    }
    // Solver kernels off: the section work still runs and is timed.
    settings::ScopedOverride snb(solver::_SNB_MODUL, false);
    EXPECT_TRUE(panaskan_kernel());
}

TEST(Warmup, SolverWarmupRunsOnItsOwnPile) {
    const Ukuran sebelum;
    _panaskan_solver();
    EXPECT_EQ(Ukuran{}, sebelum);
}

TEST(Warmup, MasterSwitchOffMeansNone) {
    settings::ScopedOverride off(moment_curvature::_NB_AKTIF, false);
    EXPECT_FALSE(panaskan_kernel());
}

// Run in a child by the test below, with FENMARK_NB=0 in its environment.
TEST(Warmup, ChildWithKernelsOffByEnvironment) {
    if (!std::getenv("KELVARA_WARMUP_ANAK")) GTEST_SKIP() << "runs only as the child of EnvironmentOffMeansNone";
    EXPECT_FALSE(panaskan_kernel());
}

TEST(Warmup, EnvironmentOffMeansNone) {
    // The environment is read once per process, so a fresh process reads it.
    std::string filter = "--gtest_filter=Warmup.ChildWithKernelsOffByEnvironment";
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    std::string e1 = "FENMARK_NB=0", e2 = "KELVARA_WARMUP_ANAK=1";
    char* envp[] = {e1.data(), e2.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(Warmup, ThreadSwallowsFailures) {
    std::thread t = mulai_panaskan_kernel("SI", {[] { return true; }, [] { throw RuntimeError("kernel failed"); }});
    t.join();  // the failure stays on the thread
    SUCCEED();
}

TEST(NominalEpsTens, CancellationIsNotSwallowed) {
    const Section s = test::make("round_concrete", "US", {{"num_bars", Value(8)}, {"diameter", Value(41.0)}});
    BATAL.set();
    EXPECT_THROW(nominal_eps_tens(s, "US", 0.0), Dibatalkan);
    BATAL.clear();
    EXPECT_TRUE(nominal_eps_tens(s, "US", 0.0));
}

}  // namespace
}  // namespace kelvara::core::section_services
