/*
 * Builds the variable length, pushover, buckling and stiffness settings dialogs from choice tables
 * and spec lists, and opens them. Each maker takes unit names from the project, lists its fields
 * with their gates, and passes the list to a SpecialSettingsDialog with hooks for OK. The hooks
 * capture copies, so they do not depend on the project reference after building. Two click
 * handlers serve the pushover dialog's buttons while it is open, working from its current fields.
 * The openers hand a new dialog to run_settings_dialog and return its outcome; the shear demand
 * dialog, which has its own maker, is opened the same way.
 */
#include "ui/dialogs/special_settings/special_dialogs.h"

#include <QPushButton>
#include <QToolTip>

#include "core/units/units.h"
#include "ui/dialogs/special_settings/dialog_rules.h"
#include "ui/dialogs/special_settings/field_builders.h"

namespace kelvara::ui::dialogs::special_settings {

using namespace field_builders;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The numbers are the stored values and are repeated in the makers' gates; the texts
// can change freely, the numbers cannot.
const ChoiceTable& buckling_fixity_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Shear and Moment")},
                               {1, QStringLiteral("Shear and Slope")},
                               {2, QStringLiteral("Shear and Rotational Stiffness")}};
    return t;
}

// Extends the buckling table, so an edit to entries 0 to 2 there shows up here too. The gates of
// the variable length dialog rely on those three keeping their meaning.
const ChoiceTable& varlen_fixity_choices() {
    static const ChoiceTable t = [] {
        ChoiceTable out = buckling_fixity_choices();
        out.emplace_back(3, QStringLiteral("Displacement and Moment"));
        out.emplace_back(4, QStringLiteral("Displacement and Slope"));
        return out;
    }();
    return t;
}

// Value 0 enables the count field, 1 the increment and 2 the list button; 0 and 1 also share the
// minimum length and the total-length box.
const ChoiceTable& varlen_distribution_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Auto \u2014 enter number of pile lengths")},
                               {1, QStringLiteral("Auto \u2014 enter pile length increment")},
                               {2, QStringLiteral("Manual \u2014 enter pile lengths")}};
    return t;
}

// Method 0 goes with the fixity choice and the deflection fields, method 1 with the load factor
// fields.
const ChoiceTable& pushover_method_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Based on pile-head fixity conditions")},
                               {1, QStringLiteral("Based on loading of Load Case 1")}};
    return t;
}

const ChoiceTable& pushover_fixity_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Free / pinned head")},
                               {1, QStringLiteral("Fixed head")},
                               {2, QStringLiteral("Both (pinned & fixed)")}};
    return t;
}

// Values 0 and 1 generate the sweep from limits and a step count. Value 2 turns those fields off
// under either method and enables the button for entered values.
const ChoiceTable& pushover_distribution_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Logarithmic (unevenly spaced)")},
                               {1, QStringLiteral("Arithmetic (evenly spaced)")},
                               {2, QStringLiteral("User-specified (input required)")}};
    return t;
}

const ChoiceTable& pushover_direction_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Positive (default)")}, {1, QStringLiteral("Negative")}};
    return t;
}

// Only value 2 enables the two maximum fields of the stiffness dialog.
const ChoiceTable& stiffness_method_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Use shear and moment from case 1")},
                               {1, QStringLiteral("Use maximum deflection and rotation from case 1")},
                               {2, QStringLiteral("Specify maximum deflection and rotation (input required)")}};
    return t;
}

const ChoiceTable& stiffness_distribution_choices() {
    static const ChoiceTable t{{0, QStringLiteral("Logarithmically distributed (unevenly spaced)")},
                               {1, QStringLiteral("Arithmetically distributed (evenly spaced)")}};
    return t;
}

// Builds the variable length dialog. The pile-head fields follow the loading condition and the
// length fields follow the length setting, two independent sets of gates; the axial load has none.
std::unique_ptr<SpecialSettingsDialog> make_variable_length_dialog(const core::Project& project, QWidget* parent) {
    const QString u = unit_of(project, "length"), uf = unit_of(project, "force"), um = unit_of(project, "moment"),
                  ud = unit_of(project, "depth");
    // Worked out once, so that the starting tick, the check and the derived values all rest on the
    // same state of the project.
    const VarlenContext context = varlen_context(project);
    // Returns a whole gate, while dist below returns a single condition that can be joined with
    // others. With condition 3, for example, deflection and moment are enabled, and shear, slope
    // and rotational stiffness are not.
    const auto fixity = [](std::initializer_list<std::int64_t> v) { return Gate{gate_on("var_len_fixity", ints(v))}; };
    const auto dist = [](std::initializer_list<std::int64_t> v) {
        return gate_on("var_len_distribution", ints(v));
    };
    // Made ahead of the list because its starting tick has to be set on the finished spec.
    FieldSpec use_total = boolean("var_len_use_total", QStringLiteral("Use total pile length"), {dist({0, 1})});
    use_total.initial = context.use_total;
    // The maximum length carries two conditions that must both hold. With length setting 1 and the
    // total-length box ticked, the increment, the box and the minimum length are enabled but the
    // maximum is not; unticking the box enables it.
    SpecList specs{
        choice("var_len_fixity", QStringLiteral("Pile-head loading condition"), varlen_fixity_choices()),
        number("var_len_shear", with_unit("Shear force", uf), {}, fixity({0, 1, 2})),
        number("var_len_deflection", with_unit("Pile-head deflection", u), {}, fixity({3, 4})),
        number("var_len_moment", with_unit("Bending moment", um), {}, fixity({0, 3})),
        number("var_len_slope", QStringLiteral("Pile-head slope (rad)"), {}, fixity({1, 4})),
        number("var_len_rot_stiffness", with_unit("Rotational stiffness", um + QStringLiteral("/rad")), {.lo = 0.0},
               fixity({2})),
        number("var_len_axial", with_unit("Axial load", uf)),
        choice("var_len_distribution", QStringLiteral("Length settings"), varlen_distribution_choices()),
        button("var_len_lengths", QStringLiteral("Pile lengths"), QStringLiteral("Enter pile lengths\u2026"),
               editor(ListKind::varlen_lengths), {dist({2})}),
        // The OK check accepts 2 to 20 lengths; the field says so itself.
        number("var_len_count", QStringLiteral("Number of lengths"), {.lo = 2.0, .hi = 20.0, .integer = true},
               {dist({0})}),
        number("var_len_increment", with_unit("Increment length", ud), {.lo = 0.0, .dim = "depth"}, {dist({1})}),
        use_total,
        number("var_len_top", with_unit("Maximum length", ud), {.lo = 0.0, .dim = "depth"},
               {dist({0, 1}), gate_on("var_len_use_total", {core::Value(false)})}),
        number("var_len_bottom", with_unit("Minimum length", ud), {.lo = 0.0, .dim = "depth"}, {dist({0, 1})}),
    };
    DialogHooks hooks;
    // Runs before derive, so varlen_check cannot count on entries that varlen_derive would add.
    // Each hook holds its own copy of the context.
    hooks.check = [context](const core::Map& v) { return varlen_check(context, v); };
    hooks.derive = [context](core::Map& v) { varlen_derive(context, v); };
    return std::make_unique<SpecialSettingsDialog>(
        project, QString::fromUtf8(VARLEN_TITLE),
        QStringLiteral("Sweep the pile length and compare pile-head response. The pile-head loading below applies to "
                       "every length in the sweep. Distributed, soil-movement and concentrated loads set to "
                       "\u201CAll load cases\u201D are added to it."),
        std::move(specs), std::move(hooks), parent);
}

// Builds the pushover dialog, whose sweep fields depend on two choices at once: the method picks
// load factors or deflections, and the distribution decides whether values are generated or
// entered.
std::unique_ptr<SpecialSettingsDialog> make_pushover_dialog(const core::Project& project, QWidget* parent) {
    const QString ul = unit_of(project, "length"), uf = unit_of(project, "force");
    const auto method = [](std::int64_t m) { return gate_on("pushover_method", ints({m})); };
    // Shared by both gates below, which add the method to it. With method 1 and distribution 0 the
    // factor fields are enabled; with method 1 and distribution 2 neither the factor nor the
    // deflection limits are, and the button for entered values takes their place.
    const auto generated = gate_on("pushover_distribution", ints({0, 1}));
    const Gate g_lc1{method(1), generated};
    const Gate g_defl{method(0), generated};
    FieldSpec hinge = boolean("pushover_stop_2nd_hinge", QStringLiteral("Stop if second plastic hinge develops"));
    // Decided when the dialog is built; no field in the dialog can bring the box back.
    if (!caltrans_available(project)) {
        hinge.disabled = true;
        hinge.reason = caltrans_reason();
    }
    // The values button carries only the distribution condition, because open_pushover_values
    // picks the list by method at the click. The attr pushover_show_values is also the key by
    // which show_pushover_deflections finds its button, so the two must change together.
    SpecList specs{
        QStringLiteral("Pile-head condition"),
        choice("pushover_method", QStringLiteral("Pushover method"), pushover_method_choices()),
        choice("pushover_fixity", QStringLiteral("Pile-head fixity"), pushover_fixity_choices(), {method(0)}),
        number("pushover_min_factor", QStringLiteral("Minimum load factor (LC1)"), {.lo = 0.0}, g_lc1),
        number("pushover_max_factor", QStringLiteral("Maximum load factor (LC1)"), {.lo = 0.0}, g_lc1),
        number("pushover_factor_steps", QStringLiteral("Number of loading steps (LC1)"),
               {.lo = 1.0, .hi = 101.0, .integer = true}, g_lc1),
        QStringLiteral("Deflection sweep"),
        choice("pushover_distribution", QStringLiteral("Distribution of deflections / load factors"),
               pushover_distribution_choices()),
        button("pushover_disps", QStringLiteral("User-specified values"), QStringLiteral("Enter values\u2026"),
               open_pushover_values, {gate_on("pushover_distribution", ints({2}))}),
        number("pushover_max_defl", with_unit("Maximum deflection", ul), {.lo = 0.0}, g_defl),
        number("pushover_min_defl", with_unit("Minimum deflection", ul), {.lo = 0.0}, g_defl),
        // The OK check asks for 2 to 101 steps; the field says so itself.
        number("pushover_increments", QStringLiteral("Number of loading steps"),
               {.lo = 2.0, .hi = 101.0, .integer = true}, g_defl),
        button("pushover_show_values", QStringLiteral("Generated deflections"), QStringLiteral("Show values\u2026"),
               show_pushover_deflections, g_defl),
        number("pushover_axial", with_unit("Axial thrust", uf), {.lo = 0.0}),
        choice("pushover_direction", QStringLiteral("Loading direction"), pushover_direction_choices(), g_defl),
        hinge,
    };
    DialogHooks hooks;
    // The check runs at OK, after this function has returned, so it gets this flag and a copy of
    // the settings instead of the project.
    const bool has_load = !project.pile_head_loads.empty();
    const core::SpecialAnalyses stored = project.special;
    hooks.check = [stored, has_load](const core::Map& v) { return pushover_check(stored, has_load, v); };
    return std::make_unique<SpecialSettingsDialog>(project, QString::fromUtf8(PUSHOVER_TITLE),
                                                   QStringLiteral("Configure the nonlinear pile-head load-deflection "
                                                                  "sweep."),
                                                   std::move(specs), std::move(hooks), parent);
}

// Opens the list editor that fits the method now chosen in the dialog, not the stored one:
// switching from method 0 to 1 and clicking edits the load factors at once. The edited list goes
// into the dialog's draft, so Cancel discards it.
void open_pushover_values(SpecialSettingsDialog& dialog) {
    const std::int64_t method = chosen(dialog, "pushover_method", dialog.stored().pushover_method);
    edit_list_in_draft(dialog, method == 1 ? ListKind::pushover_factors : ListKind::pushover_deflections);
}

// Previews the sweep from what the fields hold at the moment of the click, without changing the
// draft or any setting.
void show_pushover_deflections(SpecialSettingsDialog& dialog) {
    const QString text = pushover_preview_text(
        typed(dialog, "pushover_max_defl"), typed(dialog, "pushover_min_defl"), typed(dialog, "pushover_increments"),
        chosen(dialog, "pushover_distribution", 0),
        QString::fromStdString(core::units::u(dialog.units(), "length")));
    auto* shown = qobject_cast<QPushButton*>(dialog.control("pushover_show_values"));
    // Without the button there is nothing to anchor the text to.
    if (shown == nullptr) return;
    // Setting the tooltip keeps the text for later hovering, while showText brings it up at once
    // at the button's lower left corner, given in screen coordinates.
    shown->setToolTip(text);
    QToolTip::showText(shown->mapToGlobal(shown->rect().bottomLeft()), text, shown);
}

// Builds the buckling dialog. The shear force has no gate because all three head conditions
// include shear; the condition decides which one of moment, slope and rotational stiffness goes
// with it.
std::unique_ptr<SpecialSettingsDialog> make_buckling_dialog(const core::Project& project, QWidget* parent) {
    const QString uf = unit_of(project, "force"), um = unit_of(project, "moment");
    // Takes a single value, as each gated field here belongs to one condition: 2 enables the
    // rotational stiffness and disables moment and slope.
    const auto fixity = [](std::int64_t v) { return Gate{gate_on("buckling_fixity", ints({v}))}; };
    SpecList specs{
        choice("buckling_fixity", QStringLiteral("Pile-head condition type"), buckling_fixity_choices()),
        number("buckling_increments", QStringLiteral("Number of loading steps"),
               {.lo = 2.0, .hi = 101.0, .integer = true}),
        number("buckling_min_thrust", with_unit("Minimum compression load", uf), {.lo = 0.0}),
        number("buckling_max_thrust", with_unit("Maximum compression load", uf), {.lo = 0.0}),
        number("buckling_shear", with_unit("Shear force", uf)),
        number("buckling_moment", with_unit("Bending moment", um), {}, fixity(0)),
        number("buckling_slope", QStringLiteral("Pile-head slope (rad)"), {}, fixity(1)),
        number("buckling_rot_stiffness", with_unit("Rotational stiffness", um + QStringLiteral("/rad")), {.lo = 0.0},
               fixity(2)),
    };
    DialogHooks hooks;
    // Copied so that the check can still compare against these settings when OK is pressed.
    const core::SpecialAnalyses stored = project.special;
    hooks.check = [stored](const core::Map& v) { return buckling_check(stored, v); };
    return std::make_unique<SpecialSettingsDialog>(
        project, QString::fromUtf8(BUCKLING_TITLE),
        QStringLiteral("Sweep axial compression between the two loads below while holding the pile-head condition "
                       "entered here (this condition is kept separate from load case 1)."),
        std::move(specs), std::move(hooks), parent);
}

// Builds the stiffness dialog. The distribution and the number of steps apply to every method and
// stay enabled; only the maximum deflection and rotation depend on the choice.
std::unique_ptr<SpecialSettingsDialog> make_stiffness_dialog(const core::Project& project, QWidget* parent) {
    const QString ul = unit_of(project, "length");
    // Methods 0 and 1 take their values from case 1, so the typed maxima are enabled for method 2
    // alone.
    const Gate specified{gate_on("stiffness_option", ints({2}))};
    SpecList specs{
        choice("stiffness_option", QStringLiteral("Computation method"), stiffness_method_choices()),
        choice("stiffness_distribution", QStringLiteral("Displacement distribution"), stiffness_distribution_choices()),
        number("stiffness_points", QStringLiteral("Number of loading steps"),
               {.lo = 2.0, .hi = 101.0, .integer = true}),
        number("stiffness_max_defl", with_unit("Maximum deflection", ul), {.lo = 0.0}, specified),
        number("stiffness_max_rot", QStringLiteral("Maximum rotation (rad)"), {.lo = 0.0}, specified),
    };
    DialogHooks hooks;
    const core::SpecialAnalyses stored = project.special;
    // Only a check is set; derive stays empty, so this dialog adds no dependent values to the map.
    hooks.check = [stored](const core::Map& v) { return stiffness_check(stored, v); };
    return std::make_unique<SpecialSettingsDialog>(
        project, QString::fromUtf8(STIFFNESS_TITLE),
        QStringLiteral("Compute K22/K32/K23/K33 at the pile head across a sweep of load levels."), std::move(specs),
        std::move(hooks), parent);
}

// release() gives up the unique_ptr's ownership before the call, so nothing in this function
// deletes the dialog afterwards. The project is read but not changed; the caller commits the
// returned settings.
SettingsOutcome open_variable_length_dialog(const core::Project& project, QWidget* parent) {
    return run_settings_dialog(make_variable_length_dialog(project, parent).release());
}
SettingsOutcome open_pushover_dialog(const core::Project& project, QWidget* parent) {
    return run_settings_dialog(make_pushover_dialog(project, parent).release());
}
SettingsOutcome open_buckling_dialog(const core::Project& project, QWidget* parent) {
    return run_settings_dialog(make_buckling_dialog(project, parent).release());
}
SettingsOutcome open_stiffness_dialog(const core::Project& project, QWidget* parent) {
    return run_settings_dialog(make_stiffness_dialog(project, parent).release());
}
// The maker has its own source file, but ownership passes on as in the other openers.
SettingsOutcome open_shear_demand_dialog(const core::Project& project, QWidget* parent) {
    return run_settings_dialog(make_shear_demand_dialog(project, parent).release());
}

}  // namespace kelvara::ui::dialogs::special_settings
