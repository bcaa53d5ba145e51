// The views of the pushover, the buckling sweep, the shear demand and the
// LRFD demand against capacity.
#include <cmath>

#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/model_check/special_findings.h"
#include "core/special/analysis_basis.h"
#include "core/units/units.h"
#include "core/special/capacity_check.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/view_cells.h"

namespace kelvara::ui::dialogs::special_results {

using core::special::SpecialResultRow;
using namespace detail;

namespace {

// Pairs the name of a table in the pushover result with the text shown for it.
struct Fixity {
    const char* key;
    const char* label;
};
// The order here sets the order of the row blocks in the table and, through the index, the colour
// of each curve.
constexpr Fixity FIXITIES[] = {{"pinned", "Pin-head"}, {"fixed", "Fixed-head"}, {"lc1", "Load Case 1"}};

QString yes_no(bool flag) { return flag ? QStringLiteral("yes") : QStringLiteral("NO"); }

}  // namespace

// Puts up to three head conditions into one table and one chart. The flag selects only what the
// chart plots and how it is titled; the table is the same for shear and moment.
ViewPlan pushover_view(const core::special::SpecialResult* res, bool moment, const core::Project& project) {
    const QString flen = unit(project, "length"), ff = unit(project, "force"), fm = unit(project, "moment"),
                  fd = unit(project, "depth");
    const auto rows_of = [res](const char* key) -> const std::vector<SpecialResultRow>* {
        return res == nullptr ? nullptr : res->table(key);
    };
    const std::vector<SpecialResultRow>* lc1 = rows_of("lc1");
    // The load factor column is decided once for the whole table. If the lc1 table has rows, the
    // pinned and fixed rows get the cell too; otherwise their later cells would slip one column to
    // the left of their headers.
    const bool with_factor = lc1 != nullptr && !lc1->empty();
    const auto depth = [&project](const core::Value& x) { return depth_text(x, project); };
    ResultsView v;
    std::vector<drawing::plots::Series> series;
    for (std::size_t p = 0; p < std::size(FIXITIES); ++p) {
        const std::vector<SpecialResultRow>* rows = rows_of(FIXITIES[p].key);
        if (rows == nullptr || rows->empty()) continue;
        // The colour comes from the position in FIXITIES and not from the number of curves drawn,
        // so the fixed-head curve keeps colour 1 even when there is no pinned one.
        drawing::plots::Series s{QString::fromUtf8(FIXITIES[p].label), series_colour(p), {}};
        int k = 0;
        for (const SpecialResultRow& r : *rows) {
            // Points are counted anew for each head condition, so the pair of label and number
            // identifies a row.
            QStringList cells{s.name, QString::number(++k)};
            if (with_factor) cells << extra_text(r, "faktor", num6);
            // The stored order is deflection, shear, largest moment and depth of that moment, with
            // the largest shear and its depth held as extras. They are woven together here to
            // match the headers set below.
            cells << num6(at(r, 0)) << num6(at(r, 1)) << num6(at(r, 2)) << extra_text(r, "vmax", num6)
                  << depth(at(r, 3)) << extra_text(r, "z_vmax", depth);
            v.rows.push_back(cells);
            s.data.emplace_back(number(at(r, 0)), number(at(r, moment ? 2 : 1)));
        }
        series.push_back(std::move(s));
    }
    // From here on res is not null, because rows can come only from it. The call of pushover_basis
    // below depends on this when it dereferences res.
    if (v.rows.empty())
        return info_plan(QStringLiteral("Pushover"), QStringLiteral("No pushover steps were generated."));
    v.headers = {QStringLiteral("Fixity"), QStringLiteral("Point")};
    if (with_factor) v.headers << QStringLiteral("Load factor");
    v.headers << "Deflection (" + flen + ")" << "Shear (" + ff + ")" << "Max Moment (" + fm + ")"
              << "Max Shear (" + ff + ")" << "Depth Mmax (" + fd + ")" << "Depth Vmax (" + fd + ")";
    if (const auto basis = core::special::basis_sentence("pushover", core::special::pushover_basis(*res),
                                                         project.options.units, core::system_decimal_point()))
        v.note = QString::fromStdString(*basis);
    v.title = QStringLiteral("Pushover Analysis Results") +
              (moment ? QStringLiteral(" \u2014 Moment") : QStringLiteral(" \u2014 Shear"));
    v.plots = {PlotSpec{std::move(series), "Pile-head Deflection (" + flen + ")",
                        moment ? "Maximum Moment (" + fm + ")" : "Pile-head Shear (" + ff + ")", false, {}}};
    return view_plan(std::move(v));
}

ViewPlan buckling_view(const core::special::BucklingResult* res, const core::Project& project) {
    const QString F = unit(project, "force"), L = unit(project, "length"), M = unit(project, "moment");
    static const core::special::BucklingResult none;
    // A missing result is read as an empty one, so this view has no "no data" plan: it shows an
    // empty table with whatever note applies.
    const core::special::BucklingResult& b = res == nullptr ? none : *res;
    ResultsView v;
    drawing::plots::Series s{QStringLiteral("Pile-head defl."), series_colour(0), {}};
    for (const SpecialResultRow& r : b.curve) {
        const bool converged = core::truthy(at(r, 3));
        v.rows.push_back({num6(at(r, 0)), num6(at(r, 1)), num6(at(r, 2)), extra_text(r, "vmax", num6),
                          yes_no(converged)});
        // A thrust that did not converge stays in the table with "NO" but is kept off the curve.
        if (converged) s.data.emplace_back(number(at(r, 0)), number(at(r, 1)));
    }
    // NaN stands for a value that is absent. It fails every ordering test, so hyp > 0 is true only
    // if a fit with a capacity exists, which is what allows b.fit to be dereferenced in that
    // sentence.
    const double nan = std::nan("");
    const double hyp = b.fit && b.fit->pcr_hyp ? *b.fit->pcr_hyp : nan;
    const double pcr = b.pcr ? *b.pcr : nan;
    QStringList sentences;
    if (hyp > 0)
        sentences << "Buckling capacity from a hyperbolic fit \u2248 " + drawing::common::fmt_num(hyp, ".0f") + " " + F +
                         " (R\u00B2 = " + drawing::common::fmt_num(b.fit->r2, ".6f") + ").";
    if (core::special::yield_governs(b))
        sentences << QString::fromStdString(core::special::yield_governs_statement(
            (drawing::common::fmt_num(*b.squash_load, ".0f") + " " + F).toStdString()));
    if (!std::isnan(pcr) && pcr != 0.0)
        sentences << "Maximum axial thrust from analysis = " + drawing::common::fmt_num(pcr, ".0f") + " " + F +
                         " (last converged thrust before blow-up).";
    // The note needs both capacities and appears only when the fit is the higher one. A fit of
    // 5200 against 4800 from the analysis adds it; 4800 against 5200 does not.
    if (!std::isnan(hyp) && hyp != 0.0 && !std::isnan(pcr) && pcr != 0.0 && hyp > pcr)
        sentences << QStringLiteral(
            "Note: the hyperbolic fit over-estimates the buckling capacity for nonlinear piles that form plastic "
            "hinges; the value from the analysis is the conservative estimate.");
    // A sweep without a single solution has no curve to speak of: its stop
    // is what there is to say.
    if (const auto stop = core::model_check::buckling_stop(b))
        sentences << QString::fromStdString(stop->message() + " " + stop->advice());
    // The general sentence is used only when none of the cases above had anything to say.
    v.note = sentences.isEmpty()
                 ? QStringLiteral("Pile-head deflection grows without limit as axial thrust approaches the buckling "
                                  "load.")
                 : sentences.join(QLatin1Char(' '));
    v.title = QStringLiteral("Pile Buckling Analysis");
    v.headers = {"Axial Thrust (" + F + ")", "Pile-head Defl. (" + L + ")", "Max Moment (" + M + ")",
                 "Max Shear (" + F + ")", QStringLiteral("Converged")};
    v.numeric_from = 0;
    v.plots = {PlotSpec{{std::move(s)}, "Axial Thrust P (" + F + ")", "Pile-head Deflection (" + L + ")", false, {}}};
    return view_plan(std::move(v));
}

ViewPlan shear_demand_view(const core::special::ShearDemandResult* res, const core::Project& project) {
    if (res == nullptr || res->rows.empty())
        return info_plan(QStringLiteral("Shear Demand"),
                         QStringLiteral("No shear demand results (check the section lengths)."));
    const QString ul = unit(project, "length"), uf = unit(project, "force"), um = unit(project, "moment"),
                  ud = unit(project, "depth");
    const double f = core::units::unit_display_factor(project.options.units, "depth");
    ResultsView v;
    drawing::plots::Series s{QStringLiteral("Shear at slip depth"), series_colour(0), {}};
    int unconverged = 0;
    for (std::size_t i = 0; i < res->rows.size(); ++i) {
        const SpecialResultRow& r = res->rows[i];
        const core::Value* flag = extra_value(r, "converged");
        // A row without the flag counts as converged; only a flag that is present and false takes
        // it off the chart.
        const bool converged = flag == nullptr || core::truthy(*flag);
        QStringList cells{QString::number(i + 1), depth_text(at(r, 0), project)};
        // Columns 1 to 7 run from the pile-head deflection to the largest moment, in the order of
        // the headers. Column 0 is handled before the loop because it is a depth and needs
        // converting.
        for (std::size_t c = 1; c < 8; ++c) cells << num6(at(r, c));
        cells << yes_no(converged);
        v.rows.push_back(cells);
        if (converged)
            s.data.emplace_back(number(at(r, 6)), number(at(r, 0)) * f);
        else
            ++unconverged;
    }
    v.note = QStringLiteral(
        "Each row is a separate analysis with the soil moving above the section length (trial slip depth).");
    if (unconverged > 0)
        v.note += QStringLiteral(" %1 section length(s) did not converge (Converged = NO) and are left out of the chart.")
                      .arg(unconverged);
    v.title = QStringLiteral("Shear Demand vs. Depth");
    v.headers = {QStringLiteral("Point"),
                 "Section length (" + ud + ")",
                 "Pile-head defl. (" + ul + ")",
                 QStringLiteral("Pile-head slope (rad)"),
                 "Pile-head shear (" + uf + ")",
                 "Pile-head moment (" + um + ")",
                 "Moment at section (" + um + ")",
                 "Shear at section (" + uf + ")",
                 "Max moment (" + um + ")",
                 QStringLiteral("Converged")};
    v.numeric_from = 1;
    // Depth is the vertical quantity here, so each point was stored as shear first and scaled
    // section length second.
    v.plots = {PlotSpec{{std::move(s)}, "Shear demand (" + uf + ")", "Depth (" + ud + ")", true, {}}};
    return view_plan(std::move(v));
}

ViewPlan lrfd_view(const core::List* records, bool moment, const core::Project& project) {
    if (records == nullptr || records->empty())
        return info_plan(QStringLiteral("LRFD"), QStringLiteral("No LRFD capacity-check results are available."));
    const QString K = moment ? QStringLiteral("Moment") : QStringLiteral("Shear");
    const QString U = unit(project, moment ? "moment" : "force");
    ResultsView v;
    const double nan = std::nan("");
    drawing::plots::Series developed{QStringLiteral("Developed demand"), series_colour(0), {}};
    drawing::plots::Series capacity{QStringLiteral("Factored capacity"), series_colour(1), {}};
    bool any_capacity = false;
    for (std::size_t i = 0; i < records->size(); ++i) {
        static const core::Map empty;
        // A record that is not a map is read as an empty one instead of being skipped, so each
        // record keeps its row and its place on the chart.
        const core::Map& m = (*records)[i].is_map() ? (*records)[i].as_map() : empty;
        const core::special::CapacityCheck check = core::special::capacity_check(m, moment ? "moment" : "shear");
        const core::Value* conv = m.get("converged");
        const bool converged = conv == nullptr || core::truthy(*conv);
        const core::Value* name = m.get("name");
        // A missing or empty name is replaced by the position, counted from 1, which is also the
        // record's place on the horizontal axis.
        const QString shown = name != nullptr && core::truthy(*name) ? QString::fromStdString(core::str(*name))
                                                                     : QString::number(i + 1);
        v.rows.push_back({shown, check.demand ? drawing::common::fmt_num(*check.demand, ".6g") : dash(),
                          check.capacity ? drawing::common::fmt_num(*check.capacity, ".6g") : dash(),
                          QString::fromStdString(check.status)});
        const double x = static_cast<double>(i + 1);
        // The table shows the demand and capacity of an unconverged record, but the chart gets NaN
        // for them. The point is still added so that both series have one entry per record: if the
        // third of five has not converged, its entry is 3 with NaN.
        developed.data.emplace_back(x, converged && check.demand ? *check.demand : nan);
        const bool has_capacity = converged && check.capacity.has_value();
        // A capacity may be present and still be NaN, so presence alone does not count. The
        // capacity series is added only if at least one record gives it a number to draw.
        any_capacity = any_capacity || (has_capacity && !std::isnan(*check.capacity));
        capacity.data.emplace_back(x, has_capacity ? *check.capacity : nan);
    }
    std::vector<drawing::plots::Series> series{std::move(developed)};
    if (any_capacity) series.push_back(std::move(capacity));
    v.title = "LRFD " + K + " Demand vs. Capacity";
    v.headers = {QStringLiteral("Combination"), "Developed " + K + " (" + U + ")", "Factored Capacity (" + U + ")",
                 QStringLiteral("Status")};
    v.numeric_from = 1;
    v.size = QSize(820, 600);
    v.plots = {PlotSpec{std::move(series), QStringLiteral("Load Combination"), K + " (" + U + ")", false, {}}};
    return view_plan(std::move(v));
}

}  // namespace kelvara::ui::dialogs::special_results
