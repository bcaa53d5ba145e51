// Numbers that would travel silently into every curve are refused where the
// model is built, with the field and the layer named.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

// NaN fails every ordered comparison, so a check written as a plain range test can let it pass;
// hence its own cases below.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Returns the text of the refusal, or a marker that matches no message when the build succeeds.
// Other exception types are not caught and fail the test, so the type is checked along with the
// text.
std::string error_message_of(const Project& p) {
    try {
        build_model(p);
    } catch (const ValueError& e) {
        return e.what();
    }
    return "(built)";
}

TEST(InputGuard, NonFiniteStrengthFromTheFile) {
    // The same check for a value that arrives through the file reader; the layer is counted from 1
    // in the message.
    const Project p = test::read_input("nan_strength.json");
    EXPECT_EQ(error_message_of(p),
              "Soil layer 2 ('Soft bed'): the parameter 'cu' of soil 'Clay' must be a finite number (entered nan).");
}

TEST(InputGuard, FieldsAndLayersNamed) {
    // The starting project is valid, so each refusal below comes from the one field that is
    // changed.
    const Project base = test::make_pile(10.0, 10, {{3.0, test::ground("sand_reese", {{"phi", 32.0}}, 18, 20, "Sand")},
                                                {20.0, test::ground("soft_clay", {{"cu", 20.0}}, 18, 19, "Clay")}});
    // One change to the project and the full message it must cause.
    struct Scenario {
        std::function<void(Project&)> modify;
        std::string message;
    };
    // Texts are compared in full, including how the number is written: a real shows as -5.0, inf
    // or nan, a count as -3. The largest count does not fit into 32 bits and must be reported
    // unshortened.
    const Scenario cases[] = {
        {[](Project& p) { p.pile_total_length = NaN; },
         "pile_total_length: the pile length must be a finite number greater than zero (entered nan)."},
        {[](Project& p) { p.pile_total_length = -5.0; },
         "pile_total_length: the pile length must be a finite number greater than zero (entered -5.0)."},
        {[](Project& p) { p.pile_total_length = INFINITY; },
         "pile_total_length: the pile length must be a finite number greater than zero (entered inf)."},
        {[](Project& p) { p.options.n_increments = -3; },
         "n_increments: the number of pile increments must not be negative (entered -3)."},
        {[](Project& p) { p.options.n_increments = MAX_INCREMENTS + 1; },
         "n_increments: the pile can be divided into at most 10000 increments (entered 10001)."},
        {[](Project& p) { p.options.n_increments = 1'000'000'000'000'000'000; },
         "n_increments: the pile can be divided into at most 10000 increments (entered 1000000000000000000)."},
        {[](Project& p) { p.layers[0].thickness = NaN; },
         "Soil layer 1 ('Layer 1'): the thickness must be a finite number (entered nan)."},
        {[](Project& p) { p.layers[1].z_bot = INFINITY; },
         "Soil layer 2 ('Layer 2'): the bottom depth must be a finite number (entered inf)."},
        {[](Project& p) { p.soils[1].gamma_sat = -INFINITY; },
         "Soil layer 2 ('Layer 2'): the unit weight gamma_sat of soil 'Clay' must be a finite number (entered "
         "-inf)."},
        {[](Project& p) { p.soils[0].gamma_unsat = NaN; },
         "Soil layer 1 ('Layer 1'): the unit weight gamma_unsat of soil 'Sand' must be a finite number (entered "
         "nan)."},
        {[](Project& p) { p.soils[0].params.set("phi", INFINITY); },
         "Soil layer 1 ('Layer 1'): the parameter 'phi' of soil 'Sand' must be a finite number (entered inf)."},
    };
    for (const Scenario& k : cases) {
        // A fresh copy for each case; otherwise the first bad field would stay and be reported
        // again in place of the next.
        Project p = base;
        k.modify(p);
        EXPECT_EQ(error_message_of(p), k.message);
    }
    // A zero length is the documented default pile of 1.0; a soil no layer
    // uses is not looked at.
    Project zero_case = base;
    zero_case.pile_total_length = 0.0;
    // Zero is accepted where -5.0 is refused, so the check on the length must let exactly zero
    // through.
    EXPECT_EQ(build_model(zero_case).length, 1.0);
    Project detached = base;
    // The soil is appended to the list without a layer that refers to it, so its NaN cannot reach
    // a curve.
    detached.soils.push_back(test::ground("soft_clay", {{"cu", NaN}}));
    EXPECT_NO_THROW(build_model(detached));
}

TEST(InputGuard, WidthThatIsNotAPositiveNumber) {
    Project p = test::make_pile(10.0, 10, {{20.0, test::ground("soft_clay", {{"cu", 20.0}})}});
    p.sections[0].params.set("diameter", NaN);
    // Just the section's name is looked for, so the rest of the wording is free to change.
    EXPECT_NE(error_message_of(p).find("'S'"), std::string::npos);
    // Unlike the length, a width of zero has no default and is refused. INFINITY is a float, so
    // the cast gives the braced list a single element type.
    for (double d : {0.0, -600.0, double(INFINITY)}) {
        p.sections[0].params.set("diameter", d);
        EXPECT_THROW(build_model(p), ValueError) << d;
    }
}

}  // namespace
}  // namespace kelvara::core::model
