// The run-message column of the printed moment-curvature table.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/switches.h"
#include "core/section_props/constants.h"
#include "core/section_services/tables.h"

namespace kelvara::core::section_services {

namespace sp = section_props;

// Works out the letters C, Y, T and Z printed beside each curve point. run_msg judges one point by
// itself from its strains, steel stress and neutral axis depth, and latch_msg then walks the
// finished rows in order and carries C, Y and T forward. Both write the letters in the same order,
// so the column reads alike with the latch on or off.
std::string detail::run_msg(const mc::FiberSection& sec, const mc::Concrete& conc, const mc::Steel* steel,
                     const mc::MPhiPoint& pt, double printed_eps_c, double P, std::string_view units) {
    const double fy = steel ? steel->fy : 0.0;
    const bool reinforced = fy != 0.0 && !sec.prestressed;
    const bool tubed = sp::Y_FROM_TUBE && !sec.prestressed && !sec.steel_tubes.empty();
    const bool tension_cracked = P < 0.0 && pt.cracked;
    std::string m = (pt.eps_tens <= conc.eps_r || tension_cracked) ? "C" : "";
    if (reinforced && std::fabs(pt.sig_steel) >= fy - 1e-9)
        m += 'Y';
    else if (tubed && mc::tube_yielded(sec, pt.c, pt.phi))
        m += 'Y';
    double eps_s = pt.eps_steel;
    if (sp::T_BAR_CENTRE && !sec.bars.empty()) {
        std::optional<double> d_max;
        for (const mc::BarEntry& b : sec.bars)
            if (!(b.mat && b.mat->is_cfcc()) && (!d_max || b.d > *d_max)) d_max = b.d;
        // Plane-section strain at the deepest bar that is not CFCC: phi 0.001, c 4 and depth 20
        // give -0.016 before the prestrain, negative being tension.
        if (d_max) eps_s = pt.phi * (pt.c - *d_max) + sec.prestrain;
    }
    const bool cored = sp::T_WITHOUT_CORE && sec.steel_tubes.size() >= 2;
    if (reinforced && !sec.confined_conc && !cored && eps_s <= -sp::MSG_EPS_T_ACI && printed_eps_c > sp::MSG_EPS_C_ACI)
        m += 'T';
    std::string u(units);
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (sp::Z_US_ONLY && u == "SI") return m;
    if (pt.converged && pt.c < mc::PS_C_MIN_PER_H * sec.h) m += 'Z';
    return m;
}

std::vector<MphiTableRow>& detail::latch_msg(std::vector<MphiTableRow>& rows) {
    if (!sp::MSG_LATCH) return rows;
    std::set<char> is_active;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& m = rows[i].msg;
        for (char ch : m)
            if (ch == 'C' || ch == 'Y' || ch == 'T') is_active.insert(ch);
        // Z is not latched: it stays on its own row, and under Z_LAST_ROW only if that row is the
        // last.
        const bool z = m.find('Z') != std::string::npos && (!sp::Z_LAST_ROW || i + 1 == rows.size());
        std::string newer;
        // Rows of C, Y, blank and a final Z become C, CY, CY and CYZ.
        for (char ch : {'C', 'Y', 'T'})
            if (is_active.count(ch)) newer += ch;
        if (z) newer += 'Z';
        rows[i].msg = std::move(newer);
    }
    return rows;
}

}  // namespace kelvara::core::section_services
