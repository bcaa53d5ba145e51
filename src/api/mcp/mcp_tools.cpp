#include "api/mcp/mcp_tools.h"

#include <cmath>
#include <memory>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/files/file_paths.h"
#include "api/history/command_history.h"
#include "api/mcp/mcp_command_paths.h"
#include "api/mcp/mcp_equivalent.h"
#include "api/mcp/mcp_tool_bodies.h"
#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/reply.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "core/file_safety/path_guard.h"

namespace kelvara::api::mcp {

namespace {

using core::List;
using core::Map;
using core::Value;

// One lock serialises every call of the process, also across the exchange
// with a window; a thread that holds it may call a tool again.
std::recursive_mutex& call_lock() {
    static std::recursive_mutex lock;
    return lock;
}

// Written once by the server's start before any call; read under the lock.
bool g_forwarding = false;
// The folders a forwarded call carries; read and written under the lock.
std::vector<std::string> g_forwarded_roots;
// What this server holds as each of them (PathConfinement::root_ids).
std::vector<std::string> g_forwarded_root_ids;
// Whether a call already found no window; read and written under the lock.
bool g_window_missing = false;
// The session a window put in place of the server's own, and the folders
// it confines the calls to; none otherwise.
Session* g_swapped = nullptr;
std::vector<std::string> g_swapped_roots;

// The tools in registration order, each with its parameters, description
// and body. Parameters without a default are required.
struct ToolEntry {
    ToolInfo info;
    detail::ToolBody body;
};

ToolParameter required(std::string name) { return {std::move(name), ParamType::String, std::nullopt}; }
ToolParameter param(std::string name, ParamType type, Value fallback) {
    return {std::move(name), type, std::move(fallback)};
}

std::string lines(std::initializer_list<std::string_view> text) {
    std::string out;
    bool first = true;
    for (std::string_view line : text) {
        if (!first) out += '\n';
        out += line;
        first = false;
    }
    return out;
}

std::vector<ToolEntry> make_table() {
    using P = ParamType;
    std::vector<ToolEntry> t;
    t.push_back({{"kelvara_status",
                  lines({"Session state: file, units, mode, numbers of sections/soils/layers/load cases, results "
                         "present, undo depth."}),
                  {}},
                 detail::status_tool});
    t.push_back(
        {{"kelvara_project",
          lines({"Project file and unit system.", "",
                 "    action: \"new\" (units SI|US) \u00b7 \"open\" (path to .kelv) \u00b7 \"save\" (path optional) "
                 "\u00b7 \"info\" (summary tables) \u00b7",
                 "    \"units\" (labels; with units=SI|US converts every value)."}),
          {required("action"), param("path", P::String, Value("")), param("units", P::String, Value(""))}},
         detail::project_tool});
    t.push_back(
        {{"kelvara_model",
          lines({"Read or change the model.", "", "    action / target:",
                 "      \"get\"    target = path, e.g. \"options.loading_type\", \"sections[1].params\", "
                 "\"loads[2].v1\"",
                 "      \"set\"    values = {path: value, ...} (one undo step; everything is validated first)",
                 "      \"list\"   target = collection (sections, soils, layers, loads, dist, movements, conc, "
                 "modifiers, outdepths,",
                 "               tipshear, tipmoment, sideres, lrfdloads, lrfdcases, thrusts, loadtest)",
                 "      \"add\"    target = collection, values = fields (sections: type=..., soils: model=..., "
                 "gamma=..., layers: soil=n)",
                 "      \"insert\" target = collection, index = position, values = fields",
                 "      \"edit\"   target = collection, index = item number, values = fields to change",
                 "      \"delete\" target = collection, index = item number",
                 "      \"types\"  target = sections | soils | loads | collections",
                 "      \"fields\" target = \"section <type>\" | \"soil <model>\" | collection"}),
          {required("action"), param("target", P::String, Value("")), param("index", P::Integer, Value(0)),
           param("values", P::ObjectOrNull, Value())}},
         detail::model_tool});
    t.push_back({{"kelvara_check",
                  lines({"Model check. Findings with level \"error\" stop kelvara_run (as in the GUI)."}),
                  {}},
                 detail::check_tool});
    t.push_back(
        {{"kelvara_run",
          lines({"Run an analysis.", "",
                 "    kind: \"analysis\" (the project's mode: conventional load cases plus the special analyses "
                 "switched on, or the",
                 "    LRFD combinations) \u00b7 \"pushover\" \u00b7 \"buckling\" \u00b7 \"stiffness\" \u00b7 "
                 "\"varlen\" \u00b7 \"lrfd\" \u00b7 \"sheardemand\". force=True runs despite",
                 "    errors from the model check (not recommended)."}),
          {param("kind", P::String, Value("analysis")), param("force", P::Boolean, Value(false))}},
         detail::run_tool});
    t.push_back(
        {{"kelvara_results",
          lines({"Results of the last run.", "",
                 "    what: \"summary\" (one row per load case) \u00b7 \"profile\" (lc, every = keep every n-th "
                 "node) \u00b7 \"py\" (depth below",
                 "    the pile head) \u00b7 \"mphi\" (section, axial) \u00b7 \"interaction\" (section) \u00b7 "
                 "\"special\" (pushover/buckling/... results)",
                 "    \u00b7 \"findings\" (notes from the last run)."}),
          {param("what", P::String, Value("summary")), param("lc", P::Integer, Value(1)),
           param("depth", P::Number, Value(0.0)), param("section", P::Integer, Value(1)),
           param("axial", P::Number, Value(0.0)), param("every", P::Integer, Value(1))}},
         detail::results_tool});
    t.push_back(
        {{"kelvara_export",
          lines({"Write a report (.xlsx, .docx, .pdf) or data (.json, .csv summary, .kelv project copy).",
                 "    sections: report section keys (project, options, sections, soils, loads, special, "
                 "validation, mcurves,",
                 "    summary, profiles, pycurves); default = all available except the long p-y and M-phi tables.",
                 "    figures (Word/PDF, as in the GUI Export Report dialog): all, model2d, model3d, sections, "
                 "charts, special, py, or",
                 "    one chart kind (y, moment, shear, soil_p, slope, stress, es, ei, curvature). print_increment "
                 "(1-999 nodes) and",
                 "    narrow = the report's Output Options."}),
          {required("path"), param("sections", P::StringListOrNull, Value()),
           param("figures", P::StringListOrNull, Value()), param("print_increment", P::Integer, Value(1)),
           param("narrow", P::Boolean, Value(false))}},
         detail::export_tool});
    t.push_back(
        {{"kelvara_command",
          lines({"Run one text command of the Kelvara Command Line, e.g. \"help\", \"info\", \"edit loads 1 "
                 "v1=150\", \"run\",",
                 "    \"results\", \"undo\". Returns ok, the text the GUI would print, and structured data."}),
          {required("command")}},
         detail::command_tool});
    return t;
}

const std::vector<ToolEntry>& table() {
    static const std::vector<ToolEntry> entries = make_table();
    return entries;
}

const ToolEntry* find_entry(std::string_view name) {
    for (const ToolEntry& e : table())
        if (e.info.name == name) return &e;
    return nullptr;
}

// Numbers as the input schema declares them: an integer where a real is
// wanted becomes a real, a whole real where an integer is wanted an
// integer, so that a call reads and is written the same either way.
Map with_declared_numbers(const ToolInfo& tool, const Map& given) {
    Map out = given;
    for (const ToolParameter& p : tool.parameters) {
        Value* v = out.get(p.name);
        if (v == nullptr) continue;
        if (p.type == ParamType::Number && v->is_int() && !v->is_bool())
            *v = Value(v->to_double());
        else if (p.type == ParamType::Integer && v->is_real() && std::isfinite(v->as_real()) &&
                 std::trunc(v->as_real()) == v->as_real() && std::abs(v->as_real()) < 9.2e18)
            *v = Value(static_cast<std::int64_t>(v->as_real()));
    }
    return out;
}

// Every parameter with its value: given, else its default. Refuses a name
// the tool lacks and a required parameter left out, as a call of the tool
// with those arguments would.
Map bound_strictly(const ToolInfo& tool, const Map& given) {
    for (const auto& [name, value] : given) {
        bool known = false;
        for (const ToolParameter& p : tool.parameters) known = known || p.name == name;
        if (!known) throw core::TypeError(tool.name + "() got an unexpected keyword argument '" + name + "'");
    }
    Map bound;
    std::vector<std::string> missing;
    for (const ToolParameter& p : tool.parameters) {
        if (const Value* v = given.get(p.name))
            bound.set(p.name, *v);
        else if (p.default_value)
            bound.set(p.name, *p.default_value);
        else
            missing.push_back(p.name);
    }
    if (!missing.empty()) {
        std::string names;
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (i) names += missing.size() == 2 ? " and " : i + 1 == missing.size() ? ", and " : ", ";
            names += "'" + missing[i] + "'";
        }
        throw core::TypeError(tool.name + "() missing " + std::to_string(missing.size()) + " required positional " +
                              (missing.size() == 1 ? "argument: " : "arguments: ") + names);
    }
    return bound;
}

std::vector<ToolParam> pipe_params(const ToolInfo& tool) {
    std::vector<ToolParam> params;
    for (const ToolParameter& p : tool.parameters) params.push_back({p.name, p.default_value});
    return params;
}

// The JSON form in which the history keeps a reply.
const core::JsonWriteOptions& history_options() {
    static const core::JsonWriteOptions options = [] {
        core::JsonWriteOptions o;
        o.ensure_ascii = false;
        o.item_separator = ", ";
        return o;
    }();
    return options;
}

// The output text a history record keeps of a reply.
std::string history_output(const Value& reply, bool ok) {
    if (const Value* text = reply.get("text"); text != nullptr && text->is_text()) return text->as_text();
    if (!ok)
        if (const Value* error = reply.get("error"); error != nullptr) return core::str(*error);
    return core::to_json(jsonable(reply), history_options());
}

// The folders the calls now run are confined to (the window's session's,
// or this server's own), which their records keep; none when the session
// confines nothing.
std::optional<std::vector<std::string>> call_roots() {
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    if (!tool_session().confines_paths()) return std::nullopt;
    return g_swapped != nullptr ? g_swapped_roots : g_forwarded_roots;
}

// Records a call this process ran as its equivalent command with source
// "mcp", and the folders it ran confined to. The history never makes a
// call fail: any failure here loses the record and nothing else.
void record_call(const ToolInfo& tool, const Map& given, const Value& reply,
                 const std::optional<std::vector<std::string>>& roots) noexcept {
    try {
        const std::string command = equivalent_command(tool.name, bound_strictly(tool, given));
        const std::size_t start = command.find_first_not_of(" \t\n\r\f\v");
        const std::size_t end = command.find_first_of(" \t\n\r\f\v", start);
        if (start != std::string::npos && command.substr(start, end - start) == "history") return;
        bool ok = true;
        if (reply.is_map())
            if (const Value* flag = reply.get("ok")) ok = core::truthy(*flag);
        if (roots)
            command_history::record_confined(command, "mcp", ok, history_output(reply, ok), *roots);
        else
            command_history::record(command, "mcp", ok, history_output(reply, ok));
    } catch (...) {
    }
}

void record_call(const ToolInfo& tool, const Map& given, const Value& reply) noexcept {
    std::optional<std::vector<std::string>> roots;
    try {
        roots = call_roots();
    } catch (...) {
    }
    record_call(tool, given, reply, roots);
}

// The reply `make` makes; user errors become failed replies, anything else
// leaves the call.
template <class Make>
Value guarded(const Make& make) {
    try {
        return make();
    } catch (const CommandError& e) {
        return detail::failed_reply(e);
    } catch (const std::exception& e) {
        std::optional<Reply> failed = api::failed_reply(e);
        if (!failed) throw;
        return detail::failed_reply(std::move(failed->text));
    }
}

// Runs the tool on the tools' session.
Value run_here(const ToolEntry& tool, const Map& given) {
    Session& session = tool_session();
    return guarded([&] {
        // Every file the call opens is judged where it really lies.
        const core::file_safety::GuardScope confined(session.path_check());
        return tool.body(session, bound_strictly(tool.info, given));
    });
}

// The reply to a whole collection's list with its first rows alone: enough
// of them that the history keeps of it what it keeps of the whole reply,
// its first MAX_OUTPUT characters (the rows' text alone holds that many).
Value list_head(const core::Project& project, const std::string& target) {
    const std::size_t count = listed_count(project, target);
    List rows;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < count && chars < command_history::MAX_OUTPUT; ++i) {
        rows.push_back(Value(listed_row(project, target, i)));
        chars += core::utf8_length(core::to_json(jsonable(rows.back()), history_options()));
    }
    return detail::list_reply(target, std::move(rows));
}

// A whole collection's list asked of the editing tool, recorded now with
// its first rows and left to be made from a copy of the project; none for
// any other call, and for a list that fails at once (it names no
// collection), which the tool answers itself.
std::optional<LaterReply> later_list(const ToolEntry& tool, const Map& given) {
    if (tool.body != detail::model_tool) return std::nullopt;
    std::optional<std::string> target;
    Value head;
    const core::Project& project = std::as_const(tool_session()).project();
    try {
        target = detail::listed_collection(bound_strictly(tool.info, given));
        if (!target) return std::nullopt;
        head = list_head(project, *target);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    record_call(tool.info, given, head);
    // A copy shares the bulk (the load test's levels) with the project and
    // is never written, so another thread may read it while the project
    // changes.
    auto copy = std::make_shared<const core::Project>(project);
    return LaterReply{std::move(head),
                      [copy, target = std::move(*target)] {
                          return guarded([&] { return detail::list_reply(target, listed_rows(*copy, target)); });
                      },
                      {}};
}

// A copy of `v` whose text, as the history writes it, starts with the
// same `chars` characters as v's: past those, its texts are cut and the
// items of its lists and maps left out. What the history keeps of a reply
// is thus worked out in proportion to what it keeps. The characters are
// counted short (no brackets, separators or keys), which keeps more.
Value kept_of(const Value& v, std::size_t chars) {
    if (v.is_text()) return Value(std::string(core::first_chars(v.as_text(), chars)));
    const auto taken = [&](const Value& item, std::size_t& used) {
        Value kept = kept_of(item, chars - used);
        used += core::utf8_length(core::to_json(jsonable(kept), history_options()));
        return kept;
    };
    std::size_t used = 0;
    if (v.is_list()) {
        List items;
        for (const Value& item : v.as_list()) {
            if (used >= chars) break;
            items.push_back(taken(item, used));
        }
        return Value(std::move(items));
    }
    if (v.is_map()) {
        Map members;
        for (const auto& [name, member] : v.as_map()) {
            if (used >= chars) break;
            members.set(name, taken(member, used));
        }
        return Value(std::move(members));
    }
    return v;
}

// Whether a call reads the last run's results as well.
bool reads_results(const ToolEntry& tool, const Map& bound) {
    if (tool.body == detail::results_tool) return true;
    return tool.body == detail::command_tool && detail::is_text_results_read(bound);
}

// Whether a call only reads, with a reply or a cost that may grow with the
// project: the editing tool's get, the model check (answered from the last
// one when the project is unchanged, see Session::check), the results
// tool's reads (profiles of many nodes, a section's moment-curvature curve
// or interaction diagram worked out), a text command that lists a
// collection, reads a value or makes one of those reads.
bool grows_with_project(const ToolEntry& tool, const Map& bound) {
    if (tool.body == detail::model_tool) return detail::is_get(bound);
    if (tool.body == detail::check_tool || reads_results(tool, bound)) return true;
    if (tool.body == detail::command_tool) return detail::is_text_read(bound);
    return false;
}

// Such a read, left to be made, with the history record of the tool's
// equivalent command, from a copy of the project taken now on a session
// of its own that records nothing; none for any other call.
std::optional<LaterReply> later_read(const ToolEntry& tool, const Map& given) {
    Map bound;
    try {
        bound = bound_strictly(tool.info, given);
        if (!grows_with_project(tool, bound)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto copy = std::make_shared<const core::Project>(std::as_const(tool_session()).project());
    std::shared_ptr<const SessionResults> results;
    if (reads_results(tool, bound))
        results = std::make_shared<const SessionResults>(std::as_const(tool_session()).results());
    const ToolEntry* entry = &tool;
    return LaterReply{Value(),
                      [copy, results, entry, bound] {
                          Session reader{core::Project(*copy)};
                          if (results) reader.results() = *results;
                          return guarded([&] { return entry->body(reader, bound); });
                      },
                      [entry, given, roots = call_roots()](const Value& reply) -> std::function<void()> {
                          // Each member in full measure: the history keeps one member's
                          // text alone, or the text of the whole.
                          Map members;
                          if (reply.is_map())
                              for (const auto& [name, member] : reply.as_map())
                                  members.set(name, kept_of(member, command_history::MAX_OUTPUT));
                          Value kept = reply.is_map() ? Value(std::move(members)) : reply;
                          return [entry, given, kept, roots] { record_call(entry->info, given, kept, roots); };
                      }};
}

}  // namespace

const std::string& instructions() {
    static const std::string text = lines({
        "Kelvara analyses laterally loaded piles (p-y method). When the Kelvara window is open, this server",
        "works on the project in that window (the user sees each change and can undo it); otherwise on its own "
        "project in memory.",
        "",
        "Workflow: kelvara_project(action=\"open\", path=...) or action=\"new\" \u2192 kelvara_model to "
        "read/change the model \u2192",
        "kelvara_check \u2192 kelvara_run \u2192 kelvara_results \u2192 kelvara_export.",
        "Rules: collection items are numbered from 1; values are in the project's unit system (kelvara_project",
        "action=\"units\" shows the labels); every change can be undone with kelvara_command(\"undo\"). Use",
        "kelvara_model(action=\"fields\", target=\"section round_concrete\") or target=\"soil soft_clay\" to learn "
        "parameter keys,",
        "units and limits before adding sections or soils. kelvara_command runs any text command of the GUI "
        "Command Line.",
    });
    return text;
}

const std::vector<ToolInfo>& tools() {
    static const std::vector<ToolInfo> infos = [] {
        std::vector<ToolInfo> out;
        for (const ToolEntry& e : table()) out.push_back(e.info);
        return out;
    }();
    return infos;
}

const ToolInfo* find_tool(std::string_view name) {
    for (const ToolInfo& t : tools())
        if (t.name == name) return &t;
    return nullptr;
}

namespace {

// An assistant's relative path names one file wherever its call runs: it
// is read against this server's working folder, the assistant's own, also
// when the call goes to a window whose working folder is another; the
// reply then names the absolute path. A path from the home folder ("~")
// means the same file in both. A text command's file words are read the
// same way.
Map with_absolute_path(std::string_view tool, Map given) {
    if (tool == "kelvara_command") {
        if (const Value* command = given.get("command"); command != nullptr && command->is_text())
            given.set("command", Value(command_with_absolute_paths(command->as_text())));
        return given;
    }
    if (tool != "kelvara_project" && tool != "kelvara_export") return given;
    const Value* path = given.get("path");
    if (path == nullptr || !path->is_text()) return given;
    const std::string& text = path->as_text();
    if (text.empty() || text.front() == '/' || text.front() == '~') return given;
    given.set("path", Value(absolute_path_as_given(text)));
    return given;
}

}  // namespace

core::Value call_tool(std::string_view name, const core::Map& arguments) {
    const ToolEntry* tool = find_entry(name);
    if (tool == nullptr) throw CommandError("Unknown tool " + std::string(name));
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    const Map given = with_absolute_path(tool->info.name, with_declared_numbers(tool->info, arguments));

    bool note = false;
    if (g_forwarding) {
        std::optional<Value> answer;
        try {
            answer = client_call(tool->info.name, bound_args(pipe_params(tool->info), given), {}, g_forwarded_roots,
                                 g_forwarded_root_ids);
        } catch (const core::TypeError& e) {
            return detail::failed_reply(e.message());
        }
        // The window ran and recorded the call; its reply goes back as it is.
        if (answer) return std::move(*answer);
        // A project the user names, opened or saved here while no window was
        // reached, is this server's copy and not the one on the screen: said
        // with each such call, lest a save write a copy over the user's work.
        const std::string word = command_word(tool->info.name, given);
        note = !g_window_missing || word == "open" || word == "save";
        g_window_missing = true;
    }

    Value reply = run_here(*tool, given);
    record_call(tool->info, given, reply);
    if (note && reply.is_map()) reply.as_map().set("note", Value(NO_WINDOW_NOTE));
    return reply;
}

std::variant<Value, LaterReply> call_tool_later(std::string_view name, const Map& arguments) {
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    if (const ToolEntry* tool = find_entry(name); tool != nullptr && !g_forwarding)
    {
        const Map given = with_declared_numbers(tool->info, arguments);
        if (std::optional<LaterReply> later = later_list(*tool, given)) return std::move(*later);
        if (std::optional<LaterReply> later = later_read(*tool, given)) return std::move(*later);
    }
    return call_tool(name, arguments);
}

void set_window_forwarding(bool on) {
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    g_forwarding = on;
}

void set_forwarded_roots(std::vector<std::string> folders, std::vector<std::string> ids) {
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    g_forwarded_roots = std::move(folders);
    g_forwarded_root_ids = std::move(ids);
}

bool window_forwarding() {
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    return g_forwarding;
}

Session& tool_session() {
    static Session own;
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    return g_swapped != nullptr ? *g_swapped : own;
}

SessionSwap::SessionSwap(Session& session, std::vector<std::string> roots) {
    call_lock().lock();
    previous_ = g_swapped;
    previous_roots_ = std::exchange(g_swapped_roots, std::move(roots));
    g_swapped = &session;
}

SessionSwap::~SessionSwap() {
    g_swapped = previous_;
    g_swapped_roots = std::move(previous_roots_);
    call_lock().unlock();
}

namespace detail {
void reset_window_note() {
    std::lock_guard<std::recursive_mutex> hold(call_lock());
    g_window_missing = false;
}
}  // namespace detail

}  // namespace kelvara::api::mcp
