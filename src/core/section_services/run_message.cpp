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

std::string _run_msg(const mc::FiberSection& sec, const mc::Concrete& conc, const mc::Steel* steel,
                     const mc::MPhiPoint& pt, double eps_c_cetak, double P, std::string_view units) {
    const double fy = steel ? steel->fy : 0.0;
    const bool reinforced = fy != 0.0 && !sec.prestressed;
    const bool tubed = sp::_Y_DARI_TABUNG && !sec.prestressed && !sec.steel_tubes.empty();
    const bool retak_tarik = P < 0.0 && pt.cracked;
    std::string m = (pt.eps_tens <= conc.eps_r || retak_tarik) ? "C" : "";
    if (reinforced && std::fabs(pt.sig_steel) >= fy - 1e-9)
        m += 'Y';
    else if (tubed && mc::tabung_leleh(sec, pt.c, pt.phi))
        m += 'Y';
    double eps_s = pt.eps_steel;
    if (sp::_T_PUSAT_BATANG && !sec.bars.empty()) {
        std::optional<double> d_max;
        for (const mc::BarEntry& b : sec.bars)
            if (!(b.mat && b.mat->is_cfcc()) && (!d_max || b.d > *d_max)) d_max = b.d;
        if (d_max) eps_s = pt.phi * (pt.c - *d_max) + sec.prestrain;
    }
    const bool cored = sp::_T_TANPA_INTI && sec.steel_tubes.size() >= 2;
    if (reinforced && !sec.confined_conc && !cored && eps_s <= -sp::_MSG_EPS_T_ACI && eps_c_cetak > sp::_MSG_EPS_C_ACI)
        m += 'T';
    std::string u(units);
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (sp::_Z_HANYA_US && u == "SI") return m;
    if (pt.converged && pt.c < mc::_PS_C_MIN_PER_H * sec.h) m += 'Z';
    return m;
}

std::vector<BarisTabel>& _latch_msg(std::vector<BarisTabel>& rows) {
    if (!sp::_MSG_LATCH) return rows;
    std::set<char> aktif;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& m = rows[i].msg;
        for (char ch : m)
            if (ch == 'C' || ch == 'Y' || ch == 'T') aktif.insert(ch);
        const bool z = m.find('Z') != std::string::npos && (!sp::_Z_BARIS_AKHIR || i + 1 == rows.size());
        std::string baru;
        for (char ch : {'C', 'Y', 'T'})
            if (aktif.count(ch)) baru += ch;
        if (z) baru += 'Z';
        rows[i].msg = std::move(baru);
    }
    return rows;
}

}  // namespace kelvara::core::section_services
