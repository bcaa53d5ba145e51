// The get and set commands: a value of the project read, or values changed,
// by their paths, in the stored units of the project's unit system.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/values/model_paths.h"
#include "core/base/json.h"

namespace kelvara::api {

namespace {

using core::Value;

// " (soil 2: Sand)" after a layer's soil reference, which counts from 0.
std::string soil_of(const Session& s, const std::string& path, const Value& value) {
    // Only a path of exactly two steps, an indexed layers followed by a bare soil_idx, counts as a
    // soil reference: layers[0].soil_idx gets the note, while layers[0] or any longer path gets
    // none.
    const std::vector<PathStep> steps = parse_path(path);
    const bool reference = steps.size() == 2 && steps[0].name == "layers" && steps[0].index &&
                           steps[1].name == "soil_idx" && !steps[1].index;
    const std::string soil = reference ? soil_named(s.project(), value) : "";
    return soil.empty() ? "" : " (" + soil + ")";
}

Reply get_command(Session& s, const Words& positional, const NamedValues&) {
    if (positional.empty())
        throw CommandError("get <path>   e.g. get options.loading_type \u00b7 get sections[1].params");
    // The text is rendered before the value is moved into the reply's data.
    Value value = s.get(positional.front());
    std::string text = json_text(value, 1);
    return Reply(true, std::move(text), Value(core::Map{{"path", positional.front()}, {"value", std::move(value)}}));
}

Reply set_command(Session& s, const Words& positional, const NamedValues& named) {
    // Words typed as name=value arrive in named, so an odd count here means a bare path without
    // its value.
    if (positional.size() % 2 != 0)
        throw CommandError("set <path> <value> [<path> <value> ...]   or   set <path>=<value> ...");
    std::vector<std::pair<std::string, Value>> pairs;
    // Bare pairs go in ahead of the named ones, and both carry their values as text.
    for (std::size_t i = 0; i < positional.size(); i += 2) pairs.emplace_back(positional[i], Value(positional[i + 1]));
    for (const auto& [name, text] : named) pairs.emplace_back(name, Value(text));
    // Zero bare words pass the even-count test above, so an empty command is caught here.
    if (pairs.empty()) throw CommandError("set <path> <value>");

    // All pairs go to the session in one call, and the reply is built from the map it returns, not
    // from the typed words.
    core::Map values = s.set(std::nullopt, Value(), pairs);
    std::string text;
    for (const auto& [path, value] : values) {
        if (!text.empty()) text += "\n";
        text += path + " = " + json_text(value, std::nullopt) + soil_of(s, path, value);
    }
    return Reply(true, std::move(text), Value(std::move(values)));
}

constexpr std::array<HandlerEntry, 2> commands_values_handlers{{
    {"get", get_command},
    {"set", set_command},
}};

}  // namespace

std::span<const HandlerEntry> value_handlers() { return commands_values_handlers; }

// An indent of nullopt is what set passes for each value's line; get passes 1.
std::string json_text(const Value& v, std::optional<int> indent) {
    core::JsonWriteOptions options;
    options.indent = indent;
    options.ensure_ascii = false;
    return core::to_json(v, options);
}

}  // namespace kelvara::api
