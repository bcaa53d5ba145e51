// Which controls the chosen computation mode and loading leave editable.
// The mode's rule is the one the window's panels ask (feature_enabled);
// disabling a control never changes its value or the option behind it.
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include "config/constants.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/options/options_dialog.h"

namespace kelvara::ui::dialogs::options {

namespace {

// Each option box with the feature that gates it, in this order.
constexpr std::pair<const char*, std::string_view> OPTION_FEATURES[] = {
    {"incl_batter_slope", "batter"},
    {"use_py_modifiers", "pymod"},
    {"incl_tip_shear", "tip_shear"},
    {"incl_tip_moment", "tip_moment"},
    {"incl_side_resistance", "side_res"},
    {"include_shear_deformation", "shear_def"},
    {"use_layering_correction", "layering"},
    {"use_layering_same_type", "layering"},
    {"use_pdelta", "kendali_analisis"},
    {"use_load_test_data", "load_test"},
    {"extend_py_to_max_disp", "py_cetak"},
};

constexpr const char* SHEAR_TIP_ELASTIC = "Adds Timoshenko shear deflection to elastic pile sections only.";
constexpr const char* SHEAR_TIP_NONE = "Available only when at least one Elastic Section is defined.";

}  // namespace

void OptionsDialog::set_mode(const std::string& mode) {
    o_.mode = mode;
    sync_mode_enabled();
}

void OptionsDialog::sync_mode_enabled() {
    const std::string& mode = o_.mode;
    const auto on = [&mode](std::string_view feature) { return config::feature_enabled(mode, feature); };
    const bool loading_on = on("loading_type");
    rb_static_->setEnabled(loading_on);
    rb_cyclic_->setEnabled(loading_on);
    numeric_field("n_cycles")->setEnabled(loading_on && o_.loading_type == config::LOADING_CYCLIC);
    const bool solver_on = on("kendali_analisis");
    for (const char* key : {"n_increments", "max_iterations", "convergence_tol", "deflection_limit"}) {
        numeric_field(key)->setEnabled(solver_on);
    }
    for (const auto& [key, feature] : OPTION_FEATURES) {
        if (QCheckBox* box = option_box(key)) box->setEnabled(on(feature));
    }
    if (QCheckBox* same = option_box("use_layering_same_type")) {
        same->setEnabled(on("layering") && o_.use_layering_correction);
    }
    QCheckBox* shear = option_box("include_shear_deformation");
    if (shear == nullptr) return;
    bool elastic = false;
    for (const core::Section& s : host_.document().project().sections) {
        if (s.type_key == "elastic" || s.type_key == "elastic_mcap") {
            elastic = true;
            break;
        }
    }
    shear->setEnabled(on("shear_def") && elastic);
    shear->setToolTip(QString::fromUtf8(elastic ? SHEAR_TIP_ELASTIC : SHEAR_TIP_NONE));
}

void OptionsDialog::sync_modes() {
    for (const auto& [button, mode] : {std::pair{mode_conv_, config::MODE_CONVENTIONAL},
                                       std::pair{mode_lrfd_, config::MODE_LRFD},
                                       std::pair{mode_ei_, config::MODE_NONLINEAR_EI}}) {
        const QSignalBlocker blocker(button);
        // An exclusive group keeps one button on: a mode of none of the
        // three leaves every button off only with the group let go.
        if (o_.mode != mode && button->isChecked()) {
            mode_group_->setExclusive(false);
            button->setChecked(false);
            mode_group_->setExclusive(true);
        } else {
            button->setChecked(o_.mode == mode);
        }
    }
}

void OptionsDialog::set_loading(const std::string& loading) {
    o_.loading_type = loading;
    numeric_field("n_cycles")->setEnabled(loading == config::LOADING_CYCLIC &&
                                          config::feature_enabled(o_.mode, "loading_type"));
}

void OptionsDialog::load() {
    sync_modes();
    // Not blocked: the selected button's handler writes back what the
    // working copy already holds.
    if (o_.units == "US") rb_us_->setChecked(true);
    if (o_.units == "SI") rb_si_->setChecked(true);
    if (o_.loading_type == config::LOADING_STATIC) rb_static_->setChecked(true);
    if (o_.loading_type == config::LOADING_CYCLIC) rb_cyclic_->setChecked(true);
    numeric_field("n_cycles")->setEnabled(o_.loading_type == config::LOADING_CYCLIC);
    sync_mode_enabled();
}

}  // namespace kelvara::ui::dialogs::options
