// The compute entries and the chain of the special analyses: how a run ends
// (busy, cancelled, failed, discarded, done, empty), the entries' input
// checks, the analyses' own loads standing in for load case 1, the deep
// copy the worker gets, and the chain's order, carried and dropped entries,
// iteration-limit stops and cancels.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "special_test_support.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/special_runs.h"
#include "core/project/same_saved.h"

namespace kelvara::ui::dialogs::special_results {
namespace {

using test::Harness;

// Drives the compute entries and the chain through a Harness whose context can refuse a chosen
// background run or report that the project is no longer current, then checks the returned state
// together with the messages kept in told. The first group of tests calls single entries, mostly
// with the real analyses on the special example. The chain tests mostly put Planned in place of
// the entries, so order, carried results and stops can be checked without computing. Results
// travel as an ordered list of key and outcome pairs, which keys and stored_at read back.
api::SpecialOutcome some_result() { return core::special::SpecialResult{}; }

TEST(SpecialRuns, EveryWayARunEndsIsToldApart) {
    const core::Project p = test::special_example();
    // The work ignores its project and returns at once, so how each block ends depends only on how
    // its Harness was set.
    const auto fn = [](core::Project&) { return some_result(); };
    {
        Harness h;
        const RunOutcome r = run_special("Pushover", p, fn, h.context());
        EXPECT_EQ(r.state, RunState::done);
        EXPECT_TRUE(r.value.has_value());
        // A run that ends well adds no status text; the other blocks each expect exactly one.
        EXPECT_TRUE(h.told.statuses.empty());
    }
    {
        Harness h;
        // refuse_at counts background runs from zero, so 0 refuses the first run and 2, as used in
        // the chain test, refuses the third.
        h.refuse_at = 0;
        h.refusal = Harness::Refusal::busy;
        EXPECT_EQ(run_special("Pushover", p, fn, h.context()).state, RunState::busy);
        EXPECT_EQ(h.told.statuses,
                  (std::vector<QString>{"An analysis is already running \u2014 wait for it to finish or cancel it."}));
    }
    {
        Harness h;
        h.refuse_at = 0;
        // No refusal kind is set here, so the Harness default applies, and that default ends as a
        // cancel rather than as busy.
        EXPECT_EQ(run_special("Top y vs Length", p, fn, h.context()).state, RunState::cancelled);
        EXPECT_EQ(h.told.statuses, (std::vector<QString>{"Top y vs Length cancelled."}));
    }
    {
        Harness h;
        // The run itself is not refused. The context only says that the project has moved on, and
        // the caller must then get discarded instead of done, because the result would belong to
        // an older state of the project.
        h.current = false;
        EXPECT_EQ(run_special("Buckling", p, fn, h.context()).state, RunState::discarded);
        EXPECT_EQ(h.told.statuses, (std::vector<QString>{"The project changed while Buckling was running \u2014 "
                                                         "result discarded; run again."}));
    }
}

TEST(SpecialRuns, AFailureIsShownAndLogged) {
    const core::Project p = test::special_example();
    test::LogLines log;
    Harness h;
    // The exception is thrown inside the work and must come back as the failed state. If it
    // escaped run_special, the test would end here and no message could be checked. The message
    // text joins the error's type name and its own words.
    const RunOutcome r = run_special(
        "Stiffness Matrix", p, [](core::Project&) -> api::SpecialOutcome { throw core::ValueError("no head load"); },
        h.context());
    EXPECT_EQ(r.state, RunState::failed);
    ASSERT_EQ(h.told.criticals.size(), 1u);
    EXPECT_EQ(h.told.criticals[0].first, "Stiffness Matrix failed");
    EXPECT_EQ(h.told.criticals[0].second, "ValueError: no head load");
    // One single line must carry the level and logger name at its start, the title and the error
    // text. Comparing rfind from position 0 with 0 is a "starts with" test, and other log lines
    // may be present without harm.
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || (line.rfind("error kelvara.ui.special:", 0) == 0 &&
                            line.find("Stiffness Matrix") != std::string::npos &&
                            line.find("ValueError: no head load") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST(SpecialRuns, NoSweepToMakeIsEmptyNotAFailure) {
    core::Project p = test::special_example();
    // The sweep has no switch of its own in the special settings: it is asked for by each head
    // load. With the flag off on all of them there is nothing to compute.
    for (core::PileHeadLoad& lc : p.pile_head_loads) lc.compute_top_y_vs_l = false;
    Harness h;
    const RunOutcome r = compute_topy_lc(p, h.context());
    EXPECT_EQ(r.state, RunState::empty);
    // The empty state stays silent in all three channels, so the caller can tell it from a failure
    // or refusal only by the state.
    EXPECT_TRUE(h.told.criticals.empty() && h.told.warnings.empty() && h.told.statuses.empty());
}

TEST(SpecialRuns, InputChecksWarnAndRunNothing) {
    core::Project none = test::special_example();
    none.pile_head_loads.clear();
    // Together with the missing head loads this is the common start of all rows. The first two
    // need no change of their own, which is why their set functions do nothing.
    none.special.stiffness_option = 0;
    struct Case {
        const char* key;
        std::function<void(core::Project&)> set;
        const char* title;
        const char* text;
    } cases[] = {
        {"varlen", [](core::Project&) {}, "Top y vs Length", "Define load case 1 (with pile-head shear) first."},
        {"stiffness", [](core::Project&) {}, "Stiffness Matrix", "Define load case 1 (V & M) first."},
        {"buckling", [](core::Project& p) { p.special.buckling_max_thrust = 0.0; }, "Buckling",
         "Pile Buckling is enabled but not configured: set a positive maximum axial thrust."},
        {"buckling", [](core::Project& p) { p.special.buckling_shear = 0.0; }, "Buckling",
         "Define load case 1 (constant lateral load) first."},
        {"pushover", [](core::Project& p) { p.special.pushover_method = 1; }, "Pushover",
         "Pushover based on Load Case 1 needs a pile-head load case."},
        {"pushover",
         [](core::Project& p) {
             // The list is not empty, but neither 0.0 nor -0.1 is positive. The check must
             // therefore look at the values and not only at the length of the list.
             p.special.pushover_distribution = 2;
             p.special.pushover_disps = core::List{core::Value(0.0), core::Value(-0.1)};
         },
         "Pushover", "Pushover is enabled but not configured: enter at least one positive deflection (User-specified)."},
        {"pushover", [](core::Project& p) { p.special.pushover_max_defl = 0.0; }, "Pushover",
         "Pushover is enabled but not configured: set a positive maximum pushover deflection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row changes its own copy, so a setting spoiled by one row cannot cause the refusal
        // expected in the next.
        core::Project p = none;
        c.set(p);
        Harness h;
        EXPECT_EQ(compute_special(c.key, p, h.context()).state, RunState::refused);
        // Harness notes a title for each background run it is asked for, so an empty list shows
        // that the refusal came before any work was started.
        EXPECT_TRUE(h.titles.empty());
        ASSERT_EQ(h.told.warnings.size(), 1u);
        EXPECT_EQ(h.told.warnings[0], (std::pair<QString, QString>{c.title, c.text}));
    }
}

TEST(SpecialRuns, AnAnalysisThatBringsItsOwnLoadRunsWithoutALoadCase) {
    core::Project p = test::special_example();
    p.pile_head_loads.clear();
    p.special.var_len_shear = 50.0;
    // Count and range agree: from 20 down to 10 in steps of 5 gives 20, 15 and 10, which is the
    // three rows expected below.
    p.special.var_len_count = 3;
    p.special.var_len_top = 20.0;
    p.special.var_len_bottom = 10.0;
    p.special.var_len_increment = 5.0;
    for (const char* key : {"varlen", "stiffness", "buckling"}) {
        SCOPED_TRACE(key);
        Harness h;
        const RunOutcome r = compute_special(key, p, h.context());
        EXPECT_EQ(r.state, RunState::done);
        EXPECT_TRUE(h.told.warnings.empty());
        ASSERT_TRUE(r.value.has_value());
    }
    // The loop only showed that each entry gives some value. Here the entries are called directly
    // and the value is opened as its own type; std::get throws if an entry returns a different
    // one.
    Harness h;
    const RunOutcome stiffness = compute_stiffness(p, h.context());
    const auto& k = std::get<core::special::SpecialResult>(*stiffness.value);
    EXPECT_FALSE(k.table("k22")->empty());
    const RunOutcome varlen = compute_varlen(p, h.context());
    EXPECT_EQ(std::get<LengthRows>(*varlen.value).size(), 3u);
    const RunOutcome buckling = compute_buckling(p, h.context());
    EXPECT_FALSE(std::get<core::special::BucklingResult>(*buckling.value).curve.empty());
}

TEST(SpecialRuns, TheLengthSweepNeverWritesTrialLengthsIntoTheCallersProject) {
    core::Project p = test::special_example();
    // From 20 down to 5 in steps of 3 gives 20, 17, 14, 11, 8 and 5, so six lengths. Five of them
    // differ from the pile's real length and would be noticed if they were written into p.
    p.special.var_len_count = 6;
    p.special.var_len_top = 20.0;
    p.special.var_len_bottom = 5.0;
    p.special.var_len_increment = 3.0;
    const core::Project before = p;
    // Set by the worker and polled by the calling thread, so it has to be atomic for the loop to
    // see the change and end.
    std::atomic<bool> done{false};
    std::vector<double> seen;
    Harness harness;
    RunContext c = harness.context();
    c.report = {};
    // Replaces the harness runner with a real second thread while the calling thread keeps reading
    // the length from p. Reading without a lock is free of a data race only as long as the work
    // keeps to its own copy, which is the rule under test.
    c.run = [&](const QString&, const std::function<void()>& work) {
        std::thread worker([&] {
            work();
            done = true;
        });
        while (!done) seen.push_back(p.pile_total_length);
        // The runner may return only when the work has finished, because the entry reads the
        // result right after it. Destroying a thread that was not joined would also end the
        // program.
        worker.join();
    };
    const RunOutcome r = compute_varlen(p, c);
    ASSERT_EQ(r.state, RunState::done);
    EXPECT_EQ(std::get<LengthRows>(*r.value).size(), 6u);
    for (double L : seen) ASSERT_EQ(L, 20.0);
    // Sampling can miss a change, and seen may even be empty if the work ends quickly, so the
    // whole project is compared with the earlier copy as well.
    EXPECT_TRUE(core::project::same_saved(p, before));
}

// A range set on the 20 m pile before it was shortened to 16 m: the
// window's sweep (F9) analyses only the lengths the pile has.
TEST(SpecialRuns, TheLengthSweepOfAShortenedPileKeepsToItsLength) {
    core::Project p = test::special_example();
    p.special.var_len_distribution = 1;
    p.special.var_len_count = 6;
    p.special.var_len_top = 20.0;
    p.special.var_len_bottom = 10.0;
    p.special.var_len_increment = 2.0;
    // The new length is written in three places, the section's parameter, its bottom depth and the
    // pile total, so that the project agrees with itself. The sweep range above deliberately still
    // starts at 20.
    p.sections[0].params.set("length", 16.0);
    p.sections[0].bottom = 16.0;
    p.pile_total_length = 16.0;
    Harness h;
    const RunOutcome r = compute_varlen(p, h.context());
    ASSERT_EQ(r.state, RunState::done);
    std::vector<double> lengths;
    for (const auto& row : std::get<LengthRows>(*r.value)) lengths.push_back(std::get<core::special::SpecialResultRow>(row)[0].as_real());
    // The sweep starts at the pile's 16 instead of the stored 20 and steps by 2 down to 10, giving
    // four lengths. Starting at 20 would have given six, with 20 and 18 longer than the pile.
    EXPECT_EQ(lengths, (std::vector<double>{16, 14, 12, 10}));
}

TEST(SpecialRuns, TheWindowsWorkerRunsAnEntry) {
    const core::Project p = test::special_example();
    RunContext c;
    // Only the runner is filled in; all other members of the context keep their defaults, so the
    // entry has to manage without them.
    c.run = background_runner(nullptr);
    const RunOutcome r = compute_buckling(p, c);
    ASSERT_EQ(r.state, RunState::done);
    EXPECT_FALSE(std::get<core::special::BucklingResult>(*r.value).curve.empty());
}

TEST(SpecialRuns, AnIterationLimitStopCarriesItsCode) {
    core::Project p = test::special_example();
    p.options.max_iterations = 1;
    p.special.pushover_fixity = 0;
    Harness h;
    const RunOutcome stiffness = compute_stiffness(p, h.context());
    // Reaching the iteration limit still counts as done and not as failed. The stop is a marker
    // inside the value, so whoever needs to know must look there.
    ASSERT_EQ(stiffness.state, RunState::done);
    EXPECT_TRUE(stopped_at_iteration_limit(*stiffness.value));
    const RunOutcome pushover = compute_pushover(p, h.context());
    ASSERT_EQ(pushover.state, RunState::done);
    EXPECT_TRUE(stopped_at_iteration_limit(*pushover.value));
    const auto* stop = std::get<core::special::SpecialResult>(*pushover.value).value("_stop_iteration_limit");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(*stop->as_map().get("code"), core::Value(248));
}

// A stand-in for the compute entries: each key gives what `plan` says.
struct Planned {
    // A key that is missing here ends as done with a plain result, so a test lists only the
    // analyses that should behave differently.
    std::map<std::string, RunOutcome> plan;
    std::vector<std::string> called;
    // The returned function holds a pointer to this object, so the Planned must outlive the chain
    // run. It ignores the project and the context, and therefore starts no background run and
    // tells no message.
    ComputeEntry entry() {
        return [this](std::string_view key, const core::Project&, const RunContext&) {
            called.emplace_back(key);
            const auto it = plan.find(std::string(key));
            return it == plan.end() ? RunOutcome{RunState::done, some_result()} : it->second;
        };
    }
};

// Five analyses have a switch. The sixth, topy_lc, is not set here because it follows the flags on
// the head loads.
core::Project all_ticked() {
    core::Project p = test::special_example();
    p.special.var_len_enabled = p.special.stiffness_enabled = p.special.pushover_enabled = true;
    p.special.buckling_enabled = p.special.shear_demand_enabled = true;
    return p;
}

// Builds the smallest outcome that carries the stop marker. The marker alone does not halt the
// chain, since the code decides: 45 and 248 do, 7 does not.
api::SpecialOutcome stop_record(long long code) {
    core::special::SpecialResult r;
    r.set("_stop_iteration_limit", core::Value(core::Map{{"code", core::Value(code)}}));
    return r;
}

// The pointer leads into the given store and holds only while that store lives unchanged. A
// missing key gives null, and the first entry wins if a key occurs twice.
const api::SpecialOutcome* stored_at(const SpecialOutcomes& store, std::string_view key) {
    for (const auto& [k, v] : store)
        if (k == key) return &v;
    return nullptr;
}

std::vector<std::string> keys(const SpecialOutcomes& store) {
    std::vector<std::string> out;
    for (const auto& [k, v] : store) out.push_back(k);
    return out;
}

TEST(SpecialChain, TheChainRunsInItsOwnOrderAndDropsWhatIsNotTicked) {
    core::Project p = all_ticked();
    p.special.buckling_enabled = false;
    // The three old entries cover three fates: lrfd is not run by the chain and is carried over,
    // buckling is no longer ticked and is dropped, and topy_lc is computed again and must appear
    // only once.
    const SpecialOutcomes current{{"lrfd", std::vector<core::special::CombinationRecord>{}},
                                  {"buckling", some_result()},
                                  {"topy_lc", TopyResult{}}};
    Planned planned;
    Harness h;
    const ChainOutcome out = run_special_chain(p, current, h.context(), planned.entry());
    EXPECT_EQ(planned.called, (std::vector<std::string>{"topy_lc", "varlen", "stiffness", "pushover", "sheardemand"}));
    EXPECT_EQ(keys(out.store),
              (std::vector<std::string>{"lrfd", "topy_lc", "varlen", "stiffness", "pushover", "sheardemand"}));
    EXPECT_FALSE(out.interrupted);
}

TEST(SpecialChain, FailuresAndRefusalsLeaveTheOthersRunningAndKeepNoEntry) {
    core::Project p = all_ticked();
    for (core::PileHeadLoad& lc : p.pile_head_loads) lc.compute_top_y_vs_l = false;
    Planned planned;
    planned.plan["stiffness"] = {RunState::failed, std::nullopt};
    planned.plan["buckling"] = {RunState::refused, std::nullopt};
    // An older stiffness result is present, so the test also shows that a failed rerun removes it
    // instead of leaving a stale one behind.
    const SpecialOutcomes current{{"stiffness", some_result()}};
    Harness h;
    const ChainOutcome out = run_special_chain(p, current, h.context(), planned.entry());
    EXPECT_EQ(keys(out.store), (std::vector<std::string>{"varlen", "pushover", "sheardemand"}));
    // Six analyses less topy_lc, which has no sweep to make. The two after the failure and the one
    // after the refusal were still called.
    EXPECT_EQ(planned.called.size(), 5u);
}

TEST(SpecialChain, AStopAtTheIterationLimitSkipsTheRest) {
    for (const auto& [stopper, code, kept] :
         {std::tuple{"stiffness", 45LL, std::vector<std::string>{"topy_lc", "varlen", "stiffness"}},
          std::tuple{"pushover", 248LL, std::vector<std::string>{"topy_lc", "varlen", "stiffness", "pushover"}},
          std::tuple{"stiffness", 7LL,
                     std::vector<std::string>{"topy_lc", "varlen", "stiffness", "pushover", "buckling", "sheardemand"}}}) {
        SCOPED_TRACE(code);
        Planned planned;
        planned.plan[stopper] = {RunState::done, stop_record(code)};
        // Old results for two later analyses. When the chain stops early they must go too, or they
        // would stand beside newer results as if they belonged to the same run.
        const SpecialOutcomes current{{"buckling", some_result()}, {"sheardemand", some_result()}};
        Harness h;
        const ChainOutcome out = run_special_chain(all_ticked(), current, h.context(), planned.entry());
        std::vector<std::string> stored = keys(out.store), expected = kept;
        // Only which entries remain matters here, so both lists are sorted before they are
        // compared.
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected);
    }
}

TEST(SpecialChain, TheEnginesIterationLimitStopSkipsTheLaterAnalyses) {
    core::Project p = all_ticked();
    p.options.max_iterations = 1;
    Harness h;
    const ChainOutcome out = run_special_chain(p, {}, h.context());
    std::vector<std::string> stored = keys(out.store);
    EXPECT_EQ(stored.back(), "stiffness");
    EXPECT_TRUE(stopped_at_iteration_limit(*stored_at(out.store, "stiffness")));
    // Analyses that were not reached are still listed in runs, as skipped. The stop does not set
    // interrupted, which is kept for a cancel.
    for (const auto& [key, state] : out.runs)
        if (key == "pushover" || key == "buckling" || key == "sheardemand") {
            EXPECT_EQ(state, RunState::skipped) << key;
        }
    EXPECT_FALSE(out.interrupted);
}

TEST(SpecialChain, ACancelInTheMiddleSkipsTheRestAndDropsTheirEntries) {
    // The real entries on the example; the third background run is cancelled.
    const core::Project p = all_ticked();
    const SpecialOutcomes current{{"pushover", some_result()}, {"sheardemand", some_result()}};
    Harness h;
    h.refuse_at = 2;  // topy_lc, varlen, then stiffness
    const ChainOutcome out = run_special_chain(p, current, h.context());
    EXPECT_TRUE(out.interrupted);
    EXPECT_EQ(keys(out.store), (std::vector<std::string>{"topy_lc", "varlen"}));
    EXPECT_EQ(h.told.statuses, (std::vector<QString>{"Stiffness Matrix cancelled."}));
    // The title of the cancelled run is noted as well, so three titles stand against two stored
    // results. A fourth would mean that the chain went on after the cancel.
    EXPECT_EQ(h.titles.size(), 3u);
    const std::vector<std::pair<std::string, RunState>> runs{
        {"topy_lc", RunState::done},         {"varlen", RunState::done},     {"stiffness", RunState::cancelled},
        {"pushover", RunState::skipped},     {"buckling", RunState::skipped}, {"sheardemand", RunState::skipped}};
    EXPECT_EQ(out.runs, runs);
}

TEST(SpecialChain, NothingTickedAndNoSweepKeepsOnlyTheLrfdEntry) {
    core::Project p = test::special_example();
    // Default settings leave every switch off, so together with the cleared head load flags the
    // chain has nothing to call. The old pushover entry is dropped all the same.
    p.special = core::SpecialAnalyses{};
    for (core::PileHeadLoad& lc : p.pile_head_loads) lc.compute_top_y_vs_l = false;
    const SpecialOutcomes current{{"pushover", some_result()},
                                  {"lrfd", std::vector<core::special::CombinationRecord>{}}};
    Planned planned;
    Harness h;
    const ChainOutcome out = run_special_chain(p, current, h.context(), planned.entry());
    EXPECT_TRUE(planned.called.empty());
    EXPECT_EQ(keys(out.store), (std::vector<std::string>{"lrfd"}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_results
