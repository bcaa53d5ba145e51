// What an undo step holds of a large load test: the project after a change
// and the step before it share every chunk of their lists of levels but
// the one or two the change touched, counted in records rather than
// clocked, for each kind of change the commands make.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "api/session/session.h"
#include "support/load_test_levels.h"

namespace kelvara::api {
namespace {

using Levels = core::project::SharedList<core::LoadTestLevel>;

class ChunkStepsSession : public Session {
public:
    explicit ChunkStepsSession(core::Project p) : Session(std::move(p)) {}
    const core::Project& newest_step() { return undo_history().undo_steps().back(); }
};

// The records `list` holds in chunks of its own, beside `other`.
std::size_t records_of_its_own(const Levels& list, const Levels& other) {
    return list.size() - list.shared_elements_with(other);
}

struct ChunkStepCase {
    std::string command;
    std::ptrdiff_t size_change;
};

// Each change once, on a copy of `start` (which shares its levels, and with
// them their judgement, unless `judged` asks for a list of its own never
// judged).
void expect_steps_hold_their_chunks(const core::Project& start, bool judged) {
    const std::size_t n = start.load_test.points.size();
    const std::string middle = std::to_string(n / 2), last = std::to_string(n);
    const ChunkStepCase cases[] = {
        {"add loadtest x=5 y=0.01", 1},
        {"insert loadtest 1 x=5 y=0.01", 1},
        {"insert loadtest " + middle + " x=5", 1},
        {"delete loadtest 1", -1},
        {"delete loadtest " + middle, -1},
        {"delete loadtest " + last, -1},
        {"edit loadtest " + middle + " x=21", 0},
        {"set load_test.points[" + last + "].y=0.25", 0},
        {"set options.n_increments=111", 0},
    };
    for (const ChunkStepCase& c : cases) {
        SCOPED_TRACE(c.command);
        core::Project p = start;
        if (!judged) p.load_test.points = start.load_test.points.to_vector();
        ChunkStepsSession s(std::move(p));
        const Reply r = s.command(c.command);
        ASSERT_TRUE(r.ok) << r.text;
        const Levels& now = s.project().load_test.points;
        const Levels& step = s.newest_step().load_test.points;
        ASSERT_EQ(static_cast<std::ptrdiff_t>(now.size()), static_cast<std::ptrdiff_t>(n) + c.size_change);
        ASSERT_EQ(step.size(), n);
        EXPECT_LE(records_of_its_own(now, step), 2 * Levels::max_chunk);
        EXPECT_LE(records_of_its_own(step, now), 2 * Levels::max_chunk);
        EXPECT_LE(now.chunk_sizes().size(), step.chunk_sizes().size() + 1);
        if (c.command.starts_with("set options")) {
            EXPECT_TRUE(now.shares_with(step)) << "a change that leaves the levels shares the list itself";
        }

        // Undone and redone, the step and the project still share as much.
        ASSERT_TRUE(s.command("undo").ok);
        ASSERT_TRUE(s.command("redo").ok);
        EXPECT_LE(records_of_its_own(s.project().load_test.points, s.newest_step().load_test.points),
                  2 * Levels::max_chunk);
    }
}

core::Project project_of_levels(int levels) {
    core::Project p;
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

TEST(StepChunks, ALevelAddedDeletedOrEditedAmongJudgedLevelsHoldsItsChunk) {
    const core::Project start = project_of_levels(30000);
    start.load_test.points.mark_checked();
    expect_steps_hold_their_chunks(start, true);
}

// Levels put in by a program are judged, and rebuilt from their map, by
// the first change that reaches them: the rebuilt list gives way to the
// chunks it has alike with the list it replaces.
TEST(StepChunks, ALevelAddedDeletedOrEditedAmongLevelsNeverJudgedHoldsItsChunk) {
    expect_steps_hold_their_chunks(project_of_levels(700), false);
}

}  // namespace
}  // namespace kelvara::api
