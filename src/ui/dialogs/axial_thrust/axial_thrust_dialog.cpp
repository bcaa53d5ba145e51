/*
 * Builds the two sides of a modal dialog and keeps its widgets in step with a private copy of a
 * project. The radio buttons, limit fields and value table work on that copy's nonlinear-EI
 * record; change_type(), generate() and the table's commit hook call clear_pm(), so that a diagram
 * does not outlive the thrusts it was computed from. compute() then reads the record afresh.
 * Construction order matters, because the build functions use widgets that earlier ones have made.
 * The caller's project stays untouched, and edit_axial_thrusts() hands back the changed record.
 */
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "ui/dialogs/axial_thrust/thrust_rows.h"
#include "ui/dialogs/axial_thrust/thrust_settings.h"
#include "ui/form_kit/data_table.h"
#include "ui/window_keeper/window_keeper.h"
#include "drawing/plots/plot_style.h"

namespace kelvara::ui::dialogs::axial_thrust {

namespace {

QString unit_of(const core::Project& p, const char* quantity) {
    return QString::fromStdString(core::units::u(p.options.units, quantity));
}

// On a screen too narrow for the values beside the diagram (a laptop's at
// twice the scale) the diagram goes under them: squeezed beside them, the
// dialog scrolled sideways and cut its Fit diagram button; under them it
// scrolls down only.
void stack_on_a_narrow_screen(QSplitter& split) {
    // Requires the splitter to be in the dialog already and to hold both sides: window() leads to
    // the dialog, and the size hint compared below is made up from the two sides.
    QWidget& dialog = *split.window();
    const QRect area = window_keeper::free_area(dialog);
    if (area.isEmpty() || dialog.layout() == nullptr) return;
    // Styles and fonts are otherwise applied at the first show, so the splitter's minimum width
    // could be measured here with the wrong text sizes.
    dialog.ensurePolished();
    const QMargins frame = window_keeper::expected_frame_margins(dialog);
    const QMargins inside = dialog.layout()->contentsMargins();
    // The scroll bar's width is taken off as well, since a dialog cut to the screen's height may
    // need a vertical one. With a free width of 960, frame sides of 1, margins of 10 and a bar of
    // 14, room is 960 - 2 - 20 - 14 = 924; a splitter that needs 950 is stacked, one that needs
    // 924 is not.
    const int room = area.width() - frame.left() - frame.right() - inside.left() - inside.right() -
                     window_keeper::scroll_bar_width(dialog);
    if (split.minimumSizeHint().width() > room) split.setOrientation(Qt::Vertical);
}

}  // namespace

AxialThrustDialog::AxialThrustDialog(const core::Project& proj, QWidget* parent, bool factored)
    : QDialog(parent), proj_(proj), original_(proj.nonlinear_ei), factored_(factored) {
    // Refers to the dialog's own copy, so edits made through it leave original_ alone, and
    // changed() has something to compare with.
    core::NonlinearEI& ne = proj_.nonlinear_ei;
    setWindowTitle(QString::fromUtf8(factored ? FACTORED_TITLE : AXIAL_THRUST_TITLE));
    setObjectName(QStringLiteral("DialogBody"));
    resize(1080, 720);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(8);
    auto* description = new QLabel(
        factored ? QStringLiteral("Enter nominal axial thrust values P. The factored diagram applies \u03c6 to both P and Mn.")
                 : QStringLiteral("Nominal moment capacity Mn at each axial thrust P, for each nonlinear section."),
        this);
    description->setWordWrap(true);
    outer->addWidget(description);
    auto* split = new QSplitter(Qt::Horizontal, this);

    form_kit::Column column;
    column.header = "Axial Thrust";
    column.attr = "x";
    column.unit = "force";
    form_kit::DataTable::Options options;
    options.system = proj_.options.units;
    // Thrusts edited in the table make the drawn diagrams out of date, so the hook empties them
    // instead of computing again; the user starts the next computation.
    options.commit = [this] { clear_pm(); };
    // Made before either side and without a parent: build_thrust_side() adopts it, and
    // retitle_column() and sync_settings() already use it there. The rows are given the list
    // inside proj_, the record that generate() changes before it calls refresh().
    tbl_ = new form_kit::DataTable({column}, std::make_unique<ThrustRows>(ne.axial_thrusts), options);

    split->addWidget(build_thrust_side(split));
    // Has to come before build_diagram_side(), which places this table in the splitter below the
    // plot.
    build_result_table();
    split->addWidget(build_diagram_side(split));
    split->setSizes({270, 780});
    // Extra width goes to the diagram side when the dialog grows; the thrust side has the default
    // stretch of 0.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    outer->addWidget(split, 1);
    stack_on_a_narrow_screen(*split);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(box);
    // With an empty list prepare_request() answers with a warning, so without this test the dialog
    // would open with a message box.
    if (!ne.axial_thrusts.empty()) compute();
}

QWidget* AxialThrustDialog::build_thrust_side(QWidget* split) {
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(build_type_box(left));
    QGroupBox* settings = build_settings_box(left);
    lv->addWidget(settings);

    auto* sign = new QLabel(QStringLiteral("Positive values are compression, negative values are tension."), left);
    sign->setObjectName(QStringLiteral("Caption"));
    sign->setWordWrap(true);
    lv->addWidget(sign);
    lv->addWidget(new QLabel(QStringLiteral("Axial Thrust Values"), left));
    tbl_->setParent(left);
    lv->addWidget(tbl_, 1);
    // These three calls read both radio pairs and write to the limit fields and the table, so they
    // wait until all of those exist. None of them generates values, so opening the dialog keeps
    // the stored list as it is.
    retitle_column();
    fill_pair();
    sync_settings();
    btn_compute_ = new QPushButton(QStringLiteral("Compute Interaction Diagram"), left);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // fields could then press this one.
    btn_compute_->setAutoDefault(false);
    connect(btn_compute_, &QPushButton::clicked, this, [this] { compute(); });
    lv->addWidget(btn_compute_);
    // Wide enough for the longest Settings label (the thrust-load limits with their unit).
    left->setMinimumWidth(std::max({270, tbl_->minimumSizeHint().width(), settings->minimumSizeHint().width()}));
    return left;
}

QGroupBox* AxialThrustDialog::build_type_box(QWidget* left) {
    auto* type_box = new QGroupBox(QStringLiteral("Type of Values"), left);
    auto* tv = new QVBoxLayout(type_box);
    rb_factor_ = new QRadioButton(QStringLiteral("Factors of Capacity"), type_box);
    rb_load_ = new QRadioButton(QStringLiteral("Axial Thrust Loads"), type_box);
    tv->addWidget(rb_factor_);
    tv->addWidget(rb_load_);
    (mode_is_factors(proj_.nonlinear_ei.axial_thrust_mode) ? rb_factor_ : rb_load_)->setChecked(true);
    // Connected after the initial setChecked(), because change_type() also reads rb_max_, which is
    // not built yet at this point. One connection is enough: the two buttons exclude each other,
    // so a change of type toggles rb_factor_ whichever one is clicked, and the handler runs once.
    connect(rb_factor_, &QRadioButton::toggled, this, [this](bool) { change_type(); });
    return type_box;
}

QGroupBox* AxialThrustDialog::build_settings_box(QWidget* left) {
    const core::NonlinearEI& ne = proj_.nonlinear_ei;
    auto* settings = new QGroupBox(QStringLiteral("Settings"), left);
    auto* grid = new QGridLayout(settings);
    // A parent of their own makes these two buttons an exclusive pair separate from the type
    // buttons, so both choices can be made independently.
    rb_max_ = new QRadioButton(QStringLiteral("Enter Maximum Values"), settings);
    rb_manual_ = new QRadioButton(QStringLiteral("Enter Values Manually"), settings);
    (mode_is_generated(ne.axial_thrust_mode) ? rb_max_ : rb_manual_)->setChecked(true);
    sp_n_ = new QSpinBox(settings);
    // The range is set before the value because a spin box clamps what it is given: its default
    // maximum is 99, so a count of 100 would be shown as 99.
    sp_n_->setRange(1, 100);
    sp_n_->setValue(shown_count(ne));
    e_min_ = new QLineEdit(settings);
    e_max_ = new QLineEdit(settings);
    cb_zero_ = new QCheckBox(QStringLiteral("Include Zero Value"), settings);
    cb_zero_->setChecked(ne.gen_zero);
    lbl_gen_ = {new QLabel(QStringLiteral("Number of Values"), settings), new QLabel(QStringLiteral("Minimum Factor"), settings),
                new QLabel(QStringLiteral("Maximum Factor"), settings)};
    grid->addWidget(rb_max_, 0, 0, 1, 2);
    grid->addWidget(rb_manual_, 1, 0, 1, 2);
    grid->addWidget(lbl_gen_[0], 2, 0);
    grid->addWidget(sp_n_, 2, 1);
    grid->addWidget(lbl_gen_[1], 3, 0);
    grid->addWidget(e_min_, 3, 1);
    grid->addWidget(lbl_gen_[2], 4, 0);
    grid->addWidget(e_max_, 4, 1);
    grid->addWidget(cb_zero_, 5, 0, 1, 2);
    // The connections follow the initial values on purpose. Made earlier, setting the count or the
    // zero box could call generate() while the limit fields are still empty or not yet created.
    connect(rb_max_, &QRadioButton::toggled, this, [this](bool) { change_settings(); });
    connect(sp_n_, &QSpinBox::valueChanged, this, [this](int) { generate(); });
    // editingFinished comes on Enter or loss of focus, so a half-typed limit is not used, and
    // setText() in fill_pair() does not trigger it.
    connect(e_min_, &QLineEdit::editingFinished, this, [this] { generate(); });
    connect(e_max_, &QLineEdit::editingFinished, this, [this] { generate(); });
    connect(cb_zero_, &QCheckBox::toggled, this, [this](bool) { generate(); });
    return settings;
}

void AxialThrustDialog::build_result_table() {
    tbl_pm_ = new QTableWidget(0, 1);
    tbl_pm_->setHorizontalHeaderLabels({QStringLiteral("Mn (") + unit_of(proj_, "moment") + QStringLiteral(")")});
    tbl_pm_->verticalHeader()->setVisible(false);
    tbl_pm_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_pm_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    common::keep_table_empty_mark(tbl_pm_);
    common::install_table_look(tbl_pm_);
    tbl_pm_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbl_pm_->horizontalHeader()->setStretchLastSection(true);
    tbl_pm_->setWordWrap(false);
}

QWidget* AxialThrustDialog::build_diagram_side(QWidget* split) {
    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addLayout(build_diagram_bar(right));
    const QString xt = factored_ ? QStringLiteral("Factored moment \u03c6Mn") : QStringLiteral("Nominal moment Mn");
    const QString yt = factored_ ? QStringLiteral("Factored axial thrust \u03c6P") : QStringLiteral("Axial thrust P");
    pm_plot_ = drawing::plots::make_plot(xt + QStringLiteral(" (") + unit_of(proj_, "moment_k") + QStringLiteral(")"),
                                yt + QStringLiteral(" (") + unit_of(proj_, "force_k") + QStringLiteral(")"));
    pm_plot_->setMinimumHeight(240);
    auto* results = new QSplitter(Qt::Vertical, right);
    results->addWidget(pm_plot_);
    results->addWidget(tbl_pm_);
    results->setSizes({420, 180});
    results->setStretchFactor(0, 3);
    results->setStretchFactor(1, 1);
    results->setChildrenCollapsible(false);
    rv->addWidget(results, 1);
    lbl_hint_ = new QLabel(QString::fromUtf8(COMPUTE_HINT), right);
    lbl_hint_->setObjectName(QStringLiteral("Caption"));
    lbl_hint_->setWordWrap(true);
    rv->addWidget(lbl_hint_);
    return right;
}

QHBoxLayout* AxialThrustDialog::build_diagram_bar(QWidget* right) {
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(factored_ ? QStringLiteral("Factored interaction: \u03c6P \u2013 \u03c6Mn")
                                         : QStringLiteral("Nominal interaction: P \u2013 Mn"),
                               right);
    caption->setObjectName(QStringLiteral("Caption"));
    top->addWidget(caption);
    top->addStretch();
    pm_section_ = new QComboBox(right);
    // Added before the connection below: the first item moves the current index from -1 to 0, and
    // the redraw would run while pm_plot_ is still null.
    pm_section_->addItem(QStringLiteral("All sections"));
    pm_section_->setMaximumWidth(240);
    connect(pm_section_, &QComboBox::currentIndexChanged, this, [this](int) { redraw_pm(); });
    top->addWidget(pm_section_);
    btn_fit_ = new QPushButton(QStringLiteral("Fit diagram"), right);
    btn_fit_->setAutoDefault(false);
    // Fitting is a plain redraw, as redraw_pm() sets the view ranges again from the curves it
    // shows.
    connect(btn_fit_, &QPushButton::clicked, this, [this](bool) { redraw_pm(); });
    top->addWidget(btn_fit_);
    return top;
}

// Changes the column description in place and then pushes the new labels to the header. Factors
// are ratios and so have no unit; loads are shown in the project's force unit.
void AxialThrustDialog::retitle_column() {
    const bool factors = rb_factor_->isChecked();
    form_kit::Column& c = tbl_->columns().front();
    c.header = factors ? "Axial Thrust Factor" : "Axial Thrust";
    c.unit = factors ? "" : "force";
    tbl_->table()->setHorizontalHeaderLabels(tbl_->header_labels());
}

void AxialThrustDialog::change_type() {
    // The stored mode combines both choices, factors or loads and generated or manual, so it is
    // worked out from both radio pairs whenever either changes.
    proj_.nonlinear_ei.axial_thrust_mode = thrust_mode(rb_factor_->isChecked(), rb_max_->isChecked());
    retitle_column();
    // Must come before generate(), which reads the limits back from the fields: the old texts
    // would otherwise be taken as limits of the new type, a force as a factor or the reverse.
    fill_pair();
    if (rb_max_->isChecked()) generate();
    // Needed even after generate(), which does not run in manual mode and leaves the diagrams
    // alone when the values are refused.
    clear_pm();
}

void AxialThrustDialog::fill_pair() {
    const ShownPair p = shown_pair(proj_.nonlinear_ei, rb_factor_->isChecked(), proj_.options.units);
    e_min_->setText(drawing::common::fmt_num(p.min));
    e_max_->setText(drawing::common::fmt_num(p.max));
    lbl_gen_[1]->setText(p.min_label);
    lbl_gen_[2]->setText(p.max_label);
}

// Either the generating fields or the table accept input, so a generated list cannot be edited by
// hand until the user switches to manual entry.
void AxialThrustDialog::sync_settings() {
    const bool generated = rb_max_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(sp_n_), static_cast<QWidget*>(e_min_), static_cast<QWidget*>(e_max_),
                       static_cast<QWidget*>(cb_zero_)})
        w->setEnabled(generated);
    for (QLabel* l : lbl_gen_) l->setEnabled(generated);
    tbl_->setEnabled(!generated);
}

// Shares change_type() because the stored mode depends on this pair of buttons too;
// sync_settings() then swaps which half of the controls is enabled.
void AxialThrustDialog::change_settings() {
    change_type();
    sync_settings();
    if (rb_max_->isChecked()) generate();
}

void AxialThrustDialog::generate() {
    // Keeps typed thrusts from being overwritten when a field reports a change while manual entry
    // is chosen.
    if (!rb_max_->isChecked()) return;
    // The limits are passed as text, and a false result ends the update here: the table is not
    // refreshed and the diagrams stay.
    if (!generate_thrusts(proj_.nonlinear_ei, rb_factor_->isChecked(), sp_n_->value(), cb_zero_->isChecked(),
                          e_min_->text(), e_max_->text()))
        return;
    tbl_->refresh();
    clear_pm();
}

std::optional<core::NonlinearEI> edit_axial_thrusts(QWidget* parent, const core::Project& proj, bool factored) {
    auto* dialog = new AxialThrustDialog(proj, parent, factored);
    // Cancelling and accepting without a change both give nullopt, so a caller need not tell them
    // apart. The whole record is compared: a new mode alone counts as a change, while a value
    // altered and then put back does not.
    if (common::run_modal(dialog) != QDialog::Accepted || !dialog->changed()) return std::nullopt;
    return dialog->nonlinear_ei();
}

}  // namespace kelvara::ui::dialogs::axial_thrust
