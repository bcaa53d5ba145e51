#include "core/project/project_copies.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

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
    if (list.shares_with(from)) return;
    const std::vector<LoadTestLevel>& mine = list.get();
    const std::vector<LoadTestLevel>& theirs = from.get();
    // The levels the change left (all but one added, inserted, deleted or
    // edited among thousands) are the bulk: the rebuilt ones give way to
    // `from`'s, whose profiles its copies hold already. Lists of one length
    // are matched place by place, others by their common start and end.
    std::vector<std::pair<std::size_t, std::size_t>> alike;
    if (mine.size() == theirs.size()) {
        for (std::size_t k = 0; k < mine.size(); ++k)
            if (same_saved(mine[k], theirs[k])) alike.emplace_back(k, k);
        if (alike.size() == mine.size()) {
            list = from;
            return;
        }
    } else {
        const std::size_t fewer = std::min(mine.size(), theirs.size());
        std::size_t head = 0;
        for (; head < fewer && same_saved(mine[head], theirs[head]); ++head) alike.emplace_back(head, head);
        for (std::size_t tail = 1; tail <= fewer - head; ++tail) {
            const std::size_t m = mine.size() - tail, t = theirs.size() - tail;
            if (!same_saved(mine[m], theirs[t])) break;
            alike.emplace_back(m, t);
        }
    }
    if (alike.empty()) return;
    // Saved alike, so judged alike: the list's judgement stays as it was.
    const bool checked = list.checked();
    std::vector<LoadTestLevel>& own = list.edit();
    for (const auto& [m, t] : alike) own[m] = theirs[t];
    if (checked) list.mark_checked();
}

}  // namespace kelvara::core::project
