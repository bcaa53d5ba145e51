// The pile model of a project: the pile meshed from head to tip into equal
// increments, each node with its flexural stiffness, p-y width, section,
// printed-stress geometry and p-y curve. Every analysis builds its model
// here, from the project alone; nothing of a load case enters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/geometry.h"
#include "core/model/mphi_service.h"
#include "core/model/py_multipliers.h"
#include "core/project/records.h"
#include "core/model/pile_model.h"

namespace kelvara::core::model {

struct BuildOptions {
    // "static" or "cyclic"; absent: the project's loading type.
    std::optional<std::string> loading;
    // Whether the layering correction applies; absent: the option.
    std::optional<bool> use_layering;
    // The left side's slope angle, given only by the build of the left-side
    // model; it replaces the project's slope angle and stops the pairing.
    std::optional<double> slope_deg;
    // The EI of nonlinear sections in massive rock; absent: their gross EI.
    MphiBuilder section_ei;
};

// The model. Refuses (ValueError naming the field and the layer) a pile
// length or count of increments below zero or not finite, a layer depth,
// unit weight or numeric soil parameter that is not finite, and a p-y width
// that is not a finite positive number; errors of the sections, the
// layering correction and the curve builders pass through.
PileModel build_model(const Project& proj, const BuildOptions& option = {}, const ProjectAttributes& attrs = {});

// The mesh build_model lays along the pile: n_increments equal increments
// (0 counts as 100) of the pile length (0 counts as 1.0), node i at depth
// i·h below the head, from the head (node 0) to the tip. Only meaningful for
// a project that check_model_input accepts.
struct PileMesh {
    double length = 0.0;
    double h = 0.0;
    std::size_t n_nodes = 0;
    // Node depths are products i·h, never a running sum.
    double depth(std::size_t i) const { return static_cast<double>(i) * h; }
};
PileMesh pile_mesh(const Project& proj);

// The most increments a pile is divided into, also in a run forced past the
// model check (which allows 500): each node holds its curve and the
// solver's rows, some 7 kB, so that a count beyond this would take memory
// without end instead of giving a result.
inline constexpr std::int64_t MAX_INCREMENTS = 10000;

namespace detail {
// Gives every node curve of a two-sided slope its -y branch from the model
// built at the left angle, in place.
void attach_left_branches(const Project& proj, CurveList& curves, std::string_view loading, bool use_layering,
                          const ProjectAttributes& attrs = {}, const MphiBuilder& section_ei = {});

// The guard of the project's numbers, run first by build_model.
void check_model_input(const Project& proj);
}  // namespace detail

}  // namespace kelvara::core::model
