/*
 * Checks an undo history of integers kept as two lists, the undo steps and the redo steps, where
 * the last item is the next one to be taken. Undo and redo receive the caller's current state,
 * push it onto the opposite list and return the step they took.
 */
#include "core/base/undo_history.h"

#include <functional>

#include <gtest/gtest.h>

namespace kelvara::core {
namespace {

using History = UndoHistory<int, std::equal_to<int>>;

TEST(UndoHistory, ARepeatOfTheNewestStepIsNoStepAndTheOldestFallOffPastTheCap) {
    History h;
    EXPECT_EQ(h.cap(), UNDO_STEPS);
    h.set_cap(3);
    EXPECT_TRUE(h.record(1));
    EXPECT_FALSE(h.record(1));
    EXPECT_TRUE(h.record(2));
    EXPECT_TRUE(h.record(1));
    EXPECT_TRUE(h.record(4));
    EXPECT_EQ(h.undo_steps(), (std::vector<int>{2, 1, 4}));
    // At cap 0 record still returns true though nothing is kept, so its result does not promise
    // that the step was stored.
    h.set_cap(0);
    EXPECT_TRUE(h.record(5));
    EXPECT_TRUE(h.undo_steps().empty());
}

TEST(UndoHistory, UndoAndRedoTradeTheCurrentStateForTheNextStep) {
    History h;
    h.record(1);
    h.record(2);
    EXPECT_EQ(h.undo(3), 2);  // the state was 3
    EXPECT_EQ(h.undo(2), 1);
    // With no undo step left, the state passed in is not pushed either: the redo steps stay at 3
    // and 2.
    EXPECT_EQ(h.undo(1), std::nullopt);
    EXPECT_EQ(h.redo_steps(), (std::vector<int>{3, 2}));
    EXPECT_EQ(h.redo(1), 2);
    EXPECT_EQ(h.undo_steps(), (std::vector<int>{1}));
    EXPECT_EQ(h.redo_steps(), (std::vector<int>{3}));
    // Redo puts the state on the undo steps as it is: no comparison, no cap.
    h.set_cap(1);
    EXPECT_EQ(h.redo(1), 3);
    EXPECT_EQ(h.undo_steps(), (std::vector<int>{1, 1}));
    EXPECT_EQ(h.redo(3), std::nullopt);
    EXPECT_EQ(h.undo_steps(), (std::vector<int>{1, 1}));
}

TEST(UndoHistory, RecordingLeavesTheRedoStepsToTheCaller) {
    History h;
    h.record(1);
    h.undo(2);
    h.record(5);
    EXPECT_EQ(h.redo_steps(), (std::vector<int>{2}));
    h.clear_redo();
    EXPECT_TRUE(h.redo_steps().empty());
    h.assign({7, 8}, {9});
    EXPECT_EQ(h.undo_steps(), (std::vector<int>{7, 8}));
    h.clear();
    EXPECT_TRUE(h.undo_steps().empty() && h.redo_steps().empty());
}

}  // namespace
}  // namespace kelvara::core
