#include "core/model_check/predicates.h"

#include <cmath>
#include <exception>
#include <vector>

#include "core/model_check/readers.h"
#include "core/section_props/gross_props.h"

namespace kelvara::core::model_check {

namespace {

// Presence means rows: the values in them are not looked at, and every load
// case counts whether it is run or not.
template <class Own>
bool ada(const auto& project_wide, const Project& proj, Own own) {
    if (!project_wide.empty()) return true;
    for (const PileHeadLoad& lc : proj.pile_head_loads)
        if (!(lc.*own).empty()) return true;
    return false;
}

bool beda(double a, double b) {
    return std::fabs(a - b) > 1e-9 * max_py(max_py(std::fabs(a), std::fabs(b)), 1.0);
}

bool beda(const section_props::EIb& a, const section_props::EIb& b) { return beda(a.EI, b.EI) || beda(a.b, b.b); }

}  // namespace

bool _ada_gerakan_tanah(const Project& proj) {
    return ada(proj.soil_movements, proj, &PileHeadLoad::soil_move_points);
}

bool _ada_dist(const Project& proj) { return ada(proj.distributed_loads, proj, &PileHeadLoad::dist_segments); }

bool _ada_beban_terpusat(const Project& proj) {
    return ada(proj.concentrated_loads, proj, &PileHeadLoad::conc_loads);
}

bool _geometri_elastis_berubah(const Project& proj) {
    const std::string units = sistem_satuan(proj);
    std::vector<section_props::EIb> ujung;
    for (const Section& sec : proj.sections) {
        if (sec.type_key != "elastic" && sec.type_key != "elastic_mcap") continue;
        section_props::EIb atas, bawah;
        try {
            atas = section_props::_gross_props(sec, units, 0.0);
            bawah = section_props::_gross_props(sec, units, 1.0);
        } catch (const std::exception&) {
            // A section that cannot be evaluated neither decides nor
            // separates its neighbours.
            continue;
        }
        if (beda(atas, bawah)) return true;
        ujung.push_back(atas);
    }
    for (std::size_t i = 1; i < ujung.size(); ++i)
        if (beda(ujung[i - 1], ujung[i])) return true;
    return false;
}

}  // namespace kelvara::core::model_check
