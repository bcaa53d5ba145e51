// The stored form of a project (the project map) and reading it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::project {

// The ten top-level scalars that reading coerces, in this order.
inline constexpr const char* kTopLevelScalars[] = {
    "pile_total_length",  "top_elevation",           "pile_head_above_ground", "water_table_depth",
    "ground_slope_angle", "ground_slope_angle_left", "slope_left_enabled",     "pile_batter_angle",
    "slope_in_direction_of_loading", "elevation_shift",
};

// The project map: every public field in declaration order, then
// "format_version". Shares no container with the project.
Map to_dict(const Project& p);
// How many project maps to_dict has made on the calling thread: work on a
// part of a large project (on the window's thread, say) is told by it from
// work that maps the whole.
std::uint64_t project_maps_made();

namespace detail {
// The stored form of any record, list of records or value.
template <class T>
Value to_jsonable(const T& rec) {
    return Value(record_to_map(ConstRecordRef(rec)));
}
}  // namespace detail

// The format version of a project map: 1 when it has none; an invalid-value
// error when the value is no whole number of 1 or more.
std::int64_t format_version(const Value& d);

// bottom - top when both read as numbers and the difference is finite and
// positive; nullopt otherwise. Never raises.
std::optional<double> length_from_bounds(const Value& top, const Value& bottom);

// Builds a project from a project map, tolerantly: what the records cannot
// hold keeps its default. Reading with validation (the check before and
// after the building) is `from_dict(d, validate)` of
// core/input_validation/validated_read.h, which sees both the reader and
// the check.
Project from_dict(const Value& d);
// The same with the load test's levels given as records beside a map
// whose load test holds none ("points" an empty list), as a file is read
// when its levels are taken straight into records: they stand in the
// list's place before anything reads the levels.
Project from_dict(const Value& d, SharedList<LoadTestLevel> levels);

namespace detail {

// The value a top-level scalar takes from a file value, with the reader's
// warnings for values it cannot use.
Value coerce_scalar(const std::string& key, const Value& value, const Value& dflt, bool warn = true);

}  // namespace detail

// The project map as the building takes its values over: the top-level
// scalars coerced (quietly), everything else as read.
Value built_map(const Value& d);
// Only the top-level scalars that the map holds, coerced as in
// built_map: with the map itself, the same values without a copy of
// the whole map.
Map built_scalars(const Value& d);

namespace detail {
// Completes missing or null "length" entries of the sections' params from top and bottom.
void fill_section_lengths(std::vector<Section>& sections);

// Version-1 SI files stored soil movements in metres; since version 2 they are millimetres.
void migrate_v1_to_v2(Project& p, std::int64_t version_number);
}  // namespace detail

}  // namespace kelvara::core::project

namespace kelvara::core::project {

// The project map with the load test's levels as records beside it: a
// large project's levels are by far its bulk, and their maps take several
// times the room of their records and of their text. When `levels` holds
// any, the map's load test holds none ("points" an empty list) and they
// stand in its place; reading and writing take them so, level by level.
struct ProjectMapParts {
    Value map;
    SharedList<LoadTestLevel> levels;
};
// to_dict(p) in parts: the map of the rest of the project and its levels,
// shared with it.
ProjectMapParts to_dict_parts(const Project& p);
// The whole project map of the parts: the levels' maps in their place.
Value whole_map(const ProjectMapParts& parts);

// The project file's text: the project map as JSON indented by two blanks,
// non-ASCII written as UTF-8, no line break after the closing brace.
std::string project_to_text(const Project& p);
// The same text of a project map to_dict made.
std::string project_map_to_text(const Value& project_map);
// The measure of that text, found without writing it.
JsonTextSize project_map_text_size(const Value& project_map);
// The same text and measure of the parts, the same to the byte as of their
// whole map, with the map of one level at a time made.
std::string project_map_to_text(const ProjectMapParts& parts);
JsonTextSize project_map_text_size(const ProjectMapParts& parts);

}  // namespace kelvara::core::project
