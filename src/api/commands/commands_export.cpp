// The export command: it reads its words and leaves every check of the file,
// the format and the report's arguments to the session's export.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/values/vocabulary.h"

namespace kelvara::api {

namespace {

constexpr std::string_view EXPORT_USAGE =
    "export <file.xlsx|.docx|.pdf|.json|.csv|.kelv> [sections=a,b,...] [figures=all|...] [print_increment=n] "
    "[narrow=yes]";
// This is only the text of the refusal; is_export_option makes the decision. A new option must be
// added in both places.
constexpr std::string_view EXPORT_OPTIONS_SORTED = "figures, narrow, print_increment, sections, view";

// A comma-separated value as typed, empty entries kept so that the session
// refuses them; none when the value is absent or empty.
std::optional<std::vector<std::string>> comma_list(const std::string* value) {
    if (value == nullptr || value->empty()) return std::nullopt;
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        // Each round takes the text up to the next comma, and the last takes the rest. "a,,b"
        // gives "a", "" and "b", and "a," ends with an empty entry.
        const std::size_t comma = value->find(',', start);
        out.push_back(value->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

Reply export_command(Session& s, const Words& pos, const NamedValues& named) {
    // The unknown names are gathered before either refusal, because the one for a missing file
    // depends on them too.
    std::vector<std::string> unknown;
    for (const auto& [name, value] : named)
        if (!is_export_option(name)) unknown.push_back(name);
    // Sorting makes the refusal name the alphabetically first unknown option, whatever order they
    // were typed in.
    std::sort(unknown.begin(), unknown.end());
    // The missing file is reported first. Unknown names then suggest a file name with an equals
    // sign in it, so the hint about quoting is added.
    if (pos.empty())
        throw CommandError(std::string(EXPORT_USAGE) + std::string(unknown.empty() ? "" : QUOTE_EQUALS_HINT));
    if (!unknown.empty())
        throw CommandError("'" + unknown.front() + "' is not an export option: " + std::string(EXPORT_OPTIONS_SORTED) +
                           ".");
    // A null pointer means that the option was not given. The increment then defaults to 1 and
    // narrow to "no", while the view stays unset; given values are passed on as typed.
    const std::string* pi = named_value(named, "print_increment");
    const std::string* narrow = named_value(named, "narrow");
    const std::string* view = named_value(named, "view");
    const std::string path = s.export_file(
        pos.front(), comma_list(named_value(named, "sections")), comma_list(named_value(named, "figures")),
        pi ? core::Value(*pi) : core::Value(1), narrow ? core::Value(*narrow) : core::Value("no"),
        view ? std::optional<std::string>(*view) : std::nullopt);
    std::string text = "Exported " + path;
    core::Map data{{"file", path}};
    // The warnings are read after the export has run. Each is shown on its own line and repeated
    // in the data, where the key exists only if there are some.
    if (!s.export_warnings().empty()) {
        core::List lines;
        for (const std::string& line : s.export_warnings()) {
            text += "\n" + line;
            lines.push_back(core::Value(line));
        }
        data.set("warnings", core::Value(std::move(lines)));
    }
    return Reply(true, text, core::Value(std::move(data)));
}

constexpr HandlerEntry EXPORT_HANDLERS[] = {
    {"export", export_command},
};

}  // namespace

std::span<const HandlerEntry> export_handlers() { return EXPORT_HANDLERS; }

}  // namespace kelvara::api
