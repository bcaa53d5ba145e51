// What the variable-length settings derive from one another: the maximum
// length taken from the total pile length when "Use total pile length" is
// on, and the number of lengths from the increment or the increment from
// the number. The settings dialog and the command edits both call it, so
// that one change gives one project whichever door it comes through.
#pragma once

#include "core/project/records.h"

namespace kelvara::core::special {

// "Use total pile length" as the settings hold it: the stored switch, or,
// never set, whether the maximum length is the total pile length.
bool varlen_uses_total(const SpecialAnalyses& sp, double total);

// Which settings a derivation wrote.
struct VarlenDerived {
    bool top = false, count = false, increment = false;
};

// Completes `edited`, the settings after an edit of `stored`, with the
// values that follow from it; total is the total pile length in the stored
// length unit. A never-set switch that the edit left as inferred stays
// never set. Manual lengths derive nothing.
VarlenDerived derive_varlen_settings(const SpecialAnalyses& stored, SpecialAnalyses& edited, double total);

}  // namespace kelvara::core::special
