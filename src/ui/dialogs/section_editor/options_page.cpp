// The Options tab: the three switches of the moment-curvature and capacity
// computations and the equivalent p-y diameter, kept consistent with each
// other and with the section type.
#include <cmath>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/lenient.h"
#include "core/sections/eq_diameter.h"
#include "core/units/units.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::EQ_DIAMETER_TOP_BOTTOM_TYPES;
using drawing::canvas::section_drawing::is_one_of;
using drawing::canvas::section_drawing::PRISMATIC_SHAPES;
using core::Value;

namespace {

// Contains a non-ASCII dash, so it has to be turned into a QString with fromUtf8.
constexpr const char* SOFTENING_LOCK_TIP =
    "Disabled while CALTRANS equivalent elastoplastic moment curvature is selected \u2014 the bilinear "
    "idealisation has no softening tail to adjust.";

// A missing key shows as 0. Fifteen significant digits keep nearly all of a double's precision in
// the field.
QString diameter_text(const core::Map& p, std::string_view key) {
    const Value* v = p.get(key);
    return drawing::common::fmt_num(v ? *v : Value(0.0), ".15g");
}

}  // namespace

// Creates the widgets from the current params first and connects them afterwards, so that setting
// the initial ticks and texts does not run the handlers and write to the section.
QWidget* SectionEditorDialog::build_options_page() {
    const core::Map& p = sec_.params;
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);
    auto* box = new QGroupBox(QStringLiteral("Section Options"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(8, 10, 8, 8);
    rows->setSpacing(3);

    // A key that the params lack takes the default given here for display only; nothing is stored
    // until the box is toggled.
    auto check = [&](const char* text, const char* key, bool dflt) {
        auto* cb = new QCheckBox(QString::fromUtf8(text));
        const Value* v = p.get(key);
        cb->setChecked(v ? core::truthy(*v) : dflt);
        rows->addWidget(cb);
        return cb;
    };
    cb_soft_ = check("Adjust Softening of Moment Curvature", "adjust_softening", true);
    cb_caltrans_ = check("Compute Equivalent Elastoplastic Moment Curvature (CALTRANS)", "caltrans_eq", false);
    cb_estres_ = check("Estimate Resistance Factors and Shear Capacity", "estimate_resistance", false);
    cb_eq_diameter_ = check("Use Equivalent Diameter for p-y Calculations", "use_eq_diameter_py", false);

    const QString unit = QString::fromStdString(core::units::u(units_, "length_small"));
    // The edit pointer is taken by reference because the dialog's own member is filled in here;
    // the sync and commit methods reach the field through it.
    auto diameter_row = [&](const QString& label, const char* key, common::NumericLineEdit*& edit,
                            QLabel** label_out) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(22, 0, 0, 0);
        layout->setSpacing(6);
        auto* caption = new QLabel(label);
        layout->addWidget(caption);
        edit = new common::NumericLineEdit(diameter_text(p, key), nullptr, 1e-12);
        edit->setFixedWidth(120);
        edit->setAccessibleName(QString(label).remove(u':'));
        layout->addWidget(edit);
        auto* suffix = new QLabel(unit);
        suffix->setObjectName(QStringLiteral("UnitLabel"));
        layout->addWidget(suffix);
        layout->addStretch();
        rows->addWidget(row);
        if (label_out != nullptr) *label_out = caption;
        return row;
    };
    diameter_row(QStringLiteral("Equivalent Diameter:"), "eq_diameter_py", e_eq_top_, nullptr);
    // The whole row is kept, not just its field, so that caption, field and unit can be hidden
    // together.
    eq_row_bottom_ = diameter_row(QStringLiteral("Equivalent Diameter at Bottom:"), "eq_diameter_py_bottom",
                                  e_eq_bottom_, nullptr);
    outer->addWidget(box);
    outer->addStretch();

    connect(cb_soft_, &QCheckBox::toggled, this, [this](bool on) { sec_.params.set("adjust_softening", on); });
    connect(cb_caltrans_, &QCheckBox::toggled, this, [this](bool on) { sec_.params.set("caltrans_eq", on); });
    // Qt runs slots in the order they were connected, so `caltrans_eq` is already stored when the
    // softening box is adjusted.
    connect(cb_caltrans_, &QCheckBox::toggled, this, [this] { sync_caltrans_softening(); });
    connect(cb_estres_, &QCheckBox::toggled, this, [this](bool on) { sec_.params.set("estimate_resistance", on); });
    connect(e_eq_top_, &QLineEdit::editingFinished, this, [this] { commit_eq_diameter(false); });
    connect(e_eq_bottom_, &QLineEdit::editingFinished, this, [this] { commit_eq_diameter(true); });
    connect(cb_eq_diameter_, &QCheckBox::toggled, this, &SectionEditorDialog::toggle_eq_diameter);
    // Has to follow the connections: if the section does not allow the option, this unticks the
    // box, and it is the toggled handler that then clears `use_eq_diameter_py` in the params.
    sync_eq_diameter_enabled();
    return page;
}

// Keeps softening off and locked while the CALTRANS curve is selected. Deselecting it unlocks the
// box but does not bring back an earlier tick.
void SectionEditorDialog::sync_caltrans_softening() {
    if (cb_soft_ == nullptr) return;
    const bool caltrans = cb_caltrans_->isChecked();
    // Unticking emits toggled, and the handler connected to that box stores `adjust_softening` as
    // false, so nothing is written here directly.
    if (caltrans && cb_soft_->isChecked()) cb_soft_->setChecked(false);
    cb_soft_->setEnabled(!caltrans);
    cb_soft_->setToolTip(caltrans ? QString::fromUtf8(SOFTENING_LOCK_TIP) : QString());
}

double SectionEditorDialog::default_eq_diameter(bool bottom) const {
    return core::sections::proposed_eqd(sec_, bottom);
}

// Brings the equivalent-diameter widgets in line with the section's type, shape and params. The
// null checks let it run while some of these widgets do not exist yet.
void SectionEditorDialog::sync_eq_diameter_enabled() {
    const std::string& t = sec_.type_key;
    if (cb_eq_diameter_ != nullptr) {
        const bool allowed = core::sections::eqd_allowed(sec_);
        // Unticking re-enters this method through toggle_eq_diameter(false). The nested call finds
        // the box unticked and goes no deeper, and the param is already false when it is read
        // below.
        if (!allowed && cb_eq_diameter_->isChecked()) cb_eq_diameter_->setChecked(false);
        cb_eq_diameter_->setEnabled(allowed);
    }
    // Read from the params and not from the box, so the fields follow what the section holds.
    const bool active = core::truthy_at(sec_.params, "use_eq_diameter_py");
    if (e_eq_top_ != nullptr) e_eq_top_->setEnabled(active);
    if (eq_row_bottom_ == nullptr) return;
    const bool elastic = is_one_of(EQ_DIAMETER_TOP_BOTTOM_TYPES, t);
    eq_row_bottom_->setVisible(elastic);
    // A prismatic shape leaves the bottom field visible but disabled; a section type without
    // separate top and bottom diameters hides the row altogether.
    const bool prismatic = is_one_of(PRISMATIC_SHAPES, text_or(sec_.params, "structural_shape", ""));
    e_eq_bottom_->setEnabled(active && elastic && !prismatic);
}

// Ticking the box replaces the stored diameters with proposed ones, including values typed
// earlier. Unticking leaves the diameters in the params and only disables their fields.
void SectionEditorDialog::toggle_eq_diameter(bool on) {
    sec_.params.set("use_eq_diameter_py", on);
    if (on) {
        // The proposals below are worked out from `sec_`, so they use its state after this call.
        commit();
        const double value = default_eq_diameter(false);
        // Without a usable top proposal, both stored diameters and both texts stay as they are.
        if (std::isfinite(value) && value > 0.0) {
            sec_.params.set("eq_diameter_py", value);
            e_eq_top_->setText(drawing::common::fmt_num(value, ".15g"));
            if (is_one_of(EQ_DIAMETER_TOP_BOTTOM_TYPES, sec_.type_key)) {
                double bottom = default_eq_diameter(true);
                // Unlike the top value, an unusable bottom proposal is stored and shown as 0, so
                // no earlier bottom diameter lingers beside a new top one.
                if (!(std::isfinite(bottom) && bottom > 0.0)) bottom = 0.0;
                sec_.params.set("eq_diameter_py_bottom", bottom);
                e_eq_bottom_->setText(drawing::common::fmt_num(bottom, ".15g"));
            }
        }
    }
    sync_eq_diameter_enabled();
}

// Runs when editing of a diameter field finishes. Only a finite number above zero is stored; any
// other entry leaves the previous param in place.
void SectionEditorDialog::commit_eq_diameter(bool bottom) {
    common::NumericLineEdit* edit = bottom ? e_eq_bottom_ : e_eq_top_;
    if (edit == nullptr) return;
    const std::optional<double> value = edit->numeric_value(std::nullopt);
    if (value && std::isfinite(*value) && *value > 0.0)
        sec_.params.set(bottom ? "eq_diameter_py_bottom" : "eq_diameter_py", *value);
}

}  // namespace kelvara::ui::dialogs::section_editor
