// One finding of the model check: a rule's verdict on the project, shown
// before a run (errors block it) or after it, and handed to scripts.
//
// A finding is an immutable value: four texts fixed at construction and,
// for a finding about one load case of a run, that case's number; equal when
// all of them are equal, hashable over the four texts in order, with no
// order of its own (callers that sort supply their key).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core::model_check {

// The two levels: an error stops the run; a warning is reported while the
// analysis runs with the data as entered.
inline constexpr std::string_view LEVEL_ERROR = "error";
inline constexpr std::string_view LEVEL_WARNING = "warning";

class CheckFinding {
public:
    // level, code, message and the optional hint, in this order.
    CheckFinding(std::string level, std::string code, std::string message, std::string advice = {});

    static CheckFinding error(std::string code, std::string message, std::string advice = {});
    static CheckFinding warning(std::string code, std::string message, std::string advice = {});

    // The same finding, made about load case n (counted from 1) of a run.
    CheckFinding about_load_case(std::int64_t n) const;

    // "error" or "warning".
    const std::string& level() const noexcept { return level_; }
    // Stable upper-case code of the rule, such as "REBAR-MAX".
    const std::string& code() const noexcept { return code_; }
    // The message shown to the user.
    const std::string& message() const noexcept { return message_; }
    // What the user can do; empty when the rule gives no hint.
    const std::string& advice() const noexcept { return advice_; }
    // The load case the finding is about; none for a finding about the
    // input, a section, a special analysis or the run as a whole.
    const std::optional<std::int64_t>& load_case() const noexcept { return load_case_; }

    bool is_error() const noexcept { return level_ == LEVEL_ERROR; }
    bool is_warning() const noexcept { return level_ == LEVEL_WARNING; }

    // "[LEVEL] CODE: message"; the hint is not part of it.
    std::string str() const;

    std::size_t hash() const noexcept;

    bool operator==(const CheckFinding&) const = default;

private:
    std::string level_;
    std::string code_;
    std::string message_;
    std::string advice_;
    std::optional<std::int64_t> load_case_;
};

std::ostream& operator<<(std::ostream& os, const CheckFinding& t);

// The form in which scripts, the check command and failed replies receive a
// finding: exactly the keys level, code, message, hint, in this order.
Map FindingRecord(const CheckFinding& t);

}  // namespace kelvara::core::model_check

template <>
struct std::hash<kelvara::core::model_check::CheckFinding> {
    std::size_t operator()(const kelvara::core::model_check::CheckFinding& t) const noexcept { return t.hash(); }
};
