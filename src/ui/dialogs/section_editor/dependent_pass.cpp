/*
 * Recalculates the inputs that follow from others and writes each result to both the params and
 * its field, so that the two agree. run() marks the dialog as applying and lends one catalogue to
 * the steps, then settles the values before visibility and the preview, which depend on them.
 * Within the elastic steps, unused dimensions are zeroed first because the formulas read the
 * params, and the formula's result then decides whether the property fields are computed or open
 * to typing. Later steps may disable fields that earlier ones enabled, so the order must stay.
 */
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/dependent_pass.h"

#include <set>

#include <QCheckBox>
#include <QSignalBlocker>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/sections/elastic_props.h"
#include "ui/dialogs/section_editor/catalogue_cache.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/field_gates.h"
#include "ui/dialogs/section_editor/reinforcement.h"
#include "ui/dialogs/section_editor/rolled_shapes.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/section_editor/strands.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::AISC_SHAPES;
using drawing::canvas::section_drawing::bottom_fields_not_used;
using drawing::canvas::section_drawing::CALTRANS_TYPES;
using drawing::canvas::section_drawing::DIMENSION_FIELDS;
using drawing::canvas::section_drawing::EQ_DIAMETER_TOP_BOTTOM_TYPES;
using drawing::canvas::section_drawing::ESTRES_TYPES;
using drawing::canvas::section_drawing::is_one_of;
using drawing::canvas::section_drawing::shape_dimension_fields;
using drawing::canvas::section_drawing::SOFT_TYPES;
using core::Map;
using core::Value;

namespace {

constexpr const char* NO_FORMULA_TIP = "No automatic formula for this shape \u2014 enter the values manually.";
constexpr const char* COMPUTED_TIP = "Computed automatically from the cross-section dimensions.";
constexpr const char* BOTTOM_COMPUTED_TIP = "Computed from the bottom dimensions (0 = prismatic).";
constexpr const char* NOT_USED_TIP = "Not used for this shape: one value applies along the whole section.";
constexpr std::array<std::string_view, 4> BOTTOM_DIMENSIONS = {"width", "depth", "diameter", "wall_thickness"};

}  // namespace

void DependentPass::run() {
    d_.applying_ = true;
    d_.pass_catalogue_ = custom_catalogue_now();
    // Clears the flag and releases the catalogue at the end of the block, also when one of the
    // steps throws; a flag left set would make EditCommit::run() ignore further edits.
    struct Done {
        SectionEditorDialog& d;
        ~Done() {
            d.applying_ = false;
            d.pass_catalogue_.reset();
        }
    };
    {
        const Done done{d_};
        const std::string t = d_.sec_.type_key;
        if (is_one_of(EQ_DIAMETER_TOP_BOTTOM_TYPES, t)) elastic_logic();
        if (is_one_of(AISC_SHAPES, t)) d_.shapes_->apply_aisc();
        if (t == "round_casing_core") d_.shapes_->apply_core_aisc();
        d_.rebar_->inject_custom_bars();
        d_.strands_->apply_sizes();
        d_.strands_->sync_rows(false);
        apply_option_visibility();
        d_.gates_->apply_gates();
        d_.gates_->apply_visibility();
        d_.redraw_preview();
    }
    // Stands outside the block on purpose of order: the flag is already cleared and the pass's
    // catalogue released when this runs.
    if (d_.cb_eq_diameter_ != nullptr) d_.sync_eq_diameter_enabled();
}

void DependentPass::apply_option_visibility() {
    // One test stands for the whole group: the other boxes are used below without a check, so they
    // must be created together with this one.
    if (d_.cb_soft_ == nullptr) return;
    const std::string& t = d_.sec_.type_key;
    d_.cb_soft_->setVisible(is_one_of(SOFT_TYPES, t));
    d_.cb_caltrans_->setVisible(is_one_of(CALTRANS_TYPES, t));
    d_.sync_caltrans_softening();
    d_.cb_estres_->setVisible(is_one_of(ESTRES_TYPES, t));
    d_.sync_eq_diameter_enabled();
}

void DependentPass::elastic_logic() {
    Map& p = d_.sec_.params;
    const std::string shape = text_or(p, "structural_shape", "circular");
    // Has to come before the formula, which reads the same params: a dimension left over from
    // another shape is zero by then.
    gate_dimensions(shape);

    const std::optional<std::pair<double, double>> props = core::sections::auto_elastic_properties(shape, p);
    const bool computable = props.has_value();
    // True implies that the shape has a formula, which is what allows props to be dereferenced.
    // False covers both a shape without one and a box the user has cleared.
    if (sync_auto_box(computable)) {
        fill_automatic(shape, *props);
    } else {
        open_manual(computable);
    }
    // Follows both branches above, since open_manual() enables the bottom inertia even for a shape
    // that does not use it.
    clear_unused_bottoms(shape);

    if (is_one_of(AISC_SHAPES, shape)) {
        d_.shapes_->apply_aisc_elastic(shape);
    } else {
        // A shape that is not a rolled one must not keep the family and size of an earlier choice.
        p.set("aisc_family", Value(""));
        p.set("aisc_size", Value(""));
    }
}

void DependentPass::gate_dimensions(const std::string& shape) {
    Map& p = d_.sec_.params;
    FieldAccess& access = d_.access_;
    std::set<std::string> relevant;
    for (std::string_view k : shape_dimension_fields(shape)) relevant.insert(std::string(k));

    for (std::string_view key : DIMENSION_FIELDS) {
        const bool on = relevant.contains(std::string(key));
        for (const std::string& kk : {std::string(key), std::string(key) + "_bottom"}) {
            if (QWidget* w = access.widget(kk)) w->setEnabled(on);
            // Only a non-zero value is reset, so a key that is absent stays absent. The param is
            // cleared even when the form has no such field.
            if (!on && core::truthy_at(p, kk)) {
                p.set(kk, Value(0.0));
                access.set_field(kk, Value(0.0));
            }
        }
    }
}

bool DependentPass::sync_auto_box(bool computable) {
    Map& p = d_.sec_.params;
    // Reads the params at each call, so the calls after the remembered state is put back see the
    // new value. A missing entry counts as switched on.
    const auto automatic = [&] {
        const Value* v = p.get("auto_props");
        return computable && (v ? core::truthy(*v) : true);
    };
    QWidget* w = d_.access_.widget("auto_props");
    if (w == nullptr) return automatic();
    w->setEnabled(computable);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // Stored only on the first pass without a formula; later passes could find the cleared
        // box's state in the params. Example: with the box on, a shape without a formula shows it
        // off and remembers on, and the next shape with a formula turns it on again.
        if (!computable && !d_.remembered_auto_) {
            const Value* v = p.get("auto_props");
            d_.remembered_auto_ = v ? core::truthy(*v) : true;
        }
        if (computable && d_.remembered_auto_) {
            p.set("auto_props", Value(*d_.remembered_auto_));
            d_.remembered_auto_.reset();
        }
        // Keeps setChecked() from sending the signals of a user's click.
        const QSignalBlocker quiet(box);
        box->setChecked(automatic());
    }
    if (!computable) w->setToolTip(QString::fromUtf8(NO_FORMULA_TIP));
    return automatic();
}

void DependentPass::fill_automatic(const std::string& shape, const std::pair<double, double>& props) {
    Map& p = d_.sec_.params;
    FieldAccess& access = d_.access_;
    const std::pair<const char*, double> pairs[] = {{"area", props.first}, {"inertia", props.second}};
    for (const auto& [key, value] : pairs) {
        QWidget* w = access.widget(key);
        if (w == nullptr) continue;
        // The field gets 8 decimals and the params the full value: 0.1234567891 is shown as
        // 0.12345679, while the analysis side keeps all digits.
        access.set_field(key, Value(core::round_half_even(value, 8)));
        p.set(key, Value(value));
        w->setEnabled(false);
        w->setToolTip(QString::fromUtf8(COMPUTED_TIP));
    }
    QWidget* wb = access.widget("inertia_bottom");
    if (wb == nullptr) return;
    // The bottom outline is built under the plain names so that the same formula serves it, with
    // the top value standing in for a bottom one that is zero or absent. Width 4, depth 3 and a
    // bottom width of 6 give width 6 and depth 3.
    Map dims;
    bool has_bottom = false;
    for (std::string_view k : BOTTOM_DIMENSIONS) {
        const std::string bk = std::string(k) + "_bottom";
        if (core::truthy_at(p, bk)) {
            dims.set(std::string(k), p.at(bk));
            has_bottom = true;
        } else if (const Value* top = p.get(k)) {
            dims.set(std::string(k), *top);
        }
    }
    if (has_bottom) {
        if (const auto bottom = core::sections::auto_elastic_properties(shape, dims)) {
            access.set_field("inertia_bottom", Value(core::round_half_even(bottom->second, 8)));
            p.set("inertia_bottom", Value(bottom->second));
        }
    } else {
        // Without any bottom dimension the member is prismatic, which is stored as zero and not as
        // a copy of the top inertia.
        access.set_field("inertia_bottom", Value(0.0));
        p.set("inertia_bottom", Value(0.0));
    }
    wb->setEnabled(false);
    wb->setToolTip(QString::fromUtf8(BOTTOM_COMPUTED_TIP));
}

void DependentPass::open_manual(bool computable) {
    for (const char* key : {"area", "inertia", "inertia_bottom"}) {
        QWidget* w = d_.access_.widget(key);
        if (w == nullptr) continue;
        // Only opens the fields: the numbers last computed stay as a starting point for typing.
        w->setEnabled(true);
        QString tip = QStringLiteral("Enter manually");
        if (!computable) tip += QStringLiteral(" for this shape");
        tip += std::string_view(key) == "inertia_bottom" ? QStringLiteral(" (0 = prismatic).") : QStringLiteral(".");
        w->setToolTip(tip);
    }
}

void DependentPass::clear_unused_bottoms(const std::string& shape) {
    Map& p = d_.sec_.params;
    FieldAccess& access = d_.access_;
    // The disabling lasts until the next pass, where gate_dimensions() and the property steps set
    // the state afresh for the shape then chosen.
    for (std::string_view key : bottom_fields_not_used(shape)) {
        const std::string k(key);
        if (QWidget* w = access.widget(k)) {
            w->setEnabled(false);
            w->setToolTip(QString::fromUtf8(NOT_USED_TIP));
        }
        if (core::truthy_at(p, k)) {
            p.set(k, Value(0.0));
            access.set_field(k, Value(0.0));
        }
    }
}

}  // namespace kelvara::ui::dialogs::section_editor
