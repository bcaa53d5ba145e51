// Opening a project map with validation: the raw check, the building and
// the record check together, as the front ends open files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/same_saved.h"

namespace kelvara::core::input_validation {
namespace {

class ValidatedOpen : public ::testing::Test {
protected:
    static std::string refusal(const std::string& json) {
        try {
            from_dict(from_json(json), true);
        } catch (const ValueError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ValidatedOpen, AcceptsWellFormedAndTolerantFiles) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/project/reference.kelv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& json : {text.str(), std::string("{}"), std::string(R"({"pile_total_length": "12"})"),
                                    std::string(R"({"layers": [{"soil_idx": 1.0}], "options": {"use_pdelta": 1}})"),
                                    std::string(R"({"info": ["a", "b"], "format_version": 4})")})
        EXPECT_EQ(refusal(json), "") << json;
}

// A value that the records cannot hold is refused, never replaced by its
// default behind the user's back.
TEST_F(ValidatedOpen, RefusesWithOneMessage) {
    struct Case {
        std::string json;
        std::string message;
    };
    const Case cases[] = {
        {R"({"sections": [{"type_key": "elastic", "top": "1.5", "bottom": 3, "params": {}}]})",
         "Invalid project data:\nsections[0].top: a finite number is required"},
        {R"({"layers": [{"thickness": "2"}]})", "Invalid project data:\nlayers[0].thickness: a finite number is required"},
        {R"({"options": {"units": "XX"}})",
         "Invalid project data:\noptions.units: 'XX' is not valid; must be one of: SI, US"},
        {R"({"extra": [1]})", "Invalid project data:\nextra: a map of named values is required"},
        {R"({"format_version": 2.5})",
         "Invalid project data:\nformat_version: the format version 2.5 cannot be read; a whole number of 1 or more "
         "is required"},
        {R"({"pile_head_loads": [{"load_type": 6}]})", ""},
    };
    for (const auto& c : cases) {
        std::string got = refusal(c.json);
        if (c.message.empty()) {
            EXPECT_EQ(got.rfind("Invalid project data:\npile_head_loads[0].load_type: ", 0), 0u) << got;
        } else {
            EXPECT_EQ(got, c.message) << c.json;
        }
    }
}

// A whole number that no 64-bit record field can hold passes the file form
// (it is a finite whole number) but must not come out as the field's default.
TEST_F(ValidatedOpen, RefusesWholeNumbersTheRecordsCannotHold) {
    const std::string whole = "a finite whole number is required";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"options": {"n_cycles": 1180591620717411303424}})", "options.n_cycles: " + whole},
        {R"({"options": {"max_iterations": -18446744073709551616}})", "options.max_iterations: " + whole},
        {R"({"options": {"n_cycles": 1e19}})", "options.n_cycles: " + whole},
        {R"({"layers": [{"soil_idx": 1e19}]})", "layers[0].soil_idx: " + whole},
    };
    for (const auto& [json, line] : cases) EXPECT_EQ(refusal(json), "Invalid project data:\n" + line) << json;
    // The largest 64-bit values and whole reals within range still load.
    EXPECT_EQ(refusal(R"({"options": {"n_cycles": 9223372036854774784, "max_iterations": 3.0}})"), "");
}

// Asking for validation is enough: nothing has to be set up beforehand.
TEST_F(ValidatedOpen, ValidatesWithoutAnySetUp) {
    EXPECT_EQ(refusal(R"({"options": {"units": "XX"}})"),
              "Invalid project data:\noptions.units: 'XX' is not valid; must be one of: SI, US");
    EXPECT_EQ(refusal(R"({"layers": [{"thickness": "2"}]})"),
              "Invalid project data:\nlayers[0].thickness: a finite number is required");
}

// What validated reading accepts, the program saves in a form that it
// accepts again: a record without its type key takes the default key, and
// its params are judged against that key.
TEST_F(ValidatedOpen, AcceptedFilesOpenAgainAfterSaving) {
    const std::string head = "Invalid project data:\n";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"sections": [{}]})", head + "sections[0].params.length: the section length is required"},
        {R"({"sections": [{"type_key": "elastic"}]})", head + "sections[0].params.length: the section length is required"},
        {R"({"sections": [["S"]]})", head + "sections[0].params.length: the section length is required"},
        {R"({"sections": [{"top": 0, "bottom": 5}]})", ""},
        {R"({"sections": [["S", "elastic", 1, 4]]})", ""},
        {R"({"sections": [{"params": {"length": 3}}]})", ""},
        {R"({"soils": [{"params": {"eps50": 90}}]})", head + "soils[0].params.eps50: must be at most 0.2"},
        {R"({"soils": [{}]})", ""},
        {R"({"soils": [{"name": "C", "params": {"eps50": 0.01}}]})", ""},
        {R"({"soils": [["C"]]})", ""},
        {R"({"pile_total_length": "12", "layers": [{"soil_idx": 1.0}], "options": {"use_pdelta": 1}})", ""},
        {R"({"py_modifiers": [[1, 2]], "output_depths": [[1]]})", ""},
    };
    for (const auto& [json, message] : cases) {
        EXPECT_EQ(refusal(json), message) << json;
        if (!message.empty()) continue;
        const Project first = from_dict(from_json(json), true);
        const std::string saved = project_to_text(first);
        EXPECT_EQ(refusal(saved), "") << json << " saved as " << saved;
        EXPECT_TRUE(core::project::same_saved(from_dict(from_json(saved), true), first)) << json;
    }
}

TEST_F(ValidatedOpen, WholeNumbersBeyondSixtyFourBitsKeepTheirDigits) {
    const std::string big = "123456789012345678901234567890";
    const Project p = from_dict(from_json("{\"pile_total_length\": " + big + "}"), true);
    const std::string text = project_to_text(p);
    EXPECT_NE(text.find("\"pile_total_length\": " + big + ","), std::string::npos) << text;
    EXPECT_EQ(project_to_text(from_dict(from_json(text), true)), text);
}

TEST_F(ValidatedOpen, AtMostTwentyLinesAndTheCountOfTheRest) {
    std::string layers;
    for (int i = 0; i < 25; ++i) layers += std::string(i ? "," : "") + R"({"thickness": "x"})";
    std::string got = refusal("{\"layers\": [" + layers + "]}");
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 21);
    EXPECT_TRUE(got.ends_with("\n\u2026 and 5 more problems.")) << got;
}

}  // namespace
}  // namespace kelvara::core::input_validation
