/*
 * Edits a list of bending curves, one per axial thrust, kept under "mphi_thrusts" as pairs of
 * thrust and curve. The combo box picks the entry, sel_ holds its index, and the table works on
 * rows_, a copy of that entry's curve unpacked for the current view. Table edits reach the
 * parameters through write_back, which packs rows_ into the selected entry and reports the change.
 * Whatever changes sel_ must therefore rebuild the table before the next write_back, or one
 * thrust's curve ends up under another.
 */
#include "ui/dialogs/section_editor/nonlinear_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/base/lenient.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/nonlinear_rows.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::dialogs::section_editor {

using core::List;
using core::Map;
using core::Value;

// Brings the stored list into shape before any widget reads it. A blank list becomes a single
// entry with thrust 0.0 and an empty curve, so there is something to select. With a lock, the
// thrusts are then matched to the reference list, unless that list is empty.
NonlinearPanel::NonlinearPanel(Map& params, std::string units, std::function<void()> on_change, Reference lock,
                               QWidget* parent)
    : QGroupBox(QStringLiteral("Nonlinear Bending Data (per Axial Thrust)"), parent),
      p_(params),
      units_(std::move(units)),
      on_change_(std::move(on_change)),
      lock_(std::move(lock)) {
    const Value* held = p_.get("mphi_thrusts");
    if (held == nullptr) p_.set("mphi_thrusts", Value(List{}));
    if (core::is_blank(p_.get("mphi_thrusts")))
        p_.set("mphi_thrusts", Value(List{Value(List{Value(0.0), Value(List{})})}));
    if (lock_ && !lock_->second.empty()) p_.set("mphi_thrusts", Value(paired_with_reference(thrusts(), lock_->second)));

    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("Axial Thrust:")));
    combo_ = new QComboBox;
    combo_->setMinimumWidth(150);
    connect(combo_, &QComboBox::currentIndexChanged, this, &NonlinearPanel::select);
    row->addWidget(combo_);
    const std::vector<std::pair<QString, void (NonlinearPanel::*)()>> actions = {
        {QStringLiteral("Add Thrust"), &NonlinearPanel::add_thrust},
        {QStringLiteral("Remove"), &NonlinearPanel::remove_thrust},
        {QStringLiteral("Set Thrust Value"), &NonlinearPanel::ask_thrust_value},
    };
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
        buttons_.push_back(button);
    }
    row->addStretch();
    column->addLayout(row);
    if (lock_) {
        // The section index counts from zero and is shown from one: index 0 reads "Section 1".
        const QString n = QString::number(lock_->first + 1);
        auto* note = new QLabel(QStringLiteral("The number and values of axial thrust are taken from Section ") + n +
                                QStringLiteral(" and are the same for all sections. Enter the bending curve for each "
                                               "thrust."));
        note->setWordWrap(true);
        column->addWidget(note);
        // Only the buttons that change thrusts are disabled. The combo box and the table stay
        // usable, because each section still has its own curves.
        for (QPushButton* button : buttons_) {
            button->setEnabled(false);
            button->setToolTip(QStringLiteral("Axial thrust values follow Section ") + n + QStringLiteral("."));
        }
    }
    // A layout of its own keeps the table's place in the panel while rebuild_table replaces the
    // widget.
    holder_ = new QVBoxLayout;
    column->addLayout(holder_);
    // The combo box comes first, as it brings sel_ into range and rebuild_table depends on sel_.
    // It does so without a signal, so the table has to be built explicitly.
    refill_combo();
    rebuild_table();
}

// Finds a button by its exact visible text, so changing a caption also changes what callers must
// pass. Returns null if none matches.
QPushButton* NonlinearPanel::button(const QString& text) const {
    for (QPushButton* b : buttons_)
        if (b->text() == text) return b;
    return nullptr;
}

// Gives direct access to the stored list, creating an empty one in place of a missing or non-list
// value. Writing through the reference changes the parameters at once, without a call to
// on_change_.
List& NonlinearPanel::thrusts() {
    Value& v = p_["mphi_thrusts"];
    if (!v.is_list()) v = Value(List{});
    return v.as_list();
}

bool NonlinearPanel::ei_view() const { return text_or(p_, "mphi_type", "m_vs_phi") == "ei_vs_m"; }

void NonlinearPanel::refill_combo() {
    // Clearing and filling the combo box would otherwise emit index changes, each of which runs
    // select, moves sel_ and rebuilds the table halfway through.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    const List& entries = thrusts();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Value thrust = entries[i].is_list() && !entries[i].as_list().empty() ? entries[i].as_list()[0] : Value();
        combo_->addItem(QStringLiteral("#%1:   ").arg(i + 1) + drawing::common::fmt_num(thrust), static_cast<int>(i));
    }
    // Keeps the selection within the list: index 3 with three entries left becomes 2. An empty
    // list gives -1, which Qt takes as no selection.
    sel_ = std::min(sel_, static_cast<int>(entries.size()) - 1);
    combo_->setCurrentIndex(sel_);
}

// Replaces the table with one for the selected entry and the current view. The old table is
// deleted first, because rows_, which it was built on, is refilled below.
void NonlinearPanel::rebuild_table() {
    if (dt_ != nullptr) {
        dt_->setParent(nullptr);
        delete dt_;
        dt_ = nullptr;
    }
    const bool eim = ei_view();
    const List& entries = thrusts();
    Value curve;
    // An entry without a second element, or no valid selection, leaves the curve empty instead of
    // reading past the end.
    if (sel_ >= 0 && static_cast<std::size_t>(sel_) < entries.size() && entries[sel_].is_list() &&
        entries[sel_].as_list().size() > 1)
        curve = entries[sel_].as_list()[1];
    rows_ = curve_rows(curve, eim);
    std::vector<form_kit::Column> cols(2);
    // Column x is the moment in the stiffness view and the curvature otherwise; y is EI or the
    // moment accordingly. The keys "x" and "y" stay the same in both views, so the new-row factory
    // needs no distinction.
    cols[0].header = eim ? "Moment, M" : "Curvature, \u03C6";
    cols[0].attr = "x";
    cols[0].unit = eim ? "moment" : "curvature";
    cols[1].header = eim ? "Bending Stiffness, EI" : "Bending Moment, M";
    cols[1].attr = "y";
    cols[1].unit = eim ? "ei" : "moment";
    form_kit::DataTableOptions options;
    options.system = units_;
    options.commit = [this] { write_back(); };
    dt_ = new form_kit::DataTable(cols,
                                  std::make_unique<form_kit::VectorRows<Map>>(rows_, [] {
                                      Map row;
                                      row.set("x", 0.0);
                                      row.set("y", 0.0);
                                      return row;
                                  }),
                                  options);
    holder_->addWidget(dt_);
}

// To be called after "mphi_type" changes and before the next table edit. write_back packs rows_ by
// the view in force at that moment, so rows unpacked for one view would be stored as if they
// belonged to the other.
void NonlinearPanel::refresh_columns() { rebuild_table(); }

void NonlinearPanel::write_back() {
    List& entries = thrusts();
    if (sel_ < 0 || static_cast<std::size_t>(sel_) >= entries.size()) return;
    Value& entry = entries[sel_];
    if (!entry.is_list()) entry = Value(List{});
    List& pair = entry.as_list();
    // A short or malformed entry is completed here: resize adds empty values up to two, and an
    // empty thrust becomes 0.0. Other thrust values are left alone.
    if (pair.size() < 2) pair.resize(2);
    if (pair[0].is_none()) pair[0] = Value(0.0);
    pair[1] = Value(rows_curve(rows_, ei_view()));
    if (on_change_) on_change_();
}

// Ignores -1, which Qt sends when nothing is selected, and indexes beyond the list.
void NonlinearPanel::select(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= thrusts().size()) return;
    sel_ = index;
    rebuild_table();
}

void NonlinearPanel::add_thrust() {
    thrusts().push_back(Value(List{Value(0.0), Value(List{})}));
    sel_ = static_cast<int>(thrusts().size()) - 1;
    refill_combo();
    // rows_ still holds the previously selected curve until this call. Writing back before it
    // would copy that curve into the new entry.
    rebuild_table();
    write_back();
}

void NonlinearPanel::remove_thrust() {
    List& entries = thrusts();
    // The last entry cannot be removed, so the table keeps an entry to write to.
    if (entries.size() <= 1) return;
    entries.erase(entries.begin() + sel_);
    // Selects the entry before the removed one: removing index 2 selects 1, and removing index 0
    // selects the new index 0.
    sel_ = std::max(0, sel_ - 1);
    refill_combo();
    rebuild_table();
    write_back();
}

void NonlinearPanel::ask_thrust_value() {
    const List& entries = thrusts();
    double current = 0.0;
    // The dialog starts from the present thrust, or from 0.0 if the entry has none that reads as a
    // number. Cancelling leaves the data untouched.
    if (sel_ >= 0 && static_cast<std::size_t>(sel_) < entries.size() && entries[sel_].is_list() &&
        !entries[sel_].as_list().empty())
        current = rule_number(entries[sel_].as_list()[0]).value_or(0.0);
    bool ok = false;
    const double value = QInputDialog::getDouble(this, QStringLiteral("Axial Thrust"),
                                                 QStringLiteral("Axial thrust force for this curve:"), current,
                                                 -1000000000000.0, 1000000000000.0, 4, &ok);
    if (ok) set_thrust(value);
}

void NonlinearPanel::set_thrust(double value) {
    List& entries = thrusts();
    if (sel_ < 0 || static_cast<std::size_t>(sel_) >= entries.size()) return;
    Value& entry = entries[sel_];
    // An unusable entry is replaced as a whole; otherwise only the thrust changes and the curve
    // stays.
    if (!entry.is_list() || entry.as_list().empty()) entry = Value(List{Value(0.0), Value(List{})});
    entry.as_list()[0] = Value(value);
    // The combo box shows the thrust in its item text and so needs refilling. The table does not,
    // since the same entry stays selected with the same curve.
    refill_combo();
    write_back();
}

}  // namespace kelvara::ui::dialogs::section_editor
