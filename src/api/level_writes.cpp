/*
 * Works out which load test levels a plan writes, so that a candidate can hold those levels and
 * blanks for the rest. level_writes turns the plan into positions counted from 0, or into `whole`.
 * stand_in_levels and restore_levels take such positions and index with them unchecked, so they
 * must lie within the list.
 */
#include "api/level_writes.h"

#include <string>
#include <utility>

#include "core/project/project_file.h"

namespace kelvara::api {

namespace {

// Matches the list itself or one indexed level. A field inside a level has "points" among its
// parents and does not match.
bool is_levels_list(const SetEntry& e) {
    return e.parent.size() == 1 && e.parent.front().name == "load_test" && e.name == "points";
}

// An item edit writes the whole list back with one item changed: the only
// entry of its plan, holding as many levels as the project.
bool is_item_edit(const SetPlan& plan, const SetEntry& e, std::size_t levels) {
    // The size test tells an edit from an insertion or removal: with 5 levels, a list of 6 fails
    // and counts as whole.
    return plan.size() == 1 && !e.index && e.named && e.value.is_list() && e.value.as_list().size() == levels;
}

}  // namespace

LevelWrites level_writes(const SetPlan& plan, std::size_t levels) {
    LevelWrites out;
    const auto at = [&](const std::optional<Position>& index) {
        // No index, or one the list does not have, gives no position and so marks the whole list.
        const std::optional<std::size_t> pos = index ? index->within(levels) : std::nullopt;
        if (pos) out.positions.push_back(*pos);
        else out.whole = true;
    };
    for (const SetEntry& e : plan) {
        if (e.parent.empty()) {
            out.whole = out.whole || e.name == "load_test";
            continue;
        }
        if (e.parent.front().name != "load_test") continue;
        if (e.parent.size() == 1) {
            // The load test's own fields leave its levels as they are.
            if (e.name != "points") continue;
            if (e.index) at(e.index);
            else if (is_item_edit(plan, e, levels)) out.positions.push_back(e.named->first);
            else out.whole = true;
        } else if (e.parent[1].name == "points") {
            at(e.parent[1].index);
        } else {
            // A deeper path through any other member of the load test is counted as whole.
            out.whole = true;
        }
    }
    return out;
}

SetPlan level_plan(const SetPlan& plan) {
    SetPlan out;
    out.reserve(plan.size());
    for (const SetEntry& e : plan) {
        if (!is_levels_list(e) || e.index || !e.named) {
            out.push_back(e);
            continue;
        }
        // The value must be a list with more than k elements; is_item_edit makes the size test on
        // the level_writes side.
        const std::size_t k = e.named->first;
        SetEntry level;
        level.parent = e.parent;
        level.name = e.name;
        // Position takes text that counts from 1, while k counts from 0: k = 2 becomes "3".
        level.index = Position(std::to_string(k + 1));
        level.value = e.value.as_list()[k];
        out.push_back(std::move(level));
    }
    return out;
}

core::List stand_in_levels(const core::project::SharedList<core::LoadTestLevel>& levels,
                           const std::vector<std::size_t>& positions) {
    const core::Value blank = core::project::detail::to_jsonable(core::LoadTestLevel{});
    // The blank is converted once and copied, so only the levels at `positions` are converted
    // themselves.
    core::List out(levels.size(), blank);
    for (std::size_t k : positions) out[k] = core::project::detail::to_jsonable(levels[k]);
    return out;
}

std::optional<core::List> levels_for_edit(const core::Project& project, std::string_view key, std::size_t position) {
    const auto& levels = project.load_test.points;
    // The range test comes first of all uses of `position`, because stand_in_levels does not make
    // it.
    if (key != "loadtest" || position >= levels.size() || !levels.checked()) return std::nullopt;
    return stand_in_levels(levels, {position});
}

void restore_levels(core::Project& candidate, const core::project::SharedList<core::LoadTestLevel>& levels,
                    const std::vector<std::size_t>& positions) {
    std::vector<std::pair<std::size_t, core::LoadTestLevel>> written;
    written.reserve(positions.size());
    // The written levels must be copied out before the next assignment replaces the list that
    // holds them. A repeated position copies the same level twice, which changes nothing.
    for (std::size_t k : positions) written.emplace_back(k, candidate.load_test.points[k]);
    candidate.load_test.points = levels;
    if (written.empty()) return;
    std::vector<core::LoadTestLevel>& own = candidate.load_test.points.edit();
    for (auto& [k, level] : written) own[k] = std::move(level);
}

}  // namespace kelvara::api
