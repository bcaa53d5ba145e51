// What a session reports about itself (status, info, the units of every
// quantity) and the conversion of the whole project to the other unit
// system as one undo step.
#include <algorithm>
#include <cctype>
#include <utility>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/words.h"
#include "api/values/field_values.h"
#include "api/values/vocabulary.h"
#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/convert/convert_project.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

constexpr std::size_t kMaxUnclassifiedShown = 15;

}  // namespace

core::Map Session::status() const {
    const core::Project& p = project();
    const SessionResults& r = results();
    std::vector<std::string> kinds;
    for (const auto& [kind, outcome] : r.special) kinds.push_back(kind);
    std::sort(kinds.begin(), kinds.end());
    core::List special(kinds.begin(), kinds.end());
    const bool has_results = r.load_cases && !r.load_cases->empty();
    return core::Map{
        {"version", kelvara::app_version},
        {"file", file() ? core::Value(*file()) : core::Value()},
        {"modified", modified()},
        {"title", p.info.title},
        {"units", p.options.units},
        {"mode", p.options.mode},
        {"loading", p.options.loading_type},
        {"pile_length", p.pile_total_length.to_value()},
        {"head_above_ground", p.pile_head_above_ground.to_value()},
        {"counts", core::Map{{"sections", core::Value::from_uint(p.sections.size())},
                             {"soils", core::Value::from_uint(p.soils.size())},
                             {"layers", core::Value::from_uint(p.layers.size())},
                             {"loads", core::Value::from_uint(p.pile_head_loads.size())}}},
        {"results", has_results ? core::Value::from_uint(r.load_cases->size()) : core::Value()},
        {"special", std::move(special)},
        {"undo", core::Value::from_uint(undo_count())},
        {"redo", core::Value::from_uint(redo_count())},
    };
}

core::Map Session::info() {
    core::Map out = status();
    for (const char* collection : {"sections", "soils", "layers", "loads"}) out.set(collection, core::Value(list(collection)));
    return out;
}

core::Map Session::units() const {
    const std::string& system = project().options.units;
    core::Map quantities;
    for (const std::string& key : core::units::quantity_keys()) quantities.set(key, base_unit(system, key));
    // The window's US label names feet; the scripting interface works in inches.
    return core::Map{{"system", system},
                     {"label", system == "US" ? std::string("US \u00b7 lbs, in, psi") : core::units::units_label(system)},
                     {"quantities", std::move(quantities)}};
}

core::convert::Converted Session::converted_project(const std::string& system) {
    return core::convert::convert_project_copy(std::as_const(*this).project(), system);
}

core::List Session::convert_units(const core::Value& system) {
    const std::string word = ascii_upper(core::str(system));
    if (word != "SI" && word != "US") throw CommandError("Units must be SI or US.");
    if (word == project().options.units) return {};

    // A trial on a copy first: the project is converted whole or not at all.
    // Values kept unchanged under `extra` never block a conversion.
    core::convert::Converted trial;
    try {
        trial = converted_project(word);
    } catch (const core::OverflowError& e) {
        throw CommandError(std::string(e.what()) + "; nothing was converted.");
    }
    std::vector<std::string> blocking;
    for (std::string& entry : trial.unclassified)
        if (entry.rfind("extra[", 0) != 0) blocking.push_back(std::move(entry));
    if (!blocking.empty()) {
        std::string shown;
        for (std::size_t i = 0; i < blocking.size() && i < kMaxUnclassifiedShown; ++i)
            shown += (i ? ", " : "") + blocking[i];
        throw CommandError(
            "The project contains dimensioned values Kelvara cannot classify; nothing was converted: " + shown);
    }
    before_change();
    // The trial is the conversion: a large load test's millions of numbers
    // are not converted twice. Taking the undo step ended a blank project's
    // blank mark, which the conversion leaves as it finds it.
    trial.project.is_blank_project = project().is_blank_project;
    project_for_change() = std::move(trial.project);
    after_change();
    return {};
}

}  // namespace kelvara::api
