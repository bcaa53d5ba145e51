// The prestress force at 70 % of the strands' breaking force, reached by
// every door: the set command, the collection edit and the assistant's
// model tool take the word "70%" for a prestressed section's force and
// store what the section editor's "Compute 70% Prestress Force and
// Stress" button stores; the model check then no longer warns of a
// prestressed section without prestress.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/catalog/prestress_force.h"
#include "core/model_check/check_model.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;

bool warns_of_no_prestress(const core::Project& p) {
    for (const core::model_check::CheckFinding& f : core::model_check::check_model(p))
        if (f.code() == "PS-FORCE-ZERO") return true;
    return false;
}

class PrestressForceWord : public mcp::testing_support::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(session_.command("edit sections 1 type=square_ps width=450 n_strands=12").ok);
    }
    double stored_force() const { return session_.project().sections[0].params.get("ps_force")->to_double(); }
    // The force of a 450 mm square pile with 12 half-inch strands of the
    // default 300 ksi grade: 12 × 0.7 × 2068.4 MPa × 98.7 mm².
    static constexpr double SEVENTY = 1715.0563;
};

TEST_F(PrestressForceWord, EveryDoorStoresTheEditorsSeventyPercentForce) {
    EXPECT_TRUE(warns_of_no_prestress(session_.project()));
    const double editor = core::catalog::seventy_percent_prestress_force(session_.project().sections[0].params, "SI");
    EXPECT_NEAR(editor, SEVENTY, 5e-5);

    struct Door {
        const char* what;
        std::function<bool()> give;
    };
    const std::vector<Door> doors = {
        {"set", [this]() { return session_.command("set sections[1].params.ps_force=70%").ok; }},
        {"edit", [this]() { return session_.command("edit sections 1 ps_force=70%").ok; }},
        {"model tool set",
         [this]() {
             return call("kelvara_model", Map{{"action", "set"}, {"values", Map{{"sections[1].params.ps_force", "70%"}}}})
                        ["ok"] == Value(true);
         }},
        {"model tool edit",
         [this]() {
             return call("kelvara_model", Map{{"action", "edit"},
                                                {"target", "sections"},
                                                {"index", 1},
                                                {"values", Map{{"ps_force", " 70% "}}}})["ok"] == Value(true);
         }},
    };
    for (const Door& d : doors) {
        ASSERT_TRUE(session_.command("set sections[1].params.ps_force=0").ok);
        ASSERT_TRUE(d.give()) << d.what;
        EXPECT_EQ(stored_force(), editor) << d.what;
        EXPECT_FALSE(warns_of_no_prestress(session_.project())) << d.what;
    }
}

TEST_F(PrestressForceWord, TheWordFollowsTheStrandsAndIsNoNumberElsewhere) {
    ASSERT_TRUE(session_.command("edit sections 1 n_strands=8").ok);
    ASSERT_TRUE(session_.command("edit sections 1 ps_force=70%").ok);
    EXPECT_NEAR(stored_force(), SEVENTY * 8.0 / 12.0, 5e-4);
    // Only the prestress force knows the word.
    EXPECT_FALSE(session_.command("edit sections 1 ps_loss_frac=70%").ok);
    EXPECT_FALSE(session_.command("edit sections 1 type=round_concrete diameter=600 fc=70%").ok);
}

}  // namespace
}  // namespace kelvara::api
