/*
 * Serves lookups from function-local statics, each built on its first use and shared by the whole
 * process.
 */
#include "api/mcp_tools.h"

#include "api/command_error.h"
#include "api/session.h"

namespace kelvara::api::mcp {

// Placeholder until the tool bodies land.
const std::string& instructions() {
    static const std::string text;
    return text;
}

const std::vector<ToolInfo>& tools() {
    static const std::vector<ToolInfo> table;
    return table;
}

const ToolInfo* find_tool(std::string_view name) {
    // The pointer returned points into the static table, so it outlives the call.
    for (const ToolInfo& t : tools())
        if (t.name == name) return &t;
    return nullptr;
}

core::Value call_tool(std::string_view name, const core::Map&) {
    throw CommandError("Unknown tool " + std::string(name));
}

namespace {
bool g_forwarding = false;
}

void set_window_forwarding(bool on) { g_forwarding = on; }
bool window_forwarding() { return g_forwarding; }

Session& tool_session() {
    // Built by the first caller; later calls get this same object, so state carries over between
    // them.
    static Session session;
    return session;
}

}  // namespace kelvara::api::mcp
