// The body of an MCP tool call, {"name": ..., "arguments": {...}}, with
// edge numbers put in place of "#0".."#9", run by the tool on a session of
// an example project: the tools that change or read the project in memory,
// and the command tool with the commands the script target allows. Refusals
// are replies; an exception escaping, a crash, or a unit conversion that
// says it succeeded while storing an infinity is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/history/command_history.h"
#include "api/mcp/mcp_tools.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "edge_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara;
    const std::string body = fuzz::with_edge_numbers({reinterpret_cast<const char*>(data), size});
    core::Value call;
    try {
        call = core::from_json(body, core::JsonKeys::Unique);
    } catch (const core::Error&) {
        return 0;
    }
    if (!call.is_map()) return 0;
    const core::Value* name = call.as_map().get("name");
    const core::Value* arguments = call.as_map().get("arguments");
    if (name == nullptr || !name->is_text() || arguments == nullptr || !arguments->is_map()) return 0;
    const std::string tool = name->as_text();
    const core::Map& args = arguments->as_map();
    if (tool == "kelvara_project") {
        const core::Value* action = args.get("action");
        if (action == nullptr || !action->is_text() || (action->as_text() != "units" && action->as_text() != "info"))
            return 0;
    } else if (tool == "kelvara_command") {
        const core::Value* command = args.get("command");
        if (command == nullptr || !command->is_text() || !fuzz::allowed_command(command->as_text())) return 0;
    } else if (tool != "kelvara_model" && tool != "kelvara_status" && tool != "kelvara_check") {
        return 0;
    }
    api::Session session{core::Project(fuzz::example_project())};
    fuzz::reach_no_file(session);
    const api::mcp::SessionSwap swap(session);
    api::command_history::Hold unrecorded;
    const std::size_t before = fuzz::infinities(session.project());
    try {
        const core::Value reply = api::mcp::call_tool(tool, args);
        const core::Value* ok = reply.is_map() ? reply.as_map().get("ok") : nullptr;
        if (ok != nullptr && *ok == core::Value(true) && body.find("units") != std::string::npos)
            fuzz::require_no_new_infinity(before, session.project());
    } catch (const core::Error&) {
    }
    return 0;
}
