// A function of one real kept for the few thousand arguments last asked,
// each told apart by its bits, so that a value kept is the one the function
// gives. The layering's equivalent-depth search asks a law of every layer
// at the same grid of depths, each layer's material its own (the mean unit
// weight above it frozen in, its own strength context), while the costly
// part of a law's pu (a tanh, a power) often reads only the depth and the
// width: kept, it is reckoned once per grid depth instead of once per layer.
// What the function throws is thrown each time and keeps nothing. One
// thread at a time: its users keep one on each thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvara::core {

class RealMemo {
public:
    // f(x) for the mode given (what else f reads: the loading, a switch),
    // kept or reckoned. A change of mode forgets what was kept.
    template <class F>
    double operator()(double x, std::uint32_t mode, const F& f) {
        if (mode != mode_ || slots_.empty()) {
            // Made at the first use: a thread that never asks holds nothing.
            slots_.assign(std::size_t{WAYS} << ORDER, Slot{});
            next_.assign(std::size_t{1} << ORDER, 0);
            mode_ = mode;
        }
        const auto bits = std::bit_cast<std::uint64_t>(x);
        // A few slots a set: a search's grid of neighbouring depths then
        // rarely finds its set full.
        const auto set = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - ORDER));
        Slot* ways = &slots_[set * WAYS];
        for (std::size_t w = 0; w < WAYS; ++w)
            if (ways[w].used && ways[w].bits == bits) return ways[w].value;
        const double v = f(x);
        ways[next_[set]] = Slot{bits, v, true};
        next_[set] = static_cast<std::uint8_t>((next_[set] + 1) % WAYS);
        return v;
    }

private:
    // Room for the grid of a search down to 80 m at its 0.01 m step.
    static constexpr int ORDER = 11;
    static constexpr std::size_t WAYS = 4;
    struct Slot {
        std::uint64_t bits = 0;
        double value = 0.0;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint8_t> next_;  // of each set, the slot to fill next
    std::uint32_t mode_ = ~std::uint32_t{0};
};

}  // namespace kelvara::core
