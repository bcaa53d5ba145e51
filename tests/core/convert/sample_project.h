// An SI project with a value in every place the conversion walk visits, all
// of them typed decimals, so that converting there and back must restore
// every one of them to the digit.
#pragma once

#include "core/project/records.h"

namespace kelvara::core::convert::testing {

// Builds a new project on each call, so a test may change its own and compare with a fresh one.
// Tests reach the entries by position and expect their converted values, so the order of the
// push_back calls and the numbers are fixed by them.
inline Project sample_si_project() {
    Project p;
    p.options.units = "SI";
    p.options.convergence_tol = 2.54e-07;
    p.options.deflection_limit = 2.54;
    p.pile_total_length = 12.5;
    p.top_elevation = 0.3;
    p.pile_head_above_ground = 0.5;
    // Chosen to come out round: 3.048 m is 120 in, as 0.0254 m and 25.4 mm are 1 in.
    p.water_table_depth = Real(3.048);
    p.elevation_shift = -1.5;
    p.ground_slope_angle = 15.0;
    p.pile_batter_angle = 5.0;

    Section s;
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 12.5;
    // Lengths along the pile are in metres and cross-section sizes in millimetres, so two factors
    // are at work. The text and the flag must pass through untouched.
    s.params = Map{{"length", 12.5},          {"diameter", 600.0},     {"diameter_bottom", 500.0},
                   {"elastic_mod", 2.0e7},    {"shear_cap", 150.0},    {"structural_shape", "circular"},
                   {"adjust_softening", true}, {"eq_diameter_py", 600.0}, {"wall_top", 12.7}};
    p.sections.push_back(s);

    SoilMaterial soil;
    soil.gamma_unsat = 17.5;
    soil.gamma_sat = 18.0;
    soil.params = Map{{"cu", 50.0}, {"eps50", 0.02}};
    p.soils.push_back(soil);

    p.layers.push_back(Layer{"Layer 1", 3.048, 0, std::nullopt});
    // The two thicknesses add up to the 12.5 m of the pile. Only this layer states its bottom, so
    // both the empty and the filled optional are walked.
    p.layers.push_back(Layer{"Layer 2", 9.452, 0, Real(12.5)});
    p.py_modifiers.push_back(PyModifier{2.5, 0.8, 1.0});
    p.tip_shear_curve = {{0.0254, 150.0}};
    p.tip_moment_curve = {{0.01, 75.0}};
    p.side_resistance = {{2.5, 35.0}};
    p.output_depths = {{3.048, 7.0}};

    PileHeadLoad l1;
    // The type decides what v1 and v2 are: shear and moment here, deflection and slope in the type
    // 5 case below.
    l1.load_type = 1;
    l1.v1 = 150.0;
    l1.v2 = 75.0;
    l1.axial = 1000.0;
    l1.dist_segments = {{0.0, 2.5, 3.048, 0.3}};
    l1.soil_move_points = {{3.048, 25.4}};
    l1.conc_loads = {{1.5, 150.0, 75.0}};
    p.pile_head_loads.push_back(l1);
    PileHeadLoad l5;
    l5.load_type = 5;
    l5.v1 = 0.0254;
    l5.v2 = 0.003;
    p.pile_head_loads.push_back(l5);

    p.distributed_loads = {{0.0, 2.5, 3.048, 0.3}};
    p.soil_movements = {{3.048, 25.4}};
    p.concentrated_loads = {{1.5, 150.0, 75.0}};

    SpecialAnalyses& sp = p.special;
    sp.var_len_top = 1.5;
    sp.var_len_deflection = 0.0254;
    sp.var_len_shear = 150.0;
    sp.var_len_moment = 75.0;
    sp.var_len_slope = 0.003;
    sp.pushover_disps = {Value(0.0254), Value(0.05)};
    sp.pushover_factors = {Value(0.5), Value(1.0)};
    sp.var_len_lengths = {Value(12.5)};
    sp.sd_lengths = {Value(10.0)};
    // A pair is a nested list of depth in metres and movement in millimetres.
    sp.sd_movements = {Value(List{Value(1.5), Value(25.4)})};
    sp.sd_v1 = 150.0;
    sp.sd_v2 = 75.0;
    sp.sd_move_ground = 25.4;
    sp.buckling_rot_stiffness = 250.0;

    LoadTestLevel level;
    level.x = 150.0;
    level.y = 0.0254;
    level.moment = {{3.048, 75.0}};
    level.deflection = {{3.048, 0.0254}};
    p.load_test.points.push_back(level);

    LRFDLoad lr;
    lr.value = 150.0;
    lr.shear = 150.0;
    lr.moment = 75.0;
    lr.axial = 1000.0;
    lr.dist_segments = {{0.0, 2.5, 3.048, 0.3}};
    p.lrfd_loads.push_back(lr);
    LRFDCase lc;
    lc.factor = 1.25;
    p.lrfd_cases.push_back(lc);

    // In mode 3 the x of a thrust is a force and converts; in modes 0 and 1 it would stay as it
    // is.
    p.nonlinear_ei.axial_thrust_mode = 3;
    p.nonlinear_ei.axial_thrusts = {{1000.0, 0.5}};
    p.nonlinear_ei.gen_min_p = 100.0;
    p.nonlinear_ei.gen_max_p = 1000.0;

    // Free-form values are left alone but reported key by key, so converting this project gives
    // two notes.
    p.extra = Map{{"a", 1.0}, {"b", "x"}};
    return p;
}

}  // namespace kelvara::core::convert::testing
