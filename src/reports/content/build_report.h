// The report builder: a project, and the results of its last run where there
// are any, turned into the sections of the report model. The frame here
// chooses the sections, makes the context they share (units, header
// suffixes, depth cells, the clock) and assembles them in report order; one
// function per section key makes that section's blocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model/pile_model.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/special/outcome.h"
#include "reports/content/report_model.h"
#include "reports/content/value_helpers.h"

namespace kelvara::reports {

// The special-analysis outcomes of the last run, by kind word.
using SpecialResults = core::special::SpecialOutcomes;

using Clock = std::function<std::chrono::system_clock::time_point()>;

// What every section reads, made once at the start of a build.
struct BuildContext {
    const core::Project& project;
    // The load-case results; none or empty: there are no results.
    const std::vector<core::runs::LoadCaseResult>* results = nullptr;
    const core::model::PileModel* model = nullptr;
    // Passed unchanged to the response profile tables only.
    std::int64_t print_increment = 1;
    bool narrow = false;
    const SpecialResults* special_results = nullptr;
    // None: the validation section runs the model check itself.
    const std::vector<core::model_check::CheckFinding>* validation_findings = nullptr;
    // The keys of the selected sections.
    std::set<std::string, std::less<>> selected;
    ReportUnits units;
    // The time of the "Generated" row.
    Clock clock;

    bool has_results() const { return results != nullptr && !results->empty(); }
    bool is_selected(std::string_view key) const { return selected.find(key) != selected.end(); }
    // A label's unit: " (m)", or the empty text.
    std::string uu(std::string_view quantity) const { return units.header_suffix(quantity); }
    // A depth cell in the depth display unit.
    Cell fd(const core::Value& v) const { return units.depth(v); }
};

// The blocks of one section, or none when the section does not run (its
// conditions do not hold). The frame gives the section its key and title.
using SectionBuilder = std::function<std::optional<std::vector<Block>>(const BuildContext&)>;

// What a caller (in practice a test) may replace: the clock, the decimal
// separator of every number cell, and the builder of any section by key.
struct ReportSeams {
    Clock clock;                               // empty: the system clock
    std::optional<std::string> decimal_point;  // none: the system's
    std::map<std::string, SectionBuilder, std::less<>> sections;
};

// selected: none means all sections; keys that name no section are ignored.
// A failure inside any section ends the whole build with that failure.
Report build_report(const core::Project& project,
                    const std::vector<core::runs::LoadCaseResult>* results = nullptr,
                    const core::model::PileModel* model = nullptr,
                    const std::optional<std::vector<std::string>>& selected = std::nullopt,
                    std::int64_t print_increment = 1, bool narrow = false,
                    const SpecialResults* special_results = nullptr,
                    const std::vector<core::model_check::CheckFinding>* validation_findings = nullptr,
                    const ReportSeams& seams = {});

// The title of every report document of the project, whichever door writes
// it and in whichever format: the project's title, else its project name,
// else "Kelvara Report".
std::string report_title(const core::project::ProjectInfo& info);

// The section functions, one per key, in report order.
std::optional<std::vector<Block>> project_section(const BuildContext& ctx);
std::optional<std::vector<Block>> options_section(const BuildContext& ctx);
std::optional<std::vector<Block>> sections_section(const BuildContext& ctx);
std::optional<std::vector<Block>> soils_section(const BuildContext& ctx);
std::optional<std::vector<Block>> loads_section(const BuildContext& ctx);
std::optional<std::vector<Block>> special_section(const BuildContext& ctx);
std::optional<std::vector<Block>> validation_section(const BuildContext& ctx);
std::optional<std::vector<Block>> mcurves_section(const BuildContext& ctx);
std::optional<std::vector<Block>> summary_section(const BuildContext& ctx);
std::optional<std::vector<Block>> profiles_section(const BuildContext& ctx);
std::optional<std::vector<Block>> pycurves_section(const BuildContext& ctx);

}  // namespace kelvara::reports
