// A pass of the solve allocates nothing: the solve sizes its buffers once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/evaluators/ei_functions.h"
#include "helpers.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts allocations, for the test that a pass allocates nothing. The
// replaced pair forwards to malloc and free, which GCC cannot match by name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kelvara::core::solver {

using evaluators::McapEIFunction;

namespace {

// The allocations of a solve of n passes.
long allocation_count(SolveArgs a, std::int64_t n) {
    a.max_iter = n;
    const long initial = g_allocations.load();
    const SolveResult r = solve_pile(a);
    const long allocations = g_allocations.load() - initial;
    EXPECT_EQ(r.iterations, n);
    return allocations;
}

TEST(Performance, PassesAllocateNothing) {
    SolveArgs baseline = test::clay_pile(100, 20.0, 2.0e5, {1, 120.0, 0.0});
    baseline.tol = 0.0;  // run every pass
    baseline.stagnation_brake = false;
    SolveArgs cb = baseline;  // the evaluators' own calls
    cb.iter_cb = [](auto&&...) {};
    SolveArgs ei = baseline;  // with an EI update
    ei.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(101, std::make_shared<McapEIFunction>(2.0e5, 150.0));
    SolveArgs ei_cb = ei;
    ei_cb.iter_cb = [](auto&&...) {};
    for (const SolveArgs* a : {&baseline, &cb, &ei, &ei_cb}) {
        solve_pile(*a);  // fills the evaluator store
        solve_pile(*a);  // meets the stored evaluator, which reads its curves' info maps once
        EXPECT_EQ(allocation_count(*a, 20), allocation_count(*a, 200));
    }
}

}  // namespace
}  // namespace kelvara::core::solver
