// The section rule set of the pre-run check: dimensions that leave a
// section without area or stiffness, plate geometries of channel, tee, box
// and H profiles that cannot exist, a missing equivalent p-y diameter and
// material values that are not positive. Every finding is an error, so a
// project that breaks one of these rules is not analysed.
//
// Values are compared as stored (no unit conversion) and printed without a
// unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

namespace detail {
// The findings of every section, in section order and, per section, in the
// order dimensions, plate geometry, equivalent diameter, materials.
// Errors of the section services pass to the caller.
std::vector<CheckFinding> check_sections(const Project& proj);

// The material keys that must hold a positive number for the section.
std::vector<std::string> required_materials(const Section& sec);

// Why a channel, tee, box or H plate geometry (also an elastic section of
// the shapes c_strong, t_weak, box, h_strong, h_weak) cannot exist; nullopt
// when it can, when the section is no such profile or a main dimension is
// not positive.
std::optional<std::string> profile_2026_error(std::string_view t, const Map& p);

// The same fault with the parameter an edit would have to change, the
// bound it must keep to ("less than half of depth") and that bound's value
// where it is one number, for a command's refusal to name.
struct PlateFault {
    std::string reason;
    std::string field;
    std::string limit;
    std::optional<double> bound;
};
std::optional<PlateFault> plate_fault(std::string_view t, const Map& p);
}  // namespace detail

}  // namespace kelvara::core::model_check
