// A tool call through the MCP server, over pipes in this process, against
// the session call it wraps: "status" (where the protocol is nearly all of
// the cost) and "run" on the five-layer project with its ten load cases in
// 100 increments. The difference of the figures is what the protocol costs:
// the request's parsing and argument check, the hand-over to the worker
// thread, the reply's JSON text and the round trip through the pipes.
// The program's own table adds the guard: its lock, the history record
// (written to a scratch folder here) and the equivalent command.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "api/mcp/mcp_server.h"
#include "api/session/session.h"
#include "support/five_layer_project.h"

namespace {

using namespace kelvara;
using api::mcp::ParamType;
using core::Map;
using core::Value;

// The two tools as thin layers over one session, like the program's.
class SessionTools : public api::mcp::ToolTable {
public:
    explicit SessionTools(api::Session& session) : session_(session) {}
    const std::vector<api::mcp::ToolInfo>& tools() const override { return table_; }
    const std::string& instructions() const override { return instructions_; }
    Value call(const api::mcp::ToolInfo& tool, const Map&) override {
        if (tool.name == "kelvara_status") return Map{{"ok", true}, {"status", session_.status()}};
        return Map{{"ok", true}, {"summary", session_.run()}};
    }

private:
    api::Session& session_;
    std::vector<api::mcp::ToolInfo> table_{
        {"kelvara_status", "Session state.", {}},
        {"kelvara_run", "Runs the analysis.",
         {{"kind", ParamType::String, Value("analysis")}, {"force", ParamType::Boolean, Value(false)}}}};
    std::string instructions_;
};

// A server on two pipes; each exchange writes one request and reads one line.
class Client {
public:
    explicit Client(api::mcp::ToolTable& table) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        to_server_ = in[1];
        from_server_ = out[0];
        api::mcp::ServerOptions options;
        options.working_folder = "/";
        server_ = std::thread([&table, options, in_fd = in[0], out_fd = out[1]] {
            api::mcp::serve(table, in_fd, out_fd, options);
            ::close(in_fd);
            ::close(out_fd);
        });
    }
    ~Client() {
        ::close(to_server_);
        server_.join();
        ::close(from_server_);
    }

    const std::string& exchange(const std::string& line) {
        if (::write(to_server_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("write");
        reply_.clear();
        for (;;) {
            if (!pending_.empty()) {
                const std::size_t end = pending_.find('\n');
                if (end != std::string::npos) {
                    reply_.assign(pending_, 0, end);
                    pending_.erase(0, end + 1);
                    return reply_;
                }
            }
            char chunk[65536];
            const ssize_t n = ::read(from_server_, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("the server ended");
            pending_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int to_server_, from_server_;
    std::thread server_;
    std::string pending_, reply_;
};

std::string call_line(const char* tool) {
    return std::string(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")") + tool +
           R"(","arguments":{}}})" + "\n";
}

void check(benchmark::State& st, const std::string& reply) {
    if (reply.find(R"("isError":false)") == std::string::npos) st.SkipWithError(reply.substr(0, 200).c_str());
}

void BM_mcp_status_call(benchmark::State& st) {
    api::Session session(bench::five_layer_project_with_cases(100));
    SessionTools tools(session);
    Client client(tools);
    const std::string line = call_line("kelvara_status");
    for (auto _ : st) check(st, client.exchange(line));
}
BENCHMARK(BM_mcp_status_call)->Unit(benchmark::kMicrosecond);

void BM_session_status(benchmark::State& st) {
    api::Session session(bench::five_layer_project_with_cases(100));
    for (auto _ : st) {
        Map status = session.status();
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_session_status)->Unit(benchmark::kMicrosecond);

void BM_mcp_run_call(benchmark::State& st) {
    api::Session session(bench::five_layer_project_with_cases(100));
    SessionTools tools(session);
    Client client(tools);
    const std::string line = call_line("kelvara_run");
    for (auto _ : st) check(st, client.exchange(line));
}
BENCHMARK(BM_mcp_run_call)->Unit(benchmark::kMillisecond);

void BM_session_run(benchmark::State& st) {
    api::Session session(bench::five_layer_project_with_cases(100));
    for (auto _ : st) {
        core::List rows = session.run();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_session_run)->Unit(benchmark::kMillisecond);

// The program's table on its own session, recording into a scratch folder.
void BM_mcp_program_tools_call(benchmark::State& st, const char* tool) {
    if (api::mcp::find_tool(tool) == nullptr) {
        st.SkipWithError("the program's tool table has no such tool");
        return;
    }
    char folder[] = "/tmp/kelvara-bench-mcp-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        st.SkipWithError("no scratch folder");
        return;
    }
    ::setenv("KELVARA_SETTINGS_DIR", folder, 1);
    api::mcp::set_window_forwarding(false);
    api::mcp::tool_session().replace_project(bench::five_layer_project_with_cases(100));
    Client client(api::mcp::program_tools());
    const std::string line = call_line(tool);
    for (auto _ : st) check(st, client.exchange(line));
    ::unsetenv("KELVARA_SETTINGS_DIR");
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_mcp_program_tools_call, status, "kelvara_status")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_mcp_program_tools_call, run, "kelvara_run")->Unit(benchmark::kMillisecond);

}  // namespace
