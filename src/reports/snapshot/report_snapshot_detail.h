// The pieces of the report snapshot shared by its writer and its readers
// (Base64, for the bytes of its pictures), and the general-value form of a report that the writer's text must match.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "reports/common/base64.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::detail {

// The report and title as the general value whose one-line ASCII JSON is
// the snapshot text: tuples as {"$t": [...]}, number cells as
// {"$n": [raw, text]}, bytes as {"$b": base64}.
core::Value snapshot_value(const Report& report, const std::string& title);

// The report and title of a snapshot in the form the writer makes (one
// object with "report" and an optional text "title", every tagged object
// with its one tag, ASCII text, numbers that fit their kind), read in one
// pass; nullopt for any other text, which the general reader then reads
// or refuses in its own words. Never throws for a fault of the text.
std::optional<std::pair<Report, std::string>> read_plain_snapshot(std::string_view text);

// The report and title of any snapshot text through its general value,
// with every check and refusal of the format.
std::pair<Report, std::string> read_general_snapshot(std::string_view text);

}  // namespace kelvara::reports::detail
