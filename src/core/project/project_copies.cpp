#include "core/project/project_copies.h"

#include "core/project/same_saved.h"

namespace kelvara::core::project {

Project without_levels(const Project& p) {
    Project out = p;
    out.load_test.points.clear();
    return out;
}

void share_unchanged(Project& fresh, const Project& from) {
    share_unchanged(fresh.load_test.points, from.load_test.points);
}

void share_unchanged(SharedList<LoadTestLevel>& list, const SharedList<LoadTestLevel>& from) {
    // The levels the change left (all but one added, inserted, deleted or
    // edited among thousands) are the bulk: the rebuilt ones give way to
    // `from`'s, chunk by chunk where a whole chunk is alike, so that the
    // copy holds but the chunk it changed beside what `from`'s copies hold.
    list.share_alike(from, [](const LoadTestLevel& a, const LoadTestLevel& b) { return same_saved(a, b); });
}

}  // namespace kelvara::core::project
