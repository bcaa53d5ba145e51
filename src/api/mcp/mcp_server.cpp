// The MCP server's dispatch: the reader that answers the client's messages
// and the worker that runs tool calls one at a time.
#include "api/mcp/mcp_server.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "api/mcp/mcp_server_detail.h"
#include "api/text/reply.h"
#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/log.h"

namespace kelvara::api::mcp {

using core::List;
using core::Map;
using core::Value;

namespace {

using namespace detail;

// A call waiting to run keeps its checked arguments as their JSON text,
// a fraction of what they take once read.
struct PendingCall {
    Value id;
    const ToolInfo* tool = nullptr;
    std::string arguments;
};

Value error_message(const Value& id, int code, const std::string& message) {
    return Map{{"jsonrpc", "2.0"}, {"id", id}, {"error", Map{{"code", code}, {"message", message}}}};
}

Value result_message(const Value& id, Value result) {
    return Map{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Value tool_result(const std::string& text, bool is_error) {
    return Map{{"content", List{Value(Map{{"type", "text"}, {"text", text}})}}, {"isError", is_error}};
}

// The text of the reply map as the client receives it.
std::string reply_text(const Value& reply) {
    core::JsonWriteOptions options;
    options.ensure_ascii = false;
    return core::to_json(reply, options);
}

bool valid_id(const Value& id) { return id.is_small_int() || id.is_bigint() || id.is_text(); }

// Whether a folder is the root of the file system, also through links: a
// root there would let the client's paths reach every file of the user.
bool is_file_system_root(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, ec);
    const std::filesystem::path p = ec ? std::filesystem::path(folder).lexically_normal() : real;
    return p == p.root_path();
}

class Server {
public:
    Server(ToolTable& table, int in_fd, int out_fd, const ServerOptions& options)
        : table_(table), options_(options), reader_(in_fd, options.max_line_bytes), writer_(out_fd) {
        if (options_.version.empty()) options_.version = app_version;
        folders_ = std::vector<std::string>{options_.working_folder};
    }

    void run() {
        apply_folders();
        std::thread worker([this] { work(); });
        std::string line;
        for (;;) {
            const LineReader::Status status = reader_.next(line);
            if (status == LineReader::Status::End) break;
            if (status == LineReader::Status::TooLong) {
                // Answered to its request where its start names it: a client
                // waiting on that id would otherwise wait for ever.
                send(error_message(id_at_line_start(line), kInvalidRequest,
                                   "Invalid Request: the message is longer than " +
                                       std::to_string(options_.max_line_bytes) + " bytes"));
                continue;
            }
            try {
                handle_line(line);
            } catch (const std::exception& e) {
                send(error_message(nullptr, kInternalError, std::string("Internal error: ") + e.what()));
            }
        }
        {
            std::lock_guard lock(mutex_);
            input_ended_ = true;
        }
        wake_.notify_all();
        worker.join();
    }

private:
    void send(const Value& message) { writer_.write(message_line(message)); }

    // The id of a message refused for a key given twice, so that the client
    // waiting on it hears the refusal: none when the id itself is the key
    // given twice (which of the two was meant cannot be told) or is not one.
    static Value id_despite_duplicate(const std::string& line, const core::JsonError& e) {
        if (e.msg.find("'id'") != std::string::npos) return Value();
        try {
            const Value read = core::from_json(line);
            const Value* id = read.is_map() ? read.as_map().get("id") : nullptr;
            if (id != nullptr && valid_id(*id)) return *id;
        } catch (const core::Error&) {
        }
        return Value();
    }

    void handle_line(const std::string& line) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) return;
        if (holds_more_values_than(line, options_.max_message_values)) {
            send(error_message(id_at_line_start(line), kInvalidRequest,
                               "Invalid Request: the message holds more than " +
                                   std::to_string(options_.max_message_values) + " JSON values"));
            return;
        }
        Value message;
        try {
            // A key given twice ("id", a tool's "name") is refused: which of
            // the two the client meant cannot be told.
            message = core::from_json(line, core::JsonKeys::Unique);
        } catch (const core::JsonError& e) {
            if (e.fault == core::JsonError::Fault::DuplicateKey) {
                send(error_message(id_despite_duplicate(line, e), kInvalidRequest,
                                   std::string("Invalid Request: ") + e.what()));
                return;
            }
            // Nested too deeply to be read, but JSON all the same: its id is
            // read without reading the rest.
            if (e.fault == core::JsonError::Fault::TooDeep) {
                send(error_message(id_at_line_start(line), kInvalidRequest, std::string("Invalid Request: ") + e.what()));
                return;
            }
            send(error_message(nullptr, kParseError, std::string("Parse error: ") + e.what()));
            return;
        } catch (const core::Error& e) {
            send(error_message(nullptr, kParseError, std::string("Parse error: ") + e.what()));
            return;
        }
        if (message.is_list()) {
            send(error_message(nullptr, kInvalidRequest, "Invalid Request: batches are not supported"));
            return;
        }
        if (!message.is_map()) {
            send(error_message(nullptr, kInvalidRequest, "Invalid Request: a message must be a JSON object"));
            return;
        }
        const Map& m = message.as_map();
        const Value* id = m.get("id");
        const Value* method = m.get("method");
        // An answer to a request of the server's is never answered itself,
        // whatever it holds.
        if (method == nullptr && (m.contains("result") || m.contains("error"))) {
            if (id != nullptr) handle_response(*id, m);
            return;
        }
        if (id != nullptr && !valid_id(*id)) {
            send(error_message(nullptr, kInvalidRequest, "Invalid Request: the id must be a string or an integer"));
            return;
        }
        const Value reply_id = id != nullptr ? *id : Value();
        const Value* version = m.get("jsonrpc");
        if (version == nullptr || !version->is_text() || version->as_text() != "2.0") {
            send(error_message(reply_id, kInvalidRequest, "Invalid Request: \"jsonrpc\" must be \"2.0\""));
            return;
        }
        if (method == nullptr || !method->is_text()) {
            send(error_message(reply_id, kInvalidRequest, "Invalid Request: \"method\" must be a string"));
            return;
        }
        const Value* params = m.get("params");
        if (params != nullptr && params->is_none()) params = nullptr;
        if (id == nullptr) {
            handle_notification(method->as_text(), params);
            return;
        }
        if (params != nullptr && !params->is_map()) {
            send(error_message(*id, kInvalidParams, "Invalid params: \"params\" must be an object"));
            return;
        }
        handle_request(*id, method->as_text(), params != nullptr ? params->as_map() : Map{});
    }

    void handle_request(const Value& id, const std::string& method, const Map& params) {
        if (method == "initialize") {
            const Value* capabilities = params.get("capabilities");
            {
                std::lock_guard lock(mutex_);
                client_has_roots_ = capabilities != nullptr && capabilities->is_map() &&
                                    capabilities->as_map().get("roots") != nullptr &&
                                    capabilities->as_map().get("roots")->is_map();
            }
            send(result_message(id, Map{{"protocolVersion", negotiate_version(params.get("protocolVersion"))},
                                        {"capabilities", Map{{"tools", Map{{"listChanged", false}}}}},
                                        {"serverInfo", Map{{"name", options_.name}, {"version", options_.version}}},
                                        {"instructions", table_.instructions()}}));
        } else if (method == "ping") {
            send(result_message(id, Map{}));
        } else if (method == "tools/list") {
            send(result_message(id, tool_listing(table_.tools())));
        } else if (method == "tools/call") {
            handle_call(id, params);
        } else {
            send(error_message(id, kMethodNotFound, "Method not found: " + method));
        }
    }

    void handle_call(const Value& id, const Map& params) {
        const Value* name = params.get("name");
        if (name == nullptr || !name->is_text()) {
            send(error_message(id, kInvalidParams, "Invalid params: \"name\" must be a string"));
            return;
        }
        const ToolInfo* tool = nullptr;
        for (const ToolInfo& t : table_.tools())
            if (t.name == name->as_text()) tool = &t;
        if (tool == nullptr) {
            send(error_message(id, kInvalidParams, "Unknown tool: " + name->as_text()));
            return;
        }
        const Value* arguments = params.get("arguments");
        if (arguments != nullptr && !arguments->is_none() && !arguments->is_map()) {
            send(error_message(id, kInvalidParams, "Invalid params: \"arguments\" must be an object"));
            return;
        }
        Map checked;
        const std::vector<std::string> faults =
            check_arguments(*tool, arguments != nullptr && arguments->is_map() ? arguments->as_map() : Map{}, checked);
        if (!faults.empty()) {
            std::string text;
            for (const std::string& f : faults) text += (text.empty() ? "" : "\n") + f;
            send(result_message(id, tool_result(text, true)));
            return;
        }
        PendingCall call{id, tool, reply_text(Value(std::move(checked)))};
        std::optional<std::string> busy;
        {
            std::lock_guard lock(mutex_);
            if (queue_.size() >= options_.max_waiting_calls)
                busy = std::to_string(queue_.size()) + " calls are waiting";
            else if (!queue_.empty() && waiting_bytes_ + call.arguments.size() > options_.max_waiting_bytes)
                busy = "the calls waiting hold " + std::to_string(waiting_bytes_) + " bytes of arguments";
            if (!busy) {
                waiting_bytes_ += call.arguments.size();
                queue_.push_back(std::move(call));
            }
        }
        if (busy) {
            send(result_message(id, tool_result("The server is busy: " + *busy +
                                                    " behind the one that runs; send this call again when they have "
                                                    "finished.",
                                                true)));
            return;
        }
        wake_.notify_all();
    }

    void handle_notification(const std::string& method, const Value* params) {
        if (method == "notifications/initialized" || method == "notifications/roots/list_changed") {
            request_roots();
        } else if (method == "notifications/cancelled") {
            // A call still waiting is dropped unanswered; one in progress
            // runs to its end, as the tools cannot be stopped halfway.
            const Value* request = params != nullptr && params->is_map() ? params->as_map().get("requestId") : nullptr;
            if (request == nullptr) return;
            std::lock_guard lock(mutex_);
            std::erase_if(queue_, [&](const PendingCall& c) {
                if (c.id != *request) return false;
                waiting_bytes_ -= c.arguments.size();
                return true;
            });
        }
    }

    void request_roots() {
        std::int64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            if (!client_has_roots_) return;
            id = next_request_id_++;
            roots_requests_.insert(id);
            roots_awaited_.insert(id);
        }
        send(Map{{"jsonrpc", "2.0"}, {"id", id}, {"method", "roots/list"}});
    }

    void handle_response(const Value& id, const Map& message) {
        std::lock_guard lock(mutex_);
        if (!id.is_small_int() || roots_requests_.erase(id.as_int()) == 0) return;
        roots_awaited_.erase(id.as_int());
        // A failed or unreadable answer leaves only the working folder:
        // the client's roots are then unknown.
        std::vector<std::string> folders{options_.working_folder};
        const Value* result = message.get("result");
        const Value* roots = result != nullptr && result->is_map() ? result->as_map().get("roots") : nullptr;
        if (roots != nullptr && roots->is_list())
            for (const Value& root : roots->as_list()) {
                const Value* uri = root.is_map() ? root.as_map().get("uri") : nullptr;
                if (uri == nullptr || !uri->is_text()) continue;
                auto folder = folder_of_file_uri(uri->as_text());
                if (!folder) continue;
                if (is_file_system_root(*folder)) {
                    core::log::get("kelvara.api.mcp_server")->warn(
                        "The client declared the root {} ({}), the whole file system; it is not used: the "
                        "assistant's paths stay inside the server's folder and the client's other roots.",
                        uri->as_text(), *folder);
                    continue;
                }
                if (std::find(folders.begin(), folders.end(), *folder) == folders.end()) folders.push_back(*folder);
            }
        folders_ = std::move(folders);
        wake_.notify_all();
    }

    // The worker: runs the calls in order until the input has ended and
    // every call received has run.
    void work() {
        for (;;) {
            PendingCall call;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty() || input_ended_; });
                if (queue_.empty()) return;
                // A call waits for the answer to a roots request sent before
                // it, so that it runs with the folders the client declared.
                // A client that does not answer in time is not waited for
                // again; its late answer still counts.
                if (!wake_.wait_for(lock, options_.roots_wait,
                                    [this] { return roots_awaited_.empty() || input_ended_; }))
                    roots_awaited_.clear();
                if (queue_.empty()) continue;
                call = std::move(queue_.front());
                queue_.pop_front();
                waiting_bytes_ -= call.arguments.size();
            }
            apply_folders();
            send(result_message(call.id, run_call(*call.tool, call.arguments)));
        }
    }

    void apply_folders() {
        std::optional<std::vector<std::string>> changed;
        {
            std::lock_guard lock(mutex_);
            if (folders_) changed = std::move(folders_);
            folders_.reset();
        }
        if (changed && options_.on_allowed_folders) options_.on_allowed_folders(*changed);
    }

    Value run_call(const ToolInfo& tool, const std::string& arguments_json) {
        std::string failure;
        try {
            const Value read = core::from_json(arguments_json, core::JsonKeys::Unique);
            const Map& arguments = read.as_map();
            // A reply that says it failed (a refused save, a run the model
            // check stopped, a failed text command) is a failed tool call to
            // the client, with the reply's text as it is.
            const Value reply = table_.call(tool, arguments);
            const Value* ok = reply.is_map() ? reply.as_map().get("ok") : nullptr;
            const bool failed = ok != nullptr && ok->is_bool() && !ok->as_bool();
            return tool_result(reply_text(reply), failed);
        } catch (const core::Error& e) {
            failure = e.describe();
        } catch (const std::bad_alloc&) {
            failure = std::string(NOT_ENOUGH_MEMORY);
        } catch (const std::length_error&) {
            failure = std::string(NOT_ENOUGH_MEMORY);
        } catch (const std::exception& e) {
            failure = std::string("Exception: ") + e.what();
        } catch (...) {
            failure = "Exception: unknown error";
        }
        return tool_result("Error executing tool " + tool.name + ": " + failure, true);
    }

    ToolTable& table_;
    ServerOptions options_;
    LineReader reader_;
    LineWriter writer_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PendingCall> queue_;
    std::size_t waiting_bytes_ = 0;  // of the arguments in queue_
    bool input_ended_ = false;
    bool client_has_roots_ = false;
    std::int64_t next_request_id_ = 1;
    std::set<std::int64_t> roots_requests_;  // sent, not yet answered
    std::set<std::int64_t> roots_awaited_;   // of those, the ones calls wait for
    std::optional<std::vector<std::string>> folders_;  // not yet handed on
};

class ProgramTools final : public ToolTable {
public:
    const std::vector<ToolInfo>& tools() const override { return mcp::tools(); }
    const std::string& instructions() const override { return mcp::instructions(); }
    Value call(const ToolInfo& tool, const Map& arguments) override { return call_tool(tool.name, arguments); }
};

}  // namespace

ToolTable& program_tools() {
    static ProgramTools table;
    return table;
}

void serve(ToolTable& table, int in_fd, int out_fd, const ServerOptions& options) {
    Server(table, in_fd, out_fd, options).run();
}

}  // namespace kelvara::api::mcp
