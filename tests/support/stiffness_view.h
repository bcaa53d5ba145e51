// A results view shaped as the pile-head stiffness one, for the tests of
// the stiffness window's room off-screen and on the desktop.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "ui/dialogs/special_results/result_dialog.h"

namespace kelvara::testing {

// A view shaped as the pile-head stiffness one: eleven columns, fifteen
// load steps and six charts three to a row.
inline ui::dialogs::special_results::ResultsView stiffness_like() {
    ui::dialogs::special_results::ResultsView v;
    v.title = QStringLiteral("Pile-Head Stiffness Matrix");
    v.note = QStringLiteral("Lateral stiffness terms vs load level (nonlinear soil \u2192 load-dependent).");
    for (int c = 0; c < 11; ++c) v.headers << QStringLiteral("Column title %1 (kN/m)").arg(c + 1);
    for (int r = 0; r < 15; ++r) {
        QStringList row;
        for (int c = 0; c < 11; ++c) row << QString::number((r + 1) * 1234.5 + c);
        v.rows.push_back(row);
    }
    for (int k = 0; k < 6; ++k) {
        ui::dialogs::special_results::PlotSpec p;
        p.title = QStringLiteral("K%1 vs. Deflection").arg(k + 22);
        p.xlabel = QStringLiteral("Pile-head Deflection (m)");
        p.ylabel = QStringLiteral("K22, kN/m");
        p.series.push_back({QStringLiteral("K"), {}, {{0.0, 1.0}, {0.01, 2.0}, {0.02, 2.5}}});
        v.plots.push_back(p);
    }
    v.numeric_from = 1;
    v.size = QSize(1180, 720);
    v.plot_columns = 3;
    return v;
}

}  // namespace kelvara::testing
