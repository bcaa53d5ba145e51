#include "ui/runs/units_conversion.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <QString>

#include "ui/document/project_document.h"
#include "ui/runs/analysis_run.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {

namespace {

// Set and read on the window's thread only; the worker runs a copy.
std::function<void()>& conversion_hook() {
    static std::function<void()> hook;
    return hook;
}

// The load test's numbers: its levels' loads and their profiles' points,
// nearly all there is to convert in a large project.
std::size_t load_test_numbers(const core::Project& project) {
    std::size_t numbers = 0;
    for (const core::LoadTestLevel& level : project.load_test.points)
        numbers += 2 * (1 + level.moment.size() + level.deflection.size());
    return numbers;
}

// What make (which reads only the project it is given) makes of the
// document's project as it stands when this returns, made behind the
// window when the project is large; nothing when the person cancelled.
template <class Make>
std::optional<std::invoke_result_t<Make&, const core::Project&>> made_behind(QWidget* parent,
                                                                             const document::ProjectDocument& doc,
                                                                             Make make) {
    if (load_test_numbers(doc.project()) < UNITS_CONVERSION_BEHIND_AT_NUMBERS) return make(doc.project());
    for (int attempt = 0; attempt < UNITS_CONVERSION_ATTEMPTS; ++attempt) {
        // The copy shares the project's levels; the worker writes its own
        // copies of them.
        const core::Project snapshot = doc.project();
        const std::uint64_t changes = doc.changes();
        std::optional<std::invoke_result_t<Make&, const core::Project&>> out;
        try {
            out.emplace(run_in_background(parent, QString::fromUtf8(UNITS_CONVERSION_TITLE),
                                          [&snapshot, &make, hook = conversion_hook()] {
                                              if (hook) hook();
                                              return make(snapshot);
                                          }));
        } catch (const Cancelled&) {
            return std::nullopt;
        }
        // A count that moved may still leave the project as it was (a save
        // through the pipe only marks it).
        if (doc.changes() == changes || !project_changed(doc.project(), snapshot)) return out;
    }
    return make(doc.project());
}

}  // namespace

void set_units_conversion_hook(std::function<void()> hook) { conversion_hook() = std::move(hook); }

std::optional<core::convert::Converted> convert_in_background(QWidget* parent,
                                                              const document::ProjectDocument& doc,
                                                              std::string_view system) {
    const std::string target(system);
    return made_behind(parent, doc, [&target](const core::Project& project) {
        return core::convert::convert_project_copy(project, target);
    });
}

std::optional<core::Project> relabel_in_background(QWidget* parent, const document::ProjectDocument& doc,
                                                  std::string_view system) {
    const std::string target(system);
    return made_behind(parent, doc, [&target](const core::Project& project) {
        core::Project out = project;
        core::convert::relabel_project(out, target);
        return out;
    });
}

}  // namespace kelvara::ui::runs
