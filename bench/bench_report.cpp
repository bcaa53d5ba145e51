// Building the whole report content (every section) after a run:
// (a) the five-layer project with ten load cases at 100 increments;
// (b) a project of 100 load cases at 500 increments, whose response profiles
//     alone hold some 50,000 rows;
// (c) the nonlinear reinforced-concrete example, whose moment-curvature
//     tables come from the section services: cold (a section of new content
//     each iteration, so no cache holds its curves) and cached.
#include <benchmark/benchmark.h>

#include <string>

#include "api/session/session.h"
#include "reports/content/build_report.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

struct RunProject {
    explicit RunProject(core::Project p) : session(std::move(p)) { session.run(true); }
    reports::Report build() const { return bench::report_of_session(session); }
    api::Session session;
};

std::size_t row_count(const reports::Report& report) {
    std::size_t n = 0;
    for (const auto& section : report)
        for (const auto& block : section.blocks)
            if (const auto* t = std::get_if<reports::Table>(&block)) n += t->rows.size();
    return n;
}

void BM_report_five_layer(benchmark::State& st) {
    RunProject p(kelvara::bench::five_layer_project_with_cases(100));
    std::size_t rows = 0;
    for (auto _ : st) {
        reports::Report r = p.build();
        rows = row_count(r);
        benchmark::DoNotOptimize(r);
    }
    st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_report_five_layer)->Unit(benchmark::kMillisecond);

void BM_report_hundred_cases(benchmark::State& st) {
    RunProject run(bench::many_case_project());
    std::size_t rows = 0;
    for (auto _ : st) {
        reports::Report r = run.build();
        rows = row_count(r);
        benchmark::DoNotOptimize(r);
    }
    st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_report_hundred_cases)->Unit(benchmark::kMillisecond);

void rc_pile(benchmark::State& st, bool cold) {
    api::Session s;
    s.open(KELVARA_TEST_DATA "/../../examples/rc_pile_nonlinear.kelv");
    // Lives for the whole process, so that every iteration of every call of
    // this function meets a section of new content.
    static double nudge = 0.0;
    for (auto _ : st) {
        if (cold) {
            st.PauseTiming();
            nudge += 1e-6;
            core::Value& fc = s.project_for_change().sections.front().params["fc"];
            fc = core::Value(fc.to_double() + nudge);
            st.ResumeTiming();
        }
        reports::Report rep = reports::build_report(s.project(), nullptr, nullptr,
                                                    std::vector<std::string>{"mcurves"});
        benchmark::DoNotOptimize(rep);
    }
}
void BM_report_rc_mcurves_cold(benchmark::State& st) { rc_pile(st, true); }
void BM_report_rc_mcurves_cached(benchmark::State& st) { rc_pile(st, false); }
BENCHMARK(BM_report_rc_mcurves_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_report_rc_mcurves_cached)->Unit(benchmark::kMillisecond);

}  // namespace
