/*
 * Runs the demand computation during construction, then lays out a note, the chart, a caption and
 * a Close button. How the run ends sets outcome_, which decides whether the note shows. draw then
 * plots whatever data_ holds, so a cancelled, refused or discarded run leaves an empty chart with
 * its axes labelled. engine_compute is the default computation and picks the builder by mode; the
 * options can replace it.
 */
#include "ui/dialogs/interaction_demand/demand_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::interaction_demand {

namespace {

using drawing::common::qtext;

QString palette_colour(std::size_t i) {
    const std::string_view c = drawing::common::SERIES_COLORS[i % drawing::common::SERIES_COLORS.size()];
    return QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
}

DemandDiagram engine_compute(const core::Project& proj, const DemandSource& source) {
    if (source.mode == DemandMode::load_cases) {
        // Takes the place of an absent list, so a null pointer still gives curves, without demand
        // points. As both branches are const lvalues, the caller's list is passed on without a
        // copy.
        static const std::vector<core::runs::LoadCaseResult> none;
        return load_case_demand(proj, source.load_cases ? *source.load_cases : none);
    }
    return lrfd_demand(proj, source.lrfd);
}

const char* caption_text(DemandMode mode) {
    if (mode == DemandMode::load_cases)
        return "Points: axial load and maximum developed moment of each load case in the section. Curves: nominal "
               "and factored moment capacity over the Axial Thrust Loads for Interaction Diagram, or over the "
               "section's axial capacity range when none are entered; axial loads beyond the section's axial "
               "capacity are skipped.";
    return "Points: factored axial load and maximum developed moment of each LRFD combination. Curves: nominal and "
           "factored moment capacity of the section over the LRFD axial thrusts.";
}

}  // namespace

DemandInteractionDialog::DemandInteractionDialog(const core::Project& project, DemandSource source, QWidget* parent,
                                                 DemandDialogOptions options)
    : QDialog(parent) {
    const DemandMode mode = source.mode;
    const QString title = QString::fromUtf8(mode == DemandMode::load_cases ? LOAD_CASE_TITLE : LRFD_TITLE);
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(title);
    resize(980, 640);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);

    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(drawing::common::C_WARN.data())));
    note_->hide();
    lay->addWidget(note_);

    // The worker gets its own copy; the window thread may go on changing
    // the project (the window pipe) while the run lasts.
    const auto compute = options.compute ? options.compute : engine_compute;
    const core::Project work = project;
    try {
        // The lambda holds compute, work and source by reference, so all three must outlive the
        // run. data_ is assigned only on a normal return and stays empty when the call throws.
        data_ = runs::run_in_background(parent, title, [&] { return compute(work, source); });
        // Asked after the run, since the project may change while it lasts. A complete but
        // outdated result is cleared before draw can plot it.
        if (options.still_current && !options.still_current()) {
            data_.clear();
            outcome_ = DemandOutcome::discarded;
            note_->setText(QStringLiteral("The project changed while the diagram was computed \u2014 results "
                                          "discarded; open the diagram again."));
        }
    } catch (const runs::RunInProgress& e) {
        outcome_ = DemandOutcome::refused;
        note_->setText(QString::fromUtf8(e.what()) + QStringLiteral(" No diagram was computed; open it again later."));
    } catch (const runs::Cancelled&) {
        outcome_ = DemandOutcome::cancelled;
        note_->setText(title + QStringLiteral(" was cancelled. No diagram was computed; open it again to compute it."));
    }
    // outcome_ starts as computed, and each branch that changes it also sets the text, so a
    // visible note is never blank.
    note_->setVisible(outcome_ != DemandOutcome::computed);

    const std::string& units = project.options.units;
    // Moment is the horizontal axis and thrust the vertical one, the order in which draw passes
    // its values.
    plot_ = drawing::plots::make_plot(QStringLiteral("Moment (") + qtext(core::units::u(units, "moment_k")) + QStringLiteral(")"),
                             QStringLiteral("Axial thrust (") + qtext(core::units::u(units, "force_k")) +
                                 QStringLiteral(")"));
    plot_->setParent(this);
    drawing::plots::show_legend_box(plot_, drawing::plots::LegendCorner::right_top);
    draw(mode);
    lay->addWidget(plot_, 1);

    auto* caption = new QLabel(QString::fromUtf8(caption_text(mode)), this);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    lay->addWidget(caption);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected; mapping it to accept ends the dialog
    // with the Accepted result.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(box->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(box);
}

// Adds series and removes none, so it must run once, after plot_ exists and data_ is final.
void DemandInteractionDialog::draw(DemandMode mode) {
    const QString demand_label =
        mode == DemandMode::load_cases ? QStringLiteral("load case demand (M, P)") : QStringLiteral("LRFD demand (Mu, Pu)");
    for (std::size_t k = 0; k < data_.size(); ++k) {
        const SectionDemand& s = data_[k];
        // With a single section there is nothing to tell apart, so the legend leaves its name out.
        const QString prefix = data_.size() > 1 ? qtext(s.name) + QStringLiteral(" \u2014 ") : QString();
        auto split = [](const std::vector<MomentThrust>& pts) {
            std::pair<std::vector<double>, std::vector<double>> xy;
            for (const MomentThrust& p : pts) {
                xy.first.push_back(p.M);
                xy.second.push_back(p.P);
            }
            return xy;
        };
        if (!s.nominal.empty()) {
            const auto [xs, ys] = split(s.nominal);
            // Colours go by section: index 0 takes palette entries 0 and 1, index 1 takes 2 and 3.
            // A section without a factored curve therefore does not shift the colours of the next.
            drawing::plots::add_curve(plot_, xs, ys, palette_colour(2 * k), 2, prefix + QStringLiteral("nominal Mn"), 2);
        }
        if (!s.factored.empty()) {
            const auto [xs, ys] = split(s.factored);
            drawing::plots::add_curve(plot_, xs, ys, palette_colour(2 * k + 1), 2, prefix + QStringLiteral("factored \u03c6Mn"),
                             3);
        }
        std::vector<double> dm, dp, cm, cp;
        for (const DemandPoint& p : s.demand) {
            dm.push_back(p.M);
            dp.push_back(p.P);
            // cm and cp grow together and stay equal in length though points without phi_Mn are
            // left out. The capacity sits at the demand's own P, so both markers share a height: M
            // 300 against phi_Mn 450 shows as a horizontal gap of 150.
            if (p.phi_Mn) {
                cm.push_back(*p.phi_Mn);
                cp.push_back(p.P);
            }
        }
        if (!dm.empty())
            drawing::plots::add_scatter(plot_, dm, dp, drawing::plots::Marker::circle, 7, QStringLiteral("#C0392B"), {},
                               prefix + demand_label);
        if (!cm.empty())
            drawing::plots::add_scatter(plot_, cm, cp, drawing::plots::Marker::triangle_down, 7, {}, QStringLiteral("#1F4E79"),
                               prefix + QStringLiteral("factored capacity \u03c6Mn at Pu"));
    }
}

}  // namespace kelvara::ui::dialogs::interaction_demand
