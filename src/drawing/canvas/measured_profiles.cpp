/*
 * A request for a profile first searches a process-wide list under a lock, and on a miss flattens
 * the levels into one list of dots and stores it in place of the earlier profile of that field.
 * Callers share the result read-only, and it outlives its replacement while someone holds it.
 */
#include "drawing/canvas/measured_profiles.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kelvara::drawing::canvas {

namespace {

thread_local std::size_t made_here = 0;

std::shared_ptr<const MeasuredProfile> make_profile(const core::project::SharedList<core::LoadTestLevel>& levels,
                                                    MeasuredProfile::Field field) {
    ++made_here;
    auto out = std::make_shared<MeasuredProfile>();
    out->levels = levels;
    out->field = field;
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const core::project::SharedList<core::CurvePoint>& profile = levels[i].*field;
        if (!profile.empty()) out->has_rows = true;
        for (std::size_t row = 0; row < profile.size(); ++row) {
            const core::CurvePoint& cp = profile[row];
            // The order of the two tests matters: a finite value at a depth that is no number
            // still widens extent but gives no dot. Values -5 at depth 1 and 8 at depth NaN leave
            // one dot and an extent of 8.
            if (!std::isfinite(cp.y)) continue;
            out->extent = std::max(out->extent, std::fabs(cp.y));
            if (!std::isfinite(cp.x)) continue;
            points.emplace_back(cp.y, cp.x);
            // Filled in step with points, so a dot's index finds its level and row here; dot_rows
            // must not reorder them.
            out->origin.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(row));
        }
    }
    out->rows = dot_rows(std::move(points));
    return out;
}

// The profiles made last, one per kind.
struct MadeProfiles {
    std::mutex lock;
    std::vector<std::shared_ptr<const MeasuredProfile>> made;
};

MadeProfiles& made_profiles() {
    // Never deleted, so the lock and list stay usable for calls made during exit.
    static MadeProfiles* profiles = new MadeProfiles;
    return *profiles;
}

}  // namespace

std::shared_ptr<const MeasuredProfile> measured_profile(const core::project::SharedList<core::LoadTestLevel>& levels,
                                                        MeasuredProfile::Field field) {
    MadeProfiles& m = made_profiles();
    {
        const std::lock_guard<std::mutex> hold(m.lock);
        for (const auto& p : m.made)
            if (p->field == field && p->levels.shares_with(levels)) return p;
    }
    // Made outside the lock: another thread's drawing need not wait for it.
    std::shared_ptr<const MeasuredProfile> made = make_profile(levels, field);
    const std::lock_guard<std::mutex> hold(m.lock);
    const auto same_kind = [&](const auto& p) { return p->field == field; };
    // Two threads that both missed may each make a profile; the later one stored replaces the
    // other, keeping one per field.
    m.made.erase(std::remove_if(m.made.begin(), m.made.end(), same_kind), m.made.end());
    m.made.push_back(made);
    return made;
}

std::size_t profiles_made_here() { return made_here; }

}  // namespace kelvara::drawing::canvas
