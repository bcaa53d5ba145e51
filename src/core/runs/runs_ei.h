// The flexural stiffness of nonlinear sections per node, as functions of
// curvature at one axial thrust.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/model/mphi_service.h"
#include "core/project/records.h"
#include "core/section_services/section_mphi.h"
#include "core/model/pile_model.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::runs {

using soil_profile::EiFunctionPtr;

// Per node the EI function of its nonlinear section (null for an elastic
// node), or none when no node is nonlinear; and the adaptive flag.
using EIPerNode = std::optional<std::vector<soil_profile::EiFunctionPtr>>;

// Builds the EI functions of the nodes at thrust P, writes each built
// function's EI at curvature PHI_SEED into the node's EI (switches of the
// analysis: PHI_SEED, USERMPHI_TANGENT_SEED, GLOBAL_THRUST_ALL_SECTIONS,
// NEGATIVE_EI_SEED_VORDA), and reports
// whether a capacity-capped or steel section is present. Curves built for a
// (section, thrust) are kept on the model and shared by all its nodes and
// by later calls at a thrust equal to 9 decimals. The curves come from
// section_ei (tests give stand-ins). An axial capacity exceeded on the
// direct path raises AxialCapacityError.
std::pair<EIPerNode, bool> build_ei_of_M(
    const Project& proj, model::PileModel& model, double P,
    const model::MphiBuilder& section_ei = section_services::section_ei_for_model);

// A user-defined section's curve tables under the global thrusts, position
// by position, when both lists are non-empty and equally long; else the
// section's own list.
List effective_mphi_thrusts(const List& thrusts, const std::vector<double>* glob);

// The store behind PileModel::mphi_build_cache. A section is known by its
// position in the project's section list (the model's node sections are
// copies, so their addresses say nothing) together with its content, so
// that a section edited after the model was built never meets a curve of
// its old data; the thrust is rounded to 9 decimals. Calls on one model may come from several threads: lookups and
// insertions are locked, and the first insertion of a key wins, so every
// holder of a key sees the same function.
struct CacheMphiModel {
    // (section position, section content, global series?, thrust rounded to
    // 9 decimals)
    using LookupKey = std::tuple<std::int64_t, std::string, bool, double>;

    // The entry (which may be null) and whether the key was present.
    std::pair<EiFunctionPtr, bool> search(const LookupKey& k) const;
    // Stores f unless the key is present; returns the entry kept.
    EiFunctionPtr store_entry(const LookupKey& k, EiFunctionPtr f);
    std::size_t size() const;

private:
    mutable std::mutex mu_;
    std::map<LookupKey, EiFunctionPtr> contents_;
};

}  // namespace kelvara::core::runs
