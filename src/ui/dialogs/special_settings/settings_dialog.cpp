/*
 * Builds a modal form from a list of headings and field specs, and turns it into an edited
 * settings record on OK. build() makes the widgets and files them by attr in fields_, through
 * which gates, hooks and commit() find them again. Gates enable or disable rows as their
 * controlling fields change. commit() validates, reads the fields, adds the lists drafted by the
 * editors, runs the check and derive hooks, and then accepts. stored_ stays the reference for what
 * was there before, and the caller gets the result from run_settings_dialog.
 */
#include "ui/dialogs/special_settings/settings_dialog.h"

#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/special_settings/settings_values.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::special_settings {

namespace {

const FieldSpec* field_spec(const SpecItem& item) { return std::get_if<FieldSpec>(&item); }

// The value of a controlling field: a check box's tick or a choice's option.
core::Value controlling_value(const QWidget* w) {
    // A combo without a current item, or a widget of another class, yields none, which gate_holds
    // never counts as a match.
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) return core::Value(box->isChecked());
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        const QVariant data = combo->currentData();
        return data.isValid() ? core::Value(static_cast<long long>(data.toLongLong())) : core::Value();
    }
    return core::Value();
}

}  // namespace

SpecialSettingsDialog::SpecialSettingsDialog(const core::Project& project, const QString& title,
                                             const QString& description, SpecList specs, DialogHooks hooks,
                                             QWidget* parent)
    : QDialog(parent),
      specs_(std::move(specs)),
      hooks_(std::move(hooks)),
      title_(title),
      units_(project.options.units),
      blank_project_(project.is_blank_project),
      stored_(project.special),
      edited_(project.special) {
    // build() reads specs_, stored_, units_ and blank_project_, so it has to run after they are
    // initialised.
    build(title, description);
}

void SpecialSettingsDialog::build(const QString& title, const QString& description) {
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(520);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(form_kit::section_header(title, description));

    auto* body = new QWidget(this);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(18, 12, 18, 14);
    body_layout->setSpacing(10);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    body_layout->addLayout(form);
    outer->addWidget(body, 1);

    const QString heading_style =
        QStringLiteral("color:") + QString::fromStdString(drawing::common::light_palette().at("band_fg")) + QStringLiteral(";");
    for (const SpecItem& item : specs_) {
        if (const auto* heading = std::get_if<QString>(&item)) {
            auto* l = new QLabel(*heading, body);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            l->setStyleSheet(heading_style);
            form->addRow(l);
            continue;
        }
        const FieldSpec& spec = std::get<FieldSpec>(item);
        QWidget* w = make_field(spec);
        auto* l = new QLabel(spec.label, body);
        // A check box shows no text of its own: a screen reader names it
        // after its row's label, which the naming of fields leaves to
        // controls that type or choose.
        if (qobject_cast<QCheckBox*>(w) != nullptr) w->setAccessibleName(spec.label);
        form->addRow(l, w);
        // Fields are found by attr alone, so attrs must be unique within a dialog: a second field
        // of the same name would replace the first here, and both specs would then lead to one
        // widget.
        fields_[spec.attr] = Field{spec, w, l};
    }

    // The set connects a controlling field once, however many gates name it. fields_ has to be
    // complete by now, since control() looks the widgets up there and a gate may name a field
    // further down the form.
    std::set<std::string> controlling;
    for (const SpecItem& item : specs_)
        if (const FieldSpec* spec = field_spec(item))
            for (const GateCondition& c : spec->gate) controlling.insert(c.attr);
    for (const std::string& attr : controlling) {
        QWidget* w = control(attr);
        if (auto* box = qobject_cast<QCheckBox*>(w))
            connect(box, &QCheckBox::toggled, this, [this] { apply_gates(); });
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { apply_gates(); });
    }
    // The signals fire on later changes, so the opening state of the gated rows is set here.
    if (!controlling.empty()) apply_gates();

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("KakiOpsi"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 8, 16, 10);
    row->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, footer);
    ok_ = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK goes to commit() and not straight to accept(), so a failed validation or a refused check
    // leaves the dialog open.
    connect(ok_, &QPushButton::clicked, this, [this] { commit(); });
    row->addWidget(box);
    outer->addWidget(footer);
}

QWidget* SpecialSettingsDialog::make_field(const FieldSpec& spec) {
    switch (spec.kind) {
        case FieldKind::choice: {
            const core::Value stored = setting_value(stored_, spec.attr);
            auto* combo = new QComboBox;
            int current = -1;
            for (const auto& [value, text] : spec.choices) {
                const core::Value choice(static_cast<long long>(value));
                // count() is taken before the item is added and so is its index: a match on the
                // third option gives 2. The first match wins. With no match current stays -1 and
                // the combo remains on its first option, which OK then reads as the choice.
                if (current < 0 && core::project::same_saved(choice, stored, core::project::Alike::by_value))
                    current = combo->count();
                combo->addItem(text, QVariant::fromValue(static_cast<qlonglong>(value)));
            }
            if (current >= 0) combo->setCurrentIndex(current);
            return combo;
        }
        case FieldKind::button: {
            auto* button = new QPushButton(spec.text.isEmpty() ? QStringLiteral("Edit\u2026") : spec.text);
            button->setMinimumWidth(190);
            if (spec.on_click) {
                const auto click = spec.on_click;
                connect(button, &QPushButton::clicked, this, [this, click] { click(*this); });
            }
            return button;
        }
        case FieldKind::boolean: {
            auto* box = new QCheckBox;
            // initial takes precedence over the stored setting; with neither, the box stays
            // unticked.
            if (spec.initial)
                box->setChecked(*spec.initial);
            else if (has_setting(spec.attr))
                box->setChecked(core::truthy(setting_value(stored_, spec.attr)));
            // This comes last so that it overrides both initial and the stored value. The forced
            // untick is for display: read_field returns nothing for such a box, so the field
            // itself writes no false over the stored setting.
            if (spec.disabled) {
                box->setEnabled(false);
                box->setChecked(false);
                box->setToolTip(spec.reason);
            }
            return box;
        }
        case FieldKind::number:
            break;
    }
    const core::Value stored = setting_value(stored_, spec.attr);
    const QString text = stored_text(stored, units_, spec.dim, blank_project_);
    auto* edit = new common::NumericLineEdit(text, nullptr, spec.lo, spec.hi, false);
    // The text is taken from the widget and not from stored_text, so that read_field later
    // compares like with like even if the edit has changed it.
    edit->setProperty(FIRST_TEXT_PROPERTY, edit->text());
    edit->setMinimumWidth(190);
    return edit;
}

QWidget* SpecialSettingsDialog::control(std::string_view attr) const {
    const auto it = fields_.find(attr);
    return it == fields_.end() ? nullptr : it->second.widget;
}

QLabel* SpecialSettingsDialog::label(std::string_view attr) const {
    const auto it = fields_.find(attr);
    return it == fields_.end() ? nullptr : it->second.label;
}

core::Value SpecialSettingsDialog::current_list(std::string_view attr) const {
    // The draft comes first so that an editor opened twice continues from its last accepted list.
    if (const core::Value* drafted = draft_.get(attr)) return *drafted;
    return has_setting(attr) ? setting_value(stored_, attr) : core::Value();
}

// Conditions are joined by and, the allowed values within one by or. With a in {1, 2} and b in
// {true}, a = 2 with b ticked holds, while a = 3 fails whatever b is. A condition whose attr has
// no control in this dialog is passed over. A controlling field counts by its value even when it
// is disabled itself.
bool SpecialSettingsDialog::gate_holds(const FieldSpec& spec) const {
    for (const GateCondition& c : spec.gate) {
        const QWidget* w = control(c.attr);
        if (w == nullptr) continue;
        const core::Value now = controlling_value(w);
        bool allowed = false;
        for (const core::Value& v : c.allowed)
            allowed = allowed || (!now.is_none() && core::project::same_saved(v, now, core::project::Alike::by_value));
        if (!allowed) return false;
    }
    return true;
}

// One pass in any order is enough, because gates look at values and enabling a widget does not
// change its value.
void SpecialSettingsDialog::apply_gates() {
    for (const SpecItem& item : specs_) {
        const FieldSpec* spec = field_spec(item);
        if (spec == nullptr || spec->gate.empty()) continue;
        const Field& f = fields_.at(spec->attr);
        const bool on = gate_holds(*spec);
        // A box that stands for a setting that does not apply stays off.
        if (!(spec->kind == FieldKind::boolean && spec->disabled)) f.widget->setEnabled(on);
        f.label->setEnabled(on);
    }
}

std::optional<core::Value> SpecialSettingsDialog::read_field(const Field& f) const {
    const FieldSpec& spec = f.spec;
    switch (spec.kind) {
        case FieldKind::button:
            // A button holds no value; the list edited through it reaches commit() by way of
            // draft_.
            return std::nullopt;
        case FieldKind::choice:
            // Choices, and boxes not marked disabled in their spec, are read even when a gate has
            // greyed them out; a greyed number is left out and keeps its stored value.
            return controlling_value(f.widget);
        case FieldKind::boolean:
            if (spec.disabled) return std::nullopt;
            return core::Value(qobject_cast<QCheckBox*>(f.widget)->isChecked());
        case FieldKind::number:
            break;
    }
    auto* edit = qobject_cast<common::NumericLineEdit*>(f.widget);
    if (!edit->isEnabled()) return std::nullopt;
    const core::Value stored = setting_value(stored_, spec.attr);
    // Untouched text keeps the stored number bit for bit: the field shows
    // it rounded to six digits, and reading that back would change it.
    if (edit->text() == edit->property(FIRST_TEXT_PROPERTY).toString() && stored.is_number()) return stored;
    // Blank or unreadable text counts as 0. This also applies to an untouched field whose stored
    // value is no number.
    double typed = edit->numeric_value(0.0).value_or(0.0);
    if (!spec.dim.empty()) typed = core::units::from_display(units_, spec.dim, typed);
    // Rounding follows the unit conversion, so it acts on the stored unit. Halves go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (spec.integer) return core::Value(static_cast<long long>(round_half_even(typed)));
    return core::Value(typed);
}

void SpecialSettingsDialog::commit() {
    // Validation covers the whole form before anything is read, and stops at the first bad number
    // in form order, which gets the focus.
    for (const SpecItem& item : specs_) {
        const FieldSpec* spec = field_spec(item);
        if (spec == nullptr) continue;
        QWidget* w = fields_.at(spec->attr).widget;
        auto* edit = qobject_cast<common::NumericLineEdit*>(w);
        // A greyed field must not block OK, so it is not validated, and an invalid mark left from
        // an earlier attempt is cleared.
        if (!w->isEnabled()) {
            if (edit != nullptr && edit->property(common::INVALID_PROPERTY).toBool()) common::mark_field(edit, true);
            continue;
        }
        if (spec->kind == FieldKind::number && edit != nullptr && !edit->validate_value(true)) {
            edit->setFocus();
            return;
        }
    }
    core::Map values;
    for (const SpecItem& item : specs_) {
        const FieldSpec* spec = field_spec(item);
        if (spec == nullptr) continue;
        if (std::optional<core::Value> v = read_field(fields_.at(spec->attr))) values.set(spec->attr, std::move(*v));
    }
    // Drafted lists are added last and so win over a field value of the same attr. They must be in
    // before check and derive run, since those hooks see nothing but this map.
    for (const auto& [attr, v] : draft_) values.set(attr, v);
    if (hooks_.check) {
        // An empty refusal text counts as no refusal.
        if (const std::optional<QString> refusal = hooks_.check(values); refusal && !refusal->isEmpty()) {
            common::warning(this, title_, *refusal);
            return;
        }
    }
    // derive may add or change values, so it runs after the check has passed and before the
    // comparison, which then counts derived changes too.
    if (hooks_.derive) hooks_.derive(values);
    changed_ = values_differ(values, stored_);
    // With no difference the stored record itself is the result, so pressing OK on an untouched
    // form reports no change.
    edited_ = changed_ ? with_values(stored_, values) : stored_;
    accept();
}

// Cancel reports unchanged and hands back the stored settings, so a caller can use settings
// without looking at accepted first. The dialog is read after the modal run and must still exist
// then.
SettingsOutcome run_settings_dialog(SpecialSettingsDialog* dialog) {
    const int result = common::run_modal(dialog);
    SettingsOutcome out;
    out.accepted = result == QDialog::Accepted;
    out.changed = out.accepted && dialog->changed();
    out.settings = out.accepted ? dialog->edited() : dialog->stored();
    return out;
}

}  // namespace kelvara::ui::dialogs::special_settings
