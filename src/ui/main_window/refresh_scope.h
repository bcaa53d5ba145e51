// What a change of the project reached, told part by part (the project's
// fields), and which steps' panels show those parts: an undo, a redo or a
// pop-up's Cancel refills the panels that show what it changed, not every
// panel, which on a large project takes the window's thread for as long
// as the project is large.
#pragma once

#include <bitset>

#include "core/project/records.h"
#include "ui/common/steps.h"

namespace kelvara::ui::main_window {

// The parts of the project one change reached.
class ChangedParts {
public:
    // The parts in which before and after would be saved differently; a
    // change of the options (units, mode, gates) or of the blank mark
    // reaches every panel.
    static ChangedParts between(const core::Project& before, const core::Project& after);
    // Every part, as Open and New change them.
    static ChangedParts every();

    bool none() const { return !everything_ && fields_.none(); }
    bool everything() const { return everything_; }
    // Whether the panel of step shows any part changed.
    bool reach(common::Step step) const;

private:
    // One bit per field of the project, in its field order.
    static constexpr std::size_t MAX_FIELDS = 64;
    bool everything_ = false;
    std::bitset<MAX_FIELDS> fields_;
};

}  // namespace kelvara::ui::main_window
