// The whole-project walk: every part of a project that can hold dimensioned
// numbers, in a fixed order, each number with its quantity and its path.
#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "core/base/errors.h"
#include "core/base/utf8.h"
#include "core/convert/converter.h"
#include "core/convert/record_maps.h"

namespace kelvara::core::convert {

namespace {

// A load type that counts as nothing means shear and moment.
std::int64_t head_load_type(std::int64_t stored) { return stored == 0 ? 1 : stored; }

// The items of a value taken as a sequence, the way a list is made of any
// iterable: a list's elements, a text's characters, a map's keys. Other
// values cannot be listed and stop the walk.
List items_of(const Value& v) {
    if (v.is_list()) return v.as_list();
    List out;
    if (v.is_map()) {
        for (const auto& [k, iteration] : v.as_map()) out.emplace_back(k);
        return out;
    }
    if (v.is_text()) {
        const std::string& s = v.as_text();
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t n = decode_utf8(s, i, TEXT_WITH_SURROGATES).size;
            out.emplace_back(s.substr(i, n));
            i += n;
        }
        return out;
    }
    throw TypeError(std::string("'") + v.type_name() + "' object is not iterable");
}

}  // namespace

void ProjectConverter::convert_phl(PileHeadLoad& ld, const std::string& where) {
    const std::int64_t t = head_load_type(ld.load_type);
    val_into(ld.v1, head_v1_dim(t), where + ".v1");
    val_into(ld.v2, head_v2_dim(t), where + ".v2");
    val_into(ld.axial, "force", where + ".axial");
    for (std::size_t k = 0; k < ld.dist_segments.size(); ++k)
        obj(&ld.dist_segments[k], DIM_DISTLOAD, indexed_path(where + ".dist_segments", k));
    for (std::size_t k = 0; k < ld.soil_move_points.size(); ++k)
        obj(&ld.soil_move_points[k], DIM_SOILMOVE, indexed_path(where + ".soil_move_points", k));
    for (std::size_t k = 0; k < ld.conc_loads.size(); ++k)
        obj(&ld.conc_loads[k], DIM_CONCLOAD, indexed_path(where + ".conc_loads", k));
}

void ProjectConverter::level_profiles(project::SharedList<LoadTestLevel>& levels) {
    const auto convert = [this](LoadTestLevel& level, std::size_t k) {
        const std::string at = indexed_path("load_test.points", k);
        curve(level.moment, "depth", "moment", at + ".moment");
        curve(level.deflection, "depth", "length", at + ".deflection");
    };
    // A large load test holds millions of profile numbers, and each level's
    // are converted on their own: the levels are spread over a few cores.
    // Each is written first, here, so that the workers only write the
    // profiles of the levels given them, each a list of its own. A quantity
    // that may be reported keeps the walk's one order.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers =
        std::min<std::size_t>({std::min(cores, 8u), levels.size() / LEVELS_A_WORKER_AT_LEAST});
    if (workers < 2 || reports("depth") || reports("moment") || reports("length")) {
        for (std::size_t k = 0; k < levels.size(); ++k) convert(levels.edit(k), k);
        return;
    }
    std::vector<LoadTestLevel*> written;
    written.reserve(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) written.push_back(&levels.edit(k));
    // The first failure in the walk's order is the one the caller sees.
    std::vector<std::exception_ptr> failed(workers);
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    const auto range = [&](std::size_t w) {
        const std::size_t from = written.size() * w / workers;
        const std::size_t to = written.size() * (w + 1) / workers;
        try {
            for (std::size_t k = from; k < to; ++k) convert(*written[k], k);
        } catch (...) {
            failed[w] = std::current_exception();
        }
    };
    try {
        for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(range, w);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one do it all.
    }
    const std::size_t started = threads.size() + 1;
    range(0);
    for (std::thread& t : threads) t.join();
    for (std::size_t w = started; w < workers; ++w) range(w);
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

void ProjectConverter::run(Project& p) {
    obj(&p, DIM_PROJECT, "project");
    obj(&p.options, DIM_OPTIONS, "options");
    for (std::size_t i = 0; i < p.sections.size(); ++i) section(p.sections[i], indexed_path("sections", i));
    for (std::size_t i = 0; i < p.soils.size(); ++i) soil(p.soils[i], indexed_path("soils", i));
    for (std::size_t i = 0; i < p.layers.size(); ++i) obj(&p.layers[i], DIM_LAYER, indexed_path("layers", i));
    for (std::size_t i = 0; i < p.py_modifiers.size(); ++i)
        obj(&p.py_modifiers[i], DIM_PYMOD, indexed_path("py_modifiers", i));

    // Tip deflection against tip shear; tip rotation (radians) against tip
    // moment; depth against unit side friction; output depths (x only).
    curve(p.tip_shear_curve, "length", "force", "tip_shear_curve");
    curve(p.tip_moment_curve, NONE, "moment", "tip_moment_curve");
    curve(p.side_resistance, "depth", "stress", "side_resistance");
    curve(p.output_depths, "depth", NONE, "output_depths");

    for (std::size_t i = 0; i < p.pile_head_loads.size(); ++i)
        convert_phl(p.pile_head_loads[i], indexed_path("pile_head_loads", i));
    for (std::size_t i = 0; i < p.distributed_loads.size(); ++i)
        obj(&p.distributed_loads[i], DIM_DISTLOAD, indexed_path("distributed_loads", i));
    for (std::size_t i = 0; i < p.soil_movements.size(); ++i)
        obj(&p.soil_movements[i], DIM_SOILMOVE, indexed_path("soil_movements", i));
    for (std::size_t i = 0; i < p.concentrated_loads.size(); ++i)
        obj(&p.concentrated_loads[i], DIM_CONCLOAD, indexed_path("concentrated_loads", i));

    SpecialAnalyses& sp = p.special;
    obj(&sp, DIM_SPECIAL, "special");
    for (std::size_t j = 0; j < sp.pushover_disps.size(); ++j)
        val_in_place(sp.pushover_disps[j], "length", indexed_path("special.pushover_disps", j));
    for (std::size_t j = 0; j < sp.var_len_lengths.size(); ++j)
        val_in_place(sp.var_len_lengths[j], "depth", indexed_path("special.var_len_lengths", j));
    for (std::size_t j = 0; j < sp.sd_lengths.size(); ++j)
        val_in_place(sp.sd_lengths[j], "depth", indexed_path("special.sd_lengths", j));
    for (std::size_t j = 0; j < sp.sd_movements.size(); ++j) {
        // A pair of depth and movement; a short pair gains a zero movement
        // and items past the second are dropped.
        List items = items_of(sp.sd_movements[j]);
        items.emplace_back(0.0);
        items.emplace_back(0.0);
        const std::string at = indexed_path("special.sd_movements", j);
        Value depth = val(items[0], "depth", at + "[0]");
        Value movement = val(items[1], "length_small", at + "[1]");
        sp.sd_movements[j] = Value(List{std::move(depth), std::move(movement)});
    }
    const std::int64_t sd_type = head_load_type(sp.sd_load_type);
    val_into(sp.sd_v1, head_v1_dim(sd_type), "special.sd_v1");
    val_into(sp.sd_v2, head_v2_dim(sd_type), "special.sd_v2");

    project::SharedList<LoadTestLevel>& levels = p.load_test.points;
    curve(levels, "force", "length", "load_test.points");
    level_profiles(levels);

    for (std::size_t i = 0; i < p.lrfd_loads.size(); ++i) {
        const std::string at = indexed_path("lrfd_loads", i);
        obj(&p.lrfd_loads[i], DIM_LRFDLOAD, at);
        auto& segs = p.lrfd_loads[i].dist_segments;
        for (std::size_t k = 0; k < segs.size(); ++k) obj(&segs[k], DIM_DISTLOAD, indexed_path(at + ".dist_segments", k));
    }
    for (std::size_t i = 0; i < p.lrfd_cases.size(); ++i)
        obj(&p.lrfd_cases[i], DIM_LRFDCASE, indexed_path("lrfd_cases", i));

    // Modes 2 and 3 hold the thrusts as forces; 0 and 1 as fractions of the
    // section's axial capacity.
    NonlinearEI& ei = p.nonlinear_ei;
    const std::int64_t mode = ei.axial_thrust_mode;
    obj(&ei, DIM_NONLINEAR_EI, "nonlinear_ei");
    if (mode == 2 || mode == 3) curve(ei.axial_thrusts, "force", NONE, "nonlinear_ei.axial_thrusts");

    for (const auto& [key, iteration] : p.extra) unc.push_back("extra[" + key + "]: free-form value (not converted)");
}

}  // namespace kelvara::core::convert
