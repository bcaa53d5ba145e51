// A fixture for the MCP tool tests: a fresh session in place of the tools'
// own, no window forwarding, the once-only note armed again and the command
// history in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "history_test_folder.h"

namespace kelvara::api::mcp::testing_support {

class ToolTest : public api::testing_support::HistoryFolderTest {
protected:
    void SetUp() override {
        HistoryFolderTest::SetUp();
        set_window_forwarding(false);
        detail::reset_window_note();
        swap_.emplace(session_);
    }
    void TearDown() override {
        swap_.reset();
        set_window_forwarding(false);
        HistoryFolderTest::TearDown();
    }

    core::Value call(std::string_view tool, const core::Map& args = {}) { return call_tool(tool, args); }
    // The "error" of a reply that must have failed.
    static std::string error_of(const core::Value& reply) {
        EXPECT_EQ(reply["ok"], core::Value(false));
        const core::Value* e = reply.get("error");
        return e != nullptr && e->is_text() ? e->as_text() : "(no error)";
    }

    Session session_;
    std::optional<SessionSwap> swap_;
};

}  // namespace kelvara::api::mcp::testing_support
