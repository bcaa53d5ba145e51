// The special analyses from the session: those a conventional run adds,
// and one at once through run_special and the special command.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "api/text/command_error.h"
#include "api/text/text_table.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"

namespace kelvara::api {
namespace {

using core::Value;

// A steel pipe with two load cases and settings for every special
// analysis, all switched off and with the length sweep asked for by both
// load cases.
core::Project pipe_project() {
    // KELVARA_TEST_DATA must be a string naming the test data directory; the fixture's path is
    // added to it. The whole stream is gathered into one string because from_json takes its JSON
    // as text.
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/steel_pipe_pushover.json");
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// Works on its own copy and clears the sweep flag in each load case. Tests that compare the
// complete list of stored kinds depend on it: the fixture asks for sweeps, and those would put a
// topy_lc entry among the results.
core::Project without_sweeps(core::Project p) {
    for (auto& lc : p.pile_head_loads) lc.compute_top_y_vs_l = false;
    return p;
}

// The words are the ones the session stores its results under. Only flags are set, so the order of
// the words leaves no trace in the project, and that is what the fixed-order case below relies on.
// A word without a branch here, such as lrfd, changes nothing.
void switch_on(core::Project& p, std::initializer_list<const char*> kinds) {
    for (std::string_view k : kinds) {
        if (k == "varlen") p.special.var_len_enabled = true;
        if (k == "stiffness") p.special.stiffness_enabled = true;
        if (k == "pushover") p.special.pushover_enabled = true;
        if (k == "buckling") p.special.buckling_enabled = true;
        if (k == "sheardemand") p.special.shear_demand_enabled = true;
    }
}

// Gives the kinds in stored order and keeps repeats, so comparing the vector checks the order and
// the absence of a second entry for a kind at the same time.
std::vector<std::string> kinds(const Session& s) {
    std::vector<std::string> out;
    for (const auto& entry : s.results().special) out.push_back(entry.first);
    return out;
}

// The returned reference points into the session's own results, so read it before another run or
// special command changes them. A kind that is not there throws, which fails the test with the
// kind in the message.
const SpecialOutcome& outcome(const Session& s, std::string_view kind) {
    for (const auto& entry : s.results().special)
        if (entry.first == kind) return entry.second;
    throw std::out_of_range(std::string(kind));
}

// The failure text an outcome holds, or "" for a result.
std::string failure(const SpecialOutcome& o) {
    // The outcome is a variant: a failure is its Map alternative with the text under "error", and
    // a computed result is the other one. A null pointer from get_if therefore means success.
    const auto* m = std::get_if<core::Map>(&o);
    return m == nullptr ? std::string() : m->at("error").as_text();
}

// Turns a refusal into a string, so one EXPECT_EQ checks both that a CommandError came and what it
// says. If f returns normally the fallback text fails the comparison. Exceptions of other types
// pass through and fail the test.
std::string command_error_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    return "(no CommandError)";
}

// Each case starts from a fresh pipe with the analyses and sweeps off, so the setup alone decides
// what the run adds. The stored list is the complete expectation, not a subset.
TEST(RunSpecials, WhatTheRunAdds) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> setup;
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"nothing switched on, no sweep asked for", [](core::Project&) {}, {}},
        {"the sweep alone", [](core::Project& p) { p.pile_head_loads[0].compute_top_y_vs_l = true; }, {"topy_lc"}},
        {"fixed order whatever is switched on",
         [](core::Project& p) { switch_on(p, {"sheardemand", "buckling", "varlen"}); },
         {"varlen", "buckling", "sheardemand"}},
        // Iteration limits below the check's range: the runs are forced.
        // The stiffness computation reaches the iteration limit (code 45).
        {"a stiffness stop ends the sequence",
         [](core::Project& p) {
             // Three kinds are switched on but one is stored. The stopped stiffness keeps its
             // entry, while the pushover and the buckling that would follow leave none.
             switch_on(p, {"stiffness", "pushover", "buckling"});
             p.options.max_iterations = 6;
         },
         {"stiffness"}},
        // Here the stiffness computation finishes and the pushover stops (248).
        {"a pushover stop ends the sequence",
         [](core::Project& p) {
             // Fifteen iterations get the stiffness through but not the pushover, so two of the
             // four kinds are stored. The stop again counts as an entry and cuts off what comes
             // after it.
             switch_on(p, {"stiffness", "pushover", "buckling", "sheardemand"});
             p.options.max_iterations = 15;
         },
         {"stiffness", "pushover"}},
        {"a failed input test is stored and the sequence goes on",
         [](core::Project& p) {
             switch_on(p, {"pushover", "buckling"});
             // Zero fails the test for a positive deflection before any computing. Unlike a stop
             // at the iteration limit this does not end the sequence, so buckling still gets its
             // entry.
             p.special.pushover_max_defl = 0.0;
         },
         {"pushover", "buckling"}},
    };
    for (const Case& c : cases) {
        core::Project p = without_sweeps(pipe_project());
        c.setup(p);
        // The session takes the project over by move; p must not be read after this line.
        Session s(std::move(p));
        ASSERT_NO_THROW(s.run(true)) << c.name;
        EXPECT_EQ(kinds(s), c.stored) << c.name;
    }
}

TEST(RunSpecials, FailuresAreStoredAsTheirTexts) {
    // Two kinds are set up to fail in different ways, the pushover by its own input test and the
    // shear demand by a finding of the input check. Buckling is left able to succeed between them.
    core::Project p = without_sweeps(pipe_project());
    switch_on(p, {"pushover", "buckling", "sheardemand"});
    p.special.pushover_max_defl = 0.0;
    p.special.sd_lengths.clear();  // SD-LENGTHS: the run must be forced
    Session s(std::move(p));
    // rfind with position 0 matches only at the very start, so comparing with 0 is a starts-with
    // test. The findings that follow the heading are left open here.
    EXPECT_EQ(command_error_text([&] { s.run(); }).rfind("Input errors \u2014 the analysis was not run:\n", 0), 0u);
    s.run(true);
    EXPECT_EQ(failure(outcome(s, "pushover")), "Set a positive special.pushover_max_defl first.");
    EXPECT_EQ(failure(outcome(s, "buckling")), "");
    // The stored text has a heading line and then the findings, each indented by two blanks. The
    // second check takes 15 characters after the line break: two blanks, the ten of SD-LENGTHS, a
    // colon, a blank and the first letter of the message. The rest of the wording stays free.
    const std::string sd = failure(outcome(s, "sheardemand"));
    EXPECT_EQ(sd.substr(0, sd.find('\n')), "Input errors \u2014 the analysis was not run:");
    EXPECT_EQ(sd.substr(sd.find('\n') + 1, 15), "  SD-LENGTHS: S");

    // Analyses switched on that did not run fail the run; its reply keeps
    // what did run.
    const Reply r = s.command("run force=yes");
    EXPECT_FALSE(r.ok) << r.text;
    // The reply names the kinds alphabetically, although the run stores them as pushover,
    // buckling, sheardemand. Below that line each failed kind gets its reason, while buckling,
    // which succeeded, gets no line of its own.
    EXPECT_NE(r.text.find("\nSpecial analyses: buckling, pushover, sheardemand\n"
                          "  pushover stopped: Set a positive special.pushover_max_defl first.\n"
                          "  sheardemand stopped: Input errors \u2014 the analysis was not run:\n  SD-LENGTHS: "),
              std::string::npos)
        << r.text;
    // The data lists the failed kinds along with the one that was computed, so presence in this
    // list does not mean success.
    EXPECT_EQ(r.data.as_map().at("special"), Value(core::List{"buckling", "pushover", "sheardemand"}));
}

TEST(RunSpecial, WordsNameTheirKinds) {
    struct Case {
        const char* word;
        const char* stored;
    };
    // Case does not matter, and some kinds answer to a second word, as topy does for varlen. The
    // third entry begins with a letter outside ASCII, written as its UTF-8 bytes, so matching the
    // words has to fold case beyond ASCII.
    const Case cases[] = {{"KMatrix", "stiffness"}, {"kmatrix", "stiffness"}, {"\xE2\x84\xAAmatrix", "stiffness"},
                          {"Topy", "varlen"},       {"shear_demand", "sheardemand"}, {"BUCKLING", "buckling"}};
    for (const Case& c : cases) {
        // A new session for each word keeps earlier results out, so the list holds exactly the one
        // kind.
        Session s(without_sweeps(pipe_project()));
        s.run_special(Value(c.word));
        EXPECT_EQ(kinds(s), std::vector<std::string>{c.stored}) << c.word;
    }
    Session s(without_sweeps(pipe_project()));
    // An empty word and a word with a blank inside are refused like an unknown one: "k matrix" is
    // not drawn together into kmatrix. The refusal is the usage line of the special command.
    for (const char* word : {"nosuch", "", "k matrix"})
        EXPECT_EQ(command_error_text([&] { s.run_special(Value(word)); }),
                  "special pushover | buckling | stiffness | varlen | lrfd | sheardemand")
            << word;
}

TEST(RunSpecial, KeepsTheRunAndReplacesItsOwnEntry) {
    core::Project p = without_sweeps(pipe_project());
    switch_on(p, {"buckling"});
    Session s(std::move(p));
    s.run();
    // Counted before the special analyses run, to show afterwards that they left the load-case
    // results alone.
    const std::size_t cases = s.results().load_cases->size();
    s.run_special(Value("pushover"));
    // Buckling already has an entry from the run. The list goes from buckling to buckling,
    // pushover and then stays so: appending would give three entries, and removing before
    // appending would turn the order round.
    s.run_special(Value("buckling"));
    EXPECT_EQ(kinds(s), (std::vector<std::string>{"buckling", "pushover"}));
    EXPECT_EQ(s.results().load_cases->size(), cases);
    // A special analysis is not an edit: the model of the run stays, the project is not marked as
    // modified and no undo step appears.
    EXPECT_TRUE(s.results().model);
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(s.undo_count(), 0u);
}

TEST(RunSpecial, InputTestsAndTheGate) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> setup;
        const char* word;
        std::string message;
    };
    // Each setup spoils one input of a project that is otherwise fit to run. The first four end in
    // a message about the missing input, the last in the findings of the input check.
    const std::vector<Case> cases = {
        {"user deflections all zero, whatever the largest deflection",
         [](core::Project& p) {
             // With distribution 2 the user's own deflections count, so the positive largest
             // deflection of 0.5 cannot rescue the analysis. The list holds a floating zero and an
             // integer zero, and neither passes as positive.
             p.special.pushover_distribution = 2;
             p.special.pushover_disps = core::List{0.0, 0};
             p.special.pushover_max_defl = 0.5;
         },
         "pushover", "Set at least one positive value in special.pushover_disps first."},
        {"no user deflections",
         [](core::Project& p) {
             p.special.pushover_distribution = 2;
             p.special.pushover_disps.clear();
         },
         "pushover", "Set at least one positive value in special.pushover_disps first."},
        {"no thrust", [](core::Project& p) { p.special.buckling_max_thrust = 0.0; }, "buckling",
         "Set a positive special.buckling_max_thrust first."},
        {"no load case for the stiffness", [](core::Project& p) { p.pile_head_loads.clear(); }, "kmatrix",
         "Define load case 1 first."},
        {"a blocking finding, no way to force",
         [](core::Project& p) {
             // The added layer refers to no soil, which is a blocking finding although the
             // buckling settings themselves are in order.
             p.layers.push_back(core::Layer{"Deep", 5.0, std::nullopt, std::nullopt});
         },
         "buckling",
         "Input errors \u2014 the analysis was not run:\n  LAYER-NO-MATERIAL: These layers have no soil material "
         "assigned: Deep."},
    };
    for (const Case& c : cases) {
        core::Project p = without_sweeps(pipe_project());
        c.setup(p);
        Session s(std::move(p));
        EXPECT_EQ(command_error_text([&] { s.run_special(Value(c.word)); }), c.message) << c.name;
        // Here the refusal is thrown and nothing is stored. That differs from a conventional run,
        // which keeps the text of a failed special analysis as its entry.
        EXPECT_TRUE(s.results().special.empty()) << c.name;
    }
}

TEST(RunSpecial, RunsInEveryMode) {
    core::Project p = without_sweeps(pipe_project());
    // This mode has no load-case analysis, so the conventional run refuses. The special analysis
    // must not depend on that run or on the mode.
    p.options.mode = "nonlinear_ei";
    Session s(std::move(p));
    EXPECT_EQ(command_error_text([&] { s.run(); }),
              "Nonlinear EI mode has no load-case analysis: use 'mphi' or 'interaction'.");
    const Value d = s.run_special(Value("buckling"));
    EXPECT_TRUE(d.is_map());
    EXPECT_EQ(kinds(s), std::vector<std::string>{"buckling"});
}

TEST(RunSpecial, StopsBecomeFindingsOfTheReply) {
    core::Project p = without_sweeps(pipe_project());
    p.options.max_iterations = 30;  // the pushover stops at the limit (code 248)
    Session s(std::move(p));
    const Value d = s.run_special(Value("pushover"));
    const Value& findings = d.as_map().at("findings");
    // The assertion comes first because the next line indexes element 0.
    ASSERT_EQ(findings.as_list().size(), 1u);
    // The stop reaches the caller as a coded finding, and the raw stop key must be gone from the
    // data.
    EXPECT_EQ(findings[0].as_map().at("code"), Value("RUN00048"));
    EXPECT_FALSE(d.as_map().contains("_stop_iteration_limit"));
    // An analysis that completes has no findings key at all, rather than an empty list, so callers
    // must test for the key before reading it.
    EXPECT_FALSE(s.run_special(Value("buckling")).as_map().contains("findings"));
}

// A special analysis that stops short of its last step says where and why at
// every door: the console's reply, its data and the exported results.
TEST(RunSpecial, AStopIsToldWithItsBranchStepAndReason) {
    core::Project p = without_sweeps(pipe_project());
    p.options.max_iterations = 30;  // the pushover stops at the limit
    Session s(std::move(p));
    const Reply r = s.command("special pushover");
    // The reply is ok although the pushover stopped early, because what was computed up to the
    // stop is still a result.
    ASSERT_TRUE(r.ok) << r.text;
    const Value& stop = r.data.as_map().at("stop");
    // Branch and step are read from the data and built into the expected sentence. The test thus
    // ties text and data together without fixing the step at which the solver gives up.
    const std::string branch = stop.as_map().at("branch").as_text();
    const std::string step = core::str(stop.as_map().at("attempted_step"));
    EXPECT_EQ(stop.as_map().at("reason"), Value("iteration_limit"));
    EXPECT_NE(r.text.find("\n  pushover stopped: Pushover analysis stopped at the iteration limit before all loading "
                          "steps were completed (" +
                          branch + " head, step " + step + ")."),
              std::string::npos)
        << r.text;
    // The export is built from the stored results, so this shows that the stop is kept with the
    // result and not merely added to the reply.
    const Value exported = detail::special_results_json(s.results().special);
    EXPECT_EQ(exported.as_map().at("pushover").as_map().at("stop"), stop);
    // A pushover that runs to its end carries no stop.
    s.project_for_change().options.max_iterations = 500;
    // The same session is used again with a higher limit, so this also shows that the earlier stop
    // does not linger in the new reply.
    const Reply whole = s.command("special pushover");
    ASSERT_TRUE(whole.ok) << whole.text;
    EXPECT_FALSE(whole.data.as_map().contains("stop")) << whole.text;
    EXPECT_EQ(whole.text.find("stopped"), std::string::npos) << whole.text;
}

// A steel pipe on a soft subgrade: with a fixed head its fitted buckling
// load lies above the squash load of the section, with a free head below.
core::Project pipe_on_subgrade(std::int64_t fixity) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/steel_pipe_subgrade_buckling.json");
    std::stringstream text;
    text << in.rdbuf();
    core::Project p = core::project::from_dict(core::from_json(text.str()));
    // Overrides the fixture's head condition; the test below uses 1 for a fixed head and 0 for a
    // free one.
    p.special.buckling_fixity = fixity;
    return p;
}

TEST(SpecialCommand, BucklingSaysWhenYieldGovernsBeforeBuckling) {
    // The load in this line is the squash load rounded to six significant digits: 1217367.6 is
    // printed as 1.21737e+06.
    const std::string line =
        "\n  buckling: Pcr,hyp lies above the squash load of the section (1.21737e+06 lbs): yield governs before "
        "buckling.";
    const struct {
        const char* head;
        std::int64_t fixity;
        bool said;
    } cases[] = {{"fixed", 1, true}, {"free", 0, false}};
    for (const auto& c : cases) {
        Session s(pipe_on_subgrade(c.fixity));
        const Reply r = s.command("special buckling");
        ASSERT_TRUE(r.ok) << r.text;
        // Only the start of the text is compared, as further keys may follow.
        EXPECT_EQ(r.text.find("buckling computed \u2014 keys: curve, pcr, fit, pcr_hyp, squash_load, yield_governs"), 0u)
            << r.text;
        // The full line is looked for first, then any mention of a squash load. The second search
        // has a blank in it, so the key squash_load in the heading does not match, and a free head
        // must bring no such remark in any wording.
        EXPECT_EQ(r.text.find(line) != std::string::npos, c.said) << c.head << ": " << r.text;
        EXPECT_EQ(r.text.find("squash load") != std::string::npos, c.said) << c.head << ": " << r.text;
        const core::Map& data = r.data.as_map();
        EXPECT_EQ(data.at("yield_governs"), Value(c.said)) << c.head;
        // The same value is expected for both heads, because the squash load belongs to the
        // section and not to the way the head is held.
        EXPECT_NEAR(data.at("squash_load").to_double(), 1217367.6, 1.0) << c.head;
        // The stored result says the same to whoever reads the session's results.
        const Value exported = detail::special_results_json(s.results().special);
        EXPECT_EQ(exported.as_map().at("buckling").as_map().at("yield_governs"), Value(c.said)) << c.head;
    }
}

TEST(SpecialCommand, Replies) {
    Session s(without_sweeps(pipe_project()));
    // The heading repeats the word as it was typed, with its capital, and an unknown name such as
    // extra is tolerated. Here the complete text is compared, so the list of keys and its order
    // are fixed for this pipe.
    const struct {
        const char* line;
        bool ok;
        std::string text;
    } cases[] = {
        {"special", false, "special pushover | buckling | stiffness | varlen | lrfd | sheardemand"},
        {"special nosuch", false, "special pushover | buckling | stiffness | varlen | lrfd | sheardemand"},
        {"special Buckling extra=1", true,
         "Buckling computed \u2014 keys: curve, pcr, fit, pcr_hyp, squash_load, yield_governs, curve_extra"},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_EQ(r.ok, c.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
    // The stiffness matrix is told by its numbers, not by the names of its keys.
    const Reply matrix = s.command("special KMatrix");
    ASSERT_TRUE(matrix.ok) << matrix.text;
    EXPECT_EQ(matrix.text.find("KMatrix computed \u2014 Pile-head stiffness matrix ("), 0u) << matrix.text;
    EXPECT_EQ(matrix.text.find("keys:"), std::string::npos) << matrix.text;
    // Stays null if the kind is missing or holds a failure, which the assertion below catches. It
    // points into the session's results, so it is used up before the next special command.
    const core::special::SpecialResult* stiffness = nullptr;
    for (const auto& [kind, outcome] : s.results().special)
        if (kind == "stiffness") stiffness = std::get_if<core::special::SpecialResult>(&outcome);
    ASSERT_NE(stiffness, nullptr);
    for (const char* table : {"k22", "k23"}) {
        const auto* rows = stiffness->table(table);
        ASSERT_NE(rows, nullptr);
        // With no rows the loops below would check nothing and still pass.
        ASSERT_FALSE(rows->empty());
        // Each level's movement and its two terms, as the table cells write them.
        for (const auto& row : *rows)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NE(matrix.text.find("  " + cell_text(row[k])), std::string::npos)
                    << table << " " << cell_text(row[k]) << "\n" << matrix.text;
    }
    // A sweep's rows are counted.
    const Reply topy = s.command("special topy");
    ASSERT_TRUE(topy.ok) << topy.text;
    // The data may be a map with the rows under varlen or the rows themselves; either way the
    // count in the text has to agree with the list.
    const Value& rows = topy.data.is_map() ? topy.data.as_map().at("varlen") : topy.data;
    EXPECT_EQ(topy.text, "topy computed \u2014 " + std::to_string(rows.as_list().size()) + " item(s)");
    // Keeps a sweep of zero rows from passing on the strength of a matching count.
    EXPECT_GT(rows.as_list().size(), 0u);
}

}  // namespace
}  // namespace kelvara::api
