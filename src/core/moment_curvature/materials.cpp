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
    mutable std::mutex mu;
    std::shared_ptr<const Concrete> copy;
};

Concrete::Concrete(const ConcreteFields& f) : ConcreteFields(f), utuh_(std::make_unique<Slot>()) {
    if (fc <= 0)
        throw ValueError("Concrete compressive strength f'c must be positive; got " + repr_float(fc) +
                         ". Check the section's concrete strength input.");
    const bool us = units == "US";
    if (Ec <= 0) Ec = (us ? 57000.0 : 149670.0) * std::sqrt(fc);
    if (eps0 <= 0) eps0 = (1.7 * fc) / Ec;
    if (fr == 0.0) {
        const double dasar = prestressed ? 4.0 : 7.5;
        const double coef = us ? dasar : dasar * std::sqrt(6.894757);
        fr = (-coef) * std::sqrt(fc);
    }
    if (confined && fl > 0) {
        const double rl = fl / fc;
        fcc = fc * (((2.254 * std::sqrt(1.0 + 7.94 * rl)) - 2.0 * rl) - 1.254);
        eps_cc = _EPS_CO_MANDER * (1.0 + 5.0 * (fcc / fc - 1.0));
        const double esec = eps_cc > 0 ? fcc / eps_cc : 0.0;
        _r_man = (Ec > esec && esec > 0) ? Ec / (Ec - esec) : 0.0;
    }
    double ratio = std::fabs(fr) / fc;
    if (1.0 < ratio) ratio = 1.0;
    double radikan = 1.0 - ratio;
    if (!(radikan > 0.0)) radikan = 0.0;
    const double s_cr = 1.0 - std::sqrt(radikan);
    eps_r = (-s_cr) * eps0;
}

Concrete::Concrete(const Concrete& o) : ConcreteFields(o), utuh_(std::make_unique<Slot>()) {
    utuh_->copy = o._utuh();
}

Concrete& Concrete::operator=(const Concrete& o) {
    if (this != &o) {
        auto held = o._utuh();
        static_cast<ConcreteFields&>(*this) = o;
        std::lock_guard lock(utuh_->mu);
        utuh_->copy = std::move(held);
    }
    return *this;
}

Concrete::~Concrete() = default;

std::shared_ptr<const Concrete> Concrete::_utuh() const {
    std::lock_guard lock(utuh_->mu);
    return utuh_->copy;
}

std::shared_ptr<const Concrete> Concrete::_utuh_simpan(std::shared_ptr<const Concrete> copy) const {
    std::lock_guard lock(utuh_->mu);
    if (!utuh_->copy) utuh_->copy = std::move(copy);
    return utuh_->copy;
}

double _teg_sisa(std::string_view units) { return units == "US" ? 1.0 : 0.001; }

double Concrete::stress(double eps, bool neglect_tension) const {
    if (eps >= 0.0) {
        if (fcc > 0 && _r_man > 0) {
            if (_TEG_SISA_VORDA.get() && eps_cu > 0.0 && eps > eps_cu) return _teg_sisa(units);
            const double x = eps / eps_cc;
            return ((fcc * x) * _r_man) / ((_r_man - 1.0) + pangkat(x, _r_man));
        }
        const double r = eps / eps0;
        if (eps <= eps0) return fc * ((2.0 * r) - (r * r));
        if (eps <= eps_term) return fc - (((0.15 * fc) * (eps - eps0)) / (eps_term - eps0));
        return spall ? _teg_sisa(units) : 0.85 * fc;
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
    return jenis_ == Jenis::Steel ? static_cast<const Steel*>(this)->stress(eps)
                                  : static_cast<const Strand*>(this)->stress(eps);
}

std::string_view BarMaterial::bahan() const {
    return jenis_ == Jenis::Steel ? std::string_view() : std::string_view(static_cast<const Strand*>(this)->material);
}

double BarMaterial::knee_of() const { return jenis_ == Jenis::Steel ? 0.0 : static_cast<const Strand*>(this)->knee; }

// --- Steel ------------------------------------------------------------------------

Steel::Steel(const SteelFields& f) : BarMaterial(Jenis::Steel), SteelFields(f) {
    if (units == "US" && Es == 200000000.0) Es = 29000000.0;
    // A zero modulus leaves no yield strain; refused here rather than as a
    // division by zero deep inside a curve.
    if (Es == 0.0)
        throw ValueError("Steel elastic modulus Es must not be zero; got " + repr_float(Es) +
                         ". Check the section's steel modulus input.");
    eps_y = fy / Es;
}

double Steel::stress(double eps) const {
    const double a = std::fabs(eps);
    if (a <= eps_y) return Es * eps;
    if (!harden || a <= esh) return std::copysign(fy, eps);
    const double q = esu - esh;
    if (q <= 0) return std::copysign(fy, eps);
    const double k2 = pangkat((30 * q) + 1, 2.0);
    const double m = ((fu_fy * k2 - 60 * q) - 1) / (15 * pangkat(q, 2.0));
    const double e = a - esh;
    const double f = fy * ((((m * e) + 2) / ((60 * e) + 2)) + ((e * (60 - m)) / (2 * k2)));
    const double cap = fu_fy * fy;
    return std::copysign(cap < f ? cap : f, eps);
}

// --- Strand ------------------------------------------------------------------------

Strand::Strand(const StrandFields& f) : BarMaterial(Jenis::Strand), StrandFields(f) {
    conv = units == "SI" ? 6894.757 : 1000.0;
    if (material == "cfcc") E_ksi = E_cfcc_ksi != 0.0 ? E_cfcc_ksi : 22481.0;
    else if (material == "strand") E_ksi = 28000.0;
    else E_ksi = 29000.0;
    E = E_ksi * conv;
    E_law_ksi = E_ksi;
    if (material == "strand") {
        const BarisPci* best = &_PCI[0];
        for (const BarisPci& b : _PCI)
            if (std::fabs(b.grade - grade) < std::fabs(best->grade - grade)) best = &b;
        grade = best->grade;
        knee = best->knee;
        A = best->A;
        B = best->B;
        E_law_ksi = 28500.0;
    } else {
        knee = grade / E_ksi;
        if (material == "cfcc" && _CFCC_PUTUS_TABEL.get() && fpu_putus_ksi > 0.0) knee = fpu_putus_ksi / E_ksi;
    }
}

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
    if (material == "cfcc") return sg * f;
    const double cap = grade * conv;
    if (f > cap) f = cap;
    return sg * f;
}

}  // namespace kelvara::core::moment_curvature
