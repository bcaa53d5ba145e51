/*
 * Runs the MCP server against a table of fake tools and compares the JSON-RPC lines it writes with
 * exact expected text. A Connection starts serve() in its own thread on two pipes; the test writes
 * requests into one and reads answers from the other until the server closes its end. FakeTools
 * answers on the server's side and lets a test hold the "slow" call at a known point, which makes
 * the order of pings, cancellations and waiting calls predictable. The tools, and a log if there
 * is one, are declared before the Connection, because the server uses them by reference until its
 * thread is joined. Some tests call the parsing helpers directly, without a server.
 */
#include "api/mcp/mcp_server.h"
#include "api/mcp/mcp_server_detail.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/log.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

using api::mcp::ParamType;
using api::mcp::ServerOptions;
using api::mcp::ToolInfo;
using core::Map;
using core::Value;
using kelvara::testing::TempDir;

// Tools that answer with their arguments, fail in each way, or wait for
// the test to let them finish.
class FakeTools : public api::mcp::ToolTable {
public:
    // Between them the parameters of "echo" use each kind the tests check. Only "text" has
    // std::nullopt and so is required; Value() is a default whose value is null, which is
    // something else. Tool and parameter order matter: the expected schema and the message listing
    // the arguments of echo repeat them as text.
    FakeTools() {
        table_ = {
            {"echo",
             "Answers with its arguments.",
             {{"text", ParamType::String, std::nullopt},
              {"count", ParamType::Integer, Value(1)},
              {"scale", ParamType::Number, Value(0.0)},
              {"flag", ParamType::Boolean, Value(false)},
              {"values", ParamType::ObjectOrNull, Value()},
              {"keys", ParamType::StringListOrNull, Value()}}},
            {"fail", "Fails as a user error.", {}},
            {"refuse", "Answers that it failed.", {}},
            {"crash", "Fails outside the user errors.", {}},
            {"exhaust", "Runs out of memory.", {}},
            {"slow", "Waits to be let go.", {}},
        };
    }
    const std::vector<ToolInfo>& tools() const override { return table_; }
    const std::string& instructions() const override { return instructions_; }
    // Runs on the server's side, not in the test's thread. Whatever no branch takes, which is
    // "echo", returns its arguments as they arrived, so a test sees what the server really passed:
    // a conversion such as 2.0 to 2 shows, and so does the fact that omitted defaults are not
    // filled in.
    Value call(const ToolInfo& tool, const Map& arguments) override {
        if (tool.name == "fail") throw core::ValueError("bad value");
        if (tool.name == "crash") throw std::runtime_error("lost");
        if (tool.name == "exhaust") throw std::bad_alloc();
        // This returns normally instead of throwing. The server has to notice "ok": false by
        // itself and set isError, while the text of the reply stays as it is.
        if (tool.name == "refuse") return Map{{"ok", false}, {"error", "not here"}};
        if (tool.name == "slow") {
            // The lock is held except while waiting, so all three flags change under the mutex.
            // One condition variable serves both directions, the test waiting for started_ and the
            // call waiting for released_, and the predicates sort out which wake-up concerns whom.
            std::unique_lock lock(mutex_);
            started_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            finished_ = true;
            return Map{{"ok", true}};
        }
        return Map{{"ok", true}, {"args", arguments}};
    }

    // Returns once a slow call is really running and no longer queued. Tests need this before they
    // send anything whose result depends on the one running call being occupied. There is no time
    // limit here, so a slow call must have been sent first.
    void wait_started() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    // released_ is never reset, so a release that comes before the call reaches its wait is not
    // lost, and calling this twice does no harm. A test that starts the slow call has to get here
    // before its Connection is destroyed, or the join would wait forever.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool finished() {
        std::lock_guard lock(mutex_);
        return finished_;
    }

private:
    std::vector<ToolInfo> table_;
    std::string instructions_ = "Use the tools.";
    std::mutex mutex_;
    std::condition_variable changed_;
    // All three are guarded by mutex_ and go from false to true only once. A FakeTools object
    // therefore holds back slow calls only until its first release.
    bool started_ = false, released_ = false, finished_ = false;
};

// A server on two pipes in a thread of its own; the test is its client.
class Connection {
public:
    // The table is captured by reference and must outlive the thread; the options are copied into
    // it. Of the four pipe ends the test keeps in[1] and out[0]. The other two belong to the
    // server's thread, which closes them when serve() returns, and that closing is what receive()
    // sees as the end of the output.
    Connection(api::mcp::ToolTable& table, ServerOptions options = {}) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        to_server_ = in[1];
        from_server_ = out[0];
        if (options.working_folder.empty()) options.working_folder = "/work/here";
        server_ = std::thread([&table, options, in_fd = in[0], out_fd = out[1]] {
            api::mcp::serve(table, in_fd, out_fd, options);
            ::close(in_fd);
            ::close(out_fd);
        });
    }
    // Both pipes are closed before the join. Ending the input lets the server stop reading, and
    // hanging up keeps it from blocking on a full output pipe that nobody empties. finish() or
    // join() may already have joined the thread, hence the check.
    ~Connection() {
        end_input();
        hang_up();
        if (server_.joinable()) server_.join();
    }

    void send(const std::string& text) {
        std::size_t done = 0;
        // A pipe may take only part of a long text at once, so the rest is written again from
        // where the last write stopped.
        while (done < text.size()) {
            const ssize_t n = ::write(to_server_, text.data() + done, text.size() - done);
            if (n <= 0) throw std::runtime_error("write to the server failed");
            done += static_cast<std::size_t>(n);
        }
    }
    void send_line(const std::string& line) { send(line + "\n"); }

    // The server's next line; empty at the end of its output. The wait is
    // bounded only so that a fault fails the test instead of hanging it.
    std::string receive() {
        // One read may bring half a line or several lines. Bytes after the first newline stay in
        // pending_ for the next call, which looks there before it touches the pipe.
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            pollfd p{from_server_, POLLIN, 0};
            // The limit is 60 seconds for each wait, not for the whole line. poll() ignores a
            // negative descriptor, so calling this after hang_up() would only run into the limit.
            if (::poll(&p, 1, 60000) <= 0) throw std::runtime_error("no answer from the server");
            char chunk[4096];
            const ssize_t n = ::read(from_server_, chunk, sizeof chunk);
            // At the end of the output, text without a final newline is returned once and pending_
            // is emptied; the call after that returns an empty string. An empty line from the
            // server would look just the same.
            if (n <= 0) return std::exchange(pending_, "");
            pending_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Ends the input and returns every line the server still writes.
    std::vector<std::string> finish() {
        end_input();
        std::vector<std::string> lines;
        // Reads to the end before joining, so that a server with much left to write cannot block
        // on a full pipe while the test waits for its thread. The loop stops at the first empty
        // string.
        for (std::string line = receive(); !line.empty(); line = receive()) lines.push_back(line);
        server_.join();
        return lines;
    }

    // Swapping in -1 makes a second call do nothing. The destructor relies on that after finish(),
    // and without it the second close could hit a descriptor number that has since been given to
    // something else.
    void end_input() {
        if (to_server_ >= 0) ::close(std::exchange(to_server_, -1));
    }
    // The client goes away without reading further.
    void hang_up() {
        if (from_server_ >= 0) ::close(std::exchange(from_server_, -1));
    }
    // Use this or finish(), and only once for each Connection: joining a std::thread that is
    // already joined throws.
    void join() { server_.join(); }

private:
    int to_server_ = -1;
    int from_server_ = -1;
    // Bytes read from the server but not yet handed out as a line.
    std::string pending_;
    std::thread server_;
};

// Builds the text by hand, with nothing escaped, so params must already be JSON. Empty params
// leave the key out altogether: request(2, "initialize") gives
// {"jsonrpc":"2.0","id":2,"method":"initialize"}.
std::string request(int id, const std::string& method, const std::string& params = "") {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method + '"' +
           (params.empty() ? "" : R"(,"params":)" + params) + "}";
}

// The arguments are raw JSON text and need not be an object, which lets a case pass "[]" to see it
// refused.
std::string call(int id, const std::string& tool, const std::string& arguments) {
    return request(id, "tools/call", R"({"name":")" + tool + R"(","arguments":)" + arguments + "}");
}

// The id is JSON text, so a string id brings its own quotes, and "null" stands for a request whose
// id could not be read. The message must already be escaped the way it appears inside a JSON
// string.
std::string error_line(const std::string& id, int code, const std::string& message) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":)" + std::to_string(code) +
           R"(,"message":")" + message + R"("}})";
}

// The text is the inside of a JSON string. A tool's reply is itself JSON, so its quotes are
// written \" here, and a line break between two complaints is a backslash and an n. The reply has
// spaces after its colons and commas, while the envelope around it has none.
std::string tool_line(int id, const std::string& text, bool is_error) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"result":{"content":[{"type":"text","text":")" +
           text + R"("}],"isError":)" + (is_error ? "true" : "false") + "}}";
}

// This is 40 bytes long, and the case about the line limit pads it with 24 spaces to exactly 64.
const std::string kPing = R"({"jsonrpc":"2.0","id":9,"method":"ping"})";
const std::string kPong = R"({"jsonrpc":"2.0","id":9,"result":{}})";

struct LinesCase {
    const char* what;
    std::vector<std::string> input;     // written as lines, then the input ends
    std::vector<std::string> expected;  // the server's lines, in any order
};

TEST(McpServer, AnswersEachLineAsTheProtocolSays) {
    // The common end of each initialize answer, including the braces that close the result and the
    // message. The version is the one set in the options further down.
    const std::string init_result =
        R"("capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"Kelvara","version":"2.5.0"},)"
        R"("instructions":"Use the tools."}})";
    // Positions in parse errors count columns from 1 and characters from 0: the malformed line has
    // 24 characters, so the error lies at column 25, char 24. For a key given twice, the position
    // is that of the second key's opening quote. In the echo case with mixed numbers, count 2.0
    // arrives as 2 and scale 3 as 3.0, whereas 1e300 is whole but does not fit an integer. One
    // call collects all its argument errors in a single answer.
    const LinesCase cases[] = {
        {"the client's protocol version when the server speaks it",
         {request(1, "initialize", R"({"protocolVersion":"2024-11-05","capabilities":{}})")},
         {R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2024-11-05",)" + init_result}},
        {"else the newest",
         {request(1, "initialize", R"({"protocolVersion":"1999-01-01"})"), request(2, "initialize")},
         {R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18",)" + init_result,
          R"({"jsonrpc":"2.0","id":2,"result":{"protocolVersion":"2025-06-18",)" + init_result}},
        {"requests before initialize are answered", {kPing}, {kPong}},
        {"a string id comes back as it was",
         {R"({"jsonrpc":"2.0","id":"a-1","method":"ping"})"},
         {R"({"jsonrpc":"2.0","id":"a-1","result":{}})"}},
        {"notifications get no answer, known or not",
         {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
          R"({"jsonrpc":"2.0","method":"notifications/whatever","params":{}})",
          R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":5}})", "", "   ", kPing},
         {kPong}},
        {"answers to requests the server never sent get no answer",
         {R"({"jsonrpc":"2.0","id":7,"result":{}})", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700}})",
          R"({"jsonrpc":"2.0","result":{}})"},
         {}},
        {"malformed JSON",
         {R"({"jsonrpc":"2.0","id":1,)"},
         {error_line("null", -32700, "Parse error: Expecting property name enclosed in double quotes: "
                                     "line 1 column 25 (char 24)")}},
        {"a batch", {"[" + kPing + "]", "[]"},
         {error_line("null", -32600, "Invalid Request: batches are not supported"),
          error_line("null", -32600, "Invalid Request: batches are not supported")}},
        {"not an object", {"42", R"("ping")"},
         {error_line("null", -32600, "Invalid Request: a message must be a JSON object"),
          error_line("null", -32600, "Invalid Request: a message must be a JSON object")}},
        {"no method, a bad method, a bad id, no version",
         {R"({"jsonrpc":"2.0","id":3})", R"({"jsonrpc":"2.0","id":4,"method":7})",
          R"({"jsonrpc":"2.0","id":{"x":1},"method":"ping"})", R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})",
          R"({"id":5,"method":"ping"})"},
         {error_line("3", -32600, R"(Invalid Request: \"method\" must be a string)"),
          error_line("4", -32600, R"(Invalid Request: \"method\" must be a string)"),
          error_line("null", -32600, "Invalid Request: the id must be a string or an integer"),
          error_line("null", -32600, "Invalid Request: the id must be a string or an integer"),
          error_line("5", -32600, R"(Invalid Request: \"jsonrpc\" must be \"2.0\")")}},
        {"a key given twice: the id read comes back, unless it is the key given twice",
         {R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","name":"fail","arguments":{}}})",
          R"({"jsonrpc":"2.0","id":2,"method":"ping","id":3})"},
         {error_line("2", -32600, "Invalid Request: Duplicate key 'name': line 1 column 71 (char 70)"),
          error_line("null", -32600, "Invalid Request: Duplicate key 'id': line 1 column 41 (char 40)")}},
        {"an unknown method", {request(2, "resources/list")},
         {error_line("2", -32601, "Method not found: resources/list")}},
        {"params that are not an object", {R"({"jsonrpc":"2.0","id":2,"method":"ping","params":[1]})"},
         {error_line("2", -32602, R"(Invalid params: \"params\" must be an object)")}},
        {"an unknown tool, a call without a name, arguments that are not an object",
         {call(3, "nope", "{}"), request(4, "tools/call", "{}"), call(5, "echo", "[]")},
         {error_line("3", -32602, "Unknown tool: nope"),
          error_line("4", -32602, R"(Invalid params: \"name\" must be a string)"),
          error_line("5", -32602, R"(Invalid params: \"arguments\" must be an object)")}},
        {"a missing required argument and an unknown one",
         {call(6, "echo", R"({"colour":"red"})"), call(7, "fail", R"({"x":1})")},
         {tool_line(6,
                    "Unknown argument 'colour' for echo (its arguments are text, count, scale, flag, values, keys).\\n"
                    "Missing required argument 'text' (string) for echo.",
                    true),
          tool_line(7, "Unknown argument 'x' for fail (it takes no arguments).", true)}},
        {"arguments of the wrong type",
         {call(8, "echo", R"({"text":5,"count":"2","scale":true,"flag":1,"values":[1],"keys":["a",2]})"),
          call(9, "echo", R"({"text":"a","count":2.5,"keys":"a"})"),
          call(10, "echo", R"({"text":"a","count":1e300})")},
         {tool_line(8,
                    "Argument 'text' of echo must be a string, not an integer.\\n"
                    "Argument 'count' of echo must be an integer, not a string.\\n"
                    "Argument 'scale' of echo must be a number, not a boolean.\\n"
                    "Argument 'flag' of echo must be a boolean (true or false), not an integer.\\n"
                    "Argument 'values' of echo must be an object or null, not an array.\\n"
                    "Argument 'keys' of echo must be an array of strings or null; item 2 is an integer.",
                    true),
          tool_line(9,
                    "Argument 'count' of echo must be an integer, not a number.\\n"
                    "Argument 'keys' of echo must be an array of strings or null, not a string.",
                    true),
          tool_line(10, "Argument 'count' of echo is too large for an integer.", true)}},
        {"a whole real is an integer, an integer a number; nulls where allowed",
         {call(11, "echo", R"({"text":"é","count":2.0,"scale":3,"values":null,"keys":["a"]})"),
          request(12, "tools/call", R"({"name":"echo","arguments":null})")},
         {tool_line(11,
                    R"({\"ok\": true, \"args\": {\"text\": \"é\", \"count\": 2, \"scale\": 3.0, \"values\": null, )"
                    R"(\"keys\": [\"a\"]}})",
                    false),
          tool_line(12, "Missing required argument 'text' (string) for echo.", true)}},
        {"errors that leave the tool",
         {call(13, "fail", "{}"), call(14, "crash", "{}"), call(16, "exhaust", "{}")},
         {tool_line(13, "Error executing tool fail: ValueError: bad value", true),
          tool_line(14, "Error executing tool crash: Exception: lost", true),
          tool_line(16,
                    "Error executing tool exhaust: Not enough memory to finish this command; close other programs "
                    "or make the project smaller.",
                    true)}},
        {"a reply that says it failed is a failed call, its text unchanged",
         {call(15, "refuse", "{}")},
         {tool_line(15, R"({\"ok\": false, \"error\": \"not here\"})", true)}},
        {"a line at the limit is read, a longer one refused and skipped",
         {kPing + std::string(64 - kPing.size(), ' '), std::string(100, 'x') + kPing, kPing,
          std::string(70, '{')},
         {kPong, error_line("null", -32600, "Invalid Request: the message is longer than 64 bytes"), kPong,
          error_line("null", -32600, "Invalid Request: the message is longer than 64 bytes")}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own tools and server, so a case cannot depend on what an earlier one
        // sent.
        FakeTools tools;
        ServerOptions options;
        options.version = "2.5.0";
        // The label picks the limit: a case with "limit" in its text gets 64 bytes, the others get
        // 64 + 1000 = 1064. Rewording a label can therefore change what its case tests. In the
        // limit case the 140-byte line ends in a complete ping, which must be skipped along with
        // the rest and not answered.
        options.max_line_bytes = 64 + 1000 * (std::string(c.what).find("limit") == std::string::npos);
        Connection client(tools, options);
        for (const std::string& line : c.input) client.send_line(line);
        std::vector<std::string> got = client.finish();
        std::vector<std::string> expected = c.expected;
        // Pings are answered while calls are still running, so the order of the lines is not
        // fixed. Sorting both sides removes the order but keeps duplicates, so an answer sent
        // twice still fails the case.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

// The answer is compared as text, so the order of tools, properties and keys counts as well. A
// parameter without a default is listed under "required"; one whose default is null is not, and
// shows "default":null instead. A tool without parameters still has an empty "properties" and an
// empty "required".
TEST(McpServer, ListsTheToolsWithTheirSchemas) {
    FakeTools tools;
    Connection client(tools);
    client.send_line(request(1, "tools/list"));
    EXPECT_EQ(client.receive(),
              R"({"jsonrpc":"2.0","id":1,"result":{"tools":[{"name":"echo","description":"Answers with its arguments.",)"
              R"("inputSchema":{"type":"object","properties":{"text":{"type":"string"},)"
              R"("count":{"type":"integer","default":1},"scale":{"type":"number","default":0.0},)"
              R"("flag":{"type":"boolean","default":false},)"
              R"("values":{"anyOf":[{"type":"object"},{"type":"null"}],"default":null},)"
              R"("keys":{"anyOf":[{"type":"array","items":{"type":"string"}},{"type":"null"}],"default":null}},)"
              R"("required":["text"]}},)"
              R"({"name":"fail","description":"Fails as a user error.",)"
              R"("inputSchema":{"type":"object","properties":{},"required":[]}},)"
              R"({"name":"refuse","description":"Answers that it failed.",)"
              R"("inputSchema":{"type":"object","properties":{},"required":[]}},)"
              R"({"name":"crash","description":"Fails outside the user errors.",)"
              R"("inputSchema":{"type":"object","properties":{},"required":[]}},)"
              R"({"name":"exhaust","description":"Runs out of memory.",)"
              R"("inputSchema":{"type":"object","properties":{},"required":[]}},)"
              R"({"name":"slow","description":"Waits to be let go.",)"
              R"("inputSchema":{"type":"object","properties":{},"required":[]}}]}})");
}

// The slow call is held until the pong has been read, so the ping can only be answered if the
// server goes on reading while a tool runs. Otherwise the first receive() would run into its time
// limit.
TEST(McpServer, AnswersPingsWhileACallRuns) {
    FakeTools tools;
    Connection client(tools);
    client.send_line(call(1, "slow", "{}"));
    tools.wait_started();
    client.send_line(kPing);
    EXPECT_EQ(client.receive(), kPong);
    tools.release();
    EXPECT_EQ(client.receive(), tool_line(1, R"({\"ok\": true})", false));
}

// Cancelling works only on a call that still waits. Call 2 sits behind the slow one and disappears
// without an answer; call 1 is already running, so its notice changes nothing and its result is
// still sent.
TEST(McpServer, DropsAWaitingCallThatIsCancelled) {
    FakeTools tools;
    Connection client(tools);
    client.send_line(call(1, "slow", "{}"));
    // Without this wait, call 1 might still be queued when its notice arrives and would be dropped
    // too.
    tools.wait_started();
    client.send_line(call(2, "echo", R"({"text":"a"})"));
    client.send_line(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":2}})");
    client.send_line(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})");
    // The ping's answer shows that the reader has taken both notices.
    client.send_line(kPing);
    EXPECT_EQ(client.receive(), kPong);
    tools.release();
    // finish() returns everything up to the end of the output, so an answer to call 2 would show
    // up here as an extra line.
    EXPECT_EQ(client.finish(), std::vector<std::string>{tool_line(1, R"({\"ok\": true})", false)});
}

// The server runs in the test's own process, where writing to a pipe without a reader raises
// SIGPIPE. Under the default action that signal would end the whole test program, so this also
// checks that the server gets by without it.
TEST(McpServer, ACallOutlivesAClientThatHasGone) {
    FakeTools tools;
    Connection client(tools);
    client.send_line(call(1, "slow", "{}"));
    tools.wait_started();
    client.end_input();
    client.hang_up();
    // Released only after both ends are closed, so the answer is certain to meet a pipe that
    // nobody reads.
    tools.release();
    // The answer cannot be written; the server ends quietly all the same.
    client.join();
    // Read after the join, when the call can no longer be under way.
    EXPECT_TRUE(tools.finished());
}

TEST(McpServer, RunsTheCallsSentBeforeTheInputEnded) {
    FakeTools tools;
    Connection client(tools);
    // The second call has no newline after it: the end of the input has to complete the last line.
    // The answers are compared unsorted, because calls run one after another in the order they
    // came.
    client.send(call(1, "echo", R"({"text":"a"})") + "\n" + call(2, "echo", R"({"text":"b"})"));
    const std::vector<std::string> got = client.finish();
    EXPECT_EQ(got, (std::vector<std::string>{tool_line(1, R"({\"ok\": true, \"args\": {\"text\": \"a\"}})", false),
                                             tool_line(2, R"({\"ok\": true, \"args\": {\"text\": \"b\"}})", false)}));
}

// Keys count as values too, next to each object, array and scalar. {"a":{},"b":[{},{}]} holds 2
// keys, the outer object, the array and 3 empty objects, which makes 7. Brackets, commas and
// escaped quotes inside a string add nothing, and the last case checks that a quote after an
// escaped backslash does close the string.
TEST(McpServer, CountsTheValuesOfAMessageWithoutReadingIt) {
    const struct {
        const char* json;
        std::size_t values;
    } cases[] = {
        {"[]", 1},
        {" [ 1 , 2 ] ", 3},
        {"[true,null,-1.5e3,NaN,-Infinity]", 6},
        {R"({"a":"{[,\"]}"})", 3},
        {R"({"a":{},"b":[{},{}]})", 7},
        {R"("\\")", 1},
    };
    for (const auto& c : cases) {
        // The function only says whether there are more than a given number, so two questions pin
        // the count down: not more than n, but more than n - 1. Each n is at least 1, which keeps
        // the unsigned subtraction from wrapping.
        EXPECT_FALSE(api::mcp::detail::holds_more_values_than(c.json, c.values)) << c.json;
        EXPECT_TRUE(api::mcp::detail::holds_more_values_than(c.json, c.values - 1)) << c.json;
    }
}

TEST(McpServer, RefusesAMessageOfTooManyValuesUnread) {
    FakeTools tools;
    ServerOptions options;
    // The echo call comes to 21 values, keys included, and is refused; the ping has 7 and is
    // answered as usual.
    options.max_message_values = 10;
    Connection client(tools, options);
    client.send_line(call(1, "echo", R"({"text":"a","keys":["1","2","3","4"]})"));
    client.send_line(kPing);
    EXPECT_EQ(client.finish(),
              (std::vector<std::string>{
                  error_line("1", -32600, "Invalid Request: the message holds more than 10 JSON values"), kPong}));
}

// A message refused before it is read, for its length, its number of
// values or its depth, is answered to the id its start gives, so that the
// client waiting on that id hears the refusal.
TEST(McpServer, AnswersAMessageRefusedUnreadToTheIdItsStartGives) {
    // Each bracket opens another array inside the last, 1001 levels within the two objects that
    // head opens.
    const std::string deep = std::string(1001, '[') + std::string(1001, ']');
    // The reader's own words for the depth, at the depth's place in the line.
    const std::string head = R"({"jsonrpc":"2.0","id":"deep","method":"ping","params":{"v":)";
    std::string too_deep;
    try {
        (void)core::from_json(head + deep + "}}", core::JsonKeys::Unique);
    } catch (const core::JsonError& e) {
        too_deep = e.what();
    }
    // Stops the test if the reader accepted the nested line, since the expected message below
    // would then have nothing after its prefix.
    ASSERT_FALSE(too_deep.empty());
    // Each line gives its id near the start, ahead of whatever makes it too large. A string id is
    // returned with its escape intact, and an id given twice counts as none, so that refusal goes
    // to null.
    const struct {
        const char* what;
        std::string line;
        std::string expected;
    } cases[] = {
        {"too long, the id first", R"({"id":21,"jsonrpc":"2.0","method":"ping","params":{"x":")" + std::string(200, 'x') + R"("}})",
         error_line("21", -32600, "Invalid Request: the message is longer than 128 bytes")},
        {"too long, a string id after the method",
         R"({"jsonrpc":"2.0","method":"ping","id":"a\"1","params":{"x":")" + std::string(200, 'x') + R"("}})",
         error_line(R"("a\"1")", -32600, "Invalid Request: the message is longer than 128 bytes")},
        {"too long, the id given twice", R"({"id":1,"id":2,"params":")" + std::string(200, 'x') + R"("})",
         error_line("null", -32600, "Invalid Request: the message is longer than 128 bytes")},
        {"too many values", R"({"jsonrpc":"2.0","id":22,"method":"ping","params":{"v":[1,2,3,4,5,6,7,8,9,10]}})",
         error_line("22", -32600, "Invalid Request: the message holds more than 10 JSON values")},
        {"too deep", head + deep + "}}",
         error_line(R"("deep")", -32600, "Invalid Request: " + too_deep)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTools tools;
        ServerOptions options;
        // Again the label chooses the limits, so that each line breaks just one of them. The
        // nested line is over 2000 bytes long and holds over 1000 values, and it gets past the
        // length and value limits to fail on its depth.
        options.max_line_bytes = std::string(c.what).starts_with("too long") ? 128 : 1u << 20;
        options.max_message_values = std::string(c.what) == "too many values" ? 10 : 250'000;
        Connection client(tools, options);
        client.send_line(c.line);
        EXPECT_EQ(client.finish(), std::vector<std::string>{c.expected});
    }
}

// Only an "id" key of the outermost object counts, not one inside params or inside a string. What
// follows it may be cut off or broken, as in {"id":7,"params":[[[[, which still gives 7. {"id":12
// gives null, because without a character after it the number might have gone on. Null is also the
// result for a fraction, an array, an id given twice and an outermost array.
TEST(McpServer, ReadsTheIdOfALineWithoutReadingTheRest) {
    const struct {
        std::string line;
        core::Value id;
    } cases[] = {
        {R"({"id":5})", core::Value(5)},
        {R"( { "jsonrpc" : "2.0" , "id" : "x" } )", core::Value("x")},
        {R"({"params":{"id":3},"id":4})", core::Value(4)},
        {R"({"x":"}\",\"id\":9","id":6})", core::Value(6)},
        {R"({"id":7,"params":[[[[)", core::Value(7)},
        {R"({"id":12345678901234567890123})", core::from_json("12345678901234567890123")},
        {R"({"params":[[[[)", core::Value()},
        {R"({"id":1,"id":2})", core::Value()},
        {R"({"id":1.5})", core::Value()},
        {R"({"id":null})", core::Value()},
        {R"({"id":[1]})", core::Value()},
        {R"({"id":12)", core::Value()},
        {R"([{"id":1}])", core::Value()},
        {"", core::Value()},
    };
    // The 23-digit id fits no C++ integer literal, so its expected value comes from the JSON
    // reader.
    for (const auto& c : cases) EXPECT_EQ(api::mcp::detail::id_at_line_start(c.line), c.id) << c.line;
}

// Calls wait behind the one that runs up to a count and a size of their
// arguments; one beyond is answered at once, as a failed call.
TEST(McpServer, ACallBeyondTheWaitingLimitsIsAnsweredBusy) {
    // In each case calls 2 and 3 fit and call 4 does not. The first limit is 2 calls; the second
    // is 30 bytes, where 13 + 13 = 26 fit and 39 would not. The other limit is set high enough in
    // each case not to interfere.
    const struct {
        const char* what;
        std::size_t calls, bytes;
        std::string busy;
    } cases[] = {
        {"too many calls", 2, std::size_t{1} << 20, "The server is busy: 2 calls are waiting"},
        {"too many bytes", 10, 30, "The server is busy: the calls waiting hold 26 bytes of arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTools tools;
        ServerOptions options;
        options.max_waiting_calls = c.calls;
        options.max_waiting_bytes = c.bytes;
        // The guard below is declared after the client and so destroyed before it. That order
        // matters when an assertion or exception ends the case early: the slow call is released
        // before the client's destructor joins the thread.
        Connection client(tools, options);
        // The slow call ends with the test, also when it fails.
        const std::unique_ptr<FakeTools, void (*)(FakeTools*)> release(&tools, [](FakeTools* t) { t->release(); });
        client.send_line(call(1, "slow", "{}"));
        // Once the slow call runs it no longer counts as waiting. If it were still queued, call 3
        // could already be one too many.
        tools.wait_started();
        // Each waiting call's arguments are the 13 bytes {"text": "a"}.
        for (int id = 2; id <= 4; ++id) client.send_line(call(id, "echo", R"({"text":"a"})"));
        // Call 4 is the last one sent and the first one answered, since calls 1 to 3 cannot finish
        // before the release.
        EXPECT_EQ(client.receive(),
                  tool_line(4, c.busy + " behind the one that runs; send this call again when they have finished.",
                            true));
        tools.release();
        const std::string answer = tool_line(2, R"({\"ok\": true, \"args\": {\"text\": \"a\"}})", false);
        // Both waiting calls still run in order after call 4 was turned away, so being busy costs
        // only the call that did not fit.
        EXPECT_EQ(client.finish(), (std::vector<std::string>{tool_line(1, R"({\"ok\": true})", false), answer,
                                                             tool_line(3, R"({\"ok\": true, \"args\": {\"text\": \"a\"}})",
                                                                       false)}))
            << "a waiting call keeps its arguments exactly";
    }
}

// Records the allowed folders the server hands on.
struct FolderLog {
    // The server's side appends to the list while the test's thread reads it, so both take this
    // mutex.
    std::mutex mutex;
    std::vector<std::vector<std::string>> calls;
    // Returns a copy, so the test compares it without holding the lock.
    std::vector<std::vector<std::string>> seen() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// The callback keeps a reference to the log, which must therefore outlive the server these options
// are given to.
ServerOptions logging_folders(FolderLog& log) {
    ServerOptions options;
    options.working_folder = "/work/here";
    options.on_allowed_folders = [&log](const std::vector<std::string>& folders) {
        std::lock_guard lock(log.mutex);
        log.calls.push_back(folders);
    };
    return options;
}

// The server asks for roots only after the initialized notice, and only because the client
// declared the capability. Its requests have ids of their own, counted from 1, so its id 1 is not
// the client's initialize request with the same number.
TEST(McpServer, AsksForTheClientsRootsAndHandsThemOn) {
    FakeTools tools;
    FolderLog log;
    Connection client(tools, logging_folders(log));
    client.send_line(request(1, "initialize", R"({"protocolVersion":"2025-06-18","capabilities":{"roots":{}}})"));
    client.receive();
    client.send_line(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    EXPECT_EQ(client.receive(), R"({"jsonrpc":"2.0","id":1,"method":"roots/list"})");
    // A call sent before the roots arrive runs with them.
    client.send_line(call(2, "echo", R"({"text":"a"})"));
    // Of the five entries two add a folder. "/tmp/a%20b/" is decoded and loses its final slash,
    // and "/srv/./p/../q" becomes "/srv/q". The https address and the entry without a uri are
    // passed over, and the working folder is already in the list.
    client.send_line(
        R"({"jsonrpc":"2.0","id":1,"result":{"roots":[{"uri":"file:///tmp/a%20b/","name":"A"},)"
        R"({"uri":"https://example.com/x"},{"uri":"file:///work/here"},{"uri":"file:///srv/./p/../q"},{"name":"x"}]}})");
    // The answer to call 2 shows that the roots have been handed on, so the log can be compared
    // without a race.
    client.receive();
    const std::vector<std::string> working{"/work/here"};
    const std::vector<std::string> declared{"/work/here", "/tmp/a b", "/srv/q"};
    // The working folder is handed on alone first and with the declared folders once they arrive.
    // It stays at the head of the list.
    EXPECT_EQ(log.seen(), (std::vector<std::vector<std::string>>{working, declared}));

    // A changed list is asked for again; a failed answer leaves the working folder.
    client.send_line(R"({"jsonrpc":"2.0","method":"notifications/roots/list_changed"})");
    EXPECT_EQ(client.receive(), R"({"jsonrpc":"2.0","id":2,"method":"roots/list"})");
    client.send_line(R"({"jsonrpc":"2.0","id":2,"error":{"code":-1,"message":"no"}})");
    client.send_line(call(3, "echo", R"({"text":"b"})"));
    client.receive();
    // Each change hands on a complete list and not a difference, so after the failed answer the
    // folders declared earlier are gone.
    EXPECT_EQ(log.seen(), (std::vector<std::vector<std::string>>{working, declared, working}));
}

// Three spellings lead to "/": the plain uri, a path with "..", and a symbolic link. The link is
// refused only if it is resolved, since its own path looks like an ordinary folder. The valid root
// in the same answer must still be accepted.
TEST(McpServer, RefusesARootThatIsTheWholeFileSystem) {
    TempDir tmp;
    const std::filesystem::path link = tmp / "everything";
    std::filesystem::create_directory_symlink("/", link);
    std::ostringstream log;
    // The sink writes into the local stream and keeps a reference to it. The thread-safe kind is
    // used because the messages come from the server's side.
    core::log::configure_root({std::make_shared<spdlog::sinks::ostream_sink_mt>(log)}, spdlog::level::warn);
    {
        FakeTools tools;
        FolderLog folders;
        Connection client(tools, logging_folders(folders));
        client.send_line(request(1, "initialize", R"({"capabilities":{"roots":{}}})"));
        client.receive();
        client.send_line(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        client.receive();
        client.send_line(call(2, "echo", R"({"text":"a"})"));
        client.send_line(R"({"jsonrpc":"2.0","id":1,"result":{"roots":[{"uri":"file:///"},{"uri":"file:///tmp/.."},)"
                         R"({"uri":"file://)" + link.string() + R"("},{"uri":"file:///srv/q"}]}})");
        client.receive();
        EXPECT_EQ(folders.seen(), (std::vector<std::vector<std::string>>{{"/work/here"}, {"/work/here", "/srv/q"}}));
    }
    // The inner block has ended, so the server's thread is joined and writes no more. The sink is
    // taken away before the stream is read, and before the stream is destroyed at the end of the
    // test.
    core::log::configure_root({}, spdlog::level::warn);
    const std::string text = log.str();
    // The warning names each root as the client wrote it, not the path it resolves to.
    for (const std::string& uri : std::vector<std::string>{"file:///", "file:///tmp/..", "file://" + link.string()})
        EXPECT_NE(text.find("The client declared the root " + uri + " ("), std::string::npos) << uri << "\n" << text;
    EXPECT_NE(text.find("the whole file system; it is not used"), std::string::npos) << text;
}

// The stray answer carries id 1, the very id the server's first request would have had, so it
// would be taken if the server did not keep track of whether it had asked.
TEST(McpServer, AsksNoRootsOfAClientWithout) {
    FakeTools tools;
    FolderLog log;
    Connection client(tools, logging_folders(log));
    client.send_line(request(1, "initialize", R"({"capabilities":{}})"));
    client.send_line(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    // An answer to a request the server never sent is ignored.
    client.send_line(R"({"jsonrpc":"2.0","id":1,"result":{"roots":[{"uri":"file:///tmp"}]}})");
    client.send_line(call(2, "echo", R"({"text":"a"})"));
    const std::vector<std::string> got = client.finish();
    // Two lines, for initialize and the call, mean that no roots/list request was sent. The check
    // is an ASSERT because the next line reads got[1].
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], tool_line(2, R"({\"ok\": true, \"args\": {\"text\": \"a\"}})", false));
    EXPECT_EQ(log.seen(), std::vector<std::vector<std::string>>{{"/work/here"}});
}

// No folder comes back for a foreign host, a relative path, another scheme, a cut or invalid
// percent escape, or an encoded zero byte. The scheme may be in capitals, "localhost" counts as no
// host, and a query or fragment is cut off. A final slash is dropped except for "/" itself, which
// is a valid result here; refusing it as a root is a separate step.
TEST(McpServer, ReadsFolderUris) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file:///home/user/project", "/home/user/project"},
        {"file:///home/user/project/", "/home/user/project"},
        {"FILE://localhost/a%20b/%C3%A9", "/a b/\xC3\xA9"},
        {"file:///", "/"},
        {"file:///a/b?x=1#y", "/a/b"},
        {"file://server/share", std::nullopt},
        {"file:///a%2", std::nullopt},
        {"file:///a%zz", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file:relative", std::nullopt},
        {"https://example.com/a", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [uri, folder] : cases) EXPECT_EQ(api::mcp::folder_of_file_uri(uri), folder) << uri;
}

}  // namespace
}  // namespace kelvara::testing
