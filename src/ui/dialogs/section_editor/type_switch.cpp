// Switching the section type inside the open dialog: every type visited
// keeps the values left in it, the length and the section options follow
// the user, and a paired type takes over every value both types have.
#include <set>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/sections/registry.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::are_paired_types;
using drawing::canvas::section_drawing::SHADOW_KEYS;
using core::Map;
using core::Value;

namespace {

// Collects the keys a section type declares through its fields and its tables. A value stored
// under some other key is not in the set, which matters for the copy between paired types.
std::set<std::string> type_switch_keys_of(const core::sections::TypeSpec& spec) {
    std::set<std::string> out;
    for (const auto& f : spec.fields) out.insert(f.key);
    for (const auto& t : spec.tables) out.insert(t.key);
    return out;
}

}  // namespace

// Builds a full map before replacing shadow_. A key the section lacks is stored as a default
// Value, so each shadow key has an entry.
void SectionEditorDialog::remember_shadow_selection() {
    Map shadow;
    for (std::string_view key : SHADOW_KEYS) {
        const Value* v = sec_.params.get(key);
        shadow.set(std::string(key), v ? *v : Value());
    }
    shadow_ = std::move(shadow);
}

void SectionEditorDialog::change_type(const std::string& key) {
    if (key == sec_.type_key) return;
    // A value still being typed has not been committed yet.
    bool typing = false;
    for (form_kit::FieldForm* form : access_.forms())
        for (const std::string& k : form->keys())
            if (auto* edit = qobject_cast<QLineEdit*>(form->widget(k)); edit && edit->isModified()) typing = true;
    if (typing) commit();

    // Copied, because sec_.type_key is overwritten below while the old key is still needed. It is
    // read after the commit, so current includes what was just typed.
    const std::string previous = sec_.type_key;
    const Map& current = sec_.params;
    const Value* length_v = current.get("length");
    const Value length = length_v ? *length_v : Value(0.0);
    Map options;
    for (const auto& [k, dflt] : core::sections::GLOBAL_OPTION_DEFAULTS()) {
        const Value* v = current.get(k);
        options.set(k, v ? *v : dflt);
    }
    if (!params_by_type_) params_by_type_.emplace();
    (*params_by_type_)[previous] = current;

    Map next;
    // An empty remembered map counts as never visited and gets the defaults.
    if (const auto it = params_by_type_->find(key); it != params_by_type_->end() && !it->second.empty()) {
        next = it->second;
    } else {
        next = core::sections::default_params(key, units_);
    }
    if (are_paired_types(previous, key)) {
        const std::set<std::string> old_keys = type_switch_keys_of(core::sections::get(previous));
        const std::set<std::string> new_keys = type_switch_keys_of(core::sections::get(key));
        std::set<std::string> omitted;
        // Keys known only to the old type stay behind, together with their "_bottom" partner: an
        // old-only key "x" holds back both "x" and "x_bottom". Anything else in current is carried
        // over, even when neither type declares it.
        for (const std::string& k : old_keys) {
            if (new_keys.contains(k)) continue;
            omitted.insert(k);
            omitted.insert(k + "_bottom");
        }
        for (const auto& [k, v] : current)
            if (!omitted.contains(k)) next.set(k, v);
    }
    // From here current refers to the new type's values, so everything needed from the old ones
    // must have been read before.
    sec_.type_key = key;
    sec_.params = std::move(next);
    // Written last so that the length and options in use win over those remembered with the new
    // type.
    sec_.params.set("length", length);
    for (const auto& [k, v] : options) sec_.params.set(k, v);
    remember_shadow_selection();

    if (cb_type_ != nullptr) {
        const int i = cb_type_->findData(QString::fromStdString(key));
        if (i >= 0 && i != cb_type_->currentIndex()) {
            // Without the blocker, setting the index would emit the box's change signals in the
            // middle of the switch.
            const QSignalBlocker quiet(cb_type_);
            cb_type_->setCurrentIndex(i);
        }
    }
    rebuild_field_tabs();
    apply_input_logic();
    fit_size();
    // The baseline is taken after the rebuild and input logic, so the new type's values count as
    // the starting state.
    original_params_ = sec_.params;
    set_initial_form_values();
}

}  // namespace kelvara::ui::dialogs::section_editor
