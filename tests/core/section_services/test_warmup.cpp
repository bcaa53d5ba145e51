#include <gtest/gtest.h>

#include <atomic>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_services/capacities.h"
#include "core/section_services/mphi_cache.h"
#include "core/section_services/mphi_titik.h"
#include "core/section_services/warmup.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

// Holds other kernel services for its scope.
struct Kernel {
    explicit Kernel(LayananKernel l) : lama(layanan_kernel()) { pasang_layanan_kernel(std::move(l)); }
    ~Kernel() { pasang_layanan_kernel(lama); }
    LayananKernel lama;
};

struct Ukuran {
    std::size_t mphi = ukuran_mphi_cache(), titik = _mphi_titik_cache_size(), hasil = ukuran_hasil_cache(),
                serat = fiber_builders::_serat_cache_size();
    bool operator==(const Ukuran&) const = default;
};

TEST(Warmup, NothingRunsWithoutKernels) {
    std::atomic<int> solver{0};
    Kernel k({nullptr, [&] { ++solver; }});
    EXPECT_FALSE(panaskan_kernel());
    Kernel off({[] { return false; }, [&] { ++solver; }});
    EXPECT_FALSE(panaskan_kernel("US"));
    EXPECT_EQ(solver, 0);
}

TEST(Warmup, RunsOnPrivateSectionsAndLeavesTheCachesAlone) {
    for (const char* units : {"SI", "US"}) {
        std::atomic<int> solver{0};
        Kernel k({[] { return true; }, [&] { ++solver; }});
        const Ukuran sebelum;
        const auto t = panaskan_kernel(units);
        ASSERT_TRUE(t) << units;
        EXPECT_GT(*t, 0.0);
        EXPECT_EQ(solver, 1);
        EXPECT_EQ(Ukuran{}, sebelum);
    }
    Kernel tanpa_solver({[] { return true; }, nullptr});
    EXPECT_TRUE(panaskan_kernel());
}

TEST(Warmup, ThreadSwallowsFailures) {
    Kernel k({[] { return true; }, [] { throw RuntimeError("kernel failed"); }});
    std::thread t = mulai_panaskan_kernel();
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
