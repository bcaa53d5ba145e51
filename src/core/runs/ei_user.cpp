/*
 * Builds and evaluates bending stiffness as a function of curvature from moment-curvature curves
 * stored per axial thrust. The builder reads and checks the stored lists, puts the thrusts in
 * ascending order, adds the origin to each curve and fixes the stiffness at zero curvature. The
 * resulting object then interpolates twice with lin_values, first along each curve and then across
 * the thrusts, so it depends on the order the builder has set up.
 */
#include "core/runs/ei_user.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/log.h"
#include "core/base/numtext.h"

namespace kelvara::core::runs {

namespace {

// Curvatures below this count as zero.
constexpr double PHI_ZERO = 1e-12;

// The two members of a stored pair; anything else does not read.
std::pair<const Value*, const Value*> two_fields(const Value& v, const char* subject_text) {
    if (!v.is_list()) throw TypeError(std::string("cannot unpack ") + subject_text + ": not a pair");
    const List& l = v.as_list();
    if (l.size() != 2)
        throw ValueError(std::string("cannot unpack ") + subject_text + ": expected 2 values, got " +
                         std::to_string(l.size()));
    // The pointers refer into the caller's list and hold only while that list is alive and
    // unchanged.
    return {&l[0], &l[1]};
}

// EI at zero curvature of one curve: the first point of positive curvature
// as a secant, 1.0 when the curve has none.
double ei0(const std::vector<double>& phi, const std::vector<double>& mom) {
    // Takes the first positive curvature in stored order, which need not be the smallest. A point
    // (0.001, 50) gives 50000.
    for (std::size_t k = 0; k < phi.size(); ++k)
        if (phi[k] > 0.0) return mom[k] / phi[k];
    return 1.0;
}

}  // namespace

std::shared_ptr<const evaluators::McapEIFunction> detail::mcap_ei_of_curv(double EI_gross, double mcap) {
    return std::make_shared<const evaluators::McapEIFunction>(EI_gross, mcap);
}

double lin_values(double x, const std::vector<double>& xs, const std::vector<double>& ys) {
    const std::size_t n = xs.size();
    // These two exits also settle a table with a single knot, and they leave the search below only
    // values strictly between the end knots, so xs[i + 1] exists.
    if (x <= xs[0]) return ys[0];
    if (x >= xs[n - 1]) return ys[n - 1];
    std::size_t lo = 0, hi = n;
    // Keeps xs[lo - 1] <= x < xs[hi] wherever those knots exist. On repeated knots it therefore
    // lands after the last equal one, and the segment used never has zero width.
    while (lo < hi) {
        const std::size_t m = (lo + hi) / 2;
        if (x < xs[m])
            hi = m;
        else
            lo = m + 1;
    }
    const std::size_t i = lo - 1;
    // With knots 0, 1, 3 and values 0, 10, 14, x = 2 falls in the second segment: t = 0.5 and the
    // result is 12.
    const double t = (x - xs[i]) / (xs[i + 1] - xs[i]);
    return ys[i] + t * (ys[i + 1] - ys[i]);
}

// Stores its arguments unchecked: one curve per thrust, thrusts ascending, and curvature and
// moment lists of equal length.
detail::UserEIFunction::UserEIFunction(double Px, std::vector<double> axials, std::vector<std::vector<double>> phis,
                           std::vector<std::vector<double>> moms, double EI0_P)
    : Px_(Px), axials_(std::move(axials)), phis_(std::move(phis)), moms_(std::move(moms)), EI0_P_(EI0_P) {}

double detail::UserEIFunction::operator()(double phi) const {
    // Only the magnitude counts, so both bending directions get the same stiffness.
    const double a = std::fabs(phi);
    // Returns before the division by a near-zero curvature at the end.
    if (a < PHI_ZERO) return EI0_P_;
    std::vector<double> M(phis_.size());
    for (std::size_t k = 0; k < phis_.size(); ++k) M[k] = lin_values(a, phis_[k], moms_[k]);
    // A single curve applies at any thrust. With curves at thrusts 0 and 100 giving moments 80 and
    // 120, Px = 25 gives 90, and at a curvature of 0.003 the stiffness is 30000.
    const double m = M.size() == 1 ? M[0] : lin_values(Px_, axials_, M);
    return m / a;
}

std::shared_ptr<const detail::UserEIFunction> detail::usermphi_ei_of_curv(const List& thrusts, double Px) {
    if (thrusts.empty()) return nullptr;
    // Read every entry first, so that malformed data fails before anything
    // is built.
    struct CacheEntry {
        double axial;
        std::vector<double> phi, mom;  // stored points, without the origin
    };
    std::vector<CacheEntry> entry_list;
    entry_list.reserve(thrusts.size());
    for (const Value& e : thrusts) {
        auto [ax, pts] = two_fields(e, "thrust entry");
        CacheEntry en{py_float(*ax), {}, {}};
        if (!pts->is_list()) throw TypeError("curve points must be a list");
        for (const Value& p : pts->as_list()) {
            auto [f, m] = two_fields(p, "curve point");
            en.phi.push_back(py_float(*f));
            en.mom.push_back(py_float(*m));
        }
        entry_list.push_back(std::move(en));
    }
    bool downslope = false;
    // Equal neighbouring thrusts do not count as a descent, so they cause neither a warning nor a
    // sort.
    for (std::size_t k = 0; k + 1 < entry_list.size(); ++k)
        if (entry_list[k].axial > entry_list[k + 1].axial) downslope = true;
    if (downslope) {
        std::string thrust_list = "[";
        for (std::size_t k = 0; k < entry_list.size(); ++k) {
            if (k) thrust_list += ", ";
            thrust_list += repr_float(entry_list[k].axial);
        }
        thrust_list += "]";
        log::get("kelvara.core.analysis")->warn("mphi_thrusts axial tak urut-naik ({}) \u2192 diurutkan otomatis", thrust_list);
        std::stable_sort(entry_list.begin(), entry_list.end(),
                         [](const CacheEntry& a, const CacheEntry& b) { return a.axial < b.axial; });
    }
    std::vector<double> axials, e0;
    std::vector<std::vector<double>> phis, moms;
    for (const CacheEntry& en : entry_list) {
        axials.push_back(en.axial);
        e0.push_back(ei0(en.phi, en.mom));
        // The origin makes each curve start at zero moment, so curvatures below the first stored
        // point are interpolated from zero instead of being held at that point's moment.
        std::vector<double> f{0.0}, m{0.0};
        f.insert(f.end(), en.phi.begin(), en.phi.end());
        m.insert(m.end(), en.mom.begin(), en.mom.end());
        phis.push_back(std::move(f));
        moms.push_back(std::move(m));
    }
    // Computed before axials is moved into the new object below. Outside the range of thrusts, the
    // end curve's value is held.
    const double EI0_P = e0.size() == 1 ? e0[0] : lin_values(Px, axials, e0);
    return std::make_shared<const detail::UserEIFunction>(Px, std::move(axials), std::move(phis), std::move(moms), EI0_P);
}

const List* detail::mphi_thrusts_of(const Section& sec) {
    const Value* v = sec.params.get("mphi_thrusts");
    if (!v || !v->is_list()) return nullptr;
    return &v->as_list();
}

std::vector<double> detail::global_usermphi_thrusts(const Project& proj) {
    std::vector<double> thrusts;
    for (const Section& s : proj.sections) {
        if (s.type_key != "user_nonlinear") continue;
        const List* t = detail::mphi_thrusts_of(s);
        if (!t || t->empty()) continue;
        std::vector<double> entry_thrusts;
        for (const Value& e : *t) {
            // Only the thrust is read here, so an entry without curve points still passes.
            if (!e.is_list() || e.as_list().empty()) throw TypeError("thrust entry has no axial thrust");
            entry_thrusts.push_back(py_float(e.as_list()[0]));
        }
        // Replaces the thrusts of earlier sections instead of adding to them. Those sections are
        // still read in full, so a malformed entry in one raises even when a later section would
        // win.
        thrusts = std::move(entry_thrusts);
    }
    return thrusts;
}

}  // namespace kelvara::core::runs
