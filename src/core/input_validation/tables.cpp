/*
 * Holds the constant data that the input rules look things up in, keyed by record class, field
 * name or sub-table. The tables are function-local statics, so the language fills each one once,
 * even with several threads, and they are then read without a lock. schema_fields differs: its
 * memo grows with each new record class and is guarded by a mutex. Class names come from the
 * reflection data, but field names are written out as text, so renaming a record field means
 * changing it here too.
 */
#include "core/input_validation/tables.h"

#include <mutex>

#include "config/constants.h"
#include "core/project/records.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::input_validation {

using project::FieldInfo;
using project::FieldType;
using project::LRFD_LOAD_TYPES;
using project::MAX_GENERATED_THRUSTS;
using project::Reflect;

namespace {

// Taking the name from the reflection data gives the same text that code_error reads from
// RecordInfo::name, so the keys of both sides match.
template <class R>
const std::string& cls() {
    return Reflect<R>::info().name;
}

// Both ends are included: whole_range(0, 2) gives 0, 1, 2. A `from` above `to` gives an empty
// list.
std::vector<Value> whole_range(std::int64_t from, std::int64_t to) {
    std::vector<Value> out;
    for (std::int64_t i = from; i <= to; ++i) out.emplace_back(static_cast<long long>(i));
    return out;
}

// Keeps a pointer to `info`, not a copy, so the record information must outlive the result.
DeclType record_type(const RecordInfo& info) { return {DeclType::Kind::Record, false, &info}; }

// Optional numbers share the kind of plain ones and differ by the flag alone. Both sorts of list
// become List, which says nothing of the items; ITEMS gives those by field name.
DeclType declared(const FieldInfo& f) {
    using K = DeclType::Kind;
    switch (f.type) {
        case FieldType::Text: return {K::Text};
        case FieldType::Bool: return {K::Bool};
        case FieldType::Int: return {K::Int};
        case FieldType::Real: return {K::Real};
        case FieldType::OptInt: return {K::Int, true};
        case FieldType::OptReal: return {K::Real, true};
        case FieldType::ValueList:
        case FieldType::RecordList: return {K::List};
        case FieldType::Map: return {K::Map};
        case FieldType::Any: return {K::Object};
        // The element is dereferenced unchecked, so a Record field must have one.
        case FieldType::Record: return record_type(*f.element);
    }
    // Reached only by a value outside the cases above, which is then taken as an Object. Leaving
    // out a default case lets compilers warn when a new field type is not handled.
    return {K::Object};
}

}  // namespace

// The order of each list is the order in which one_of prints it. The first entry also decides
// whether code_error reads a text value as a number, so texts and numbers must not be mixed in one
// list.
const std::map<FieldKey, std::vector<Value>>& CODE_FIELDS() {
    static const std::map<FieldKey, std::vector<Value>> t = [] {
        const std::vector<Value> load_types = whole_range(1, 5);
        const std::string& sa = cls<SpecialAnalyses>();
        std::map<FieldKey, std::vector<Value>> m;
        m[{cls<ProgramOptions>(), "units"}] = {"SI", "US"};
        m[{cls<ProgramOptions>(), "mode"}] = {config::MODE_CONVENTIONAL, config::MODE_LRFD,
                                              config::MODE_NONLINEAR_EI};
        m[{cls<ProgramOptions>(), "loading_type"}] = {config::LOADING_STATIC, config::LOADING_CYCLIC};
        m[{cls<PileHeadLoad>(), "load_type"}] = load_types;
        m[{sa, "sd_load_type"}] = load_types;
        m[{sa, "var_len_fixity"}] = whole_range(0, 4);
        m[{sa, "var_len_distribution"}] = whole_range(0, 2);
        m[{sa, "pushover_method"}] = whole_range(0, 1);
        m[{sa, "pushover_distribution"}] = whole_range(0, 2);
        m[{sa, "pushover_fixity"}] = whole_range(0, 2);
        m[{sa, "pushover_direction"}] = whole_range(0, 1);
        m[{sa, "sd_length_method"}] = whole_range(0, 2);
        m[{sa, "sd_move_mode"}] = whole_range(0, 1);
        m[{sa, "buckling_fixity"}] = whole_range(0, 2);
        m[{sa, "stiffness_option"}] = whole_range(0, 2);
        m[{sa, "stiffness_distribution"}] = whole_range(0, 1);
        m[{cls<NonlinearEI>(), "axial_thrust_mode"}] = whole_range(0, 3);
        // The type index counts from 1, and its upper end follows the size of LRFD_LOAD_TYPES: a
        // list of four would allow 1 to 4. A load type added there is accepted here without a
        // change.
        m[{cls<LRFDLoad>(), "type_index"}] =
            whole_range(1, static_cast<std::int64_t>(LRFD_LOAD_TYPES.size()));
        return m;
    }();
    return t;
}

// code_error looks here only for fields that are in neither of the other two tables, so a field
// listed in CODE_FIELDS as well would never have its count limits applied.
const std::map<FieldKey, CountLimits>& COUNT_LIMITS() {
    static const std::map<FieldKey, CountLimits> t = [] {
        const std::string& sa = cls<SpecialAnalyses>();
        std::map<FieldKey, CountLimits> m;
        for (const char* name : {"pushover_increments", "pushover_factor_steps", "buckling_increments",
                                 "stiffness_points", "var_len_count", "sd_n_lengths"})
            m[{sa, name}] = {0, std::nullopt};
        // The one count with an upper limit; the others are open upwards.
        m[{cls<NonlinearEI>(), "gen_n"}] = {0, MAX_GENERATED_THRUSTS};
        m[{cls<NonlinearEI>(), "n_axial_thrusts"}] = {0, std::nullopt};
        return m;
    }();
    return t;
}

// code_error consults this table first and returns from it, so an entry here overrides one for the
// same field in the code or count table.
const std::set<FieldKey>& TRI_STATE_FIELDS() {
    static const std::set<FieldKey> t = {{cls<SpecialAnalyses>(), "var_len_use_total"}};
    return t;
}

// The key has no record class in it, so list fields of the same name in different records share
// one entry. Before adding a name, check that no other record uses it for items of another type.
const std::map<std::string, DeclType, std::less<>>& ITEMS() {
    static const std::map<std::string, DeclType, std::less<>> t = [] {
        const DeclType curve = record_type(Reflect<CurvePoint>::info());
        const DeclType segment = record_type(Reflect<DistLoadSegment>::info());
        const DeclType movement = record_type(Reflect<SoilMovementPoint>::info());
        const DeclType conc = record_type(Reflect<ConcentratedLoad>::info());
        const DeclType real{DeclType::Kind::Real};
        return std::map<std::string, DeclType, std::less<>>{
            {"sections", record_type(Reflect<Section>::info())},
            {"soils", record_type(Reflect<SoilMaterial>::info())},
            {"layers", record_type(Reflect<Layer>::info())},
            {"py_modifiers", record_type(Reflect<PyModifier>::info())},
            {"tip_shear_curve", curve},
            {"tip_moment_curve", curve},
            {"side_resistance", curve},
            {"output_depths", curve},
            {"pile_head_loads", record_type(Reflect<PileHeadLoad>::info())},
            {"distributed_loads", segment},
            {"dist_segments", segment},
            {"soil_movements", movement},
            {"soil_move_points", movement},
            {"concentrated_loads", conc},
            {"conc_loads", conc},
            {"lrfd_loads", record_type(Reflect<LRFDLoad>::info())},
            {"lrfd_cases", record_type(Reflect<LRFDCase>::info())},
            {"points", curve},
            {"axial_thrusts", curve},
            {"moment", curve},
            {"deflection", curve},
            {"factors", real},
            {"pushover_disps", real},
            {"pushover_factors", real},
            {"var_len_lengths", real},
            {"sd_lengths", real},
        };
    }();
    return t;
}

// The text is the finished error message, not a description of the field. sd_movements has no
// entry in ITEMS, because its items are pairs and not of one declared type.
const std::map<std::string, std::string, std::less<>>& PAIR_LIST_FIELDS() {
    static const std::map<std::string, std::string, std::less<>> t = {
        {"sd_movements", "a [depth, movement] pair of finite numbers is required"}};
    return t;
}

// The default keys are read from freshly made records, so they follow the records' own initial
// values and cannot drift from them.
const std::vector<ParamRegistry>& PARAM_REGISTRY() {
    static const std::vector<ParamRegistry> t = {
        {&Reflect<Section>::info(), "type_key", &sections::get, "section type", Section{}.type_key},
        {&Reflect<SoilMaterial>::info(), "model_key", &soil_models::get, "soil model", SoilMaterial{}.model_key},
    };
    return t;
}

// Compares addresses, not names: `info` must be the object Reflect returns, and a copy of it finds
// nothing. The returned pointer stays valid, as the table is never changed.
const ParamRegistry* param_registry_for(const RecordInfo& info) {
    for (const ParamRegistry& r : PARAM_REGISTRY())
        if (r.cls == &info) return &r;
    return nullptr;
}

// choice_error goes by the field key alone, so a name listed here is freed for whichever type owns
// the field.
const std::set<std::string, std::less<>>& FREE_CHOICES() {
    static const std::set<std::string, std::less<>> t = {"bar_size", "tr_bar_size", "strand_size"};
    return t;
}

bool is_bundle_code(std::string_view text) {
    // The length test comes first, so that text[0] is not read from an empty text, and it also
    // refuses a lone "b". "b12" passes; "B2" and "b2 " do not.
    if (text.size() < 2 || text[0] != 'b') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// An entry lifts only the lower and upper limits: number_error still requires a finite number, and
// a whole one for an Int field.
const std::set<std::pair<std::string, std::string>, std::less<>>& SOFT_LIMITS() {
    static const std::set<std::pair<std::string, std::string>, std::less<>> t = {
        {"*", "ps_cover"}};
    return t;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& REQUIRED_COLUMNS() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> t = {
        {"rebar_layout", {"x", "y"}}, {"strand_layout", {"x", "y"}}};
    return t;
}

const std::map<std::string, std::pair<std::string, std::string>, std::less<>>& SIZE_COLUMNS() {
    static const std::map<std::string, std::pair<std::string, std::string>, std::less<>> t = {
        {"rebar_layout", {"bar_size", "area"}}, {"strand_layout", {"size", "area"}}};
    return t;
}

// Has the same sub-table keys as REQUIRED_COLUMNS and SIZE_COLUMNS; a sub-table added to one of
// the three should be considered for the others.
const std::map<std::string, std::vector<std::string>, std::less<>>& IMPORT_COLUMNS() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> t = {
        {"rebar_layout", {"diameter", "area"}}, {"strand_layout", {"size_index", "diameter_in"}}};
    return t;
}

const std::vector<SchemaField>& detail::schema_fields(const RecordInfo& info) {
    static std::mutex mutex;
    static std::map<const RecordInfo*, std::vector<SchemaField>> memo;
    // Held over the search and the insertion, so that two threads asking for the same class cannot
    // change the map at once.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = memo.find(&info);
    if (it == memo.end()) {
        std::vector<SchemaField> fields;
        for (const FieldInfo& f : info.fields) fields.push_back({f.name, declared(f)});
        it = memo.emplace(&info, std::move(fields)).first;
    }
    // The reference stays good after the lock is released: a std::map does not move its entries
    // when others are added, and a stored list is not altered again.
    return it->second;
}

// The keys are the addresses of the registries' own field records, so those must stay where they
// are once this is built.
const std::unordered_map<const FieldSpec*, std::string>& detail::spec_owners() {
    static const std::unordered_map<const FieldSpec*, std::string> t = [] {
        std::unordered_map<const FieldSpec*, std::string> m;
        // Both loops take references; looping over copies would store addresses that no caller
        // could ever present.
        for (const TypeSpec& type : sections::SECTION_TYPES())
            for (const FieldSpec& f : type.fields) m[&f] = type.key;
        for (const TypeSpec& type : soil_models::SOIL_MODELS())
            for (const FieldSpec& f : type.fields) m[&f] = type.key;
        return m;
    }();
    return t;
}

}  // namespace kelvara::core::input_validation
