// A change that writes a few levels of a large load test is judged on
// those levels alone. The candidate project holds only the levels the
// change writes, in their order; the others, already judged valid, take no
// part in it, and are taken back from the project as it was once the
// candidate is judged. Messages are given the levels' own places back. A
// level's rules look at that level only, and the levels are the bulk of a
// large project, whose whole size every such edit would otherwise cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::api {

class Session;

// Whether the project's levels were judged valid as they stand, so that a
// change may take them as they are: levels never judged (put in by the
// window's load-test table or by a program) are judged now, a block at a
// time, and stay judged for the changes after. False when they are refused:
// the change then goes the whole way, written out and read back with the
// rest of the project, whose check refuses it in its own words.
bool levels_judged(const core::Project& project);

// How many changes wrote the whole project out, its levels with it, to
// judge it: those that replace the list of levels, and those that reach
// levels refused as they stand.
std::uint64_t whole_project_candidates();
void count_whole_project_candidate();

// While one lives, levels never judged are not judged a block at a time:
// the first change that reaches them judges them on the whole project's
// map. For tests that hold a change against that check's own result.
class WholeProjectJudging {
public:
    WholeProjectJudging();
    ~WholeProjectJudging();
    WholeProjectJudging(const WholeProjectJudging&) = delete;
    WholeProjectJudging& operator=(const WholeProjectJudging&) = delete;
};

// Which of the load test's levels a change writes: those at `positions`
// (from 0, ascending, each once), or the list as a whole (a new list,
// levels added or taken away, a position the list does not have, or the
// load test itself replaced). A change that names the levels nowhere
// writes none.
class LevelSet {
public:
    static LevelSet whole_list();
    explicit LevelSet(std::vector<std::size_t> positions = {});

    bool whole() const { return whole_; }
    const std::vector<std::size_t>& positions() const { return positions_; }
    // The place (from 0) of the level at `position` among the levels of
    // the set, which a candidate holding only those levels gives it.
    std::optional<std::size_t> place_of(std::size_t position) const;

    bool operator==(const LevelSet&) const = default;

private:
    bool whole_ = false;
    std::vector<std::size_t> positions_;
};

// The levels a plan writes, told by the places its entries name: a level
// by its position, or the list as a whole when an entry writes the list.
LevelSet levels_written(const SetPlan& plan, std::size_t levels);

// The level at `position` (from 0) in its stored form, read without making
// the project's list of levels its own.
core::Map stored_level(const core::Project& project, std::size_t position);

// The change as judged on the levels of `set` alone (neither whole nor
// none): the project's map holding only those levels, and the plan's
// entries addressing each level by its place among them.
struct LevelCandidate {
    core::Value project;
    SetPlan plan;
};
LevelCandidate level_candidate(const core::Project& project, const SetPlan& plan, const LevelSet& set);

// A refusal of the candidate with the levels it names at their places in
// the project ("load_test.points[1]" of a candidate holding levels 4 and 9,
// from 0, becomes "load_test.points[9]").
std::string at_project_places(const std::string& message, const LevelSet& set);

// Puts the project's levels back in the judged candidate, with the levels
// of the set as the candidate now holds them.
void restore_levels(core::Project& candidate, const core::project::SharedList<core::LoadTestLevel>& levels,
                    const LevelSet& set);

// A level added at `position` (from 0, at most the number of levels), or
// inserted there, to levels that were judged valid: judged alone, as a
// change of some levels is, with the levels around it kept as they are,
// shared with the project's copies, rather than written out and read back
// with it; then published as one undo step, as a set is. `level` is the new
// level in its stored form.
void apply_added_level(Session& session, std::size_t position, const core::Map& level);

// The project's map holding the one level `level` (its stored form).
core::Value added_level_candidate(const core::Project& project, core::Value level);

// Puts the project's levels back around the judged candidate's one level,
// which comes at `position`.
void put_added_level(core::Project& candidate, const core::project::SharedList<core::LoadTestLevel>& levels,
                     std::size_t position);

}  // namespace kelvara::api
