#include "core/convert/convert_project.h"

#include <type_traits>
#include <utility>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/convert/relabel.h"
#include "core/units/units.h"

namespace kelvara::core::convert {

// The converted copy is moved into the caller's project; that move must not
// throw for the conversion to be all or nothing.
static_assert(std::is_nothrow_move_assignable_v<Project>);

void check_system(std::string_view role, std::string_view system) {
    if (system == units::SI || system == units::US) return;
    throw ValueError("Unknown " + std::string(role) + " unit system " + repr_text(system) +
                     ": SI or US is required.");
}

namespace {

// Checks both systems (the source first) and tells whether there is anything to do.
bool needs_conversion(const Project& proj, std::string_view to_system) {
    check_system("source", proj.options.units);
    check_system("target", to_system);
    return proj.options.units != to_system;
}

Unclassified convert_into(Project& work, std::string_view to_system) {
    Unclassified unc;
    ProjectConverter conv(work.options.units, std::string(to_system), unc);
    conv.run(work);
    work.options.units = std::string(to_system);
    return unc;
}

}  // namespace

Unclassified convert_project(Project& proj, std::string_view to_system) {
    if (!needs_conversion(proj, to_system)) return {};
    Project work = proj;
    Unclassified unc = convert_into(work, to_system);
    proj = std::move(work);
    return unc;
}

Converted convert_project_copy(const Project& proj, std::string_view to_system) {
    Converted out{proj, {}};
    if (needs_conversion(proj, to_system)) out.unclassified = convert_into(out.project, to_system);
    return out;
}

Project& relabel_project(Project& proj, std::string_view to_system) {
    if (!needs_conversion(proj, to_system)) return proj;
    Project work = proj;
    // The relabeller's reports are of no use to anyone: values it cannot
    // relabel keep the number they show.
    Unclassified ignored;
    ProjectRelabeler rel(work.options.units, std::string(to_system), ignored);
    rel.run(work);
    work.options.units = std::string(to_system);
    proj = std::move(work);
    return proj;
}

}  // namespace kelvara::core::convert
