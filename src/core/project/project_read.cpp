#include <cmath>

#include "core/base/lenient.h"
#include "core/project/project_file.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::project {

namespace {

const FieldInfo& field_of(const char* name) { return *Reflect<Project>::info().field(name); }

const Value* key(const Map& d, const char* name) { return d.get(name); }

void build_list(Project& p, const char* name, const Map& d) { build_record_list(field_of(name), RecordRef(p), key(d, name)); }

template <class T>
void build_one(T& rec, const Value* v) {
    rec = T{};
    if (v) build_record(RecordRef(rec), *v);
}

// Normalisation that typed fields leave to do: the project as built already
// holds integers in integer fields and truth values in boolean fields; what
// stays is `var_len_use_total`, the one field of any kind.
void normalise(Project& p) {
    Value& v = p.special.var_len_use_total;
    if (v.is_small_int() && (v.as_int() == 0 || v.as_int() == 1)) v = Value(v.as_int() == 1);
}

// The older load-test layout (no "format" key) held bending-moment pairs as levels.
void migrate_old_load_test(Project& p, const Value* raw) {
    if (!raw || !raw->is_map() || raw->as_map().contains("format")) return;
    LoadTest& lt = p.load_test;
    if (!lt.has_bending || lt.points.empty()) return;
    LoadTestLevel level;
    for (const LoadTestLevel& old : lt.points) {
        CurvePoint pt;
        pt.x = old.x;
        pt.y = old.y;
        level.moment.push_back(pt);
    }
    lt.points = {level};
}

// The building itself, without validation.
Project project_from_dict(const Value& arg, SharedList<LoadTestLevel>* levels) {
    // Read in place: a project file can be large, and the building copies
    // only what the records keep.
    static const Map nothing;
    const Map& d = arg.is_map() ? arg.as_map() : nothing;
    const std::int64_t version = format_version(arg);

    Project p;
    build_one(p.info, key(d, "info"));
    build_one(p.options, key(d, "options"));

    const RecordInfo& info = Reflect<Project>::info();
    for (const char* name : kTopLevelScalars) {
        const Value* v = key(d, name);
        if (!v) continue;
        const FieldInfo& f = *info.field(name);
        Value current = f.get(ConstRecordRef(p));
        f.set(RecordRef(p), detail::coerce_scalar(name, *v, current));
    }

    build_list(p, "sections", d);
    build_list(p, "soils", d);
    for (SoilMaterial& s : p.soils)
        if (soil_models::traits(s.model_key).pi_given_as_class) soil_models::iso_pi_to_choice(s.params);

    for (const char* name : {"layers", "py_modifiers", "tip_shear_curve", "tip_moment_curve", "side_resistance",
                             "output_depths", "pile_head_loads", "distributed_loads", "soil_movements",
                             "concentrated_loads", "lrfd_loads", "lrfd_cases"})
        build_list(p, name, d);

    build_one(p.special, key(d, "special"));
    build_one(p.load_test, key(d, "load_test"));
    if (levels && !levels->empty()) p.load_test.points = std::move(*levels);
    migrate_old_load_test(p, key(d, "load_test"));
    build_one(p.nonlinear_ei, key(d, "nonlinear_ei"));

    const Value* extra = key(d, "extra");
    if (extra && extra->is_map()) p.extra = copy_map(extra->as_map());

    detail::fill_section_lengths(p.sections);
    normalise(p);
    detail::migrate_v1_to_v2(p, version);
    return p;
}

}  // namespace

Project from_dict(const Value& d) { return project_from_dict(d, nullptr); }

Project from_dict(const Value& d, SharedList<LoadTestLevel> levels) { return project_from_dict(d, &levels); }

}  // namespace kelvara::core::project
