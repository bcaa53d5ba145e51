// The collection commands: list, add, insert, edit, delete, types, fields.
// They check their words, call one session operation and shape the reply;
// the session does the work and raises the user errors.
#include <array>
#include <string>

#include "api/command_error.h"
#include "api/handlers.h"
#include "api/session.h"
#include "api/text_table.h"
#include "api/vocabulary.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;

// Each row must be a map, since as_map is called on it without a test.
std::vector<Map> maps_of(const List& rows) {
    std::vector<Map> out;
    out.reserve(rows.size());
    for (const Value& r : rows) out.push_back(r.as_map());
    return out;
}

// Values are handed on as the text that was typed; nothing is converted here.
FieldPairs pairs_of(const NamedValues& named) {
    FieldPairs out;
    out.reserve(named.size());
    for (const auto& [name, value] : named) out.emplace_back(name, Value(value));
    return out;
}

// Fields must come as name=value: a further bare word is refused before
// anything else is looked at.
void refuse_surplus(const Words& positional, std::size_t n, const std::string& command) {
    // Here n is the number of bare words the command takes, so positional[n] is the first one too
    // many: "add soils 35" has n = 1 and names '35'.
    if (positional.size() > n)
        throw CommandError(command + ": unexpected '" + positional[n] +
                           "'. Give fields as name=value, e.g. add soils model=sand_reese phi=35.");
}

// The text an edit stored for the named value: the item's parameter or
// field of that name when it holds a text, else the value as typed.
std::string stored_text(const Map& row, const std::string& name, const std::string& typed) {
    // The item's params are searched first and the row itself only when they lack the name. A
    // number or other non-text value found in either place gives back the typed text.
    const Value* params = row.get("params");
    const Value* stored = params && params->is_map() ? params->as_map().get(name) : nullptr;
    if (!stored) stored = row.get(name);
    return stored && stored->is_text() ? stored->as_text() : typed;
}

// Item numbers count from 1 and list indexes from 0, so n = 3 reads element 2. Callers pass the
// number the session just returned, never 0, which would wrap to a huge index.
Value item_row(Session& s, const std::string& key, std::int64_t n) {
    return s.list(key)[static_cast<std::size_t>(n - 1)];
}

Reply list_command(Session& s, const Words& pos, const NamedValues&) {
    // Without a word the command lists the collections themselves instead of the items of one.
    if (pos.empty()) {
        const std::string text = text_table(maps_of(s.types("collections")), {"key", "description"}, "Collections");
        return Reply(true, text, Value(s.types("collections")));
    }
    const std::string key = collection_key(pos[0]);
    const List rows = s.list(key);
    std::vector<std::string> columns;
    for (std::string_view c : list_columns(key)) columns.emplace_back(c);
    // A collection without set columns takes them from the keys of its first row, with n put first
    // and not repeated. An empty one still gets the single column n, so the table has a heading.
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
    // This test has to come first, because the next statement already reads pos[0] to build its
    // message.
    if (pos.empty())
        throw CommandError("add <collection> field=value ...   e.g. add soils model=sand_reese phi=35 gamma=19");
    refuse_surplus(pos, 1, "add " + pos[0]);
    // The session gets the collection word as typed; collection_key is asked afterwards, only for
    // the name shown in the reply and for reading the new row back.
    const std::int64_t n = s.add(pos[0], pairs_of(named));
    const std::string key = collection_key(pos[0]);
    return Reply(true, "Added " + key + " " + std::to_string(n) + ".", item_row(s, key, n));
}

Reply insert_command(Session& s, const Words& pos, const NamedValues& named) {
    if (pos.size() < 2) throw CommandError("insert <collection> <n> field=value ...");
    refuse_surplus(pos, 2, "insert " + pos[0] + " " + pos[1]);
    // The position goes to the session as text, and the reply uses the number it returns rather
    // than the typed one.
    const std::int64_t n = s.insert(pos[0], Value(pos[1]), pairs_of(named));
    const std::string key = collection_key(pos[0]);
    return Reply(true, "Inserted " + key + " " + std::to_string(n) + ".", item_row(s, key, n));
}

Reply edit_command(Session& s, const Words& pos, const NamedValues& named) {
    if (pos.size() < 2) throw CommandError("edit <collection> <n> field=value ...");
    refuse_surplus(pos, 2, "edit " + pos[0] + " " + pos[1]);
    // The row returned by the edit serves twice: stored_text reads it for each name in the loop,
    // and only then is it moved into the reply.
    Map row = s.edit(pos[0], Value(pos[1]), pairs_of(named));
    // The text echoes what was typed, save that a text stored in another
    // spelling (a choice's key for its label, a catalogue name in the
    // catalogue's letter case) is named as stored; the stored values are in
    // the data.
    std::string typed;
    for (const auto& [name, value] : named) {
        if (!typed.empty()) typed += ", ";
        typed += name + "=" + stored_text(row, name, value);
    }
    const std::string key = collection_key(pos[0]);
    return Reply(true, "Changed " + key + " " + pos[1] + ": " + typed, Value(std::move(row)));
}

Reply delete_command(Session& s, const Words& pos, const NamedValues&) {
    if (pos.size() < 2) throw CommandError("delete <collection> <n>");
    refuse_surplus(pos, 2, "delete " + pos[0] + " " + pos[1]);
    // The session returns how many items remain, which the reply gives both in words and as data.
    const std::int64_t left = s.remove(pos[0], Value(pos[1]));
    const std::string key = collection_key(pos[0]);
    return Reply(true, "Deleted " + key + " " + pos[1] + " (" + std::to_string(left) + " left).",
                 Value(Map{{"left", left}}));
}

Reply types_command(Session& s, const Words& pos, const NamedValues&) {
    // With no word given, the types of sections are shown.
    const List rows = s.types(Value(pos.empty() ? std::string("sections") : pos[0]));
    std::vector<std::string> columns{"key", "label"};
    if (!rows.empty()) {
        const Value& first = rows.front();
        // The first row decides the columns for the whole table. A description replaces the label
        // column, while category and implemented are added after it, the latter bringing
        // provisional along.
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
    // A missing second word is passed as an empty Value, so "fields soil" and "fields soil
    // <model>" both reach the session.
    const List rows = s.fields(Value(pos[0]), pos.size() > 1 ? Value(pos[1]) : Value());
    // Rows with a label get the wide table with units and limits. The others, and an empty result,
    // get the three-column one.
    const bool registry = !rows.empty() && rows.front().get("label");
    const std::vector<std::string> columns = registry
                                                 ? std::vector<std::string>{"key", "label", "unit", "kind", "default",
                                                                            "lo", "hi"}
                                                 : std::vector<std::string>{"key", "type", "default"};
    return Reply(true, text_table(maps_of(rows), columns), Value(rows));
}

// The array size is written out: an eighth entry needs it raised to compile, and a removed entry
// needs it lowered, or an empty entry stays at the end.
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

// The span refers to a constant with static lifetime, so callers may keep it.
std::span<const HandlerEntry> collection_handlers() { return commands_collections_handlers; }

}  // namespace kelvara::api
