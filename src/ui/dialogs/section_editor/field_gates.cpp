/*
 * Decides from the section's stored params which rows and tabs of the editor are visible, which
 * fields are enabled and how some rows are labelled. apply_visibility changes only the display,
 * while apply_gates also writes bar area and diameter into both the params and the fields. Both
 * work on the dialog's own state through its field access, so the params must already hold the
 * current choices when they run. A key whose field the current forms lack is passed over, which
 * lets one list of keys serve many section types.
 */
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/field_gates.h"

#include <cmath>
#include <set>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/sections/derived_values.h"
#include "core/steel_fiber/casing_cores.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/prestress_box.h"
#include "ui/dialogs/section_editor/reinforcement.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::AISC_SHAPES;
using drawing::canvas::section_drawing::DIMENSION_FIELDS;
using drawing::canvas::section_drawing::EQ_DIAMETER_TOP_BOTTOM_TYPES;
using drawing::canvas::section_drawing::is_one_of;
using drawing::canvas::section_drawing::shape_dimension_fields;
using core::Map;
using core::Value;
using form_kit::FieldForm;

namespace {

// A missing key takes the default. ps_auto depends on this: a section that never stored it counts
// as automatic.
bool on_or(const Map& p, std::string_view key, bool dflt) {
    const Value* v = p.get(key);
    return v ? core::truthy(*v) : dflt;
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes outside ASCII can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void FieldGates::set_row_label(const std::string& key, const QString& text) {
    for (FieldForm* form : d_.access_.forms()) {
        if (QLabel* label = form->row_label(key)) {
            // The colon is added here, so callers pass the bare text.
            label->setText(text + u':');
            return;
        }
    }
}

void FieldGates::show_field(const std::string& key, bool visible) {
    for (FieldForm* form : d_.access_.forms())
        if (form->set_row_visible(key, visible)) return;
}

bool FieldGates::core_is_tube(const Map& p) {
    // A missing core type counts as a steel pipe, hence as a tube. The later test matches the
    // family "HSS" exactly, letter case included.
    const std::string ct = text_or(p, "core_type", "steel_pipe");
    if (ct == "steel_pipe" || ct == "box") return true;
    if (core::steel_fiber::core_is_aisc_pipe(p)) return true;
    return (ct == "aisc_strong" || ct == "aisc_weak") && text_or(p, "core_aisc_family", "") == "HSS";
}

void FieldGates::enable(const std::string& key, bool on) {
    if (QWidget* w = d_.access_.widget(key)) w->setEnabled(on);
}

void FieldGates::apply_visibility() {
    const Map& p = d_.sec_.params;
    const std::string& t = d_.sec_.type_key;
    const bool rebar_on = !core::truthy_at(p, "plain_no_rebars");
    const std::string pat = text_or(p, "pattern", "circle");

    // Sets every bar row by the one switch first; the pattern then narrows the counts below, so
    // this order matters.
    for (const char* key : {"fy", "Es", "bar_size", "bar_area", "bar_dia", "pattern", "bundle", "cover",
                            "offset_enabled", "offset", "num_bars", "n_x", "n_y"})
        show_field(key, rebar_on);
    const Value* bs = p.get("bar_size");
    // The manual-area switch belongs to the custom bar only; a missing size hides it too.
    show_field("bar_area_manual", rebar_on && bs != nullptr && *bs == Value("custom"));
    show_field("continue_above", d_.above_.has_value());
    // Skipped without bars, or the pattern would bring back rows just hidden. With bars, "circle"
    // leaves num_bars, "rect" leaves n_x and n_y, and "manual" leaves none of the three.
    if (rebar_on) {
        show_field("num_bars", pat == "circle");
        show_field("n_x", pat == "rect");
        show_field("n_y", pat == "rect");
    }
    const bool ring2 = t == "round_concrete" && rebar_on && pat == "circle";
    for (const char* key : {"ring2", "ring2_num_bars", "ring2_dist"}) show_field(key, ring2);
    // The tie legs follow the pattern alone, so they stay visible for "rect" even without
    // longitudinal bars.
    show_field("n_legs_x", pat == "rect");
    show_field("n_legs_y", pat == "rect");

    if (d_.trans_tab_idx_ >= 0) d_.opt_tabs_->setTabVisible(d_.trans_tab_idx_, true);
    // The strand tab appears only when the automatic layout is off.
    if (d_.strand_tab_idx_ >= 0) d_.opt_tabs_->setTabVisible(d_.strand_tab_idx_, !on_or(p, "ps_auto", true));

    if (is_one_of(EQ_DIAMETER_TOP_BOTTOM_TYPES, t)) {
        const std::string shape = text_or(p, "structural_shape", "circular");
        std::set<std::string> relevant;
        // Copied into a set of strings for the lookup below; each dimension row is then shown or
        // hidden explicitly, so nothing remains from the previous outline.
        for (std::string_view k : shape_dimension_fields(shape)) relevant.insert(std::string(k));
        for (std::string_view key : DIMENSION_FIELDS) show_field(std::string(key), relevant.contains(std::string(key)));
        const bool aisc = is_one_of(AISC_SHAPES, shape);
        show_field("aisc_family", aisc);
        show_field("aisc_size", aisc);
        show_field("auto_props", !aisc);
        const bool flanged = shape == "h_strong" || shape == "h_weak" || aisc;
        set_row_label("width", flanged ? QStringLiteral("Flange Width") : QStringLiteral("Section Width"));
        set_row_label("diameter",
                      shape == "general" ? QStringLiteral("Equivalent Diameter") : QStringLiteral("Section Diameter"));
    }
    // Here the outline names are tested against the section type itself, not against
    // structural_shape.
    if (is_one_of(AISC_SHAPES, t)) {
        const std::string family = lower(text_or(p, "aisc_family", ""));
        // Family names are compared in lower case: "HSS Round" becomes "hss round" and shows a
        // wall thickness, while "HSS" keeps the flange and web rows.
        const bool pipe = family == "pipe" || family == "hss round";
        for (const char* key : {"flange_width", "flange_thickness", "web_thickness"}) show_field(key, !pipe);
        show_field("wall_thickness", pipe);
        set_row_label("depth", pipe ? QStringLiteral("Outside Diameter") : QStringLiteral("Section Depth"));
    }
    if (d_.access_.widget("core_type") != nullptr) {
        const std::string ct = text_or(p, "core_type", "steel_pipe");
        const bool is_aisc = ct == "aisc_strong" || ct == "aisc_weak";
        const bool is_pipe = ct == "steel_pipe" || core::steel_fiber::core_is_aisc_pipe(p);
        show_field("core_diameter", is_pipe);
        show_field("core_wall", is_pipe);
        show_field("core_filled", core_is_tube(p));
        show_field("core_aisc_family", is_aisc);
        show_field("core_aisc_size", is_aisc);
        // Every core that is not a pipe gets these, a box included, although a box also shows
        // core_filled as a tube.
        for (const char* key : {"core_depth", "core_bf", "core_tf", "core_tw"}) show_field(key, !is_pipe);
    }
}

void FieldGates::apply_gates() {
    Map& p = d_.sec_.params;
    FieldAccess& access = d_.access_;
    const bool rebar_on = !core::truthy_at(p, "plain_no_rebars");
    // The flag counts only while there is a section above, so one left in the params of a top
    // section locks nothing.
    const bool cont = core::truthy_at(p, "continue_above") && d_.above_.has_value();
    const std::string pat = text_or(p, "pattern", "circle");
    // Longitudinal bars can be edited only when the section has them and does not take them from
    // above.
    const bool base = rebar_on && !cont;
    for (const char* key : {"fy", "Es", "pattern"}) enable(key, base);
    const bool manual = pat == "manual";
    enable("bar_size", base && !manual);
    enable("cover", base && !manual);

    const std::string bs = text_or(p, "bar_size", "US Std. #8");
    const bool custom_bar = bs == "custom";
    // Held in a local so that the catalogue outlives the lookup built from it.
    const auto custom = d_.catalogue();
    const BarLookup bars(*custom);
    const Value* shadow_size = d_.shadow_.get("bar_size");
    // True when the chosen size is the one in the shadow with area and diameter both stored, and
    // the custom catalogue does not define it. Example: a section opened with area 500 takes
    // catalogue values when another size is picked, and gets 500 back on return to the first size.
    const bool preserve = shadow_size != nullptr && *shadow_size == Value(bs) &&
                          !core::is_blank(d_.shadow_.get("bar_area")) && !core::is_blank(d_.shadow_.get("bar_dia")) &&
                          bars.custom_bar(bs) == nullptr;
    const bool has_bars = access.widget("bar_size") != nullptr;

    if (base && has_bars && !custom_bar && !preserve) {
        try {
            // Throws before anything is set, so an unknown size leaves the previous area and
            // diameter in place and only raises the warning.
            const auto [area, dia] = core::sections::catalogue_bar_values(bs, d_.units_, bars);
            access.set_field("bar_area", Value(area));
            p.set("bar_area", Value(area));
            access.set_field("bar_dia", Value(dia));
            p.set("bar_dia", Value(dia));
        } catch (const core::ValueError&) {
            d_.rebar_->warn_missing_bar(bs);
        }
    }
    // Back at the size held when the dialog opened: its stored area and
    // diameter again, not those of a size chosen in between.
    if (base && has_bars && !custom_bar && preserve) {
        for (const char* key : {"bar_area", "bar_dia"}) {
            // Dereferenced without a test because preserve already required both shadow values to
            // be present.
            const Value kept = *d_.shadow_.get(key);
            // An equal value is skipped, since showing it again would rewrite the field, and
            // set_field blocks no signals.
            if (const Value* now = p.get(key); now != nullptr && *now == kept) continue;
            access.set_field(key, kept);
            p.set(key, kept);
        }
    }
    // Without the manual flag, the area of a custom bar follows its diameter on every pass; an
    // empty diameter enters as 0.0. With the flag set, the typed area is left alone.
    if (base && custom_bar && !core::truthy_at(p, "bar_area_manual")) {
        const double area = core::sections::custom_bar_area(number_or_zero(p, "bar_dia"));
        access.set_field("bar_area", Value(area));
        p.set("bar_area", Value(area));
    }

    // The area opens only for a custom bar with the manual flag, so a typed figure is not
    // overwritten by the derivation above.
    const bool manual_area = core::truthy_at(p, "bar_area_manual");
    enable("bar_area_manual", base && custom_bar && !manual);
    enable("bar_area", base && custom_bar && !manual && manual_area);
    enable("bar_dia", base && custom_bar && !manual);
    enable("num_bars", base && pat == "circle");
    enable("n_x", base && pat == "rect");
    enable("n_y", base && pat == "rect");
    enable("ring2", base && pat == "circle");
    const bool ring2 = core::truthy_at(p, "ring2");
    enable("ring2_num_bars", base && pat == "circle" && ring2);
    enable("ring2_dist", base && pat == "circle" && ring2);
    enable("bundle", base && !manual && !custom_bar);
    enable("offset_enabled", base);
    enable("offset", base && core::truthy_at(p, "offset_enabled"));
    if (d_.rebar_opts_btn_ != nullptr) d_.rebar_opts_btn_->setEnabled(base);
    // Positions are edited by hand only in the manual pattern, where the size, cover and bar count
    // fields are closed.
    if (d_.edit_pos_btn_ != nullptr) d_.edit_pos_btn_->setEnabled(base && manual);
    for (const char* key : {"tr_type", "tr_bar_size", "tr_spacing", "tr_fy", "n_trans", "confined"}) enable(key, true);
    const bool confined = core::truthy_at(p, "confined");
    // Uses rebar_on rather than base, so hardening stays editable when the bars continue from
    // above.
    enable("strain_harden", rebar_on && confined);
    enable("n_legs_x", pat == "rect");
    enable("n_legs_y", pat == "rect");
    // Needs the whole chain: with confined off, a strain_harden still stored as true leaves fu_fy,
    // esh and esu disabled.
    const bool hardening = rebar_on && confined && core::truthy_at(p, "strain_harden");
    for (const char* key : {"fu_fy", "esh", "esu"}) enable(key, hardening);
    const bool ps_auto = on_or(p, "ps_auto", true);
    const bool square_ps = d_.sec_.type_key == "square_ps" || d_.sec_.type_key == "square_ps_void";
    // The pattern choice exists for square sections only, and like size and count it closes once
    // strands are placed by hand; the edit button then takes over.
    enable("ps_pattern", square_ps && ps_auto);
    enable("strand_size", ps_auto);
    enable("n_strands", ps_auto);
    d_.prestress_->show_edit_button(!ps_auto);
    // Only the exact type "elastic" is excluded; "elastic_mcap" keeps the field when lrfd_ is set.
    enable("shear_cap", d_.lrfd_ && d_.sec_.type_key != "elastic");
    // The same test decides the visibility of this row, so the two stay in step.
    enable("core_filled", core_is_tube(p));
    d_.sync_eq_diameter_enabled();
}

}  // namespace kelvara::ui::dialogs::section_editor
