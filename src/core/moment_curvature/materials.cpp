// Completion and stress laws of Concrete, Steel and Strand.
//
// The operation orders are those of the laws as published for this engine;
// every parenthesis below is deliberate, so that any other evaluation of
// the same law (a vectorised one) can reproduce the bits.
#include <cmath>
#include <mutex>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/moment_curvature/records.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

// --- Concrete -------------------------------------------------------------------

struct Concrete::Slot {
    // Guards copy. The slot sits behind a pointer, so const methods can lock it and store into it.
    mutable std::mutex mu;
    std::shared_ptr<const Concrete> copy;
};

// Fills in the values left at zero and derives the rest. The order matters: eps0 needs Ec, and
// eps_r needs fr and eps0. In US units fc = 4000 gives Ec of about 3605000, eps0 of about
// 0.001886, fr of about -474 and eps_r of about -0.000115.
Concrete::Concrete(const ConcreteFields& f) : ConcreteFields(f), intact_(std::make_unique<Slot>()) {
    if (fc <= 0)
        throw ValueError("Concrete compressive strength f'c must be positive; got " + repr_float(fc) +
                         ". Check the section's concrete strength input.");
    const bool us = units == "US";
    if (Ec <= 0) Ec = (us ? 57000.0 : 149670.0) * std::sqrt(fc);
    if (eps0 <= 0) eps0 = (1.7 * fc) / Ec;
    if (fr == 0.0) {
        const double baseline = prestressed ? 4.0 : 7.5;
        // The factor carries the psi coefficient over to kPa: the square root of 6.894757 is what
        // remains after converting both fc and the result.
        const double coef = us ? baseline : baseline * std::sqrt(6.894757);
        fr = (-coef) * std::sqrt(fc);
    }
    // Confined strength and its strain. For fl / fc = 0.1 the bracket is about 1.565, so fcc is
    // 1.565 fc and eps_cc is about 3.83 times EPS_CO_MANDER.
    if (confined && fl > 0) {
        const double rl = fl / fc;
        fcc = fc * (((2.254 * std::sqrt(1.0 + 7.94 * rl)) - 2.0 * rl) - 1.254);
        eps_cc = EPS_CO_MANDER * (1.0 + 5.0 * (fcc / fc - 1.0));
        const double esec = eps_cc > 0 ? fcc / eps_cc : 0.0;
        // The exponent needs a secant modulus below Ec. Otherwise it is set to 0, and stress()
        // then uses the unconfined law.
        r_mander = (Ec > esec && esec > 0) ? Ec / (Ec - esec) : 0.0;
    }
    // Solves the tension parabola fc * (2s - s * s) = |fr| for s, so that the stress at eps_r is
    // just the rupture stress. A ratio above 1 is cut to 1, which puts eps_r at -eps0 at the
    // furthest; the negated test also turns a NaN into 0.
    double ratio = std::fabs(fr) / fc;
    if (1.0 < ratio) ratio = 1.0;
    double radicand = 1.0 - ratio;
    if (!(radicand > 0.0)) radicand = 0.0;
    const double s_cr = 1.0 - std::sqrt(radicand);
    eps_r = (-s_cr) * eps0;
}

Concrete::Concrete(const Concrete& o) : ConcreteFields(o), intact_(std::make_unique<Slot>()) {
    // The two objects share the held copy; only the slot and its mutex are new.
    intact_->copy = o.intact_copy();
}

Concrete& Concrete::operator=(const Concrete& o) {
    if (this != &o) {
        // The other object's copy is fetched, and its lock released, before this one's lock is
        // taken. Holding both at once could deadlock two threads assigning in opposite directions.
        auto held = o.intact_copy();
        static_cast<ConcreteFields&>(*this) = o;
        std::lock_guard lock(intact_->mu);
        intact_->copy = std::move(held);
    }
    return *this;
}

// Defined here because the unique_ptr can delete a Slot only where that type is complete.
Concrete::~Concrete() = default;

std::shared_ptr<const Concrete> Concrete::intact_copy() const {
    std::lock_guard lock(intact_->mu);
    return intact_->copy;
}

std::shared_ptr<const Concrete> Concrete::store_intact_copy(std::shared_ptr<const Concrete> copy) const {
    std::lock_guard lock(intact_->mu);
    // The first copy stored wins, and a later caller gets that one back instead of its own, so
    // callers must use the returned pointer.
    if (!intact_->copy) intact_->copy = std::move(copy);
    return intact_->copy;
}

double detail::residual_stress(std::string_view units) { return units == "US" ? 1.0 : 0.001; }

// Compression is positive. A confined concrete with a valid exponent follows the single curve
// through fcc; the others rise on a parabola to fc at eps0, fall in a line to 0.85 fc at eps_term,
// and then hold that or drop to the residual stress. Tension mirrors the parabola down to eps_r
// and is zero beyond it.
double Concrete::stress(double eps, bool neglect_tension) const {
    if (eps >= 0.0) {
        if (fcc > 0 && r_mander > 0) {
            if (VORDA_RESIDUAL_STRESS.get() && eps_cu > 0.0 && eps > eps_cu) return detail::residual_stress(units);
            const double x = eps / eps_cc;
            // At x = 1 the denominator equals r_mander and the stress is fcc.
            return ((fcc * x) * r_mander) / ((r_mander - 1.0) + power(x, r_mander));
        }
        const double r = eps / eps0;
        if (eps <= eps0) return fc * ((2.0 * r) - (r * r));
        // Reached only for eps0 < eps <= eps_term, so the divisor is positive. Halfway along the
        // line the stress is 0.925 fc.
        if (eps <= eps_term) return fc - (((0.15 * fc) * (eps - eps0)) / (eps_term - eps0));
        return spall ? detail::residual_stress(units) : 0.85 * fc;
    }
    if (neglect_tension) return 0.0;
    if (eps >= eps_r) {
        const double s = (-eps) / eps0;
        return (-fc) * ((2.0 * s) - (s * s));
    }
    return 0.0;
}

// --- Bar materials -------------------------------------------------------------

double BarMaterial::stress(double eps) const {
    // The casts rely on kind_, which the Steel and Strand constructors set to their own kind.
    return kind_ == ErrorKind::Steel ? static_cast<const Steel*>(this)->stress(eps)
                                  : static_cast<const Strand*>(this)->stress(eps);
}

std::string_view BarMaterial::material_spec() const {
    return kind_ == ErrorKind::Steel ? std::string_view() : std::string_view(static_cast<const Strand*>(this)->material);
}

double BarMaterial::knee_of() const { return kind_ == ErrorKind::Steel ? 0.0 : static_cast<const Strand*>(this)->knee; }

// --- Steel ------------------------------------------------------------------------

Steel::Steel(const SteelFields& f) : BarMaterial(ErrorKind::Steel), SteelFields(f) {
    // The exact SI modulus under US units is replaced by the US one, before eps_y is derived from
    // it.
    if (units == "US" && Es == 200000000.0) Es = 29000000.0;
    // A zero modulus leaves no yield strain; refused here rather than as a
    // division by zero deep inside a curve.
    if (Es == 0.0)
        throw ValueError("Steel elastic modulus Es must not be zero; got " + repr_float(Es) +
                         ". Check the section's steel modulus input.");
    eps_y = fy / Es;
}

// Works on the absolute strain and puts the sign back at the end: elastic to eps_y, flat at fy to
// esh, then hardening. Without hardening, or with esu not beyond esh, the flat part goes on
// without end; that test also keeps the division by q valid.
double Steel::stress(double eps) const {
    const double a = std::fabs(eps);
    if (a <= eps_y) return Es * eps;
    if (!harden || a <= esh) return std::copysign(fy, eps);
    const double q = esu - esh;
    if (q <= 0) return std::copysign(fy, eps);
    const double k2 = power((30 * q) + 1, 2.0);
    // m is chosen so that the curve leaves fy at esh and reaches fu_fy * fy at esu. Past esu the
    // formula runs on, held by the cap below.
    const double m = ((fu_fy * k2 - 60 * q) - 1) / (15 * power(q, 2.0));
    const double e = a - esh;
    const double f = fy * ((((m * e) + 2) / ((60 * e) + 2)) + ((e * (60 - m)) / (2 * k2)));
    const double cap = fu_fy * fy;
    return std::copysign(cap < f ? cap : f, eps);
}

// --- Strand ------------------------------------------------------------------------

Strand::Strand(const StrandFields& f) : BarMaterial(ErrorKind::Strand), StrandFields(f) {
    // Stress is worked out in ksi and multiplied by conv on the way out, to kPa for SI and to psi
    // otherwise.
    conv = units == "SI" ? 6894.757 : 1000.0;
    if (material == "cfcc") E_ksi = E_cfcc_ksi != 0.0 ? E_cfcc_ksi : 22481.0;
    else if (material == "strand") E_ksi = 28000.0;
    else E_ksi = 29000.0;
    E = E_ksi * conv;
    E_law_ksi = E_ksi;
    if (material == "strand") {
        const PciRow* best = &PCI_ROWS[0];
        // Takes the table row with the nearest grade and overwrites the grade given. On a tie the
        // earlier row stays, because the comparison is strict.
        for (const PciRow& b : PCI_ROWS)
            if (std::fabs(b.grade - grade) < std::fabs(best->grade - grade)) best = &b;
        grade = best->grade;
        knee = best->knee;
        A = best->A;
        B = best->B;
        // From here the two moduli differ: stress() uses 28500 while E keeps the value made from
        // 28000.
        E_law_ksi = 28500.0;
    } else {
        // Strain at which the elastic line reaches the grade: 150 over 29000 is about 0.00517. The
        // breaking strength can move the knee of cfcc, but it leaves grade as it is.
        knee = grade / E_ksi;
        if (material == "cfcc" && CFCC_BREAKING_TABLE.get() && breaking_fpu_ksi > 0.0) knee = breaking_fpu_ksi / E_ksi;
    }
}

// By material: bar is elastic up to its grade and then flat, cfcc is elastic and drops to zero
// past the knee, and strand follows a curve that nears its grade from below as the strain grows.
double Strand::stress(double eps) const {
    const double a = std::fabs(eps);
    const double sg = eps >= 0 ? 1.0 : -1.0;
    double f_ksi;
    if (material == "bar") {
        const double ea = E_law_ksi * a;
        f_ksi = grade < ea ? grade : ea;
    } else if (material == "cfcc") {
        f_ksi = a <= knee ? E_law_ksi * a : 0.0;
    } else {
        f_ksi = a <= knee ? E_law_ksi * a : grade - (A / (a - B));
    }
    double f = f_ksi * conv;
    // Returns before the cap, since a knee taken from the breaking strength may lie at a stress
    // above grade.
    if (material == "cfcc") return sg * f;
    const double cap = grade * conv;
    if (f > cap) f = cap;
    return sg * f;
}

}  // namespace kelvara::core::moment_curvature
