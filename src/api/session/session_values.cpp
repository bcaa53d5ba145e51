// Reading and setting project values by path, and publishing a set of
// values as one undo step.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/session/derived_fields.h"
#include "api/session/level_writes.h"
#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/words.h"
#include "api/values/field_values.h"
#include "api/values/form_check.h"
#include "api/values/model_paths.h"
#include "api/values/record_values.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/input_validation/tables.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_copies.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/sections/elastic_props.h"
#include "core/sections/registry.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;
using core::project::FieldInfo;
using core::project::FieldType;
using core::project::ConstRecordRef;
using core::project::Reflect;

constexpr const char* UNITS_REFUSAL = "Use 'units SI|US' to convert the project between unit systems.";

// The readable place after a step: "project.sections[1]".
std::string extended(const std::string& where, const PathStep& s) {
    std::string out = where + "." + s.name;
    if (s.index) out += "[" + s.index->text() + "]";
    return out;
}

template <class T>
bool is(const ConstRecordRef& rec) {
    return &rec.info() == &Reflect<T>::info();
}

const Map* map_of(const Node& node) {
    if (const auto* m = std::get_if<const Map*>(&node)) return *m;
    if (const auto* v = std::get_if<Value>(&node); v && v->is_map()) return &v->as_map();
    return nullptr;
}

// A value given for the analysis mode or the loading type: one of the
// codes, in any letter case and with blanks around it, stored as the table
// writes it.
Value option_code(std::string_view name, const Value& value) {
    const auto& codes = core::input_validation::CODE_FIELDS().at({"ProgramOptions", std::string(name)});
    const std::string wanted = ascii_lower(core::strip(text_form(value)));
    std::vector<std::string> texts;
    for (const Value& code : codes) {
        if (ascii_lower(text_form(code)) == wanted) return code;
        texts.push_back(text_form(code));
    }
    throw CommandError("options." + std::string(name) + " must be one of: " + joined(texts) + ".");
}

// One element of a list field replaced.
Value list_element_value(ConstRecordRef rec, const FieldInfo* f, const PathStep& last, const Value& value,
                         const std::string& where, const std::string& path) {
    const auto out_of_range = [&] {
        return CommandError(where + "." + last.name + "[" + last.index->text() + "] is out of range.");
    };
    if (!f) throw out_of_range();
    if (f->type == FieldType::RecordList) {
        const auto pos = last.index->within(f->count(rec));
        if (!pos) throw out_of_range();
        return Value(record_value(f->at(rec, *pos), value, path));
    }
    const List* list = nullptr;
    if (f->type == FieldType::ValueList) list = f->list_view(rec);
    else if (f->type == FieldType::Any && f->value_view(rec)->is_list()) list = &f->value_view(rec)->as_list();
    const auto pos = list ? last.index->within(list->size()) : std::nullopt;
    if (!pos) throw out_of_range();
    return naming_refusals(path, last.name, [&] { return like((*list)[*pos], value); });
}

Value record_field_value(ConstRecordRef rec, const PathStep& last, const Value& value, const std::string& where,
                         const std::string& path, const std::string& units) {
    const std::string& name = last.name;
    const std::vector<std::string> names = field_names(rec.info());
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw CommandError("'" + name + "' is not a field of " + where + ". Fields: " + joined(names) + ".");
    const FieldInfo* f = rec.info().field(name);
    if (last.index) return list_element_value(rec, f, last, value, where, path);

    if (is<core::Section>(rec) && name == "type_key")
        throw CommandError("Change a section type with: edit sections <n> type=<type>.");
    if (is<core::SoilMaterial>(rec) && name == "model_key")
        throw CommandError("Change a soil model with: edit soils <n> model=<model>.");
    if (is<core::ProgramOptions>(rec) && name == "units") throw CommandError(UNITS_REFUSAL);
    if (is<core::ProgramOptions>(rec) && (name == "mode" || name == "loading_type")) return option_code(name, value);
    if (f && f->type == FieldType::Record) return Value(record_value(f->sub(rec), value, path));

    // A record list's old value only tells that the field holds a list: the
    // list itself (a large load test's thousands of levels) is not written
    // out for that.
    std::optional<std::int64_t> load_type;
    if (const FieldInfo* type = is<core::PileHeadLoad>(rec) ? rec.info().field("load_type") : nullptr)
        if (const Value t = type->get(rec); t.is_small_int()) load_type = t.as_int();
    // The deflection analysis's head values take their quantities from its
    // own load type, nothing meaning shear and moment, as the conversion takes them.
    if (const FieldInfo* type = is<core::SpecialAnalyses>(rec) ? rec.info().field("sd_load_type") : nullptr)
        if (const Value t = type->get(rec); t.is_small_int()) load_type = t.as_int() == 0 ? 1 : t.as_int();
    if (auto refusal = unit_typed(path, field_unit(rec.info(), name, units, load_type), value)) throw *refusal;
    const Value old =
        f && f->type == FieldType::RecordList ? Value(List{}) : value_of(step(rec, name, std::nullopt, where));
    Value converted = field_value(rec, name, old, value, path);
    require_physical_size(rec.info(), name, converted, units, path, load_type);
    if (const auto* item = collection_item_record(name); item && converted.is_list()) {
        HeldParams held;
        if (f && f->type == FieldType::RecordList && (item == &Reflect<core::Section>::info() ||
                                                      item == &Reflect<core::SoilMaterial>::info())) {
            const char* kind = item == &Reflect<core::Section>::info() ? "type_key" : "model_key";
            for (std::size_t i = 0; i < f->count(rec); ++i) {
                const ConstRecordRef held_item = f->at(rec, i);
                held.emplace_back(held_item.info().field(kind)->get(held_item).as_text(),
                                  held_item.info().field("params")->map_view(held_item));
            }
        }
        return list_value(*item, converted.as_list(), path, held);
    }
    return converted;
}

// --- Applying ---------------------------------------------------------------

// The value a path names in a project map; nullptr where the path leads
// nowhere (a container replaced by an earlier entry of the same plan).
Value* walk(Value& root, const std::vector<PathStep>& steps) {
    Value* cur = &root;
    for (const PathStep& s : steps) {
        if (!cur->is_map()) return nullptr;
        cur = cur->as_map().get(s.name);
        if (!cur) return nullptr;
        if (s.index) {
            if (!cur->is_list()) return nullptr;
            const auto pos = s.index->within(cur->as_list().size());
            if (!pos) return nullptr;
            cur = &cur->as_list()[*pos];
        }
    }
    return cur;
}

// Whether the container of `inner` lies inside the value `outer` replaces:
// such a change lands in the replaced value and is lost with it, whichever
// of the two comes first.
bool inside(const SetEntry& inner, const SetEntry& outer) {
    const std::size_t n = outer.parent.size();
    if (inner.parent.size() <= n) return false;
    if (!std::equal(outer.parent.begin(), outer.parent.end(), inner.parent.begin())) return false;
    const PathStep& s = inner.parent[n];
    return s.name == outer.name && (!outer.index || s.index == outer.index);
}

bool is_path(const std::vector<PathStep>& steps, std::string_view name) {
    return steps.size() == 1 && steps.front().name == name && !steps.front().index;
}

// The other half of a special analysis switched on or off from either side.
void set_twin(Map& project, const SetEntry& e) {
    std::string_view holder;
    std::string_view twin;
    if (is_path(e.parent, "special")) {
        holder = "options";
        twin = option_switch_of(e.name);
    } else if (is_path(e.parent, "options")) {
        holder = "special";
        twin = special_switch_of(e.name);
    }
    if (twin.empty()) return;
    if (Value* record = project.get(holder); record && record->is_map())
        record->as_map().set(std::string(twin), Value(core::truthy(e.value)));
}

// The load category of a combination's factor name (f_DL ... f_Sp).
std::optional<std::size_t> load_factor_category(const SetEntry& e) {
    const bool in_combination = !e.parent_is_map && e.parent.size() == 1 && e.parent.front().name == "lrfd_cases" &&
                                e.parent.front().index;
    if (!in_combination) return std::nullopt;
    return lrfd_factor_category(Reflect<core::LRFDCase>::info(), e.name);
}

void apply_entry(Value& project, const SetEntry& e, bool lost) {
    Value* parent = lost ? nullptr : walk(project, e.parent);
    if (parent && parent->is_map()) {
        Map& map = parent->as_map();
        if (e.index) {
            Value* list = map.get(e.name);
            const auto pos = list && list->is_list() ? e.index->within(list->as_list().size()) : std::nullopt;
            if (pos) list->as_list()[*pos] = e.value;
        } else if (const auto category = load_factor_category(e)) {
            // A combination's load factor lives in its factor list.
            core::LRFDCase combination;
            if (const Value* factors = map.get("factors"); factors && factors->is_list())
                combination.factors = factors->as_list();
            combination.set_factor_at(*category, e.value);
            map.set("factors", Value(std::move(combination.factors)));
        } else {
            map.set(e.name, e.value);
        }
    }
    if (!e.parent_is_map && !e.index) set_twin(project.as_map(), e);
}

// The section parameters the plan names, by section: those of an item
// edit of the sections and those set by their path.
NamedParams named_params(const SetPlan& plan, std::size_t sections) {
    NamedParams out;
    for (const SetEntry& e : plan) {
        if (e.named && e.parent.empty() && e.name == "sections") {
            auto& names = out[e.named->first];
            names.insert(names.end(), e.named->second.begin(), e.named->second.end());
        }
        const bool parameter = e.parent_is_map && e.parent.size() == 2 && e.parent[0].name == "sections" &&
                               e.parent[0].index && e.parent[1].name == "params" && !e.parent[1].index;
        if (!parameter) continue;
        if (const auto position = e.parent[0].index->within(sections)) out[*position].push_back(e.name);
    }
    return out;
}

// The file form's refusals place a value by its 0-based position in a
// list (lrfd_cases[0].factors); a command counts items from 1, so each
// line's place is told as the commands count. A combination's factor list
// of the wrong length, and a load's category out of range, also name the
// categories.
std::string counted_from_one(const std::string& message) {
    std::string out;
    std::size_t start = 0;
    bool first = true;
    while (start <= message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        std::string line = message.substr(start, end - start);
        const std::size_t colon = line.find(": ");
        if (!first && colon != std::string::npos) {
            std::string place;
            for (std::size_t i = 0; i < colon; ++i) {
                const std::size_t close = line[i] == '[' ? line.find(']', i) : std::string::npos;
                const std::string digits = close != std::string::npos && close < colon ? line.substr(i + 1, close - i - 1) : "";
                if (!digits.empty() && digits.size() < 10 &&
                    std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    place += "[" + std::to_string(std::stoll(digits) + 1) + "]";
                    i = close;
                } else {
                    place += line[i];
                }
            }
            line = place + line.substr(colon);
            if (line.ends_with(" load factors are required (one per load category)"))
                line += ": " + lrfd_category_list() + "; or give one factor by its key, e.g. f_DL=1.25";
            else if (line.starts_with("lrfd_loads[") && line.find("].type_index: ") != std::string::npos)
                line += " (" + lrfd_category_list() + ")";
        }
        out += (first ? "" : "\n") + line;
        first = false;
        start = end + 1;
    }
    return out;
}

// The candidate's map read as the project it would be, its refusals told
// as the commands count; `levels` the levels a candidate holding only
// those stands for.
core::Project typed_candidate(const Value& candidate, const LevelSet* levels) {
    try {
        return core::input_validation::from_dict(candidate, true);
    } catch (const core::ValueError& e) {
        throw CommandError(counted_from_one(levels ? at_project_places(e.message(), *levels) : e.message()));
    } catch (const core::TypeError& e) {
        throw CommandError(e.message());
    }
}

core::Project typed_candidate(const Value& candidate, const LevelSet& levels) {
    return typed_candidate(candidate, &levels);
}

// The rules that judge the typed candidate against the project it would
// replace, then the candidate published as one undo step.
void publish(Session& s, const core::Project& current, core::Project typed, const SetPlan& plan) {
    check_soil_references(current, typed);
    // The rules that judge one value against the others (an analysis
    // switched on without its settings) speak of the settings; a refusal
    // of one typed value still names it.
    const bool one_value = plan.size() == 1 && !plan[0].named && !plan[0].index;
    if (one_value)
        naming_refusals(plan[0].name, plan[0].name,
                        [&] { check_form(current, typed, named_params(plan, typed.sections.size())); });
    else
        check_form(current, typed, named_params(plan, typed.sections.size()));
    refuse_typed_derived(current, typed, plan);
    if (typed.options.units != current.options.units) throw CommandError(UNITS_REFUSAL);
    if (typed.sections.size() > static_cast<std::size_t>(core::sections::MAX_SECTIONS))
        throw CommandError("At most " + std::to_string(core::sections::MAX_SECTIONS) + " sections.");
    // A project the window showed blank shows its values after the first edit.
    typed.is_blank_project = false;

    recompute_sections(typed);
    for (core::Section& sec : typed.sections) {
        bool unchanged = false;
        for (const core::Section& old : current.sections)
            unchanged = unchanged || (old.type_key == sec.type_key && core::project::same_saved(old.params, sec.params, core::project::Alike::by_value));
        if (!unchanged) core::sections::apply_elastic_properties(sec);
    }
    keep_derived_in_step(typed);

    // Judged valid with the rest, whichever copy now holds them.
    typed.load_test.points.mark_checked();
    s.before_change();
    s.replace_project(std::move(typed));
    s.after_change();
}

}  // namespace

// --- Session operations -------------------------------------------------------

Value Session::get(std::string_view path) {
    const std::vector<PathStep> steps = parse_path(path);
    // Read through the const project, which a front end may keep cheaper
    // than one taken for a change.
    Node node = project_node(std::as_const(*this).project());
    std::string where = "project";
    for (const PathStep& s : steps) {
        node = step(node, s.name, s.index, where);
        where = extended(where, s);
    }
    if (const auto* rec = std::get_if<ConstRecordRef>(&node)) return jsonable(*rec);
    return jsonable(value_of(node));
}

Map Session::set(std::optional<std::string_view> path, const Value& value,
                 const std::vector<std::pair<std::string, Value>>& more) {
    std::vector<std::pair<std::string, Value>> pairs;
    if (path) pairs.emplace_back(std::string(*path), value);
    pairs.insert(pairs.end(), more.begin(), more.end());
    if (pairs.empty()) throw CommandError("Nothing to set.");
    SetPlan plan;
    plan.reserve(pairs.size());
    for (const auto& [p, v] : pairs) plan.push_back(resolve_set(p, v));
    apply_set(plan);
    Map out;
    for (const auto& [p, v] : pairs) out.set(p, get(p));
    return out;
}

SetEntry Session::resolve_set(std::string_view path, const Value& value) {
    std::vector<PathStep> steps = parse_path(path);
    if (steps.empty()) throw CommandError("Empty path.");
    const std::string trimmed(core::strip(path));
    if (steps.size() == 1 && steps.back().name == "pile_total_length" && !project().sections.empty())
        throw CommandError(
            "pile_total_length is the sum of the section lengths: set sections[n].params.length instead.");

    // The walk finds the target and its old value; the change itself is made
    // on a copy (apply_set).
    Node node = project_node(std::as_const(*this).project());
    std::optional<ConstRecordRef> owner;
    std::string where = "project";
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        if (!map_of(node)) {
            const auto* rec = std::get_if<ConstRecordRef>(&node);
            owner = rec ? std::optional<ConstRecordRef>(*rec) : std::nullopt;
        }
        node = step(node, steps[i].name, steps[i].index, where);
        where = extended(where, steps[i]);
    }

    SetEntry entry;
    PathStep last = std::move(steps.back());
    steps.pop_back();
    entry.parent = std::move(steps);
    entry.name = last.name;
    entry.index = last.index;

    if (const Map* map = map_of(node)) {
        const core::fieldspec::FieldSpec* spec = owner ? spec_for(*owner, last.name) : nullptr;
        const Value* old = map->get(last.name);
        if (!spec && !old)
            throw CommandError("'" + last.name + "' is not a parameter of " + where + ". Use 'fields' to list them.");
        const std::string& units = project().options.units;
        const bool of_section = owner && owner->info().name == "Section";
        const Value given = of_section ? section_parameter_value(last.name, *map, value, units) : value;
        entry.value = naming_refusals(trimmed, last.name, [&] {
            return spec ? spec_value(*spec, given, units) : like(old ? *old : Value(), given);
        });
        if (last.index) throw CommandError("Index a parameter list with set <path>[n] only for list values.");
        entry.parent_is_map = true;
        return entry;
    }
    const auto* rec = std::get_if<ConstRecordRef>(&node);
    if (!rec) throw CommandError("Cannot set a value inside " + where + ".");
    entry.value = record_field_value(*rec, last, value, where, trimmed, project().options.units);
    return entry;
}

void Session::apply_set(const SetPlan& plan) {
    for (std::size_t i = 0; i < plan.size(); ++i)
        for (std::size_t j = i + 1; j < plan.size(); ++j)
            if (plan[i].same_target(plan[j]))
                throw CommandError("The same value is given more than once in one command; give each path once.");

    const core::Project& current = project();
    const auto& levels = current.load_test.points;
    // A load test's levels that were judged valid as they stand are neither
    // written out nor judged again by a change that does not reach them, and
    // a change of a few of them is judged on those (see level_writes.h):
    // they hold no value another field's rule looks at, and they are the
    // bulk of a large project, which would otherwise cost every edit its
    // whole size.
    const LevelSet writes = levels_written(plan, levels.size());
    const bool keep_levels = !levels.empty() && !writes.whole() && levels_judged(current);
    std::optional<LevelCandidate> judged_alone;
    if (keep_levels) judged_alone = level_candidate(current, plan, writes);
    else if (!levels.empty()) count_whole_project_candidate();
    Value candidate = judged_alone ? std::move(judged_alone->project) : Value(core::project::to_dict(current));
    const SetPlan& written = judged_alone ? judged_alone->plan : plan;
    for (const SetEntry& e : written) {
        bool lost = false;
        for (const SetEntry& other : written) lost = lost || (&other != &e && inside(e, other));
        apply_entry(candidate, e, lost);
    }

    core::Project typed = typed_candidate(candidate, keep_levels ? &writes : nullptr);
    if (keep_levels) restore_levels(typed, levels, writes);
    else core::project::share_unchanged(typed, current);
    publish(*this, current, std::move(typed), plan);
}

void apply_added_level(Session& s, std::size_t position, const core::Map& level) {
    const core::Project& current = s.project();
    const Value judged =
        list_value(Reflect<core::LoadTestLevel>::info(), List{Value(level)}, "load_test.points", HeldParams{});
    core::Project typed =
        typed_candidate(added_level_candidate(current, judged.as_list().front()), LevelSet({position}));
    put_added_level(typed, current.load_test.points, position);
    // The plan of the whole list that the change stands for names no
    // value the rules below look at.
    publish(s, current, std::move(typed), SetPlan{});
}

}  // namespace kelvara::api
