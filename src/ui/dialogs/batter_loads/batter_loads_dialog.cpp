/*
 * Runs the battered pile calculator window. The two force fields are the input: compute parses
 * them, stores the rotated pair in result_ and refreshes the label and chart, and paste_load_case
 * writes that pair into a load case. Reading, pasting and rotating work on loads_, while original_
 * stays as given so that a change can be detected at the end. memory_ supplies the opening values
 * and receives the closing ones in done, and rotate_all updates its rotation record at once.
 */
#include "ui/dialogs/batter_loads/batter_loads_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/project/batter_rotation.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::batter_loads {

namespace {

const QString TITLE = QString::fromUtf8(BATTER_TITLE);

const QString ROTATE_QUESTION = QStringLiteral(
    "Rotate the shear and axial forces of every load case by the pile batter angle?\n\n"
    "Use this only while the load cases still hold horizontal and vertical forces. Forces that were already "
    "rotated would be rotated a second time; re-enter them as horizontal and vertical forces first.\n\n"
    "Load cases that specify a pile-head deflection are not changed.");

QString rotate_again_question(double angle) {
    return QStringLiteral("The load cases still hold the forces that Rotate All left in them, rotated by ") +
           drawing::common::fmt_num(angle, ".2f") +
           QStringLiteral(" degrees. Rotating them again would rotate them a second time.\n\n"
                          "Rotate the rotated forces again?");
}

// Twelve significant digits, against the two decimals of the result label, because compute reads
// the force back from this text.
QLineEdit* force_field(QWidget* parent, double value) {
    auto* e = new QLineEdit(drawing::common::fmt_num(value, ".12g"), parent);
    e->setMaximumWidth(160);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QLabel* unit_label(QWidget* parent, const QString& unit) {
    auto* l = new QLabel(unit, parent);
    l->setObjectName(QStringLiteral("UnitLabel"));
    return l;
}

}  // namespace

// A missing angle and a negative zero both become plain 0. Without a caller's memory, memory_
// points at own_memory_, so the other methods use it without a null check; a caller's memory must
// outlive the dialog.
BatterLoadsDialog::BatterLoadsDialog(std::optional<double> batter_deg, QWidget* parent, std::string_view units,
                                     const std::vector<core::PileHeadLoad>* loads, BatterMemory* memory)
    : QDialog(parent),
      batter_(batter_deg && *batter_deg != 0.0 ? *batter_deg : 0.0),
      units_(units),
      has_loads_(loads != nullptr),
      memory_(memory != nullptr ? memory : &own_memory_) {
    // Both copies start equal. loads_ takes the edits and original_ is never touched, so edits
    // that lead back to the given values count as no change.
    if (loads != nullptr) loads_ = original_ = *loads;
    force_unit_ = QString::fromStdString(core::units::u(units_, "force"));
    // An empty unit text would leave the field labels and the chart axis without a unit.
    if (force_unit_.isEmpty()) force_unit_ = QStringLiteral("kN");
    setWindowTitle(TITLE);
    setObjectName(QStringLiteral("DialogBody"));
    resize(660, 700);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    QString caption = QStringLiteral(
        "Convert horizontal & vertical forces to equivalent transverse (shear) and axial forces for a battered "
        "pile analyzed with conventional analysis. The pile batter angle is defined in the Pile Batter and Ground "
        "Slope dialog.");
    if (has_loads_)
        caption += QStringLiteral(
            " Forces can be read from a load case, and the computed forces pasted into one; load cases are defined "
            "in the pile-head loading dialog.");
    auto* cap = new QLabel(caption, this);
    cap->setObjectName(QStringLiteral("Caption"));
    cap->setWordWrap(true);
    lay->addWidget(cap);

    auto* forces = new QGroupBox(QStringLiteral("Forces"), this);
    auto* grid = new QGridLayout(forces);
    const auto [h0, v0] = opening_forces(*memory_, units_);
    e_h_ = force_field(forces, h0);
    e_v_ = force_field(forces, v0);
    grid->addWidget(new QLabel(QStringLiteral("Pile-head Horizontal Force:"), forces), 0, 0);
    grid->addWidget(e_h_, 0, 1);
    grid->addWidget(unit_label(forces, force_unit_), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Pile-head Vertical Force:"), forces), 1, 0);
    grid->addWidget(e_v_, 1, 1);
    grid->addWidget(unit_label(forces, force_unit_), 1, 2);
    grid->setColumnStretch(3, 1);
    lay->addWidget(forces);

    // Without load cases this is skipped, and the rotate, read and paste buttons and both spin
    // boxes stay null. Code that touches them outside the group's own handlers must test
    // has_loads_ first.
    if (has_loads_) build_load_cases(lay);

    lbl_batter_ = new QLabel(QStringLiteral("Pile batter angle = ") + drawing::common::fmt_num(batter_, ".2f") +
                                 QStringLiteral(" degrees (set in the Pile Batter and Ground Slope dialog)"),
                             this);
    lbl_batter_->setObjectName(QStringLiteral("Caption"));
    lay->addWidget(lbl_batter_);
    btn_compute_ = new QPushButton(QStringLiteral("Compute and Chart Rotated Forces"), this);
    btn_compute_->setObjectName(QStringLiteral("PrimaryButton"));
    lay->addWidget(btn_compute_);
    lbl_res_ = new QLabel(QStringLiteral("Transverse force = \u2013,  Axial force = \u2013"), this);
    lbl_res_->setObjectName(QStringLiteral("ResultCard"));
    lay->addWidget(lbl_res_);
    chart_ = drawing::plots::make_plot(QStringLiteral("Pile batter (\u00b0)"), QStringLiteral("Force (") + force_unit_ + QStringLiteral(")"));
    chart_->setParent(this);
    chart_->setMinimumHeight(220);
    lay->addWidget(chart_, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(box);

    // Connected once the fields are filled. setText does not emit editingFinished, so forces put
    // in by read_load_case do not pass through compute(true) and do not enable Paste.
    connect(btn_compute_, &QPushButton::clicked, this, [this] { compute(true); });
    connect(e_h_, &QLineEdit::editingFinished, this, [this] { compute(true); });
    connect(e_v_, &QLineEdit::editingFinished, this, [this] { compute(true); });
    // Shows the result of the opening forces. It must follow the creation of the label and chart
    // it writes to, and passing false keeps the Paste state that build_load_cases restored from
    // memory.
    compute(false);
}

void BatterLoadsDialog::build_load_cases(QVBoxLayout* lay) {
    auto* group = new QGroupBox(QStringLiteral("Load Cases"), this);
    auto* grid = new QGridLayout(group);
    const int n = static_cast<int>(loads_.size());
    // An empty list still gives the spin boxes the valid range 1 to 1; they are disabled further
    // down.
    const int top = std::max(n, 1);
    btn_rotate_ = new QPushButton(QStringLiteral("Rotate All Existing Load Cases"), group);
    btn_read_ = new QPushButton(QStringLiteral("Read Forces from Load Case"), group);
    btn_paste_ = new QPushButton(QStringLiteral("Paste Computed Forces to Load Case"), group);
    auto spin = [&](std::optional<long long> stored) {
        auto* s = new QSpinBox(group);
        s->setRange(1, top);
        // The remembered number may come from a longer list: 7 with four load cases opens at 4.
        // Clamping before the cast also keeps the value within int.
        s->setValue(static_cast<int>(std::clamp<long long>(stored.value_or(1), 1, top)));
        s->setMaximumWidth(70);
        return s;
    };
    sp_read_ = spin(memory_->lc_read);
    sp_paste_ = spin(memory_->lc_paste);
    // Each number belongs to the button beside it.
    sp_read_->setAccessibleName(QStringLiteral("Load case to read forces from"));
    sp_paste_->setAccessibleName(QStringLiteral("Load case to paste computed forces to"));
    grid->addWidget(btn_rotate_, 0, 0);
    grid->addWidget(btn_read_, 1, 0);
    grid->addWidget(sp_read_, 1, 1);
    grid->addWidget(btn_paste_, 2, 0);
    grid->addWidget(sp_paste_, 2, 1);
    grid->setColumnStretch(2, 1);
    for (QWidget* w : {static_cast<QWidget*>(btn_rotate_), static_cast<QWidget*>(btn_read_),
                       static_cast<QWidget*>(sp_read_), static_cast<QWidget*>(sp_paste_)})
        w->setEnabled(n > 0);
    // Paste needs more than an existing load case: it stays off until a compute enables it, unless
    // it was enabled when the dialog last closed.
    btn_paste_->setEnabled(n > 0 && memory_->paste_enabled.value_or(false));
    connect(btn_rotate_, &QPushButton::clicked, this, &BatterLoadsDialog::rotate_all);
    connect(btn_read_, &QPushButton::clicked, this, &BatterLoadsDialog::read_load_case);
    connect(btn_paste_, &QPushButton::clicked, this, &BatterLoadsDialog::paste_load_case);
    lay->addWidget(group);
}

void BatterLoadsDialog::compute(bool enable_paste) {
    // When to_float yields no number, the force counts as 0, so compute always has a pair to
    // rotate.
    const double h = drawing::common::to_float(e_h_->text(), 0.0).value_or(0.0);
    const double v = drawing::common::to_float(e_v_->text(), 0.0).value_or(0.0);
    result_ = core::project::rotate_force(h, v, batter_);
    // Only ever enables: compute(false) leaves the button as it is, and paste_load_case is what
    // turns it off. The has_loads_ test also guards against the null button of a dialog without
    // load cases.
    if (enable_paste && has_loads_ && !loads_.empty()) btn_paste_->setEnabled(true);
    lbl_res_->setText(result_text(result_.first, result_.second, force_unit_));
    update_chart(h, v);
}

void BatterLoadsDialog::update_chart(double h, double v) {
    drawing::plots::redraw_series(chart_, rotation_series(h, v));
    // Needed here for the colours, so that each marker matches its curve. result_ is (transverse,
    // axial) but the series are axial then transverse, hence second goes with series[0] and first
    // with series[1].
    const std::vector<drawing::plots::Series> series = rotation_series(h, v);
    drawing::plots::add_scatter(chart_, {batter_}, {result_.second}, drawing::plots::Marker::circle, 10, series[0].color, series[0].color,
                       QStringLiteral("Axial value"));
    drawing::plots::add_scatter(chart_, {batter_}, {result_.first}, drawing::plots::Marker::circle, 10, series[1].color, series[1].color,
                       QStringLiteral("Transverse value"));
    drawing::plots::pin_legend_font(chart_);
}

void BatterLoadsDialog::read_load_case() {
    // The spin box counts from 1 and the vector from 0. With an empty list the box still reads 1,
    // giving index 0, which the bounds test rejects.
    const auto i = static_cast<std::size_t>(sp_read_->value() - 1);
    if (i >= loads_.size()) return;
    const core::PileHeadLoad& lc = loads_[i];
    // A deflection load case holds no head shear to read.
    if (!core::project::is_shear_load_type(lc.load_type)) return;
    e_h_->setText(drawing::common::fmt_num(lc.v1, ".12g"));
    e_v_->setText(drawing::common::fmt_num(lc.axial, ".12g"));
    // Updates the result without enabling Paste; pressing Compute or finishing an edit in a field
    // does that.
    compute(false);
}

void BatterLoadsDialog::paste_load_case() {
    const auto i = static_cast<std::size_t>(sp_paste_->value() - 1);
    if (i >= loads_.size()) return;
    // A reference into the dialog's working copy, so the caller's load cases stay unchanged until
    // it takes the returned list.
    core::PileHeadLoad& lc = loads_[i];
    if (core::project::is_shear_load_type(lc.load_type)) {
        lc.v1 = result_.first;
    } else if (const auto note = paste_note(sp_paste_->value(), lc.load_type)) {
        common::information(this, TITLE, *note);
    }
    // Written for every load type. For a deflection case this is the only change, as the note
    // says; its prescribed head values stay.
    lc.axial = result_.second;
    // One compute allows one paste. The disabled state is also what save_memory keeps for the next
    // opening.
    btn_paste_->setEnabled(false);
}

void BatterLoadsDialog::rotate_all() {
    // True while the shear cases still hold what the last rotation left. As the record lives in
    // memory_, a rotation from an earlier opening is recognised too when the caller passes the
    // same memory. The repeat question then defaults to Cancel, the first-time question to Yes.
    const bool again = memory_->last_rotation && holds_rotated_forces(loads_, *memory_->last_rotation);
    const QMessageBox::StandardButton answer =
        again ? common::show_message({common::MessageKind::Warning, this, TITLE,
                                      rotate_again_question(memory_->last_rotation->angle_deg),
                                      QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel})
              : common::show_message({common::MessageKind::Warning, this, TITLE, ROTATE_QUESTION,
                                      QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes});
    if (answer != QMessageBox::Yes) return;
    core::project::rotate_all_load_cases(loads_, batter_);
    // Must follow the rotation: the record has to hold the rotated forces, or the next press would
    // not recognise them and would ask the first-time question.
    memory_->last_rotation = record_rotation(loads_, batter_);
}

void BatterLoadsDialog::save_memory() {
    // Saved together with h and v, since opening_forces needs to know their system to convert them
    // when the next opening uses another.
    memory_->units = units_;
    memory_->h = drawing::common::to_float(e_h_->text(), 0.0).value_or(0.0);
    memory_->v = drawing::common::to_float(e_v_->text(), 0.0).value_or(0.0);
    // The spin boxes and the Paste button do not exist without load cases. Returning here also
    // keeps the case numbers remembered from an earlier opening.
    if (!has_loads_) return;
    memory_->lc_read = sp_read_->value();
    memory_->lc_paste = sp_paste_->value();
    memory_->paste_enabled = btn_paste_->isEnabled();
}

// QDialog's accept and reject both go through done, so OK, Escape and the window's close button
// all save. Saving comes first, while the dialog is still open.
void BatterLoadsDialog::done(int r) {
    save_memory();
    QDialog::done(r);
}

std::optional<std::vector<core::PileHeadLoad>> run_batter_calculator(QWidget* parent, std::optional<double> batter_deg,
                                                                     std::string_view units,
                                                                     const std::vector<core::PileHeadLoad>* loads,
                                                                     BatterMemory& memory) {
    auto* dialog = new BatterLoadsDialog(batter_deg, parent, units, loads, &memory);
    common::run_modal(dialog);
    // The dialog is read after the modal run ends, so it must not be deleted on closing. The
    // returned list is a copy and does not depend on the dialog; nullopt means the caller has
    // nothing to store.
    if (!dialog->loads_changed()) return std::nullopt;
    return dialog->loads();
}

}  // namespace kelvara::ui::dialogs::batter_loads
