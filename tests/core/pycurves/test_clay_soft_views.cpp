// The solver's view of a flat-ground soft-clay node: every solver entry of
// the node's whole info map with the same bits, whichever node was made
// before it; the nodes whose entries are the same share one view.
#include "core/pycurves/clay_soft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {
namespace {

struct ClayNode {
    Loading loading = Loading::Static;
    double x_eq = 2.0;
    double pm = 1.0;
    double ym = 1.0;
    double cu = 20.0;
    double eps50 = 0.02;
};

PyCurve curve_of(const ClayNode& n) {
    const PyGeom g{.b = 1.0, .x_act = n.x_eq, .x_eq = n.x_eq, .sigma_v_eff = 8.0 * n.x_eq, .gamma_eff_avg = 8.0,
                   .loading = n.loading, .p_mult = n.pm, .y_mult = n.ym};
    return soft_clay_matlock(g, n.cu, n.eps50);
}

// Same kind and bits, nested maps entry by entry.
bool same_bits(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_real()) return std::bit_cast<std::uint64_t>(a.as_real()) == std::bit_cast<std::uint64_t>(b.as_real());
    if (!a.is_map()) return a == b;
    const Map& ma = a.as_map();
    const Map& mb = b.as_map();
    if (ma.keys() != mb.keys()) return false;
    for (const auto& [k, v] : ma)
        if (!same_bits(v, mb.at(k))) return false;
    return true;
}

// The view holds exactly the whole map's solver entries, with their bits.
void expect_view_of_whole(const PyCurve& c, const std::string& label) {
    const Map* view = c.info.view();
    ASSERT_NE(view, nullptr) << label;
    const Map view_copy = *view;
    std::vector<std::string> solver_keys;
    for (const auto& [k, v] : c.info.map()) {
        if (!is_solver_info_key(k)) continue;
        solver_keys.push_back(k);
        const Value* seen = view_copy.get(k);
        ASSERT_NE(seen, nullptr) << label << ": " << k;
        EXPECT_TRUE(same_bits(*seen, v)) << label << ": " << k;
    }
    EXPECT_EQ(view_copy.size(), solver_keys.size()) << label;
}

// Each row's node is made right after the base node, so that a view kept
// from the base would show if any entry of the row's node differed.
TEST(SoftClayViews, EachNodeSeesItsOwnEntriesAfterAnother) {
    const ClayNode base{};
    struct Row {
        const char* label;
        ClayNode node;
    };
    const Row rows[] = {
        {"the same node", base},
        {"deeper (pu)", {.x_eq = 2.5}},
        {"deep (pu at its deep value)", {.x_eq = 12.0}},
        {"cyclic", {.loading = Loading::Cyclic}},
        {"cyclic below xr", {.loading = Loading::Cyclic, .x_eq = 12.0}},
        {"p-multiplier", {.pm = 0.7}},
        {"y-multiplier", {.ym = 2.0}},
        {"zero y-multiplier", {.ym = 0.0}},
        {"strain (y50)", {.eps50 = 0.01}},
        {"strength", {.cu = 30.0}},
        {"no strain", {.eps50 = 0.0}},
    };
    for (const Row& r : rows) {
        const PyCurve first = curve_of(base);
        const PyCurve c = curve_of(r.node);
        expect_view_of_whole(c, r.label);
        expect_view_of_whole(first, std::string(r.label) + " (base)");
    }
}

// Below the depth where pu reaches 9 cu b the nodes' solver entries are the
// same: they share one view, while each keeps its own whole map.
TEST(SoftClayViews, DeepNodesShareOneView) {
    const PyCurve a = curve_of({.x_eq = 12.0});
    const PyCurve b = curve_of({.x_eq = 13.0});
    ASSERT_NE(a.info.view(), nullptr);
    EXPECT_EQ(a.info.view(), b.info.view());
    EXPECT_FALSE(a.info.shares_with(b.info));
    EXPECT_NE(a.info.at("pu_shallow"), b.info.at("pu_shallow"));
    const PyCurve shallow = curve_of({.x_eq = 2.0});
    EXPECT_NE(shallow.info.view(), a.info.view());
}

}  // namespace
}  // namespace kelvara::core::pycurves
