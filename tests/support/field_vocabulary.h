// The editable vocabulary of a project as the program itself lists it, and
// the typed values every door of the command language is tried with.
//
// The fields come from the session's own catalogues and tables: `types` and
// `fields` for every section type, soil model and collection (with their
// shorthand words), the record tables for the single records (options,
// special analyses, ...), and the input rule tables for codes, counts and
// dialog limits. A field added to any of them is tried without a new test.
//
// For every field the cases are typed texts of one kind each (a valid value,
// the limits, just outside them, a wrong type, another letter case, comma
// forms, an index out of range, a derived field, a field a type change
// resets), each with what the sound rule expects: the value it stores, or a
// refusal. The doors (console, MCP tools, the window's command line) run
// them and judge them with the checks of field_vocabulary_checks.h.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/values/vocabulary.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/value.h"
#include "core/input_validation/rules.h"
#include "core/input_validation/tables.h"
#include "core/model_check/design_limits.h"
#include "core/model_check/option_limits.h"
#include "core/project/records.h"
#include "core/project/reflect.h"
#include "core/runs/load_scope.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::testing::vocabulary {

// What a field holds, as the doors read a typed value for it.
// A list of numbers (RealList) or of [depth, movement] pairs (PairList) is
// typed as JSON, its numbers as numbers or as texts.
enum class Holds {
    Real,
    OptReal,
    Int,
    OptInt,
    Bool,
    TriState,
    Choice,
    Text,
    SectionType,
    SoilModel,
    SoilRef,
    RealList,
    PairList,
};

// One editable field of one record type.
struct Field {
    // "sections:<type>", "soils:<model>", a collection key, or the path of a
    // single record ("options", "special", "project", ...).
    std::string record;
    // The collection whose items hold it; empty for a single record.
    std::string collection;
    // The section type or soil model of a parameter; empty otherwise.
    std::string owner_type;
    // The word typed for it: a parameter key, a field name or a shorthand.
    std::string key;
    // Its path for set and get; empty for a shorthand (edit, add, insert only).
    std::string path;
    Holds holds = Holds::Real;
    std::optional<double> lo, hi;
    // The lowest bound itself is refused (greater than lo).
    bool lo_open = false;
    // Stored choice values as the table spells them.
    std::vector<std::string> choices;
    // The registry field of a parameter (judged by the file rule), or null.
    const core::fieldspec::FieldSpec* spec = nullptr;
    // Follows other fields: every door refuses it.
    bool derived = false;
    // Holds one code of a fixed list, which its refusals name.
    bool coded = false;
    // For a shorthand: the stored fields it writes, from the program's own
    // table of shorter words (gamma writes two).
    std::vector<std::string> sets;
    bool is_param() const { return spec != nullptr; }
    bool is_shorthand() const { return path.empty(); }
};

// The kinds of typed value.
enum class Kind {
    Valid,
    Lowest,
    Highest,
    BelowLowest,
    AboveHighest,
    WrongType,
    OtherCase,
    DecimalComma,
    ThousandsComma,
    IndexOutOfRange,
    Derived,
    TypeChange,
    // A list whose numbers are typed as texts.
    TextNumbers,
    // A list whose elements are not of the list's kind.
    WrongElement,
};

inline const char* kind_name(Kind k) {
    switch (k) {
        case Kind::Valid: return "valid";
        case Kind::Lowest: return "lowest";
        case Kind::Highest: return "highest";
        case Kind::BelowLowest: return "below lowest";
        case Kind::AboveHighest: return "above highest";
        case Kind::WrongType: return "wrong type";
        case Kind::OtherCase: return "other case";
        case Kind::DecimalComma: return "decimal comma";
        case Kind::ThousandsComma: return "thousands comma";
        case Kind::IndexOutOfRange: return "index out of range";
        case Kind::Derived: return "derived";
        case Kind::TypeChange: return "type change";
        case Kind::TextNumbers: return "numbers as texts";
        case Kind::WrongElement: return "wrong element";
    }
    return "?";
}

// One attempt: the typed text for the field and the sound outcome.
struct Case {
    const Field* field = nullptr;
    Kind kind = Kind::Valid;
    std::string typed;
    // Stored value the typed text means; none: the attempt must be refused.
    std::optional<core::Value> stores;
    // Another stored value the text may mean (a soil index read from 0 or
    // from 1), the reply then telling which.
    std::optional<core::Value> or_stores;
    // Words a refusal must hold besides the field (what to type).
    std::vector<std::string> refusal_names;
    // For a type change: the type word typed after the field in one edit.
    std::string then_type;
};

// ---------------------------------------------------------------- numbers

// Shortest round-trip text of a real.
inline std::string real_text(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
inline std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------- fields

namespace detail {

inline Holds holds_of(core::project::FieldType t) {
    using T = core::project::FieldType;
    switch (t) {
        case T::Real: return Holds::Real;
        case T::OptReal: return Holds::OptReal;
        case T::Int: return Holds::Int;
        case T::OptInt: return Holds::OptInt;
        case T::Bool: return Holds::Bool;
        case T::Text: return Holds::Text;
        default: return Holds::TriState;
    }
}

inline bool plain(core::project::FieldType t) {
    using T = core::project::FieldType;
    return t == T::Real || t == T::OptReal || t == T::Int || t == T::OptInt || t == T::Bool || t == T::Text;
}

// How the doors read a field that is no plain value, by the input rule
// tables: a list of numbers or of pairs, and a value of any kind that the
// tables hold to yes, no or none. Nothing for the others (records, lists of
// records and maps, which the shapes sweep gives whole).
inline std::optional<Holds> holds_beyond_plain(const core::project::FieldInfo& fi, const std::string& cls) {
    namespace iv = core::input_validation;
    using T = core::project::FieldType;
    if (fi.type == T::ValueList) {
        if (iv::PAIR_LIST_FIELDS().contains(fi.name)) return Holds::PairList;
        const auto it = iv::ITEMS().find(fi.name);
        if (it != iv::ITEMS().end() && it->second.kind == iv::DeclType::Kind::Real) return Holds::RealList;
    }
    if (fi.type == T::Any && iv::TRI_STATE_FIELDS().contains({cls, fi.name})) return Holds::TriState;
    return std::nullopt;
}

// The limits the input rules and the dialogs hold a record field to.
inline void record_limits(Field& f, const std::string& cls, const std::string& name, std::string_view units = "SI") {
    namespace iv = core::input_validation;
    if (auto it = iv::CODE_FIELDS().find({cls, name}); it != iv::CODE_FIELDS().end()) {
        f.coded = true;
        if (it->second.front().is_text()) {
            f.holds = Holds::Choice;
            for (const core::Value& v : it->second) f.choices.push_back(v.as_text());
        } else {
            f.lo = it->second.front().to_double();
            f.hi = it->second.back().to_double();
        }
    }
    if (auto it = iv::COUNT_LIMITS().find({cls, name}); it != iv::COUNT_LIMITS().end()) {
        f.lo = static_cast<double>(it->second.lo);
        if (it->second.hi) f.hi = static_cast<double>(*it->second.hi);
    }
    if (iv::TRI_STATE_FIELDS().contains({cls, name})) f.holds = Holds::TriState;
    if (auto limit = api::form_limit(f.path)) {
        f.lo = limit->lowest.to_double();
        f.hi = limit->highest.to_double();
    }
    for (const core::model_check::RealOptionLimit& limit : core::model_check::REAL_OPTION_LIMITS) {
        if (f.path != limit.path) continue;
        if (limit.above) f.lo = *limit.above, f.lo_open = true;
        if (const auto highest = limit.at_most(units)) f.hi = *highest;
    }
    for (const core::model_check::DesignRange& range : core::model_check::DESIGN_RANGES) {
        if (range.record != cls || range.field != name) continue;
        if (range.above) f.lo = *range.above, f.lo_open = true;
        if (range.at_least) f.lo = *range.at_least;
        if (range.at_most) f.hi = *range.at_most;
    }
}

// Fields the program keeps in step with others, which no door may set:
// the program's own derived paths, a layer's bottom (its thickness holds
// the geometry), and the load-scope flags that the tables decide (found by
// flipping each flag and seeing the tables bring it back).
inline bool follows_others(const Field& f, const core::Project& p) {
    if (api::is_derived_path(f.path)) return true;
    if (f.collection == "sections" && (f.key == "top" || f.key == "bottom")) return true;
    if (f.collection == "layers" && f.key == "z_bot") return true;
    if (f.record == "options" && f.holds == Holds::Bool) {
        const auto& info = core::project::Reflect<core::ProgramOptions>::info();
        const core::project::FieldInfo* field = info.field(f.key);
        for (bool flag : {false, true}) {
            core::Project q = p;
            field->set(core::project::RecordRef(q.options), core::Value(flag));
            core::runs::sync_load_flags(q);
            if (field->get(core::project::ConstRecordRef(q.options)) != core::Value(flag)) return true;
        }
    }
    return false;
}

inline void add_param_fields(std::vector<Field>& out, api::Session& s, const std::string& collection,
                             const core::fieldspec::TypeSpec& type, bool section) {
    const std::string word = section ? "section" : "soil";
    for (const core::Value& row : s.fields(core::Value(word), core::Value(type.key))) {
        Field f;
        f.record = collection + ":" + type.key;
        f.collection = collection;
        f.owner_type = type.key;
        f.key = row["key"].as_text();
        f.path = collection + "[1].params." + f.key;
        for (const auto& spec : type.fields)
            if (spec.key == f.key) f.spec = &spec;
        if (!f.spec && section) f.spec = core::sections::option_field(f.key);
        const std::string kind = row["kind"].as_text();
        f.holds = kind == "int" ? Holds::Int : kind == "bool" ? Holds::Bool : kind == "choice" ? Holds::Choice
                                                                                                : Holds::Real;
        if (!row["lo"].is_none()) f.lo = row["lo"].to_double();
        if (!row["hi"].is_none()) f.hi = row["hi"].to_double();
        if (row["choices"].is_list())
            for (const core::Value& c : row["choices"].as_list()) f.choices.push_back(core::str(c));
        out.push_back(std::move(f));
    }
}

}  // namespace detail

// Every editable field: every section type's and soil model's parameters,
// every collection's item fields and shorthand words, every single record's
// fields. `s` holds the project the derived flags are judged on.
inline std::vector<Field> editable_fields(api::Session& s) {
    using core::project::FieldInfo;
    using core::project::FieldType;
    std::vector<Field> out;
    for (const core::Value& t : s.types(core::Value("sections")))
        detail::add_param_fields(out, s, "sections", core::sections::get(t["key"].as_text()), true);
    for (const core::Value& t : s.types(core::Value("soils")))
        detail::add_param_fields(out, s, "soils", core::soil_models::get(t["key"].as_text()), false);

    for (const core::Value& c : s.types(core::Value("collections"))) {
        const std::string key = c["key"].as_text();
        const api::CollectionInfo* info = api::find_collection(key);
        // "sections" and "soils" ask for a type's parameters; these aliases for the records.
        const std::string word = key == "sections" ? "sec" : key == "soils" ? "material" : key;
        for (const core::Value& row : s.fields(core::Value(word))) {
            const std::string name = row["key"].as_text();
            // The shorter words come from the program's own table, below.
            if (name == "(shortcuts)") continue;
            const FieldInfo* fi = info->item->field(name);
            if (!fi) continue;
            const std::optional<Holds> beyond = detail::holds_beyond_plain(*fi, info->item->name);
            if (!detail::plain(fi->type) && !beyond) continue;
            // The type and model keys have commands of their own (the shorthands above).
            if (name == "type_key" || name == "model_key") continue;
            Field f;
            f.record = key;
            f.collection = key;
            f.key = name;
            f.path = key + "[1]." + name;
            f.holds = name == "soil_idx" ? Holds::SoilRef : beyond ? *beyond : detail::holds_of(fi->type);
            detail::record_limits(f, info->item->name, name);
            out.push_back(std::move(f));
        }
        // Each shorter word the item edits take, classified by the field it
        // writes: a section type, a soil model, a soil, a load type, a yes/no
        // or a number.
        for (const auto& [word, sets] : api::shorthands(key)) {
            const auto known = std::find_if(out.begin(), out.end(), [&, w = std::string(word)](const Field& g) {
                return g.collection == key && g.is_shorthand() && g.key == w;
            });
            if (known != out.end()) {
                known->sets.emplace_back(sets);
                continue;
            }
            Field f;
            f.record = key;
            f.collection = key;
            f.key = std::string(word);
            f.sets = {std::string(sets)};
            const core::project::FieldInfo* target = info->item->field(sets);
            if (sets == "type_key") f.holds = Holds::SectionType;
            else if (sets == "model_key") f.holds = Holds::SoilModel;
            else if (sets == "soil_idx") f.holds = Holds::SoilRef;
            else if (sets == "load_type") f.holds = Holds::Int, f.lo = 1, f.hi = 5, f.coded = true;
            else f.holds = target ? detail::holds_of(target->type) : Holds::Real;
            out.push_back(std::move(f));
        }
    }

    const auto& project_info = core::project::Reflect<core::Project>::info();
    auto single = [&](const core::project::RecordInfo& rec, const std::string& prefix, const std::string& record) {
        for (const FieldInfo& fi : rec.fields) {
            const std::optional<Holds> beyond = detail::holds_beyond_plain(fi, rec.name);
            if (fi.is_private() || (!detail::plain(fi.type) && !beyond)) continue;
            if (record == "options" && fi.name == "units") continue;  // the units command converts
            Field f;
            f.record = record;
            f.key = fi.name;
            f.path = prefix + fi.name;
            f.holds = beyond ? *beyond : detail::holds_of(fi.type);
            detail::record_limits(f, rec.name, fi.name, s.project().options.units);
            out.push_back(std::move(f));
        }
    };
    single(project_info, "", "project");
    for (const FieldInfo& fi : project_info.fields)
        if (fi.type == FieldType::Record) single(*fi.element, fi.name + ".", fi.name);

    for (Field& f : out) f.derived = detail::follows_others(f, s.project());
    return out;
}

// ---------------------------------------------------------------- cases

namespace detail {

inline void add(std::vector<Case>& out, const Field& f, Kind k, std::string typed, std::optional<core::Value> stores,
                std::vector<std::string> names = {}) {
    Case c;
    c.field = &f;
    c.kind = k;
    c.typed = std::move(typed);
    c.stores = std::move(stores);
    c.refusal_names = std::move(names);
    out.push_back(std::move(c));
}

// Whether the rules of the field take the number x.
inline bool in_limits(const Field& f, double x) {
    if (f.spec) return !core::input_validation::spec_value_error(core::Value(x), *f.spec).has_value();
    return (!f.lo || (f.lo_open ? x > *f.lo : x >= *f.lo)) && (!f.hi || x <= *f.hi);
}

// A value inside the limits that differs from the field's current one.
inline std::optional<double> inside(const Field& f, const core::Value& current, bool whole) {
    std::vector<double> candidates = {2.5, 1.5, 0.75, 12.5, 3.0, 250.0};
    if (whole) candidates = {3, 2, 40, 1, 0};
    if (f.lo && f.hi) candidates.insert(candidates.begin(), whole ? std::floor((*f.lo + *f.hi) / 2) : (*f.lo + *f.hi) / 2);
    if (f.lo && !f.hi) candidates.push_back(*f.lo + (whole ? 1 : 0.5));
    for (double x : candidates)
        if (in_limits(f, x) && !(current.is_number() && current.to_double() == x)) return x;
    return std::nullopt;
}

inline core::Value number_value(double x, bool whole) {
    return whole ? core::Value(static_cast<std::int64_t>(x)) : core::Value(x);
}

inline void number_cases(std::vector<Case>& out, const Field& f, const core::Value& current, bool whole) {
    const auto fits = [&](double x) -> std::optional<core::Value> {
        if (!in_limits(f, x)) return std::nullopt;
        return number_value(x, whole);
    };
    auto text = [&](double x) { return whole ? std::to_string(static_cast<std::int64_t>(x)) : real_text(x); };
    // Limits as messages print them: six significant digits.
    auto limit = [&](double x) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", x);
        return std::string(buf);
    };
    if (auto x = inside(f, current, whole)) add(out, f, Kind::Valid, text(*x), number_value(*x, whole));
    if (f.lo) add(out, f, Kind::Lowest, text(*f.lo), fits(*f.lo));
    if (f.hi) add(out, f, Kind::Highest, text(*f.hi), fits(*f.hi));
    // Just outside: a thousandth of the limit beyond it (of 1 for a limit of 0).
    auto step = [&](const std::optional<double>& x) { return whole ? 1.0 : *x == 0 ? 1e-3 : std::abs(*x) * 1e-3; };
    if (f.lo) add(out, f, Kind::BelowLowest, text(*f.lo - step(f.lo)), fits(*f.lo - step(f.lo)), {limit(*f.lo)});
    if (f.hi) add(out, f, Kind::AboveHighest, text(*f.hi + step(f.hi)), fits(*f.hi + step(f.hi)), {limit(*f.hi)});
    add(out, f, Kind::WrongType, whole ? "2.5" : "abc", std::nullopt);
    if (!whole) add(out, f, Kind::DecimalComma, "0,5", fits(0.5));
    // One comma before three digits reads as a decimal comma and as a
    // thousands separator alike: refused, naming both readings (a code's
    // refusal names the codes instead).
    const double small = whole ? 1.0 : 1.5, big = whole ? 1000.0 : 1500.0;
    std::vector<std::string> readings = {text(small), text(big)};
    if (f.coded) readings.clear();
    add(out, f, Kind::ThousandsComma, whole ? "1,000" : "1,500", std::nullopt, readings);
}

// The cases of a list field: a list of the current length (two when it is
// empty) given with numbers and again with the numbers as texts, an empty
// list, a list with an element of another kind and a text that is no list.
inline void list_cases(std::vector<Case>& out, const Field& f, const core::Value& current) {
    const bool pairs = f.holds == Holds::PairList;
    // A combination's factors are one per load category.
    const std::size_t n = f.key == "factors"                                   ? core::project::LRFD_LOAD_TYPES.size()
                          : current.is_list() && !current.as_list().empty() ? current.as_list().size()
                                                                              : 2;
    core::List numbers, texts;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 1.5 + static_cast<double>(i), y = 0.25 * static_cast<double>(i + 1);
        if (pairs) {
            numbers.push_back(core::Value(core::List{core::Value(x), core::Value(y)}));
            texts.push_back(core::Value(core::List{core::Value(real_text(x)), core::Value(real_text(y))}));
        } else {
            numbers.push_back(core::Value(x));
            texts.push_back(core::Value(real_text(x)));
        }
    }
    const core::Value stored(numbers);
    add(out, f, Kind::Valid, core::to_json(stored), stored);
    add(out, f, Kind::TextNumbers, core::to_json(core::Value(texts)), stored);
    // A combination takes one factor per load category or none.
    add(out, f, Kind::Valid, "[]", core::Value(core::List{}));
    core::List wrong = numbers;
    wrong.back() = pairs ? core::Value(core::List{core::Value(1.5)}) : core::Value("abc");
    add(out, f, Kind::WrongElement, core::to_json(core::Value(wrong)), std::nullopt,
        {f.key + "[" + std::to_string(n) + "]"});
    add(out, f, Kind::WrongType, "abc", std::nullopt);
}

}  // namespace detail

// The cases of one field, judged against the project `p` it is tried on.
inline std::vector<Case> cases_for(const Field& f, const core::Project& p, const core::Value& current) {
    using detail::add;
    std::vector<Case> out;
    if (f.derived) {
        const std::string typed = f.holds == Holds::Bool ? (current == core::Value(true) ? "false" : "true") : "3";
        add(out, f, Kind::Derived, typed, std::nullopt);
        return out;
    }
    switch (f.holds) {
        case Holds::Real:
        case Holds::OptReal:
            detail::number_cases(out, f, current, false);
            if (f.holds == Holds::OptReal) add(out, f, Kind::Valid, "none", core::Value());
            break;
        case Holds::Int:
        case Holds::OptInt: detail::number_cases(out, f, current, true); break;
        case Holds::Bool:
        case Holds::TriState: {
            const bool now = current == core::Value(true);
            add(out, f, Kind::Valid, now ? "no" : "yes", core::Value(!now));
            add(out, f, Kind::OtherCase, now ? "FALSE" : "TRUE", core::Value(!now));
            add(out, f, Kind::WrongType, "maybe", std::nullopt);
            if (f.holds == Holds::TriState) add(out, f, Kind::Valid, "none", core::Value());
            break;
        }
        case Holds::Choice:
            if (f.choices.empty()) break;
            for (const std::string& c : f.choices)
                if (!(current.is_text() && current.as_text() == c)) {
                    add(out, f, Kind::Valid, c, core::Value(c));
                    break;
                }
            for (const std::string& c : f.choices)
                if (upper(c) != c && !(current.is_text() && current.as_text() == c)) {
                    add(out, f, Kind::OtherCase, upper(c), core::Value(c));
                    break;
                }
            if (!core::input_validation::FREE_CHOICES().contains(f.key))
                add(out, f, Kind::WrongType, "nosuch", std::nullopt, {f.choices.front()});
            break;
        case Holds::RealList:
        case Holds::PairList: detail::list_cases(out, f, current); break;
        case Holds::Text:
            add(out, f, Kind::Valid, "Pile A", core::Value("Pile A"));
            add(out, f, Kind::Valid, "0,5", core::Value("0,5"));
            break;
        case Holds::SectionType:
        case Holds::SoilModel: {
            const bool section = f.holds == Holds::SectionType;
            const std::string now = section ? p.sections.front().type_key : p.soils.front().model_key;
            const auto& types = section ? core::sections::SECTION_TYPES() : core::soil_models::SOIL_MODELS();
            for (const auto& t : types)
                if (t.key != now) {
                    add(out, f, Kind::Valid, t.key, core::Value(t.key));
                    add(out, f, Kind::OtherCase, upper(t.key), core::Value(t.key));
                    break;
                }
            add(out, f, Kind::WrongType, "nosuch", std::nullopt, {section ? "types sections" : "types soils"});
            break;
        }
        case Holds::SoilRef: {
            // The command language counts soils from 1; the stored index from 0.
            const auto n = static_cast<std::int64_t>(p.soils.size());
            const bool shorthand = f.is_shorthand();
            if (shorthand) {
                add(out, f, Kind::Valid, std::to_string(n), core::Value(n - 1));
            } else {
                // The stored index, counted from 0; a door may read it from 1.
                add(out, f, Kind::Valid, std::to_string(n - 1), core::Value(n - 1));
                out.back().or_stores = core::Value(n - 2);
            }
            add(out, f, Kind::IndexOutOfRange, std::to_string(n + 1), std::nullopt, {"1.." + std::to_string(n)});
            add(out, f, Kind::IndexOutOfRange, "-1", std::nullopt);
            if (shorthand) add(out, f, Kind::Valid, p.soils.back().name, core::Value(n - 1));
            add(out, f, Kind::WrongType, "2.5", std::nullopt);
            break;
        }
    }
    // The load type's words: any letter case, and a refusal that lists them.
    if (f.collection == "loads" && f.key == "type") {
        add(out, f, Kind::OtherCase, "VS", core::Value(std::int64_t{2}));
        for (Case& c : out)
            if (c.kind == Kind::WrongType) c.typed = "shear", c.refusal_names = {"vm", "shear-moment"};
    }
    return out;
}

// The cases of a parameter given in one edit before a change of its
// section type or soil model: the change comes first and the parameter
// lands on the new type.
inline std::vector<Case> type_change_cases(const Field& f, const core::Project& p) {
    std::vector<Case> out;
    if (!f.is_param() || f.derived) return out;
    const core::Value dflt = f.spec->default_value;
    for (Case c : cases_for(f, p, dflt)) {
        if (c.kind != Kind::Valid) continue;
        c.kind = Kind::TypeChange;
        c.then_type = (f.collection == "sections" ? "type=" : "model=") + f.owner_type;
        out.push_back(std::move(c));
        break;
    }
    return out;
}

}  // namespace kelvara::testing::vocabulary
