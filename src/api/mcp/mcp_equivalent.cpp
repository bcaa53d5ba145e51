/*
 * Builds the text command for a tool call from the tool's name and argument map, without running
 * anything. equivalent_command picks a builder by tool name; the builder reads its arguments
 * through arg and selector, which supply defaults, and writes them with plain_word, quoted_word or
 * named_words. Where the project, model or results builder does not know the selector, it returns
 * a "# " line, so the result still reads as a comment in a script.
 */
#include "api/mcp/mcp_equivalent.h"

#include <optional>

#include "api/text/value_token.h"
#include "api/text/words.h"
#include "core/base/json.h"
#include "core/base/numtext.h"

namespace kelvara::api::mcp {

namespace {

using core::Map;
using core::Value;

// The argument's value, or `fallback` when the call lacks it.
Value arg(const Map& arguments, std::string_view name, Value fallback) {
    // The fallback stands in only for an absent key; a null given by the caller is returned as it
    // is.
    const Value* v = arguments.get(name);
    return v != nullptr ? *v : fallback;
}

// A selector argument as the tools compare it: trimmed, lower case.
std::string selector(const Map& arguments, std::string_view name, std::string_view fallback) {
    return ascii_lower(core::strip(plain_word(arg(arguments, name, Value(fallback)))));
}

std::string stripped(std::string_view text) { return std::string(core::strip(text)); }

// The texts of a list's elements joined by ",", without blanks or quotes.
std::string joined_keys(const Value& keys) {
    // The caller must have checked that `keys` is a list, as export_command does. The elements 1,
    // 2 and 3 give "1,2,3".
    std::string out;
    for (std::size_t i = 0; i < keys.as_list().size(); ++i) {
        if (i) out += ',';
        out += plain_word(keys.as_list()[i]);
    }
    return out;
}

// True, 1 and 1.0 all count as one; the text "1" does not. export_command uses this to leave out a
// step equal to its default.
bool is_one(const Value& v) {
    if (v.is_bool()) return v.as_bool();
    if (v.is_small_int()) return v.as_int() == 1;
    if (v.is_real()) return v.as_real() == 1.0;
    return false;
}

std::string project_command(const Map& a) {
    const std::string action = selector(a, "action", "");
    const Value units = arg(a, "units", Value(""));
    const Value path = arg(a, "path", Value(""));
    // Empty units are written out as SI, so the line states the unit system instead of leaving it
    // open.
    if (action == "new") return "new " + (core::truthy(units) ? plain_word(units) : std::string("SI"));
    if (action == "open") return "open " + quoted_word(plain_word(path));
    // An empty path gives the bare command rather than an empty quoted word.
    if (action == "save") return core::truthy(path) ? "save " + quoted_word(plain_word(path)) : std::string("save");
    if (action == "info") return "info";
    if (action == "units") return core::truthy(units) ? "units " + plain_word(units) : std::string("units");
    return "# kelvara_project " + action;
}

std::string model_command(const Map& a) {
    const std::string action = selector(a, "action", "");
    const std::string target = plain_word(arg(a, "target", Value("")));
    const std::string index = plain_word(arg(a, "index", Value(0)));
    // Without `values` this is empty, because named_words returns nothing for a value that is not
    // a map.
    const std::string values = named_words(arg(a, "values", Value()));
    if (action == "get") return "get " + target;
    if (action == "set") return "set " + values;
    if (action == "list") return "list " + target;
    // Stripping removes the blank left at the end when there are no values: "add " + target + " "
    // becomes "add " + target.
    if (action == "add") return stripped("add " + target + " " + values);
    if (action == "insert") return stripped("insert " + target + " " + index + " " + values);
    if (action == "edit") return stripped("edit " + target + " " + index + " " + values);
    if (action == "delete") return "delete " + target + " " + index;
    if (action == "types") return "types " + target;
    if (action == "fields") return "fields " + target;
    return "# kelvara_model " + action;
}

std::string run_command(const Map& a) {
    const std::string kind = selector(a, "kind", "analysis");
    // An absent kind already reads as "analysis"; the empty test catches one given as blank text.
    // Any other kind is passed on to "special" unchecked, so this builder has no comment line for
    // unknown kinds.
    if (kind == "analysis" || kind == "run" || kind == "all" || kind.empty())
        return core::truthy(arg(a, "force", Value(false))) ? "run force=yes" : "run";
    return "special " + kind;
}

std::string results_command(const Map& a) {
    const std::string what = selector(a, "what", "summary");
    if (what == "summary") return "results";
    if (what == "profile")
        return "profile " + plain_word(arg(a, "lc", Value(1))) + " every=" + plain_word(arg(a, "every", Value(1)));
    // The type of a default shows in the text: the real 0.0 is written "0.0" and the integer 1 is
    // written "1", so mphi without arguments becomes "mphi 1 0.0".
    if (what == "py") return "py " + plain_word(arg(a, "depth", Value(0.0)));
    if (what == "mphi")
        return "mphi " + plain_word(arg(a, "section", Value(1))) + " " + plain_word(arg(a, "axial", Value(0.0)));
    if (what == "interaction") return "interaction " + plain_word(arg(a, "section", Value(1)));
    return "# results " + what;
}

std::string export_command(const Map& a) {
    std::string out = "export " + quoted_word(plain_word(arg(a, "path", Value(""))));
    // An absent argument becomes a null value, which is not a list, so absent and empty lists both
    // leave the word out.
    if (const Value sections = arg(a, "sections", Value()); sections.is_list() && !sections.as_list().empty())
        out += " sections=" + joined_keys(sections);
    if (const Value figures = arg(a, "figures", Value()); figures.is_list() && !figures.as_list().empty())
        out += " figures=" + joined_keys(figures);
    if (const Value step = arg(a, "print_increment", Value(1)); !is_one(step))
        out += " print_increment=" + plain_word(step);
    if (core::truthy(arg(a, "narrow", Value(false)))) out += " narrow=yes";
    return out;
}

}  // namespace

// Nothing is quoted here, so a text with blanks would read back as several words; paths therefore
// go through quoted_word as well.
std::string plain_word(const Value& value) { return core::str(value); }

std::string quoted_word(std::string_view text) { return quoted_runs(text); }

std::string named_words(const Value& values) {
    // Anything but a map gives an empty text, which lets callers pass an absent argument straight
    // in.
    if (!values.is_map()) return {};
    core::JsonWriteOptions json;  // the standard form: ", " and ": ", ASCII only
    std::string out;
    for (const auto& [key, value] : values.as_map()) {
        if (!out.empty()) out += ' ';
        const std::optional<std::string> token = value_token(value);
        // Keys are written as they stand, in the order the map yields them; only the values are
        // put into token or JSON form.
        out += key + "=" + (token ? *token : core::to_json(value, json));
    }
    return out;
}

// Tool names must match exactly, including case, unlike the selectors inside the arguments, which
// are trimmed and lowered first.
std::string equivalent_command(std::string_view tool, const Map& arguments) {
    if (tool == "kelvara_status") return "status";
    if (tool == "kelvara_project") return project_command(arguments);
    if (tool == "kelvara_model") return model_command(arguments);
    if (tool == "kelvara_check") return "check";
    if (tool == "kelvara_run") return run_command(arguments);
    if (tool == "kelvara_results") return results_command(arguments);
    if (tool == "kelvara_export") return export_command(arguments);
    // The argument is already a command line, so it is only trimmed; quoting it would turn the
    // line into a single word.
    if (tool == "kelvara_command") return stripped(plain_word(arg(arguments, "command", Value(""))));
    return "# " + std::string(tool);
}

}  // namespace kelvara::api::mcp
