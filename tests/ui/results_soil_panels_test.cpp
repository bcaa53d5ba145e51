// The soil property panels: layer pieces split at the water table, the
// unit weight above and below it, the parameter keys by preference, the
// pile head above the ground, US display units, the panel order, and values
// that are not numbers, which leave their panel out with a note.
#include <cmath>

#include <gtest/gtest.h>

#include "results_dialogs_support.h"
#include "ui/dialogs/soil_charts/soil_panels.h"

namespace kelvara::ui::dialogs::soil_charts {
namespace {

// The defaults give a soil of 18 above the water table and 20 below it with no parameters, so a
// test names just the values it is about.
core::SoilMaterial soil(core::Map params = {}, double unsat = 18.0, double sat = 20.0) {
    core::SoilMaterial s;
    s.name = "Clay";
    s.gamma_unsat = unsat;
    s.gamma_sat = sat;
    s.params = std::move(params);
    return s;
}

// Index 0 is the default, so layers made without one share the first soil of the project.
core::Layer layer(double t, std::int64_t idx = 0) {
    core::Layer l;
    l.thickness = t;
    l.soil_idx = idx;
    return l;
}

// Without wt the project keeps its own default water table, which the cases below rely on to mean
// that there is none.
core::Project project(std::vector<core::Layer> layers, std::vector<core::SoilMaterial> soils,
                      std::optional<double> wt = std::nullopt) {
    core::Project p;
    p.layers = std::move(layers);
    p.soils = std::move(soils);
    if (wt) p.water_table_depth = *wt;
    return p;
}

// The pointer leads into `all` and lasts no longer than it does. Passing a temporary is fine where
// pieces() copies the values out within the same expression, as the tests below do.
const SoilPanel* panel(const SoilPanels& all, const std::string& title) {
    for (const SoilPanel& p : all.panels)
        if (p.title == title) return &p;
    return nullptr;
}

// The (value, top, bottom) of each piece of a panel.
std::vector<std::array<double, 3>> pieces(const SoilPanel* p) {
    std::vector<std::array<double, 3>> out;
    // A missing panel reads as no pieces, so a comparison with expected pieces fails with a
    // message instead of following a null pointer.
    if (p == nullptr) return out;
    for (const PiecePoints& pp : p->pieces) {
        // A piece is two points of (value, depth), top first. The value must be the same at both
        // ends, which makes the piece a vertical line on the chart.
        EXPECT_EQ(pp.first.first, pp.second.first);
        out.push_back({pp.first.first, pp.first.second, pp.second.second});
    }
    return out;
}

using Pieces = std::vector<std::array<double, 3>>;

TEST(SoilPanels, TheUnitWeightFollowsTheWaterTable) {
    // The expected values are written as 20.0 - gw and not as 10.19, because the pieces are
    // compared exactly, without a tolerance.
    const double gw = 9.81;
    struct Case {
        std::vector<core::Layer> layers;
        std::optional<double> wt;
        Pieces unit_weight;
        const char* why;
    };
    // A layer of 10 with water at 4 gives 18 from 0 to 4 and 10.19 from 4 to 10. In the last case
    // index 3 points past the only soil: that layer draws nothing, but its thickness of 4 still
    // counts, so the last layer starts at 4 and not at 0.
    const std::vector<Case> cases = {
        {{layer(10)}, 4.0, {{18.0, 0, 4}, {20.0 - gw, 4, 10}}, "the water table splits the layer it crosses"},
        {{layer(4), layer(6)}, 4.0, {{18.0, 0, 4}, {20.0 - gw, 4, 10}}, "at a boundary: no split"},
        {{layer(4), layer(6)}, std::nullopt, {{18.0, 0, 4}, {18.0, 4, 10}}, "no water table"},
        {{layer(4), layer(6)}, -1.0, {{20.0 - gw, 0, 4}, {20.0 - gw, 4, 10}}, "above the ground"},
        {{layer(4), layer(6)}, 50.0, {{18.0, 0, 4}, {18.0, 4, 10}}, "below the last layer"},
        {{layer(4, 3), layer(0), layer(6)}, std::nullopt, {{18.0, 4, 10}}, "bad index and no thickness: no piece"},
    };
    for (const Case& c : cases) {
        const SoilPanels out = soil_property_panels(project(c.layers, {soil({{"cu", 25.0}})}, c.wt));
        EXPECT_TRUE(out.notes.empty()) << c.why;
        EXPECT_EQ(pieces(panel(out, "Effective unit weight")), c.unit_weight) << c.why;
        ASSERT_NE(panel(out, "Cohesion"), nullptr) << c.why;
        // Other panels are split at the water table too, even though cohesion is the same on both
        // sides: the single layer of 10 gives two cohesion pieces.
        EXPECT_EQ(panel(out, "Cohesion")->pieces.size(), c.unit_weight.size()) << c.why;
    }
}

TEST(SoilPanels, ParametersByPreferenceAndUnits) {
    struct Case {
        core::Map params;
        std::string title;
        double value;
    };
    // Keys are tried in an order of preference, and a value that is zero, negative or text is
    // passed over: qu = 0 gives way to sci = 12, but qu = 5 wins over it. With k = "soft" and Es =
    // -1 the modulus comes from Em = 3. The whole number 40 for gsi is read as 40.0.
    const std::vector<Case> cases = {
        {{{"qu", 0.0}, {"sci", 12.0}}, "Uniaxial compressive strength", 12.0},
        {{{"qu", 5.0}, {"sci", 12.0}}, "Uniaxial compressive strength", 5.0},
        {{{"Em", 7.0}}, "Subgrade modulus k", 7.0},
        {{{"k", "soft"}, {"Es", -1.0}, {"Em", 3.0}}, "Subgrade modulus k", 3.0},
        {{{"gsi", 40}}, "RQD / GSI", 40.0},
        {{{"eps50", 0.01}}, "E50 or krm", 0.01},
        {{{"phi", 30.0}}, "Angle of friction", 30.0},
    };
    for (const Case& c : cases) {
        const SoilPanels out = soil_property_panels(project({layer(5)}, {soil(c.params)}));
        EXPECT_EQ(pieces(panel(out, c.title)), (Pieces{{c.value, 0, 5}})) << c.title;
    }
    // Only the panels some layer has, in chart order.
    const SoilPanels two = soil_property_panels(project({layer(5)}, {soil({{"phi", 30.0}, {"cu", 10.0}})}));
    // The unit weight needs no parameter, so two parameters make three panels. Cohesion comes
    // before the friction angle although phi is listed first.
    ASSERT_EQ(two.panels.size(), 3u);
    EXPECT_EQ(two.panels[0].title, "Effective unit weight");
    EXPECT_EQ(two.panels[1].title, "Cohesion");
    EXPECT_EQ(two.panels[2].title, "Angle of friction");
    EXPECT_TRUE(soil_property_panels(project({}, {})).empty());
    // An index of -1 is skipped like one past the end. As empty() is false when there is a note,
    // this also shows that skipping the layer leaves none.
    EXPECT_TRUE(soil_property_panels(project({layer(5, -1)}, {soil()})).empty());
}

TEST(SoilPanels, DepthsBelowThePileHeadAndUsDisplayUnits) {
    core::Project p = project({layer(5)}, {soil({{"cu", 25.0}})});
    // Depths are measured from the pile head, so a head 1.5 above the ground moves the layer from
    // 0..5 to 1.5..6.5.
    p.pile_head_above_ground = 1.5;
    EXPECT_EQ(pieces(panel(soil_property_panels(p), "Cohesion")), (Pieces{{25.0, 1.5, 6.5}}));

    // The US project holds inches and the chart shows feet: the layer of 120 becomes 10 and the
    // water table at 60 becomes 5. Unit weight grows by 12 cubed (0.07 to 120.96) and cohesion by
    // 12 squared (0.1 to 14.4), while the angle and RQD keep their numbers.
    core::Project us = project({layer(120)}, {soil({{"cu", 0.1}, {"phi", 30.0}, {"rqd", 50.0}}, 0.07, 0.075)}, 60.0);
    us.options.units = "US";
    const SoilPanels out = soil_property_panels(us);
    const double gw = 0.0361;
    EXPECT_EQ(pieces(panel(out, "Effective unit weight")),
              (Pieces{{0.07 * 1728.0, 0, 5}, {(0.075 - gw) * 1728.0, 5, 10}}));
    EXPECT_EQ(pieces(panel(out, "Cohesion")), (Pieces{{0.1 * 144.0, 0, 5}, {0.1 * 144.0, 5, 10}}));
    EXPECT_EQ(pieces(panel(out, "Angle of friction")), (Pieces{{30.0, 0, 5}, {30.0, 5, 10}}));
    EXPECT_EQ(pieces(panel(out, "RQD / GSI")), (Pieces{{50.0, 0, 5}, {50.0, 5, 10}}));
}

TEST(SoilPanels, AValueThatIsNoNumberLeavesItsPanelOutWithANote) {
    const double nan = std::nan("");
    struct Case {
        core::Project project;
        std::vector<std::string> panels;
        std::string note_start;
    };
    // Only the second layer has the bad weight, yet the whole unit weight panel goes, not just
    // that layer's piece. Cohesion does not use the weight and stays.
    core::Project nan_gamma = project({layer(4), layer(6, 1)}, {soil({{"cu", 20.0}}), soil({{"cu", 30.0}}, nan)});
    // The note counts layers from 0, so "Layer 1" is the second one. Where it ends is unknown, and
    // so is each depth below it.
    core::Project nan_thickness = project({layer(4), layer(nan), layer(6)}, {soil({{"cu", 20.0}})});
    // The water table decides which unit weight applies, so an unreadable one costs that panel
    // alone.
    core::Project nan_water = project({layer(4)}, {soil({{"cu", 20.0}})}, nan);
    core::Project inf_param = project({layer(4)}, {soil({{"cu", 20.0}, {"phi", INFINITY}})});
    core::Project nan_head = project({layer(4)}, {soil({{"cu", 20.0}})});
    // Each depth is shifted by the head's height, so without it no panel can be placed and the
    // note is all that is left.
    nan_head.pile_head_above_ground = nan;
    const std::vector<Case> cases = {
        {nan_gamma, {"Cohesion"}, "Effective unit weight is left out"},
        {nan_thickness, {"Effective unit weight", "Cohesion"}, "Layer 1 and the layers below it"},
        {nan_water, {"Cohesion"}, "Effective unit weight is left out"},
        {inf_param, {"Effective unit weight", "Cohesion"}, "Angle of friction is left out"},
        {nan_head, {}, "The soil property charts are left out"},
    };
    for (const Case& c : cases) {
        const SoilPanels out = soil_property_panels(c.project);
        std::vector<std::string> titles;
        for (const SoilPanel& p : out.panels) {
            titles.push_back(p.title);
            for (const PiecePoints& pp : p.pieces)
                EXPECT_TRUE(std::isfinite(pp.first.first) && std::isfinite(pp.first.second) &&
                            std::isfinite(pp.second.second));
        }
        EXPECT_EQ(titles, c.panels) << c.note_start;
        ASSERT_EQ(out.notes.size(), 1u) << c.note_start;
        // rfind with position 0 looks for the text at the very start only, which makes this a test
        // of the note's beginning.
        EXPECT_EQ(out.notes[0].rfind(c.note_start, 0), 0u) << out.notes[0];
        EXPECT_FALSE(out.empty());
    }
    // The layer above an unreadable thickness keeps its piece.
    EXPECT_EQ(pieces(panel(soil_property_panels(nan_thickness), "Cohesion")), (Pieces{{20.0, 0, 4}}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_charts
