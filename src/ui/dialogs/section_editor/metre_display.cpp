// Two display aids of the field tabs: area and moment of inertia shown in
// metres in SI projects (stored in millimetres all the same), and the pile's
// total length following the typed length of this section.
#include <cmath>
#include <map>
#include <memory>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/sections/registry.h"
#include "core/units/units.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::METRE_FACTORS;
using core::Value;
using form_kit::FieldForm;

namespace {

// One installation on one form.
struct MetreDisplay {
    // One field shown in metres. The plain getter and setter are those from before the override
    // and work on the number as displayed; factor turns a stored value into a displayed one.
    // editor is null if the field's widget is not a line edit, and then the cache is not used for
    // reading.
    struct Key {
        std::string key;
        double factor;
        FieldAccess::Getter plain_get;
        FieldAccess::Setter plain_set;
        QLineEdit* editor;
    };
    std::vector<Key> keys;
    bool metres = false;
    // The editor's text right after a value was shown in metres, and that
    // value in stored units: an untouched text reads back exactly.
    std::map<std::string, std::pair<QString, double>> cache;

    Key* find(const std::string& k) {
        for (Key& key : keys)
            if (key.key == k) return &key;
        return nullptr;
    }
    // Takes a value in stored units and shows it in the current mode. Input that does not read as
    // a number is passed on unscaled, so blank or odd text is not lost.
    void set(Key& k, const Value& v) {
        if (!metres) {
            k.plain_set(v);
            return;
        }
        const std::optional<double> x = v.is_text() || v.is_number() ? rule_number(v) : std::nullopt;
        if (!x) {
            k.plain_set(v);
            return;
        }
        k.plain_set(Value(*x * k.factor));
        // The text is read after plain_set, since it has to be what the editor made of the number,
        // rounding included.
        cache[k.key] = {k.editor != nullptr ? k.editor->text() : QString(), *x};
    }
    // Returns the value in stored units. Suppose the factor is 0.001 and 1234.5678 is shown as
    // 1.235: while that text stands, the cache gives back 1234.5678 and not 1235. Once the user
    // types 1.3, the text no longer matches and 1.3 / 0.001 = 1300 is returned.
    Value get(Key& k) {
        const Value r = k.plain_get();
        if (!metres || r.is_none()) return r;
        if (const auto it = cache.find(k.key);
            it != cache.end() && k.editor != nullptr && it->second.first == k.editor->text())
            return Value(it->second.second);
        const std::optional<double> x = rule_number(r);
        return x ? Value(*x / k.factor) : r;
    }
};

// Swaps the unit shown beside each scaled field. Labels with other text are skipped, so a row may
// hold further labels.
void relabel(FieldForm& form, const MetreDisplay& display, bool on) {
    for (const MetreDisplay::Key& k : display.keys) {
        QWidget* row = form.row_container(k.key);
        if (row == nullptr) continue;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->objectName() != QStringLiteral("UnitLabel")) continue;
            const QString text = label->text();
            if (text != QStringLiteral("mm\u00B2") && text != QStringLiteral("m\u00B2") &&
                text != QStringLiteral("mm\u2074") && text != QStringLiteral("m\u2074"))
                continue;
            QString rest = text;
            while (rest.startsWith(u'm')) rest.remove(0, 1);
            label->setText((on ? QStringLiteral("m") : QStringLiteral("mm")) + rest);
        }
    }
}

}  // namespace

// Adds the check box and the scaling to the first form that has both area and inertia. It does
// nothing outside SI projects, or when the type's area field has another unit than "area_sec";
// metre_box_ is null in those cases.
void SectionEditorDialog::install_metre_display() {
    metre_box_ = nullptr;
    if (units_ != "SI") return;
    const core::sections::TypeSpec& spec = core::sections::get(sec_.type_key);
    FieldForm* form = nullptr;
    for (FieldForm* f : access_.forms()) {
        if (access_.has(*f, "area") && access_.has(*f, "inertia")) {
            form = f;
            break;
        }
    }
    if (form == nullptr) return;
    const core::fieldspec::FieldSpec* area_spec = nullptr;
    for (const auto& f : spec.fields)
        if (f.key == "area") area_spec = &f;
    if (area_spec == nullptr || area_spec->unit != "area_sec") return;

    // Shared by the field overrides and the check box handler, so it lives as long as one of them
    // does.
    auto display = std::make_shared<MetreDisplay>();
    for (const auto& [key, factor] : METRE_FACTORS) {
        const std::string k(key);
        if (!access_.has(*form, k)) continue;
        // The plain accessors must be fetched before override_field is called below. Fetched
        // afterwards they would lead back into MetreDisplay, and get and set would call
        // themselves.
        display->keys.push_back({k, factor, access_.plain_getter(*form, k), access_.plain_setter(*form, k),
                                 qobject_cast<QLineEdit*>(form->widget(k))});
    }
    for (const MetreDisplay::Key& k : display->keys) {
        const std::string key = k.key;
        // The lambdas look the key up by name on each call. find cannot return null here, as the
        // name comes from the same list and nothing is added to or removed from it later.
        access_.override_field(
            *form, key, [display, key] { return display->get(*display->find(key)); },
            [display, key](const Value& v) { display->set(*display->find(key), v); });
    }

    auto* box = new QCheckBox(QStringLiteral("Show in m"));
    box->setToolTip(QStringLiteral("Show area and moment of inertia in m\u00B2 and m\u2074"));
    if (QWidget* row = form->row_container("area"); row != nullptr) {
        if (auto* layout = qobject_cast<QHBoxLayout*>(row->layout())) {
            // Both inserts go before the row's last item. With four items the gap goes in at 3,
            // the count becomes 5, and the box goes in at 4, leaving the old last item at 5.
            layout->insertSpacing(std::max(layout->count() - 1, 0), 10);
            layout->insertWidget(std::max(layout->count() - 1, 0), box);
        }
    }
    connect(box, &QCheckBox::toggled, this, [this, form, display](bool on) {
        std::vector<Value> shown;
        // All values are read in stored units while the old mode still holds; only then does the
        // mode change and the values are written back in the new one. Switching first would divide
        // or multiply numbers that are still displayed in the other unit.
        for (MetreDisplay::Key& k : display->keys) shown.push_back(display->get(k));
        display->metres = on;
        display->cache.clear();
        for (std::size_t i = 0; i < display->keys.size(); ++i) display->set(display->keys[i], shown[i]);
        relabel(*form, *display, on);
        sec_.params.set("area_in_m", on);
    });
    metre_box_ = box;
    // Checked only after the handler is connected, since it is the toggled signal that scales the
    // values and relabels the rows. The display starts in millimetres, matching the unchecked box.
    if (const Value* v = sec_.params.get("area_in_m"); v && v->is_bool() && v->as_bool()) box->setChecked(true);
}

// Adds the typed length of this section to the length of the others and shows the sum. The first
// form with a length editor decides. The addition is done in stored units and converted once for
// display.
void SectionEditorDialog::update_total() {
    if (lbl_total_ == nullptr) return;
    std::optional<double> typed;
    for (FieldForm* form : access_.forms()) {
        if (auto* edit = qobject_cast<QLineEdit*>(form->widget("length"))) {
            if (const std::optional<double> x = drawing::common::to_float(edit->text()))
                typed = core::units::from_display(units_, "depth", *x);
            break;
        }
    }
    // Half-typed text such as "-" as well as negative or non-finite numbers fall back to the
    // stored length, so the label keeps showing a usable total while the user types.
    if (!typed || !std::isfinite(*typed) || *typed < 0.0) typed = number_or_zero(sec_.params, "length");
    const double total = core::units::to_display(units_, "depth", other_length_ + *typed);
    lbl_total_->setText(QStringLiteral("Total Length = ") + drawing::common::fmt_num(total) + QStringLiteral(" ") +
                        QString::fromStdString(core::units::u(units_, "depth")));
}

}  // namespace kelvara::ui::dialogs::section_editor
