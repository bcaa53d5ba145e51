/*
 * Builds a candidate project that carries only the load test levels an edit writes, and puts those
 * levels back among the untouched ones afterwards. levels_written reduces a plan to a LevelSet,
 * level_candidate builds the small project and renumbers the plan to suit, at_project_places turns
 * positions in messages back, and restore_levels rebuilds the full list. added_level_candidate and
 * put_added_level do the same for one inserted level. The link between both numberings is the
 * ascending order of the set's positions.
 */
#include "api/session/level_writes.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "core/input_validation/validated_read.h"
#include "core/project/project_copies.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"

namespace kelvara::api {

namespace {

// The number after this prefix in a message counts from 0, while a Position in a plan is written
// from 1.
constexpr std::string_view LEVELS_PLACE = "load_test.points[";

std::atomic<std::uint64_t> g_whole_candidates{0};
// A count and not a flag, so that overlapping WholeProjectJudging objects end the state only when
// the last one is gone.
std::atomic<int> g_whole_judging{0};

// The step of an entry that names one level by its position, if any.
std::optional<Position>* level_step(SetEntry& e) {
    // Points into the entry itself, so that level_candidate can rewrite the position in place. For
    // a whole level the position is the entry's own index; for something inside a level it sits in
    // the second step of the parent path.
    if (e.parent.empty() || e.parent.front().name != "load_test") return nullptr;
    if (e.parent.size() == 1) return e.name == "points" && e.index ? &e.index : nullptr;
    return e.parent[1].name == "points" && e.parent[1].index ? &e.parent[1].index : nullptr;
}

}  // namespace

bool levels_judged(const core::Project& project) {
    if (project.load_test.points.checked()) return true;
    // False here says only that the levels are not known to be checked, not that one is bad; no
    // check is started while a whole project is being judged.
    if (g_whole_judging.load() > 0) return false;
    return core::input_validation::judge_levels(project);
}

std::uint64_t whole_project_candidates() { return g_whole_candidates.load(); }
void count_whole_project_candidate() { ++g_whole_candidates; }

WholeProjectJudging::WholeProjectJudging() { ++g_whole_judging; }
WholeProjectJudging::~WholeProjectJudging() { --g_whole_judging; }

LevelSet LevelSet::whole_list() {
    LevelSet out;
    // The positions stay empty here, so the flag is what tells every level from no level.
    out.whole_ = true;
    return out;
}

LevelSet::LevelSet(std::vector<std::size_t> positions) : positions_(std::move(positions)) {
    // place_of needs the positions sorted and without duplicates: {4, 1, 4} becomes {1, 4}, where
    // position 4 has place 1 and position 2 has none.
    std::sort(positions_.begin(), positions_.end());
    positions_.erase(std::unique(positions_.begin(), positions_.end()), positions_.end());
}

std::optional<std::size_t> LevelSet::place_of(std::size_t position) const {
    const auto at = std::lower_bound(positions_.begin(), positions_.end(), position);
    if (at == positions_.end() || *at != position) return std::nullopt;
    return static_cast<std::size_t>(at - positions_.begin());
}

LevelSet levels_written(const SetPlan& plan, std::size_t levels) {
    std::vector<std::size_t> positions;
    for (const SetEntry& e : plan) {
        if (e.parent.empty()) {
            if (e.name == "load_test") return LevelSet::whole_list();
            continue;
        }
        if (e.parent.front().name != "load_test") continue;
        // The load test's own fields leave its levels as they are.
        if (e.parent.size() == 1 && e.name != "points") continue;
        const std::optional<Position>& index = e.parent.size() == 1 ? e.index : e.parent[1].index;
        const bool in_levels = e.parent.size() == 1 || e.parent[1].name == "points";
        const std::optional<std::size_t> pos = in_levels && index ? index->within(levels) : std::nullopt;
        // Whatever cannot be pinned to one level counts as writing them all, such as the points
        // list without an index or a position that within does not resolve.
        if (!pos) return LevelSet::whole_list();
        positions.push_back(*pos);
    }
    return LevelSet(std::move(positions));
}

core::Map stored_level(const core::Project& project, std::size_t position) {
    return core::project::detail::to_jsonable(project.load_test.points[position]).as_map();
}

LevelCandidate level_candidate(const core::Project& project, const SetPlan& plan, const LevelSet& set) {
    const auto& levels = project.load_test.points;
    LevelCandidate out{core::Value(core::project::to_dict(core::project::without_levels(project))), plan};
    core::List held;
    held.reserve(set.positions().size());
    // Needs a set of positions, since whole_list() has none to copy. Place p in the small list
    // holds the project's level positions()[p].
    for (std::size_t k : set.positions()) held.push_back(core::project::detail::to_jsonable(levels[k]));
    if (core::Value* load_test = out.project.as_map().get("load_test"); load_test && load_test->is_map())
        load_test->as_map().set("points", core::Value(std::move(held)));
    for (SetEntry& e : out.plan) {
        std::optional<Position>* index = level_step(e);
        const std::optional<std::size_t> pos = index ? (*index)->within(levels.size()) : std::nullopt;
        const std::optional<std::size_t> place = pos ? set.place_of(*pos) : std::nullopt;
        // Places count from 0 and Position text from 1. With the set {1, 4}, points[5] resolves to
        // 4, has place 1 and becomes points[2].
        if (place) *index = Position(std::to_string(*place + 1));
    }
    return out;
}

std::string at_project_places(const std::string& message, const LevelSet& set) {
    std::string out;
    std::size_t start = 0;
    // Running on at start == size keeps a newline at the end of the message.
    while (start <= message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        std::string line = message.substr(start, end - start);
        const std::size_t digits = LEVELS_PLACE.size();
        const std::size_t close = line.starts_with(LEVELS_PLACE) ? line.find(']', digits) : std::string::npos;
        // At least one digit and at most nine, so stoull can neither fail nor overflow.
        if (close != std::string::npos && close > digits && close - digits < 10 &&
            std::all_of(line.begin() + static_cast<std::ptrdiff_t>(digits),
                        line.begin() + static_cast<std::ptrdiff_t>(close), [](char c) { return c >= '0' && c <= '9'; })) {
            const auto place = static_cast<std::size_t>(std::stoull(line.substr(digits, close - digits)));
            // With the set {1, 4}, points[1] in a message becomes points[4]; a place beyond the
            // set leaves the line unchanged.
            if (place < set.positions().size())
                line = std::string(LEVELS_PLACE) + std::to_string(set.positions()[place]) + line.substr(close);
        }
        if (start > 0) out += '\n';
        out += line;
        start = end + 1;
    }
    return out;
}

void restore_levels(core::Project& candidate, const core::project::SharedList<core::LoadTestLevel>& levels,
                    const LevelSet& set) {
    std::vector<std::pair<std::size_t, core::LoadTestLevel>> written;
    written.reserve(set.positions().size());
    // The written levels are copied out first, because the next assignment replaces the
    // candidate's short list.
    for (std::size_t i = 0; i < set.positions().size(); ++i)
        written.emplace_back(set.positions()[i], candidate.load_test.points[i]);
    candidate.load_test.points = levels;
    for (auto& [k, level] : written) candidate.load_test.points.set(k, std::move(level));
}

core::Value added_level_candidate(const core::Project& project, core::Value level) {
    core::Value out(core::project::to_dict(core::project::without_levels(project)));
    if (core::Value* load_test = out.as_map().get("load_test"); load_test && load_test->is_map())
        load_test->as_map().set("points", core::Value(core::List{std::move(level)}));
    return out;
}

void put_added_level(core::Project& candidate, const core::project::SharedList<core::LoadTestLevel>& levels,
                     std::size_t position) {
    core::project::SharedList<core::LoadTestLevel> out = levels;
    // The insertion goes into a separate list, as the candidate's own list still holds the new
    // level.
    out.insert(position, candidate.load_test.points.front());
    candidate.load_test.points = std::move(out);
}

}  // namespace kelvara::api
