// What the window's LRFD capacity check says about its records once the
// results dialog is closed, without widgets: the verdict box, what kept
// combinations from a verdict, and which checks were made at all.
//
// A combination can pass its moment check while its shear check was never
// made (no shear capacity is available): the verdict then says what was
// checked and names what was not; the sentence that every combination
// meets the factored load requirements is given only when every check of
// every combination was made.
#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "core/base/value.h"
#include "core/model_check/check_finding.h"
#include "ui/dialogs/lrfd_results/lrfd_table.h"

namespace kelvara::ui::dialogs::lrfd_results {

// Whether any combination keeps the "every combination passes" verdict
// from being given: one that did not converge, one that converged and fails
// a check it has a capacity for, or one whose verdict contradicts the D/C
// of its governing section.
bool any_flagged(const core::List& records, const std::vector<CheckPair>& checks);

// A finding's message and, when it has one, a blank line and its hint.
QString finding_text(const core::model_check::CheckFinding& finding);

// What kept combinations from a verdict, one entry per combination that
// did not converge (with the reason in words) or whose verdict contradicts
// its governing section; empty when none did.
QString unchecked_text(const core::List& records, const std::vector<CheckPair>& checks);

// One line per kind ("Moment: …", "Shear: …") saying for how many
// combinations the check was made and naming those it was not made for,
// with the reason (no capacity of that kind, no solution); empty when both
// checks were made for every combination.
QString coverage_text(const core::List& records, const std::vector<CheckPair>& checks);

struct VerdictBox {
    bool warning = false;  // a warning box; an information box otherwise
    QString title;
    QString text;
};

// The verdict box: the first capacity finding (with the coverage when some
// check was not made); else, when no combination is flagged and none fails,
// the pass sentence when every check was made, the checks that were made
// and those that were not when some were, or a warning when none was. None
// when a combination is flagged without a finding: unchecked_text says why.
std::optional<VerdictBox> verdict_box(const core::List& records, const std::vector<CheckPair>& checks,
                                      const std::vector<core::model_check::CheckFinding>& findings);

}  // namespace kelvara::ui::dialogs::lrfd_results
