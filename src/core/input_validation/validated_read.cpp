#include "core/input_validation/validated_read.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_validation/input_check.h"
#include "core/input_validation/rules.h"
#include "core/project/project_copies.h"

namespace kelvara::core::input_validation {

using project::built_scalars;

namespace {

using project::FieldInfo;
using project::FieldType;
using project::RecordInfo;
using Levels = decltype(LoadTest::points);

// Levels judged at once beside the rest of the project when their maps
// must be judged.
constexpr std::size_t LEVELS_JUDGED_AT_ONCE = 256;

// Whether `part`, the rest of a project with some of its levels, reads back
// as it stands.
bool reads_back(const Project& part) {
    try {
        (void)from_dict(Value(project::to_dict(part)), true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the records of `cls` hold reals and lists of such records alone.
// Written out, such a record is a map of numbers in its fields' places,
// which the file form judges as the record form judges the numbers the
// record holds, and which builds back into the same record: the record
// form on the records alone then gives the reading's verdict, without the
// map of each record made and judged three times.
bool judged_on_records(const RecordInfo& cls) {
    for (const FieldInfo& f : cls.fields) {
        if (f.type == FieldType::Real) continue;
        if (f.type == FieldType::RecordList && f.element && judged_on_records(*f.element)) continue;
        return false;
    }
    return true;
}

// Whether the fields of `cls` are, in order, those named, each a real or,
// with an element, a list of such records.
struct Expected {
    std::string_view name;
    const RecordInfo* element = nullptr;
};
bool fields_are(const RecordInfo& cls, std::initializer_list<Expected> expected) {
    if (cls.fields.size() != expected.size() || has_code_fields(cls)) return false;
    auto want = expected.begin();
    for (const FieldInfo& f : cls.fields) {
        const FieldType type = want->element ? FieldType::RecordList : FieldType::Real;
        if (f.name != want->name || f.type != type || f.element != want->element) return false;
        ++want;
    }
    return true;
}

// A field added to a level or a point must be known to read_finite too.
static_assert(sizeof(CurvePoint) == 2 * sizeof(project::Real) &&
              sizeof(LoadTestLevel) == sizeof(CurvePoint) + 2 * sizeof(project::SharedList<CurvePoint>));

bool finite(const CurvePoint& p) { return std::isfinite(p.x.value()) && std::isfinite(p.y.value()); }
bool finite(const project::SharedList<CurvePoint>& profile) {
    return std::all_of(profile.begin(), profile.end(), [](const CurvePoint& p) { return finite(p); });
}

// The record form's verdict on the levels, read off their typed records:
// a real holds a finite number or not whatever it was given as (a whole
// number is finite, and one beyond the double's range is never taken in).
// Nothing is copied or allocated: the levels of a large load test hold
// millions of numbers, the command that waits for them may be the window's,
// and an allocation then may wait on the history's worker, which allocates.
bool read_finite(const Levels& levels) noexcept {
    return std::all_of(levels.begin(), levels.end(), [](const LoadTestLevel& l) {
        return finite(static_cast<const CurvePoint&>(l)) && finite(l.moment) && finite(l.deflection);
    });
}

}  // namespace

// Whether a level's record is the one read_finite knows: its point and two
// profiles of points, all reals, none with a rule of its own. Then the record
// form's verdict on a level is that each of its numbers is finite.
bool detail::levels_read_directly() {
    const RecordInfo& point = Reflect<CurvePoint>::info();
    return fields_are(point, {{"x"}, {"y"}}) &&
           fields_are(Reflect<LoadTestLevel>::info(), {{"x"}, {"y"}, {"moment", &point}, {"deflection", &point}});
}

namespace {

// Whether the record form accepts the levels.
bool records_accepted(const Levels& levels) noexcept {
    static const bool directly = detail::levels_read_directly();
    if (directly) return read_finite(levels);
    try {
        LoadTest holder;
        holder.points = levels;
        return input_errors(holder).empty();
    } catch (const std::exception&) {
        // Not judged: the whole project's check judges them.
        return false;
    }
}

// Whether `levels` read back beside the rest of a project that reads back
// (`rest`): a level's rules look at that level alone.
bool levels_read_back(const Project& rest, const Levels& levels) {
    static const bool on_records = judged_on_records(Reflect<LoadTestLevel>::info());
    if (on_records) return records_accepted(levels);
    Project part = rest;
    for (std::size_t from = 0; from < levels.size(); from += LEVELS_JUDGED_AT_ONCE) {
        const std::size_t to = std::min(levels.size(), from + LEVELS_JUDGED_AT_ONCE);
        std::vector<LoadTestLevel> block;
        block.reserve(to - from);
        for (std::size_t k = from; k < to; ++k) block.push_back(levels[k]);
        part.load_test.points = std::move(block);
        if (!reads_back(part)) return false;
    }
    return true;
}

// Whether the rest of `p` and then `levels` read back.
bool rest_and_levels_read_back(const Project& p, const Levels& levels) {
    const Project rest = project::without_levels(p);
    return reads_back(rest) && levels_read_back(rest, levels);
}

}  // namespace

namespace {

Project validated_from_dict(const Value& d, bool validate, Levels* levels) {
    auto build = [&] { return levels ? project::from_dict(d, std::move(*levels)) : project::from_dict(d); };
    if (!validate) return build();
    const RecordInfo& cls = Reflect<Project>::info();
    require_valid_input(d, cls, CheckForm::File);
    Project p = build();
    // Records are typed and cannot hold a value of the wrong kind (a numeric
    // text in a real field): the record form judges the values as the
    // building takes them over, so that such a value is refused instead of
    // silently replaced by its default; then the records as built.
    FirstErrors errors = first_taken_over_errors(d, cls, built_scalars(d));
    if (errors.empty()) errors = first_input_errors(ConstRecordRef(p), cls);
    require_no_input_errors(errors);
    p.load_test.points.mark_checked();
    return p;
}

}  // namespace

Project from_dict(const Value& d, bool validate) { return validated_from_dict(d, validate, nullptr); }

Project from_dict(ProjectFileData data, bool validate) {
    if (data.levels.empty()) return validated_from_dict(data.map, validate, nullptr);
    return validated_from_dict(data.map, validate, &data.levels);
}

void require_reopenable(const Project& p) { require_reopenable(project::to_dict_parts(p)); }

namespace {

void require_read_back(const std::function<void()>& read_back) {
    static constexpr std::string_view prefix = "Invalid project data:";
    try {
        read_back();
    } catch (const ValueError& e) {
        std::string refusals = e.message();
        if (refusals.rfind(prefix, 0) == 0) refusals.erase(0, prefix.size());
        while (!refusals.empty() && (refusals.front() == '\n' || refusals.front() == ' ')) refusals.erase(0, 1);
        throw ValueError("The project was not saved: Kelvara would refuse to open the file.\n" + refusals);
    }
}

}  // namespace

void require_reopenable(const Value& project_map) {
    require_read_back([&] { (void)from_dict(project_map, true); });
}

void require_reopenable(const project::ProjectMapParts& parts) {
    // Levels the record form refuses are judged on their maps, in their
    // places, so that the refusal reads as it does of the whole map.
    if (parts.levels.empty() || !detail::levels_read_directly() || !read_finite(parts.levels)) {
        require_reopenable(project::whole_map(parts));
        return;
    }
    require_read_back([&] {
        Levels levels = parts.levels;
        (void)validated_from_dict(parts.map, true, &levels);
    });
}

bool judge_levels(const Project& p) {
    const auto& levels = p.load_test.points;
    if (levels.checked()) return true;
    // No level, nothing to judge: the rest is the whole check's business.
    if (!levels.empty() && !rest_and_levels_read_back(p, levels)) return false;
    levels.mark_checked();
    return true;
}

bool judge_changed_levels(const Project& p, bool judged_before, const std::vector<std::size_t>& changed) {
    const auto& levels = p.load_test.points;
    if (levels.checked()) return true;
    if (!judged_before) return false;
    Levels edited;
    for (const std::size_t k : changed)
        if (k < levels.size()) edited.push_back(levels[k]);
    if (!rest_and_levels_read_back(p, edited)) return false;
    levels.mark_checked();
    return true;
}

}  // namespace kelvara::core::input_validation
