// A number at the edge of the floating-point range never becomes an
// infinity the project keeps: `set` refuses it at the console and through
// the assistant's tools, a file carrying one is an error of the check, and
// a unit conversion that would make one refuses, names it and leaves the
// project as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "mcp_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;

std::string example_file(const char* name) { return std::string(KELVARA_TEST_DATA) + "/../../examples/" + name; }

Value read_project_map() {
    std::ifstream in(example_file("soft_clay_pile.kelv"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return core::from_json(text);
}

struct EdgeCase {
    const char* path;   // the field, as set and the check name it
    double value;
    const char* limit;  // the refusal's phrase
    const char* before; // a value to set first ("" for none)
};

const EdgeCase EDGE_CASES[] = {
    {"top_elevation", 1.7e308, "lies past the physical limit of 100000 m", ""},
    {"elevation_shift", -1.7e308, "lies past the physical limit of 100000 m", ""},
    {"special.sd_v1", 1.7e308, "lies past the physical limit of 1e+09 kN", ""},
    {"special.sd_v1", 1.7e308, "lies past the physical limit of 1000 m", "special.sd_load_type 4"},
};

class OverflowDoors : public mcp::testing_support::ToolTest {
protected:
    Reply command(const std::string& text) { return session_.command(text); }
    void command_ok(const std::string& text) {
        const Reply r = command(text);
        ASSERT_TRUE(r.ok) << text << "\n" << r.text;
    }
    testing::TempDir dir_;
};

TEST_F(OverflowDoors, SetRefusesAnEdgeNumberAtTheConsoleAndThroughTheTools) {
    for (const EdgeCase& c : EDGE_CASES)
        for (const char* door : {"console", "mcp"}) {
            SCOPED_TRACE(std::string(door) + ": " + c.path);
            command_ok("open '" + example_file("soft_clay_pile.kelv") + "'");
            if (*c.before) command_ok(std::string("set ") + c.before);
            const Value old = session_.get(c.path);
            std::string said;
            if (std::string(door) == "console") {
                const Reply r = command(std::string("set ") + c.path + " " + core::repr_float(c.value));
                EXPECT_FALSE(r.ok);
                said = r.text;
            } else {
                said = error_of(call("kelvara_model", Map{{"action", "set"}, {"values", Map{{c.path, c.value}}}}));
            }
            EXPECT_NE(said.find(std::string(c.path) + " " + c.limit), std::string::npos) << said;
            EXPECT_EQ(session_.get(c.path), old);
        }
}

// A file is not typed through `set`: the check names the value, and a
// conversion refuses it without touching the project.
TEST_F(OverflowDoors, AFileCarryingAnEdgeNumberIsCheckedAndNeverConverted) {
    for (const EdgeCase& c : EDGE_CASES) {
        SCOPED_TRACE(c.path);
        Value project = read_project_map();
        const std::string field(c.path);
        Map* owner = &project.as_map();
        std::string key = field;
        if (field.rfind("special.", 0) == 0) {
            owner = &project.as_map()["special"].as_map();
            key = field.substr(std::string("special.").size());
            if (*c.before) owner->set("sd_load_type", 4);
        }
        owner->set(key, c.value);
        const std::string path = (dir_ / "edge.kelv").string();
        std::ofstream(path) << core::to_json(project);
        command_ok("open '" + path + "'");
        const std::string checked = command("check").text;
        EXPECT_NE(checked.find("ERROR VALUE-PHYSICAL: " + field + " = " + core::format_float(c.value, ".6g") + " " + c.limit), std::string::npos)
            << checked;
        for (const char* door : {"console", "mcp"}) {
            std::string said;
            if (std::string(door) == "console") {
                const Reply r = command("units US");
                EXPECT_FALSE(r.ok);
                said = r.text;
            } else {
                said = error_of(call("kelvara_project", Map{{"action", "units"}, {"units", "US"}}));
            }
            EXPECT_NE(said.find(field + " = "), std::string::npos) << said;
            EXPECT_NE(said.find("nothing was converted"), std::string::npos) << said;
            EXPECT_EQ(session_.project().options.units, "SI");
            EXPECT_EQ(session_.get(c.path), Value(c.value));
        }
    }
}

// A format-1 file keeps its soil movements in metres, read in millimetres:
// one too large for that is told so, not as a value that is not finite.
TEST_F(OverflowDoors, AFormatOneMovementTooLargeForMillimetresHasItsOwnSentence) {
    Value project = read_project_map();
    project.as_map().set("format_version", 1);
    project.as_map().set("soil_movements", Value(core::List{Value(Map{{"depth", 1.0}, {"movement", 1e306}})}));
    const std::string path = (dir_ / "old.kelv").string();
    std::ofstream(path) << core::to_json(project);
    const Reply r = command("open '" + path + "'");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("soil_movements[0].movement: 1e+306 m is too large to be read in mm"), std::string::npos)
        << r.text;
    EXPECT_EQ(r.text.find("a finite number is required"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace kelvara::api
