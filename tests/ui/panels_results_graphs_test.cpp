// The Results step's chart of a run whose project brings a load test of
// many levels shown in the graphs: the chart holds as many items as with a
// few levels, drawn and drawn again, and every measured point is in them.
#include <map>

#include <QGraphicsScene>
#include <gtest/gtest.h>

#include "core/runs/runs.h"
#include "drawing/canvas/measured_points.h"
#include "panels_test_support.h"
#include "support/load_test_levels.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

struct GraphsOfLevels {
    std::size_t items = 0;
    std::size_t measured_items = 0;
    std::size_t dots = 0;
    std::size_t items_redrawn = 0;
};

// The chart of the soft clay example's run with `levels` levels of 40-row
// moment and deflection profiles, after the refill and after a redraw.
GraphsOfLevels graphs_of(int levels) {
    core::Project project = test::example("soft_clay_pile.kelv");
    core::runs::RunAllResult ran = core::runs::run_all(project);
    kelvara::testing::add_load_test_levels(project, levels);
    test::PanelTestHost host;
    host.open(project);
    host.doc.update_results([&](document::Results& r) {
        r.run.load_cases = std::move(ran.results);
        r.run.model = std::move(ran.model);
    });
    test::Built<ResultsPanel> built(host);
    built.panel.refresh_results();
    test::settle();
    GraphsOfLevels out;
    const QGraphicsScene& scene = *built.panel.plot_scene();
    out.items = static_cast<std::size_t>(scene.items().size());
    for (QGraphicsItem* item : scene.items())
        if (auto* m = dynamic_cast<drawing::canvas::MeasuredPoints*>(item)) {
            ++out.measured_items;
            out.dots += m->size();
        }
    built.panel.redraw_plot();
    test::settle();
    out.items_redrawn = static_cast<std::size_t>(scene.items().size());
    return out;
}

TEST(ResultGraphsOfLevels, TheChartHoldsAsManyItemsWhateverTheNumberOfLevels) {
    std::map<int, GraphsOfLevels> by_levels;
    for (const int levels : {2, 1500}) by_levels[levels] = graphs_of(levels);
    // The axes' ticks follow the value ranges, which the measured values
    // widen: the count of the rest of the chart varies by a few.
    const std::size_t bound = 2 * by_levels[2].items;
    for (const auto& [levels, g] : by_levels) {
        EXPECT_EQ(g.measured_items, 2U) << levels << " levels: one item of measured points per panel";
        EXPECT_EQ(g.dots, static_cast<std::size_t>(levels) * 40 * 2) << levels << " levels: a dot per row, two panels";
        EXPECT_LT(g.items, bound) << levels << " levels";
        EXPECT_LT(g.items_redrawn, bound) << levels << " levels, redrawn";
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
