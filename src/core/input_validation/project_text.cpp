// Reading a project file's text with its load test's levels taken straight
// into records.
#include <cmath>
#include <string_view>

#include "core/base/json.h"
#include "core/input_validation/validated_read.h"

namespace kelvara::core::input_validation {

namespace {

using project::FieldInfo;
using project::FieldType;
using project::RecordInfo;

bool finite_number(const Value& v) {
    return v.is_small_int() || (v.is_real() && std::isfinite(v.as_real()));
}

// Whether `v` is the map the program writes of a record of `cls`: its
// fields' keys in order, each real a finite number and each list of
// records such maps. The file form judges such a map as the record form
// judges the record it builds into, and finds nothing to refuse.
bool plain_record_map(const Value& v, const RecordInfo& cls) {
    if (!v.is_map() || v.as_map().size() != cls.fields.size()) return false;
    auto field = cls.fields.begin();
    for (const auto& [key, value] : v.as_map()) {
        const FieldInfo& f = *field++;
        if (key != f.name) return false;
        if (f.type == FieldType::Real) {
            if (!finite_number(value)) return false;
        } else if (f.type == FieldType::RecordList && f.element && value.is_list()) {
            for (const Value& item : value.as_list())
                if (!plain_record_map(item, *f.element)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

ProjectFileData read_project_text(std::string_view text) {
    ProjectFileData out;
    // A level of another make is judged on its map, as read.
    if (!detail::levels_read_directly()) {
        out.map = from_json(text, JsonKeys::Unique);
        return out;
    }
    const RecordInfo& level = project::Reflect<LoadTestLevel>::info();
    JsonListTaker taker{{"load_test", "points"}, [&](Value&& v) {
                            if (!plain_record_map(v, level)) return false;
                            LoadTestLevel record;
                            project::build_record(project::RecordRef(record), v);
                            out.levels.push_back(std::move(record));
                            return true;
                        }};
    out.map = from_json(text, taker);
    if (taker.refused && taker.taken > 0) {
        // Some levels are not plain: all of them are read as the map holds
        // them, for the file form to judge them in their places.
        out = ProjectFileData{};
        out.map = from_json(text, JsonKeys::Unique);
    }
    return out;
}

}  // namespace kelvara::core::input_validation
