// The sound rule over the vocabulary, checked after one attempt at a door:
// an accepted value is the one the typed text means, the reply names it as
// `get` then shows it and the saved file holds it; a refusal leaves the
// saved file byte for byte as it was, adds no undo step, names the field and
// what to type; a valid value is refused only by a rule of the other fields
// (field_vocabulary_refusals.h). Shared by the console and MCP doors (tests/api) and the
// window's command line (tests/ui).
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "api/session/session.h"
#include "api/values/model_paths.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/runs/load_scope.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_refusals.h"

namespace kelvara::testing::vocabulary {

// ---------------------------------------------------------------- projects

// The project every field is tried on: the example of a soft-clay pile
// with one item in every collection (added through the session) and three
// soils; a parameter's project has section 1 (or soil 1) of the parameter's
// type, made as a new item of that type is. Built once per record type.
inline const core::Project& base_project(const std::string& record) {
    static std::map<std::string, core::Project> made;
    if (auto it = made.find(record); it != made.end()) return it->second;
    std::unique_ptr<api::Session> s;
    if (auto common = made.find(""); common != made.end()) {
        s = std::make_unique<api::Session>(core::Project(common->second));
    } else {
        const std::filesystem::path example =
            std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
        s = api::Session::open_file(example.string());
        for (const core::Value& c : s->types(core::Value("collections"))) {
            const std::string key = c["key"].as_text();
            if (s->list(key).empty()) s->add(key, {});
        }
        while (s->project().soils.size() < 3) s->add("soils", {{"model", core::Value("sand_reese")}});
        s->edit("soils", core::Value(3), {{"name", core::Value("Stiff")}});
    }
    core::Project p = s->project();
    // Section 1 or soil 1 made of the type as a new item of it is, so that
    // the project stands whatever a type change through an edit does.
    const auto colon = record.find(':');
    if (colon != std::string::npos) {
        const std::string collection = record.substr(0, colon), type = record.substr(colon + 1);
        if (collection == "sections") {
            core::Section& sec = p.sections.front();
            const core::Value length = sec.params["length"];
            sec.type_key = type;
            sec.params = core::sections::default_params(type, p.options.units);
            sec.params.set("length", length);
            api::recompute_sections(p);
        } else {
            p.soils.front().model_key = type;
            p.soils.front().params = core::soil_models::default_params(type);
        }
    }
    return made.emplace(record, std::move(p)).first->second;
}

// The record a type-change case starts from: another type than the one the
// parameter belongs to.
inline std::string other_type_record(const Field& f) {
    const bool section = f.collection == "sections";
    const auto& types = section ? core::sections::SECTION_TYPES() : core::soil_models::SOIL_MODELS();
    for (const auto& t : types)
        if (t.key != f.owner_type) return f.collection + ":" + t.key;
    return f.record;
}

inline const core::Project& project_for(const Case& c) {
    return base_project(c.kind == Kind::TypeChange ? other_type_record(*c.field) : c.field->record);
}

// What a save of `p` writes: the load-scope flags follow the tables first.
inline std::string saved_text(const core::Project& p) {
    core::Project copy = p;
    core::runs::sync_load_flags(copy);
    return core::project::project_map_to_text(core::Value(core::project::to_dict(copy)));
}

// ---------------------------------------------------------------- doors

enum class Door { Set, Edit, Add, Insert };

inline const char* door_name(Door d) {
    switch (d) {
        case Door::Set: return "set";
        case Door::Edit: return "edit";
        case Door::Add: return "add";
        case Door::Insert: return "insert";
    }
    return "?";
}

// Test names and messages show the door by its word.
inline void PrintTo(Door d, std::ostream* os) { *os << door_name(d); }

// The doors a case goes through: set for a field with a path; the item
// commands for a collection's fields (a type change only in one edit).
inline std::vector<Door> doors_of(const Case& c) {
    if (c.kind == Kind::TypeChange) return {Door::Edit};
    std::vector<Door> out;
    if (!c.field->is_shorthand()) out.push_back(Door::Set);
    if (!c.field->collection.empty()) out.insert(out.end(), {Door::Edit, Door::Add, Door::Insert});
    return out;
}

// The item an attempt writes: the first, or a new last one for add.
inline std::size_t item_of(Door d, api::Session& s, const Field& f) {
    return d == Door::Add ? s.list(f.collection).size() : 1;
}

// The type word an add or insert of a parameter gives first, so that the
// new item has the parameter at all.
inline std::string item_type_word(const Case& c) {
    const Field& f = *c.field;
    if (!f.is_param()) return {};
    return (f.collection == "sections" ? "type=" : "model=") + f.owner_type + " ";
}

// A typed text as one word of a command line: in double quotes when it
// holds a blank.
inline std::string word_of(const std::string& typed) {
    if (typed.find_first_of(" \"'") == std::string::npos) return typed;
    return typed.find('"') == std::string::npos ? "\"" + typed + "\"" : "'" + typed + "'";
}

// The console line of a case at a door.
inline std::string command_line(const Case& c, Door d) {
    const Field& f = *c.field;
    const std::string typed = word_of(c.typed);
    const std::string pair = f.key + "=" + typed + (c.then_type.empty() ? "" : " " + c.then_type);
    switch (d) {
        case Door::Set: return "set " + f.path + " " + typed;
        case Door::Edit: return "edit " + f.collection + " 1 " + pair;
        case Door::Add: return "add " + f.collection + " " + item_type_word(c) + pair;
        case Door::Insert: return "insert " + f.collection + " 1 " + item_type_word(c) + pair;
    }
    return {};
}

// The paths that show what an attempt stored in item n.
inline std::vector<std::string> read_paths(const Field& f, std::size_t n) {
    if (f.collection.empty()) return {f.path};
    const std::string item = f.collection + "[" + std::to_string(n) + "]";
    if (f.is_param()) return {item + ".params." + f.key};
    if (!f.is_shorthand()) return {item + "." + f.key};
    std::vector<std::string> out;
    for (const std::string& field : f.sets) out.push_back(item + "." + field);
    return out;
}

// How a reply names the value it stored: as data only (the MCP tools, add
// and insert), in a set's "path = value" lines, or in an edit's
// "Changed ...: key=value" text.
enum class ReplyForm { Data, SetText, EditText };

// What one attempt answered, whatever the door.
struct Outcome {
    bool ok = false;
    // The reply text, or the refusal.
    std::string text;
    // The value the reply's data gives for the field, when it gives one.
    std::optional<core::Value> replied;
    ReplyForm form = ReplyForm::Data;
};

// The value an item row (of list, add, insert, edit) gives for a field.
inline std::optional<core::Value> row_value(const core::Value& row, const Field& f) {
    if (!row.is_map()) return std::nullopt;
    std::string name = f.key;
    if (f.is_param()) {
        const core::Value* params = row.get("params");
        const core::Value* v = params && params->is_map() ? params->get(f.key) : nullptr;
        return v ? std::optional<core::Value>(*v) : std::nullopt;
    }
    if (f.is_shorthand()) name = f.sets.front();
    const core::Value* v = row.get(name);
    return v ? std::optional<core::Value>(*v) : std::nullopt;
}

// What a console line's reply says, for the console and the window's
// command line alike.
inline Outcome console_outcome(const Case& c, Door d, const api::Reply& r) {
    Outcome out{r.ok, r.text, std::nullopt, ReplyForm::Data};
    if (!r.ok) return out;
    if (d == Door::Set) {
        out.form = ReplyForm::SetText;
        if (const core::Value* v = r.data.get(c.field->path)) out.replied = *v;
    } else {
        if (d == Door::Edit) out.form = ReplyForm::EditText;
        out.replied = row_value(r.data, *c.field);
    }
    return out;
}

// The state before an attempt.
struct Before {
    std::string saved;
    std::size_t undo = 0;
};

// ---------------------------------------------------------------- judging

namespace detail {

inline std::string shown(const core::Value& v) { return core::to_json(v); }

// Whether a reply's text for a value names the stored value as it stands:
// the number itself, the text itself, true or false, none.
inline bool names_stored(std::string_view t, const core::Value& stored) {
    if (stored.is_text()) return t == stored.as_text() || t == core::to_json(stored);
    if (stored.is_bool()) return t == (stored.as_bool() ? "true" : "false");
    if (stored.is_none()) return t == "null" || t == "none";
    if (stored.is_list()) {
        try {
            return core::project::same_saved(core::from_json(std::string(t)), stored,
                                             core::project::Alike::by_value);
        } catch (const std::exception&) {
            return false;
        }
    }
    if (stored.is_number()) {
        double x = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
        return r.ec == std::errc() && r.ptr == t.data() + t.size() && x == stored.to_double();
    }
    return false;
}

// The text a console edit's reply gives for `key`: after "key=" up to the
// next ", " or the end.
inline std::optional<std::string> replied_text(const std::string& reply, const std::string& key) {
    const std::size_t colon = reply.find(": ");
    if (colon == std::string::npos) return std::nullopt;
    std::size_t at = reply.find(" " + key + "=", colon);
    if (at == std::string::npos) return std::nullopt;
    at += key.size() + 2;
    // A list runs to its closing bracket, over the ", " inside it.
    if (at < reply.size() && reply[at] == '[') {
        int depth = 0;
        for (std::size_t i = at; i < reply.size(); ++i) {
            depth += reply[i] == '[' ? 1 : reply[i] == ']' ? -1 : 0;
            if (depth == 0) return reply.substr(at, i + 1 - at);
        }
    }
    const std::size_t end = reply.find(", ", at);
    return reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Whether a text holds a name=value to type ("set auto_props=false").
inline bool has_assignment(std::string_view text) {
    // A command to type ("e.g. set special.var_len_count 10") says it too.
    if (text.find("set ") != std::string_view::npos && text.find("e.g. set ") != std::string_view::npos) return true;
    for (std::size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1))
        if (eq > 0 && eq + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[eq - 1])) &&
            text[eq + 1] != ' ')
            return true;
    return false;
}

inline bool contains_word(const std::string& text, const std::string& word) {
    return lower(text).find(lower(word)) != std::string::npos;
}

}  // namespace detail

// The faults of one attempt by the sound rule; empty when it held. `s` is
// the session after the attempt, `item` the item it wrote; `excused`, when
// given, is set to the rule that excused the refusal of a valid value.
inline std::vector<std::string> judge(const Case& c, const Outcome& out, api::Session& s, const Before& before,
                                      std::size_t item, const RefusalRule** excused = nullptr) {
    using core::project::Alike;
    using core::project::same_saved;
    const Field& f = *c.field;
    std::vector<std::string> faults;
    const std::vector<std::string> paths = read_paths(f, item);
    auto get_text = [&] {
        std::string t;
        for (const std::string& p : paths) {
            try {
                t += (t.empty() ? "" : ", ") + detail::shown(s.get(p));
            } catch (const std::exception&) {
                t += "(no " + p + ")";
            }
        }
        return t;
    };
    if (!out.ok) {
        // A valid value is refused only where the other fields call for it
        // (a rule of field_vocabulary_refusals.h covers the field), and the
        // refusal says so and names what to change: a name=value to type.
        if (c.stores) {
            const RefusalRule* rule = excusing_rule(f, out.text);
            if (excused) *excused = rule;
            if (!rule)
                faults.push_back("refused a value it should store (" + detail::shown(*c.stores) +
                                 "), which no rule of the other fields calls for");
            else if (!detail::has_assignment(out.text))
                faults.push_back("the refusal says that " + std::string(rule->why) + " but not what to type");
        }
        if (saved_text(s.project()) != before.saved) faults.push_back("the refusal changed the saved file");
        if (s.undo_count() != before.undo) faults.push_back("the refusal added an undo step");
        // The key, or the key's words ("Load type" for load_type).
        std::string words = f.key;
        std::replace(words.begin(), words.end(), '_', ' ');
        if (!detail::contains_word(out.text, f.key) && !detail::contains_word(out.text, words))
            faults.push_back("the refusal does not name " + f.key);
        for (const std::string& name : c.refusal_names)
            if (!detail::contains_word(out.text, name)) faults.push_back("the refusal does not say " + name);
        return faults;
    }
    if (!c.stores) {
        faults.push_back("accepted a value it should refuse; get shows " + get_text());
        return faults;
    }
    const core::Value stored = s.get(paths.front());
    // The value the typed text means, compared with what was stored:
    // numbers by value whatever their kind.
    if (!same_saved(stored, *c.stores, Alike::by_value) &&
        !(c.or_stores && same_saved(stored, *c.or_stores, Alike::by_value)))
        faults.push_back("stored " + detail::shown(stored) + " where the typed text means " + detail::shown(*c.stores));
    if (out.replied && !(*out.replied == stored))
        faults.push_back("the reply's data gives " + detail::shown(*out.replied) + ", get shows " + detail::shown(stored));
    if (out.form == ReplyForm::SetText && out.text.find(f.path + " = " + detail::shown(stored)) == std::string::npos)
        faults.push_back("the reply reads '" + out.text + "', get shows " + detail::shown(stored));
    if (out.form == ReplyForm::EditText) {
        if (f.holds == Holds::SoilRef && stored.is_int() &&
            static_cast<std::size_t>(stored.as_int()) < s.project().soils.size()) {
            // A soil is named by its number from 1 and its name.
            const auto idx = static_cast<std::size_t>(stored.as_int());
            const std::string& name = s.project().soils[idx].name;
            const std::string number = std::to_string(idx + 1);
            if (!detail::contains_word(out.text, name) || (!detail::contains_word(out.text, "soil " + number) &&
                                                           !detail::contains_word(out.text, "soil=" + number)))
                faults.push_back("the reply '" + out.text + "' does not name soil " + std::to_string(idx + 1) + " '" +
                                 name + "'");
        } else if (f.holds == Holds::SectionType || f.holds == Holds::SoilModel) {
            // A change of type names the parameters it reset: those the old
            // and the new type share whose values it did not keep.
            const core::Project& was = project_for(c);
            const bool section = f.holds == Holds::SectionType;
            const core::Map& old_params = section ? was.sections.front().params : was.soils.front().params;
            const core::Map& new_params = section ? s.project().sections.front().params : s.project().soils.front().params;
            for (const auto& [key, value] : old_params) {
                const core::Value* now = new_params.get(key);
                if (now && !same_saved(*now, value, Alike::by_value) && out.text.find(key) == std::string::npos)
                    faults.push_back("the reply does not name " + key + ", which the change reset from " +
                                     detail::shown(value) + " to " + detail::shown(*now));
            }
        } else if (f.holds != Holds::SoilRef) {
            const auto t = detail::replied_text(out.text, f.key);
            if (!t || !detail::names_stored(*t, stored))
                faults.push_back("the reply names " + f.key + "=" + t.value_or("(nothing)") + ", get shows " +
                                 detail::shown(stored));
        }
    }
    // The saved file, opened again, shows the same.
    api::Session reopened(core::project::from_dict(core::from_json(saved_text(s.project()))));
    for (const std::string& p : paths)
        if (!(reopened.get(p) == s.get(p)))
            faults.push_back("the saved file holds " + detail::shown(reopened.get(p)) + " at " + p + ", get shows " +
                             detail::shown(s.get(p)));
    return faults;
}

}  // namespace kelvara::testing::vocabulary
