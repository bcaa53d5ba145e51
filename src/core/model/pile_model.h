// The meshed pile that build_model makes and every load case is run on. All
// quantities are in the base units of the project's unit system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/pycurves/py_records.h"
#include "core/soil_physics/loading.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::model {

// Defined in mphi_build_cache.h; only the load-case runs need its members.
struct CacheMphiModel;

// What the build decided for the whole pile, read back by the printed
// curves and the load-case runs.
struct ModelContext {
    soil_physics::Loading loading = soil_physics::Loading::Static;
    bool use_layering = false;
    // The unit system the model was built in, as the project's option read.
    std::string units;
    // Per row of the model's layer table: the equivalent top depth, and
    // whether the row's curves are built at equivalent depths.
    std::vector<double> eq_top;
    std::vector<bool> eq_apply;
    // Height of the pile head above the ground surface.
    double free = 0.0;
};

// EI of nonlinear sections in massive rock, keyed by section content (and,
// for the thrust memo, the thrust's bytes). The first value stored for a key
// stays.
using EiMemo = std::unordered_map<std::string, double>;

struct MassiveRockMemos {
    // EI at zero thrust: filled by the printed curves and the thrust rule.
    EiMemo initial_ei;
    // EI at a load case's thrust.
    EiMemo ei_thrust;
};

// The meshed pile. Node i runs from the head (0) to the tip (n_nodes - 1).
struct PileModel {
    double h = 0.0;
    double length = 0.0;
    std::int64_t n_nodes = 0;
    std::vector<double> depth_below_head;  // entry i is i * h
    std::vector<double> x_soil;            // below the ground surface; negative above it
    std::vector<double> EI;
    std::vector<double> b;
    std::vector<std::optional<pycurves::PyCurve>> curves;  // none: no soil at the node
    // The project's section of each node, one shared copy per section.
    std::vector<std::shared_ptr<const Section>> node_section;
    // Stress geometry per node (0.0 where the section has none usable).
    std::optional<std::vector<double>> c_fiber;
    std::optional<std::vector<double>> area_sec;
    std::optional<std::vector<double>> e_mod;
    std::optional<std::vector<double>> i_sec;
    std::optional<std::vector<bool>> zero_stress;
    // None on a model made by hand. The layer table the nodes were prepared
    // on is held beside it, with its ISO clay memo.
    std::optional<ModelContext> context;
    soil_profile::LayerTablePtr layers;
    // Copies of the model take their own copy of the memos.
    MassiveRockMemos massive_rock;
    // EI functions built for this model's sections, shared by the load
    // cases run on it; absent until a nonlinear node needs one. Copies of
    // the model share it.
    std::shared_ptr<CacheMphiModel> mphi_build_cache;
    // The curves as a solve reads them, kept for the load cases that change
    // none (see shared_curves_for_solve). Copies of the model share it.
    std::shared_ptr<const std::vector<pycurves::PyCurve>> solve_curves;
    // Set on the model an LRFD run builds for itself.
    bool is_lrfd = false;
};

// The curves of a model ready for a solve: every absent entry replaced by
// the zero curve, so that a node without soil has a spring of no stiffness.
std::vector<pycurves::PyCurve> curves_for_solve(const PileModel& model);
// The same list, shared: the model's kept one while every entry is still a
// copy of the model's curve there (the curves are the model's to change),
// else a new one, kept in its place. A case that takes it copies and frees
// no curve.
std::shared_ptr<const std::vector<pycurves::PyCurve>> shared_curves_for_solve(PileModel& model);

// The unit system the model was built in ("SI" or "US"), read back from its
// context; the project's option when the model has none, as a model made by
// hand in a test may not.
std::string unit_system(const Project& proj, const PileModel& model);

}  // namespace kelvara::core::model
