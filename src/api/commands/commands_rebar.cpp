// The rebar command: lists and edits the user's custom rebar catalogue,
// which lives beside every project rather than in one. Values are inches
// and square inches whatever the unit system of the open project.
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/session/custom_bars.h"
#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/text_table.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/custom_rebar.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;

constexpr const char* USAGE = "Usage: rebar list | add k=v | insert <n> k=v | edit <n> k=v | delete <n> | set '<json>'";
constexpr const char* SET_USAGE =
    "Usage: rebar set '[{\"name\": ..., \"od_in\": ..., \"id_in\": ..., \"area_in2\": ...}]'";
constexpr const char* ADD_USAGE = "Usage: rebar add name=<text> od=<in> [id=<in>] [area=<in\u00b2>]";
constexpr const char* DELETE_USAGE = "Usage: rebar delete <n>";
constexpr const char* NOT_A_LIST = "rebar set needs a JSON list of rows.";
constexpr const char* CLEARED = " Results were cleared: sections use custom bars.";
constexpr std::size_t NAME_LIMIT = 20;  // characters

using RowWords = std::vector<std::pair<std::string, Value>>;

// The first `limit` characters (code points) of UTF-8 text.
std::string first_chars(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80 && count++ == limit) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// A stored diameter or area as a finite number; a hand-written row may hold
// anything, and a value that is no finite number is refused rather than
// guessed at.
double stored_number(const Map& row, std::string_view key) {
    const Value* v = row.get(key);
    double x = NAN;
    if (v != nullptr && v->is_number()) {
        try {
            x = v->to_double();
        } catch (const core::OverflowError&) {
        }
    }
    if (!std::isfinite(x)) throw CommandError("Rebar values must be finite numbers.");
    return x;
}

// A row lacking the flag counts as a given area, as the listing shows it.
bool manual_area(const Map& row) {
    const Value* v = row.get("area_manual");
    return v == nullptr || core::truthy(*v);
}

Map blank_row() {
    return Map{{"name", Value("")},
               {"od_in", Value(0.0)},
               {"id_in", Value(0.0)},
               {"area_in2", Value(0.0)},
               {"area_manual", Value(false)}};
}

// One catalogue row built from `start` (or the blank row) and the field
// words, checked as the catalogue needs it.
Map rebar_row(const Map* start, const RowWords& words) {
    std::vector<std::string_view> fields;
    for (const auto& [name, value] : words) {
        const std::string_view field = rebar_field_key(ascii_lower(name));
        if (field.empty())
            throw CommandError("'" + name + "' is not a rebar field. Fields: name, od, id, area (inches, in\u00b2).");
        fields.push_back(field);
    }
    Map row = start != nullptr ? *start : blank_row();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view field = fields[i];
        const Value& value = words[i].second;
        if (field == "name") {
            row.set("name", Value(first_chars(core::strip(core::str(value)), NAME_LIMIT)));
        } else if (field == "area_in2" && value.is_text() && ascii_lower(core::strip(value.as_text())) == "auto") {
            row.set("area_manual", Value(false));
        } else {
            row.set(std::string(field), Value(read_float(value)));
            if (field == "area_in2") row.set("area_manual", Value(true));
        }
    }
    const double od = stored_number(row, "od_in");
    const double id = stored_number(row, "id_in");
    double area = stored_number(row, "area_in2");
    if (!manual_area(row)) {
        if (!(od > 0.0 && 0.0 <= id && id < od))
            throw CommandError(
                "Bar Area: give area=<in\u00b2>, or an Outer Diameter > 0 and 0 <= Inner Diameter < Outer.");
        area = std::numbers::pi * (od * od - id * id) / 4.0;
        row.set("area_in2", Value(area));
    }
    const Value* name = row.get("name");
    if (name == nullptr || !core::truthy(*name) || area <= 0.0)
        throw CommandError("A custom rebar needs a Name and Bar Area > 0.");
    return row;
}

RowWords named_words(const NamedValues& named) {
    RowWords words;
    for (const auto& [name, value] : named) words.emplace_back(name, Value(value));
    return words;
}

// --- whether results depend on the catalogue --------------------------------

// A stored bar size naming neither a standard US bar nor the hand-entered
// sentinel: a bar the custom catalogue resolves.
bool names_custom_bar(const Value* v) {
    if (v == nullptr || !core::truthy(*v)) return false;
    const std::string text = core::str(*v);
    const std::string_view name = core::strip(text);
    if (name.empty() || name == "custom") return false;
    for (const auto& [key, area] : core::catalog::BAR_AREA_IN2())
        if (key == name) return false;
    return true;
}

bool names_custom_bars(const core::Project& project) {
    for (const core::Section& section : project.sections) {
        const Map& params = section.params;
        if (names_custom_bar(params.get("bar_size")) || names_custom_bar(params.get("tr_bar_size"))) return true;
        const Value* layout = params.get("rebar_layout");
        if (layout == nullptr || !layout->is_list()) continue;
        for (const Value& row : layout->as_list())
            if (row.is_map() && names_custom_bar(row.as_map().get("bar_size"))) return true;
    }
    return false;
}

// --- the actions --------------------------------------------------------------

Reply rows_reply(std::string text, List rows) {
    return Reply(true, std::move(text), Value(Map{{"rebar", Value(std::move(rows))}}));
}

std::string bar_text(std::int64_t k, const Map& row) {
    return "Custom rebar " + std::to_string(k) + " = " + core::str(row.at("name")) + ", area " +
           number_text(row.at("area_in2")) + " in\u00b2.";
}

Reply list_rows(const Words& positional, const NamedValues& named) {
    if (positional.size() > 1 || !named.empty()) throw CommandError("Usage: rebar list");
    List rows = core::catalog::load_custom_rebar();
    if (rows.empty()) {
        // A catalogue that cannot be read is not an empty one: its bars are
        // still in the file, for the user to repair.
        if (const std::optional<std::string> damaged = core::catalog::custom_rebar_error())
            throw CommandError(*damaged + ". The catalog is damaged, not empty: repair or remove the file.");
        return rows_reply("The custom rebar catalog is empty.", std::move(rows));
    }
    std::vector<Map> table;
    std::int64_t n = 0;
    for (const Value& row : rows) {
        const Map& m = row.as_map();
        Map line{{"n", Value(++n)}};
        for (const char* key : {"name", "od_in", "id_in", "area_in2"})
            if (const Value* v = m.get(key)) line.set(key, *v);
        line.set("area", Value(manual_area(m) ? "manual" : "auto"));
        table.push_back(std::move(line));
    }
    return rows_reply(text_table(table, {"n", "name", "od_in", "id_in", "area_in2", "area"},
                                 "Custom rebar catalog (inches, in\u00b2)"),
                      std::move(rows));
}

// The rows of a `set` word, each checked; nothing is kept of a refused list.
List set_rows(const Words& positional, const NamedValues& named) {
    if (positional.size() != 2 || !named.empty()) throw CommandError(SET_USAGE);
    Value doc;
    try {
        doc = core::from_json(positional[1]);
    } catch (const std::exception&) {
        throw CommandError(NOT_A_LIST);
    }
    if (!doc.is_list()) throw CommandError(NOT_A_LIST);
    for (const Value& item : doc.as_list())
        if (!item.is_map()) throw CommandError(NOT_A_LIST);
    List rows;
    for (const Value& item : doc.as_list()) {
        const Map& object = item.as_map();
        const Value* flag = object.get("area_manual");
        const bool computed = flag != nullptr && !core::truthy(*flag);
        RowWords words;
        bool area_given = false;
        for (const auto& [key, value] : object) {
            if (key == "area_manual") continue;
            if (key == "area_in2" && computed) {
                words.emplace_back(key, Value("auto"));
                area_given = true;
            } else {
                words.emplace_back(key, value);
            }
        }
        if (computed && !area_given) words.emplace_back("area_in2", Value("auto"));
        rows.emplace_back(rebar_row(nullptr, words));
    }
    return rows;
}

// The row number of insert, edit and delete, 1 to `limit`.
std::int64_t row_number(const std::string& word, std::int64_t limit) {
    const std::int64_t n = read_int(Value(word));
    if (n < 1 || n > limit) {
        if (limit == 0) throw CommandError("The catalog is empty.");
        throw CommandError("Rebar " + std::to_string(n) + " does not exist (1.." + std::to_string(limit) + ").");
    }
    return n;
}

// Applies one of add, insert, edit and delete to the rows; the reply text.
std::string change_rows(List& rows, const std::string& action, const Words& positional,
                        const NamedValues& named) {
    const auto count = static_cast<std::int64_t>(rows.size());
    if (action == "add") {
        if (positional.size() > 1) throw CommandError(ADD_USAGE);
        rows.emplace_back(rebar_row(nullptr, named_words(named)));
        return bar_text(count + 1, rows.back().as_map());
    }
    if (positional.size() != 2)
        throw CommandError(action == "delete" ? std::string(DELETE_USAGE)
                                              : "Usage: rebar " + action + " <n> k=v ...");
    const std::int64_t n = row_number(positional[1], action == "insert" ? count + 1 : count);
    const auto at = rows.begin() + (n - 1);
    if (action == "delete") {
        if (!named.empty()) throw CommandError(DELETE_USAGE);
        const std::string name = core::str(at->as_map().get("name") ? *at->as_map().get("name") : Value());
        rows.erase(at);
        return "Deleted custom rebar " + std::to_string(n) + " (" + name + ").";
    }
    if (action == "edit") {
        *at = Value(rebar_row(&at->as_map(), named_words(named)));
        return bar_text(n, at->as_map());
    }
    const auto placed = rows.insert(at, Value(rebar_row(nullptr, named_words(named))));
    return bar_text(n, placed->as_map());
}

// Runs one change of the catalogue under its lock; a file that is there but
// unreadable is refused rather than replaced by the change alone, and rows
// too many to be read back, or with a size reading refuses, are refused
// before anything is written.
List change_catalogue(const std::function<List(List rows)>& change) {
    try {
        return core::catalog::update_custom_rebar(change);
    } catch (const core::catalog::CustomRebarUnreadable& e) {
        throw CommandError(e.what());
    } catch (const core::catalog::CatalogueTooLarge& e) {
        throw CommandError(e.what());
    } catch (const core::catalog::InvalidCustomBar& e) {
        throw CommandError(e.what());
    }
}

Reply rebar_command(Session& s, const Words& positional, const NamedValues& named) {
    const std::string action = positional.empty() ? std::string("list") : ascii_lower(positional.front());
    if (action == "list") return list_rows(positional, named);
    if (action == "set") {
        List rows = change_catalogue([&](List) { return set_rows(positional, named); });
        const std::string text = "Custom rebar catalog = " + std::to_string(rows.size()) + " bar(s).";
        return rows_reply(text, std::move(rows));
    }
    if (action != "add" && action != "insert" && action != "edit" && action != "delete") throw CommandError(USAGE);

    std::string text;
    List rows = change_catalogue([&](List current) {
        text = change_rows(current, action, positional, named);
        return current;
    });
    if (s.results().load_cases.has_value() && names_custom_bars(s.project())) {
        s.discard_results();
        text += CLEARED;
    }
    return rows_reply(std::move(text), std::move(rows));
}

const HandlerEntry HANDLERS[] = {{"rebar", rebar_command}};

}  // namespace

std::span<const HandlerEntry> rebar_handlers() { return HANDLERS; }

bool project_uses_custom_bars(const core::Project& project) { return names_custom_bars(project); }

}  // namespace kelvara::api
