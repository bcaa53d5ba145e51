/*
 * Reads and writes the editor's fields through the forms that hold them, keeping shown numbers
 * exact despite rounded text. A read or write first looks for an override of the form and key,
 * then falls back to base_value or base_set. base_set remembers the value with the text it
 * produced, and base_value returns that value while the text still matches. All this state is
 * keyed by form pointer, so reset must run when the forms are replaced, and overrides must be
 * registered after it.
 */
#include "ui/dialogs/section_editor/field_access.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "core/base/numtext.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using core::Map;
using core::Value;
using form_kit::FieldForm;

// An index out of range, such as -1 for no selection, gives none, as does an item without data.
// Valid data of a type not listed is read as text.
Value choice_data(const QComboBox& combo, int index) {
    if (index < 0 || index >= combo.count()) return Value();
    const QVariant data = combo.itemData(index);
    switch (data.typeId()) {
    case QMetaType::Bool: return Value(data.toBool());
    // Both integer widths become long long, so an item compares equal to a stored integer
    // whichever way it was filled.
    case QMetaType::LongLong:
    case QMetaType::Int: return Value(static_cast<long long>(data.toLongLong()));
    case QMetaType::Double: return Value(data.toDouble());
    case QMetaType::QString: return Value(data.toString().toStdString());
    default: return data.isValid() ? Value(data.toString().toStdString()) : Value();
    }
}

int find_choice(const QComboBox& combo, const Value& value) {
    for (int i = 0; i < combo.count(); ++i)
        if (choice_data(combo, i) == value) return i;
    // -1 is also Qt's index for no selection, so callers must test it before using it as an item.
    return -1;
}

void FieldAccess::reset(std::vector<FieldForm*> forms) {
    // Entries hold raw form pointers; left behind, they could be matched to a new form created at
    // the same address.
    forms_.clear();
    overrides_.clear();
    shown_.clear();
    for (FieldForm* form : forms) add(form);
}

void FieldAccess::add(FieldForm* form) {
    forms_.push_back(form);
    for (const std::string& key : form->keys()) {
        // A bottom twin reads as 0 while it equals its top: left to the form.
        if (form->row_label(key) == nullptr && key.ends_with("_bottom")) continue;
        // Only numeric edits get a record, and it stays invalid until base_set fills it. Other
        // fields are read straight from the form.
        if (qobject_cast<common::NumericLineEdit*>(form->widget(key)) != nullptr)
            shown_[{form, key}] = std::make_shared<Shown>();
    }
}

Value FieldAccess::base_value(const FieldForm& form, const std::string& key, const Map& all) const {
    // Example: 12.34567 shown as "12.346" reads back as 12.34567; once the user types "12.35", the
    // texts differ and the form's own reading is used.
    if (const auto it = shown_.find({&form, key}); it != shown_.end() && it->second->valid) {
        const auto* edit = qobject_cast<const QLineEdit*>(form.widget(key));
        if (edit != nullptr && edit->text() == it->second->text) return it->second->value;
    }
    const Value* v = all.get(key);
    return v ? *v : Value();
}

void FieldAccess::base_set(FieldForm& form, const std::string& key, const Value& value) {
    Map one;
    one.set(key, value);
    form.load(one);
    if (const auto it = shown_.find({&form, key}); it != shown_.end()) {
        // The text is taken after load, because it must be the form's rendering of this value. A
        // value that is no number clears the valid flag, so an earlier number cannot come back.
        const auto* edit = qobject_cast<const QLineEdit*>(form.widget(key));
        const bool number = value.is_number() && !value.is_bool();
        *it->second = Shown{edit ? edit->text() : QString(), value, number && edit != nullptr};
    }
}

QWidget* FieldAccess::widget(std::string_view key) const {
    const std::string k(key);
    for (const FieldForm* form : forms_)
        if (QWidget* w = form->widget(k)) return w;
    return nullptr;
}

bool FieldAccess::has(const FieldForm& form, const std::string& key) const { return form.widget(key) != nullptr; }

const FieldAccess::Accessors* FieldAccess::accessors(const FieldForm& form, const std::string& key) const {
    const auto it = overrides_.find({&form, key});
    return it != overrides_.end() ? &it->second : nullptr;
}

void FieldAccess::set_in(FieldForm& form, const std::string& key, const Value& value) {
    if (!has(form, key)) return;
    if (const Accessors* a = accessors(form, key)) {
        a->set(value);
        return;
    }
    base_set(form, key, value);
}

void FieldAccess::set_field(const std::string& key, const Value& value) {
    for (FieldForm* form : forms_) {
        if (has(*form, key)) {
            set_in(*form, key, value);
            // Stops at the first holder; a later form with the same key keeps what it shows.
            return;
        }
    }
}

Value FieldAccess::value(const FieldForm& form, const std::string& key) const {
    if (!has(form, key)) return Value();
    if (const Accessors* a = accessors(form, key)) return a->get();
    return base_value(form, key, form.values());
}

Map FieldAccess::values(const FieldForm& form) const {
    const Map plain = form.values();
    Map out;
    // The form is read once and the map passed on, rather than read again for each key. Overrides
    // follow, so they replace the plain values.
    for (const auto& [k, v] : plain) out.set(k, base_value(form, k, plain));
    for (const auto& [where, a] : overrides_)
        if (where.first == &form) out.set(where.second, a.get());
    return out;
}

Map FieldAccess::all_values() const {
    Map out;
    for (const FieldForm* form : forms_)
        for (auto& [k, v] : values(*form)) out.set(k, v);
    return out;
}

void FieldAccess::override_field(FieldForm& form, const std::string& key, Getter get, Setter set) {
    overrides_[{&form, key}] = Accessors{std::move(get), std::move(set)};
}

// Captures this object and the form by reference, so both must outlive the getter. It goes to
// base_value directly, which lets an override wrap it without calling itself.
FieldAccess::Getter FieldAccess::plain_getter(FieldForm& form, const std::string& key) const {
    return [this, &form, key] { return base_value(form, key, form.values()); };
}

FieldAccess::Setter FieldAccess::plain_setter(FieldForm& form, const std::string& key) {
    return [this, &form, key](const Value& v) { base_set(form, key, v); };
}

void FieldAccess::manage_choice(FieldForm& form, const std::string& key) {
    auto* combo = qobject_cast<QComboBox*>(form.widget(key));
    if (combo == nullptr) return;
    // The combo is captured by pointer and its items are looked up at each call, so rebuilding the
    // items is fine but replacing the combo is not.
    auto get = [combo] { return choice_data(*combo, combo->currentIndex()); };
    auto set = [combo](const Value& v) {
        if (v.is_none()) {
            combo->setCurrentIndex(-1);
            return;
        }
        int i = find_choice(*combo, v);
        // A stored value that no item carries is appended as a text item and selected, so the
        // field shows it instead of keeping the previous choice.
        if (i < 0) {
            combo->addItem(QString::fromStdString(core::str(v)), QString::fromStdString(core::str(v)));
            i = combo->count() - 1;
        }
        combo->setCurrentIndex(i);
    };
    override_field(form, key, get, set);
}

}  // namespace kelvara::ui::dialogs::section_editor
