// One line of the MCP framing: the bounded scan of its size, the message
// read as JSON, its protocol version and the arguments of a tool call
// checked against every tool of the program. Refusals are the program's
// own errors; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/mcp/mcp_server_detail.h"
#include "api/mcp/mcp_tools.h"
#include "core/base/errors.h"
#include "core/base/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    try {
        if (api::mcp::detail::holds_more_values_than(line, 100000)) return 0;
        const core::Value message = core::from_json(line);
        if (!message.is_map()) return 0;
        const core::Value* params = message.as_map().get("params");
        if (!params || !params->is_map()) return 0;
        (void)api::mcp::detail::negotiate_version(params->as_map().get("protocolVersion"));
        const core::Value* arguments = params->as_map().get("arguments");
        if (!arguments || !arguments->is_map()) return 0;
        for (const api::mcp::ToolInfo& tool : api::mcp::tools()) {
            core::Map checked;
            (void)api::mcp::detail::check_arguments(tool, arguments->as_map(), checked);
        }
        (void)api::mcp::detail::message_line(message);
    } catch (const core::Error&) {
    }
    return 0;
}
