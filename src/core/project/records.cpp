/*
 * Supplies memberwise copying, moving and destruction for SpecialAnalyses and Project, and for the
 * record types one table each that ties a text key to a member pointer. from_dict finds project
 * fields by key in these tables and sets them through a record reference, so the keys are part of
 * the stored format and not just labels. Each table is built on the first call of its info(), and
 * later calls return the same object, so references to it and its fields stay good while the
 * program runs.
 */
#include "core/project/records.h"

namespace kelvara::core::project {

// These are defaulted memberwise, so a member added to the struct is copied and moved with no
// change here. It still needs its own entry in the table further down to be found by key.
SpecialAnalyses::SpecialAnalyses() = default;
SpecialAnalyses::SpecialAnalyses(const SpecialAnalyses&) = default;
SpecialAnalyses::SpecialAnalyses(SpecialAnalyses&&) noexcept = default;
SpecialAnalyses& SpecialAnalyses::operator=(const SpecialAnalyses&) = default;
SpecialAnalyses& SpecialAnalyses::operator=(SpecialAnalyses&&) noexcept = default;
SpecialAnalyses::~SpecialAnalyses() = default;

Project::Project(const Project&) = default;
// The class declares its own destructor and copies, so the compiler would add no moves unasked;
// without these two, returning or storing a project could fall back to a full copy. Being noexcept
// also lets a std::vector of projects move them when it grows.
Project::Project(Project&&) noexcept = default;
Project& Project::operator=(const Project&) = default;
Project& Project::operator=(Project&&) noexcept = default;
Project::~Project() = default;

// Turns the member's name into its key, so renaming a member also renames the key in project
// files. A member whose key must differ is entered with .field directly. The leading dot chains
// onto the builder, and T is the alias each function declares.
#define F(name) .field(#name, &T::name)

const RecordInfo& Reflect<ProjectInfo>::info() {
    using T = ProjectInfo;
    static const RecordInfo i = RecordBuilder<T>("ProjectInfo")
        F(title) F(company) F(project_name) F(job_number) F(client) F(engineer) F(date) F(notes)
        .build();
    return i;
}

const RecordInfo& Reflect<ProgramOptions>::info() {
    using T = ProgramOptions;
    // The entry written out with .field keeps a key that differs from its member
    // side_resist_specified; files are matched by the key, so it must stay as spelled.
    static const RecordInfo i = RecordBuilder<T>("ProgramOptions")
        F(mode) F(units) F(loading_type) F(n_cycles) F(n_increments) F(max_iterations)
        F(convergence_tol) F(deflection_limit) F(use_pdelta) F(include_shear_deformation)
        F(use_load_test_data) F(internet_update_query) F(extend_py_to_max_disp) F(incl_batter_slope)
        F(use_py_modifiers) F(incl_tip_shear) F(incl_tip_moment) F(incl_side_resistance)
        .field("side_resist_dinyatakan", &T::side_resist_specified) F(use_dist_load_single) F(use_dist_load_separate)
        F(use_soil_move_single) F(use_soil_move_separate) F(use_conc_load_single)
        F(use_conc_load_separate) F(consider_var_length) F(compute_stiffness_matrix)
        F(compute_pushover) F(compute_shear_demand) F(compute_buckling) F(use_layering_correction)
        F(use_layering_same_type) F(text_viewer_internal) F(text_viewer_path)
        .build();
    return i;
}

const RecordInfo& Reflect<Section>::info() {
    using T = Section;
    // After the sections are read, a missing or null "length" in params is completed from top and
    // bottom: top 2 and bottom 12 give 10.
    static const RecordInfo i = RecordBuilder<T>("Section") F(name) F(type_key) F(top) F(bottom) F(params).build();
    return i;
}

const RecordInfo& Reflect<SoilMaterial>::info() {
    using T = SoilMaterial;
    static const RecordInfo i = RecordBuilder<T>("SoilMaterial")
        F(name) F(model_key) F(gamma_unsat) F(gamma_sat) F(params) F(color) F(split_continuation)
        .build();
    return i;
}

const RecordInfo& Reflect<Layer>::info() {
    using T = Layer;
    // soil_idx and z_bot are optional, so "no value" is distinct from 0: a default layer has
    // soil_idx 0 but no z_bot.
    static const RecordInfo i = RecordBuilder<T>("Layer") F(name) F(thickness) F(soil_idx) F(z_bot).build();
    return i;
}

const RecordInfo& Reflect<PyModifier>::info() {
    using T = PyModifier;
    static const RecordInfo i = RecordBuilder<T>("PyModifier") F(depth) F(p_mult) F(y_mult).build();
    return i;
}

const RecordInfo& Reflect<CurvePoint>::info() {
    using T = CurvePoint;
    // This table serves the tip curves, side resistance, output depths, axial thrusts and
    // load-test profiles alike, so a changed key here changes all of them in the file.
    static const RecordInfo i = RecordBuilder<T>("CurvePoint") F(x) F(y).build();
    return i;
}

const RecordInfo& Reflect<DistLoadSegment>::info() {
    using T = DistLoadSegment;
    static const RecordInfo i =
        RecordBuilder<T>("DistLoadSegment") F(x_top) F(w_top) F(x_bottom) F(w_bottom).build();
    return i;
}

const RecordInfo& Reflect<DistLoadPoint>::info() {
    using T = DistLoadPoint;
    static const RecordInfo i = RecordBuilder<T>("DistLoadPoint") F(depth) F(w).build();
    return i;
}

const RecordInfo& Reflect<ConcentratedLoad>::info() {
    using T = ConcentratedLoad;
    static const RecordInfo i = RecordBuilder<T>("ConcentratedLoad") F(depth) F(lateral) F(moment).build();
    return i;
}

const RecordInfo& Reflect<SoilMovementPoint>::info() {
    using T = SoilMovementPoint;
    static const RecordInfo i = RecordBuilder<T>("SoilMovementPoint") F(depth) F(movement).build();
    return i;
}

const RecordInfo& Reflect<PileHeadLoad>::info() {
    using T = PileHeadLoad;
    static const RecordInfo i = RecordBuilder<T>("PileHeadLoad")
        F(load_type) F(v1) F(v2) F(axial) F(dist_segments) F(soil_move_points) F(conc_loads)
        F(compute_top_y_vs_l) F(run_analysis)
        .build();
    return i;
}

const RecordInfo& Reflect<LRFDLoad>::info() {
    using T = LRFDLoad;
    static const RecordInfo i = RecordBuilder<T>("LRFDLoad")
        F(name) F(value) F(type_index) F(shear) F(moment) F(axial) F(use_dist_load) F(dist_segments)
        .build();
    return i;
}

const RecordInfo& Reflect<LRFDCase>::info() {
    using T = LRFDCase;
    static const RecordInfo i = RecordBuilder<T>("LRFDCase")
        F(name) F(factor) F(resistance_factor) F(factors) F(phi_flexure) F(phi_shear)
        .build();
    return i;
}

const RecordInfo& Reflect<SpecialAnalyses>::info() {
    using T = SpecialAnalyses;
    // var_len_use_total is the one field here of any kind: once the project is built, an integer 0
    // or 1 in it becomes false or true, while a 2 stays 2.
    static const RecordInfo i = RecordBuilder<T>("SpecialAnalyses")
        F(var_len_enabled) F(var_len_top) F(var_len_bottom) F(var_len_increment) F(var_len_fixity)
        F(var_len_shear) F(var_len_moment) F(var_len_slope) F(var_len_rot_stiffness)
        F(var_len_deflection) F(var_len_axial) F(var_len_count) F(var_len_distribution)
        F(var_len_lengths) F(var_len_use_total)
        F(pushover_enabled) F(pushover_max_defl) F(pushover_min_defl) F(pushover_increments)
        F(pushover_distribution) F(pushover_fixity) F(pushover_axial) F(pushover_direction)
        F(pushover_disps) F(pushover_stop_2nd_hinge) F(pushover_method) F(pushover_factors)
        F(pushover_min_factor) F(pushover_max_factor) F(pushover_factor_steps)
        F(shear_demand_enabled) F(sd_load_type) F(sd_v1) F(sd_v2) F(sd_axial) F(sd_move_ground)
        F(sd_move_tip) F(sd_length_method) F(sd_n_lengths) F(sd_min_len) F(sd_max_len)
        F(sd_increment) F(sd_lengths) F(sd_move_mode) F(sd_movements)
        F(buckling_enabled) F(buckling_max_thrust) F(buckling_min_thrust) F(buckling_increments)
        F(buckling_fixity) F(buckling_shear) F(buckling_moment) F(buckling_slope)
        F(buckling_rot_stiffness)
        F(stiffness_enabled) F(stiffness_option) F(stiffness_points) F(stiffness_distribution)
        F(stiffness_max_defl) F(stiffness_max_rot)
        .build();
    return i;
}

const RecordInfo& Reflect<LoadTestLevel>::info() {
    using T = LoadTestLevel;
    // x and y are members of the base, so &T::x would be a pointer to a member of CurvePoint;
    // inherit brings in the base's table instead, ahead of the level's own profiles.
    static const RecordInfo i =
        RecordBuilder<T>("LoadTestLevel").inherit<CurvePoint>() F(moment) F(deflection).build();
    return i;
}

const RecordInfo& Reflect<LoadTest>::info() {
    using T = LoadTest;
    // format defaults to 2 even when the file gives none, so the migration of old load tests looks
    // for the key in the raw map, not in this record. With has_bending set, three old levels
    // become one level whose moment profile has three points.
    static const RecordInfo i = RecordBuilder<T>("LoadTest")
        F(enabled) F(has_bending) F(points) F(has_deflection) F(file_name) F(format)
        .build();
    return i;
}

const RecordInfo& Reflect<NonlinearEI>::info() {
    using T = NonlinearEI;
    static const RecordInfo i = RecordBuilder<T>("NonlinearEI")
        F(n_axial_thrusts) F(axial_thrusts) F(axial_thrust_mode) F(gen_n) F(gen_min) F(gen_max)
        .field("gen_nol", &T::gen_zero) F(gen_min_p) F(gen_max_p)
        .build();
    return i;
}

const RecordInfo& Reflect<Project>::info() {
    using T = Project;
    // from_dict looks up the top-level scalars and the lists here by name and uses the result
    // without a null check, so an entry renamed or dropped must be changed there too. The current
    // value is the fallback for a scalar: an unusable pile_total_length is coerced against the
    // default 10.0.
    static const RecordInfo i = RecordBuilder<T>("Project")
        F(info) F(options) F(pile_total_length) F(top_elevation) F(pile_head_above_ground)
        F(water_table_depth) F(sections) F(soils) F(layers) F(ground_slope_angle)
        F(ground_slope_angle_left) F(slope_left_enabled) F(pile_batter_angle)
        F(slope_in_direction_of_loading) F(py_modifiers) F(tip_shear_curve) F(tip_moment_curve)
        F(side_resistance) F(elevation_shift) F(output_depths) F(pile_head_loads)
        F(distributed_loads) F(soil_movements) F(concentrated_loads) F(special) F(load_test)
        F(lrfd_loads) F(lrfd_cases) F(nonlinear_ei) F(extra) .field("_blank", &T::is_blank_project)
        .build();
    return i;
}

#undef F

}  // namespace kelvara::core::project
