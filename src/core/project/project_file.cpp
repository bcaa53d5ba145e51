/*
 * Moves a project between its record form, its map and its JSON text, and holds the repairs
 * applied to values read from a file: version check, scalar coercion, section lengths and the unit
 * change for old soil movements. Writing goes through to_dict, either for the whole project or in
 * parts, where the load test's levels stay out of the map and are converted one by one as the text
 * is written or measured. Both ways use the same JSON options.
 */
#include "core/project/project_file.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/log.h"
#include "core/base/numtext.h"

namespace kelvara::core::project {

namespace {

// Text of up to 24 characters is kept whole; longer text is cut to 21 characters and an ellipsis.
std::string literal_cut(const Value& v) {
    std::string lit = repr(v);
    // Cut by characters, not bytes: count UTF-8 lead bytes.
    std::size_t chars = 0;
    for (unsigned char c : lit)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars <= 24) return lit;
    std::size_t taken = 0, i = 0;
    for (; i < lit.size(); ++i) {
        // The loop stops at the lead byte of the 22nd character, so the continuation bytes of the
        // 21st are still taken and no character is split.
        if ((static_cast<unsigned char>(lit[i]) & 0xC0) != 0x80) {
            if (taken == 21) break;
            ++taken;
        }
    }
    return lit.substr(0, i) + "…";
}

[[noreturn]] void bad_version(const Value& v) {
    throw ValueError("the format version " + literal_cut(v) +
                     " cannot be read; a whole number of 1 or more is required");
}

}  // namespace

namespace {
// Counted per thread, so a caller comparing the count before and after some work sees only the
// maps its own thread made.
thread_local std::uint64_t t_project_maps = 0;
}  // namespace

std::uint64_t project_maps_made() { return t_project_maps; }

Map to_dict(const Project& p) {
    ++t_project_maps;
    Map m = record_to_map(ConstRecordRef(p));
    m.set("format_version", VDX_FORMAT_VERSION);
    return m;
}

// A missing key means format 1, but a key that is present with none, a bool, 0 or 1.5 is refused.
// The text "2" and the real 2.0 both read as 2.
std::int64_t format_version(const Value& d) {
    if (!d.is_map()) return 1;
    const Value* v = d.as_map().get("format_version");
    if (!v) return 1;
    if (v->is_bool() || !(v->is_number() || v->is_text())) bad_version(*v);
    double x;
    if (v->is_text()) {
        auto parsed = parse_float(strip(v->as_text()));
        if (!parsed) bad_version(*v);
        x = *parsed;
    } else {
        auto parsed = as_double(*v);
        if (!parsed) bad_version(*v);  // an integer too large for a real
        x = *parsed;
    }
    if (!std::isfinite(x) || x != std::floor(x) || x < 1.0) bad_version(*v);
    // Whole numbers beyond 64 bits still count as "newer than this version".
    if (x >= 9.2e18) return INT64_MAX;
    // The cast is defined here because x is whole, at least 1 and below the 64-bit limit.
    return static_cast<std::int64_t>(x);
}

// Top 2 and bottom 12.5 give 10.5; equal or reversed bounds give nothing, so a length returned is
// always finite and positive.
std::optional<double> length_from_bounds(const Value& top, const Value& bottom) {
    if (top.is_bool() || bottom.is_bool()) return std::nullopt;
    auto t = as_double(top);
    auto b = as_double(bottom);
    if (!t || !b) return std::nullopt;
    double len = *b - *t;
    if (std::isfinite(len) && len > 0.0) return len;
    return std::nullopt;
}

// The kind of the default decides how the value is read: a bool default takes the first branch,
// anything else is treated as numeric. A value that cannot be read falls back to dflt; warn only
// controls the log line.
Value detail::coerce_scalar(const std::string& key, const Value& value, const Value& dflt, bool warn) {
    if (dflt.is_bool()) {
        if (value.is_bool()) return value;
        if (value.is_text()) {
            std::string t;
            for (char c : strip(value.as_text())) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Text never falls back to the default here: whatever is not one of these three words
            // reads as false.
            return Value(t == "true" || t == "yes" || t == "1");
        }
        // The big-integer test comes first, so such a value counts as true without being converted
        // to a real.
        if (value.is_number()) return Value(value.is_bigint() || value.to_double() != 0.0);
        if (warn)
            log::get("kelvara.core.project")
                ->warn("from_dict: nilai {} tak valid untuk '{}' (bool) → pakai default {}", repr(value), key,
                       repr(dflt));
        return dflt;
    }
    if (value.is_none()) return dflt;
    if (value.is_bool()) {
        if (warn)
            log::get("kelvara.core.project")
                ->warn("from_dict: bool {} tak wajar untuk '{}' (numerik) → pakai default {}", repr(value), key,
                       repr(dflt));
        return dflt;
    }
    // A number keeps its own kind, so an integer stays an integer, while the text "12" becomes the
    // real 12.0.
    if (value.is_number()) return value;
    if (value.is_text()) {
        auto d = parse_float(strip(value.as_text()));
        if (d) return Value(*d);
        if (warn)
            log::get("kelvara.core.project")
                ->warn("from_dict: '{}'={} bukan angka → pakai default {}", key, repr(value), repr(dflt));
        return dflt;
    }
    if (warn)
        log::get("kelvara.core.project")
            ->warn("from_dict: nilai {} tak valid untuk '{}' → pakai default {}", repr(value), key, repr(dflt));
    return dflt;
}

// Holds only the scalars present in d; absent ones are not filled in with defaults.
Map built_scalars(const Value& d) {
    Map out;
    if (!d.is_map()) return out;
    const Project defaults;
    const RecordInfo& info = Reflect<Project>::info();
    for (const char* name : kTopLevelScalars)
        if (const Value* v = d.as_map().get(name))
            out.set(name, detail::coerce_scalar(name, *v, info.field(name)->get(ConstRecordRef(defaults)), false));
    return out;
}

// Works on a copy, leaving d as it was; keys outside the top-level scalars pass through untouched,
// and a value that is not a map comes back as it is.
Value built_map(const Value& d) {
    if (!d.is_map()) return d;
    Map out = d.as_map();
    for (const auto& [name, v] : built_scalars(d)) out.set(name, v);
    return Value(std::move(out));
}

// A length already given wins over the bounds, even if they disagree; where the bounds yield none,
// the parameter is left alone.
void detail::fill_section_lengths(std::vector<Section>& sections) {
    for (Section& s : sections) {
        const Value* len = s.params.get("length");
        if (len && !len->is_none()) continue;
        auto L = length_from_bounds(s.top.to_value(), s.bottom.to_value());
        if (L) s.params.set("length", *L);
    }
}

// Needs the options already read into p, as the units decide. Nothing in p records the change, so
// a second call with the same version would multiply by 1000 again: 0.025 becomes 25, then 25000.
void detail::migrate_v1_to_v2(Project& p, std::int64_t version_number) {
    if (version_number >= 2 || p.options.units != "SI") return;
    // A format-1 file held its soil movements in metres, which are read in
    // millimetres; a movement too large for that has its own sentence,
    // where the infinity it would become would only be told as not finite.
    auto migrate = [](std::vector<SoilMovementPoint>& pts, const std::string& where) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const double given = pts[i].movement.value();
            const double read = given * 1000.0;
            // Catches only values the factor itself overflows, such as 1e306; an input already
            // infinite or NaN passes on unchanged in kind.
            if (std::isfinite(given) && !std::isfinite(read))
                throw ValueError("Invalid project data:\n" + where + "[" + std::to_string(i) + "].movement: " +
                                 format_float(given, ".6g") +
                                 " m is too large to be read in mm, as a format-1 file's soil movements are read");
            pts[i].movement = read;
        }
    };
    migrate(p.soil_movements, "soil_movements");
    for (std::size_t i = 0; i < p.pile_head_loads.size(); ++i)
        migrate(p.pile_head_loads[i].soil_move_points, "pile_head_loads[" + std::to_string(i) + "].soil_move_points");
}

}  // namespace kelvara::core::project

#include "core/base/json.h"
#include "core/project/project_copies.h"

namespace kelvara::core::project {

// The map is made from a copy without levels, so its "points" list is empty and the levels travel
// beside it; whole_map puts them back.
ProjectMapParts to_dict_parts(const Project& p) {
    ProjectMapParts parts;
    parts.map = Value(to_dict(without_levels(p)));
    parts.levels = p.load_test.points;
    return parts;
}

Value whole_map(const ProjectMapParts& parts) {
    Value whole = parts.map;
    if (parts.levels.empty()) return whole;
    List levels;
    levels.reserve(parts.levels.size());
    for (const LoadTestLevel& level : parts.levels) levels.push_back(detail::to_jsonable(level));
    // Relies on to_dict having written "load_test" as a map; only its "points" entry is replaced.
    whole.as_map()["load_test"].as_map().set("points", Value(std::move(levels)));
    return whole;
}

std::string project_to_text(const Project& p) { return project_map_to_text(Value(to_dict(p))); }

namespace {

// Shared by the writers and the size functions, so that a size is measured with the same layout as
// the text.
JsonWriteOptions project_text_options() {
    JsonWriteOptions opts;
    opts.indent = 2;
    opts.ensure_ascii = false;
    return opts;
}

}  // namespace

std::string project_map_to_text(const Value& project_map) { return to_json(project_map, project_text_options()); }

JsonTextSize project_map_text_size(const Value& project_map) {
    return json_text_size(project_map, project_text_options());
}

namespace {

// The callback refers to the list rather than holding it, so the source must not outlive levels;
// the callers here use it up within one call.
JsonListSource levels_source(const SharedList<LoadTestLevel>& levels) {
    return {{"load_test", "points"}, levels.size(), [&levels](std::size_t i) { return detail::to_jsonable(levels[i]); }};
}

}  // namespace

std::string project_map_to_text(const ProjectMapParts& parts) {
    if (parts.levels.empty()) return project_map_to_text(parts.map);
    return to_json(parts.map, project_text_options(), levels_source(parts.levels));
}

// Branches on empty levels just as the text writer above does; the two must stay in step for the
// size to match the text.
JsonTextSize project_map_text_size(const ProjectMapParts& parts) {
    if (parts.levels.empty()) return project_map_text_size(parts.map);
    return json_text_size(parts.map, project_text_options(), levels_source(parts.levels));
}

}  // namespace kelvara::core::project
