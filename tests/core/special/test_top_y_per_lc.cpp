// Which load cases sweep their length, and what each sweep is given.
#include <gtest/gtest.h>

#include "core/special/top_y_per_lc.h"

namespace kelvara::core::special {
namespace {

PileHeadLoad kasus(std::int64_t tipe, bool tandai, bool jalan = true) {
    PileHeadLoad l;
    l.load_type = tipe;
    l.compute_top_y_vs_l = tandai;
    l.run_analysis = jalan;
    return l;
}

TEST(TopYPerLc, QualifyingCasesOnlyWithDefaultsFilledIn) {
    Project p;
    EXPECT_FALSE(ada_topy_lc(p));
    ArgsSweepPerLc kw;
    EXPECT_TRUE(top_y_vs_length_per_lc(p, kw).empty());

    p.pile_head_loads = {kasus(1, true), kasus(4, true), kasus(2, true, false), kasus(0, true)};
    EXPECT_TRUE(ada_topy_lc(p));
    std::vector<std::int64_t> tipe;
    const double L0 = p.pile_total_length;
    LayananPanjang sapuan;
    sapuan.critical_length = [&](Project& pr, const ArgsSweep& a) {
        EXPECT_NE(&pr, &p);
        EXPECT_EQ(a.frac_min, 0.1);
        EXPECT_EQ(a.mode, std::optional<std::int64_t>(0));
        EXPECT_NE(a.model_per_L, nullptr);
        tipe.push_back(a.load->load_type);
        pr.pile_total_length = 1.0;  // a sweep's trial length
        return std::vector<EntriTabel>{List{Value(1.0)}};
    };
    const auto h = top_y_vs_length_per_lc(p, kw, sapuan);
    EXPECT_EQ(tipe, (std::vector<std::int64_t>{1, 0}));
    ASSERT_EQ(h.size(), 2u);
    EXPECT_TRUE(h.count(1) && h.count(4));
    EXPECT_EQ(p.pile_total_length, L0);
    EXPECT_EQ(kw.frac_min, std::optional<double>(0.1));

    p.options.mode = "lrfd";
    EXPECT_FALSE(ada_topy_lc(p));
    EXPECT_EQ(top_y_vs_length_per_lc(p, kw, sapuan).size(), 2u);  // the gate is ada_topy_lc
}

}  // namespace
}  // namespace kelvara::core::special
