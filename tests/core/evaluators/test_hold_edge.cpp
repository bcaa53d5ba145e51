#include "core/evaluators/hold_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kurva_uji.h"

namespace kelvara::core::solver {
namespace {

using uji::linear;
using uji::sama_bit;

// A band 0.01 wide holding 7 (5 for y < 0) over a secant of 1000.
py::PyCurve berpita() { return linear(1000.0, Map{{"es_hold_y", 0.01}, {"es_hold_val", 7.0}, {"es_hold_val_up", 5.0}}); }

constexpr double MAJU = std::numeric_limits<double>::quiet_NaN();  // the iteration made progress

// Feeds the deflections of one node to a guard (MAJU reporting progress),
// checks that no modulus changes before a pin, then asks for the pin.
bool disematkan(const py::PyCurve& c, const std::vector<double>& langkah) {
    const _VecReaction ev(std::vector<py::PyCurve>{c});
    HoldEdgeGuard g(ev);
    double y_akhir = 0.0;
    for (double y : langkah) {
        if (std::isnan(y)) {
            g.progress();
            continue;
        }
        std::vector<double> Es = ev.es_all(std::vector<double>{y});
        const double asli = Es[0];
        g.observe(std::vector<double>{y}, Es);
        EXPECT_TRUE(sama_bit(Es[0], asli)) << "changed before any pin at y " << y;
        y_akhir = y;
    }
    std::vector<double> Es = ev.es_all(std::vector<double>{y_akhir});
    const bool baru = g.pin(std::vector<double>{y_akhir}, Es);
    EXPECT_EQ(baru, g.pinned(0));
    EXPECT_FALSE(g.pin(std::vector<double>{y_akhir}, Es)) << "pinned twice";
    // A pinned node keeps the held value of its sign at any non-zero
    // deflection; at zero it keeps its seed.
    struct Cek {
        double y, dipasang;
    };
    for (const Cek k : {Cek{0.02, 7.0}, Cek{-0.5, 5.0}, Cek{0.004, 7.0}, Cek{0.0, 0.0}}) {
        std::vector<double> e = ev.es_all(std::vector<double>{k.y});
        const double asli = e[0];
        g.observe(std::vector<double>{k.y}, e);
        const bool ditahan = g.pinned(0) && k.dipasang > 0.0;
        EXPECT_TRUE(sama_bit(e[0], ditahan ? k.dipasang : asli)) << "y " << k.y;
    }
    return g.pinned(0);
}

TEST(HoldEdgeGuard, PinsANodeThatCrossedItsEdgeBackAndForthSinceTheLastProgress) {
    const double lewat = std::nextafter(0.01, 1.0);
    struct Kasus {
        const char* nama;
        py::PyCurve kurva;
        std::vector<double> langkah;
        bool disematkan;
    } kasus[] = {
        {"in, out, in", berpita(), {0.005, 0.02, 0.005}, true},
        {"out, in, out", berpita(), {0.02, 0.005, 0.02}, true},
        {"the edge itself is inside", berpita(), {0.01, lewat, 0.01}, true},
        {"either sign", berpita(), {0.02, -0.005, -0.02}, true},
        {"one crossing", berpita(), {0.005, 0.02, 0.02}, false},
        {"zero deflection has no side", berpita(), {0.005, 0.0, 0.005, 0.02}, false},
        {"progress forgets the crossings before it", berpita(), {0.005, 0.02, MAJU, 0.005}, false},
        {"no band", linear(1000.0), {0.005, 0.02, 0.005}, false},
        {"a band without a held value", linear(1000.0, Map{{"es_hold_y", 0.01}}), {0.005, 0.02, 0.005}, false},
    };
    for (const auto& k : kasus) EXPECT_EQ(disematkan(k.kurva, k.langkah), k.disematkan) << k.nama;
}

}  // namespace
}  // namespace kelvara::core::solver
