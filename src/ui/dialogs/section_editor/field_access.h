// The section editor's one road to the fields of its forms: the editor of a
// field key, its value in stored units and the showing of a value, always
// through the form that holds the key first. A field whose display the
// editor changes (area in metres, a choice whose items it rebuilds) gets a
// getter and a setter of its own here, and the rest of the editor reads and
// writes it as any other field.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

class QComboBox;
class QWidget;

namespace kelvara::ui::form_kit {
class FieldForm;
}

namespace kelvara::ui::dialogs::section_editor {

class FieldAccess {
public:
    using Getter = std::function<core::Value()>;
    using Setter = std::function<void(const core::Value&)>;

    // The forms of the current tabs, in tab order; drops every override.
    void reset(std::vector<form_kit::FieldForm*> forms);
    void add(form_kit::FieldForm* form) { forms_.push_back(form); }
    const std::vector<form_kit::FieldForm*>& forms() const { return forms_; }

    // The editor of key in the first form that has it, or null.
    QWidget* widget(std::string_view key) const;
    // Shows a stored value in the first form that has key; nothing when none
    // has it. Writes no params and blocks no signal.
    void set_field(const std::string& key, const core::Value& value);
    // Shows a value in key of one form.
    void set_in(form_kit::FieldForm& form, const std::string& key, const core::Value& value);
    bool has(const form_kit::FieldForm& form, const std::string& key) const;

    // The value of key in one form, in stored units (none for a form without it).
    core::Value value(const form_kit::FieldForm& form, const std::string& key) const;
    // Every key of one form, in form order.
    core::Map values(const form_kit::FieldForm& form) const;
    // The union of every form's values in tab order, a later form winning.
    core::Map all_values() const;

    // Replaces the getter and setter of key in one form; plain_* are the
    // form's own ones.
    void override_field(form_kit::FieldForm& form, const std::string& key, Getter get, Setter set);
    Getter plain_getter(form_kit::FieldForm& form, const std::string& key) const;
    Setter plain_setter(form_kit::FieldForm& form, const std::string& key) const;

    // Reads and shows a choice by its items' data, whatever items the editor
    // has put in it since the form made it.
    void manage_choice(form_kit::FieldForm& form, const std::string& key);

private:
    struct Accessors {
        Getter get;
        Setter set;
    };
    const Accessors* accessors(const form_kit::FieldForm& form, const std::string& key) const;

    std::vector<form_kit::FieldForm*> forms_;
    std::map<std::pair<const form_kit::FieldForm*, std::string>, Accessors> overrides_;
};

// A combo item's data as a stored value, and back.
core::Value choice_data(const QComboBox& combo, int index);
int find_choice(const QComboBox& combo, const core::Value& value);

}  // namespace kelvara::ui::dialogs::section_editor
