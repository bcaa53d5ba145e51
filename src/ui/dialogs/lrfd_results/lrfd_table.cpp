/*
 * Turns an LRFD record and its two capacity checks into the strings, optional numbers and
 * yes-or-no answers a table needs, keeping no state between calls. checks_of runs first: its
 * CheckPair feeds the row cells, the summary, the governing lines, the filter and the details.
 * Functions that take a list of records pair records[i] with checks[i], so both must stay in the
 * same order. A missing number travels as an empty optional as far as number_text, which turns it
 * into a dash.
 */
#include "ui/dialogs/lrfd_results/lrfd_table.h"

#include <cmath>

#include "core/base/lookup.h"
#include "core/base/numtext.h"
#include "core/file_safety/counted_nouns.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/lrfd_results/case_folding.h"

namespace kelvara::ui::dialogs::lrfd_results {

namespace {

using core::Map;
using core::Value;

QString text_of(const Value& v) { return v.is_none() ? QString() : QString::fromStdString(core::str(v)); }

std::optional<double> number_of(const Value& v) {
    if (v.is_none()) return std::nullopt;
    return v.to_double();
}

// A record without the key counts as solved; only a key that is there and not truthy marks a
// combination as not converged.
bool converged(const Map& record) {
    const Value* c = record.get("converged");
    return c == nullptr || core::truthy(*c);
}

QString name_of(const Map& record) { return text_of(entry_or_none(record, "name")); }
QString formula_of(const Map& record) { return text_of(entry_or_none(record, "formula")); }

QString suffix(std::string_view units, std::string_view quantity) {
    return QStringLiteral("(") + QString::fromStdString(core::units::u(units, quantity)) + QStringLiteral(")");
}

// The two checks bring different fallbacks to governing_phi: flexure hands it the result of
// flexure_phi_fallback, shear the record's own phi_shear, which may be none.
std::optional<double> phi_of(const Map& record, const core::special::CapacityCheck& check, bool moment) {
    using core::special::governing_phi;
    const Value v = moment ? governing_phi(record, check, "phi_moment", core::special::flexure_phi_fallback(record))
                           : governing_phi(record, check, "phi_shear", entry_or_none(record, "phi_shear"));
    return number_of(v);
}

const QString SEP = QStringLiteral("  \u00b7  ");

}  // namespace

// The braces fill CheckPair by position, so flexure has to come first; swapped, each check would
// appear under the other's columns without any compile error.
CheckPair checks_of(const Map& record) {
    return {core::special::capacity_check(record, "moment"), core::special::capacity_check(record, "shear")};
}

QStringList column_headers(std::string_view units) {
    const QString nl = QStringLiteral("\n");
    // Positions here are the column indexes row_cells writes to: 2 to 6 flexure, 7 to 11 shear, 12
    // to 14 pile head and thrust. Moving a label means changing row_cells and is_numeric_column as
    // well.
    return {QStringLiteral("#"),
            QStringLiteral("Combination"),
            QStringLiteral("\u03c6") + nl + QStringLiteral("flexure"),
            QStringLiteral("Mu") + nl + suffix(units, "moment"),
            QStringLiteral("\u03c6Mn") + nl + suffix(units, "moment"),
            QStringLiteral("M D/C"),
            QStringLiteral("M check"),
            QStringLiteral("\u03c6") + nl + QStringLiteral("shear"),
            QStringLiteral("Vu") + nl + suffix(units, "force"),
            QStringLiteral("\u03c6Vn") + nl + suffix(units, "force"),
            QStringLiteral("V D/C"),
            QStringLiteral("V check"),
            QStringLiteral("y top") + nl + suffix(units, "length"),
            QStringLiteral("Rotation") + nl + QStringLiteral("(rad)"),
            QStringLiteral("Pu") + nl + suffix(units, "force")};
}

// Column 1 is the name; 6 and 11 are the verdicts, the fifth cell of each check's block (2 + 4 and
// 7 + 4).
bool is_numeric_column(int column) { return column != 1 && column != 6 && column != 11; }

QString number_text(std::optional<double> value, std::string_view spec) {
    if (!value) return QStringLiteral("\u2014");
    if (std::isinf(*value)) return QStringLiteral("\u221e");
    return drawing::common::fmt_num(*value, spec);
}

bool number_less(const std::optional<double>& a, const std::optional<double>& b) {
    // The pair compares its flag first: 0.8 becomes (false, 0.8) and none becomes (true, 0.0), so
    // 0.8 sorts before none although 0.0 is smaller. Two nones give equal keys, and neither is
    // less.
    const auto key = [](const std::optional<double>& v) { return std::pair(!v.has_value(), v ? *v : 0.0); };
    return key(a) < key(b);
}

std::array<Cell, COLUMN_COUNT> row_cells(const Map& record, const CheckPair& checks, std::size_t i) {
    std::array<Cell, COLUMN_COUNT> cells;
    // The cell keeps the unrounded value beside its formatted text: 0.9996 and 1.0004 both read
    // 1.000 at .3f, yet number_less still tells them apart.
    const auto number = [&](int c, std::optional<double> v, std::string_view spec) {
        cells[static_cast<std::size_t>(c)] = {true, v, number_text(v, spec)};
    };
    const auto text = [&](int c, const QString& t) { cells[static_cast<std::size_t>(c)] = {false, std::nullopt, t}; };
    number(0, static_cast<double>(i + 1), ".6g");
    text(1, name_of(record));
    int c = 2;
    // Each pass fills five cells from c: flexure 2 to 6, then shear 7 to 11. The list holds
    // pointers to the members of checks, so comparing addresses tells phi_of which kind it is.
    for (const core::special::CapacityCheck* check : {&checks.flexure, &checks.shear}) {
        number(c, phi_of(record, *check, check == &checks.flexure), ".2f");
        number(c + 1, check->demand, ".6g");
        number(c + 2, check->capacity, ".6g");
        number(c + 3, check->ratio, ".3f");
        text(c + 4, QString::fromStdString(check->status));
        c += 5;
    }
    // The head of a combination without a solution is its last iterate.
    const bool solved = converged(record);
    // An unsolved combination gets dashes here even when its record holds head values, so an
    // iterate can't be mistaken for a result.
    number(12, solved ? number_of(entry_or_none(record, "top_deflection")) : std::nullopt, ".6g");
    number(13, solved ? number_of(entry_or_none(record, "top_slope")) : std::nullopt, ".6g");
    // The thrust is the combination's load, solved or not.
    number(14, number_of(entry_or_none(record, "axial")), ".6g");
    return cells;
}

QString summary_text(const core::List& records, const std::vector<CheckPair>& checks) {
    long long n_nc = 0, n_fail = 0;
    // The two counts are independent: one combination may be in both, and one that fails flexure
    // and shear is counted once. Of 5 records with 1 unsolved, the text reports 4 converged.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!converged(records[i].as_map())) ++n_nc;
        if (i < checks.size() && (checks[i].flexure.status == "FAIL" || checks[i].shear.status == "FAIL")) ++n_fail;
    }
    const auto n = static_cast<long long>(records.size());
    return QString::fromStdString(core::file_safety::count_with_noun(n, "combination")) + SEP +
           QString::number(n - n_nc) + QStringLiteral(" converged") + SEP +
           QString::fromStdString(core::file_safety::count_with_noun(n_fail, "capacity failure")) + SEP +
           QString::number(n_nc) + QStringLiteral(" not converged");
}

QString governing_text(const core::List& records, const std::vector<CheckPair>& checks) {
    QStringList lines;
    for (int which = 0; which < 2; ++which) {
        const QString title = which == 0 ? QStringLiteral("Flexure") : QStringLiteral("Shear");
        std::optional<std::size_t> best;
        double best_ratio = 0.0;
        // Finds the largest ratio of this kind. The comparison is strict, so ties stay with the
        // earlier combination: ratios 0.82, none, 0.95, 0.95 name #3.
        for (std::size_t i = 0; i < checks.size() && i < records.size(); ++i) {
            const auto& ratio = which == 0 ? checks[i].flexure.ratio : checks[i].shear.ratio;
            // A check without a ratio is passed over rather than taken as zero; if none has one,
            // best stays empty and the line says so.
            if (!ratio) continue;
            if (!best || *ratio > best_ratio) {
                best = i;
                best_ratio = *ratio;
            }
        }
        if (!best) {
            lines << title + QStringLiteral(": no converged capacity check available");
            continue;
        }
        const auto& ratio = which == 0 ? checks[*best].flexure.ratio : checks[*best].shear.ratio;
        lines << title + QStringLiteral(": D/C ") + number_text(ratio, ".3f") + QStringLiteral(" \u2014 #") +
                     QString::number(*best + 1) + QLatin1Char(' ') + name_of(records[*best].as_map());
    }
    return lines.join(QLatin1Char('\n'));
}

QString disagreement_text(const CheckPair& checks) {
    QStringList out;
    const auto one = [&](const core::special::CapacityCheck& c, const char* what) {
        if (!c.verdict_disagrees) return;
        const QString where = c.section.is_none()
                                  ? QStringLiteral("the combination's overall demand and capacity give")
                                  : QStringLiteral("its governing section ") + text_of(c.section) + QStringLiteral(" gives");
        out << QStringLiteral("The ") + QString::fromUtf8(what) + QStringLiteral(" verdict ") +
                   QString::fromStdString(c.status) +
                   QStringLiteral(" follows the combination's overall pass flag, but ") + where +
                   QStringLiteral(" D/C ") + number_text(c.ratio, ".3f") + QStringLiteral(".");
    };
    one(checks.flexure, "flexure");
    one(checks.shear, "shear");
    return out.join(QLatin1Char('\n'));
}

QString search_key(const QString& typed) { return full_case_fold(typed).trimmed(); }

QString search_haystack(const Map& record) {
    // Has to use the same folding as search_key, or a typed text could miss a name that differs
    // only in case. The blank keeps the end of the name from running into the formula.
    return full_case_fold(name_of(record) + QLatin1Char(' ') + formula_of(record));
}

bool filter_allows(RowFilter filter, const Map& record, const CheckPair& checks) {
    switch (filter) {
        case RowFilter::all: return true;
        // Statuses are compared as exact strings, and one matching check is enough, so a row let
        // through here can still show OK for its other check.
        case RowFilter::capacity_failures: return checks.flexure.status == "FAIL" || checks.shear.status == "FAIL";
        case RowFilter::not_converged: return !converged(record);
        case RowFilter::capacity_unavailable: return checks.flexure.status == "n/a" || checks.shear.status == "n/a";
    }
    return true;
}

QString abort_reason_text(const QString& reason) {
    static const std::pair<const char*, const char*> table[] = {
        {"excessive_deflection", "No solution \u2014 excessive pile-head deflection (the pile may be overloaded)."},
        {"singular", "No solution \u2014 near-zero pivot (the soil cannot resist the lateral load)."},
        {"iteration_limit", "No solution \u2014 not converged within the iteration limit."},
        {"unstable", "No solution \u2014 the pile buckled (axial load above the buckling load or moment above "
                     "capacity)."},
        {"ei_nol", "No solution \u2014 zero bending stiffness: no section curve for this axial load (user-defined "
                   "nonlinear)."},
        {"off_curve", "No solution \u2014 the state found is off the soil's p-y curves."},
    };
    for (const auto& [key, text] : table)
        if (reason == QLatin1String(key)) return QString::fromUtf8(text);
    return reason;
}

QString details_text(const Map& record, const CheckPair& checks, std::size_t i) {
    QStringList lines;
    lines << QStringLiteral("#") + QString::number(i + 1) + QLatin1Char(' ') + name_of(record);
    lines << formula_of(record);
    QStringList pieces;
    const auto piece = [&](const QString& title, const core::special::CapacityCheck& c) {
        // The status appears only when there is no governing section, so a FAIL that has a section
        // is not spelled out on this line.
        if (!c.section.is_none())
            pieces << title + QStringLiteral(": section ") + text_of(c.section);
        else
            pieces << title + QStringLiteral(": ") + QString::fromStdString(c.status);
    };
    piece(QStringLiteral("Flexure"), checks.flexure);
    piece(QStringLiteral("Shear"), checks.shear);
    lines << pieces.join(SEP);
    const QString reason = text_of(entry_or_none(record, "abort_reason"));
    if (!reason.isEmpty()) lines << abort_reason_text(reason);
    const QString disagreement = disagreement_text(checks);
    if (!disagreement.isEmpty()) lines << disagreement;
    return lines.join(QLatin1Char('\n'));
}

QString copy_text(const QStringList& headers, const std::vector<QStringList>& rows) {
    // Tabs and line feeds separate the copied cells and rows, so one inside a cell would shift the
    // columns or split the row. The two-line headers depend on this: φ over flexure becomes the
    // single cell φ flexure.
    const auto clean = [](QString s) {
        s.replace(QLatin1Char('\t'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    };
    QStringList lines;
    QStringList head;
    for (const QString& h : headers) head << clean(h);
    lines << head.join(QLatin1Char('\t'));
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row) cells << clean(c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kelvara::ui::dialogs::lrfd_results
