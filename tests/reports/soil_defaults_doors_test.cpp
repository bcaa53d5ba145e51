// The defaults of zero soil fields as the input echo gives them at its
// doors: the inputtext command and an assistant's command through the MCP
// tools. Each says the value the run takes where the material lies, and
// for a sand across the water table both values with their depths.
#include <gtest/gtest.h>

#include <string>

#include "api/mcp_test_support.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "reports/export/session_report.h"

namespace kelvara::reports {
namespace {

using core::Map;
using core::Value;

// A loose sand (k left at zero) 0–6 m across the water table at 2 m, and
// the same sand again as its own material wholly below it, 6–8 m.
core::Project sands() {
    core::Project p;
    p.options.units = "SI";
    core::project::SoilMaterial sand;
    sand.name = "Across";
    sand.model_key = "sand_reese";
    sand.gamma_unsat = 17.0;
    sand.gamma_sat = 19.0;
    sand.params = Map{{"phi", 30.0}, {"k", 0.0}};
    core::project::SoilMaterial below = sand;
    below.name = "Below";
    p.soils = {sand, below};
    core::project::Layer top, bottom;
    top.thickness = 6.0;
    top.soil_idx = 0;
    bottom.thickness = 2.0;
    bottom.soil_idx = 1;
    p.layers = {top, bottom};
    p.water_table_depth = 2.0;
    return p;
}

constexpr const char* ACROSS =
    "Across — Subgrade modulus, k (Es = k·x): default 12946.4 kN/m³ above the water table (0–2 m), "
    "9377.13 kN/m³ below it (2–6 m).";

class SoilDefaultsDoors : public api::mcp::testing_support::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        attach_report_layer(session_);
        session_.replace_project(sands());
    }
    // The first line of text that starts with start.
    static std::string line_of(const std::string& text, const std::string& start) {
        const std::size_t at = text.find("\n" + start);
        if (at == std::string::npos) return {};
        return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    }
    static void expect_defaults_in(const std::string& text) {
        EXPECT_NE(text.find(std::string("\n") + ACROSS + "\n"), std::string::npos) << text;
        // Each row's cell, whole within the text table's columns.
        EXPECT_NE(line_of(text, "Across ").find("  0 (default 12946.4 / 9377.13)  "), std::string::npos) << text;
        EXPECT_NE(line_of(text, "Below ").find("  0 (default 9377.13)  "), std::string::npos) << text;
    }
};

TEST_F(SoilDefaultsDoors, TheInputTextCommand) {
    const api::Reply r = session_.command("inputtext");
    ASSERT_TRUE(r.ok) << r.text;
    expect_defaults_in(r.text);
}

TEST_F(SoilDefaultsDoors, AnAssistantsCommandThroughTheTools) {
    const Value reply = call("kelvara_command", Map{{"command", Value("inputtext")}});
    ASSERT_EQ(reply["ok"], Value(true));
    expect_defaults_in(reply["text"].as_text());
}

}  // namespace
}  // namespace kelvara::reports
