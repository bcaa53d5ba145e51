// The shapes of input beyond a single field, as every door is tried with
// them: a whole record at every depth of the project's reflection and item
// 1 of every collection, with a key that is no field and with its numbers
// given as texts; every list of records inside given whole; a section's or
// a soil's params given whole. Each case says what the sound rule expects,
// and shape_faults judges an attempt strictly: a valid value refused is a
// fault, a refusal must leave the saved file and the undo history alone
// and say what it names. Shared by the console and MCP doors (tests/api)
// and the window's command line (tests/ui).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/session/session.h"
#include "api/values/model_paths.h"
#include "api/values/vocabulary.h"
#include "core/base/json.h"
#include "core/project/records.h"
#include "core/project/reflect.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"

namespace kelvara::testing::vocabulary {

using ShapeRecordInfo = core::project::RecordInfo;

// One whole value given to a path, and what the sound rule expects.
struct ShapeCase {
    std::string path;
    core::Value given;
    // Accepted: the paths it must leave holding these values.
    std::vector<std::pair<std::string, core::Value>> holds;
    // Refused: words the refusal must hold.
    std::vector<std::string> names;
    bool valid() const { return names.empty(); }
};

// A record reached by a path, by the project's reflection: every record
// field of the project at every depth, and item 1 of every collection.
struct ShapePlace {
    std::string path;
    const ShapeRecordInfo* record;
};

inline void shape_nested_places(const std::string& path, const ShapeRecordInfo& info, std::vector<ShapePlace>& out) {
    out.push_back({path, &info});
    for (const auto& f : info.fields)
        if (f.type == core::project::FieldType::Record && !f.is_private()) shape_nested_places(path + "." + f.name, *f.element, out);
}

inline std::vector<ShapePlace> shape_places() {
    std::vector<ShapePlace> out;
    for (const auto& f : core::project::Reflect<core::Project>::info().fields)
        if (f.type == core::project::FieldType::Record && !f.is_private()) shape_nested_places(f.name, *f.element, out);
    for (const api::CollectionInfo& c : api::collections()) out.push_back({std::string(c.key) + "[1]", c.item});
    return out;
}

// A real written as a text, as a user types it.
inline core::Value shape_text(const core::Value& v) { return core::Value(real_text(v.to_double())); }

// The cases of one place of the project `p`: an unknown key refused naming
// the record's fields; every real field given again as a text, kept; every
// record list inside given again with its reals as texts, kept, and with an
// element holding an unknown key, refused.
inline std::vector<ShapeCase> shape_cases_of(const ShapePlace& at, api::Session& s, std::set<const ShapeRecordInfo*>& reached) {
    reached.insert(at.record);
    std::vector<ShapeCase> out;
    const std::vector<std::string> names = api::field_names(*at.record);
    out.push_back({at.path, core::Value(core::Map{{"no_such_field", 1}}), {}, {"no_such_field", names.front()}});
    const core::Value current = s.get(at.path);
    for (const auto& f : at.record->fields) {
        if (f.is_private() || !current.get(f.name)) continue;
        const core::Value& now = current[f.name];
        const std::string path = at.path + "." + f.name;
        if (f.type == core::project::FieldType::Real && now.is_number() && !api::is_derived_path(path))
            out.push_back({at.path, core::Value(core::Map{{f.name, shape_text(now)}}), {{path, now}}, {}});
        if (f.type != core::project::FieldType::RecordList || !now.is_list() || now.as_list().empty()) continue;
        reached.insert(f.element);
        core::List typed = now.as_list();
        bool any_real = false;
        for (core::Value& element : typed)
            for (const auto& g : f.element->fields)
                if (g.type == core::project::FieldType::Real && element.get(g.name) && element[g.name].is_number()) {
                    element.as_map().set(g.name, shape_text(element[g.name]));
                    any_real = true;
                }
        if (any_real) out.push_back({at.path, core::Value(core::Map{{f.name, typed}}), {{path, now}}, {}});
        core::List foreign = now.as_list();
        foreign.back().as_map().set("no_such_field", core::Value(1));
        out.push_back({at.path, core::Value(core::Map{{f.name, foreign}}), {},
                       {"no_such_field", f.name + "[" + std::to_string(foreign.size()) + "]"}});
    }
    return out;
}

// A section's or a soil's params given whole, for every type and model:
// a key the type lacks refused naming the listing of its fields; a
// parameter of the type given as a text of its current number, kept.
inline std::vector<ShapeCase> shape_params_cases(const std::string& record, api::Session& s) {
    const bool section = record.starts_with("sections:");
    const std::string type = record.substr(record.find(':') + 1);
    const std::string item = section ? "sections[1]" : "soils[1]";
    std::vector<ShapeCase> out;
    const std::string listing = std::string("fields ") + (section ? "section " : "soil ") + type;
    out.push_back({item, core::Value(core::Map{{"params", core::Map{{"NoSuchParameter", 1}}}}), {}, {"NoSuchParameter", listing}});
    const core::Value params = s.get(item + ".params");
    const auto& spec = section ? core::sections::get(type) : core::soil_models::get(type);
    for (const auto& f : spec.fields) {
        const core::Value* now = params.get(f.key);
        if (f.kind != core::fieldspec::FieldKind::Float || !now || !now->is_number()) continue;
        out.push_back({item, core::Value(core::Map{{"params", core::Map{{f.key, shape_text(*now)}}}}), {{item + ".params." + f.key, *now}}, {}});
        break;
    }
    return out;
}

// Every record type the project's reflection reaches, through records and
// lists of records at any depth.
inline void shape_reachable(const ShapeRecordInfo& info, std::set<const ShapeRecordInfo*>& out) {
    if (!out.insert(&info).second) return;
    for (const auto& f : info.fields)
        if ((f.type == core::project::FieldType::Record || f.type == core::project::FieldType::RecordList) && !f.is_private())
            shape_reachable(*f.element, out);
}

// The faults of one attempt of `c`: `ok` and `text` its answer, `s` the
// session after it, `before` the saved file and `undo` the undo count
// before it.
inline std::vector<std::string> shape_faults(const ShapeCase& c, bool ok, const std::string& text, api::Session& s,
                                             const std::string& before, std::size_t undo) {
    std::vector<std::string> faults;
    if (c.valid()) {
        if (!ok) return {"refused a valid value: " + text};
        for (const auto& [path, value] : c.holds)
            if (!(s.get(path) == value))
                faults.push_back(path + " holds " + core::to_json(s.get(path)) + ", given " + core::to_json(value));
        return faults;
    }
    if (ok) return {"accepted: " + text};
    if (saved_text(s.project()) != before) faults.push_back("the refusal changed the saved file");
    if (s.undo_count() != undo) faults.push_back("the refusal added an undo step");
    for (const std::string& name : c.names)
        if (text.find(name) == std::string::npos) faults.push_back("the refusal '" + text + "' does not say " + name);
    return faults;
}

}  // namespace kelvara::testing::vocabulary
