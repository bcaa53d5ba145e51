// The tools' input schemas and the check of a call's arguments against them.
#include <cmath>
#include <string>
#include <vector>

#include "api/mcp/mcp_server.h"
#include "api/mcp/mcp_server_detail.h"
#include "core/base/json.h"

namespace kelvara::api::mcp::detail {

using core::List;
using core::Map;
using core::Value;

namespace {

// Each case returns a map, which input_schema relies on when it adds a default through as_map().
Value type_schema(ParamType type) {
    switch (type) {
        case ParamType::String: return Map{{"type", "string"}};
        case ParamType::Integer: return Map{{"type", "integer"}};
        case ParamType::Number: return Map{{"type", "number"}};
        case ParamType::Boolean: return Map{{"type", "boolean"}};
        case ParamType::ObjectOrNull:
            return Map{{"anyOf", List{Value(Map{{"type", "object"}}), Value(Map{{"type", "null"}})}}};
        case ParamType::StringListOrNull:
            return Map{{"anyOf", List{Value(Map{{"type", "array"}, {"items", Map{{"type", "string"}}}}),
                                      Value(Map{{"type", "null"}})}}};
    }
    return Map{};
}

// Worded with an article to follow "must be" in the sentences of convert; schema_type_name gives
// the bare form that stands in parentheses after a missing argument's name.
const char* expected_text(ParamType type) {
    switch (type) {
        case ParamType::String: return "a string";
        case ParamType::Integer: return "an integer";
        case ParamType::Number: return "a number";
        case ParamType::Boolean: return "a boolean (true or false)";
        case ParamType::ObjectOrNull: return "an object or null";
        case ParamType::StringListOrNull: return "an array of strings or null";
    }
    return "";
}

const char* schema_type_name(ParamType type) {
    switch (type) {
        case ParamType::String: return "string";
        case ParamType::Integer: return "integer";
        case ParamType::Number: return "number";
        case ParamType::Boolean: return "boolean";
        case ParamType::ObjectOrNull: return "object or null";
        case ParamType::StringListOrNull: return "array of strings or null";
    }
    return "";
}

// The JSON type of a value as the client wrote it.
const char* json_type_name(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: return "null";
        case Value::Kind::Bool: return "a boolean";
        case Value::Kind::Int:
        case Value::Kind::BigInt: return "an integer";
        case Value::Kind::Real: return "a number";
        case Value::Kind::Text: return "a string";
        case Value::Kind::List: return "an array";
        case Value::Kind::Map: return "an object";
    }
    return "a value";
}

// Largest magnitude at which every double is whole and fits 64 bits.
constexpr double kTwoTo63 = 9223372036854775808.0;

// The value converted to the parameter's type, or the reason it is not one.
std::optional<std::string> convert(ParamType type, const Value& given, Value& out) {
    // Returning nullopt means that `out` is set. A `break` leads to the general sentence at the
    // end, while cases that need a more exact reason return their own. Reasons are fragments
    // without a subject: check_arguments puts the argument and tool names in front and the full
    // stop behind.
    switch (type) {
        case ParamType::String:
            if (!given.is_text()) break;
            out = given;
            return std::nullopt;
        case ParamType::Boolean:
            if (!given.is_bool()) break;
            out = given;
            return std::nullopt;
        case ParamType::Integer:
            // JSON Schema counts a number with a zero fraction as an integer.
            if (given.is_small_int()) {
                out = given;
                return std::nullopt;
            }
            // Needs its own reason, since json_type_name calls this kind "an integer" too and the
            // general sentence would read "must be an integer, not an integer".
            if (given.is_bigint()) return std::string("is too large for an integer");
            // 3.0 passes and becomes 3; 2.5 differs from its truncation and gets the general
            // sentence. Infinity equals its own truncation, so the finite test has to keep it out.
            if (given.is_real() && std::isfinite(given.as_real()) && std::trunc(given.as_real()) == given.as_real()) {
                const double d = given.as_real();
                // The bounds are uneven because a 64-bit integer reaches down to -2^63 but only up
                // to 2^63 - 1. Casting a double outside them is undefined behaviour, so this test
                // must come before the cast.
                if (d < -kTwoTo63 || d >= kTwoTo63) return std::string("is too large for an integer");
                out = Value(static_cast<std::int64_t>(d));
                return std::nullopt;
            }
            break;
        case ParamType::Number:
            if (!given.is_number()) break;
            // A big integer beyond the range of a double would turn into infinity, so it is
            // refused rather than passed on.
            if (given.is_bigint() && !std::isfinite(given.to_double()))
                return std::string("is too large for a number");
            // Integers become reals here, 5 turning into 5.0; above 2^53 a double cannot hold
            // every integer exactly, so low digits may be rounded.
            out = Value(given.to_double());
            return std::nullopt;
        case ParamType::ObjectOrNull:
            if (!given.is_map() && !given.is_none()) break;
            out = given;
            return std::nullopt;
        case ParamType::StringListOrNull:
            if (given.is_none()) {
                out = given;
                return std::nullopt;
            }
            if (!given.is_list()) break;
            // Stops at the first item that is no string, counting from one for the reader: ["a",
            // 5] gives "must be an array of strings or null; item 2 is an integer". An empty array
            // passes.
            for (std::size_t i = 0; i < given.as_list().size(); ++i)
                if (!given.as_list()[i].is_text())
                    return std::string("must be ") + expected_text(type) + "; item " + std::to_string(i + 1) +
                           " is " + json_type_name(given.as_list()[i]);
            out = given;
            return std::nullopt;
    }
    return std::string("must be ") + expected_text(type) + ", not " + json_type_name(given);
}

// Ends the sentence about an unknown argument, so that a client that misspelt a name sees the
// valid ones in the same reply.
std::string parameter_names(const ToolInfo& tool) {
    if (tool.parameters.empty()) return "it takes no arguments";
    std::string names = "its arguments are ";
    for (std::size_t i = 0; i < tool.parameters.size(); ++i) {
        if (i > 0) names += ", ";
        names += tool.parameters[i].name;
    }
    return names;
}

}  // namespace

// A null pointer, a value that is no text and an unknown version all get the first entry of
// kProtocolVersions, so that table must stay newest first. "2024-11-05" is answered with itself,
// "2024-01-01" with "2025-06-18".
std::string negotiate_version(const Value* requested) {
    if (requested != nullptr && requested->is_text())
        for (std::string_view v : kProtocolVersions)
            if (requested->as_text() == v) return std::string(v);
    return std::string(kProtocolVersions[0]);
}

Value input_schema(const ToolInfo& tool) {
    Map properties;
    List required;
    for (const ToolParameter& p : tool.parameters) {
        Value property = type_schema(p.type);
        // What counts is that a default exists, not what it is: a parameter whose default is null
        // is still optional. check_arguments makes the same test, and the two must agree, or a
        // client that follows the schema would have its call refused.
        if (p.default_value)
            property.as_map().set("default", *p.default_value);
        else
            required.push_back(p.name);
        properties.set(p.name, std::move(property));
    }
    return Map{{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

Value tool_listing(const std::vector<ToolInfo>& tools) {
    List listed;
    for (const ToolInfo& t : tools)
        listed.push_back(Map{{"name", t.name}, {"description", t.description}, {"inputSchema", input_schema(t)}});
    return Map{{"tools", std::move(listed)}};
}

// Faults are gathered rather than returned at the first one, so the client can correct them all in
// one go. `checked` is complete only when the returned list is empty; otherwise it lacks the
// arguments that failed.
std::vector<std::string> check_arguments(const ToolInfo& tool, const Map& given, Map& checked) {
    std::vector<std::string> faults;
    // Clears what an earlier call left behind. `checked` must not be the same object as `given`,
    // which would be emptied before it is read.
    checked = Map{};
    for (const auto& [name, value] : given) {
        const ToolParameter* param = nullptr;
        for (const ToolParameter& p : tool.parameters)
            if (p.name == name) param = &p;
        if (param == nullptr) {
            faults.push_back("Unknown argument '" + name + "' for " + tool.name + " (" + parameter_names(tool) + ").");
            continue;
        }
        Value converted;
        if (auto fault = convert(param->type, value, converted)) {
            faults.push_back("Argument '" + name + "' of " + tool.name + " " + *fault + ".");
            continue;
        }
        checked.set(name, std::move(converted));
    }
    // Looks in `given`, not in `checked`, so an argument of the wrong type is not reported a
    // second time as missing. Omitted optional arguments are not filled in: `checked` simply has
    // no entry for them.
    for (const ToolParameter& p : tool.parameters)
        if (!p.default_value && !given.contains(p.name))
            faults.push_back("Missing required argument '" + p.name + "' (" + schema_type_name(p.type) + ") for " +
                             tool.name + ".");
    return faults;
}

// The result must hold no raw line feed, because the line feed is what separates messages. JSON
// writes one inside a string as an escape, and the separators set here add none; LineWriter
// appends the one that ends the message.
std::string message_line(const Value& message) {
    core::JsonWriteOptions options;
    options.ensure_ascii = false;
    options.item_separator = ",";
    options.key_separator = ":";
    return core::to_json(message, options);
}

}  // namespace kelvara::api::mcp::detail
