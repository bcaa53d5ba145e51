/*
 * Runs one critical-length sweep for each load case that requests it and collects the tables under
 * the case numbers. The sweeps share a working copy of the project and, when the switch is on, a
 * map of pile models by length, so a later case can reuse models stored by an earlier one.
 */
#include "core/special/top_y_per_lc.h"

#include "config/constants.h"
#include "core/base/log.h"
#include "core/special/shared_inputs.h"

namespace kelvara::core::special {

settings::Switch<bool> TOPY_MODEL_MEMO{"_MODEL_MEMO_TOPY", true};

bool has_topy_lc(const Project& proj) {
    if (proj.options.mode == config::MODE_LRFD) return false;
    for (const auto& l : proj.pile_head_loads)
        if (detail::satisfies_topy(l)) return true;
    return false;
}

std::map<std::int64_t, std::vector<TableEntry>> top_y_vs_length_per_lc(Project& proj, ArgsSweepPerLc& kw,
                                                                       const LengthService& service) {
    std::map<std::int64_t, std::vector<TableEntry>> tables_per_case;
    // Lives for this call only, so models never carry over to a call with a changed project.
    std::map<double, model::PileModel> memo;
    std::map<double, model::PileModel>* memo_in_use = TOPY_MODEL_MEMO.get() ? &memo : nullptr;
    // The sweeps run on a copy, so the caller's project never holds a trial
    // length, whatever way the call ends.
    Project work_rows = proj;
    std::int64_t no = 0;
    for (const auto& load : proj.pile_head_loads) {
        // Counted before the filters, so keys follow table positions: if cases 1 and 3 qualify,
        // the keys are 1 and 3.
        ++no;
        if (!load.compute_top_y_vs_l || !load.run_analysis) continue;
        // Type 0 is treated as 1; types outside 1 to 3 are logged and skipped.
        const std::int64_t t = load.load_type == 0 ? 1 : load.load_type;
        if (t < 1 || t > 3) {
            log::get("kelvara.core.analysis")
                ->info("top_y_vs_length: LC {} tak disapu — tipe beban {} tak ber-geser", no, load.load_type);
            continue;
        }
        // Written back to the caller's settings, and only once a case qualifies.
        if (!kw.frac_min) kw.frac_min = MIN_FRAC_PER_LC;
        if (!kw.mode) kw.mode = 0;
        ArgsSweep a;
        a.load = &load;
        a.frac_min = *kw.frac_min;
        a.frac_step = kw.frac_step;
        a.top = kw.top;
        a.bottom = kw.bottom;
        a.increment = kw.increment;
        a.count = kw.count;
        a.mode = kw.mode;
        a.recorder = kw.recorder;
        a.model_per_L = memo_in_use;
        tables_per_case[no] = service.critical_length(work_rows, a);
    }
    return tables_per_case;
}

}  // namespace kelvara::core::special
