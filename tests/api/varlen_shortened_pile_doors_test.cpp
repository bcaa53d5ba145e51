// A variable-length sweep set on a 20 m pile, then the pile shortened to
// 16 m: every door's check names the maximum past the pile, and every door's
// sweep leaves out the lengths the pile no longer has. The refusal of a
// maximum past the pile suggests a value it then takes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/mcp/mcp_tool_bodies.h"
#include "api/session/session.h"

namespace kelvara::api {
namespace {

const std::string EXAMPLE = std::string(KELVARA_TEST_DATA) + "/../../examples/special_analyses.kelv";
constexpr double SHORTENED = 16.0;

void swept_then_shortened(Session& s) {
    for (const std::string& command :
         {"open \"" + EXAMPLE + "\"",
          std::string("set special.var_len_enabled true special.var_len_distribution 1 special.var_len_top 20 "
                      "special.var_len_bottom 10 special.var_len_increment 2"),
          std::string("edit sections 1 length=16")}) {
        const Reply r = s.command(command);
        ASSERT_TRUE(r.ok) << command << ": " << r.text;
    }
    ASSERT_EQ(static_cast<double>(s.project().pile_total_length), SHORTENED);
}

std::vector<double> lengths_of(const core::Value& rows) {
    std::vector<double> out;
    for (const core::Value& row : rows.as_list()) out.push_back(row.as_list().at(0).to_double());
    return out;
}

bool names(const core::Value& findings, const std::string& code) {
    for (const core::Value& f : findings.as_list())
        if (f.as_map().at("code") == core::Value(code)) return true;
    return false;
}

struct Door {
    const char* name;
    std::function<bool(Session&)> check_names_it;
    std::function<std::vector<double>(Session&)> swept_lengths;
};

const Door DOORS[] = {
    {"console",
     [](Session& s) { return s.command("check").text.find("VARLEN-PAST-PILE") != std::string::npos; },
     [](Session& s) {
         const Reply r = s.command("special varlen");
         EXPECT_TRUE(r.ok) << r.text;
         return r.ok ? lengths_of(r.data.as_map().at("varlen")) : std::vector<double>{};
     }},
    {"MCP",
     [](Session& s) { return names(mcp::detail::check_tool(s, {}).as_map().at("findings"), "VARLEN-PAST-PILE"); },
     [](Session& s) {
         const core::Value reply = mcp::detail::run_tool(s, core::Map{{"kind", "varlen"}});
         return lengths_of(reply.as_map().at("result").as_map().at("varlen"));
     }},
};

TEST(VariableLengthOnAShortenedPile, EveryDoorNamesItAndSweepsOnlyLengthsThePileHas) {
    for (const Door& door : DOORS) {
        SCOPED_TRACE(door.name);
        Session s;
        swept_then_shortened(s);
        EXPECT_TRUE(door.check_names_it(s));
        EXPECT_EQ(door.swept_lengths(s), (std::vector<double>{16, 14, 12, 10}));

        // The refusal's example is a maximum it takes; then the sweep starts
        // at the pile's own length and the check is quiet about it.
        const Reply refused = s.command("set special.var_len_top 19");
        ASSERT_FALSE(refused.ok);
        const std::string marker = "e.g. set ";
        const std::size_t at = refused.text.find(marker);
        ASSERT_NE(at, std::string::npos) << refused.text;
        std::string example = refused.text.substr(at + marker.size());
        ASSERT_EQ(example.back(), '.');
        example.pop_back();
        const Reply taken = s.command("set " + example);
        EXPECT_TRUE(taken.ok) << example << ": " << taken.text;
        EXPECT_FALSE(door.check_names_it(s));
        EXPECT_EQ(door.swept_lengths(s), (std::vector<double>{16, 14, 12, 10}));
    }
}

}  // namespace
}  // namespace kelvara::api
