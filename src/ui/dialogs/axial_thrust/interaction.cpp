/*
 * Turns a project's thrust list into interaction diagrams without touching a widget.
 * prepare_request() copies what is needed into a request or gives the reason there is nothing to
 * compute, and compute_diagrams() works from that request alone, which lets it run on a worker
 * thread. Its result keeps nominal values in internal units, with refusals and factors noted point
 * by point. interaction_table(), plot_diagrams() and fit_view() then derive the display from it,
 * applying the factor and the units only there.
 */
#include "ui/dialogs/axial_thrust/interaction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/section_services/section_mphi.h"
#include "core/sections/section_list.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/axial_thrust/thrust_settings.h"
#include "drawing/plots/section_curves.h"

namespace kelvara::ui::dialogs::axial_thrust {

namespace {

namespace ss = core::section_services;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString dash() { return QStringLiteral("\u2014"); }

// Compares thrusts exactly. That works because the values looked up were collected from these same
// points and not calculated again; of equal thrusts the first is returned.
const DiagramPoint* point_at(const SectionDiagram& d, double P) {
    for (const DiagramPoint& p : d.points)
        if (p.P == P) return &p;
    return nullptr;
}

// The cell shows the value rounded to spec, and its tooltip gives the same value with up to ten
// significant digits.
TableCell value_cell(double v, std::string_view spec) {
    return {drawing::common::fmt_num(v, spec), drawing::common::fmt_num(v, ".10g")};
}

}  // namespace

PreparedRequest prepare_request(const core::Project& proj, bool factored) {
    const core::NonlinearEI& ne = proj.nonlinear_ei;
    std::vector<double> values;
    for (const core::CurvePoint& p : ne.axial_thrusts) values.push_back(p.x);
    if (values.empty()) return {std::nullopt, QString::fromUtf8(NO_THRUST_TEXT)};

    InteractionRequest req;
    req.units = proj.options.units;
    req.factored = factored;
    for (std::size_t i = 0; i < proj.sections.size(); ++i) {
        const core::Section& s = proj.sections[i];
        if (!drawing::plots::supports_interaction(s)) continue;
        // The number passed on is the section's place in the whole project, counted from 1 with
        // the skipped sections included: a supported section after one unsupported one is passed
        // 2.
        req.sections.push_back({s, core::sections::shown_name(s, static_cast<long long>(i) + 1), {}});
    }
    if (req.sections.empty()) return {std::nullopt, QString::fromUtf8(NO_SECTION_TEXT)};

    const auto mode = static_cast<double>(ne.axial_thrust_mode);
    if (mode_is_factors(ne.axial_thrust_mode)) {
        // A factor refers to a section's own capacity, so the same list gives different forces for
        // each section and is resolved once per section.
        for (InteractionSection& s : req.sections) s.thrusts = ss::resolve_axial_thrusts(s.section, req.units, values, mode);
    } else {
        // Loads are resolved once, with the first section, and shared, so all sections have the
        // same thrusts and their results line up in the table's rows.
        const std::vector<double> forces = ss::resolve_axial_thrusts(req.sections.front().section, req.units, values, mode);
        for (InteractionSection& s : req.sections) s.thrusts = forces;
    }
    // One section with a thrust left is enough to go on; a section with none simply gets an empty
    // diagram.
    const bool any = std::any_of(req.sections.begin(), req.sections.end(),
                                 [](const InteractionSection& s) { return !s.thrusts.empty(); });
    if (!any) return {std::nullopt, QString::fromUtf8(OUTSIDE_CAPACITY_TEXT)};
    return {std::move(req), std::nullopt};
}

std::vector<SectionDiagram> compute_diagrams(const InteractionRequest& request) {
    std::vector<SectionDiagram> out;
    for (const InteractionSection& s : request.sections) {
        SectionDiagram d{s.name, {}};
        for (double P : s.thrusts) {
            // Checked before each point, so a cancelled run stops after the current one at the
            // latest; the exception drops the diagrams finished so far.
            if (core::CANCEL_EVENT.is_set()) throw core::Cancelled(core::CANCEL_MESSAGE);
            DiagramPoint pt;
            pt.P = P;
            try {
                const ss::SectionMphiResultPtr r = ss::build_section_mphi(s.section, request.units, P);
                // A missing result is recorded as zero moment, which is not the same as a refusal:
                // the point still counts as carried and is drawn.
                pt.Mn = r ? r->Mn : 0.0;
            } catch (const core::AxialCapacityError& e) {
                // A thrust beyond the section's capacity concerns this point only, so its message
                // is kept for the tooltip and the loop goes on. Other exceptions leave the
                // function and end the whole computation.
                pt.carried = false;
                pt.refusal = e.what();
            }
            if (pt.carried && request.factored) {
                // Looked up at the nominal thrust. Without a factor phi stays empty, and the table
                // and the plot treat the point as having no factored value.
                if (const auto rf = ss::resistance_factor_aci(s.section, request.units, P)) pt.phi = rf->phi;
            }
            d.points.push_back(std::move(pt));
        }
        out.push_back(std::move(d));
    }
    return out;
}

InteractionTable interaction_table(const InteractionRequest& request, const std::vector<SectionDiagram>& diagrams) {
    const double fP = core::units::unit_display_factor(request.units, "force_k");
    const double fM = core::units::unit_display_factor(request.units, "moment_k");
    const QString force = QString::fromStdString(core::units::u(request.units, "force_k"));
    const QString moment = QString::fromStdString(core::units::u(request.units, "moment_k"));
    const bool many = diagrams.size() > 1;
    // Number of columns per section. Each branch of the row loop below must add exactly this many
    // cells, or later sections slide under the wrong headers; two factored sections give 1 + 2 * 3
    // = 7 columns.
    const int width = request.factored ? 3 : 1;

    InteractionTable t;
    t.headers << (request.factored ? QStringLiteral("Nominal P (") : QStringLiteral("Axial P (")) + force + QStringLiteral(")");
    t.header_tips << QString();
    for (std::size_t k = 0; k < diagrams.size(); ++k) {
        // With several sections a short prefix, S1, S2 and so on in diagram order, keeps the
        // columns narrow, and the tip holds the name.
        const QString prefix = many ? QStringLiteral("S") + QString::number(k + 1) + QStringLiteral(" \u00b7 ") : QString();
        const QString name = QString::fromStdString(diagrams[k].name);
        if (request.factored) {
            t.headers << prefix + QStringLiteral("\u03c6") << prefix + QStringLiteral("\u03c6P (") + force + QStringLiteral(")")
                      << prefix + QStringLiteral("\u03c6Mn (") + moment + QStringLiteral(")");
        } else {
            t.headers << prefix + QStringLiteral("Mn (") + moment + QStringLiteral(")");
        }
        for (int j = 0; j < width; ++j) t.header_tips << name;
    }

    // The set merges equal thrusts and sorts them. Sections with thrusts 0, 100 and 0, 50 give the
    // rows 0, 50 and 100, and the first section shows a dash at 50.
    std::set<double> thrusts;
    for (const SectionDiagram& d : diagrams)
        for (const DiagramPoint& p : d.points) thrusts.insert(p.P);
    for (double P : thrusts) {
        std::vector<TableCell> row{{drawing::common::fmt_num(P * fP, ".6g"), QString()}};
        for (const SectionDiagram& d : diagrams) {
            const DiagramPoint* p = point_at(d, P);
            if (p == nullptr) {
                for (int j = 0; j < width; ++j) row.push_back({dash(), QString::fromUtf8(NOT_LISTED_TIP)});
            } else if (!p->carried) {
                for (int j = 0; j < width; ++j)
                    row.push_back({QString::fromUtf8(NOT_CARRIED_TEXT), QString::fromStdString(p->refusal)});
            } else if (!request.factored) {
                row.push_back(value_cell(p->Mn * fM, ".6g"));
            } else if (!p->phi) {
                for (int j = 0; j < width; ++j) row.push_back({dash(), QString::fromUtf8(NO_FACTOR_TIP)});
            } else {
                row.push_back(value_cell(*p->phi, ".4g"));
                // The factor applies to thrust and moment alike, while the row's first cell keeps
                // the nominal thrust: P = 200 with a factor of 0.65 is listed as 130 before unit
                // conversion.
                row.push_back(value_cell((p->P * *p->phi) * fP, ".6g"));
                row.push_back(value_cell((p->Mn * *p->phi) * fM, ".6g"));
            }
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

std::vector<std::vector<std::pair<double, double>>> plot_diagrams(const InteractionRequest& request,
                                                                  const std::vector<SectionDiagram>& diagrams) {
    const double fP = core::units::unit_display_factor(request.units, "force_k");
    const double fM = core::units::unit_display_factor(request.units, "moment_k");
    std::vector<std::vector<std::pair<double, double>>> out;
    for (const SectionDiagram& d : diagrams) {
        std::vector<std::pair<double, double>> pts;
        for (const DiagramPoint& p : d.points) {
            if (!p.carried || (request.factored && !p.phi)) {
                // A point without a value becomes a NaN pair and is not dropped, so each diagram
                // keeps one pair per thrust, in order; fit_view() passes over such pairs.
                pts.emplace_back(NaN, NaN);
            } else if (request.factored) {
                pts.emplace_back((p.P * *p.phi) * fP, (p.Mn * *p.phi) * fM);
            } else {
                pts.emplace_back(p.P * fP, p.Mn * fM);
            }
        }
        out.push_back(std::move(pts));
    }
    return out;
}

// One carried point with a factor and a finite product is enough. Points that were refused do not
// count, so false means that no factored value could be plotted.
bool any_resistance_factor(const std::vector<SectionDiagram>& diagrams) {
    for (const SectionDiagram& d : diagrams)
        for (const DiagramPoint& p : d.points)
            if (p.carried && p.phi && std::isfinite(p.Mn * *p.phi)) return true;
    return false;
}

std::optional<FitView> fit_view(const std::vector<std::pair<double, double>>& mp_points) {
    bool any = false;
    double mmax = 0.0, pmin = 0.0, pmax = 0.0;
    for (const auto& [m, p] : mp_points) {
        if (!std::isfinite(m) || !std::isfinite(p)) continue;
        // The first finite point sets all three limits, so the zeros they start from are not
        // mistaken for data.
        if (!any) {
            mmax = m;
            pmin = pmax = p;
            any = true;
            continue;
        }
        mmax = std::max(mmax, m);
        pmin = std::min(pmin, p);
        pmax = std::max(pmax, p);
    }
    if (!any) return std::nullopt;
    // Curves with no moment at all would otherwise give an axis of zero width.
    if (mmax == 0.0) mmax = 1.0;
    // The thrust range is stretched to include zero, so the moment axis is in view even when all
    // thrusts have the same sign.
    pmin = std::min(0.0, pmin);
    pmax = std::max(0.0, pmax);
    const double span = pmax - pmin;
    // A margin of 6 % of the span, or of 1 when all thrusts are zero. Moments up to 250 and
    // thrusts from -100 to 400 give a span of 500, a pad of 30, a moment limit of 265 and a thrust
    // range from -130 to 430.
    const double pad = 0.06 * (span != 0.0 ? span : 1.0);
    return FitView{1.06 * mmax, pmin - pad, pmax + pad};
}

}  // namespace kelvara::ui::dialogs::axial_thrust
