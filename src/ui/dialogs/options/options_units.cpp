// The unit-system switch. A conversion rewrites every value of the project,
// not only the options, so it acts on the live project at once, after a
// trial on a copy has shown that every value can be classified; Cancel of
// the dialog takes it back. A relabel waits for Apply.
#include <optional>
#include <utility>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/convert/convert_project.h"
#include "core/model_check/option_limits.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/runs/units_conversion.h"

namespace kelvara::ui::dialogs::options {

namespace {

// Caps how many entries a message box lists: of 40 entries the first 15 are shown.
constexpr std::size_t LISTED = 15;

}  // namespace

// Entries that begin with "extra[" do not stand in the way of a conversion; the others come back
// in their order. An empty result lets convert_units go on.
std::vector<std::string> blocking_entries(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (const std::string& e : entries) {
        if (!e.starts_with("extra[")) out.push_back(e);
    }
    return out;
}

// The text ends with one newline and each entry brings its own, so a blank line parts the text
// from the list and no newline trails the last entry.
QString listed_entries(const QString& text, const std::vector<std::string>& entries) {
    QString out = text + QStringLiteral("\n");
    for (std::size_t i = 0; i < entries.size() && i < LISTED; ++i) {
        out += QStringLiteral("\n") + QString::fromStdString(entries[i]);
    }
    return out;
}

// Takes one of three routes: a hidden dialog relabels at once, a visible one converts a blank
// project without asking, and otherwise the user chooses. Asking for the system the working copy
// already has does nothing, which is what lets load() check a button without starting a switch.
void OptionsDialog::set_units(const std::string& target) {
    if (target == o_.units) return;
    const bool visible = isVisible();
    if (visible && host_.document().project().is_blank_project) {
        // A new project takes the new system's own defaults without a question.
        convert_units(target);
        core::Project& live = host_.document().project_for_change();
        // convert_units reports no result, so the live project's units tell whether it went
        // through. After a refusal they differ from target and the limits stay as they were.
        if (live.options.units == target) {
            // The new system's defaults overwrite the converted numbers, in the working copy and
            // the live project alike, so that the two agree.
            const auto [tol, limit] = config::default_analysis_limits(target);
            o_.convergence_tol = tol;
            live.options.convergence_tol = tol;
            show_value("convergence_tol");
            o_.deflection_limit = limit;
            live.options.deflection_limit = limit;
            show_value("deflection_limit");
        }
        return;
    }
    if (visible) {
        auto* box = new QMessageBox(this);
        box->setIcon(QMessageBox::Question);
        box->setWindowTitle(QStringLiteral("Change unit system"));
        box->setText(QStringLiteral("Switch units to ") +
                     (target == "US" ? QStringLiteral("US Customary (in, ft, lb)") : QStringLiteral("SI (mm, m, kN)")) +
                     QStringLiteral("?"));
        box->setInformativeText(
            QStringLiteral("Convert values \u2014 recompute every entered number into the new units (recommended).\n"
                           "Relabel only \u2014 keep the same magnitudes, change only the unit labels (you must "
                           "re-check each value yourself)."));
        QPushButton* convert = box->addButton(QStringLiteral("Convert values"), QMessageBox::AcceptRole);
        QPushButton* relabel = box->addButton(QStringLiteral("Relabel only"), QMessageBox::DestructiveRole);
        box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(convert);
        common::run_modal(box);
        QAbstractButton* clicked = box->clickedButton();
        if (clicked == convert) {
            convert_units(target);
            return;
        }
        // Closing the box without pressing a button also lands here and counts as Cancel.
        if (clicked != relabel) {
            // The handler of the button selected again ends at once: it
            // names the system the working copy already has.
            (o_.units == "US" ? rb_us_ : rb_si_)->setChecked(true);
            return;
        }
        // Set only after the user's answer; the relabel of a dialog that is not visible leaves it
        // alone.
        relabel_ = true;
    }
    relabel_units(target);
}

// Touches the working copy, the labels and one field's range, not the live project. convert_units
// also ends with it, to bring the labels along. unit_labels_ and unit_quantities_ run in parallel:
// label i shows the unit of quantity i, so they must be filled together.
void OptionsDialog::relabel_units(const std::string& target) {
    o_.units = target;
    for (std::size_t i = 0; i < unit_labels_.size(); ++i) {
        unit_labels_[i]->setText(QString::fromStdString(core::units::u(target, unit_quantities_[i])));
    }
    // The largest tolerance allowed depends on the unit system, so the field's range has to follow
    // each switch.
    numeric_field("convergence_tol")
        ->configure_range(0.0, core::model_check::TOLERANCE_RANGE.at_most(target));
}

// Brings the two buttons back in line with the given system after a conversion that did not
// happen. A button is silent while it is set, so checking it does not start another switch.
void OptionsDialog::put_unit_buttons(const std::string& units) {
    for (auto [button, system] : {std::pair{rb_us_, "US"}, std::pair{rb_si_, "SI"}}) {
        const QSignalBlocker blocker(button);
        button->setChecked(units == system);
    }
}

// The live project stays untouched until the undo step below. An overflow, an empty result or a
// refused entry each return before it and put the buttons back to the live project's system.
void OptionsDialog::convert_units(const std::string& target) {
    std::optional<core::convert::Converted> made;
    try {
        made = runs::convert_in_background(this, host_.document(), target);
    } catch (const core::OverflowError& e) {
        common::critical(this, QStringLiteral("Unit conversion blocked"),
                         QString::fromStdString(std::string(e.what()) + ". No values were converted."));
        put_unit_buttons(host_.document().project().options.units);
        return;
    }
    // No exception but no result either: nothing was converted, and no message is shown from here.
    if (!made) {
        put_unit_buttons(host_.document().project().options.units);
        return;
    }
    core::convert::Converted& trial = *made;
    const std::vector<std::string> refused = blocking_entries(trial.unclassified);
    if (!refused.empty()) {
        common::critical(this, QStringLiteral("Unit conversion blocked"),
                         listed_entries(QStringLiteral("The project contains dimensioned values that Kelvara cannot "
                                                       "classify. No values were converted."),
                                        refused));
        put_unit_buttons(host_.document().project().options.units);
        return;
    }
    // Must come before the live project is replaced, so that the snapshot holds the values in the
    // old units.
    host_.push_undo();
    converted_ = true;
    // The trial is the conversion: a large load test's millions of numbers
    // are not converted twice. Taking the undo step ended a blank project's
    // blank mark, which the conversion leaves as it finds it.
    const std::vector<std::string> left = blocking_entries(trial.unclassified);
    core::Project& live = host_.document().project_for_change();
    trial.project.is_blank_project = live.is_blank_project;
    live = std::move(trial.project);
    // Read back from the project just put in place. Just the units and the two options that depend
    // on them are copied, so other unsaved edits in the working copy survive the conversion.
    const core::ProgramOptions& now = host_.document().project().options;
    o_.units = now.units;
    o_.convergence_tol = now.convergence_tol;
    o_.deflection_limit = now.deflection_limit;
    show_value("convergence_tol");
    show_value("deflection_limit");
    relabel_units(target);
    // The last results belong to the numbers before the conversion, so they are dropped along with
    // marking the project modified.
    host_.mark_modified(true);
    host_.refill(true);
    if (!left.empty()) {
        common::warning(this, QStringLiteral("Unit conversion"),
                        listed_entries(QStringLiteral("These values could not be classified and were left unchanged "
                                                      "(please check them manually):"),
                                       left));
    }
}

}  // namespace kelvara::ui::dialogs::options
