// The commands about the project document and the session: help, new,
// open, save, info, status and units. They pick their arguments out of the
// words, let the session do the work and shape its answer into a reply.
#include <array>
#include <string>

#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/text_table.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "config/version.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "core/file_safety/file_safety.h"

namespace kelvara::api {

namespace {

// The width is measured with utf8_length and not in bytes, so that signs of several bytes do not
// shift the column. A text as long as the width or longer comes back unchanged, without a blank,
// so callers provide the gap themselves.
std::string padded(std::string_view s, std::size_t width) {
    std::string out(s);
    for (std::size_t n = core::utf8_length(s); n < width; ++n) out += ' ';
    return out;
}

std::string text_of(const core::Value& v) { return core::str(v); }

Reply help_command(Session&, const Words& pos, const NamedValues&) {
    if (!pos.empty()) {
        const std::string& typed = pos.front();
        // The word is lowered and passed through the aliases before the search, so "help OPEN"
        // finds open. The refusal still quotes it as typed.
        const CommandInfo* info = find_command(command_alias(ascii_lower(typed)));
        if (!info) throw CommandError("No command '" + typed + "'.");
        return Reply(true, std::string(info->usage) + "\n  " + std::string(info->help));
    }
    // A first pass finds the longest usage and adds two blanks, so that the second pass can line
    // up all the help texts. With a longest usage of 30, a usage of 10 is followed by 22 blanks.
    std::size_t width = 0;
    for (const CommandInfo& c : commands()) width = std::max(width, core::utf8_length(c.usage));
    width += 2;
    std::string text = std::string("Kelvara ") + kelvara::app_version +
                       " commands (indices start at 1; values in project base units \u2014 m or in, soil "
                       "movements mm or in; US depths and lengths are in inches; depths are measured down from the "
                       "pile head; 'fields <collection>' gives each field's unit):";
    // The same commands go into the data as separate fields, so a program need not take the padded
    // text apart.
    core::List data;
    for (const CommandInfo& c : commands()) {
        text += "\n  " + padded(c.usage, width) + std::string(c.help);
        data.emplace_back(core::Map{{"command", c.name}, {"usage", c.usage}, {"help", c.help}});
    }
    std::string names;
    for (const CollectionInfo& c : collections()) names += (names.empty() ? "" : ", ") + std::string(c.key);
    text += "\nCollections: " + names;
    return Reply(true, std::move(text), core::Value(std::move(data)));
}

Reply new_command(Session& s, const Words& pos, const NamedValues& named) {
    // A bare word wins over units=..., which is only looked at when there is no bare word; with
    // neither, the project is SI.
    std::string units = "SI";
    if (!pos.empty()) {
        units = pos.front();
    } else if (const std::string* given = named_value(named, "units")) {
        units = *given;
    }
    core::Map status = s.new_project(units);
    // The units are read from the returned status, not from the typed word. The text has to be
    // built before the next line moves the status away.
    std::string text = "New " + text_of(status.at("units")) + " project.";
    return Reply(true, std::move(text), core::Value(std::move(status)));
}

Reply open_command(Session& s, const Words& pos, const NamedValues& named) {
    // If only name=value words came, the usage is followed by the hint about quoting, since a file
    // name with an equals sign would have been read as such a word.
    if (pos.empty())
        throw CommandError("open <file.kelv>" + std::string(named.empty() ? "" : QUOTE_EQUALS_HINT));
    core::Map status = s.open(pos.front());
    // This refers into status, so the status may be moved into the reply only after the text is
    // complete.
    const core::Value& file = status.at("file");
    // Only the file's name is shown, without its folder; the full value stays in the data. A file
    // entry that is not text gives an empty name.
    std::string text = "Opened " + core::file_safety::detail::file_name_of(file.is_text() ? file.as_text() : "") +
                       " (" + text_of(status.at("units")) + ", " + text_of(status.at("counts")["loads"]) +
                       " load case(s)).";
    // The warning is optional, and an empty one counts as none. It goes on a line of its own below
    // a reply that still reports success.
    if (const core::Value* warning = status.get("warning"); warning && core::truthy(*warning))
        text += "\n" + text_of(*warning);
    return Reply(true, std::move(text), core::Value(std::move(status)));
}

Reply save_command(Session& s, const Words& pos, const NamedValues& named) {
    // Without this refusal, a save with only name=value words would fall through to the plain save
    // below and write to the session's own file instead of the one the user meant.
    if (pos.empty() && !named.empty())
        throw CommandError("save [file.kelv]: nothing was saved" + std::string(QUOTE_EQUALS_HINT) + ".");
    // The reply names the path that the session returns, which is also the only way to tell the
    // user where a save without a word went.
    const std::string path =
        pos.empty() ? s.save() : s.save(std::optional<std::string_view>(pos.front()));
    return Reply(true, "Saved " + path, core::Value(core::Map{{"file", path}}));
}

std::vector<core::Map> rows_of(const core::Value& list) {
    std::vector<core::Map> rows;
    for (const core::Value& row : list.as_list()) rows.push_back(row.as_map());
    return rows;
}

Reply info_command(Session& s, const Words&, const NamedValues&) {
    core::Map info = s.info();
    // title and file refer into info, which is why info is moved only in the last statement.
    const core::Value& title = info.at("title");
    const core::Value& file = info.at("file");
    // A project without a title or a file, and with changes, starts as "(untitled) — not saved *".
    std::string text = (core::truthy(title) ? text_of(title) : "(untitled)") + " \u2014 " +
                       (core::truthy(file) ? text_of(file) : "not saved") +
                       (core::truthy(info.at("modified")) ? " *" : "");
    text += "\nunits " + text_of(info.at("units")) + " \u00b7 mode " + text_of(info.at("mode")) + " \u00b7 loading " +
            text_of(info.at("loading")) + " \u00b7 pile length " + number_text(info.at("pile_length")) +
            " \u00b7 head above ground " + number_text(info.at("head_above_ground"));
    text += "\n" + text_table(rows_of(info.at("sections")), {"n", "name", "type_key", "top", "bottom"}, "Sections");
    text += "\n" + text_table(rows_of(info.at("soils")), {"n", "name", "model_key", "gamma_unsat", "gamma_sat"}, "Soils");
    text += "\n" + text_table(rows_of(info.at("layers")), {"n", "name", "thickness", "soil", "soil_name"}, "Layers");
    text += "\n" + text_table(rows_of(info.at("loads")), {"n", "load_type", "load_type_name", "v1", "v2", "axial"},
                              "Load cases");
    // A false value such as zero or null reads "none"; anything else is printed as the number of
    // load cases.
    const core::Value& results = info.at("results");
    text += "\nresults: " + (core::truthy(results) ? text_of(results) + " load case(s)" : std::string("none"));
    return Reply(true, std::move(text), core::Value(std::move(info)));
}

Reply status_command(Session& s, const Words&, const NamedValues&) {
    core::Value status(s.status());
    // The text is the status itself as JSON. With ensure_ascii off, letters outside ASCII, as in a
    // file name, are written as they are and not as escapes. The text is made first because the
    // status is then moved into the reply.
    core::JsonWriteOptions one_line;
    one_line.ensure_ascii = false;
    std::string text = core::to_json(status, one_line);
    return Reply(true, std::move(text), std::move(status));
}

// The quantity keys are written in a column this wide; a longer key is not
// cut and keeps one blank before its unit.
constexpr std::size_t kQuantityColumn = 14;

Reply units_command(Session& s, const Words& pos, const NamedValues&) {
    if (!pos.empty()) {
        // With a word the command converts the project instead of listing units. What the session
        // returns as unclassified goes into the data only; the text does not mention it.
        core::List unclassified = s.convert_units(core::Value(pos.front()));
        // Read after the conversion, so the reply gives the system the project now holds, however
        // the word was spelled.
        const std::string system = s.project().options.units;
        return Reply(true, "Project converted to " + system + ".",
                     core::Value(core::Map{{"system", system}, {"unclassified", std::move(unclassified)}}));
    }
    core::Map listing = s.units();
    std::string text = text_of(listing.at("label"));
    // A key of 6 characters gets 8 blanks and then the separate one, so units start in the same
    // column; a key of 16 gets just the separate one.
    for (const auto& [key, unit] : listing.at("quantities").as_map())
        text += "\n  " + padded(key, kQuantityColumn) + " " + text_of(unit);
    return Reply(true, std::move(text), core::Value(std::move(listing)));
}

constexpr std::array<HandlerEntry, 7> commands_documents_handlers{{
    {"help", help_command},
    {"new", new_command},
    {"open", open_command},
    {"save", save_command},
    {"info", info_command},
    {"status", status_command},
    {"units", units_command},
}};

}  // namespace

// The entries live as long as the program, so the span can be kept without copying them.
std::span<const HandlerEntry> document_handlers() { return commands_documents_handlers; }

}  // namespace kelvara::api
