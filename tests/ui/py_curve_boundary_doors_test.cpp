// A p-y curve asked for exactly on a layer boundary, at every door that
// prints one: the console's `py`, the MCP results tool, the window's p-y
// curve viewer and the report's section of generated curves. Each prints the
// curve the solution used at the node on that boundary (soft clay over sand
// at 3 m: the sand's), whether the depth is the only one asked for, the
// deepest of several or one above others.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "api/mcp/mcp_tool_bodies.h"
#include "api/session/session.h"
#include "core/runs/py_sampling.h"
#include "reports/content/build_report.h"
#include "ui/dialogs/input_data/py_curves_dialog.h"

namespace kelvara {
namespace {

using Points = std::vector<std::pair<double, double>>;

const std::string EXAMPLE = std::string(KELVARA_RESOURCES) + "/../examples/layered_sand_clay.kelv";
constexpr double BOUNDARY = 3.0;  // soft clay above, sand below

void opened_and_run(api::Session& s) {
    for (const std::string& command : {"open \"" + EXAMPLE + "\"", std::string("run")}) {
        const api::Reply r = s.command(command);
        ASSERT_TRUE(r.ok) << command << ": " << r.text;
    }
}

Points points_of(const core::Value& list) {
    Points out;
    for (const core::Value& point : list.as_list())
        out.emplace_back(point.as_list()[0].to_double(), point.as_list()[1].to_double());
    return out;
}

Points of_depth(const core::runs::PrintedCurves& curves, double z) {
    for (const auto& [depth, points] : curves)
        if (depth == z) return Points(points.begin(), points.end());
    return {};
}

// The curve of the node the solution put on the boundary, sampled as a
// printed curve is.
Points solved_node_curve(const api::Session& s) {
    const core::model::PileModel& model = *s.results().model;
    for (std::size_t i = 0; i < model.depth_below_head.size(); ++i)
        if (std::fabs(static_cast<double>(model.depth_below_head[i]) - BOUNDARY) < 1e-9) {
            EXPECT_TRUE(model.curves[i]);
            const core::runs::PyPoints pts = core::runs::sample_printed_curve(
                *model.curves[i], std::max(std::fabs(static_cast<double>(model.b[i])), 1e-9), 0.0, 80);
            return Points(pts.begin(), pts.end());
        }
    ADD_FAILURE() << "no node at the boundary";
    return {};
}

core::Project with_depths(core::Project p, const std::vector<double>& depths) {
    p.output_depths.clear();
    for (double d : depths) p.output_depths.push_back({d, 0.0});
    return p;
}

// What a door prints at the boundary when the depths asked for are `depths`
// (the boundary among them).
using Door = std::function<Points(api::Session&, const std::vector<double>&)>;

Points console(api::Session& s, const std::vector<double>&) {
    const api::Reply r = s.command("py 3");
    EXPECT_TRUE(r.ok) << r.text;
    return points_of(r.data.as_map().at("points"));
}

Points mcp(api::Session& s, const std::vector<double>&) {
    const core::Value reply = api::mcp::detail::results_tool(s, core::Map{{"what", "py"}, {"depth", BOUNDARY}});
    return points_of(reply.as_map().at("py").as_map().at("points"));
}

Points viewer(api::Session& s, const std::vector<double>& depths) {
    ui::dialogs::input_data::PyCurvesDialog dialog(
        with_depths(s.project(), depths), *s.results().model,
        std::make_shared<const ui::dialogs::input_data::PyCurvesDialog::Results>(*s.results().load_cases));
    return of_depth(dialog.drawn(), BOUNDARY);
}

// The report prints its numbers as text: the node's curve is compared in
// the same cells.
std::vector<std::string> report_cells(api::Session& s, const std::vector<double>& depths) {
    const core::Project p = with_depths(s.project(), depths);
    const reports::BuildContext ctx{p, &*s.results().load_cases, &*s.results().model, 1, false, nullptr, nullptr,
                                    {}, reports::ReportUnits(p.options.units, "."), {}};
    const auto blocks = reports::pycurves_section(ctx);
    std::vector<std::string> cells;
    if (!blocks) return cells;
    for (const reports::Block& b : *blocks) {
        const auto* t = std::get_if<reports::Table>(&b);
        if (t == nullptr || t->title.rfind("p-y curve at depth 3 ", 0) != 0) continue;
        for (const reports::Row& row : t->rows) cells.push_back(reports::cell_text(row.at(1)));
    }
    return cells;
}

TEST(PyCurveOnALayerBoundary, EveryDoorPrintsTheCurveTheSolutionUsed) {
    api::Session s;
    opened_and_run(s);
    const Points solved = solved_node_curve(s);
    ASSERT_FALSE(solved.empty());

    const std::vector<std::vector<double>> asked = {{BOUNDARY}, {1.0, BOUNDARY}, {BOUNDARY, 6.0}};
    const struct {
        const char* name;
        Door door;
    } doors[] = {{"console py", console}, {"MCP kelvara_results py", mcp}, {"p-y curve viewer", viewer}};
    for (const auto& d : doors)
        for (const std::vector<double>& depths : asked) {
            SCOPED_TRACE(std::string(d.name) + ", depths asked: " + std::to_string(depths.size()) + ", last " +
                         std::to_string(depths.back()));
            EXPECT_EQ(d.door(s, depths), solved);
        }

    const reports::ReportUnits units(s.project().options.units, ".");
    std::vector<std::string> solved_cells;
    for (const auto& point : solved) solved_cells.push_back(reports::cell_text(units.number(point.second)));
    for (const std::vector<double>& depths : asked) {
        SCOPED_TRACE("report, depths asked: " + std::to_string(depths.size()));
        EXPECT_EQ(report_cells(s, depths), solved_cells);
    }
}

}  // namespace
}  // namespace kelvara
