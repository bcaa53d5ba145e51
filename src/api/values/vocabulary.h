// The vocabulary of the command language: the 35 commands with their usage
// and help, the 16 collections with their aliases, the load-type and
// special-analysis words, the yes, no and empty words, and the small tables
// single commands read. Every table is built once and never changes, so any
// thread may read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/undo_history.h"
#include "core/base/value.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// One command: its name, the usage line and the help text that `help` prints.
struct CommandInfo {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
};

// The 35 commands in the order `help` lists them.
const std::vector<CommandInfo>& commands();
// The row of a command name (already lower-cased and passed through
// command_alias); nullptr for a word that is no command.
const CommandInfo* find_command(std::string_view name);
// The command an alias stands for ("ls" -> "list"), or the word unchanged.
std::string_view command_alias(std::string_view lower_word);

// One collection: its key, the dotted path of its list in the project, the
// record table of its items and its description.
struct CollectionInfo {
    std::string_view key;
    std::string_view attribute_path;
    const core::project::RecordInfo* item;
    std::string_view description;
};

// The 16 collections in table order.
const std::vector<CollectionInfo>& collections();
// The row of a canonical key; nullptr for any other text.
const CollectionInfo* find_collection(std::string_view key);
// The key an alias stands for ("soil" -> "soils"); empty for a word that is
// no alias (the canonical keys themselves are no aliases).
std::string_view collection_alias(std::string_view lower_word);
// The canonical key of a collection name or alias, in any letter case and
// with blanks around it; CommandError naming the collections otherwise.
std::string collection_key(std::string_view name);
// The item record of a list met on a path, by the last step of its
// attribute path ("points" -> LoadTestLevel); nullptr for other names.
const core::project::RecordInfo* collection_item_record(std::string_view list_name);

// Pile-head load types 1 to 5 and their names, in order.
const std::vector<std::pair<std::int64_t, std::string_view>>& load_types();
// The name of a load type; empty for a number outside 1 to 5.
std::string_view load_type_name(std::int64_t type);
// The load type a word names ("vm", "shear-moment", ...); none otherwise.
std::optional<std::int64_t> load_type_word(std::string_view lower_word);
// Every load type with its words: "1 = shear + moment (vm, shear-moment);
// 2 = ...", for a refused load type.
std::string load_type_listing();

// The analysis kind a special-analysis word names ("kmatrix" ->
// "stiffness"); empty for a word that names none.
std::string_view special_kind(std::string_view lower_word);
// The six analysis kinds.
const std::vector<std::string_view>& special_kinds();

// The program-option switch paired with a special-analysis switch
// ("pushover_enabled" -> "compute_pushover"), and the reverse; empty when
// the name belongs to no pair.
std::string_view option_switch_of(std::string_view special_switch);
std::string_view special_switch_of(std::string_view option_switch);
// The five pairs (special-analysis switch, program-option switch) in order.
const std::vector<std::pair<std::string_view, std::string_view>>& switch_pairs();

// The words read as yes, as no and as an empty value; each expects a
// trimmed, lower-cased word.
bool is_yes_word(std::string_view lower_word);
bool is_no_word(std::string_view lower_word);
bool is_empty_word(std::string_view lower_word);

// The number of undo snapshots a session keeps: the window's too.
inline constexpr std::size_t MAX_UNDO = core::UNDO_STEPS;

// Commands that are not written to the command history (compared with the
// first word in lower case, before alias resolution).
bool is_unrecorded_command(std::string_view lower_word);

// The columns `list` shows for a collection; empty for the collections that
// show `n` and the fields of their first item.
const std::vector<std::string_view>& list_columns(std::string_view collection);

// The eleven columns `profile` can show, in order.
const std::vector<std::string_view>& profile_columns();

// The name=value options `export` accepts.
bool is_export_option(std::string_view name);

// The catalogue key of a custom rebar field word ("od" -> "od_in"); empty
// for any other word.
std::string_view rebar_field_key(std::string_view word);

// Paths whose values follow from others: the total pile length, the top
// and bottom of every section, and the six load-scope flags of the options,
// which follow the load tables.
bool is_derived_path(std::string_view path);

// The limits of the window's dialogs, by path; none for a path without one.
// The limits keep their kind (2 and 5000 are whole numbers, -60.0 is not),
// as messages quote them.
struct FormLimit {
    core::Value lowest;
    core::Value highest;
};
std::optional<FormLimit> form_limit(std::string_view path);
// Every path with a dialog limit, in table order.
const std::vector<std::pair<std::string_view, FormLimit>>& form_limits();

// The hint the file commands add about names that hold "=".
inline constexpr std::string_view QUOTE_EQUALS_HINT =
    " (put a file name that contains '=' in quotes, e.g. \"load=100kN.kelv\")";

}  // namespace kelvara::api
