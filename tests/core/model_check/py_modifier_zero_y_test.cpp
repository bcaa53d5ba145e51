// A project file whose third p-y modification row has a y-multiplier of 0,
// as older versions saved it: it opens, the model check names the row, and
// building the model refuses it; nothing on the way gives a NaN.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/model/build_model.h"
#include "core/model_check/check_model.h"

namespace kelvara::core::model_check {
namespace {

Project open_validated(const std::string& name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/model_check/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return input_validation::from_dict(from_json(text.str()), true);
}

TEST(PyModifierZeroY, OpensIsReportedAndIsRefusedByTheModelBuilder) {
    const Project p = open_validated("py_modifier_zero_y.json");
    ASSERT_EQ(p.py_modifiers.size(), 3u);
    EXPECT_EQ(static_cast<double>(p.py_modifiers[2].y_mult), 0.0);

    for (bool quick : {true, false}) {
        std::vector<std::string> y_findings;
        for (const model_check::CheckFinding& t : model_check::check_model(p, quick))
            if (t.code() == "PYMULT-Y") y_findings.push_back(t.message());
        EXPECT_EQ(y_findings,
                  std::vector<std::string>{"p-y modification factors, row 3: the y-multiplier (0) is not valid."})
            << (quick ? "quick" : "full");
    }

    try {
        model::build_model(p);
        ADD_FAILURE() << "the model was built";
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "p-y modification factors, row 3: the y-multiplier must be greater than zero (entered 0).");
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
