// Conversions that the load tables and the thrust tools need.
#pragma once

#include <vector>

#include "core/project/records.h"

namespace kelvara::core::project {

// Stored segments as the point list people edit (a segment whose upper end
// meets the last point within 1e-09 in depth and intensity joins it).
std::vector<DistLoadPoint> dist_points_from_segments(const std::vector<DistLoadSegment>& segs);

// A point list as stored segments: one per consecutive pair whose depths
// differ by more than 1e-09; nothing is sorted.
std::vector<DistLoadSegment> dist_segments_from_points(const std::vector<DistLoadPoint>& pts);

// A generated axial-thrust list of exactly n values (n truncated toward
// zero, at least 1). With zero_case, zero is in the list and the count is split
// around it (a quarter below zero when vmin < 0). More than
// MAX_GENERATED_THRUSTS values is a ValueError.
std::vector<double> generate_thrusts(double n, double vmin, double vmax, bool zero_case = true);

// The generator's settings by name, so that count and range cannot trade
// places: generate_thrusts({.n = 20, .vmin = -0.9, .vmax = 0.9}).
struct ThrustGeneration {
    double n = 20;
    double vmin = -0.9;
    double vmax = 0.9;
    bool zero_case = true;
};
std::vector<double> generate_thrusts(const ThrustGeneration& g);

}  // namespace kelvara::core::project
