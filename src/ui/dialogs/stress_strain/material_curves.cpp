#include "ui/dialogs/stress_strain/material_curves.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::stress_strain {

namespace mc = core::moment_curvature;

namespace {

const QString SEP = QStringLiteral("  \u00b7  ");

// A strength parameter that was really entered: present, a finite number
// and not zero.
double entered_or(const core::Map& params, std::string_view key, double dflt) {
    const core::Value* v = params.get(key);
    if (v == nullptr) return dflt;
    const std::optional<double> x = core::as_double(*v);
    if (!x || !std::isfinite(*x) || *x == 0.0) return dflt;
    return *x;
}

bool us(std::string_view units) { return units == "US"; }

double largest_strain(const CurvePoints& pts, double start) {
    for (const auto& p : pts) start = std::max(start, p.first);
    return start;
}

double largest_stress(const CurvePoints& pts, double start) {
    for (const auto& p : pts) start = std::max(start, p.second);
    return start;
}

QString error_text(const std::exception& e) {
    const auto* k = dynamic_cast<const core::Error*>(&e);
    return QString::fromUtf8(k != nullptr ? k->kind_name() : "Exception") + QStringLiteral(": ") +
           QString::fromUtf8(e.what());
}

}  // namespace

SimpleCurve concrete_curve(double fc) {
    const double e0 = 0.002;
    const double ecu = 0.0038;
    SimpleCurve out;
    for (int i = 0; i <= 40; ++i) {
        const double eps = ecu * i / 40;
        double f = 0.0;
        if (eps <= e0) {
            const double r = eps / e0;
            f = fc * (2 * r - r * r);
        } else {
            f = fc * (1 - 0.15 * (eps - e0) / (ecu - e0));
        }
        out.points.emplace_back(eps, std::max(0.0, f));
    }
    out.end_strain = ecu;
    out.peak_stress = fc;
    return out;
}

SimpleCurve steel_curve(double fy, double Es) {
    const double ey = Es != 0.0 ? fy / Es : 0.002;
    const double emax = std::max(0.05, 1.2 * ey);
    return {{{0.0, 0.0}, {ey, fy}, {emax, fy}}, emax, fy};
}

MaterialLookup analysis_materials(const core::Section* section, std::string_view units) {
    if (section == nullptr) return {};
    std::optional<core::fiber_builders::FiberModel> model;
    try {
        model = core::fiber_builders::section_to_fiber(*section, units);
    } catch (const std::exception& e) {
        return {std::nullopt, error_text(e).toStdString()};
    }
    if (!model || !model->conc) return {};
    AnalysisMaterials m;
    m.concrete = model->conc;
    m.steel = model->steel;
    m.strand = model->strand;
    if (model->sec) m.confined = model->sec->confined_conc;
    return {m, std::nullopt};
}

CurvePoints sample(const std::function<double(double)>& stress, double end, int n) {
    CurvePoints out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double eps = end * i / n;
        out.emplace_back(eps, std::max(0.0, stress(eps)));
    }
    return out;
}

double fallback_fc(const core::Map& params, std::string_view units) {
    return entered_or(params, "fc", us(units) ? 4000.0 : 30000.0);
}

double fallback_fy(const core::Map& params, std::string_view units) {
    return entered_or(params, "fy", us(units) ? 60000.0 : 414000.0);
}

double fallback_es(const core::Map& params, std::string_view units) {
    return entered_or(params, "Es", us(units) ? 29000000.0 : 200000000.0);
}

ViewerPlot viewer_plot(const core::Map& params, std::string_view units, const core::Section* section,
                       std::string_view material) {
    const QString unit = QStringLiteral(" ") + QString::fromStdString(core::units::u(units, "stress"));
    const MaterialLookup found = analysis_materials(section, units);
    ViewerPlot out;
    if (material == "concrete" && found.materials) {
        const mc::Concrete& c = *found.materials->concrete;
        out.main = sample([&c](double e) { return c.stress(e); }, c.eps_term);
        out.caption = QStringLiteral("Concrete f\u2032c = ") + drawing::common::fmt_num(c.fc) + unit + SEP +
                      QStringLiteral("Hognestad parabola (unconfined), \u03b50 = 1.7 f\u2032c/Ec = ") +
                      drawing::common::fmt_num(c.eps0, ".4g") + QStringLiteral(", \u03b5_cu = ") + drawing::common::fmt_num(c.eps_term);
        const auto& core_law = found.materials->confined;
        if (core_law && core_law->fcc > 0.0) {
            const double end = core_law->eps_cu > 0.0 ? core_law->eps_cu : core_law->eps_term;
            out.extra.emplace_back(QString::fromUtf8(CONFINED_CURVE_NAME),
                                   sample([&core_law](double e) { return core_law->stress(e); }, end));
            out.caption += SEP + QStringLiteral("confined core f\u2032cc = ") + drawing::common::fmt_num(core_law->fcc, ".6g") +
                           unit + QStringLiteral(", \u03b5_cu = ") + drawing::common::fmt_num(end, ".4g");
        }
        double xmax = largest_strain(out.main, 0.0);
        double ymax = largest_stress(out.main, 0.0);
        for (const auto& [name, pts] : out.extra) {
            xmax = largest_strain(pts, xmax);
            ymax = largest_stress(pts, ymax);
        }
        out.strain_bound = xmax;
        out.stress_bound = ymax;
        return out;
    }
    if (material == "steel" && found.materials && found.materials->steel) {
        const mc::Steel& s = *found.materials->steel;
        const double end = std::max({0.05, s.harden ? s.esu : 0.0, 1.2 * s.eps_y});
        out.main = sample([&s](double e) { return s.stress(e); }, end);
        out.caption = QStringLiteral("Reinforcing steel f_y = ") + drawing::common::fmt_num(s.fy) + unit + SEP +
                      (s.harden ? QStringLiteral("strain hardening (f_u/f_y = ") + drawing::common::fmt_num(s.fu_fy) +
                                      QStringLiteral(")")
                                : QStringLiteral("elastic-perfectly-plastic"));
        out.strain_bound = end;
        out.stress_bound = largest_stress(out.main, 0.0);
        return out;
    }
    if (found.error)
        out.note = QStringLiteral("Textbook curve shown: the section's own materials could not be built (") +
                   QString::fromStdString(*found.error) + QStringLiteral(").");
    SimpleCurve simple;
    if (material == "concrete") {
        const double fc = fallback_fc(params, units);
        simple = concrete_curve(fc);
        out.caption = QStringLiteral("Concrete f\u2032c = ") + drawing::common::fmt_num(fc) + unit + SEP +
                      QStringLiteral("Hognestad parabola (unconfined), \u03b5_cu = ") +
                      drawing::common::fmt_num(simple.end_strain);
    } else {
        const double fy = fallback_fy(params, units);
        simple = steel_curve(fy, fallback_es(params, units));
        out.caption = QStringLiteral("Reinforcing steel f_y = ") + drawing::common::fmt_num(fy) + unit + SEP +
                      QStringLiteral("elastic-perfectly-plastic");
    }
    out.main = std::move(simple.points);
    out.strain_bound = simple.end_strain;
    out.stress_bound = simple.peak_stress;
    return out;
}

}  // namespace kelvara::ui::dialogs::stress_strain
