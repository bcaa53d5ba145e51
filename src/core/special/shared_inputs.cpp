/*
 * Prepares the loads, starting soil modulus and project copy that the special analyses work from.
 * The loads along the pile are built for the full-length model first; they may then be swapped for
 * those of a shorter trial pile, which are built by the same function on a shortened copy. The
 * last load case marked to run decides both the distributed load that is borrowed and whether that
 * swap happens. Separately, a variable-length sweep can hand over a copy of the project cut to its
 * last usable length.
 */
#include "core/special/shared_inputs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/constants.h"
#include "core/runs/runs.h"
#include "core/runs/load_scope.h"

namespace kelvara::core::special {

settings::Switch<bool> SPECIAL_DIST_LAST_LC{"_DIST_KHUSUS_LC_TERAKHIR", true};
settings::Switch<bool> YVSL_RESIDUAL_LOAD{"_BEBAN_SISA_YVSL", true};
settings::Switch<bool> SPECIAL_FEATURE_LIMITS{"_KHUSUS_FITUR_BATAS", true};

PileHeadLoad DistCarrier::as_load() const {
    PileHeadLoad b;
    b.dist_segments = dist_segments;
    return b;
}

bool detail::satisfies_topy(const PileHeadLoad& load) {
    if (!load.run_analysis || !load.compute_top_y_vs_l) return false;
    const std::int64_t t = load.load_type == 0 ? 1 : load.load_type;
    return std::find(std::begin(TOPY_LOAD_TYPES), std::end(TOPY_LOAD_TYPES), t) != std::end(TOPY_LOAD_TYPES);
}

detail::LoadsAlongPile detail::loads_along_pile(Project& proj, const model::PileModel& model, const PileHeadLoad* load,
                                                bool lrfd_dist) {
    // Must come before the tests below: o refers to the project's own options, so the tests see
    // the flags as this call leaves them.
    runs::sync_load_flags(proj);
    const auto& o = proj.options;
    detail::LoadsAlongPile bs;
    if (o.use_dist_load_single || o.use_dist_load_separate || lrfd_dist)
        bs.w_dist = runs::dist_load_vector(proj, model, load, lrfd_dist);
    if (o.use_conc_load_single || o.use_conc_load_separate) bs.conc = runs::conc_loads_of(proj, model, load);
    if (o.use_soil_move_single || o.use_soil_move_separate) bs.soil_move = runs::soil_move_vector(proj, model, load);
    // Built last because it takes the soil movement vector just made, which is still none when
    // both movement flags are off.
    bs.soil_move_force = runs::soil_move_force_vector(proj, bs.soil_move, &model);
    return bs;
}

namespace {

// The result points into the project's load-case list, so it is valid only while that list is
// unchanged. Null when no case is marked to run.
const PileHeadLoad* last_run_lc(const Project& proj) {
    const PileHeadLoad* ending = nullptr;
    for (const auto& l : proj.pile_head_loads)
        if (l.run_analysis) ending = &l;
    return ending;
}

}  // namespace

std::optional<DistCarrier> special_dist_load(const Project& proj) {
    if (!SPECIAL_DIST_LAST_LC.get() || !proj.options.use_dist_load_separate) return std::nullopt;
    if (proj.options.mode == config::MODE_LRFD) return std::nullopt;
    const PileHeadLoad* ending = last_run_lc(proj);
    if (!ending) return std::nullopt;
    return DistCarrier{ending->dist_segments};
}

detail::LoadsAlongPile detail::yvsl_residual_load(Project& proj, const model::PileModel& model, const detail::LoadsAlongPile& bs,
                                                  bool* used, const LengthService& service) {
    if (used) *used = false;
    const bool has_conc = bs.conc && !bs.conc->empty();
    // With neither a distributed nor a concentrated load there is nothing to swap, so the sweep is
    // not run at all.
    if (!YVSL_RESIDUAL_LOAD.get() || (!bs.w_dist && !has_conc)) return bs;
    const PileHeadLoad* ending = last_run_lc(proj);
    if (!ending || !detail::satisfies_topy(*ending)) return bs;

    // The sweep and the short model work on copies: the caller's project
    // never holds a trial length, whatever way this function is left.
    Map recorder;
    {
        Project duplicate = proj;
        // ending points into proj, not into the duplicate, so the sweep gets a load of its own.
        const PileHeadLoad applied_load = *ending;
        ArgsSweep args;
        args.load = &applied_load;
        args.frac_min = MIN_FRAC_PER_LC;
        args.mode = 0;
        args.recorder = &recorder;
        service.critical_length(duplicate, args);
    }
    const Value* L_val = recorder.get("L");
    // Without a positive number under "L" there is no trial length to rebuild from, and the
    // full-length loads stand, with used still false.
    if (!L_val || !L_val->is_number()) return bs;
    const double L = L_val->to_double();
    if (!(L > 0.0)) return bs;

    Project shorter = proj;
    shorter.pile_total_length = L;
    const model::PileModel short_model = runs::pile_model(shorter);
    const std::optional<DistCarrier> dist_carrier = special_dist_load(shorter);
    // Held in a named variable because its address is passed on below; with no carrier,
    // loads_along_pile gets null instead of this default load.
    const PileHeadLoad carrier_load = dist_carrier ? dist_carrier->as_load() : PileHeadLoad{};
    const detail::LoadsAlongPile short_bs = detail::loads_along_pile(shorter, short_model, dist_carrier ? &carrier_load : nullptr);

    // Ratio of the two models' h, used to carry concentrated loads over to the full mesh. The
    // lateral part scales with r and the moment with r squared: h of 0.5 against 0.2 gives r =
    // 2.5, so a lateral value of 100 becomes 250 and a moment value of 100 becomes 625.
    const double r = static_cast<double>(model.h) / static_cast<double>(short_model.h);
    std::optional<std::vector<solver::ConcLoad>> scaled_conc;
    if (short_bs.conc) {
        std::vector<solver::ConcLoad> v;
        for (const auto& c : *short_bs.conc) {
            solver::ConcLoad s = c;
            s.lateral = c.lateral * r;
            s.moment = c.moment * r * r;
            v.push_back(s);
        }
        if (!v.empty()) scaled_conc = std::move(v);
    }
    detail::LoadsAlongPile residual;
    // Only a family the full-length pile already had is replaced, by values that are not rescaled,
    // unlike the concentrated loads. Soil movement and its force stay those of the full length.
    if (bs.w_dist) residual.w_dist = short_bs.w_dist;
    if (has_conc) residual.conc = std::move(scaled_conc);
    residual.soil_move = bs.soil_move;
    residual.soil_move_force = bs.soil_move_force;
    if (used) *used = true;
    return residual;
}

std::vector<double> detail::pushover_initial_es(const model::PileModel& model) {
    std::vector<double> es;
    es.reserve(model.x_soil.size());
    // Nodes above the ground get 0.0 rather than being left out, so the result keeps one entry per
    // node of x_soil. The tolerance counts a surface node that rounding put at -5e-10 as ground.
    for (double x : model.x_soil) es.push_back(static_cast<double>(x) >= -1e-09 ? PUSHOVER_INITIAL_ES : 0.0);
    return es;
}

std::optional<Project> detail::after_length_variation(const Project& proj, const LengthService& service) {
    const SpecialAnalyses& sp = proj.special;
    if (!sp.var_len_enabled || proj.options.mode != config::MODE_CONVENTIONAL) return std::nullopt;
    const std::int64_t dist = sp.var_len_distribution;
    const double top = static_cast<double>(sp.var_len_top);
    // A manual list (distribution 2) does not depend on the top length, so only the generated
    // ranges need it to be positive.
    if (dist != 2 && !(top > 0.0)) return std::nullopt;
    std::vector<double> lengths =
        service.var_len_lengths(top, static_cast<double>(sp.var_len_bottom), static_cast<double>(sp.var_len_increment),
                         static_cast<double>(proj.pile_total_length), 0.2, 0.05, sp.var_len_count, dist,
                         &sp.var_len_lengths);
    // As the sweep: a length of a range past the pile is none of this pile.
    if (dist != 2 && top > 0.0) {
        const double pile = proj.pile_total_length;
        // The margin keeps a length equal to the pile's apart from rounding.
        std::erase_if(lengths, [pile](double L) { return L > pile + 1e-9; });
    }
    std::optional<double> usable;
    for (double L : lengths) {
        // The first length that is not positive ends the search, even if usable ones follow: 20,
        // 15, 0, 10 gives 15.
        if (!(L > 0.0)) break;
        usable = L;
    }
    if (!usable) return std::nullopt;
    Project ctx = proj;
    ctx.pile_total_length = *usable;
    // With the sweep off in the copy, passing it to this function again returns none instead of
    // shortening it twice.
    ctx.special.var_len_enabled = false;
    if (const auto control = service.varlen_control_load(sp)) {
        PileHeadLoad newer;
        newer.load_type = 1;
        newer.v1 = control->v1;
        newer.v2 = control->v2;
        newer.axial = control->axial;
        // The control load replaces the whole list of load cases; without one, the copied cases
        // stay.
        ctx.pile_head_loads.assign(1, newer);
    }
    return ctx;
}

}  // namespace kelvara::core::special
