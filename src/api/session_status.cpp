// What a session reports about itself (status, info, the units of every
// quantity) and the conversion of the whole project to the other unit
// system as one undo step.
#include <algorithm>
#include <cctype>

#include "api/command_error.h"
#include "api/field_values.h"
#include "api/json_values.h"
#include "api/session.h"
#include "api/vocabulary.h"
#include "config/version.h"
#include "core/base/numtext.h"
#include "core/convert/convert_project.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

constexpr std::size_t kMaxUnclassifiedShown = 15;

// The rows of one of the four collections the summary shows, numbered from
// 1, as the collection listing gives them: `n`, the record's fields, then
// the soil of a layer by number and name and the name of a load type.
template <class T>
core::Value numbered_rows(const std::vector<T>& items, const auto& extras) {
    core::List rows;
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        core::Map row{{"n", static_cast<std::int64_t>(i + 1)}};
        core::Value fields = jsonable(core::project::ConstRecordRef(items[i]));
        for (auto& [key, value] : fields.as_map()) row.set(key, std::move(value));
        extras(items[i], row);
        rows.emplace_back(std::move(row));
    }
    return core::Value(std::move(rows));
}

core::Value layer_rows(const core::Project& p) {
    return numbered_rows(p.layers, [&](const core::project::Layer& layer, core::Map& row) {
        const std::optional<std::int64_t> idx = layer.soil_idx;
        const bool known = idx && *idx >= 0 && static_cast<std::size_t>(*idx) < p.soils.size();
        row.set("soil", known ? core::Value(*idx + 1) : core::Value());
        row.set("soil_name", known ? core::Value(p.soils[static_cast<std::size_t>(*idx)].name) : core::Value());
    });
}

core::Value load_rows(const core::Project& p) {
    return numbered_rows(p.pile_head_loads, [](const core::project::PileHeadLoad& load, core::Map& row) {
        const std::string_view name = load_type_name(load.load_type == 0 ? 1 : load.load_type);
        row.set("load_type_name", name.empty() ? std::string("?") : std::string(name));
    });
}

constexpr auto no_extras = [](const auto&, core::Map&) {};

std::string upper_ascii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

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

core::Map Session::info() const {
    const core::Project& p = project();
    core::Map out = status();
    out.set("sections", numbered_rows(p.sections, no_extras));
    out.set("soils", numbered_rows(p.soils, no_extras));
    out.set("layers", layer_rows(p));
    out.set("loads", load_rows(p));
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

core::List Session::convert_units(const core::Value& system) {
    const std::string word = upper_ascii(core::str(system));
    if (word != "SI" && word != "US") throw CommandError("Units must be SI or US.");
    if (word == project().options.units) return {};

    // A trial on a copy first: the project is converted whole or not at all.
    // Values kept unchanged under `extra` never block a conversion.
    std::vector<std::string> blocking;
    for (std::string& entry : core::convert::convert_project_copy(project(), word).unclassified)
        if (entry.rfind("extra[", 0) != 0) blocking.push_back(std::move(entry));
    if (!blocking.empty()) {
        std::string shown;
        for (std::size_t i = 0; i < blocking.size() && i < kMaxUnclassifiedShown; ++i)
            shown += (i ? ", " : "") + blocking[i];
        throw CommandError(
            "The project contains dimensioned values Kelvara cannot classify; nothing was converted: " + shown);
    }
    before_change();
    core::convert::convert_project(project(), word);
    after_change();
    return {};
}

}  // namespace kelvara::api
