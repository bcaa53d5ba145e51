// The views of the length sweeps (per load case and critical length) and of
// the pile-head stiffness matrix and its single curves.
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "core/base/display_number.h"
#include "core/model_check/tables.h"
#include "core/model_check/unsolved_text.h"
#include "core/special/analysis_basis.h"
#include "core/special/rows.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/view_cells.h"

namespace kelvara::ui::dialogs::special_results {

using core::special::SpecialResultRow;
using core::special::TableEntry;

namespace detail {

// Converts the stored length to the display unit before formatting it. A blank project and a value
// that number() cannot turn into a double both give an empty text, so no cell shows "nan".
QString depth_text(const core::Value& v, const core::Project& project) {
    if (project.is_blank_project) return {};
    const double x = number(v);
    if (std::isnan(x)) return {};
    return drawing::common::fmt_num(core::Value(core::units::to_display(project.options.units, "depth", x)), "g");
}

QString unit(const core::Project& project, std::string_view quantity) {
    return QString::fromStdString(core::units::u(project.options.units, quantity));
}

// NaN is the one sign for "no number" in these views: texts are not parsed, and a conversion that
// throws ends up as NaN too. Callers can therefore do arithmetic on the result without catching
// anything, and test it with isnan where it matters.
double number(const core::Value& v) {
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    if (!v.is_number()) return std::nan("");
    try {
        return v.to_double();
    } catch (const std::exception&) {
        return std::nan("");
    }
}

// The index wraps round, so a chart with more series than the palette has colours starts again at
// the first colour.
QString series_colour(std::size_t k) {
    return QString::fromUtf8(drawing::common::SERIES_COLORS[k % drawing::common::SERIES_COLORS.size()].data());
}

}  // namespace detail

using namespace detail;

namespace {

// Why a swept length counts as without a solution, from the solution its
// row holds; none for a row without one (a length whose model failed).
std::optional<QString> unsolved_length_text(const TableEntry& e, const core::Project& project, const QString& ud,
                                            const QString& ul) {
    const auto* extra = core::special::detail::read_extra(e, "hasil");
    // get_if gives null when the extra holds another kind of value, and the pointer it finds may
    // itself be empty. Both cases, like a missing extra, mean that there is no solution to
    // explain.
    const auto* held = extra ? std::get_if<std::shared_ptr<const core::runs::LoadCaseResult>>(extra) : nullptr;
    if (held == nullptr || *held == nullptr) return std::nullopt;
    const std::string name =
        "Pile length " + depth_text(at(e, 0), project).toStdString() + " (" + ud.toStdString() + ")";
    auto why = core::model_check::unsolved_length_note(**held, false, name, " (" + ul.toStdString() + ")",
                                                       ul.toStdString(),
                                                       core::units::u(project.options.units, "force"),
                                                       core::units::u(project.options.units, "moment"));
    if (!why) return std::nullopt;
    return QString::fromStdString(*why);
}

}  // namespace

// Each row holds, by position, the length, the pile-head deflection, the largest moment, the
// largest shear and a flag. A row whose flag is false is left out of both table and chart, in
// contrast to varlen_view, which keeps such rows in its table and marks them.
ViewPlan topy_lc_view(const TopyResult* res, const core::Project& project) {
    if (res == nullptr || res->empty())
        return info_plan(QStringLiteral("Top y vs Length"),
                         QStringLiteral("No load case requests pile-head deflection vs. pile length."));
    const QString ul = unit(project, "length"), uf = unit(project, "force"), um = unit(project, "moment"),
                  ud = unit(project, "depth");
    // The chart scales lengths by this factor while the table converts them in depth_text. Both
    // ask for the quantity "depth", and a change to one needs the same change in the other, or the
    // chart and the table would show different lengths.
    const double f = core::units::unit_display_factor(project.options.units, "depth");
    ResultsView v;
    std::vector<drawing::plots::Series> series;
    std::size_t n = 0;
    for (const auto& [case_number, rows] : *res) {
        // The colour follows the position in the sweep results, not the case number: if only cases
        // 2 and 5 are present they take colours 0 and 1.
        drawing::plots::Series s{QStringLiteral("Load case %1").arg(case_number), series_colour(n++), {}};
        for (const TableEntry& e : rows) {
            if (!core::truthy(at(e, 4))) continue;
            v.rows.push_back({QString::number(case_number), depth_text(at(e, 0), project), num6(at(e, 1)),
                              num6(at(e, 2)), num6(at(e, 3))});
            // Only the length is scaled. The deflection is plotted as stored, the same number that
            // num6 formats for the table.
            s.data.emplace_back(number(at(e, 0)) * f, number(at(e, 1)));
        }
        // A case whose rows were all dropped still adds its series, without points, so the colours
        // of the later cases do not depend on how many lengths were listed.
        series.push_back(std::move(s));
    }
    v.title = QStringLiteral("Top Deflection vs. Pile Length by Load Case");
    v.headers = {QStringLiteral("Load case"), QStringLiteral("Pile Length (") + ud + ")",
                 QStringLiteral("Pile-head Defl. (") + ul + ")", QStringLiteral("Max Moment (") + um + ")",
                 QStringLiteral("Max Shear (") + uf + ")"};
    v.numeric_from = 1;
    v.note = QStringLiteral(
        "Each load case marked \u201CTop y vs. L?\u201D is re-analysed for pile lengths from 100 % down to 10 % of "
        "the total length in 5 % steps. A length whose pile-head deflection exceeds the deflection limit is not "
        "listed; the sweep stops at the first length without a solution, which is not listed either.");
    v.plots = {PlotSpec{std::move(series), QStringLiteral("Pile Length (") + ud + ")",
                        QStringLiteral("Pile-head Deflection (") + ul + ")", false, {}}};
    return view_plan(std::move(v));
}

// Tests the same flag, at position 4, that varlen_view uses for its "Converged" column, so the
// warning and the "NO" cells agree. An empty sweep gives false.
bool has_unsolved_length(const LengthRows& res) {
    for (const TableEntry& e : res)
        if (!core::truthy(at(e, 4))) return true;
    return false;
}

Message unsolved_length_warning() {
    return {QStringLiteral("Error"), QString::fromUtf8(core::model_check::VORDA_DIALOG_LENGTH_NO_SOLUTION.data(),
                                                       core::model_check::VORDA_DIALOG_LENGTH_NO_SOLUTION.size())};
}

// Lists every swept length, solved or not. A length without a solution keeps its table row, marked
// and with "NO" in the last column, but adds no chart point; where its stored result gives a
// reason, that goes into the note. The warning is then set on the finished plan.
ViewPlan varlen_view(const LengthRows* res, const core::Project& project) {
    if (res == nullptr || res->empty())
        return info_plan(QStringLiteral("Top y vs Length"), QStringLiteral("No results (check pile length)."));
    const QString ul = unit(project, "length"), uf = unit(project, "force"), um = unit(project, "moment"),
                  ud = unit(project, "depth");
    const double f = core::units::unit_display_factor(project.options.units, "depth");
    const auto depth = [&project](const core::Value& x) { return depth_text(x, project); };
    ResultsView v;
    drawing::plots::Series s{QStringLiteral("Pile-head defl."), series_colour(0), {}};
    QStringList unsolved;
    for (const TableEntry& e : *res) {
        const bool converged = core::truthy(at(e, 4));
        if (!converged) {
            // The index must be taken before the row is added: the current size is the position
            // the new row will get. If the third length is the first to fail, size is 2 and row 2,
            // counted from 0, is marked.
            v.warn_rows.insert(static_cast<int>(v.rows.size()));
            // The reason is optional. A row without a stored result is still marked and still says
            // "NO", but adds no line to the note.
            if (auto why = unsolved_length_text(e, project, ud, ul)) unsolved.push_back(*why);
        }
        v.rows.push_back({depth(at(e, 0)), num6(at(e, 1)), extra_text(e, "slope", num6), num6(at(e, 2)),
                          num6(at(e, 3)), extra_text(e, "z_mmax", depth), extra_text(e, "z_vmax", depth),
                          converged ? QStringLiteral("yes") : QStringLiteral("NO")});
        if (converged) s.data.emplace_back(number(at(e, 0)) * f, number(at(e, 1)));
    }
    v.title = QStringLiteral("Critical Pile Length (Top y vs Length)");
    v.headers = {QStringLiteral("Pile Length (") + ud + ")",  QStringLiteral("Pile-head Defl. (") + ul + ")",
                 QStringLiteral("Rotation (rad)"),            QStringLiteral("Max Moment (") + um + ")",
                 QStringLiteral("Max Shear (") + uf + ")",    QStringLiteral("Depth Mmax (") + ud + ")",
                 QStringLiteral("Depth Vmax (") + ud + ")",   QStringLiteral("Converged")};
    v.numeric_from = 0;
    v.note = QStringLiteral("Lcrit = shortest length where pile-head deflection is still ~equal to the long-pile value.");
    // The lengths without a solution say why, above the table their rows
    // stand out in.
    if (!unsolved.isEmpty()) v.note += QStringLiteral("\n") + unsolved.join(QStringLiteral("\n"));
    v.plots = {PlotSpec{{std::move(s)}, QStringLiteral("Pile Length (") + ud + ")",
                        QStringLiteral("Pile-head Deflection (") + ul + ")", false, {}}};
    // The view is moved into the plan here, so v must be complete by now. The check that follows
    // reads the sweep itself and not v.
    ViewPlan plan = view_plan(std::move(v));
    // Told on every showing of the stored sweep, not only after computing it:
    // the table alone would let the missing lengths pass unnoticed.
    if (has_unsolved_length(*res)) plan.warning = unsolved_length_warning();
    return plan;
}

namespace {

// Gives callers a reference in every case: a missing result or a missing table yields one shared
// empty list. That list is static because the reference outlives the call. Otherwise the reference
// is to the result's own table, so the result must stay alive while it is used.
const std::vector<SpecialResultRow>& table_of(const core::special::SpecialResult* res, std::string_view key) {
    static const std::vector<SpecialResultRow> none;
    const std::vector<SpecialResultRow>* t = res == nullptr ? nullptr : res->table(key);
    return t == nullptr ? none : *t;
}

// A stiffness cell: empty without a value, else four significant digits.
QString k_text(const core::Value& v) { return v.is_none() ? QString() : drawing::common::fmt_num(v, ".4g"); }
// The reaction belonging to a stiffness term, as a magnitude: a term of -1500 at a displacement of
// 0.01 gives 15. If either factor is none the product is none as well, which k_text shows as an
// empty cell.
core::Value product(const core::Value& a, const core::Value& b) {
    if (a.is_none() || b.is_none()) return {};
    return core::Value(std::fabs(number(a) * number(b)));
}
// Reading past the end of a row gives none instead of undefined behaviour. stiffness_view relies
// on this when one table is shorter and an empty row stands in for the missing one.
core::Value item(const SpecialResultRow& r, std::size_t i) { return i < r.size() ? r[i] : core::Value(); }

}  // namespace

// Sets two tables side by side by row index: k22 holds a deflection with its K22 and K32 terms,
// k23 a rotation with its K23 and K33 terms. The reactions are not stored but worked out as term
// times displacement. Six charts are drawn from the same rows.
ViewPlan stiffness_view(const core::special::SpecialResult* res, const core::Project& project) {
    const std::vector<SpecialResultRow>& k22 = table_of(res, "k22");
    const std::vector<SpecialResultRow>& k23 = table_of(res, "k23");
    // The longer table sets the number of steps. With 10 rows in k22 and 8 in k23, steps 9 and 10
    // show their deflection half and leave the rotation half empty.
    const std::size_t n = std::max(k22.size(), k23.size());
    if (n == 0) return info_plan(QStringLiteral("Stiffness Matrix"), QStringLiteral("No stiffness data computed."));
    const QString L = unit(project, "length"), F = unit(project, "force"), M = unit(project, "moment");
    ResultsView v;
    for (std::size_t i = 0; i < n; ++i) {
        const SpecialResultRow none;
        const SpecialResultRow& a = i < k22.size() ? k22[i] : none;
        const SpecialResultRow& b = i < k23.size() ? k23[i] : none;
        // The order of the cells must match v.headers below: step, then five cells of the
        // deflection half, then five of the rotation half. A k22 row of 0.01, 2000 and -1500 fills
        // its half with 0.01, 20, 15, 2000 and -1500.
        v.rows.push_back({QString::number(i + 1), k_text(item(a, 0)), k_text(product(item(a, 1), item(a, 0))),
                          k_text(product(item(a, 2), item(a, 0))), k_text(item(a, 1)), k_text(item(a, 2)),
                          k_text(item(b, 0)), k_text(product(item(b, 1), item(b, 0))),
                          k_text(product(item(b, 2), item(b, 0))), k_text(item(b, 1)), k_text(item(b, 2))});
    }
    std::vector<std::pair<double, double>> k22_pts, k32_pts, vy, my, k23_pts, k33_pts, vr, mr;
    for (const SpecialResultRow& r : k22) {
        // A row without a displacement has no place on the horizontal axis, so the charts skip it
        // although the table still lists its step.
        if (item(r, 0).is_none()) continue;
        const double y = number(item(r, 0)), a = number(item(r, 1)), b = number(item(r, 2));
        k22_pts.emplace_back(y, a);
        k32_pts.emplace_back(y, b);
        // The signed product, unlike the table's magnitude: for a term of -1500 at 0.01 the chart
        // gets -15 where the table shows 15.
        vy.emplace_back(y, a * y);
        my.emplace_back(y, b * y);
    }
    // The same steps for the rotation table. It has a loop of its own because the two tables may
    // differ in length.
    for (const SpecialResultRow& r : k23) {
        if (item(r, 0).is_none()) continue;
        const double t = number(item(r, 0)), a = number(item(r, 1)), b = number(item(r, 2));
        k23_pts.emplace_back(t, a);
        k33_pts.emplace_back(t, b);
        vr.emplace_back(t, a * t);
        mr.emplace_back(t, b * t);
    }
    const QString defl = QStringLiteral("Pile-head Deflection (") + L + ")";
    const QString rot = QStringLiteral("Pile-head Rotation (rad)");
    const QString reaction = QStringLiteral("Reaction (") + F + QStringLiteral(" \u00B7 ") + M + ")";
    // Each chart has its own axis labels and title. Shear and moment share one vertical axis in
    // the two combined charts, hence the label with both units, and they use colours 2 and 3 in
    // both so that a quantity looks the same in either chart.
    v.plots = {
        {{{QStringLiteral("K22"), series_colour(0), k22_pts}}, defl, "K22, " + F + "/" + L, false,
         QStringLiteral("K22 (V/y) vs. Deflection")},
        {{{QStringLiteral("K23"), series_colour(1), k23_pts}}, rot, "K23, " + F + "/rad", false,
         QStringLiteral("K23 (V/rotation) vs. Rotation")},
        {{{QStringLiteral("Shear"), series_colour(2), vy}, {QStringLiteral("Moment"), series_colour(3), my}}, defl,
         reaction, false, QStringLiteral("M and V vs. Deflection (zero rotation)")},
        {{{QStringLiteral("K32"), series_colour(4), k32_pts}}, defl, "K32, " + M + "/" + L, false,
         QStringLiteral("K32 (M/y) vs. Deflection")},
        {{{QStringLiteral("K33"), series_colour(5), k33_pts}}, rot, "K33, " + M + "/rad", false,
         QStringLiteral("K33 (M/rotation) vs. Rotation")},
        {{{QStringLiteral("Shear"), series_colour(2), vr}, {QStringLiteral("Moment"), series_colour(3), mr}}, rot,
         reaction, false, QStringLiteral("M and V vs. Rotation (y = 0)")},
    };
    v.title = QStringLiteral("Pile-Head Stiffness Matrix");
    v.headers = {QStringLiteral("Step"),
                 "Deflection (" + L + ")",
                 "Shear reac. y (" + F + ")",
                 "Moment reac. y (" + M + ")",
                 "K22 (" + F + "/" + L + ")",
                 "K32 (" + M + "/" + L + ")",
                 QStringLiteral("Rotation (rad)"),
                 QStringLiteral("Shear reac. \u03B8 (") + F + ")",
                 QStringLiteral("Moment reac. \u03B8 (") + M + ")",
                 "K23 (" + F + "/rad)",
                 "K33 (" + M + "/rad)"};
    v.numeric_from = 1;
    v.size = QSize(1180, 720);
    v.plot_columns = 3;
    v.note = QStringLiteral("Lateral stiffness terms vs load level (nonlinear soil \u2192 load-dependent).");
    if (res != nullptr) {
        // The sentence is optional, and the note stays as it is without one. The system's decimal
        // point is passed along so that its numbers can be written with it.
        if (const auto basis = core::special::basis_sentence("stiffness", core::special::stiffness_basis(*res),
                                                             project.options.units, core::system_decimal_point()))
            v.note += u' ' + QString::fromStdString(*basis);
        if (const core::Value* band = res->value("catatan_pita"); band && band->is_text() && !band->as_text().empty())
            v.note += QStringLiteral("  \u26A0 ") + QString::fromStdString(band->as_text());
    }
    return view_plan(std::move(v));
}

// Each entry holds the key, the title, the branch (y reads table k22, r reads k23), the column of
// the term and the horizontal quantity. Column 1 is a shear term and column 2 a moment term, so V
// may go only with 1 and M only with 2: stiffness_curve_view gets the horizontal value by
// multiplying that same term by the displacement. The first word of the title also serves as the
// series name.
const std::vector<StiffnessCurve>& stiffness_curves() {
    static const std::vector<StiffnessCurve> curves{
        {"k22_y", "K22 vs. Deflection", 'y', 1, 'a'}, {"k32_y", "K32 vs. Deflection", 'y', 2, 'a'},
        {"k23_r", "K23 vs. Rotation", 'r', 1, 'a'},   {"k33_r", "K33 vs. Rotation", 'r', 2, 'a'},
        {"k22_v", "K22 vs. Shear", 'y', 1, 'V'},      {"k23_v", "K23 vs. Shear", 'r', 1, 'V'},
        {"k32_m", "K32 vs. Moment", 'y', 2, 'M'},     {"k33_m", "K33 vs. Moment", 'r', 2, 'M'},
    };
    return curves;
}

// Draws one term of the stiffness result against the displacement or against the reaction it
// produces. An unknown key is not an error: it leads to the "no data" plan with the key itself as
// title.
ViewPlan stiffness_curve_view(std::string_view key, const core::special::SpecialResult* res,
                              const core::Project& project) {
    const StiffnessCurve* curve = nullptr;
    for (const StiffnessCurve& c : stiffness_curves())
        if (key == c.key) curve = &c;
    const QString title = curve ? QString::fromUtf8(curve->title) : QString::fromUtf8(key.data(), key.size());
    const std::vector<SpecialResultRow>& rows =
        curve == nullptr ? table_of(nullptr, "") : table_of(res, curve->branch == 'y' ? "k22" : "k23");
    // This return also covers an unknown key, for which rows is the shared empty list. Everything
    // below may therefore use curve without testing it for null.
    if (rows.empty()) return info_plan(title, QStringLiteral("No stiffness data computed."));
    const QString L = unit(project, "length"), F = unit(project, "force"), M = unit(project, "moment");
    const bool y = curve->branch == 'y';
    QString xlabel = y ? "Pile-head Deflection (" + L + ")" : QStringLiteral("Pile-head Rotation (rad)");
    if (curve->abscissa == 'V') xlabel = "Pile-head Shear (" + F + ")";
    if (curve->abscissa == 'M') xlabel = "Pile-head Moment (" + M + ")";
    // A shear term is force based and a moment term moment based, divided by length on the y
    // branch and by radians otherwise. The curve k32_m, with term 2 on branch y, gets moment per
    // length.
    const QString term_unit = (curve->term == 1 ? F : M) + (y ? "/" + L : QStringLiteral("/rad"));
    // Takes the text before the first space: "K22 vs. Shear" gives "K22". A new title must start
    // with the name of its term.
    const QString short_name = title.section(QLatin1Char(' '), 0, 0);
    ResultsView v;
    drawing::plots::Series s{short_name, series_colour(0), {}};
    for (const SpecialResultRow& r : rows) {
        const double a = number(item(r, 0));
        const double term = number(item(r, static_cast<std::size_t>(curve->term)));
        // For k22_v, a row with displacement 0.01 and term 2000 is plotted at 20, the shear; k22_y
        // plots the same row at 0.01. The sign of the product is kept.
        const double x = curve->abscissa == 'a' ? a : term * a;
        s.data.emplace_back(x, term);
        // The point number is the size of the series after the point was added, so it starts at 1.
        // Adding the row before the point would start it at 0.
        v.rows.push_back({QString::number(s.data.size()), drawing::common::fmt_num(x, ".6g"), drawing::common::fmt_num(term, ".6g")});
    }
    v.title = title;
    v.headers = {QStringLiteral("Point"), xlabel, short_name + " (" + term_unit + ")"};
    v.numeric_from = 1;
    v.size = QSize(660, 520);
    v.plots = {PlotSpec{{std::move(s)}, xlabel, short_name + ", " + term_unit, false, {}}};
    return view_plan(std::move(v));
}

}  // namespace kelvara::ui::dialogs::special_results
