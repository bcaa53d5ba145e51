// Pre-run rule on the sizes of the entered values: a section or soil
// parameter, or a number of the project's own records, past what any pile
// or soil can have (units/physical_limits.h).
// Such a value passes the other rules and then fails every load case, or
// gives curves of infinite resistance; named here, it stops the run.
#include <string>

#include "core/base/numtext.h"
#include "core/convert/record_maps.h"
#include "core/model_check/check_model_internal.h"
#include "core/project/reflect.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"
#include "core/units/physical_limits.h"

namespace kelvara::core::model_check::prerun {

namespace {

// Every number of `params` that a field of `spec` with a unit holds, the
// bottom value of a tapered member too, against its quantity's limits.
void judge_params(CheckContext& k, const fieldspec::TypeSpec& spec, const Map& params, const std::string& owner,
                  const std::string& advice) {
    for (const fieldspec::FieldSpec& f : spec.fields) {
        if (f.unit.empty()) continue;
        for (const std::string& key : {f.key, f.key + "_bottom"}) {
            const Value* v = params.get(key);
            if (!v || !v->is_number() || v->is_bool()) continue;
            const double x = v->to_double();
            if (auto phrase = units::physical_limit_error(x, f.unit, k.o.units))
                k.flag_error("VALUE-PHYSICAL", owner + ": " + key + " = " + format_float(x, ".6g") + " " + *phrase + ".",
                             advice);
        }
    }
}

// The numbers of a plain record by the quantities of `dims`, judged on
// their size alone as set judges them: a tolerance may be as small as it
// likes, and an elevation, a height above a datum rather than a size, is
// judged by the bound of elevations.
void judge_record(CheckContext& k, project::ConstRecordRef rec, convert::DimMap dims, const std::string& place,
                  std::int64_t load_type = 0) {
    const auto judge = [&](std::string_view field, std::string_view quantity) {
        const project::FieldInfo* f = rec.info().field(field);
        if (!f || quantity.empty()) return;
        const Value v = f->get(rec);
        if (!v.is_number() || v.is_bool()) return;
        const double x = v.to_double();
        const bool elevation = field.find("elevation") != std::string_view::npos;
        if (auto phrase = elevation ? units::elevation_limit_error(x, k.o.units)
                                    : units::physical_limit_error(x, quantity, k.o.units, true))
            k.flag_error("VALUE-PHYSICAL", place + std::string(field) + " = " + format_float(x, ".6g") + " " + *phrase + ".",
                         "Enter a value a pile, its loads or its soil can have.");
    };
    for (const convert::DimEntry& e : dims)
        if (e.dim) judge(e.field, *e.dim);
    if (load_type >= 1 && load_type <= 5) {
        judge("v1", convert::head_v1_dim(load_type));
        judge("v2", convert::head_v2_dim(load_type));
        judge("axial", "force");
    }
}

// Every row of a table by the quantities of `dims`, its place the
// collection's command word and the row's number.
template <class Row>
void judge_rows(CheckContext& k, const std::vector<Row>& rows, convert::DimMap dims, const std::string& word) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        judge_record(k, project::ConstRecordRef(rows[i]), dims, word + "[" + std::to_string(i + 1) + "].");
}

// The tables of loads and resistances along the pile: a load or a
// resistance past any a pile meets leaves every load case singular.
void load_table_limits(CheckContext& k) {
    const Project& proj = k.proj;
    static constexpr convert::DimEntry TIP_SHEAR[] = {{"x", "length"}, {"y", "force"}};
    static constexpr convert::DimEntry TIP_MOMENT[] = {{"x", convert::NONE}, {"y", "moment"}};
    static constexpr convert::DimEntry SIDE[] = {{"x", "depth"}, {"y", "stress"}};
    judge_rows(k, proj.distributed_loads, convert::DIM_DISTLOAD, "dist");
    judge_rows(k, proj.concentrated_loads, convert::DIM_CONCLOAD, "conc");
    judge_rows(k, proj.soil_movements, convert::DIM_SOILMOVE, "movements");
    judge_rows(k, proj.py_modifiers, convert::DIM_PYMOD, "modifiers");
    judge_rows(k, proj.tip_shear_curve, TIP_SHEAR, "tipshear");
    judge_rows(k, proj.tip_moment_curve, TIP_MOMENT, "tipmoment");
    judge_rows(k, proj.side_resistance, SIDE, "sideres");
    for (std::size_t i = 0; i < proj.pile_head_loads.size(); ++i) {
        const PileHeadLoad& lc = proj.pile_head_loads[i];
        const std::string at = "loads[" + std::to_string(i + 1) + "].";
        judge_rows(k, lc.dist_segments, convert::DIM_DISTLOAD, at + "dist_segments");
        judge_rows(k, lc.conc_loads, convert::DIM_CONCLOAD, at + "conc_loads");
        judge_rows(k, lc.soil_move_points, convert::DIM_SOILMOVE, at + "soil_move_points");
    }
    judge_rows(k, proj.lrfd_loads, convert::DIM_LRFDLOAD, "lrfdloads");
    for (std::size_t i = 0; i < proj.lrfd_loads.size(); ++i)
        judge_rows(k, proj.lrfd_loads[i].dist_segments, convert::DIM_DISTLOAD,
                   "lrfdloads[" + std::to_string(i + 1) + "].dist_segments");
}

}  // namespace

void physical_limit_rule(CheckContext& k) {
    const Project& proj = k.proj;
    judge_record(k, project::ConstRecordRef(proj), convert::DIM_PROJECT, "");
    judge_record(k, project::ConstRecordRef(proj.options), convert::DIM_OPTIONS, "options.");
    judge_record(k, project::ConstRecordRef(proj.special), convert::DIM_SPECIAL, "special.");
    // The deflection analysis's head values have the quantities of its load type.
    if (const std::int64_t t = proj.special.sd_load_type == 0 ? 1 : proj.special.sd_load_type; t >= 1 && t <= 5) {
        const convert::DimEntry head[] = {{"sd_v1", convert::head_v1_dim(t)}, {"sd_v2", convert::head_v2_dim(t)}};
        judge_record(k, project::ConstRecordRef(proj.special), head, "special.");
    }
    for (std::size_t i = 0; i < proj.layers.size(); ++i)
        judge_record(k, project::ConstRecordRef(proj.layers[i]), convert::DIM_LAYER,
                     "layers[" + std::to_string(i + 1) + "].");
    for (std::size_t i = 0; i < proj.pile_head_loads.size(); ++i)
        judge_record(k, project::ConstRecordRef(proj.pile_head_loads[i]), {}, "loads[" + std::to_string(i + 1) + "].",
                     proj.pile_head_loads[i].load_type);
    load_table_limits(k);
    static constexpr convert::DimEntry GAMMA[] = {{"gamma_unsat", "unit_weight_soil"}, {"gamma_sat", "unit_weight_soil"}};
    for (std::size_t i = 0; i < proj.soils.size(); ++i)
        judge_record(k, project::ConstRecordRef(proj.soils[i]), GAMMA, "soils[" + std::to_string(i + 1) + "].");
    for (std::size_t i = 0; i < k.proj.sections.size(); ++i) {
        const Section& sec = k.proj.sections[i];
        const fieldspec::TypeSpec& spec = sections::get(sec.type_key);
        if (spec.key != sec.type_key) continue;
        judge_params(k, spec, sec.params, section_label(i + 1),
                     "Enter a value a pile can have for " + section_label(i + 1) + " in the Pile Sections step.");
    }
    for (const SoilMaterial& m : k.proj.soils) {
        const fieldspec::TypeSpec& spec = soil_models::get(m.model_key);
        if (spec.key != m.model_key) continue;
        judge_params(k, spec, m.params, "Soil material '" + m.name + "'",
                     "Enter a value a soil can have for '" + m.name + "' in the Soil Parameters step.");
    }
}

}  // namespace kelvara::core::model_check::prerun
