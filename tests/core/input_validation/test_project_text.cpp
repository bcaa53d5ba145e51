// Reading a project file's text with its levels taken straight into
// records opens every file as reading its whole map does: the same
// project, saved to the same bytes, or the same refusal in the same words.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

namespace kelvara::core::input_validation {
namespace {

// The reference project with `levels` (JSON text) as its load test's
// levels, bending moments on; without `format` in the older layout.
std::string text_with_levels(const std::string& levels, bool format = true) {
    // Binary mode keeps the line feeds as stored, which the search for the format member below
    // relies on.
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/project/reference.kelv", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const std::string points = "\"points\": [],";
    const std::size_t at = text.find(points);
    // An ASSERT cannot be used in a function that returns a value. If the pattern is missing, this
    // records the failure and the replace that follows throws std::out_of_range.
    EXPECT_NE(at, std::string::npos);
    // The levels go in verbatim, so a case can also close the list early and open a second one, as
    // the duplicate key fault does.
    text.replace(at, points.size(), "\"has_bending\": true, \"points\": [" + levels + "],");
    // The reference has "has_bending" earlier: drop it for one key.
    const std::size_t earlier = text.find("\"has_bending\": false,");
    EXPECT_NE(earlier, std::string::npos);
    text.erase(earlier, std::string("\"has_bending\": false,").size());
    // The pattern takes in the comma before the member, so that erasing it leaves valid JSON. It
    // is looked up even when the member is kept.
    const std::string format_member = ",\n    \"format\": 2";
    const std::size_t fmt = text.find(format_member);
    EXPECT_NE(fmt, std::string::npos);
    if (!format) text.erase(fmt, format_member.size());
    return text;
}

// What opening the text gives: the project's file text, or the refusal.
struct Opened {
    // One of the two strings is left empty: a refusal clears the text, and an empty refusal means
    // that the project opened.
    std::string text;
    std::string refusal;
};

// The yardstick for the other reader. Unique keys are demanded here, so that a key given twice is
// a refusal to compare with.
Opened open_whole(const std::string& text) {
    try {
        return {project::project_to_text(from_dict(from_json(text, JsonKeys::Unique), true)), ""};
    } catch (const Error& e) {
        // The kind of error goes in front, so the same words thrown as another kind do not count
        // as equal.
        return {"", std::string(e.kind_name()) + ": " + e.what()};
    }
}

// The count is read before the data is moved into from_dict. If reading the text itself throws, it
// is not written at all, so callers set it to 0 first.
Opened open_taking(const std::string& text, std::size_t* taken) {
    try {
        ProjectFileData data = read_project_text(text);
        *taken = data.levels.size();
        return {project::project_to_text(from_dict(std::move(data), true)), ""};
    } catch (const Error& e) {
        return {"", std::string(e.kind_name()) + ": " + e.what()};
    }
}

// The shape that is taken straight into records: these four keys in this order, with finite
// numbers. The cases below mostly depart from it in one respect.
const std::string PLAIN = R"({"x": 1.5, "y": 0.25, "moment": [], "deflection": []})";

struct LevelCase {
    const char* name;
    std::string levels;
    // Independent of being refused: a level with its keys in another order is not taken, yet its
    // file still opens.
    bool taken;
    bool refused;
};

TEST(ProjectTextLevels, EveryFileOpensAsItsWholeMapOpens) {
    const LevelCase cases[] = {
        {"plain", PLAIN + ", " + PLAIN, true, false},
        {"whole numbers and profiles",
         R"({"x": 2, "y": -3, "moment": [{"x": 0, "y": 1.25}, {"x": 0.5, "y": 7}], "deflection": [{"x": 1e-9, "y": 0}]})",
         true, false},
        {"not a number", R"({"x": NaN, "y": 0.25, "moment": [], "deflection": []})", false, true},
        {"an infinity in a profile", R"({"x": 1, "y": 2, "moment": [{"x": 0, "y": 1e400}], "deflection": []})",
         false, true},
        {"a numeric text", R"({"x": "1.5", "y": 0.25, "moment": [], "deflection": []})", false, true},
        {"a truth value", R"({"x": true, "y": 0.25, "moment": [], "deflection": []})", false, true},
        {"a key left out", R"({"x": 1.5, "y": 0.25, "moment": []})", false, false},
        {"a key of its own", R"({"x": 1.5, "y": 0.25, "moment": [], "deflection": [], "note": "a"})", false, false},
        {"keys in another order", R"({"y": 0.25, "x": 1.5, "moment": [], "deflection": []})", false, false},
        {"a point with three keys", R"({"x": 1, "y": 2, "moment": [{"x": 0, "y": 1, "z": 2}], "deflection": []})",
         false, false},
        {"beyond 64 bits", R"({"x": 123456789012345678901234567890, "y": 0.25, "moment": [], "deflection": []})",
         false, false},
        {"a list for a level", "[1.5, 0.25]", false, false},
        {"null for a level", "null", false, true},
        {"a bad level after plain ones", PLAIN + ", " + PLAIN + R"(, {"x": NaN, "y": 1, "moment": [], "deflection": []})",
         false, true},
        {"a level of another make after a plain one", PLAIN + R"(, {"x": 1, "y": 2})", false, false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = text_with_levels(c.levels);
        std::size_t taken = 0;
        const Opened whole = open_whole(text);
        const Opened taking = open_taking(text, &taken);
        EXPECT_EQ(taking.refusal, whole.refusal);
        EXPECT_EQ(taking.text, whole.text);
        EXPECT_EQ(!whole.refusal.empty(), c.refused) << whole.refusal;
        // Taking is all or nothing. Two plain levels followed by one with NaN must give a count of
        // 0, not 2.
        EXPECT_EQ(taken > 0, c.taken && !c.refused);
    }
}

TEST(ProjectTextLevels, TheOlderLayoutOfTakenLevelsIsMigrated) {
    // Without "format" the levels were bending-moment pairs of one level.
    const std::string text = text_with_levels(PLAIN + ", " + PLAIN, false);
    std::size_t taken = 0;
    const Opened whole = open_whole(text);
    // Without this, two refusals could pass as equal, since both would have an empty text.
    ASSERT_EQ(whole.refusal, "");
    EXPECT_EQ(open_taking(text, &taken).text, whole.text);
    // Both levels must still have been taken, or the comparison above would not have exercised the
    // migration of taken records.
    EXPECT_EQ(taken, 2u);
}

TEST(ProjectTextLevels, FaultsOfTheTextAreToldAsReadingTellsThem) {
    const std::string faults[] = {
        // A key given twice inside a level, and the list given twice.
        text_with_levels(R"({"x": 1.5, "x": 1.5, "y": 0.25, "moment": [], "deflection": []})"),
        text_with_levels(PLAIN + "], \"points\": [" + PLAIN),
        // Broken after the levels were taken.
        text_with_levels(PLAIN) + ",",
        text_with_levels(PLAIN + ", {\"x\": 1.5 \"y\": 2}"),
    };
    for (const std::string& text : faults) {
        std::size_t taken = 0;
        const Opened whole = open_whole(text);
        // Each text must really be faulty; otherwise two empty refusals would match and prove
        // nothing.
        ASSERT_NE(whole.refusal, "");
        EXPECT_EQ(open_taking(text, &taken).refusal, whole.refusal);
    }
}

TEST(ProjectTextLevels, TheSavedPartsAreTheWholeMapsText) {
    const std::string text =
        text_with_levels(PLAIN + R"(, {"x": 2, "y": 3, "moment": [{"x": 0, "y": 1.25}], "deflection": []})");
    const Project p = from_dict(read_project_text(text), true);
    const Value whole(project::to_dict(p));
    const project::ProjectMapParts parts = project::to_dict_parts(p);
    // The levels must be held apart from the rest of the map, or the comparisons below would not
    // test the joining of the two.
    EXPECT_EQ(parts.levels.size(), 2u);
    EXPECT_EQ(project::project_map_to_text(parts), project::project_map_to_text(whole));
    const JsonTextSize measured = project::project_map_text_size(parts);
    const JsonTextSize of_whole = project::project_map_text_size(whole);
    // The measured size has to agree with the whole map's in bytes and in line feeds, not just in
    // the text written.
    EXPECT_EQ(measured.bytes, of_whole.bytes);
    EXPECT_EQ(measured.line_feeds, of_whole.line_feeds);
    EXPECT_TRUE(project::whole_map(parts) == whole);
    EXPECT_NO_THROW(require_reopenable(parts));
}

TEST(ProjectTextLevels, APartsSaveIsRefusedInTheWholeMapsWords) {
    Project p = from_dict(read_project_text(text_with_levels(PLAIN + ", " + PLAIN)), true);
    // Generic, so that one body serves both the whole map and the parts. It returns an empty
    // string when the save is accepted, and an error other than ValueError escapes and fails the
    // test.
    const auto refusal = [](const auto& saved) {
        try {
            require_reopenable(saved);
        } catch (const ValueError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Set after opening, because a file with NaN in a level would already have been refused on
    // reading.
    p.load_test.points.edit(1).y = std::numeric_limits<double>::quiet_NaN();
    p.options.loading_type = "no such loading";
    // The first pass has two faults, the NaN level and the loading type, so it also pins which one
    // is told. The second pass has the loading type alone.
    for (const char* what : {"a level and the rest refused", "the rest alone refused, the levels fine"}) {
        SCOPED_TRACE(what);
        const std::string whole = refusal(Value(project::to_dict(p)));
        EXPECT_NE(whole, "");
        EXPECT_EQ(refusal(project::to_dict_parts(p)), whole);
        // Mends the level for the second pass; the loading type stays wrong.
        p.load_test.points.edit(1).y = 0.5;
    }
}

}  // namespace
}  // namespace kelvara::core::input_validation
