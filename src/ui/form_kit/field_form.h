// A finished input form from an ordered list of field specifications and a
// map of stored values: one labelled row per field with its unit suffix,
// rows grouped by the field's group, a large group in two columns, and a
// top and a bottom editor for a field of a tapered member. Getters and
// setters speak stored units; user edits are reported through one callback.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QWidget>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"

class QLabel;

class QComboBox;

namespace kelvara::ui::form_kit {

// The group of a field whose group is empty.
inline constexpr const char* DEFAULT_GROUP = "Parameters";
// The tooltip of the bottom editor of a top/bottom pair.
inline constexpr const char* BOTTOM_HINT =
    "At Bottom \u2014 same as the top value for a uniform pile; type a different value to taper the pile";

// How a form is built: grouped puts each group in a titled box (else a
// plain widget); on_change hears every finished edit; max_columns caps the
// columns of a group; narrow lays a form out for a narrow screen: a
// top/bottom pair's bottom value under its top value, and a field too
// wide beside its label under the label.
struct FieldFormOptions {
    QWidget* parent = nullptr;
    bool grouped = true;
    std::function<void()> on_change;
    bool add_stretch = true;
    int max_columns = 2;
    bool narrow = false;
};

class FieldForm : public QWidget {
    Q_OBJECT

public:
    using Options = FieldFormOptions;

    FieldForm(const std::vector<core::fieldspec::FieldSpec>& fields, const core::Map& params,
              const std::string& system = "SI", Options options = {});

    // The editor registered under key (a bottom editor under key + "_bottom"),
    // or null.
    QWidget* widget(const std::string& key) const;
    // Shows or hides the whole row of key: its label and its container. A
    // hidden field keeps its value and is still validated while enabled.
    // False, changing nothing, when the form has no editor under key; a
    // bottom key has no row of its own, so it hides nothing.
    bool set_row_visible(const std::string& key, bool visible);
    // Every key's current value in stored units, in form order.
    core::Map values() const;
    // Validates every enabled numeric editor (all of them, so that all
    // invalid ones are marked); true when none is invalid.
    bool validate(bool mark = true);
    // Sets every key of params that the form has, in form order.
    void load(const core::Map& params);

    // The row label of a field: its label with "p-y" written with a
    // non-breaking hyphen, then ":".
    static QString field_label(const core::fieldspec::FieldSpec& f);

    // Keys in form order (groups by first occurrence, fields in list order,
    // a bottom key right after its top key).
    const std::vector<std::string>& keys() const { return order_; }
    QLabel* row_label(const std::string& key) const;
    QWidget* row_container(const std::string& key) const;

private:
    struct Entry {
        std::function<core::Value()> get;
        std::function<void(const core::Value&)> set;
        QWidget* editor = nullptr;
    };
    void add_entry(const std::string& key, Entry entry);
    // Reports the editor's change signal to the change callback.
    void wire(QWidget* editor);

    std::vector<std::string> order_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, QLabel*> labels_;
    std::map<std::string, QWidget*> containers_;
    std::function<void()> on_change_;
    friend class FieldFormBuilder;
};

// The title band at the top of a step pop-up: a StepBand frame holding the
// title, left-aligned, in a StepBandText label; the stylesheet draws both.
// subtitle and image are accepted for the panels that pass them and are not
// shown.
QWidget* section_header(const QString& title, const QString& subtitle = {}, const QString& image = {});

// Makes a form's choice box at least as wide as its longest choice needs,
// so that whichever is chosen shows whole; called again once its choices
// are filled anew.
void widen_to_choices(QComboBox& combo);

}  // namespace kelvara::ui::form_kit
