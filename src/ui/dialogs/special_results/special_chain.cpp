// The chain of the ticked special analyses after a conventional Run: which
// run, in which order, and the store they leave.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/special/top_y_per_lc.h"
#include "ui/dialogs/special_results/special_runs.h"

namespace kelvara::ui::dialogs::special_results {

namespace {

namespace special = core::special;

// The switches of the five cards, in card order.
struct Card {
    // The same string names the analysis in the compute call, in the runs list and in the store,
    // so its spelling must agree with CHAIN_ORDER and with compute_special.
    const char* key;
    bool core::SpecialAnalyses::*enabled;
};
constexpr std::array<Card, 5> CARDS{{
    {"pushover", &core::SpecialAnalyses::pushover_enabled},
    {"buckling", &core::SpecialAnalyses::buckling_enabled},
    {"stiffness", &core::SpecialAnalyses::stiffness_enabled},
    {"varlen", &core::SpecialAnalyses::var_len_enabled},
    {"sheardemand", &core::SpecialAnalyses::shear_demand_enabled},
}};
// The running order is not the card order. With stiffness ahead of pushover, an iteration-limit
// stop there also skips pushover, buckling and sheardemand, while varlen has already run. A key
// listed here but missing from CARDS would never count as ticked.
constexpr std::array<const char*, 5> CHAIN_ORDER{"varlen", "stiffness", "pushover", "buckling", "sheardemand"};

// A refused, failed or empty run concerns one analysis alone, so these states do not end the
// chain.
bool interrupts(RunState s) { return s == RunState::busy || s == RunState::cancelled || s == RunState::discarded; }

}  // namespace

std::vector<std::string> ticked_analyses(const core::Project& project) {
    std::vector<std::string> out;
    for (const Card& c : CARDS)
        if (project.special.*c.enabled) out.emplace_back(c.key);
    return out;
}

// A record that is missing, empty or no map, and a code that is no number, all count as no stop;
// so does an outcome that holds another kind of result.
bool stopped_at_iteration_limit(const api::SpecialOutcome& outcome) {
    const auto* result = std::get_if<special::SpecialResult>(&outcome);
    if (result == nullptr) return false;
    const core::Value* stop = result->value("_stop_iteration_limit");
    if (stop == nullptr || !stop->is_map() || stop->as_map().empty()) return false;
    const core::Value* code = stop->as_map().get("code");
    if (code == nullptr || !code->is_number()) return false;
    const double k = code->to_double();
    return k == 45 || k == 248;
}

ChainOutcome run_special_chain(const core::Project& project, const SpecialOutcomes& current,
                               const RunContext& context, const ComputeEntry& compute) {
    const std::vector<std::string> ticked = ticked_analyses(project);
    const auto is_ticked = [&](std::string_view key) { return std::find(ticked.begin(), ticked.end(), key) != ticked.end(); };
    // Built with its store rather than assigned it: assigning a store of
    // outcomes compiles the assignment between every two kinds of outcome,
    // some seconds of this source's build.
    ChainOutcome out{.store = current};
    // Only keys of CARDS are dropped here, which is how entries of other origin survive in the
    // copied store.
    for (const Card& c : CARDS)
        if (!is_ticked(c.key)) special::drop_outcome(out.store, c.key);
    // This key has no card, so the loop above cannot reach it. Its old entry goes in any case, and
    // only a finished run below puts one back.
    special::drop_outcome(out.store, "topy_lc");
    if (special::has_topy_lc(project)) {
        RunOutcome r = compute("topy_lc", project, context);
        out.runs.emplace_back("topy_lc", r.state);
        out.interrupted = interrupts(r.state);
        if (r.state == RunState::done && r.value) special::set_outcome(out.store, "topy_lc", std::move(*r.value));
    }
    bool stop = false;
    for (const char* key : CHAIN_ORDER) {
        if (!is_ticked(key)) continue;
        // With all five ticked and stiffness stopped at its limit, varlen and stiffness are listed
        // as done and the last three as skipped. Their old entries go too, so none outlives the
        // run it came from.
        if (stop || out.interrupted) {
            special::drop_outcome(out.store, key);
            out.runs.emplace_back(key, RunState::skipped);
            continue;
        }
        RunOutcome r = compute(key, project, context);
        out.runs.emplace_back(key, r.state);
        out.interrupted = interrupts(r.state);
        if (r.state == RunState::done && r.value) {
            // The stop is read before the outcome is moved into the store. The stopped result is
            // itself kept; only the later analyses are held back.
            stop = stopped_at_iteration_limit(*r.value);
            special::set_outcome(out.store, key, std::move(*r.value));
        } else {
            // An entry from an earlier run must not stay in the store as if this run had produced
            // it.
            special::drop_outcome(out.store, key);
        }
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::special_results
