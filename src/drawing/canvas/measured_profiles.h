// The measured profiles of a load test as the result panels draw them: the
// rows of one profile kind over every level, in one list. A load test of
// thousands of levels keeps each profile in a list of its own; reading them
// all at every redraw of the chart (a zoom step, a new size) cost more than
// a frame, so the last lists made are kept and found again for as long as
// the project's levels are the ones they were made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "drawing/canvas/measured_points.h"

namespace kelvara::drawing::canvas {

struct MeasuredProfile {
    using Field = core::project::SharedList<core::CurvePoint> core::LoadTestLevel::*;

    // The levels the rows come from, kept as they were.
    core::project::SharedList<core::LoadTestLevel> levels;
    Field field = nullptr;
    // Whether some level has a row of this kind, drawn or not.
    bool has_rows = false;
    // The rows of finite depth and value, in level then row order, as
    // (value, depth).
    DotRows rows;
    // Each of those rows' level (its position in levels) and row.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> origin;
    // The largest magnitude of the finite values, of any depth.
    double extent = 0.0;

    const core::CurvePoint& row_of(std::size_t dot) const {
        const std::pair<std::uint32_t, std::uint32_t> at = origin[dot];
        return (levels[at.first].*field)[at.second];
    }
};

// The profile of that kind over levels, made again only when levels is no
// longer what it was made from. Any thread may ask.
std::shared_ptr<const MeasuredProfile> measured_profile(const core::project::SharedList<core::LoadTestLevel>& levels,
                                                        MeasuredProfile::Field field);

// How many profiles the calling thread has made, each a pass over every
// level: what a test of where they are made counts.
std::size_t profiles_made_here();

}  // namespace kelvara::drawing::canvas
