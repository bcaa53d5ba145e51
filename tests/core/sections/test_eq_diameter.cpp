// The equivalent p-y diameter: where it may be used, what is proposed and
// how the proposal is filled in.
#include <gtest/gtest.h>

#include <cmath>

#include "core/sections/eq_diameter.h"

namespace kelvara::core::sections {
namespace {

Section sec(const char* type, Map p) {
    Section s;
    s.type_key = type;
    s.params = std::move(p);
    return s;
}

TEST(EqdAllowed, LockedForUserBendingAndElasticWithoutWidth) {
    struct Case {
        Section s;
        bool allowed;
    };
    // The shape matters only for the two elastic types, so rect_concrete stays allowed even with
    // "general". An elastic section with a missing or empty shape is allowed too. user_nonlinear
    // is locked whatever its diameter.
    const std::vector<Case> cases = {
        {sec("user_nonlinear", {{"diameter", 24.0}}), false},
        {sec("elastic", {{"structural_shape", "general"}}), false},
        {sec("elastic_mcap", {{"structural_shape", "embedded_pole"}}), false},
        {sec("elastic", {{"structural_shape", "circular"}}), true},
        {sec("elastic", {}), true},
        {sec("elastic", {{"structural_shape", ""}}), true},
        {sec("rect_concrete", {{"structural_shape", "general"}}), true},
        {sec("steel_pipe", {}), true},
        {sec("no_such_type", {}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(eqd_allowed(c.s), c.allowed) << c.s.type_key;
}

// The what text names the case in a failure, since many cases share a type. top and bottom are the
// results without and with the bottom flag.
struct ProposalCase {
    const char* what;
    Section s;
    double top;
    double bottom;
};

TEST(EqdDefaults, Proposals) {
    // The diameter of the circle with the area of the full 12 by 14 rectangle: sqrt(4 * 168 / pi)
    // = 14.63. The factors are grouped this way on purpose to the last digit, because the results
    // are compared exactly.
    const double h_top = std::sqrt(((4.0 * 12.0) * 14.0) / M_PI);
    // Circles pass their diameter on; other outlines give the circle of equal area, such as sqrt(4
    // * 300 * 500 / pi) = 437.02. A bottom width of 200 with the top depth gives 356.82. An
    // elastic H or box has no bottom value and gives 0.0, while the steel types repeat the top. If
    // only the width is above zero it is used directly. For an unknown type an area comes before
    // width and depth: sqrt(4 * 50 / pi) = 7.98. user_nonlinear has a proposal although its use is
    // locked.
    const std::vector<ProposalCase> cases = {
        {"elastic rectangle", sec("elastic", {{"structural_shape", "rectangular"}, {"width", 300}, {"depth", 500}}),
         437.01937223683166, 437.01937223683166},
        {"elastic rectangle, bottom width",
         sec("elastic", {{"structural_shape", "rectangular"}, {"width", 300}, {"depth", 500}, {"width_bottom", 200}}),
         437.01937223683166, 356.8248232305542},
        {"elastic H", sec("elastic", {{"structural_shape", "h_strong"}, {"width", 12.0}, {"depth", 14.0}}), h_top,
         0.0},
        {"elastic box", sec("elastic_mcap", {{"structural_shape", "box"}, {"width", 12.0}, {"depth", 14.0}}), h_top,
         0.0},
        {"elastic circle", sec("elastic", {{"structural_shape", "circular"}, {"diameter", 610}}), 610.0, 610.0},
        {"elastic, no outline", sec("elastic", {{"diameter", 610}, {"diameter_bottom", 400}}), 610.0, 400.0},
        {"elastic pipe", sec("elastic", {{"structural_shape", "pipe"}, {"diameter", "610"}}), 610.0, 610.0},
        {"elastic general", sec("elastic", {{"structural_shape", "general"}, {"diameter", 610}}), 0.0, 0.0},
        {"elastic embedded pole", sec("elastic", {{"structural_shape", "embedded_pole"}, {"diameter", 610}}), 0.0,
         0.0},
        {"square_ps", sec("square_ps", {{"width", 18}}), 20.310825007719227, 20.310825007719227},
        {"oct_ps", sec("oct_ps_void", {{"width", 18}}), 18.48650104133349, 18.48650104133349},
        {"round_ps", sec("round_ps", {{"diameter", 24.0}, {"width", 99.0}}), 24.0, 24.0},
        {"round_casing_core", sec("round_casing_core", {{"diameter", 36.0}}), 36.0, 36.0},
        {"steel_pipe", sec("steel_pipe", {{"diameter", 24.0}}), 24.0, 24.0},
        {"steel H from flange width",
         sec("steel_h_strong", {{"flange_width", 12.0}, {"depth", 14.0}, {"width", 99.0}}), h_top, h_top},
        {"aisc", sec("aisc_weak", {{"flange_width", 12.0}, {"depth", 14.0}}), h_top, h_top},
        {"rect_concrete", sec("rect_concrete", {{"width", 10.0}, {"depth", 20.0}}), 15.957691216057308,
         15.957691216057308},
        {"rect_concrete without depth", sec("rect_concrete", {{"width", 300}, {"depth", 0}}), 300.0, 300.0},
        {"rect_concrete empty", sec("rect_concrete", {{"width", 0}, {"depth", 0}}), 0.0, 0.0},
        {"user_nonlinear", sec("user_nonlinear", {{"diameter", 24.0}}), 24.0, 24.0},
        {"unknown type by area", sec("no_such_type", {{"area", 50.0}, {"width", 3.0}, {"depth", 4.0}}),
         7.978845608028654, 7.978845608028654},
        {"unknown type by width and depth", sec("no_such_type", {{"width", 10.0}, {"depth", 20.0}}),
         15.957691216057308, 15.957691216057308},
        {"unreadable values", sec("rect_concrete", {{"width", "abc"}, {"depth", Value()}, {"diameter", List{}}}), 0.0,
         0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(proposed_eqd(c.s), c.top);
        // The bottom is asked for in every case, also for types that do not taper, so the fallback
        // to the top value is covered as well.
        EXPECT_EQ(proposed_eqd(c.s, true), c.bottom);
    }
}

TEST(EqdEnable, FillsTheProposals) {
    Section rect = sec("elastic", {{"structural_shape", "rectangular"}, {"width", 300}, {"depth", 500},
                                   {"width_bottom", 200}});
    // Both ends are filled in one call for an elastic section: the top from 300 by 500 and the
    // bottom from 200 by 500.
    store_eqd_proposals(rect);
    EXPECT_EQ(rect.params.at("eq_diameter_py"), Value(437.01937223683166));
    EXPECT_EQ(rect.params.at("eq_diameter_py_bottom"), Value(356.8248232305542));
    // Only the diameters are stored. The switch that puts them to use is not touched, so a caller
    // has to set it separately.
    EXPECT_FALSE(rect.params.contains("use_eq_diameter_py"));

    Section h = sec("elastic", {{"structural_shape", "h_weak"}, {"width", 12.0}, {"depth", 14.0},
                                {"eq_diameter_py_bottom", 5.0}});
    store_eqd_proposals(h);
    // The earlier bottom value of 5.0 is overwritten with 0.0, because the H outline has no bottom
    // proposal. An old entry does not survive a successful fill.
    EXPECT_EQ(h.params.at("eq_diameter_py_bottom"), Value(0.0));

    Section round = sec("round_concrete", {{"diameter", 36.0}});
    store_eqd_proposals(round);
    EXPECT_EQ(round.params.at("eq_diameter_py"), Value(36.0));
    // A type other than the elastic ones gets the top value only, although proposed_eqd would
    // return a bottom value for it too.
    EXPECT_FALSE(round.params.contains("eq_diameter_py_bottom"));
}

TEST(EqdEnable, NoProposalChangesNothing) {
    // A top proposal that is zero, negative or not finite counts as none, and then nothing is
    // written. The first case shows that an entered 3.0 survives, unlike the 5.0 in the test
    // above.
    const std::vector<Section> cases = {
        sec("elastic", {{"structural_shape", "general"}, {"eq_diameter_py", 3.0}}),
        sec("rect_concrete", {{"width", 0}, {"depth", 0}}),
        sec("rect_concrete", {{"width", -4.0}, {"depth", 5.0}}),
        sec("steel_h_strong", {{"flange_width", -4.0}, {"depth", 5.0}}),  // the root of a negative area
        sec("round_concrete", {{"diameter", "inf"}}),
        sec("round_concrete", {{"diameter", -3.0}}),
    };
    for (const auto& c : cases) {
        // The call changes its argument, so it gets a copy and the original case remains for the
        // comparison.
        Section s = c;
        store_eqd_proposals(s);
        EXPECT_EQ(s.params, c.params) << c.type_key;
    }
}

}  // namespace
}  // namespace kelvara::core::sections
