// Section depth ranges from the section lengths, and the demand maxima of a
// solved case inside one range.
#include <gtest/gtest.h>

#include <limits>

#include "core/special/lrfd_ranges.h"

namespace kelvara::core::special {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

Section bagian(Value panjang) {
    Section s;
    if (!panjang.is_none()) s.params.set("length", std::move(panjang));
    return s;
}

TEST(LrfdRentangPenampang, AccumulatedFromLengths) {
    Project p;
    EXPECT_TRUE(_lrfd_rentang_penampang(p, "SI").empty());
    p.sections = {bagian(10.0), bagian(15)};
    p.sections[1].top = 99.0;  // top and bottom are not read
    EXPECT_EQ(_lrfd_rentang_penampang(p, "SI"), (std::vector<RentangPenampang>{{0, 10}, {10, 25}}));
    EXPECT_EQ(_lrfd_rentang_penampang(p, "US"), _lrfd_rentang_penampang(p, "SI"));
    p.sections = {bagian(5.0), bagian(Value()), bagian(4.0), bagian("tall"), bagian(1.0)};
    EXPECT_EQ(_lrfd_rentang_penampang(p, "SI"),
              (std::vector<RentangPenampang>{{0, 5}, {5, INF}, {5, 9}, {9, INF}, {9, 10}}));
}

analysis::LoadCaseResult hasil(std::vector<double> depth, std::vector<double> M, std::vector<double> V) {
    analysis::LoadCaseResult r;
    r.solve.depth = std::move(depth);
    r.solve.moment = std::move(M);
    r.solve.shear = std::move(V);
    r.max_moment = -123.0;
    r.max_shear = 45.0;
    return r;
}

TEST(LrfdMaksDiRentang, NodesOfARange) {
    const auto r = hasil({0, 5, 10, 10.5, 15}, {-7, 5, 3, 2, 1}, {1, 2, -30, 4, 5});
    // The node at 10 belongs to the section above; the head node to the first.
    EXPECT_EQ(_lrfd_maks_di_rentang(r, 0, 10, true), (std::pair<double, double>{7, 30}));
    EXPECT_EQ(_lrfd_maks_di_rentang(r, 10, 25, false), (std::pair<double, double>{2, 5}));
    EXPECT_EQ(_lrfd_maks_di_rentang(r, 5, INF, false), (std::pair<double, double>{3, 30}));
    EXPECT_EQ(_lrfd_maks_di_rentang(r, 0, 0, true), (std::pair<double, double>{7, 1}));
    EXPECT_EQ(_lrfd_maks_di_rentang(r, 0, 0, false), (std::pair<double, double>{123, 45}));
    EXPECT_EQ(_lrfd_maks_di_rentang(r, 11, 12, false), (std::pair<double, double>{123, 45}));
}

}  // namespace
}  // namespace kelvara::core::special
