// The special-analyses example with every settings dialog set by typing and
// committed as its opener would, and the chain run on it: made once per
// test program for the end-to-end and the screens tests.
#pragma once

#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "special_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/special_settings/special_dialogs.h"

namespace kelvara::ui::dialogs::test {

using special_settings::SpecialSettingsDialog;

// Selecting the old text makes the first key replace it, so the field is never cleared by code.
// `attr` must name a numeric field, as the cast is not checked.
inline void type_in(SpecialSettingsDialog& d, const char* attr, const char* text) {
    auto* e = qobject_cast<common::NumericLineEdit*>(d.control(attr));
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(text));
}

// Matches on the item's data; a value no item has would leave the box without a selection.
inline void choose_in(SpecialSettingsDialog& d, const char* attr, int value) {
    auto* c = qobject_cast<QComboBox*>(d.control(attr));
    c->setCurrentIndex(c->findData(QVariant::fromValue(static_cast<qlonglong>(value))));
}

// One dialog and what is typed into it.
struct TypedDialog {
    // Only names the dialog in failure messages.
    const char* name;
    // The maker takes the project as const: what is typed stays in the dialog until the caller
    // copies edited() back.
    std::unique_ptr<SpecialSettingsDialog> (*make)(const core::Project&, QWidget*);
    // Runs on a newly made dialog, before OK is pressed.
    std::function<void(SpecialSettingsDialog&)> type;
};

// Built on the first call and kept until the program ends, so the reference stays valid for every
// caller.
inline const std::vector<TypedDialog>& typed_dialogs() {
    static const std::vector<TypedDialog> dialogs{
        {"variable_length", special_settings::make_variable_length_dialog,
         [](SpecialSettingsDialog& d) {
             choose_in(d, "var_len_fixity", 0);
             type_in(d, "var_len_shear", "50");
             choose_in(d, "var_len_distribution", 0);
             // The switch goes off before the maximum is typed, since it locks that field while
             // on. Four lengths from 20 to 8 then give an increment of (20 - 8) / 3 = 4.
             qobject_cast<QCheckBox*>(d.control("var_len_use_total"))->setChecked(false);
             type_in(d, "var_len_count", "4");
             type_in(d, "var_len_top", "20");
             type_in(d, "var_len_bottom", "8");
         }},
        {"pushover", special_settings::make_pushover_dialog,
         [](SpecialSettingsDialog& d) {
             choose_in(d, "pushover_fixity", 2);
             type_in(d, "pushover_max_defl", "0.5");
             type_in(d, "pushover_increments", "10");
         }},
        {"buckling", special_settings::make_buckling_dialog,
         [](SpecialSettingsDialog& d) {
             type_in(d, "buckling_increments", "6");
             type_in(d, "buckling_max_thrust", "2500");
             type_in(d, "buckling_shear", "25");
         }},
        {"stiffness", special_settings::make_stiffness_dialog,
         [](SpecialSettingsDialog& d) {
             choose_in(d, "stiffness_distribution", 0);
             type_in(d, "stiffness_points", "5");
             type_in(d, "stiffness_max_defl", "0.02");
             type_in(d, "stiffness_max_rot", "0.002");
         }},
        {"shear_demand", special_settings::make_shear_demand_dialog,
         [](SpecialSettingsDialog& d) {
             choose_in(d, "sd_load_type", 1);
             type_in(d, "sd_v1", "10");
             choose_in(d, "sd_move_mode", 0);
             type_in(d, "sd_move_ground", "15");
             choose_in(d, "sd_length_method", 0);
             type_in(d, "sd_n_lengths", "4");
             type_in(d, "sd_min_len", "2");
             type_in(d, "sd_max_len", "8");
         }},
    };
    return dialogs;
}

// The project as it stands after all five commits, together with the outcome of the chain run on
// exactly that project.
struct TypedRun {
    core::Project project;
    special_results::ChainOutcome chain;
};

// The work happens once, on the first call, so a failed expectation inside is reported under
// whichever test called first. Callers share one const result and must copy it to change anything.
inline const TypedRun& typed_run() {
    static const TypedRun run = [] {
        TypedRun r{special_example(), {}};
        // The cards' ticks of the two analyses the example leaves off.
        r.project.special.var_len_enabled = true;
        // Set before the dialogs are made, as each of them starts from the project's current
        // settings.
        r.project.special.shear_demand_enabled = true;
        KeepingHost host;
        common::ScopedDialogHost scope(host);
        for (const TypedDialog& t : typed_dialogs()) {
            // Made inside the loop on purpose: edited() replaces the whole block of special
            // settings, so a dialog made before the previous commit would put back the old values
            // and undo it.
            auto d = t.make(r.project, nullptr);
            t.type(*d);
            QTest::mouseClick(d->ok_button(), Qt::LeftButton);
            EXPECT_EQ(d->result(), QDialog::Accepted) << t.name;
            EXPECT_TRUE(d->changed()) << t.name;
            if (d->changed()) r.project.special = d->edited();
        }
        // A refused entry would have left a message here, which tells a rejected value from a
        // missed click.
        EXPECT_TRUE(host.messages.empty());
        Harness h;
        // Runs after the last commit, so one chain covers what all five dialogs stored.
        r.chain = special_results::run_special_chain(r.project, {}, h.context());
        EXPECT_TRUE(h.told.criticals.empty());
        return r;
    }();
    return run;
}

}  // namespace kelvara::ui::dialogs::test
