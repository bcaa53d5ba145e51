// The usual range of one parameter of a soil law: the values its test data
// cover, outside which the model check warns after the run.
#pragma once

#include <string>
#include <string_view>

namespace kelvara::core::soil_models {

struct UsualRange {
    // Its ends in the stored base units of one unit system.
    struct Limits {
        double lo = 0.0;
        double hi = 0.0;
        constexpr bool operator==(const Limits&) const = default;
    };
    // The messages of a value below and above the range in one unit system;
    // the same text on both sides means one message for either side.
    struct Texts {
        std::string below;
        std::string above;
        // What the user can do about it; empty where the law has nothing
        // to add and the finding sends the user to the report.
        std::string hint = {};
    };

    std::string_view field;
    Limits si;
    Limits us;
    // The stem of the finding codes: <stem>-LOW, <stem>-HIGH, or <stem>-RANGE
    // when both sides share their message.
    std::string_view code_stem;
    Texts si_texts;
    Texts us_texts;

    // The limits and the messages of "SI" or "US"; KeyError for any other text.
    const Limits& limits(std::string_view units) const;
    const Texts& texts(std::string_view units) const;
};

// "The <quantity> of a <soil> layer is below|above the usual range (<end>)."
// with the range ends as the messages print them.
UsualRange::Texts below_above_texts(std::string_view soil, std::string_view quantity, std::string_view lo_text,
                                    std::string_view hi_text);
// One message for either side.
UsualRange::Texts either_side_text(std::string_view message);

}  // namespace kelvara::core::soil_models
