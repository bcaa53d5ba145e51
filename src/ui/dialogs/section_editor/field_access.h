// The section editor's one road to the fields of its forms: the editor of a
// field key, its value in stored units and the showing of a value, always
// through the form that holds the key first. A number the editor shows in a
// field reads back exactly while the field's text is unchanged, however the
// text rounds it. A field whose display the editor changes (area in metres,
// a choice whose items it rebuilds) gets a getter and a setter of its own
// here, and the rest of the editor reads and writes it as any other field.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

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
    void add(form_kit::FieldForm* form);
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
    Setter plain_setter(form_kit::FieldForm& form, const std::string& key);

    // Reads and shows a choice by its items' data, whatever items the editor
    // has put in it since the form made it.
    void manage_choice(form_kit::FieldForm& form, const std::string& key);

private:
    struct Accessors {
        Getter get;
        Setter set;
    };
    // The number last shown in a numeric field and the text it showed then.
    struct Shown {
        QString text;
        core::Value value;
        bool valid = false;
    };
    using Where = std::pair<const form_kit::FieldForm*, std::string>;
    const Accessors* accessors(const form_kit::FieldForm& form, const std::string& key) const;
    // The form's own value of key, exact for a number the editor showed.
    core::Value base_value(const form_kit::FieldForm& form, const std::string& key, const core::Map& all) const;
    void base_set(form_kit::FieldForm& form, const std::string& key, const core::Value& value);

    std::vector<form_kit::FieldForm*> forms_;
    std::map<Where, Accessors> overrides_;
    std::map<Where, std::shared_ptr<Shown>> shown_;
};

// A combo item's data as a stored value, and back.
core::Value choice_data(const QComboBox& combo, int index);
int find_choice(const QComboBox& combo, const core::Value& value);

}  // namespace kelvara::ui::dialogs::section_editor
