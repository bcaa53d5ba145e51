// The refusals of valid values that the other fields of the project call
// for, as rules: a value inside a field's limits is refused only where one
// of these rules covers the field, and the refusal then says what the rule
// says and what to type. Every other refusal of a valid value is a fault
// of the program. A rule covers many cases (every parameter of a rolled
// shape, every outline dimension of an elastic section), never one case.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/values/vocabulary.h"
#include "core/sections/registry.h"
#include "support/field_vocabulary.h"

namespace kelvara::testing::vocabulary {

// One reason a valid value may be refused.
struct RefusalRule {
    // Why, in the words of a user.
    const char* why;
    // Whether the rule covers the field (on the project it is tried on).
    bool (*covers)(const Field&);
    // What the refusal says of it.
    const char* says;
};

namespace detail {

inline bool section_param(const Field& f, std::initializer_list<std::string_view> types) {
    return f.is_param() && f.collection == "sections" &&
           std::find(types.begin(), types.end(), f.owner_type) != types.end();
}

inline bool one_of(const std::string& key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

inline bool type_has(const std::string& type, std::string_view key) {
    for (const auto& spec : core::sections::get(type).fields)
        if (spec.key == key) return true;
    return false;
}

inline bool is_analysis_switch(const Field& f) {
    for (const auto& [special, option] : api::switch_pairs())
        if ((f.record == "special" && f.key == special) || (f.record == "options" && f.key == option)) return true;
    return false;
}

}  // namespace detail

// Every rule. The project the fields are tried on has a bar size chosen
// from the table, an AISC size, a circular outline with auto_props on, and
// no settings for the special analyses.
inline const std::vector<RefusalRule>& refusal_rules() {
    static const std::vector<RefusalRule> rules = {
        {"a bar's diameter and area follow the bar size chosen from the table",
         [](const Field& f) {
             return f.is_param() && f.collection == "sections" && detail::one_of(f.key, {"bar_dia", "bar_area"}) &&
                    detail::type_has(f.owner_type, "bar_size");
         },
         "follows bar_size"},
        {"a rolled shape's dimensions and properties follow its AISC size",
         [](const Field& f) {
             return detail::section_param(f, {"aisc_strong", "aisc_weak"}) &&
                    detail::one_of(f.key, {"depth", "flange_width", "flange_thickness", "web_thickness",
                                           "wall_thickness", "area", "inertia"});
         },
         "follows aisc_size"},
        {"an elastic section's outline dimensions and AISC family belong to the outlines that use them",
         [](const Field& f) { return detail::section_param(f, {"elastic", "elastic_mcap"}); },
         "follows structural_shape"},
        {"an elastic section's area and inertia follow its dimensions while auto_props is on",
         [](const Field& f) {
             return detail::section_param(f, {"elastic", "elastic_mcap"}) &&
                    detail::one_of(f.key, {"area", "inertia", "inertia_bottom"});
         },
         "while auto_props is on"},
        {"an equivalent p-y diameter belongs to the section types the Section dialog offers it for",
         [](const Field& f) { return f.is_param() && f.key == "use_eq_diameter_py"; },
         "not available for this section type"},
        {"a special analysis is switched on only once its settings are given",
         [](const Field& f) { return detail::is_analysis_switch(f); }, "in this command or before it"},
    };
    return rules;
}

// The rule that excuses the refusal `text` of a valid value of `f`, or null.
inline const RefusalRule* excusing_rule(const Field& f, const std::string& text) {
    for (const RefusalRule& r : refusal_rules())
        if (r.covers(f) && text.find(r.says) != std::string::npos) return &r;
    return nullptr;
}

}  // namespace kelvara::testing::vocabulary
