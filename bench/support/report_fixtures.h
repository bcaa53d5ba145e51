// What the report benchmarks share: the report of a run session, the
// project run and its report built, the table cells of a report, and the
// project of many load cases at 500 increments whose response profiles
// fill the large reports.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>

#include "api/session/session.h"
#include "five_layer_project.h"
#include "reports/content/build_report.h"

namespace kelvara::bench {

// Every section of the report, with the special analyses' outcomes, from a
// session that has run.
inline reports::Report report_of_session(const api::Session& session) {
    const api::SessionResults& r = session.results();
    const reports::SpecialResults special(r.special.begin(), r.special.end());
    return reports::build_report(session.project(), &*r.load_cases, &*r.model, std::nullopt, 1, false, &special);
}

inline reports::Report run_and_build_report(core::Project project) {
    api::Session session(std::move(project));
    session.run(true);
    return report_of_session(session);
}

// The body cells of every table (header rows left out).
inline std::size_t table_cell_count(const reports::Report& report) {
    std::size_t n = 0;
    for (const auto& section : report)
        for (const auto& block : section.blocks)
            if (const auto* t = std::get_if<reports::Table>(&block))
                for (const auto& row : t->rows) n += row.size();
    return n;
}

// The five-layer project at 500 increments with `cases` lateral-shear load
// cases of growing shear and axial load (100 make the large report).
inline core::Project many_case_project(int cases = 100) {
    core::Project p = five_layer_project(500);
    for (int k = 0; k < cases; ++k) {
        core::PileHeadLoad lc;
        lc.load_type = 1;
        lc.v1 = 10.0 + 0.5 * k;
        lc.axial = 10.0 * k;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

}  // namespace kelvara::bench
