// The chart parts that dialogs switch on: a legend held at a corner offset,
// removing the curves with or without the legend entries, the downward
// axis, and the read-out of drawn curves (every marker shape told apart).
#include <memory>

#include <gtest/gtest.h>

#include "drawing/plots/chart_parts.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::drawing::plots {
namespace {

// make_plot hands back a bare pointer; the unique_ptr takes ownership, so each chart is deleted
// when its test ends.
std::unique_ptr<PlotWidget> chart() { return std::unique_ptr<PlotWidget>(make_plot("x", "y")); }

// The sign of each offset picks the side: negative dx means right, negative dy means bottom, and
// zero counts as left, as in the {0, -1} case. On the left and top the margin equals the offset,
// on the right and bottom it is one larger: -10 gives 11 and -6 gives 7.
TEST(PlotChartParts, TheLegendSitsAtTheCornerOffsetAsked) {
    struct Case {
        int dx, dy;
        Qt::Alignment where;
        QMargins margins;
    };
    const std::vector<Case> cases = {
        {-10, 10, Qt::AlignRight | Qt::AlignTop, QMargins(0, 10, 11, 0)},
        {10, 10, Qt::AlignLeft | Qt::AlignTop, QMargins(10, 10, 0, 0)},
        {-4, -6, Qt::AlignRight | Qt::AlignBottom, QMargins(0, 0, 5, 7)},
        {0, -1, Qt::AlignLeft | Qt::AlignBottom, QMargins(0, 0, 0, 2)},
    };
    for (const Case& c : cases) {
        auto pw = chart();
        EXPECT_FALSE(legend_shown(pw.get()));
        add_corner_legend(pw.get(), c.dx, c.dy);
        EXPECT_TRUE(legend_shown(pw.get()));
        // Inset 0 is the legend, the element QCustomPlot itself places in the axis rect's inset
        // layout.
        EXPECT_EQ(pw->axisRect()->insetLayout()->insetAlignment(0), c.where) << c.dx << "," << c.dy;
        EXPECT_EQ(pw->axisRect()->insetLayout()->margins(), c.margins) << c.dx << "," << c.dy;
    }
}

TEST(PlotChartParts, RemovingCurvesKeepsTheLegendAndEmptiesItWhenAsked) {
    auto pw = chart();
    add_corner_legend(pw.get(), -10, 10);
    // The final 3 asks for a marker, and a marked curve is drawn as two items: the line, then a
    // nameless item of markers. With the unmarked second curve that makes the three items read
    // back below.
    add_curve(pw.get(), {0.0, 1.0}, {0.0, 2.0}, QStringLiteral("#B5462E"), 2, QStringLiteral("a < b"), 3);
    add_curve(pw.get(), {0.0, 1.0}, {1.0, 1.0}, QString(), 2, QStringLiteral("second"));
    EXPECT_EQ(legend_names(pw.get()), (std::vector<QString>{"a < b", "second"}));
    const std::vector<DrawnCurve> drawn = drawn_curves(pw.get());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].color, QColor("#B5462E"));
    EXPECT_TRUE(drawn[0].line);
    EXPECT_FALSE(drawn[1].line);
    EXPECT_EQ(drawn[1].marker, Marker::diamond);
    EXPECT_EQ(drawn[1].name, "");
    EXPECT_EQ(drawn[2].points, (std::vector<std::pair<double, double>>{{0.0, 1.0}, {1.0, 1.0}}));

    remove_curves(pw.get(), false);
    EXPECT_TRUE(drawn_curves(pw.get()).empty());
    // The legend lists this name alone, so the names of the removed curves do not come back with
    // it.
    add_curve(pw.get(), {0.0}, {0.0}, QString(), 2, QStringLiteral("third"));
    EXPECT_EQ(legend_names(pw.get()), std::vector<QString>{"third"});
    remove_curves(pw.get());
    EXPECT_TRUE(legend_shown(pw.get()));
    EXPECT_TRUE(legend_names(pw.get()).empty());
}

TEST(PlotChartParts, EveryMarkerShapeReadsBack) {
    auto pw = chart();
    // Each call adds a line and a marker item, so the filter on c.line below leaves ten entries in
    // the order of k.
    for (int k = 0; k < 10; ++k) add_curve(pw.get(), {0.0, 1.0}, {0.0, 1.0}, QString(), 2, QString(), k);
    std::vector<std::optional<Marker>> markers;
    for (const DrawnCurve& c : drawn_curves(pw.get()))
        if (!c.line) markers.push_back(c.marker);
    ASSERT_EQ(markers.size(), 10u);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(markers[k], SERIES_SYMBOLS[k]) << k;
}

TEST(PlotChartParts, TheVerticalAxisPointsDownWhenAsked) {
    auto pw = chart();
    EXPECT_FALSE(y_inverted(pw.get()));
    invert_y(pw.get());
    EXPECT_TRUE(y_inverted(pw.get()));
    invert_y(pw.get(), false);
    EXPECT_FALSE(y_inverted(pw.get()));
    EXPECT_EQ(x_title(pw.get()), "x");
    EXPECT_EQ(y_title(pw.get()), "y");
}

}  // namespace
}  // namespace kelvara::drawing::plots
