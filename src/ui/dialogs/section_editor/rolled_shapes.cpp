/*
 * Turns a family and a stored shape name into dimensions in the form and in the section. The three
 * public methods follow one path: make the name canonical, refill the shape choice if it does not
 * hold the family's shapes, settle on a shape, store its name, look up its record and write the
 * derived values to both places. The fields so filled are disabled, because the next run would
 * overwrite what was typed there. Programmatic changes to the choice are made with its signals
 * blocked, so they do not come back as user edits.
 */
#include "ui/dialogs/section_editor/rolled_shapes.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QSignalBlocker>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/sections/derived_values.h"
#include "core/sections/registry.h"
#include "core/steel_shapes/shape_table.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"

namespace kelvara::ui::dialogs::section_editor {

using core::Map;
using core::Value;

namespace {

constexpr const char* FILLED_TIP = "Filled from the AISC shape database.";

// Compares number and order of the stored item values. When they match, the list is not rebuilt
// and the current selection survives.
bool lists_shapes(const QComboBox& combo, const std::vector<std::string>& shapes) {
    if (combo.count() != static_cast<int>(shapes.size())) return false;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i).toString().toStdString() != shapes[static_cast<std::size_t>(i)]) return false;
    return true;
}

// Gives each item its name both as text and as data; the lookups use the data. Clearing loses the
// selection, so the caller has to select a shape afterwards.
void fill(QComboBox& combo, const std::vector<std::string>& shapes) {
    const QSignalBlocker quiet(combo);
    combo.clear();
    for (const std::string& s : shapes) combo.addItem(QString::fromStdString(s), QString::fromStdString(s));
}

// Selects the shape the engine settles on for the family and the stored
// name; the name shown, or the stored one when the family has none.
std::string settle(QComboBox& combo, const std::string& family, const std::string& current) {
    const std::string want = core::sections::settled_shape_name(family, current);
    if (combo.currentData().toString().toStdString() == want) return want;
    const int target = combo.findData(QString::fromStdString(want));
    // The wanted name is not among the items, as with an empty family: the stored name goes back
    // unchanged and the selection stays.
    if (target < 0) return current;
    {
        const QSignalBlocker quiet(combo);
        combo.setCurrentIndex(target);
    }
    return combo.currentData().toString().toStdString();
}

// Puts each value into the widget and the parameters alike, so that form and section cannot
// disagree on a derived dimension.
void write(FieldAccess& access, Map& p, const core::sections::DerivedValues& values) {
    for (const auto& [key, x] : values) {
        access.set_field(key, Value(x));
        p.set(key, Value(x));
    }
}

}  // namespace

// Handles the types that are rolled shapes themselves; a form without the shape choice is left
// alone. If no record is found for the settled name, the dimensions keep their values.
void RolledShapes::apply_aisc() {
    auto* combo = qobject_cast<QComboBox*>(d_.access_.widget("aisc_size"));
    if (combo == nullptr) return;
    Map& p = d_.sec_.params;
    const std::string family = text_or(p, "aisc_family", "HP");
    const std::vector<std::string> shapes = core::steel_shapes::shapes_for(family);
    std::string current = core::steel_shapes::canonical_name(text_or(p, "aisc_size", ""));
    if (!lists_shapes(*combo, shapes)) fill(*combo, shapes);
    current = settle(*combo, family, current);
    // The settled name is stored before the lookup, so the section names the shape that its
    // dimensions are taken from, also after a change of family.
    p.set("aisc_size", Value(current));
    if (const std::optional<core::steel_shapes::ShapeRecord> record = core::steel_shapes::get(current))
        write(d_.access_, p, core::sections::rolled_section_values(*record, d_.units_, d_.sec_.type_key == "aisc_strong"));
    // Locked whether or not a record was found: in these types the dimensions come from the table
    // and not from typing. Keys without a widget are skipped.
    for (const char* key : {"depth", "flange_width", "flange_thickness", "web_thickness", "wall_thickness", "area",
                            "inertia"})
        if (QWidget* w = d_.access_.widget(key)) w->setEnabled(false);
}

// Handles elastic sections with a rolled outline; shape tells which axis the values are taken for,
// "aisc_strong" or the other one.
void RolledShapes::apply_aisc_elastic(const std::string& shape) {
    Map& p = d_.sec_.params;
    std::string family = text_or(p, "aisc_family", "");
    bool known = false;
    for (const auto& c : core::sections::AISC_FAMILIES_ELASTIC()) known = known || core::str(c.value) == family;
    // A family that the elastic list does not offer is replaced in both the parameters and the
    // form before the shapes are fetched, so the two choices match.
    if (!known) {
        family = std::string(1, 'W');
        const Value chosen(family);
        p.set("aisc_family", chosen);
        d_.access_.set_field("aisc_family", chosen);
    }
    auto* combo = qobject_cast<QComboBox*>(d_.access_.widget("aisc_size"));
    if (combo == nullptr) return;
    const std::vector<std::string> shapes = core::steel_shapes::shapes_for(family);
    std::string current = core::steel_shapes::canonical_name(text_or(p, "aisc_size", ""));
    if (!lists_shapes(*combo, shapes)) fill(*combo, shapes);
    current = settle(*combo, family, current);
    p.set("aisc_size", Value(current));
    const std::optional<core::steel_shapes::ShapeRecord> record = core::steel_shapes::get(current);
    // Without a record nothing below runs: the fields keep their values and their enabled state.
    if (!record) return;
    write(d_.access_, p, core::sections::rolled_elastic_values(*record, d_.units_, shape == "aisc_strong"));
    // Bottom values left from a tapered outline are set to zero in section and form. This comes
    // after the write, and values that are already zero or absent are not touched.
    for (const char* key : {"width_bottom", "depth_bottom", "inertia_bottom"}) {
        if (!core::truthy_at(p, key)) continue;
        p.set(key, Value(0.0));
        d_.access_.set_field(key, Value(0.0));
    }
    for (const char* key : {"width", "depth", "flange_thickness", "web_thickness", "area", "inertia", "inertia_bottom"}) {
        // A key is tried as it stands and with "_bottom", so a bottom partner in the form is
        // locked with its top field; names without a widget are passed over.
        for (const std::string& k : {std::string(key), std::string(key) + "_bottom"}) {
            if (QWidget* w = d_.access_.widget(k)) {
                w->setEnabled(false);
                w->setToolTip(QString::fromUtf8(FILLED_TIP));
            }
        }
    }
}

// Handles the core of a cased section. Only the core types "aisc_strong" and "aisc_weak" take
// their dimensions from the table; for another type the method ends after unlocking the fields.
void RolledShapes::apply_core_aisc() {
    // Unlocks the core fields before any early return. Fields locked by an earlier run for a
    // rolled core would otherwise stay locked after a switch to another core type.
    for (const char* key : {"core_diameter", "core_wall", "core_depth", "core_bf", "core_tf", "core_tw"})
        if (QWidget* w = d_.access_.widget(key)) w->setEnabled(true);
    auto* combo = qobject_cast<QComboBox*>(d_.access_.widget("core_aisc_size"));
    Map& p = d_.sec_.params;
    const std::string core_type = text_or(p, "core_type", "");
    if (combo == nullptr || (core_type != "aisc_strong" && core_type != "aisc_weak")) return;
    const std::string family = text_or(p, "core_aisc_family", "HP");
    const std::vector<std::string> shapes = core::steel_shapes::shapes_for(family);
    std::string current = core::steel_shapes::canonical_name(text_or(p, "core_aisc_size", ""));
    if (!lists_shapes(*combo, shapes)) {
        fill(*combo, shapes);
        const bool listed = std::find(shapes.begin(), shapes.end(), current) != shapes.end();
        // The stored name is selected if the family has it, else the first shape at index 0; with
        // an empty family the target is -1 and the stored name is kept.
        const int target = listed ? combo->findData(QString::fromStdString(current)) : (shapes.empty() ? -1 : 0);
        if (target >= 0) {
            {
                const QSignalBlocker quiet(combo);
                combo->setCurrentIndex(target);
            }
            current = combo->currentData().toString().toStdString();
        }
        p.set("core_aisc_size", Value(current));
    }
    const std::optional<core::steel_shapes::ShapeRecord> record = core::steel_shapes::get(current);
    if (!record) return;
    const core::sections::DerivedValues values = core::sections::rolled_core_values(*record, d_.units_, family);
    write(d_.access_, p, values);
    // Only fields that received a value are locked; a core dimension that the shape does not
    // supply stays open for input.
    for (const auto& [key, x] : values)
        if (QWidget* w = d_.access_.widget(key)) w->setEnabled(false);
}

}  // namespace kelvara::ui::dialogs::section_editor
