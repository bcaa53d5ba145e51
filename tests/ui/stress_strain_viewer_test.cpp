// The stress-strain viewer: the textbook curves, the sampling of a law, the
// analysis materials of a section (with the reason when they cannot be
// built) and the dialog as the user switches between its two materials.
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/sections/registry.h"
#include "ui/dialogs/stress_strain/material_curves.h"
#include "ui/dialogs/stress_strain/stress_strain_dialog.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/view_ranges.h"

namespace kelvara::ui::dialogs::stress_strain {
namespace {

// Checks the stress-strain code from the bottom up: first the textbook curve functions and the
// sampler, then the lookup of a section's own materials and the default strengths, then the
// assembled plot, and last the dialog driven by key presses. The point count tells the sources
// apart throughout: 81 points come from a sampled material law, 41 from the textbook concrete
// curve and 3 from the textbook steel line. Sections start from the registry's default parameters
// for their type and units, and each test changes only the entries it is about. The tests share no
// state.
core::Section section_of(const std::string& type, const std::string& units) {
    core::Section s;
    s.type_key = type;
    s.params = core::sections::default_params(type, units);
    return s;
}

TEST(StressStrainCurves, ConcreteParabolaPointsAndBounds) {
    const SimpleCurve c = concrete_curve(4000.0);
    ASSERT_EQ(c.points.size(), 41u);
    EXPECT_EQ(c.points[0], std::make_pair(0.0, 0.0));
    // The 41 points make 40 equal steps up to 0.0038, so one step is 0.000095. With x = 0.000095 /
    // 0.002 = 0.0475, the parabola 4000 (2x - x²) gives 370.975.
    EXPECT_DOUBLE_EQ(c.points[1].first, 0.000095);
    EXPECT_NEAR(c.points[1].second, 370.975, 1e-9);
    EXPECT_DOUBLE_EQ(c.points[21].first, 0.001995);
    EXPECT_NEAR(c.points[21].second, 3999.975, 1e-9);
    // The last point lies past the peak at 0.002. The parabola alone would have fallen to 760
    // here, so 3400, which is 0.85 of the peak, pins the separate descending branch.
    EXPECT_DOUBLE_EQ(c.points[40].first, 0.0038);
    EXPECT_NEAR(c.points[40].second, 3400.0, 1e-9);
    EXPECT_EQ(c.end_strain, 0.0038);
    EXPECT_EQ(c.peak_stress, 4000.0);

    // A negative strength is kept as the peak stress, but each stress on the curve is held at
    // zero.
    const SimpleCurve neg = concrete_curve(-30.0);
    EXPECT_EQ(neg.peak_stress, -30.0);
    for (const auto& p : neg.points) EXPECT_EQ(p.second, 0.0);
}

TEST(StressStrainCurves, SteelLineForTheYieldStrainCases) {
    struct Case {
        double fy, Es, ey, end;
    };
    // The yield strain is fy / Es, as in 414000 / 200000000 = 0.00207. A zero Es cannot be divided
    // by and gives 0.002 instead. The line normally ends at 0.05; in the last case yield comes at
    // 0.1, past that end, so the line runs on to 1.2 x 0.1 = 0.12 and keeps its flat part.
    for (const Case& k : {Case{414000.0, 200000000.0, 0.00207, 0.05}, Case{60000.0, 29000000.0, 60000.0 / 29000000.0, 0.05},
                          Case{500.0, 0.0, 0.002, 0.05}, Case{1000.0, 10000.0, 0.1, 1.2 * 0.1}}) {
        const SimpleCurve s = steel_curve(k.fy, k.Es);
        ASSERT_EQ(s.points.size(), 3u);
        EXPECT_EQ(s.points[0], std::make_pair(0.0, 0.0));
        EXPECT_DOUBLE_EQ(s.points[1].first, k.ey);
        EXPECT_EQ(s.points[1].second, k.fy);
        EXPECT_DOUBLE_EQ(s.points[2].first, k.end);
        EXPECT_DOUBLE_EQ(s.end_strain, k.end);
    }
}

TEST(StressStrainCurves, SampleCoversBothEndsAndClipsTension) {
    const CurvePoints pts = sample([](double e) { return 1000.0 * e - 1.0; }, 0.01);
    ASSERT_EQ(pts.size(), 81u);
    EXPECT_EQ(pts.front().first, 0.0);
    EXPECT_EQ(pts.front().second, 0.0);  // -1 clipped
    EXPECT_EQ(pts.back().first, 0.01);
    EXPECT_DOUBLE_EQ(pts.back().second, 9.0);
    // A zero strain limit still gives usable points: each strain is exactly 0, where a NaN would
    // fail the comparison.
    for (const auto& p : sample([](double) { return 5.0; }, 0.0)) EXPECT_EQ(p.first, 0.0);
}

// A lookup has three outcomes: materials, an error text, or neither. Neither means that the
// section kind has no such materials, which is not a failure and must not be reported as one.
TEST(StressStrainMaterials, LookupOfEverySectionKind) {
    EXPECT_FALSE(analysis_materials(nullptr, "SI").materials);
    const core::Section elastic = section_of("elastic", "SI");
    const MaterialLookup none = analysis_materials(&elastic, "SI");
    EXPECT_FALSE(none.materials);
    EXPECT_FALSE(none.error);

    const core::Section rc = section_of("round_concrete", "SI");
    const MaterialLookup built = analysis_materials(&rc, "SI");
    ASSERT_TRUE(built.materials);
    EXPECT_TRUE(built.materials->steel);
    EXPECT_FALSE(built.materials->strand);

    const core::Section ps = section_of("round_ps", "SI");
    const MaterialLookup strands = analysis_materials(&ps, "SI");
    ASSERT_TRUE(strands.materials);
    EXPECT_TRUE(strands.materials->strand);
    EXPECT_FALSE(strands.materials->steel);

    // Only the copy's diameter is spoiled, so the failure comes from the geometry while the
    // strengths stay valid.
    core::Section broken = rc;
    broken.params.set("diameter", core::Value(-5.0));
    const MaterialLookup failed = analysis_materials(&broken, "SI");
    EXPECT_FALSE(failed.materials);
    ASSERT_TRUE(failed.error);
    EXPECT_NE(failed.error->find("Error: "), std::string::npos) << *failed.error;
}

TEST(StressStrainMaterials, FallbackStrengthsTakeEnteredFiniteValuesOnly) {
    struct Case {
        core::Value fc;
        const char* units;
        double expected;
    };
    // Missing, zero, non-finite and non-numeric entries give way to the default of the unit
    // system, 30000 for SI and 4000 for US. A negative number is finite and entered, so it is
    // kept, and a usable entry is returned even under an unknown unit name.
    for (const Case& k : {Case{core::Value(), "SI", 30000.0}, Case{core::Value(0.0), "US", 4000.0},
                          Case{core::Value(35000.0), "SI", 35000.0}, Case{core::Value("nan"), "SI", 30000.0},
                          Case{core::Value("inf"), "US", 4000.0}, Case{core::Value("abc"), "SI", 30000.0},
                          Case{core::Value(-20.0), "SI", -20.0}, Case{core::Value(1e300), "xx", 1e300}}) {
        core::Map p;
        // An empty value is tested as an absent key, not as a stored none.
        if (!k.fc.is_none()) p.set("fc", k.fc);
        EXPECT_EQ(fallback_fc(p, k.units), k.expected) << core::str(k.fc);
    }
    core::Map p{{"Es", core::Value(0.0)}};
    EXPECT_EQ(fallback_es(p, "US"), 29000000.0);
    EXPECT_EQ(fallback_fy(p, "US"), 60000.0);
}

TEST(StressStrainViewer, AnalysisConcreteCaptionAndConfinedCore) {
    core::Section rc = section_of("round_concrete", "SI");
    rc.params.set("fc", core::Value(30000.0));
    const ViewerPlot p = viewer_plot(rc.params, "SI", &rc, "concrete");
    // 81 points show that the section's own law was sampled; the textbook curve would have 41.
    EXPECT_EQ(p.main.size(), 81u);
    EXPECT_TRUE(p.caption.startsWith(QStringLiteral("Concrete f\u2032c = 30000 kPa  \u00b7  Hognestad parabola (unconfined), "
                                                    "\u03b50 = 1.7 f\u2032c/Ec = 0.001967, \u03b5_cu = 0.0038")))
        << p.caption.toStdString();
    EXPECT_TRUE(p.note.isEmpty());

    core::Section confined = rc;
    confined.params.set("confined", core::Value(true));
    // The parameters and the section are passed separately, so both must come from the confined
    // copy.
    const ViewerPlot q = viewer_plot(confined.params, "SI", &confined, "concrete");
    ASSERT_EQ(q.extra.size(), 1u);
    EXPECT_EQ(q.extra[0].first, QString::fromUtf8(CONFINED_CURVE_NAME));
    EXPECT_TRUE(q.caption.contains(QStringLiteral("  \u00b7  confined core f\u2032cc = "))) << q.caption.toStdString();
    // The strain axis must reach the end of the confined curve, or its tail would be cut off.
    EXPECT_GE(q.strain_bound, q.extra[0].second.back().first);
}

TEST(StressStrainViewer, UsConcreteStrainAtPeak) {
    core::Section rc = section_of("round_concrete", "US");
    rc.params.set("fc", core::Value(4000.0));
    const ViewerPlot p = viewer_plot(rc.params, "US", &rc, "concrete");
    // The strain at peak is 1.7 f′c / Ec. A modulus of 57000 √4000, about 3.605 million psi, gives
    // 6800 / 3605000 = 0.001886.
    EXPECT_TRUE(p.caption.contains(QStringLiteral("= 0.001886,"))) << p.caption.toStdString();
}

TEST(StressStrainViewer, FallbackCurvesShowTheBuildFailureBesideThem) {
    core::Section broken = section_of("round_concrete", "SI");
    broken.params.set("diameter", core::Value(0.0));
    // With fc erased as well, the caption has to show the SI default of 30000 kPa.
    broken.params.erase("fc");
    const ViewerPlot p = viewer_plot(broken.params, "SI", &broken, "concrete");
    EXPECT_EQ(p.main.size(), 41u);
    EXPECT_EQ(p.strain_bound, 0.0038);
    EXPECT_EQ(p.caption, QStringLiteral("Concrete f\u2032c = 30000 kPa  \u00b7  Hognestad parabola (unconfined), \u03b5_cu = 0.0038"));
    EXPECT_TRUE(p.note.startsWith(QStringLiteral("Textbook curve shown: the section's own materials could not be built ("))) << p.note.toStdString();

    // Without a section no build is attempted, so the same kind of textbook curve appears with no
    // note.
    const ViewerPlot us = viewer_plot(core::Map{}, "US", nullptr, "steel");
    EXPECT_EQ(us.main.size(), 3u);
    EXPECT_EQ(us.strain_bound, 0.05);
    EXPECT_EQ(us.stress_bound, 60000.0);
    EXPECT_EQ(us.caption, QStringLiteral("Reinforcing steel f_y = 60000 psi  \u00b7  elastic-perfectly-plastic"));
    EXPECT_TRUE(us.note.isEmpty());
}

TEST(StressStrainViewer, SteelOfTheAnalysisAndOfAPrestressedSection) {
    core::Section rc = section_of("round_concrete", "SI");
    rc.params.set("strain_harden", core::Value(true));
    rc.params.set("confined", core::Value(true));
    const ViewerPlot hard = viewer_plot(rc.params, "SI", &rc, "steel");
    EXPECT_EQ(hard.main.size(), 81u);
    EXPECT_EQ(hard.strain_bound, 0.09);
    EXPECT_TRUE(hard.caption.endsWith(QStringLiteral("strain hardening (f_u/f_y = 1.25)"))) << hard.caption.toStdString();

    // A prestressed section builds strand but no reinforcing steel, so the steel view falls back
    // to the three-point line.
    const core::Section ps = section_of("round_ps", "SI");
    const ViewerPlot strand = viewer_plot(ps.params, "SI", &ps, "steel");
    EXPECT_EQ(strand.main.size(), 3u);
    EXPECT_TRUE(strand.caption.endsWith(QStringLiteral("elastic-perfectly-plastic")));
}

TEST(StressStrainDialog, SwitchingMaterialRedrawsAndKeepsTheLegendBox) {
    core::Section rc = section_of("round_concrete", "SI");
    rc.params.set("confined", core::Value(true));
    StressStrainDialog d(rc.params, "SI", nullptr, &rc);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Stress-Strain Curve"));
    auto curves = drawing::plots::drawn_curves(d.plot());
    ASSERT_FALSE(curves.empty());
    EXPECT_EQ(curves[0].name, QString::fromUtf8(UNCONFINED_CURVE_NAME));
    EXPECT_EQ(curves[0].points.size(), 81u);
    EXPECT_TRUE(drawing::plots::legend_shown(d.plot()));
    EXPECT_EQ(static_cast<int>(drawing::plots::legend_names(d.plot()).size()), 2);

    QTest::keyClick(d.material_box(), Qt::Key_Down);
    // The curves were read before the key press, so they must be read again to see the redrawn
    // plot.
    curves = drawing::plots::drawn_curves(d.plot());
    ASSERT_FALSE(curves.empty());
    EXPECT_TRUE(curves[0].name.isEmpty());
    // The legend box stays on show with no entries, since the single steel curve is unnamed.
    EXPECT_TRUE(drawing::plots::legend_shown(d.plot()));
    EXPECT_EQ(static_cast<int>(drawing::plots::legend_names(d.plot()).size()), 0);
    EXPECT_TRUE(d.caption()->text().startsWith(QStringLiteral("Reinforcing steel f_y = ")));
    const drawing::plots::ViewRanges v = drawing::plots::view_ranges(d.plot());
    // The left margin is 2 % of the strain bound: 0.02 x 0.05 puts the axis start at -0.001.
    EXPECT_NEAR(v.x_lo, -0.02 * 0.05, 1e-12);
}

TEST(StressStrainDialog, UsFallbackRangesAndAFailedBuildNote) {
    StressStrainDialog us(core::Map{}, "US");
    QTest::keyClick(us.material_box(), Qt::Key_Down);
    const drawing::plots::ViewRanges v = drawing::plots::view_ranges(us.plot());
    // The stress axis takes 1.05 x 60000 = 63000 and then a 2 % margin at both ends, so it runs
    // from -1260 to 64260.
    EXPECT_NEAR(v.y_hi, 63000.0 + 0.02 * 63000.0, 1e-6);
    EXPECT_NEAR(v.y_lo, -0.02 * 63000.0, 1e-6);
    // The dialog is never shown, so isVisible would be false for any note; isHidden reads the
    // label's own state.
    EXPECT_TRUE(us.note()->isHidden());

    core::Section broken = section_of("round_concrete", "SI");
    broken.params.set("diameter", core::Value("abc"));
    StressStrainDialog d(broken.params, "SI", nullptr, &broken);
    EXPECT_FALSE(d.note()->isHidden());
    EXPECT_FALSE(d.note()->text().isEmpty());

    // The negative strength is kept rather than replaced by the default, and its curve is zero
    // throughout. Nothing is drawn, yet the caption still states the entered value.
    core::Map negative{{"fc", core::Value(-10.0)}};
    StressStrainDialog empty(negative, "SI");
    EXPECT_TRUE(drawing::plots::drawn_curves(empty.plot()).empty());
    EXPECT_TRUE(empty.caption()->text().startsWith(QStringLiteral("Concrete f\u2032c = -10 kPa")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::stress_strain
