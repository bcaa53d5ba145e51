// A pass of the solve allocates nothing: the solve sizes its buffers once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/evaluators/ei_functions.h"
#include "helpers.h"

namespace {
std::atomic<long> g_alokasi{0};
}  // namespace

// Counts allocations, for the test that a pass allocates nothing. The
// replaced pair forwards to malloc and free, which GCC cannot match by name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_alokasi.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kelvara::core::solver {
namespace {

// The allocations of a solve of n passes.
long alokasi(SolveArgs a, std::int64_t n) {
    a.max_iter = n;
    const long awal = g_alokasi.load();
    const SolveResult r = solve_pile(a);
    const long hasil = g_alokasi.load() - awal;
    EXPECT_EQ(r.iterations, n);
    return hasil;
}

TEST(Performance, PassesAllocateNothing) {
    SolveArgs dasar = test::tiang_lempung(100, 20.0, 2.0e5, {1, 120.0, 0.0});
    dasar.tol = 0.0;  // run every pass
    dasar.rem_stagnasi = false;
    SolveArgs cb = dasar;  // the evaluators' own calls
    cb.iter_cb = [](auto&&...) {};
    SolveArgs ei = dasar;  // with an EI update
    ei.ei_of_M = std::vector<analysis::FungsiEIPtr>(101, std::make_shared<FungsiEIMcap>(2.0e5, 150.0));
    SolveArgs ei_cb = ei;
    ei_cb.iter_cb = [](auto&&...) {};
    for (const SolveArgs* a : {&dasar, &cb, &ei, &ei_cb}) {
        solve_pile(*a);  // fills the evaluator store
        EXPECT_EQ(alokasi(*a, 20), alokasi(*a, 200));
    }
}

}  // namespace
}  // namespace kelvara::core::solver
