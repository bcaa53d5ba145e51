// Apply, OK and Cancel: the dialog's transaction over the window. Apply
// commits the working copy as one undo step and takes a new baseline;
// Cancel after a conversion puts the baseline back whole, the undo and redo
// history included, so that a full undo history loses none of its steps.
#include <optional>
#include <string>
#include <utility>

#include <QListWidget>
#include <QRadioButton>

#include "core/base/errors.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/runs/units_conversion.h"

namespace kelvara::ui::dialogs::options {

void OptionsDialog::commit_baseline() {
    const document::ProjectDocument& doc = host_.document();
    base_ = Baseline{doc.project(), doc.modified(), doc.undo_stack(), doc.redo_stack(), doc.results(),
                     host_.results_status()};
    converted_ = false;
}

std::optional<std::size_t> OptionsDialog::read_numeric() {
    std::vector<std::pair<std::size_t, double>> values;
    std::optional<std::size_t> first_bad;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        NumericRow& r = rows_[i];
        // A disabled cycle count is not used by the loading: it keeps its value.
        if (r.key == "n_cycles" && !r.field->isEnabled()) continue;
        if (!r.field->validate_value(true)) {
            if (!first_bad) first_bad = i;
            continue;
        }
        // An untouched row keeps the stored value: its text may show it
        // rounded, and OK without an edit must change nothing.
        if (r.field->text() == r.shown) continue;
        values.emplace_back(i, *r.field->numeric_value(0.0));
    }
    if (first_bad) return first_bad;
    for (const auto& [i, v] : values) {
        store(rows_[i].key, v);
        rows_[i].shown = rows_[i].field->text();
    }
    return std::nullopt;
}

void OptionsDialog::show_rejected(const NumericRow& r) {
    sidebar_->setCurrentRow(r.page);
    if (r.field->isEnabled()) {
        r.field->setFocus();
        r.field->selectAll();
        return;
    }
    // A locked row cannot take the focus: say which it is and how to reach it.
    QString need = QStringLiteral("a valid number");
    const std::optional<double> lo = r.field->lower_bound();
    const std::optional<double> hi = r.field->upper_bound();
    if (lo && r.field->lower_bound_excluded()) {
        need = QStringLiteral("greater than %1").arg(common::bound_text(*lo));
        if (hi) need += QStringLiteral(" and at most %1").arg(common::bound_text(*hi));
    } else if (lo && hi) {
        need = QStringLiteral("between %1 and %2").arg(common::bound_text(*lo), common::bound_text(*hi));
    } else if (lo) {
        need = QStringLiteral("at least %1").arg(common::bound_text(*lo));
    }
    const QRadioButton* mode = mode_button(o_.mode);
    const QString mode_name = mode != nullptr ? mode->text() : QString::fromStdString(o_.mode);
    const QString text = r.field->text().trimmed().isEmpty() ? QStringLiteral("(empty)") : r.field->text().trimmed();
    common::warning(this, QStringLiteral("Invalid input"),
                    QStringLiteral("\u201C%1\u201D on the %2 page holds %3, but it must be %4.\n\nThe row is locked "
                                   "in the computation mode \u201C%5\u201D. Choose another computation mode on the "
                                   "Analysis page, correct the value on the %2 page, then choose the mode again.")
                        .arg(r.label, QString::fromUtf8(OPTIONS_PAGES[r.page].title), text, need, mode_name));
}

bool OptionsDialog::apply() {
    if (const std::optional<std::size_t> bad = read_numeric()) {
        show_rejected(rows_[*bad]);
        return false;
    }
    const core::Project& live = host_.document().project();
    if (!(o_ == live.options)) {
        const std::string old_units = live.options.units;
        std::optional<core::Project> relabelled;
        if (o_.units != old_units && relabel_) {
            // Cancelled, it leaves the dialog open with nothing applied.
            try {
                relabelled = runs::relabel_in_background(this, host_.document(), o_.units);
            } catch (const core::OverflowError& e) {
                // A number re-stored past the range of a double: nothing is
                // applied, and the dialog stays open on the value named.
                common::critical(this, QStringLiteral("Unit conversion blocked"),
                                 QString::fromStdString(std::string(e.what()) + ". No values were changed."));
                return false;
            }
            if (!relabelled) return false;
        }
        host_.push_undo();
        if (relabelled) {
            // Taking the undo step ended a blank project's blank mark.
            relabelled->is_blank_project = live.is_blank_project;
            host_.document().project_for_change() = std::move(*relabelled);
            relabel_ = false;
        }
        host_.document().project_for_change().options = o_;
        host_.mark_modified(true);
        host_.options_changed();
        if (o_.units != old_units) host_.refill(false);
    }
    commit_baseline();
    return true;
}

void OptionsDialog::accept() {
    if (apply()) QDialog::accept();
}

void OptionsDialog::reject() {
    if (converted_) {
        document::ProjectDocument& doc = host_.document();
        doc.set_history(base_.undo, base_.redo);
        host_.restore(base_.project, true);
        doc.restore_modified(base_.modified);
        const document::Results& saved = base_.results;
        if (saved.run.load_cases && !saved.run.load_cases->empty()) {
            doc.update_results([&saved](document::Results& now) { now = saved; });
            host_.results_restored(base_.status);
        }
        host_.update_title();
        converted_ = false;
    }
    QDialog::reject();
}

}  // namespace kelvara::ui::dialogs::options
