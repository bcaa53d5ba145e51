#include "core/project/project_copies.h"

#include <vector>

#include "core/project/same_saved.h"

namespace kelvara::core::project {

Project without_levels(const Project& p) {
    Project out = p;
    out.load_test.points.clear();
    return out;
}

void share_unchanged(Project& fresh, const Project& from) {
    const std::vector<LoadTestLevel>& mine = fresh.load_test.points.get();
    const std::vector<LoadTestLevel>& theirs = from.load_test.points.get();
    if (fresh.load_test.points.shares_with(from.load_test.points) || mine.size() != theirs.size()) return;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (!same_saved(mine[i], theirs[i])) return;
    fresh.load_test.points = from.load_test.points;
}

}  // namespace kelvara::core::project
