// What the Loading step derives from the project without any widget: the
// "Applies to" entries of the three load families and the load case each
// choice designates (followed by identity when load cases are inserted or
// deleted before it), the profile series of the three plots, and the
// notice for a load case that carries load lists of its own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/project/records.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::panels::loading {

// The three families with a scope per load case, in this order.
enum class Family { dist, move, conc };
inline constexpr std::array<Family, 3> FAMILIES = {Family::dist, Family::move, Family::conc};

// "All load cases", then "Load case 1" ... "Load case n".
QStringList scope_entries(std::size_t load_cases);

// The scope choices of the three families: 0 is the project-wide list,
// n the own list of load case n.
struct Scopes {
    std::array<int, 3> index{};
    int& operator[](Family f) { return index[static_cast<std::size_t>(f)]; }
    int operator[](Family f) const { return index[static_cast<std::size_t>(f)]; }

    // A load case was inserted at row (0-based): a choice of that case or
    // a later one moves down with its case.
    void case_inserted(std::size_t row);
    // The load case at row was deleted: a choice of it falls back to
    // "All load cases", a choice of a later case moves up with its case.
    void case_erased(std::size_t row);
    // Every choice beyond the load cases goes back to "All load cases".
    void clamp(std::size_t load_cases);
};

// The list a family's choice designates: the project-wide list for 0, for
// a negative index or one beyond the load cases, else load case index's.
std::vector<core::DistLoadSegment>& dist_list(core::Project& p, int index);
std::vector<core::SoilMovementPoint>& move_list(core::Project& p, int index);
std::vector<core::ConcentratedLoad>& conc_list(core::Project& p, int index);

// The series of the three profile plots in the unit system units: depths
// in display units (y), load values as stored (x).
std::vector<drawing::plots::Series> dist_profile(const std::vector<core::DistLoadSegment>& segments, std::string_view units);
std::vector<drawing::plots::Series> move_profile(const std::vector<core::SoilMovementPoint>& points, std::string_view units);
std::vector<drawing::plots::Series> conc_profile(const std::vector<core::ConcentratedLoad>& loads, std::string_view units);

// The notice for load case row (0-based) when it has lists of its own
// ("Load case 2 has its own distributed-load, concentrated-load profile.
// ..."), or an empty text when it has none.
QString own_profile_notice(const core::PileHeadLoad& load, int row);

// The row the guide, the head-condition line and the notice describe: the
// current row when it is a load case, else 0 when there is one, else -1.
int described_row(int current_row, std::size_t load_cases);

}  // namespace kelvara::ui::panels::loading
