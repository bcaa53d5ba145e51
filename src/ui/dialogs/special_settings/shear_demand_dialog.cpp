// The settings dialog of the shear demand along the pile: its field list
// and the head condition's labels, which follow the chosen condition.
#include <QComboBox>
#include <QLabel>

#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/special_settings/dialog_rules.h"
#include "ui/dialogs/special_settings/field_builders.h"
#include "ui/dialogs/special_settings/special_dialogs.h"

namespace kelvara::ui::dialogs::special_settings {

using namespace field_builders;

// Builds the shear demand dialog in two steps: the spec list fixes the fields and their gates,
// then a handler on the finished dialog keeps the two head-value labels in line with the chosen
// head condition. The hooks are empty, so this dialog adds no check or derived values of its own
// on OK.
std::unique_ptr<SpecialSettingsDialog> make_shear_demand_dialog(const core::Project& project, QWidget* parent) {
    const QString ls = unit_of(project, "length_small"), uf = unit_of(project, "force"),
                  ud = unit_of(project, "depth");
    // Labels for condition 1 serve only to fill the list; relabel() replaces them before the
    // dialog is returned.
    const std::pair<QString, QString> first = shear_demand_head_labels(1, project.options.units);
    const Gate linear{gate_on("sd_move_mode", ints({0}))};
    // Method 0 enables the count and the two length limits, method 1 the increment and the same
    // limits, and method 2 only the list button.
    const auto method = [](std::initializer_list<std::int64_t> v) {
        return Gate{gate_on("sd_length_method", ints(v))};
    };
    const ChoiceTable conditions{{1, QStringLiteral("Shear and moment")},
                                 {2, QStringLiteral("Shear and slope")},
                                 {3, QStringLiteral("Shear and rotational stiffness")},
                                 {4, QStringLiteral("Deflection and moment")},
                                 {5, QStringLiteral("Deflection and slope")}};
    SpecList specs{
        QStringLiteral("Pile-head loading"),
        choice("sd_load_type", QStringLiteral("Pile-head condition"), conditions),
        number("sd_v1", first.first),
        number("sd_v2", first.second),
        number("sd_axial", with_unit("Axial load", uf), {.lo = 0.0}),
        QStringLiteral("Soil movement"),
        choice("sd_move_mode", QStringLiteral("Soil movement input"),
               {{0, QStringLiteral("Linear")}, {1, QStringLiteral("Manual")}}),
        number("sd_move_ground", with_unit("Soil movement at ground", ls), {}, linear),
        number("sd_move_tip", with_unit("Soil movement at pile tip", ls), {}, linear),
        button("sd_movements", QStringLiteral("Soil movement vs. depth"), QStringLiteral("Enter soil movements\u2026"),
               editor(ListKind::sd_movements), {gate_on("sd_move_mode", ints({1}))}),
        QStringLiteral("Section lengths"),
        choice("sd_length_method", QStringLiteral("Length output"),
               {{0, QStringLiteral("Enter number of pile lengths")},
                {1, QStringLiteral("Enter pile length increment")},
                {2, QStringLiteral("Manual")}}),
        button("sd_lengths", QStringLiteral("Pile lengths"), QStringLiteral("Enter pile lengths\u2026"),
               editor(ListKind::sd_lengths), method({2})),
        // The analysis takes at most 101 section lengths.
        number("sd_n_lengths", QStringLiteral("Number of lengths"), {.lo = 1.0, .hi = 101.0, .integer = true},
               method({0})),
        number("sd_increment", with_unit("Length increment", ud), {.lo = 0.0, .dim = "depth"}, method({1})),
        number("sd_min_len", with_unit("Minimum length", ud), {.lo = 0.0, .dim = "depth"}, method({0, 1})),
        number("sd_max_len", with_unit("Maximum length", ud), {.lo = 0.0, .dim = "depth"}, method({0, 1})),
    };
    auto dialog = std::make_unique<SpecialSettingsDialog>(
        project, QString::fromUtf8(SHEAR_DEMAND_TITLE),
        QStringLiteral("Trial slip depths for slope stability: soil above each depth moves against the pile."),
        std::move(specs), DialogHooks{}, parent);
    // The raw pointer stays valid when the unique_ptr is returned, because moving it does not move
    // the dialog.
    SpecialSettingsDialog* d = dialog.get();
    // Copied because relabel runs on later choices, when the project reference may no longer be
    // valid.
    const std::string units = project.options.units;
    const auto relabel = [d, units] {
        std::int64_t condition = chosen(*d, "sd_load_type", 1);
        // The table above starts at 1, so a 0 is read as the first condition.
        if (condition == 0) condition = 1;
        const auto [v1, v2] = shear_demand_head_labels(condition, units);
        d->label("sd_v1")->setText(v1);
        d->label("sd_v2")->setText(v2);
        // Under condition 3 the second value is a rotational stiffness and gets the bound 0.0. The
        // other conditions pass no bound, which also clears the one left by an earlier choice of
        // 3.
        if (auto* second = qobject_cast<common::NumericLineEdit*>(d->control("sd_v2")))
            second->configure_range(condition == 3 ? std::optional<double>(0.0) : std::nullopt);
    };
    // With d as the context object, Qt drops the connection when the dialog is destroyed, so
    // relabel cannot run on a dead pointer.
    QObject::connect(qobject_cast<QComboBox*>(d->control("sd_load_type")), &QComboBox::currentIndexChanged, d,
                     relabel);
    // The signal reports later changes only; this first run fits the labels and range to the
    // condition the dialog opens with.
    relabel();
    return dialog;
}

}  // namespace kelvara::ui::dialogs::special_settings
