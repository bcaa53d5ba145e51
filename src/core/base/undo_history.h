// The undo and redo history of a project being edited: the console
// session's (snapshots as stored values) and the window's document's (whole
// projects) are the same steps under the same rules.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kelvara::core {

// The steps an undo history keeps unless told otherwise.
inline constexpr std::size_t UNDO_STEPS = 50;

// Same tells a snapshot that repeats the newest step; it is named by each
// history, since a snapshot's own == may tell apart less or more than the
// state it stands for (a project's history takes core::project::SavedAlike).
template <class Snapshot, class Same>
class UndoHistory {
public:
    // The undo steps, oldest first; the redo steps, the next one last.
    const std::vector<Snapshot>& undo_steps() const { return undo_; }
    const std::vector<Snapshot>& redo_steps() const { return redo_; }

    // The most undo steps kept; older ones fall off the bottom when a step
    // is recorded.
    std::size_t cap() const { return cap_; }
    void set_cap(std::size_t cap) { cap_ = cap; }

    // The state before a change as the newest undo step, unless it equals
    // the newest one; false then. The redo steps are the caller's to drop.
    bool record(Snapshot snapshot) {
        if (!undo_.empty() && Same{}(undo_.back(), snapshot)) return false;
        undo_.push_back(std::move(snapshot));
        if (undo_.size() > cap_) undo_.erase(undo_.begin(), undo_.end() - static_cast<std::ptrdiff_t>(cap_));
        return true;
    }
    void clear_redo() { redo_.clear(); }

    // The step undo goes back to, with current kept for redo; none (and
    // current dropped) when there is nothing to undo.
    std::optional<Snapshot> undo(Snapshot current) { return step(redo_, undo_, std::move(current)); }
    // The step redo goes to, with current put on the undo steps as it is:
    // no comparison, no trimming, and the other redo steps stay.
    std::optional<Snapshot> redo(Snapshot current) { return step(undo_, redo_, std::move(current)); }

    void assign(std::vector<Snapshot> undo, std::vector<Snapshot> redo) {
        undo_ = std::move(undo);
        redo_ = std::move(redo);
    }
    void clear() {
        undo_.clear();
        redo_.clear();
    }

private:
    static std::optional<Snapshot> step(std::vector<Snapshot>& keep, std::vector<Snapshot>& take, Snapshot current) {
        if (take.empty()) return std::nullopt;
        keep.push_back(std::move(current));
        Snapshot back = std::move(take.back());
        take.pop_back();
        return back;
    }

    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    std::size_t cap_ = UNDO_STEPS;
};

}  // namespace kelvara::core
