// The result half of the axial thrust dialog: the computation on the
// background worker, the diagram table, and the plot of all sections or the
// chosen one, fitted to its finite points.
#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/base/errors.h"
#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "drawing/plots/view_ranges.h"
#include "drawing/plots/series_plot.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::axial_thrust {

namespace {

// Puts the error's kind before its message when it is one of the program's own errors, and the
// word Exception before any other, giving for example "Exception: " followed by what().
QString failure_text(const std::exception& e) {
    const auto* k = dynamic_cast<const core::Error*>(&e);
    return QString::fromUtf8(k != nullptr ? k->kind_name() : "Exception") + QStringLiteral(": ") +
           QString::fromUtf8(e.what());
}

}  // namespace

void AxialThrustDialog::compute() {
    // Emptied first, so a computation that is refused, cancelled or fails leaves the hint in view
    // and not the curves of an earlier run.
    clear_pm();
    std::optional<InteractionRequest> request;
    std::vector<SectionDiagram> result;
    try {
        PreparedRequest prepared = prepare_request(proj_, factored_);
        // A request that cannot be computed comes back as a text to show, not as an exception; the
        // wait cursor is not set yet, so there is none to undo.
        if (prepared.warning) {
            common::warning(this, QStringLiteral("Interaction"), *prepared.warning);
            return;
        }
        request = std::move(prepared.request);
        setCursor(Qt::WaitCursor);
        const InteractionRequest& req = *request;
        // The task holds only a reference to the request, which stays valid because request lives
        // in this function and the call hands back the finished diagrams before it returns.
        result = runs::run_in_background(this, QStringLiteral("Interaction Diagram"),
                                         [&req] { return compute_diagrams(req); });
        unsetCursor();
    } catch (const core::Cancelled&) {
        // The specific handlers stand before the general one, as handlers are tried in order.
        // Cancelling and a run already in progress end quietly; each path restores the cursor
        // itself.
        unsetCursor();
        return;
    } catch (const runs::RunInProgress&) {
        unsetCursor();
        return;
    } catch (const std::exception& e) {
        unsetCursor();
        common::critical(this, QStringLiteral("Interaction failed"), failure_text(e));
        return;
    }
    fill_table(*request, result);
    std::vector<std::string> names;
    // Names are collected in the order of the results, because redraw_pm() pairs names and
    // diagrams by index.
    for (const SectionDiagram& d : result) names.push_back(d.name);
    draw_pm(plot_diagrams(*request, result), std::move(names));
    // Shown after drawing, so the user sees the table whose dashes the message explains.
    if (factored_ && !any_resistance_factor(result))
        common::warning(this, QStringLiteral("Factored Interaction"), QString::fromUtf8(NO_FACTOR_TEXT));
}

void AxialThrustDialog::fill_table(const InteractionRequest& request, const std::vector<SectionDiagram>& diagrams) {
    const InteractionTable t = interaction_table(request, diagrams);
    tbl_pm_->setColumnCount(static_cast<int>(t.headers.size()));
    tbl_pm_->setHorizontalHeaderLabels(t.headers);
    // Starts at 1 because the first column, the thrust, has an empty tip; the others carry the
    // full section name that their short headers leave out.
    for (int c = 1; c < t.header_tips.size(); ++c)
        if (QTableWidgetItem* h = tbl_pm_->horizontalHeaderItem(c)) h->setToolTip(t.header_tips[c]);
    tbl_pm_->setRowCount(static_cast<int>(t.rows.size()));
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
        const auto& row = t.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            auto* item = new QTableWidgetItem(row[static_cast<std::size_t>(c)].text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!row[static_cast<std::size_t>(c)].tooltip.isEmpty()) item->setToolTip(row[static_cast<std::size_t>(c)].tooltip);
            // The table takes ownership of the item and deletes it when its row is removed or
            // replaced.
            tbl_pm_->setItem(r, c, item);
        }
    }
}

void AxialThrustDialog::clear_pm() {
    // A call during construction, before the plot exists, has nothing to clear. The section list
    // is left alone on purpose of draw_pm(), which reads the current choice from it.
    if (pm_plot_ == nullptr) return;
    pm_diagrams_.clear();
    pm_names_.clear();
    tbl_pm_->setRowCount(0);
    drawing::plots::redraw_series(pm_plot_, {}, true, false);
    lbl_hint_->setText(QString::fromUtf8(COMPUTE_HINT));
    lbl_hint_->show();
}

void AxialThrustDialog::draw_pm(std::vector<std::vector<std::pair<double, double>>> diagrams,
                                std::vector<std::string> names) {
    pm_diagrams_ = std::move(diagrams);
    pm_names_ = std::move(names);
    // Read before the list is rebuilt, so the choice survives a new computation. It is capped at
    // the last entry: with index 3 chosen and two sections left, min(3, 2) selects the second
    // section.
    const int previous = pm_section_->currentIndex();
    {
        // Clearing and refilling would each move the current index and redraw from a half-filled
        // list; the single redraw follows once the list is complete.
        const QSignalBlocker block(pm_section_);
        pm_section_->clear();
        pm_section_->addItem(QStringLiteral("All sections"));
        for (const std::string& n : pm_names_) pm_section_->addItem(QString::fromStdString(n));
        pm_section_->setCurrentIndex(std::min(previous, static_cast<int>(pm_names_.size())));
    }
    redraw_pm();
}

void AxialThrustDialog::redraw_pm() {
    // Entry 0 stands for all sections, so it becomes -1 and the filter in the loop lets everything
    // through; entry 2 becomes diagram index 1.
    const int selected = pm_section_->currentIndex() - 1;
    std::vector<drawing::plots::Series> series;
    std::vector<std::pair<double, double>> all;
    for (std::size_t i = 0; i < pm_names_.size() && i < pm_diagrams_.size(); ++i) {
        if (selected >= 0 && static_cast<std::size_t>(selected) != i) continue;
        const auto& diagram = pm_diagrams_[i];
        const bool finite = std::any_of(diagram.begin(), diagram.end(), [](const std::pair<double, double>& p) {
            return std::isfinite(p.first) && std::isfinite(p.second);
        });
        // A section without a finite point gets no series, so the hint comes back when nothing
        // else is drawn.
        if (!finite) continue;
        // The colour follows the section's index, not its place among the drawn series, so a
        // section keeps it when shown alone; the palette repeats when it runs out.
        const std::string_view colour = drawing::common::SERIES_COLORS[i % drawing::common::SERIES_COLORS.size()];
        drawing::plots::Series s{QString::fromStdString(pm_names_[i]),
                        QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size())), {}};
        for (const auto& [P, M] : diagram) {
            // Diagrams are stored as (P, M), but the plot has moment across and thrust up, so each
            // pair is swapped here; fit_view() expects the swapped order too.
            s.data.emplace_back(M, P);
            all.emplace_back(M, P);
        }
        series.push_back(std::move(s));
    }
    drawing::plots::redraw_series(pm_plot_, series, true, series.size() > 1);
    lbl_hint_->setVisible(series.empty());
    // Only the drawn curves count, so choosing one section zooms to it. Without a finite point the
    // view ranges are left as they are.
    if (const std::optional<FitView> v = fit_view(all))
        drawing::plots::set_view_ranges(pm_plot_, 0.0, v->m_hi, v->p_lo, v->p_hi, 0.0);
}

}  // namespace kelvara::ui::dialogs::axial_thrust
