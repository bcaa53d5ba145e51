// The commands that show results and section curves as text tables:
// profile, py, mphi and interaction. Each asks the session one query and
// returns its whole answer as data; the table shows what was asked for.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/text_table.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/numtext.h"

namespace kelvara::api {

namespace {

using core::Value;

// The columns a profile shows when none are asked for.
const std::vector<std::string> DEFAULT_PROFILE_COLUMNS = {"depth", "y", "moment", "shear", "soil_p"};

// The separator goes before each piece but the first, so one piece comes back unchanged and an
// empty list gives an empty string.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += sep;
        out += parts[i];
    }
    return out;
}

std::string lower(std::string_view word) {
    std::string text(word);
    // std::tolower is undefined for negative values other than EOF, and a plain char holding a
    // non-ASCII byte may be negative, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first positional word, else the named value, else the default.
Value word_or_named(const Words& positional, std::size_t at, const NamedValues& named, std::string_view name,
                    Value fallback) {
    // A positional word wins over a named value for the same thing. Either one is passed on as
    // text, even when it is all digits, while the fallback keeps the type the caller gave it.
    if (positional.size() > at) return Value(positional[at]);
    if (const std::string* given = named_value(named, name)) return Value(*given);
    return fallback;
}

// The column names of a `cols` value: trimmed, lower-cased, empty pieces
// dropped.
std::vector<std::string> asked_columns(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The last piece has no comma after it, so the exit test comes after the piece is stored. "y,
    // Moment,," gives "y" and "moment": the two empty pieces at the end are dropped. An empty text
    // makes one pass and returns an empty list.
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view rest = std::string_view(text).substr(start);
        std::string piece = lower(core::strip(rest.substr(0, comma == std::string::npos ? rest.size() : comma - start)));
        if (!piece.empty()) out.push_back(std::move(piece));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Chooses the table's columns from what this profile holds. A column counts as available when the
// map has a value for it that is not none, and the order is that of profile_columns().
std::vector<std::string> profile_columns_of(const core::Map& d, const std::vector<std::string>& asked) {
    std::vector<std::string> available;
    for (std::string_view name : profile_columns()) {
        const Value* v = d.get(name);
        if (v != nullptr && !v->is_none()) available.emplace_back(name);
    }
    // "all" is a keyword only when it stands alone; in "all,y" it is looked up as a column name
    // like the others.
    if (asked.size() == 1 && asked.front() == "all") return available;
    // The default columns are returned without the availability test below, so the profile must
    // hold a list under each of those names.
    if (asked.empty()) return DEFAULT_PROFILE_COLUMNS;
    for (const std::string& name : asked)
        if (std::find(available.begin(), available.end(), name) == available.end())
            throw CommandError("Unknown or unavailable column '" + name + "'. Columns: " + join(available, ", ") +
                               ", or all.");
    // Depth leads the table whether or not it was asked for, and is not repeated: "moment,depth"
    // gives depth, moment. Other names keep the order asked, duplicates included.
    std::vector<std::string> columns{"depth"};
    for (const std::string& name : asked)
        if (name != "depth") columns.push_back(name);
    return columns;
}

// Both `every` and `cols` act on the table alone; the reply's data is the full profile map.
Reply profile_command(Session& s, const Words& positional, const NamedValues& named) {
    const core::Map d = s.profile(word_or_named(positional, 0, named, "lc", Value(1)));
    const std::string* every = named_value(named, "every");
    // Without `every` the step is 1, so the refusal below can only be reached with a given value
    // and may dereference the pointer. It also protects the row loop, which a step of 0 would
    // never finish.
    const std::int64_t step = every != nullptr ? read_int(Value(*every)) : 1;
    // Every 0th or -3rd node names no thinning the table could show.
    if (step < 1) throw CommandError("every must be a whole number of at least 1 (got " + *every + ").");
    const std::string* cols = named_value(named, "cols");
    const std::vector<std::string> columns = profile_columns_of(d, asked_columns(cols != nullptr ? *cols : ""));

    const core::List& depth = d.at("depth").as_list();
    std::vector<core::Map> rows;
    // Counting starts at the first node, so the last one appears only if the step lands on it: 6
    // nodes with every=2 show indices 0, 2 and 4.
    for (std::size_t i = 0; i < depth.size(); i += static_cast<std::size_t>(step)) {
        core::Map row;
        for (const std::string& name : columns) {
            const core::List& values = d.at(name).as_list();
            // A column shorter than the depth list leaves its cell unset instead of being read
            // past its end.
            if (i < values.size()) row.set(name, values[i]);
        }
        rows.push_back(std::move(row));
    }

    const core::Map units = s.result_units();
    std::vector<std::string> heads;
    for (const std::string& name : columns) {
        // A column with no entry in the unit map is headed with "-".
        const Value* label = units.get(name);
        heads.push_back(name + " " + (label != nullptr ? text_form(*label) : std::string("-")));
    }
    std::string title = "Load case " + text_form(d.at("lc")) + " (" + join(heads, ", ") + ")";
    // The no-solution text goes on its own line above the title; the table is still shown and the
    // reply still succeeds.
    if (const Value* unsolved = d.get("no_solution")) title = text_form(*unsolved) + "\n" + title;
    return Reply(true, text_table(rows, columns, title), Value(d));
}

Reply py_command(Session& s, const Words& positional, const NamedValues& named) {
    if (positional.empty()) throw CommandError("py <depth below pile head> [points=80]");
    const std::string* points = named_value(named, "points");
    // A given point count is passed on as text and the default as the number 80, so reading the
    // word is left to the session.
    const core::Map d = s.py_curve(Value(positional.front()), points != nullptr ? Value(*points) : Value(80));
    const core::Map units = s.result_units();
    std::vector<core::Map> rows;
    for (const Value& point : d.at("points").as_list()) {
        const core::List& yp = point.as_list();
        rows.push_back(core::Map{{"y", yp[0]}, {"p", yp[1]}});
    }
    const std::string title = "p-y curve at " + number_text(d.at("depth")) + " " + units.at("depth").as_text() +
                              " (y " + units.at("y").as_text() + ", p " + units.at("soil_p").as_text() + ")";
    return Reply(true, text_table(rows, {"y", "p"}, title), Value(d));
}

Reply mphi_command(Session& s, const Words& positional, const NamedValues& named) {
    const Value section = word_or_named(positional, 0, named, "section", Value(1));
    // By position, axial can only follow a section; axial=... can be given alone, and the section
    // is then 1.
    const Value axial = word_or_named(positional, 1, named, "axial", Value(0.0));
    const core::List curve = s.mphi(section, axial);
    std::vector<core::Map> rows;
    for (const Value& point : curve) {
        const core::List& p = point.as_list();
        // Each point is read by place, in the order phi, M, EI, so it must hold at least three
        // values.
        rows.push_back(core::Map{{"phi", p[0]}, {"M", p[1]}, {"EI", p[2]}});
    }
    // The title repeats the section and axial values as they were passed to the session, not
    // figures taken from the curve.
    const std::string title = "M-phi section " + text_form(section) + ", axial " + text_form(axial);
    return Reply(true, text_table(rows, {"phi", "M", "EI"}, title), Value(curve));
}

Reply interaction_command(Session& s, const Words& positional, const NamedValues& named) {
    const Value section = word_or_named(positional, 0, named, "section", Value(1));
    const std::string* factored = named_value(named, "factored");
    // The default "no" goes through the same reader as a word the user gives.
    const bool factor = read_bool(Value(factored != nullptr ? *factored : std::string("no")));
    const core::List diagram = s.interaction(section, factor);
    std::vector<core::Map> rows;
    for (const Value& point : diagram) {
        const core::List& p = point.as_list();
        rows.push_back(core::Map{{"axial", p[0]}, {"M", p[1]}});
    }
    const std::string title = "Interaction diagram section " + text_form(section);
    return Reply(true, text_table(rows, {"axial", "M"}, title), Value(diagram));
}

constexpr std::array<HandlerEntry, 4> handlers{{
    {"profile", profile_command},
    {"py", py_command},
    {"mphi", mphi_command},
    {"interaction", interaction_command},
}};

}  // namespace

// The span refers to the handler array without copying it; the array has static storage, so the
// span stays valid after the return.
std::span<const HandlerEntry> result_handlers() { return handlers; }

}  // namespace kelvara::api
