/*
 * Lets the user keep a list of depths and draws one p-y curve for each curve computed from them.
 * The list widget holds the current depths: every change to it ends in refresh_chart, which clears
 * the plot, has compute_curves read the list back and draws the result. Depths are held in stored
 * units; the factor fz_ is applied only where they are typed or shown. The depths saved at
 * construction stay untouched, so that accept can tell whether the list differs from them.
 */
#include "ui/dialogs/input_data/py_curves_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/input_data/py_curves_rules.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/series_plot.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::input_data {

namespace {

using drawing::common::qtext;

// Colours repeat once the palette is used up: with n colours, curve n (counted from 0) gets the
// first one again.
QString curve_colour(std::size_t k) {
    const std::string_view c = drawing::common::SERIES_COLORS[k % drawing::common::SERIES_COLORS.size()];
    return QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
}

}  // namespace

void DepthField::keyPressEvent(QKeyEvent* event) {
    // The base class goes first because it emits returnPressed, which runs add_depth; accepting
    // the event afterwards only stops it from travelling on.
    common::NumericLineEdit::keyPressEvent(event);
    // The line edit passes Enter on to its dialog, whose default button
    // would take it as OK: the key has done its work here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}

PyCurvesDialog::PyCurvesDialog(const core::Project& project, const core::model::PileModel& model,
                               std::shared_ptr<const Results> results, QWidget* parent)
    : QDialog(parent), project_(project), model_(model), results_(std::move(results)),
      saved_(saved_depths(project)) {
    // Unit and factor are set before any widget is built, since the depth range, the unit label
    // and the first filling of the list all use them.
    const std::string& system = project_.options.units;
    depth_unit_ = core::units::u(system, "depth");
    fz_ = core::units::unit_display_factor(system, "depth");

    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QStringLiteral("Generated p-y Curves"));
    resize(920, 590);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);
    auto* note = new QLabel(QStringLiteral("Enter a depth and click Add. Curves are generated from the soil model used "
                                           "in the latest analysis."),
                            this);
    note->setObjectName(QStringLiteral("Caption"));
    note->setWordWrap(true);
    outer->addWidget(note);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* group = new QGroupBox(QStringLiteral("Depths Below Pile Head"), this);
    auto* side = new QVBoxLayout(group);
    auto* input = new QHBoxLayout;
    input->setSpacing(6);
    // The limits are in display units, like the text typed into the field; add_depth converts the
    // number back.
    const DepthRange range = typed_depth_range(model_, fz_);
    depth_field_ = new DepthField(QString(), group, range.lo, range.hi, false);
    depth_field_->setPlaceholderText(drawing::common::fmt_num(range.lo) + QStringLiteral(" \u2013 ") +
                                     drawing::common::fmt_num(range.hi));
    // Named after what it takes: the note over the group is no label of it.
    depth_field_->setAccessibleName(QStringLiteral("Depth Below Pile Head"));
    input->addWidget(depth_field_, 1);
    input->addWidget(new QLabel(qtext(depth_unit_), group));
    add_ = new QPushButton(QStringLiteral("Add"), group);
    input->addWidget(add_);
    side->addLayout(input);
    list_ = new QListWidget(group);
    list_->setMinimumWidth(230);
    side->addWidget(list_, 1);
    auto* list_buttons = new QHBoxLayout;
    list_buttons->addStretch(1);
    remove_ = new QPushButton(QStringLiteral("Remove"), group);
    clear_ = new QPushButton(QStringLiteral("Clear"), group);
    list_buttons->addWidget(remove_);
    list_buttons->addWidget(clear_);
    side->addLayout(list_buttons);
    row->addWidget(group);

    chart_ = drawing::plots::make_plot(QStringLiteral("Lateral deflection y (") + qtext(core::units::u(system, "length")) +
                                  QStringLiteral(")"),
                              QStringLiteral("Soil reaction p (") + qtext(core::units::u(system, "p")) +
                                  QStringLiteral(")"));
    chart_->setParent(this);
    chart_->setMinimumSize(600, 430);
    drawing::plots::add_corner_legend(chart_, -10, 10);
    row->addWidget(chart_, 1);
    outer->addLayout(row, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &PyCurvesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(box);

    connect(add_, &QPushButton::clicked, this, &PyCurvesDialog::add_depth);
    connect(depth_field_, &QLineEdit::returnPressed, this, &PyCurvesDialog::add_depth);
    connect(remove_, &QPushButton::clicked, this, &PyCurvesDialog::remove_selected);
    connect(clear_, &QPushButton::clicked, this, &PyCurvesDialog::clear_depths);

    // Has to stay last: it fills the list and draws at once, so the list, the chart and the unit
    // members must all exist by now.
    set_depths(saved_);
}

PyCurvesDialog::~PyCurvesDialog() = default;

// Reads the number kept with each row, not its text, so rounding in the display never gets into
// the depths.
std::vector<double> PyCurvesDialog::listed() const {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(list_->count()));
    for (int i = 0; i < list_->count(); ++i) out.push_back(list_->item(i)->data(Qt::UserRole).toDouble());
    return out;
}

// Replaces the whole list. The depths pass through listed_depths first, so the rows can differ
// from the argument; callers that need the result read listed().
void PyCurvesDialog::set_depths(const std::vector<double>& depths) {
    list_->clear();
    for (double d : listed_depths(depths)) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(depth_row_text(d, fz_, depth_unit_), list_);
        item->setData(Qt::UserRole, d);
    }
    refresh_chart();
}

void PyCurvesDialog::add_depth() {
    // A refused entry stays in the field, selected for retyping, and the list is left alone. The
    // check also guards the dereference of numeric_value() below.
    if (!depth_field_->validate_value(true)) {
        depth_field_->setFocus();
        depth_field_->selectAll();
        return;
    }
    // Back to stored units: with a factor of 2, a typed 10 is kept as 5.
    const double requested = *depth_field_->numeric_value() / fz_;
    std::vector<double> depths = listed();
    depths.push_back(requested);
    set_depths(depths);
    depth_field_->clear();
}

void PyCurvesDialog::remove_selected() {
    std::vector<int> rows;
    for (const QListWidgetItem* item : list_->selectedItems()) rows.push_back(list_->row(item));
    // Highest row first, because taking a row shifts those below it. For rows 1 and 3, taking 1
    // first would move the other to 2, and row 3 would then be the wrong item.
    std::sort(rows.rbegin(), rows.rend());
    // takeItem gives up the list's ownership, so the item has to be deleted here.
    for (int r : rows) delete list_->takeItem(r);
    refresh_chart();
}

void PyCurvesDialog::clear_depths() { set_depths({}); }

core::runs::PrintedCurves PyCurvesDialog::compute_curves() {
    const std::vector<double> depths = listed();
    if (depths.empty()) return {};
    // Changes only the dialog's own copy of the project, which is how the listed depths reach the
    // report function. The comparison in accept uses saved_ and is not affected.
    project_.output_depths = output_depths_of(depths);
    // Stands in when no results were given. It is static so that the pointer captured below does
    // not refer to a local object.
    static const Results none;
    const Results* results = results_ ? results_.get() : &none;
    // The worker reads only the dialog's own copies, which nothing else
    // touches while the window thread waits for it.
    auto work = [this, results] { return core::runs::py_curves_for_report(project_, model_, results); };
    // Short lists are computed directly on the calling thread, without the worker.
    if (!curves_in_background(depths.size())) return work();
    try {
        return runs::run_in_background(this, QStringLiteral("p-y Curves"), work);
    } catch (const runs::RunInProgress&) {
        // The depths stay listed although no curve is drawn; the next change to the list computes
        // them all again.
        return {};
    } catch (const core::Cancelled&) {
        return {};
    }
}

void PyCurvesDialog::refresh_chart() {
    drawing::plots::remove_curves(chart_, true);
    // Emptied before the computation, so that drawn() does not report curves already taken off the
    // chart if compute_curves throws.
    drawn_.clear();
    drawn_ = compute_curves();
    for (std::size_t k = 0; k < drawn_.size(); ++k) {
        const auto& [depth, points] = drawn_[k];
        std::vector<double> ys, ps;
        ys.reserve(points.size());
        ps.reserve(points.size());
        for (const auto& [y, p] : points) {
            ys.push_back(y);
            ps.push_back(p);
        }
        // Points are plotted as computed; the display factor goes only into the depth in the
        // curve's name.
        drawing::plots::add_curve(chart_, ys, ps, curve_colour(k), 2, curve_name(depth, fz_, depth_unit_),
                         static_cast<int>(k));
    }
}

void PyCurvesDialog::accept() {
    const std::vector<double> depths = listed();
    // The comparison is exact and depends on order. It is done before the base call, which closes
    // the dialog and emits accepted, so a listener finds new_output_depths() already set.
    if (depths != saved_) new_output_depths_ = output_depths_of(depths);
    QDialog::accept();
}

}  // namespace kelvara::ui::dialogs::input_data
