// Load rows the analysis takes as entered yet applies in part or not at all:
// a distributed-load segment whose bottom lies above its top, or that lies
// off the pile, and a concentrated load above the head or below the tip.
// The run drops such load without a word of its own, so each row is named
// here with its table and its place in it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/model_check/check_model_internal.h"
#include "core/model_check/soil_check_internal.h"
#include "core/units/units.h"

namespace kelvara::core::model_check::prerun {

namespace {

// The run's own tolerance on depths along the pile.
constexpr double DEPTH_TOL = 1e-9;

template <class Row>
struct Table {
    const std::vector<Row>* rows;
    std::string origin;  // "" for the shared table, " (load case N)", " (LRFD load N)"
    std::int64_t load_case = 0;
};

// The tables of one family the analysis applies: each load case's own once
// any case has rows of its own (the separate scope its flags then take),
// else the shared one; in LRFD mode the distributed loads of the unfactored
// LRFD loads that carry them.
template <class Row>
std::vector<Table<Row>> applied_tables(const CheckContext& k, const std::vector<Row>& shared,
                                       std::vector<Row> PileHeadLoad::*own) {
    std::vector<Table<Row>> out;
    bool separate = false;
    for (const PileHeadLoad& lc : k.lc()) separate = separate || !(lc.*own).empty();
    if (!separate) {
        out.push_back({&shared, ""});
        return out;
    }
    for (std::size_t i = 0; i < k.lc().size(); ++i)
        out.push_back({&(k.lc()[i].*own), " (load case " + std::to_string(i + 1) + ")",
                       static_cast<std::int64_t>(i + 1)});
    return out;
}

struct Place {
    std::string length;  // the unit of depths
    double tip;          // the pile length: the tip's depth below the head
};

std::string at(const Place& p, double depth) { return soil_rules::g(depth) + " " + p.length; }

void flag(CheckContext& k, bool is_error, std::string_view code, std::string message, std::string advice,
          std::int64_t load_case) {
    CheckFinding f = is_error ? CheckFinding::error(std::string(code), std::move(message), std::move(advice))
                              : CheckFinding::warning(std::string(code), std::move(message), std::move(advice));
    k.out.push_back(load_case > 0 ? f.about_load_case(load_case) : std::move(f));
}

constexpr std::string_view DEPTH_ADVICE =
    "Enter load depths measured down from the pile head (0 at the head, the pile length at the tip).";

void judge_segments(CheckContext& k, const Table<DistLoadSegment>& t, const Place& p) {
    for (std::size_t i = 0; i < t.rows->size(); ++i) {
        const DistLoadSegment& s = (*t.rows)[i];
        const double top = s.x_top, bottom = s.x_bottom;
        const bool loaded = s.w_top != 0.0 || s.w_bottom != 0.0;
        if (!loaded) continue;
        const std::string row = "Distributed load row " + std::to_string(i + 1) + t.origin;
        const std::string span = " runs from " + at(p, top) + " to " + at(p, bottom) + " below the pile head";
        if (bottom < top) {
            flag(k, true, "DIST-REVERSED",
                 row + span + ": its bottom lies above its top, so the analysis would apply no load from it.",
                 "Enter the upper end as x_top and the lower end as x_bottom (swap the two depths and their "
                 "intensities).",
                 t.load_case);
            continue;
        }
        if (!(bottom > top)) {
            flag(k, false, "DIST-ZERO-LENGTH",
                 row + " starts and ends at " + at(p, top) + "; the analysis applies no load from it.",
                 "Give the segment a lower end below its upper end, or delete it.", t.load_case);
            continue;
        }
        if (!(bottom > DEPTH_TOL)) {
            flag(k, false, "DIST-ABOVE-HEAD",
                 row + span + ": it lies wholly above the pile head, so the analysis applies no load from it.",
                 std::string(DEPTH_ADVICE), t.load_case);
        } else if (!(top < p.tip - DEPTH_TOL)) {
            flag(k, false, "DIST-BELOW-TIP",
                 row + span + ": it lies wholly below the pile tip (" + at(p, p.tip) +
                     "), so the analysis applies no load from it.",
                 std::string(DEPTH_ADVICE), t.load_case);
        } else if (top < -DEPTH_TOL || bottom > p.tip + DEPTH_TOL) {
            const double from = std::max(top, 0.0), to = std::min(bottom, p.tip);
            flag(k, false, top < -DEPTH_TOL ? "DIST-ABOVE-HEAD" : "DIST-BELOW-TIP",
                 row + span + ": it reaches " + (top < -DEPTH_TOL ? "above the pile head" : "below the pile tip") +
                     ", so the analysis applies only its part from " + at(p, from) + " to " + at(p, to) + ".",
                 std::string(DEPTH_ADVICE), t.load_case);
        }
    }
}

void judge_concentrated(CheckContext& k, const Table<ConcentratedLoad>& t, const Place& p) {
    for (std::size_t i = 0; i < t.rows->size(); ++i) {
        const ConcentratedLoad& c = (*t.rows)[i];
        if (c.lateral == 0.0 && c.moment == 0.0) continue;
        const double depth = c.depth;
        const std::string row = "Concentrated load row " + std::to_string(i + 1) + t.origin + " (depth " +
                                at(p, depth) + " below the pile head)";
        if (depth < -DEPTH_TOL)
            flag(k, false, "CONC-ABOVE-HEAD",
                 row + " lies above the pile head; the analysis applies it at the pile head.",
                 std::string(DEPTH_ADVICE), t.load_case);
        else if (depth > p.tip + DEPTH_TOL)
            flag(k, false, "CONC-BELOW-TIP",
                 row + " lies below the pile tip (" + at(p, p.tip) +
                     "); the analysis applies its force in part or not at all and its moment at the tip.",
                 std::string(DEPTH_ADVICE), t.load_case);
    }
}

}  // namespace

void load_row_rule(CheckContext& k) {
    if (!(k.L_pile > 0.0)) return;
    const Place p{units::u(k.o.units == "US" ? "US" : "SI", "length"), k.L_pile};
    if (k.lrfd()) {
        // An LRFD combination carries the segments of its loads, factored.
        for (std::size_t i = 0; i < k.proj.lrfd_loads.size(); ++i) {
            const LRFDLoad& ld = k.proj.lrfd_loads[i];
            if (ld.use_dist_load)
                judge_segments(k, {&ld.dist_segments, " (LRFD load " + std::to_string(i + 1) + ")"}, p);
        }
        return;
    }
    if (k.mode == K::MODE_NONLINEAR_EI) return;
    for (const auto& t : applied_tables(k, k.proj.distributed_loads, &PileHeadLoad::dist_segments))
        judge_segments(k, t, p);
    for (const auto& t : applied_tables(k, k.proj.concentrated_loads, &PileHeadLoad::conc_loads))
        judge_concentrated(k, t, p);
}

}  // namespace kelvara::core::model_check::prerun
