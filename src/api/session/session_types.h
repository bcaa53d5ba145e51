// The records the session keeps and hands out: findings in their map form,
// the results of the last run, special-analysis outcomes, and the plan of a
// value edit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/values/model_paths.h"
#include "core/base/value.h"
#include "core/model/pile_model.h"
#include "core/model_check/check_finding.h"
#include "core/runs/load_case_result.h"
#include "core/special/lrfd_run.h"
#include "core/special/outcome.h"

namespace kelvara::api {

// One model-check or run finding as scripts see it.
struct FindingRecord {
    std::string level;
    std::string code;
    std::string message;
    std::string hint;
    // The load case a run's finding is about; not part of the map form.
    std::optional<std::int64_t> load_case;

    static FindingRecord of(const core::model_check::CheckFinding& f);
    // The finding it was made of.
    core::model_check::CheckFinding finding() const;
    // {"level", "code", "message", "hint"}, in this order.
    core::Map to_map() const;
    bool operator==(const FindingRecord&) const = default;
};

// The findings as a list of their maps.
core::List finding_list(const std::vector<FindingRecord>& findings);

// What one special analysis left (core/special/outcome.h).
using SpecialOutcome = core::special::SpecialOutcome;

// The results of the last run; all absent (and the lists empty) after any
// change of the project.
struct SessionResults {
    // Made in session_types.cpp: copying and destroying these results
    // instantiates those of every result record the engine has, some eight
    // seconds of compile for each source that would otherwise make them.
    SessionResults();
    SessionResults(const SessionResults&);
    SessionResults(SessionResults&&) noexcept;
    SessionResults& operator=(const SessionResults&);
    SessionResults& operator=(SessionResults&&) noexcept;
    ~SessionResults();

    // The load-case results; none when there are none (an empty list is
    // kept apart from none: status reports both as none).
    std::optional<std::vector<core::runs::LoadCaseResult>> load_cases;
    std::optional<core::model::PileModel> model;
    // Special-analysis outcomes by kind word ("topy_lc" and the kinds), in
    // the order they were stored.
    core::special::SpecialOutcomes special;
    // The combination records of the last LRFD-mode run.
    std::optional<std::vector<core::special::CombinationRecord>> lrfd;
    std::vector<FindingRecord> findings;
};

// A front end's display of a long export: called on the export's thread
// with the step under way, a whole line of text ("Export PDF — computing…
// layout 2"); empty: nothing is shown.
using ProgressSteps = std::function<void(const std::string& step)>;

// A report file asked of the report layer, its arguments already checked.
struct ReportRequest {
    std::string path;         // the export's temporary file beside the target
    std::string writer_path;  // the same file by its open descriptor: what a writer opens
    std::string format;  // ".xlsx", ".docx" or ".pdf"
    std::vector<std::string> sections;  // the selection, in the order given
    std::int64_t print_increment = 1;
    bool narrow = false;
    std::vector<std::string> figures;  // figure words; empty: none
    ProgressSteps progress;
    // Takes each warning line of the writer (a text the report's file
    // cannot show); none when not given.
    std::function<void(const std::string& line)> warn;
};

// Named values of an item edit or a set, in the order given.
using FieldPairs = std::vector<std::pair<std::string, core::Value>>;

// One resolved assignment of a value edit. The container is named by its
// path from the project, never by a pointer, so that the plan applies to a
// detached copy and nothing of the old project survives a publish.
struct SetEntry {
    // Steps from the project to the container that holds the target.
    std::vector<PathStep> parent;
    // The container is a map (a params or extra map), not a record.
    bool parent_is_map = false;
    // The key in the map, or the field name in the record.
    std::string name;
    // The position, counted from 1, when one element of a list field is
    // replaced.
    std::optional<Position> index;
    // The new value, converted to its stored type (a record in its stored
    // form, a map of its fields).
    core::Value value;
    // For a whole list of items written by an item edit: the position
    // (from 0) of the item the edit gave named values, with those names.
    std::optional<std::pair<std::size_t, std::vector<std::string>>> named;

    // Two entries with the same target address the same stored value.
    bool same_target(const SetEntry& o) const {
        return parent == o.parent && name == o.name && index == o.index;
    }
};

using SetPlan = std::vector<SetEntry>;

}  // namespace kelvara::api
