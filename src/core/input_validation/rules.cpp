/*
 * Judges one value at a time and returns the text of the first rule it breaks. spec_value_error
 * settles which type owns a registry field, passes a missing value unless the field is a flag, and
 * hands numbers and choices to helpers. code_error turns away records without rules, then looks up
 * class and field name in the three-state, code and count tables, in that order. The tables fill
 * themselves on first use, so no call has to come before another.
 */
#include "core/input_validation/rules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "core/base/numtext.h"
#include "core/input_validation/tables.h"
#include "core/input_validation/value_tests.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::input_validation {

using detail::compare_to;
using detail::number_as_double;
using detail::py_equal;
using fieldspec::Choice;
using fieldspec::FieldKind;

namespace {

std::string one_of(const std::vector<Value>& allowed) {
    std::string out = "must be one of: ";
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        if (i) out += ", ";
        out += str(allowed[i]);
    }
    return out;
}

// Only an integer value passes for a flag here: a real 1.0 or the text "1" does not.
bool rules_is_zero_or_one(const Value& v) { return v.is_small_int() && (v.as_int() == 0 || v.as_int() == 1); }

// A limit is waived when the owner's traits list the field or when SOFT_LIMITS has it under "*".
// The traits are asked for section type keys and an empty owner too, so that lookup has to answer
// for keys that are no soil model.
bool limits_advisory(const std::string& owner, const std::string& key) {
    const auto& soft = SOFT_LIMITS();
    const auto& own = soil_models::traits(owner).advisory_limit_fields;
    return std::find(own.begin(), own.end(), key) != own.end() || soft.count({"*", key});
}

std::optional<std::string> number_error(const Value& value, const FieldSpec& spec, const std::string& owner,
                                        bool bound) {
    const auto d = number_as_double(value);
    // This test has to precede the whole-number one: infinity equals its own trunc and would pass
    // as whole.
    if (!d || !std::isfinite(*d)) return "a finite number is required";
    // Wholeness is judged on the number, not on how it is stored: 3.0 passes for an Int field and
    // 3.5 does not.
    if (spec.kind == FieldKind::Int && *d != std::trunc(*d)) return "a whole number is required";
    if (!bound || limits_advisory(owner, spec.key)) return std::nullopt;
    // Both limits are inclusive, and a spec may have either, both or neither.
    if (spec.lo && compare_to(value, *spec.lo) < 0) return "must be at least " + format_float(*spec.lo, "g");
    if (spec.hi && compare_to(value, *spec.hi) > 0) return "must be at most " + format_float(*spec.hi, "g");
    return std::nullopt;
}

std::optional<std::string> choice_error(const Value& value, const FieldSpec& spec, bool bound) {
    if (!bound || spec.choices.empty()) return std::nullopt;
    // The default is accepted even when the choice list lacks it, so an untouched field is not
    // refused.
    if (FREE_CHOICES().count(spec.key) || py_equal(value, spec.default_value)) return std::nullopt;
    if (spec.key == "bundle" && value.is_text() && is_bundle_code(value.as_text())) return std::nullopt;
    std::vector<Value> allowed;
    for (const Choice& c : spec.choices) {
        // Under Python's equality true equals 1, so without the bool test a true would pass for a
        // choice of 1.
        if (!value.is_bool() && py_equal(value, c.value)) return std::nullopt;
        allowed.push_back(c.value);
    }
    return one_of(allowed);
}

}  // namespace

std::optional<std::string> spec_value_error(const Value& value, const FieldSpec& spec,
                                            std::optional<std::string_view> owner, bool bound) {
    std::string owner_key;
    if (owner) {
        owner_key = *owner;
    } else {
        const auto& owners = detail::spec_owners();
        // The lookup goes by address: a copy of a registry field is not found and leaves the owner
        // empty.
        auto it = owners.find(&spec);
        if (it != owners.end()) owner_key = it->second;
    }
    // Imports write none for inputs they do not use; which inputs are
    // required is the model check's business.
    if (value.is_none() && spec.kind != FieldKind::Bool) return std::nullopt;
    if (spec.kind == FieldKind::Float || spec.kind == FieldKind::Int) return number_error(value, spec, owner_key, bound);
    // None does reach this branch and is refused, since a plain flag has no blank state. The
    // `bound` argument makes no difference here.
    if (spec.kind == FieldKind::Bool) {
        if (value.is_bool() || rules_is_zero_or_one(value)) return std::nullopt;
        return "true or false is required";
    }
    if (spec.kind == FieldKind::Choice) return choice_error(value, spec, bound);
    return std::nullopt;
}

namespace {

// The records that have a field in any of the three tables. Most values of
// a large project (curve and profile points) lie in records that have none,
// and are passed without making a key or looking in a table.
bool has_rule_fields(const RecordInfo& cls) {
    // This set must cover each table code_error consults: a table added there but not here would
    // be skipped by the early return for classes found in no other table.
    static const std::set<std::string, std::less<>> owners = [] {
        std::set<std::string, std::less<>> out;
        for (const auto& [key, codes] : CODE_FIELDS()) out.insert(key.first);
        for (const auto& [key, limits] : COUNT_LIMITS()) out.insert(key.first);
        for (const FieldKey& key : TRI_STATE_FIELDS()) out.insert(key.first);
        return out;
    }();
    return owners.find(cls.name) != owners.end();
}

}  // namespace

bool has_code_fields(const RecordInfo& cls) { return has_rule_fields(cls); }

std::optional<std::string> code_error(const RecordInfo& cls, std::string_view name, const Value& value) {
    if (!has_rule_fields(cls)) return std::nullopt;
    const FieldKey key{cls.name, std::string(name)};

    if (TRI_STATE_FIELDS().count(key)) {
        if (value.is_none() || value.is_bool() || rules_is_zero_or_one(value)) return std::nullopt;
        return "true, false or blank (not set) is required";
    }

    const auto& codes = CODE_FIELDS();
    if (auto it = codes.find(key); it != codes.end()) {
        const std::vector<Value>& allowed = it->second;
        Value x = value;
        // Text is read as a number only when the first allowed value is not text, so each list
        // must hold one kind. " 2 " becomes 2.0 and matches the code 2; text that does not parse
        // stays as it is and is refused below.
        if (x.is_text() && !allowed.empty() && !allowed.front().is_text()) {
            if (auto d = parse_float(strip(x.as_text()))) x = Value(*d);
        }
        if (!x.is_bool())
            for (const Value& c : allowed)
                if (py_equal(x, c)) return std::nullopt;
        return one_of(allowed);
    }

    const auto& counts = COUNT_LIMITS();
    if (auto it = counts.find(key); it != counts.end()) {
        std::optional<double> d;
        if (value.is_bool()) d = value.as_bool() ? 1.0 : 0.0;
        else if (value.is_text()) d = parse_float(value.as_text());
        else d = number_as_double(value);
        // A value that gives no number is passed, as this branch judges the range alone.
        if (!d) return std::nullopt;
        const CountLimits& lim = it->second;
        // Both ends are allowed: with lo 0 and no upper limit, 0 passes and -1 gives "must be a
        // whole number of at least 0".
        if (*d < static_cast<double>(lim.lo) || (lim.hi && *d > static_cast<double>(*lim.hi))) {
            if (lim.hi)
                return "must be a whole number from " + std::to_string(lim.lo) + " to " + std::to_string(*lim.hi);
            return "must be a whole number of at least " + std::to_string(lim.lo);
        }
    }
    return std::nullopt;
}

}  // namespace kelvara::core::input_validation
