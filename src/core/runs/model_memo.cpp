// The pile model of a project, kept for the next build of the same project:
// a run, its report and a repeated run of an unchanged project all ask for
// it, and building it (every node's curve and stiffness) costs as much as
// solving a load case. A stored model is given out only for a project that
// would be saved alike, under the same switches, and only when its build
// read nothing but the two: no section's moment-curvature service and no
// read of the custom bar catalogue (a file that may change between runs).
// Its copies share the node curves, so the solves of a repeated run also
// find their soil-modulus evaluator already built.
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/base/cache_registry.h"
#include "core/base/settings.h"
#include "core/catalog/custom_rebar.h"
#include "core/model/build_model.h"
#include "core/project/same_saved.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {

namespace {

// Enough for the lengths a special analysis tries in turn beside the
// project's own model; each comparison that misses stops at the first
// field that differs.
constexpr std::size_t MEMO_CAPACITY = 4;

struct StoredModel {
    Project project;
    std::uint64_t generation;
    model::PileModel model;
};

struct ModelMemo {
    std::mutex mu;
    std::deque<std::shared_ptr<const StoredModel>> entries;  // newest last
};

ModelMemo& model_memo() {
    static ModelMemo m;
    static const auto registration = register_cache([] {
        std::deque<std::shared_ptr<const StoredModel>> dropped;
        {
            std::lock_guard lock(m.mu);
            dropped.swap(m.entries);
        }
    });
    (void)registration;
    return m;
}

std::shared_ptr<const StoredModel> find_model(const Project& proj, std::uint64_t generation) {
    ModelMemo& m = model_memo();
    std::lock_guard lock(m.mu);
    for (auto it = m.entries.rbegin(); it != m.entries.rend(); ++it)
        if ((*it)->generation == generation && project::same_saved((*it)->project, proj)) return *it;
    return nullptr;
}

void store_model(std::shared_ptr<const StoredModel> e) {
    ModelMemo& m = model_memo();
    // The entry that leaves is freed after the lock is released: freeing a
    // model's curves takes about as long as building them.
    std::shared_ptr<const StoredModel> evicted;
    std::lock_guard lock(m.mu);
    if (m.entries.size() >= MEMO_CAPACITY) {
        evicted = std::move(m.entries.front());
        m.entries.pop_front();
    }
    m.entries.push_back(std::move(e));
}

}  // namespace

model::PileModel pile_model(const Project& proj) {
    const std::uint64_t generation = settings::generation();
    if (const auto hit = find_model(proj, generation)) return hit->model;
    const std::uint64_t reads = catalog::catalogue_reads();
    bool outside_input = false;
    const model::MphiBuilder section_ei = [&outside_input](const Section& s, std::string_view units, double P) {
        outside_input = true;
        return section_services::section_ei_for_model(s, units, P);
    };
    model::PileModel built = model::build_model(proj, {.section_ei = section_ei});
    if (outside_input || catalog::catalogue_reads() != reads || settings::generation() != generation) return built;
    // The solve's curve list is made once, in the stored model, so that
    // every copy hands the solves the same list.
    model::shared_curves_for_solve(built);
    store_model(std::make_shared<const StoredModel>(StoredModel{proj, generation, built}));
    return built;
}

}  // namespace kelvara::core::runs
