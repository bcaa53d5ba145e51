// The tables of the input rule set: which record fields hold codes, counts
// or three-state values, what the items of each list field are, which
// records carry registry parameters, and the exceptions the parameter rules
// make. Built once on first use from the configuration constants, the
// project records and the two registries, never changed afterwards.
//
// Tables that the original rule set names with a leading underscore and a
// capital (reserved spellings in C++) keep their names without it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/project/reflect.h"

namespace kelvara::core::input_validation {

using fieldspec::FieldSpec;
using fieldspec::TypeSpec;
using project::RecordInfo;

// A field of one record class: (record class name, field name).
using FieldKey = std::pair<std::string, std::string>;

// Fields holding one code out of a fixed tuple, in message order.
const std::map<FieldKey, std::vector<Value>>& CODE_FIELDS();

// Whole-number counts: inclusive lower limit and optional upper limit.
struct CountLimits {
    std::int64_t lo = 0;
    std::optional<std::int64_t> hi;
};
const std::map<FieldKey, CountLimits>& COUNT_LIMITS();

// Fields holding true, false or nothing.
const std::set<FieldKey>& TRI_STATE_FIELDS();

// The declared type of a record field as the input check sees it.
struct DeclType {
    enum class Kind { Text, Real, Int, Bool, List, Map, Record, Object };
    Kind kind = Kind::Object;
    // "one of these or none".
    bool optional = false;
    // The record class of a Record type.
    const RecordInfo* record = nullptr;
};

// The item type of each list field, keyed by the field name alone.
const std::map<std::string, DeclType, std::less<>>& ITEMS();

// List fields whose items are pairs of finite numbers: name -> message.
const std::map<std::string, std::string, std::less<>>& PAIR_LIST_FIELDS();

// A record class that carries registry parameters.
struct ParamRegistry {
    const RecordInfo* cls = nullptr;
    // The field holding the type key.
    std::string type_key_field;
    const TypeSpec& (*get)(std::string_view key) = nullptr;
    // "section type" or "soil model", as reports name it.
    std::string kind;
    // The key a record takes when its map gives none.
    std::string default_key;
};
const std::vector<ParamRegistry>& PARAM_REGISTRY();
// The entry of that record class, or nullptr.
const ParamRegistry* param_registry_for(const RecordInfo& cls);

// Choice fields whose value is not held to their choice list.
const std::set<std::string, std::less<>>& FREE_CHOICES();

// A bar-bundle code: "b" followed by one or more decimal digits, the whole text.
bool is_bundle_code(std::string_view text);

// Registry limits that are advisory for every owner: ("*", field key). A soil
// law lists its own advisory fields among its traits.
const std::set<std::pair<std::string, std::string>, std::less<>>& SOFT_LIMITS();

// Row-column rules of the two sub-tables, keyed by sub-table key.
const std::map<std::string, std::vector<std::string>, std::less<>>& REQUIRED_COLUMNS();
const std::map<std::string, std::pair<std::string, std::string>, std::less<>>& SIZE_COLUMNS();
const std::map<std::string, std::vector<std::string>, std::less<>>& IMPORT_COLUMNS();

// The declared fields of a record class, in declaration order (inherited
// first), with their declared types; resolved once per class.
struct SchemaField {
    std::string name;
    DeclType type;
};

namespace detail {
const std::vector<SchemaField>& schema_fields(const RecordInfo& cls);

// The key of the type that owns each registry field, by the field record's
// address: section types first, then soil models. Sub-table columns and the
// global section options are owned by no type and are not in the map.
const std::unordered_map<const FieldSpec*, std::string>& spec_owners();
}  // namespace detail

}  // namespace kelvara::core::input_validation
