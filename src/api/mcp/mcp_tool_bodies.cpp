/*
 * Turns the completed arguments of an MCP tool call into calls on a Session and packs the outcome
 * into a reply map. A body with variants picks its branch by a selector word, calls the session
 * and ends in ok_reply, or throws; the guarded wrapper in mcp_tools.cpp turns user errors into
 * failed replies. Small classifiers such as is_get read the same arguments without running
 * anything, so that the caller can decide whether a read may be made later on a copy of the
 * project. Nothing is kept here between calls: all state belongs to the session passed in, be it
 * the tools' own or a temporary reader.
 */
#include "api/mcp/mcp_tool_bodies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include "api/commands/commands.h"
#include "api/session/lrfd_verdicts.h"
#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "core/base/lookup.h"
#include "core/base/numtext.h"
#include "core/runs/load_case_result.h"

namespace kelvara::api::mcp::detail {

namespace {

using core::List;
using core::Map;
using core::Value;

std::string text_arg(const Map& a, std::string_view name) {
    // A value that is not text is converted, not refused, so a wrong type shows up at the earliest
    // when the text is looked up.
    const Value& v = entry_or_none(a, name);
    return v.is_text() ? v.as_text() : core::str(v);
}

// The selector words are compared trimmed and in lower case.
std::string selector(const Map& a, std::string_view name) {
    // Only the choosing word is normalised: " Edit " picks the edit branch, while targets, paths
    // and commands are read with text_arg and keep their spaces and case.
    return ascii_lower(core::strip(text_arg(a, name)));
}

// The named fields of an item edit: a copy of the given map (none is
// none); the caller's map is never altered.
FieldPairs field_pairs(const Value& values) {
    FieldPairs pairs;
    // No values at all and an empty object both give an empty list; model_tool's "set" refuses it,
    // while add, insert and edit hand it to the session.
    if (values.is_none()) return pairs;
    if (!values.is_map()) throw core::TypeError("values must be an object or null");
    for (const auto& [key, value] : values.as_map()) pairs.emplace_back(key, value);
    return pairs;
}

// None becomes nullopt and an empty list an empty vector, so that the session can tell a choice
// left out from one that names nothing. Items that are not texts are converted by core::str.
std::optional<std::vector<std::string>> key_list(const Value& keys) {
    if (keys.is_none()) return std::nullopt;
    if (!keys.is_list()) throw core::TypeError("expected a list of texts or null");
    std::vector<std::string> out;
    for (const Value& key : keys.as_list()) out.push_back(core::str(key));
    return out;
}

// The keys of the stored special-analysis results, sorted.
List special_kinds(const Session& s) {
    std::vector<std::string> kinds;
    for (const auto& entry : s.results().special) kinds.push_back(entry.first);
    std::sort(kinds.begin(), kinds.end());
    List out;
    for (std::string& k : kinds) out.push_back(Value(std::move(k)));
    return out;
}

// The step for thin_profile. A small integer passes unchanged, even 0 or a negative one, which
// thin_profile raises to 1; a real loses its fraction, so 2.7 gives 2; an integer too big for 64
// bits is held at the largest step, which keeps the first element alone.
std::int64_t step_of(const Value& every) {
    if (every.is_small_int()) return every.as_int();
    if (every.is_bigint()) return every.as_bigint().negative() ? 1 : std::numeric_limits<std::int64_t>::max();
    if (every.is_real() && std::isfinite(every.as_real())) {
        const double t = std::trunc(every.as_real());
        // Converting a double outside the 64-bit range is undefined behaviour, so the bound, just
        // under 2^63 (about 9.22e18), is tested before the cast below.
        if (t >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        return t < 1.0 ? 1 : static_cast<std::int64_t>(t);
    }
    // What is neither an integer nor a finite real thins nothing.
    return 1;
}

// Splits at any run of whitespace. Blank text gives an empty vector, so callers test for that
// before they take the first word.
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

Value ok_reply(std::vector<std::pair<std::string, Value>> values) {
    Map reply{{"ok", Value(true)}};
    for (auto& [name, value] : values) reply.set(std::move(name), jsonable(value));
    return Value(std::move(reply));
}

Value failed_reply(const CommandError& error) {
    Map reply{{"ok", Value(false)}, {"error", Value(error.message())}};
    if (!error.data().is_none()) reply.set("details", jsonable(error.data()));
    return Value(std::move(reply));
}

Value failed_reply(std::string message) {
    return Value(Map{{"ok", Value(false)}, {"error", Value(std::move(message))}});
}

// Reads action and target just as model_tool does, so a call counts as a list here exactly when it
// would take the list branch there. The two must change together, and so must is_get below.
std::optional<std::string> listed_collection(const Map& a) {
    if (selector(a, "action") != "list") return std::nullopt;
    return text_arg(a, "target");
}

bool is_get(const Map& a) { return selector(a, "action") == "get"; }

bool is_text_read(const Map& a) { return is_read_command(text_arg(a, "command")); }

bool is_text_results_read(const Map& a) { return is_results_read_command(text_arg(a, "command")); }

// Shared by model_tool and the list made later from a project copy, so that both replies have the
// same shape.
Value list_reply(const std::string& target, List rows) {
    return ok_reply({{"collection", Value(target)}, {"items", Value(std::move(rows))}});
}

Map set_paths(Session& s, const Map& values) {
    SetPlan plan;
    // If the third of three paths fails to resolve, the exception leaves before apply_set and the
    // first two stay unapplied as well.
    for (const auto& [path, value] : values) plan.push_back(s.resolve_set(path, value));
    s.apply_set(plan);
    Map out;
    // Read back only once the whole plan is applied, so a value that another path of the same call
    // influences is returned in its final state.
    for (const auto& [path, value] : values) out.set(path, s.get(path));
    return out;
}

// All lists are cut with the same step, so lists of equal length stay aligned element by element.
// With every = 3, a list of 8 keeps indices 0, 3 and 6; the last element is kept only when the
// step happens to land on it.
Map thin_profile(Map profile, std::int64_t every) {
    const std::int64_t n = std::max<std::int64_t>(1, every == 0 ? 1 : every);
    if (n == 1) return profile;
    for (auto& [key, value] : profile) {
        if (!value.is_list()) continue;
        const List& all = value.as_list();
        List kept;
        const auto step = static_cast<std::uint64_t>(n);
        for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(step)) {
            kept.push_back(all[i]);
            // Stops when the next index would reach the end: with 8 elements and step 3, at index
            // 6 only 2 remain. The addition in the loop header therefore never runs with a step
            // larger than the list, where a huge step could wrap or be cut to a smaller type.
            if (all.size() - i <= step) break;
        }
        // The reference `all` points into this value, so the shorter list is built apart and put
        // in place only after the last read.
        value = Value(std::move(kept));
    }
    return profile;
}

Value status_tool(Session& s, const Map&) { return ok_reply({{"status", Value(s.status())}}); }

Value project_tool(Session& s, const Map& a) {
    const std::string action = selector(a, "action");
    const std::string path = text_arg(a, "path");
    const std::string units = text_arg(a, "units");
    if (action == "new") return ok_reply({{"status", Value(s.new_project(units.empty() ? "SI" : units))}});
    if (action == "open") return ok_reply({{"status", Value(s.open(path))}});
    if (action == "save") {
        // An empty path is the parameter's default and means none was given; the choice of file is
        // then left to the session.
        const std::optional<std::string_view> target =
            path.empty() ? std::nullopt : std::optional<std::string_view>(path);
        return ok_reply({{"file", Value(s.save(target))}});
    }
    if (action == "info") return ok_reply({{"info", Value(s.info())}});
    if (action == "units") {
        // Without a unit system this action only reads the labels; with one it converts the
        // project.
        if (units.empty()) return ok_reply({{"units", Value(s.units())}});
        // The reply names the system in upper case ("si" is reported as "SI"), while the session
        // gets the word as it was given.
        const std::string converted_to = ascii_upper(units);
        List unclassified = s.convert_units(Value(units));
        return ok_reply({{"converted_to", Value(converted_to)}, {"unclassified", Value(std::move(unclassified))}});
    }
    throw CommandError("action must be new | open | save | info | units");
}

Value model_tool(Session& s, const Map& a) {
    const std::string action = selector(a, "action");
    const std::string target = text_arg(a, "target");
    const Value& index = entry_or_none(a, "index");
    // Worked out before the action is looked at, so values that are neither an object nor null
    // fail every action, even a get.
    const FieldPairs fields = field_pairs(entry_or_none(a, "values"));
    if (action == "get") return ok_reply({{"path", Value(target)}, {"value", s.get(target)}});
    if (action == "set") {
        // Also guards the as_map call below: null values give empty fields and stop here, so only
        // a real map gets through.
        if (fields.empty()) throw CommandError("values = {path: value, ...}");
        return ok_reply({{"values", Value(set_paths(s, entry_or_none(a, "values").as_map()))}});
    }
    if (action == "list") return list_reply(target, s.list(target));
    if (action == "add" || action == "insert") {
        // The session returns the item's number counted from 1, while listed_row counts from 0: a
        // fourth item has n = 4 and is read back as row 3.
        const std::int64_t n = action == "add" ? s.add(target, fields) : s.insert(target, index, fields);
        Value item(listed_row(std::as_const(s).project(), target, static_cast<std::size_t>(n - 1)));
        return ok_reply({{"collection", Value(target)}, {"n", Value(n)}, {"item", std::move(item)}});
    }
    if (action == "edit") {
        std::vector<std::string> reset;
        Map item = s.edit(target, index, fields, &reset);
        // "n" repeats the index as the caller gave it, not a number worked out by the session.
        std::vector<std::pair<std::string, Value>> reply{
            {"collection", Value(target)}, {"n", index}, {"item", Value(std::move(item))}};
        if (!reset.empty()) {
            // The parameters the type or model change set back to its defaults.
            List names;
            for (std::string& name : reset) names.push_back(Value(std::move(name)));
            reply.emplace_back("reset", Value(std::move(names)));
        }
        return ok_reply(std::move(reply));
    }
    if (action == "delete") return ok_reply({{"collection", Value(target)}, {"left", Value(s.remove(target, index))}});
    if (action == "types") return ok_reply({{"types", Value(s.types(Value(target.empty() ? "sections" : target)))}});
    if (action == "fields") {
        // "section round_concrete" asks for the fields of "section" with the key "round_concrete";
        // a single word such as "loads" goes with a none key, and words after the second are
        // ignored.
        const std::vector<std::string> words = words_of(target);
        if (words.empty())
            throw CommandError("target = \"section <type>\", \"soil <model>\" or a collection");
        const Value key = words.size() > 1 ? Value(words[1]) : Value();
        return ok_reply({{"fields", Value(s.fields(Value(words[0]), key))}});
    }
    throw CommandError("action must be get | set | list | add | insert | edit | delete | types | fields");
}

Value check_tool(Session& s, const Map&) {
    const std::vector<FindingRecord> findings = s.check();
    // Only the level "error" is counted, but findings of every level are returned: one error and
    // two others give "errors" 1 and three findings.
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const FindingRecord& f) { return f.level == "error"; });
    return ok_reply({{"errors", Value(static_cast<std::int64_t>(errors))}, {"findings", Value(finding_list(findings))}});
}

// The load cases a stopped run left out, which have no summary row: their
// numbers and the sentence that names the stop, when there are any.
static void left_out_fields(const Session& s, std::vector<std::pair<std::string, Value>>& fields) {
    // Must be called after the run whose results it describes. With no load case results stored,
    // or no case left out, nothing is added, so "not_run" and "stopped" appear together or not at
    // all.
    const auto& cases = s.results().load_cases;
    if (!cases) return;
    const std::optional<std::string> sentence = core::runs::left_out_sentence(s.project(), *cases);
    if (!sentence) return;
    List numbers;
    for (const std::int64_t n : core::runs::cases_left_out(s.project(), *cases)) numbers.emplace_back(n);
    fields.emplace_back("not_run", Value(std::move(numbers)));
    fields.emplace_back("stopped", Value(*sentence));
}

Value run_tool(Session& s, const Map& a) {
    const std::string kind = selector(a, "kind");
    // An empty kind means the whole analysis too; other words go to run_special further down,
    // which has to judge them.
    if (kind == "analysis" || kind == "run" || kind == "all" || kind.empty()) {
        // The run comes first because the special kinds, findings and verdicts below are read from
        // the results it leaves in the session.
        List summary = s.run(core::truthy(entry_or_none(a, "force")));
        std::vector<std::pair<std::string, Value>> fields{{"summary", Value(std::move(summary))},
                                                          {"units", Value(s.result_units())},
                                                          {"special", Value(special_kinds(s))},
                                                          {"findings", Value(finding_list(s.results().findings))}};
        if (const auto& lrfd = s.results().lrfd) fields.emplace_back("lrfd", Value(lrfd_verdicts(*lrfd)));
        left_out_fields(s, fields);
        Value reply = ok_reply(std::move(fields));
        // A special analysis switched on that did not run fails the run, as
        // the console's run fails; the results it has come as details.
        std::vector<std::string> stopped;
        for (const auto& [kind_word, outcome] : s.results().special) {
            // An outcome can hold different types, and only one held as a map can carry an "error"
            // entry; a missing or empty error does not count as a stop.
            const auto* failure = std::get_if<core::Map>(&outcome);
            const Value* error = failure != nullptr ? failure->get("error") : nullptr;
            if (error != nullptr && core::truthy(*error))
                stopped.push_back("The " + kind_word + " analysis stopped: " + text_form(*error));
        }
        if (stopped.empty()) return reply;
        // Sorted so that the message does not depend on the order of storage: if pushover and
        // buckling both stopped, the buckling line comes first.
        std::sort(stopped.begin(), stopped.end());
        std::string message;
        for (const std::string& line : stopped) message += (message.empty() ? "" : "\n") + line;
        // The success reply becomes the "details" of the failed one, which has its own "ok" of
        // false; a true left inside would contradict it.
        reply.as_map().erase("ok");
        return failed_reply(CommandError(message, std::move(reply)));
    }
    Value result = s.run_special(Value(kind));
    std::vector<std::pair<std::string, Value>> reply{{"kind", Value(kind)}, {"result", std::move(result)}};
    // The records hold every check; the verdicts and the finding say which
    // combinations are over capacity.
    if (const auto& lrfd = s.results().lrfd; lrfd && api::detail::kind_of_word(kind) == "lrfd") {
        // The condition looks at the kind just run as well as the stored results, so a pushover
        // run does not repeat verdicts left by an earlier lrfd run.
        reply.emplace_back("lrfd", Value(lrfd_verdicts(*lrfd)));
        if (const std::vector<FindingRecord> found = lrfd_findings(*lrfd); !found.empty())
            reply.emplace_back("findings", Value(finding_list(found)));
    }
    return ok_reply(std::move(reply));
}

Value results_tool(Session& s, const Map& a) {
    const std::string what = selector(a, "what");
    if (what == "summary") {
        List summary = s.summary();
        std::vector<std::pair<std::string, Value>> fields{{"summary", Value(std::move(summary))},
                                                          {"units", Value(s.result_units())}};
        left_out_fields(s, fields);
        return ok_reply(std::move(fields));
    }
    if (what == "profile") {
        const Value every = entry_or_none(a, "every");
        // As the console's profile: no thinning below every node.
        const bool below_one = every.is_bigint() ? every.as_bigint().negative()
                                                 : !every.is_bool() && every.is_number() && !(every.to_double() >= 1.0);
        // Refuses 0, -3 and 0.5, and NaN too, since the comparison is negated; 2.7 passes and
        // becomes a step of 2 in step_of.
        if (below_one)
            throw CommandError("every must be a whole number of at least 1 (got " + core::repr(every) + ").");
        // The session makes the profile in full and the thinning follows, so a larger step
        // shortens the reply but not the work.
        Map profile = thin_profile(s.profile(entry_or_none(a, "lc")), step_of(every));
        return ok_reply({{"profile", Value(std::move(profile))}, {"units", Value(s.result_units())}});
    }
    if (what == "py") {
        Map curve = s.py_curve(entry_or_none(a, "depth"));
        return ok_reply({{"py", Value(std::move(curve))}, {"units", Value(s.result_units())}});
    }
    if (what == "mphi")
        return ok_reply({{"points", Value(s.mphi(entry_or_none(a, "section"), entry_or_none(a, "axial")))},
                         {"columns", Value(List{Value("phi"), Value("M"), Value("EI")})}});
    if (what == "interaction")
        return ok_reply({{"points", Value(s.interaction(entry_or_none(a, "section")))},
                         {"columns", Value(List{Value("axial"), Value("Mn")})}});
    if (what == "special") return ok_reply({{"special", api::detail::special_results_json(s.results().special)}});
    if (what == "findings") return ok_reply({{"findings", Value(finding_list(s.results().findings))}});
    throw CommandError("what must be summary | profile | py | mphi | interaction | special | findings");
}

Value export_tool(Session& s, const Map& a) {
    const std::string file = s.export_file(text_arg(a, "path"), key_list(entry_or_none(a, "sections")),
                                           key_list(entry_or_none(a, "figures")), entry_or_none(a, "print_increment"),
                                           entry_or_none(a, "narrow"));
    // The warnings belong to the export just made and are read after it. They do not fail the
    // call: "ok" stays true and the key is added only when there are some.
    if (s.export_warnings().empty()) return ok_reply({{"file", Value(file)}});
    List warnings;
    for (const std::string& line : s.export_warnings()) warnings.push_back(Value(line));
    return ok_reply({{"file", Value(file)}, {"warnings", Value(std::move(warnings))}});
}

Value command_tool(Session& s, const Map& a) {
    const std::string command = text_arg(a, "command");
    const std::vector<std::string> words = words_of(command);
    // The emptiness test comes first because front() needs at least one word; a blank command goes
    // to the session like any other. The reply is the command's own dictionary, without ok_reply
    // around it, so its "ok" is the command's.
    if (words.empty() || ascii_lower(words.front()) != "replay") return Value(s.command(command).to_dict());
    // The guard records the call as its one command, which a later replay
    // skips: the commands a replay runs are recorded each as the
    // assistant's, so that the history still rebuilds what they changed.
    const std::optional<std::string> source = s.history_source();
    // The earlier source is held in a copy and put back on both ways out, after the reply and in
    // the catch; otherwise later commands of this session would still be recorded as "mcp".
    s.set_history_source(std::string("mcp"));
    try {
        Reply reply = s.command(command);
        s.set_history_source(source);
        return Value(reply.to_dict());
    } catch (...) {
        s.set_history_source(source);
        // Rethrown unchanged, so that the caller can still tell a user error from any other
        // failure.
        throw;
    }
}

}  // namespace kelvara::api::mcp::detail
