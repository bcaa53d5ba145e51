// The Loading section's last stretch: the lateral load-test data, whether
// or not the result graphs show them.
#include <string>

#include "reports/content/section_loads_parts.h"

namespace kelvara::reports::loads {

// Appends the lateral load-test data to the section's block list: a paragraph, a table of levels,
// then the depth profiles level by level. With the test disabled and no points stored nothing is
// added; if either condition fails, the paragraph and the levels table both appear, the table
// perhaps without rows.
void append_load_test(const BuildContext& ctx, std::vector<Block>& blocks) {
    const core::project::LoadTest& lt = ctx.project.load_test;
    if (!lt.enabled && lt.points.empty()) return;

    // Both switches must be on for the data to count as shown.
    const bool shown = lt.enabled && ctx.project.options.use_load_test_data;
    blocks.emplace_back(Paragraph{std::string("Load-test data are ") + (shown ? "shown" : "stored but not shown") +
                                  " in the result graphs; " + std::to_string(lt.points.size()) +
                                  " load level(s)."});

    Table levels{"Lateral Load-Test Data",
                 {"Level", header(ctx, "Pile-head deflection", "length"), header(ctx, "Pile-head shear", "force")},
                 {}};
    std::size_t n = 0;
    // The stored pair is read in reverse: y is the deflection in the second column and x the shear
    // in the third.
    for (const core::project::LoadTestLevel& level : lt.points)
        levels.rows.push_back({std::to_string(++n), value(ctx, level.y), value(ctx, level.x)});
    blocks.emplace_back(std::move(levels));

    struct Kind {
        bool on;
        // A pointer to member lets one loop read either profile list of a level.
        core::project::SharedList<core::project::CurvePoint> core::project::LoadTestLevel::*list;
        const char* title;
        const char* column;
        const char* quantity;
    };
    const Kind kinds[] = {
        {lt.has_bending, &core::project::LoadTestLevel::moment, "Bending moment vs. depth", "Bending moment", "moment"},
        {lt.has_deflection, &core::project::LoadTestLevel::deflection, "Lateral deflection vs. depth", "Deflection",
         "length"},
    };
    // Counting restarts so that "Load test level 2" matches row 2 of the levels table.
    n = 0;
    for (const core::project::LoadTestLevel& level : lt.points) {
        ++n;
        for (const Kind& k : kinds) {
            const auto& points = level.*k.list;
            // A profile needs both its flag and points; stored moments stay out while has_bending
            // is false.
            if (!k.on || points.empty()) continue;
            Table t{"Load test level " + std::to_string(n) + " — " + k.title,
                    {header(ctx, "Depth", "depth"), header(ctx, k.column, k.quantity)},
                    {}};
            for (const auto& pt : points) t.rows.push_back({depth(ctx, pt.x), value(ctx, pt.y)});
            blocks.emplace_back(std::move(t));
        }
    }
}

}  // namespace kelvara::reports::loads
