// Batches and single-curve evaluations of the shared curve functions of the
// soil-law table on 16 threads at once: each thread builds its own batches
// over the same functions and every result is the scalar one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/pyvec/batch.h"
#include "models_table.h"
#include "pyvec_test_util.h"

namespace kelvara::core::pyvec::test {
namespace {

TEST(PyvecThreads, SixteenThreadsGiveTheScalarBits) {
    const std::vector<CurveFnPtr> fns = table_functions();
    const std::vector<double> d = table_deflections();
    const std::size_t n = fns.size();
    std::vector<std::vector<double>> xs, want;
    for (std::size_t k = 0; k < 8; ++k) {
        std::vector<double> x(n), w(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = d[(i * 5 + k * 11) % d.size()];
            w[i] = (*fns[i])(x[i]);
        }
        xs.push_back(std::move(x));
        want.push_back(std::move(w));
    }
    const PofyBatch shared(fns);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            const PofyBatch own(fns, t % 2 == 0 ? std::optional<bool>{} : std::optional<bool>{false});
            for (int round = 0; round < 20; ++round) {
                const std::size_t k = static_cast<std::size_t>(t + round) % xs.size();
                if (!same_bits(own(xs[k]), want[k])) ++failures;
                if (!same_bits(shared(xs[k]), want[k])) ++failures;
                const CurveFn& f = *fns[static_cast<std::size_t>(t * 37 + round) % n];
                std::vector<double> w;
                for (double x : d) w.push_back(f(x));
                if (!same_bits(pofy_vec(f, d), w)) ++failures;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace kelvara::core::pyvec::test
