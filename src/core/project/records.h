// The project record tree: plain records with defaults and no behaviour of
// their own. Numbers are stored in the base units of the project's own unit
// system (ProgramOptions::units). Every record type has a reflection table
// (Reflect<T>::info()) listing its declared fields in declaration order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/constants.h"
#include "core/base/value.h"
#include "core/project/real.h"
#include "core/project/shared_list.h"
#include "core/project/reflect.h"

namespace kelvara::core::project {

inline constexpr int VDX_FORMAT_VERSION = 3;
inline constexpr int MAX_GENERATED_THRUSTS = 1000;
inline constexpr std::array<std::string_view, 13> LRFD_LOAD_TYPES = {
    "DL", "LL", "EQ", "IM", "W", "HW", "Ice", "Hs", "Lr", "Rn", "Sn", "Tm", "Sp"};

struct ProjectInfo {
    std::string title, company, project_name, job_number, client, engineer, date, notes;
    bool operator==(const ProjectInfo&) const = default;
};

struct ProgramOptions {
    std::string mode{config::MODE_CONVENTIONAL};
    std::string units = "SI";
    std::string loading_type{config::LOADING_STATIC};
    std::int64_t n_cycles = 100;
    std::int64_t n_increments = config::DEFAULT_N_INCREMENTS;
    std::int64_t max_iterations = config::DEFAULT_MAX_ITER;
    Real convergence_tol = config::DEFAULT_CONV_TOL;
    Real deflection_limit = config::DEFAULT_DEFLECT_LIMIT;
    bool use_pdelta = true;
    bool include_shear_deformation = false;
    bool use_load_test_data = false;
    bool internet_update_query = true;
    bool extend_py_to_max_disp = false;
    bool incl_batter_slope = false;
    bool use_py_modifiers = false;
    bool incl_tip_shear = false;
    bool incl_tip_moment = false;
    bool incl_side_resistance = false;
    bool side_resist_specified = false;
    bool use_dist_load_single = false;
    bool use_dist_load_separate = false;
    bool use_soil_move_single = false;
    bool use_soil_move_separate = false;
    bool use_conc_load_single = false;
    bool use_conc_load_separate = false;
    bool consider_var_length = false;
    bool compute_stiffness_matrix = false;
    bool compute_pushover = false;
    bool compute_shear_demand = false;
    bool compute_buckling = false;
    bool use_layering_correction = true;
    bool use_layering_same_type = true;
    bool text_viewer_internal = false;
    std::string text_viewer_path = "C:\\WINDOWS\\notepad.exe";
    bool operator==(const ProgramOptions&) const = default;
};

struct Section {
    std::string name = "Section 1";
    std::string type_key = "elastic";
    Real top = 0.0;
    Real bottom = 0.0;
    Map params;
    bool operator==(const Section&) const = default;
};

struct SoilMaterial {
    std::string name = "Soil 1";
    std::string model_key = "soft_clay";
    Real gamma_unsat = 0.0;
    Real gamma_sat = 0.0;
    Map params;
    std::string color = "#E7C66B";
    bool split_continuation = false;

    // Not a field: writes store the truth value of what is given.
    bool is_split_continuation() const { return split_continuation; }
    void set_split_continuation(const Value& v);
    bool operator==(const SoilMaterial&) const = default;
};

struct Layer {
    std::string name = "Layer 1";
    Real thickness = 1.0;
    std::optional<std::int64_t> soil_idx = 0;
    std::optional<Real> z_bot;
    bool operator==(const Layer&) const = default;
};

struct PyModifier {
    Real depth = 0.0;
    Real p_mult = 1.0;
    Real y_mult = 1.0;
    bool operator==(const PyModifier&) const = default;
};

struct CurvePoint {
    Real x = 0.0;
    Real y = 0.0;
    bool operator==(const CurvePoint&) const = default;
};

struct DistLoadSegment {
    Real x_top = 0.0, w_top = 0.0, x_bottom = 0.0, w_bottom = 0.0;
    bool operator==(const DistLoadSegment&) const = default;
};

struct DistLoadPoint {
    Real depth = 0.0;
    Real w = 0.0;
    bool operator==(const DistLoadPoint&) const = default;
};

struct ConcentratedLoad {
    Real depth = 0.0, lateral = 0.0, moment = 0.0;
    bool operator==(const ConcentratedLoad&) const = default;
};

struct SoilMovementPoint {
    Real depth = 0.0;
    // length_small: millimetres in SI, inches in US.
    Real movement = 0.0;
    bool operator==(const SoilMovementPoint&) const = default;
};

struct PileHeadLoad {
    std::int64_t load_type = 1;
    Real v1 = 0.0;
    Real v2 = 0.0;
    Real axial = 0.0;
    std::vector<DistLoadSegment> dist_segments;
    std::vector<SoilMovementPoint> soil_move_points;
    std::vector<ConcentratedLoad> conc_loads;
    bool compute_top_y_vs_l = false;
    bool run_analysis = true;
    bool operator==(const PileHeadLoad&) const = default;
};

struct LRFDLoad {
    std::string name = "Load";
    Real value = 0.0;
    std::int64_t type_index = 1;
    Real shear = 0.0, moment = 0.0, axial = 0.0;
    bool use_dist_load = false;
    std::vector<DistLoadSegment> dist_segments;
    bool operator==(const LRFDLoad&) const = default;
};

struct LRFDCase {
    std::string name = "Strength I";
    Real factor = 1.0;
    Real resistance_factor = 1.0;
    // One load factor per category of LRFD_LOAD_TYPES, kept as read.
    List factors;
    Real phi_flexure = 0.9;
    Real phi_shear = 0.85;

    // The factor of category i (0-based): 0.0 when absent or unreadable.
    double factor_at(std::size_t i) const;
    // Sets category i, padding the list to 13 entries; unreadable values store 0.0.
    void set_factor_at(std::size_t i, const Value& v);
    bool operator==(const LRFDCase&) const = default;
};

struct SpecialAnalyses {
    // Copied, moved and destroyed in records.cpp, as the project is: the
    // settings of five analyses copied inline cost each source that copies
    // them (the settings dialogs) seconds of compile.
    SpecialAnalyses();
    SpecialAnalyses(const SpecialAnalyses&);
    SpecialAnalyses(SpecialAnalyses&&) noexcept;
    SpecialAnalyses& operator=(const SpecialAnalyses&);
    SpecialAnalyses& operator=(SpecialAnalyses&&) noexcept;
    ~SpecialAnalyses();

    bool var_len_enabled = false;
    Real var_len_top = 0.0, var_len_bottom = 0.0, var_len_increment = 0.0;
    std::int64_t var_len_fixity = 0;
    Real var_len_shear = 0.0, var_len_moment = 0.0, var_len_slope = 0.0, var_len_rot_stiffness = 0.0,
         var_len_deflection = 0.0, var_len_axial = 0.0;
    std::int64_t var_len_count = 0;
    std::int64_t var_len_distribution = 0;
    List var_len_lengths;
    Value var_len_use_total;
    bool pushover_enabled = false;
    Real pushover_max_defl = 0.0, pushover_min_defl = 0.0;
    std::int64_t pushover_increments = 20;
    std::int64_t pushover_distribution = 1;
    std::int64_t pushover_fixity = 2;
    Real pushover_axial = 0.0;
    std::int64_t pushover_direction = 0;
    List pushover_disps;
    bool pushover_stop_2nd_hinge = false;
    std::int64_t pushover_method = 0;
    List pushover_factors;
    Real pushover_min_factor = 0.0;
    Real pushover_max_factor = 1.0;
    std::int64_t pushover_factor_steps = 10;
    bool shear_demand_enabled = false;
    std::int64_t sd_load_type = 1;
    Real sd_v1 = 0.0, sd_v2 = 0.0, sd_axial = 0.0, sd_move_ground = 0.0, sd_move_tip = 0.0;
    std::int64_t sd_length_method = 0;
    std::int64_t sd_n_lengths = 20;
    Real sd_min_len = 0.0, sd_max_len = 0.0, sd_increment = 0.0;
    List sd_lengths;
    std::int64_t sd_move_mode = 0;
    List sd_movements;
    bool buckling_enabled = false;
    Real buckling_max_thrust = 0.0, buckling_min_thrust = 0.0;
    std::int64_t buckling_increments = 20;
    std::int64_t buckling_fixity = 0;
    Real buckling_shear = 0.0, buckling_moment = 0.0, buckling_slope = 0.0, buckling_rot_stiffness = 0.0;
    bool stiffness_enabled = false;
    std::int64_t stiffness_option = 0;
    std::int64_t stiffness_points = 11;
    std::int64_t stiffness_distribution = 1;
    Real stiffness_max_defl = 0.0, stiffness_max_rot = 0.0;
    bool operator==(const SpecialAnalyses&) const = default;
};

// A load level is a curve point (x the head shear, y the head deflection)
// with the measured profiles against depth. The profiles are the bulk of a
// level: the level's copies (those a project's copies make once one of them
// writes its list of levels) share them until one of them is written.
struct LoadTestLevel : CurvePoint {
    SharedList<CurvePoint> moment;
    SharedList<CurvePoint> deflection;
    bool operator==(const LoadTestLevel&) const = default;
};

struct LoadTest {
    bool enabled = false;
    bool has_bending = false;
    // Shared by the project's copies until one is written: the bulk of a
    // large project, and mostly unchanged from one undo step to the next.
    SharedList<LoadTestLevel> points;
    bool has_deflection = false;
    std::string file_name;
    std::int64_t format = 2;
    bool operator==(const LoadTest&) const = default;
};

struct NonlinearEI {
    std::int64_t n_axial_thrusts = 1;
    std::vector<CurvePoint> axial_thrusts;
    std::int64_t axial_thrust_mode = 3;
    std::int64_t gen_n = 20;
    Real gen_min = -0.9;
    Real gen_max = 0.9;
    bool gen_zero = true;
    Real gen_min_p = 0.0;
    Real gen_max_p = 0.0;
    bool operator==(const NonlinearEI&) const = default;
};

// Copying, comparing or destroying a project is a few kilobytes of code; it
// is compiled once, in records.cpp, rather than in every source that copies
// or compares one.
struct Project {
    Project() = default;
    Project(const Project&);
    Project(Project&&) noexcept;
    Project& operator=(const Project&);
    Project& operator=(Project&&) noexcept;
    ~Project();

    ProjectInfo info;
    ProgramOptions options;
    Real pile_total_length = 10.0;
    Real top_elevation = 0.0;
    Real pile_head_above_ground = 0.0;
    std::optional<Real> water_table_depth;
    std::vector<Section> sections;
    std::vector<SoilMaterial> soils;
    std::vector<Layer> layers;
    Real ground_slope_angle = 0.0;
    std::optional<Real> ground_slope_angle_left;
    bool slope_left_enabled = false;
    Real pile_batter_angle = 0.0;
    bool slope_in_direction_of_loading = true;
    std::vector<PyModifier> py_modifiers;
    std::vector<CurvePoint> tip_shear_curve;
    std::vector<CurvePoint> tip_moment_curve;
    std::vector<CurvePoint> side_resistance;
    Real elevation_shift = 0.0;
    std::vector<CurvePoint> output_depths;
    std::vector<PileHeadLoad> pile_head_loads;
    std::vector<DistLoadSegment> distributed_loads;
    std::vector<SoilMovementPoint> soil_movements;
    std::vector<ConcentratedLoad> concentrated_loads;
    SpecialAnalyses special;
    LoadTest load_test;
    std::vector<LRFDLoad> lrfd_loads;
    std::vector<LRFDCase> lrfd_cases;
    NonlinearEI nonlinear_ei;
    Map extra;
    // Marker of a new blank project; never written to the file.
    bool is_blank_project = false;

    // Projects are compared by core::project::same_saved alone: field by
    // field the file tells apart what this would take as equal (0.0 and
    // -0.0, 12 and 12.0) and holds a NaN equal to itself.
    bool operator==(const Project&) const = delete;
};

#define KELVARA_REFLECT(T)                  \
    template <>                             \
    struct Reflect<T> {                     \
        static const RecordInfo& info();    \
    };
KELVARA_REFLECT(ProjectInfo)
KELVARA_REFLECT(ProgramOptions)
KELVARA_REFLECT(Section)
KELVARA_REFLECT(SoilMaterial)
KELVARA_REFLECT(Layer)
KELVARA_REFLECT(PyModifier)
KELVARA_REFLECT(CurvePoint)
KELVARA_REFLECT(DistLoadSegment)
KELVARA_REFLECT(DistLoadPoint)
KELVARA_REFLECT(ConcentratedLoad)
KELVARA_REFLECT(SoilMovementPoint)
KELVARA_REFLECT(PileHeadLoad)
KELVARA_REFLECT(LRFDLoad)
KELVARA_REFLECT(LRFDCase)
KELVARA_REFLECT(SpecialAnalyses)
KELVARA_REFLECT(LoadTestLevel)
KELVARA_REFLECT(LoadTest)
KELVARA_REFLECT(NonlinearEI)
KELVARA_REFLECT(Project)
#undef KELVARA_REFLECT

}  // namespace kelvara::core::project

// The project records are the engine's vocabulary, read by nearly every
// module, so their names are also declared in kelvara::core, beside the base
// layer's Value. Other modules name the rest of the project module through
// project::.
namespace kelvara::core {
using project::Real;
using project::ProjectInfo;
using project::ProgramOptions;
using project::Section;
using project::SoilMaterial;
using project::Layer;
using project::PyModifier;
using project::CurvePoint;
using project::DistLoadSegment;
using project::DistLoadPoint;
using project::ConcentratedLoad;
using project::SoilMovementPoint;
using project::PileHeadLoad;
using project::LRFDLoad;
using project::LRFDCase;
using project::SpecialAnalyses;
using project::LoadTestLevel;
using project::LoadTest;
using project::NonlinearEI;
using project::Project;
}  // namespace kelvara::core
