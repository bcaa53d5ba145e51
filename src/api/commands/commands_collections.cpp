// The collection commands: list, add, insert, edit, delete, types, fields.
// They check their words, call one session operation and shape the reply;
// the session does the work and raises the user errors.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/text/text_table.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/json.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;

// Copies every row out as a map, the form text_table takes, so the list itself stays whole and can
// still go into the reply's data.
std::vector<Map> maps_of(const List& rows) {
    std::vector<Map> out;
    out.reserve(rows.size());
    for (const Value& r : rows) out.push_back(r.as_map());
    return out;
}

// Each value is wrapped just as it was typed, with no number read here, and the pairs keep the
// order of the words. Reading and checking them is left to the session call that receives them.
FieldPairs pairs_of(const NamedValues& named) {
    FieldPairs out;
    out.reserve(named.size());
    for (const auto& [name, value] : named) out.emplace_back(name, Value(value));
    return out;
}

// Fields must come as name=value: a further bare word is refused before
// anything else is looked at.
void refuse_surplus(const Words& positional, std::size_t n, const std::string& command) {
    // The callers pass the number of words they use themselves, so positional[n] is the first word
    // too many. With "add soils sand", n is 1 and the message names 'sand'.
    if (positional.size() > n)
        throw CommandError(command + ": unexpected '" + positional[n] +
                           "'. Give fields as name=value, e.g. add soils model=sand_reese phi=35.");
}

// A stored value as a reply names it: a text as it stands, anything else
// as get writes it (150.0, true, null).
std::string stored_text(const Value& v) { return v.is_text() ? v.as_text() : json_text(v); }

// "name=value" for one named value of an edit, the value as the item now
// stores it; a layer's soil also by its number from 1 and its name.
std::string named_pair(const Session& s, const std::string& key, const Map& row, const std::string& name,
                       const std::string& typed) {
    // The row holds the soil number and the soil name under separate keys, which gives "soil=2
    // (Sand)". A layer without a soil reads "soil=none", and a missing name leaves the brackets
    // empty.
    if (key == "layers" && name == "soil") {
        const Value* number = row.get("soil");
        if (!number || number->is_none()) return name + "=none";
        const Value* soil_name = row.get("soil_name");
        return name + "=" + stored_text(*number) + " (" + (soil_name ? stored_text(*soil_name) : "") + ")";
    }
    // stored_for may have nothing for this name; the typed text then stands in, so each named
    // field still shows up in the reply.
    const std::optional<Value> stored = stored_for(key, row, name);
    std::string out = name + "=" + (stored ? stored_text(*stored) : typed);
    // soil_idx gets the same courtesy as soil, but its name has to be looked up in the project,
    // and nothing is added when the lookup gives an empty text.
    if (key == "layers" && name == "soil_idx" && stored)
        if (const std::string soil = soil_named(s.project(), *stored); !soil.empty()) out += " (" + soil + ")";
    return out;
}

// " (soil 2: Sand)" after an added layer given its soil; empty otherwise.
std::string added_soil(const Session& s, const std::string& key, const Value& row, const NamedValues& named) {
    // Add and insert share this suffix. It depends on the words typed as well as on the row: a
    // layer whose soil was not named in the command gets no suffix, even if its row holds one.
    if (key != "layers") return "";
    const bool given =
        std::any_of(named.begin(), named.end(), [](const auto& p) { return p.first == "soil" || p.first == "soil_idx"; });
    // Whichever of the two words was typed, the soil is read from the row's soil_idx, so the
    // suffix reports what was stored and not what was asked for.
    const Value* soil = row.get("soil_idx");
    const std::string named_soil = given && soil ? soil_named(s.project(), *soil) : "";
    return named_soil.empty() ? "" : " (" + named_soil + ")";
}

// Places count from 1 for the user and from 0 in listed_row, so item 3 is read at 2. n must be at
// least 1, because 0 would turn into a huge unsigned index. Callers pass the number the session
// has just returned.
Value item_row(Session& s, const std::string& key, std::int64_t n) {
    return Value(listed_row(std::as_const(s).project(), key, static_cast<std::size_t>(n - 1)));
}

Reply list_command(Session& s, const Words& pos, const NamedValues&) {
    if (pos.empty()) {
        const std::string text = text_table(maps_of(s.types("collections")), {"key", "description"}, "Collections");
        return Reply(true, text, Value(s.types("collections")));
    }
    // The key is settled before anything else uses it: the title below dereferences
    // find_collection(key) without a test and so relies on collection_key having returned a known
    // key.
    const std::string key = collection_key(pos[0]);
    const List rows = s.list(key);
    std::vector<std::string> columns;
    for (std::string_view c : list_columns(key)) columns.emplace_back(c);
    // A collection without columns of its own takes them from its first row, with n moved to the
    // front and skipped in the loop so that it does not appear twice. An empty list shows n alone.
    // A key found only in later rows gets no column but is still in the reply's data.
    if (columns.empty()) {
        columns.push_back("n");
        if (!rows.empty())
            for (const std::string& k : rows.front().as_map().keys())
                if (k != "n") columns.push_back(k);
    }
    const std::string title = key + " (" + std::string(find_collection(key)->description) + ")";
    return Reply(true, text_table(maps_of(rows), columns, title), Value(rows));
}

Reply add_command(Session& s, const Words& pos, const NamedValues& named) {
    if (pos.empty())
        throw CommandError("add <collection> field=value ...   e.g. add soils model=sand_reese phi=35 gamma=19");
    // The test for an empty command has to come first, since pos[0] is read here.
    refuse_surplus(pos, 1, "add " + pos[0]);
    // The session gets the collection word as typed and returns the new item's number; the key is
    // worked out afterwards, only for the reply.
    const std::int64_t n = s.add(pos[0], pairs_of(named));
    const std::string key = collection_key(pos[0]);
    // The row is read back after the add, so the reply carries the item as the project now lists
    // it, beyond the fields that were typed.
    Value row = item_row(s, key, n);
    const std::string soil = added_soil(s, key, row, named);
    return Reply(true, "Added " + key + " " + std::to_string(n) + soil + ".", std::move(row));
}

Reply insert_command(Session& s, const Words& pos, const NamedValues& named) {
    // Both the collection and the place are needed, and this test is what makes pos[0] and pos[1]
    // valid below.
    if (pos.size() < 2) throw CommandError("insert <collection> <n> field=value ...");
    refuse_surplus(pos, 2, "insert " + pos[0] + " " + pos[1]);
    // The place goes to the session as the typed word. The reply then uses the number that comes
    // back, so its text and the row it reads agree on the item.
    const std::int64_t n = s.insert(pos[0], Value(pos[1]), pairs_of(named));
    const std::string key = collection_key(pos[0]);
    Value row = item_row(s, key, n);
    const std::string soil = added_soil(s, key, row, named);
    return Reply(true, "Inserted " + key + " " + std::to_string(n) + soil + ".", std::move(row));
}

Reply edit_command(Session& s, const Words& pos, const NamedValues& named) {
    if (pos.size() < 2) throw CommandError("edit <collection> <n> field=value ...");
    refuse_surplus(pos, 2, "edit " + pos[0] + " " + pos[1]);
    // An output list for the session's edit: the names it puts here are reported at the end of the
    // reply, so the user learns of fields that changed without being named.
    std::vector<std::string> reset;
    Map row = s.edit(pos[0], Value(pos[1]), pairs_of(named), &reset);
    const std::string key = collection_key(pos[0]);
    // The values as stored, which get reads back, never a spelling of them
    // that the project does not hold (0,5 for 0.5, a choice's label).
    // The place as a number, however it was typed (02, 1e0, 2.0).
    std::string text = "Changed " + key + " " + std::to_string(read_int(Value(pos[1]))) + ": ";
    // The pairs follow the order in which the fields were typed, and their values come from the
    // row returned by the edit.
    for (std::size_t i = 0; i < named.size(); ++i)
        text += (i ? ", " : "") + named_pair(s, key, row, named[i].first, named[i].second);
    // Only sections are said to have a type; for every other key the wording is "model". Nothing
    // is added when the list stayed empty.
    if (!reset.empty())
        text += std::string("; reset to the new ") + (key == "sections" ? "type" : "model") +
                "'s defaults: " + joined(reset);
    return Reply(true, std::move(text), Value(std::move(row)));
}

Reply delete_command(Session& s, const Words& pos, const NamedValues&) {
    if (pos.size() < 2) throw CommandError("delete <collection> <n>");
    refuse_surplus(pos, 2, "delete " + pos[0] + " " + pos[1]);
    const std::int64_t left = s.remove(pos[0], Value(pos[1]));
    const std::string key = collection_key(pos[0]);
    // With three items remaining, deleting soil 02 reads "Deleted soils 2 (3 left).", and the data
    // holds left = 3.
    return Reply(true,
                 "Deleted " + key + " " + std::to_string(read_int(Value(pos[1]))) + " (" + std::to_string(left) +
                     " left).",
                 Value(Map{{"left", left}}));
}

Reply types_command(Session& s, const Words& pos, const NamedValues&) {
    // Without a word the command lists the section types.
    const List rows = s.types(Value(pos.empty() ? std::string("sections") : pos[0]));
    std::vector<std::string> columns{"key", "label"};
    if (!rows.empty()) {
        // The first row decides the columns for the whole table. A description takes the place of
        // the label; otherwise category and the implemented/provisional pair are added
        // independently, each only if the first row has its key. No rows leaves key and label.
        const Value& first = rows.front();
        if (first.get("description")) {
            columns = {"key", "description"};
        } else {
            if (first.get("category")) columns.push_back("category");
            if (first.get("implemented")) columns.insert(columns.end(), {"implemented", "provisional"});
        }
    }
    return Reply(true, text_table(maps_of(rows), columns), Value(rows));
}

Reply fields_command(Session& s, const Words& pos, const NamedValues&) {
    if (pos.empty()) throw CommandError("fields section <type> | fields soil <model> | fields <collection>");
    // The second word is optional; an empty Value tells the session that none was given.
    const List rows = s.fields(Value(pos[0]), pos.size() > 1 ? Value(pos[1]) : Value());
    // Two shapes of row can come back, told apart by whether the first has a label: those rows
    // also show their limits, lo and hi. The empty test guards front(), and an empty list falls to
    // the second set of columns.
    const bool registry = !rows.empty() && rows.front().get("label");
    const std::vector<std::string> columns = registry
                                                 ? std::vector<std::string>{"key", "label", "unit", "kind", "default",
                                                                            "lo", "hi"}
                                                 : std::vector<std::string>{"key", "type", "unit", "from", "default"};
    return Reply(true, text_table(maps_of(rows), columns), Value(rows));
}

// The size is written out: a further entry without raising it does not compile, while a size too
// large would leave blank entries at the end.
constexpr std::array<HandlerEntry, 7> commands_collections_handlers{{
    {"list", list_command},
    {"add", add_command},
    {"insert", insert_command},
    {"edit", edit_command},
    {"delete", delete_command},
    {"types", types_command},
    {"fields", fields_command},
}};

}  // namespace

// The span refers to an array with static storage, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const HandlerEntry> collection_handlers() { return commands_collections_handlers; }

}  // namespace kelvara::api
