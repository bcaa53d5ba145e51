// The single-value fields of the panels: number, text and choice boxes tied
// to one field of the project, each commit through the panel's edit entry.
// The field is read afresh from the document at every commit, so a binding
// outlives any replacement of the project.
#include <algorithm>
#include <memory>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/base/unit_labels.h"

namespace kelvara::ui::panels {

namespace {

const char* const REFUSED_NUMBER = "Correct the highlighted numeric value before continuing.";

}  // namespace

// An empty dim marks a plain number, which is shown as stored; otherwise the value is converted to
// the project's current units. The commit in bind_number compares typed text with this same
// result, so both must go on using one formatting.
QString StepPanel::display_text(double stored, std::string_view dim) const {
    const std::string& units = document().project().options.units;
    const double shown = dim.empty() ? stored : core::units::to_display(units, dim, stored);
    return number_text(shown);
}

// Takes the project as an argument, so the text can be asked for a project other than the
// document's current one. No result means the box was never bound, while an empty string is a
// bound number with no stored value.
std::optional<QString> StepPanel::bound_text(const QLineEdit* box, const core::Project& p) const {
    for (const auto& [bound, shown] : bound_)
        if (bound == box) return shown(p);
    return std::nullopt;
}

// Registers how the box's text is derived from a project, then connects two handlers that share
// the refused flag: one commits when editing ends, the other takes the refusal message back once
// the text has been corrected.
void StepPanel::bind_number(common::NumericLineEdit* box, NumberField field) {
    // The getter and the dimension are copied here because field itself is moved into the commit
    // handler further down.
    bound_.emplace_back(box, [this, get = field.get, dim = field.dim](const core::Project& p) {
        const std::optional<double> stored = get(p);
        return stored ? display_text(*stored, dim) : QString();
    });
    // The refusal in the status line speaks of the entries marked for
    // correction: once the correction of a refused one (typed, emptied or
    // refilled) leaves none marked, it goes.
    auto refused = std::make_shared<bool>(false);
    QObject::connect(box, &QLineEdit::textChanged, box, [this, box, refused] {
        if (!*refused || box->property(common::INVALID_PROPERTY).toBool()) return;
        *refused = false;
        // The search covers the whole window: while another box is still marked, the message
        // stays, even though this box is now in order.
        if (common::first_invalid_field(box->window()) == nullptr)
            host().withdraw_status(QString::fromLatin1(REFUSED_NUMBER));
    });
    QObject::connect(box, &QLineEdit::editingFinished, box, [this, box, refused, field = std::move(field)] {
        document::ProjectDocument& doc = document();
        // Editing also finishes when a box loses the focus, which can happen while the program
        // itself is filling or restoring; such an event must not become an edit.
        if (doc.filling() || doc.restoring()) return;
        if (!box->validate_value(true)) {
            *refused = true;
            host().set_status(QString::fromLatin1(REFUSED_NUMBER));
            return;
        }
        const QString text = box->text().trimmed();
        std::optional<double> v = box->numeric_value();
        const std::optional<double> stored = field.get(doc.project());
        if (v && !field.dim.empty()) {
            // A text that still shows the stored value is no edit: reading
            // the rounded display back would shift the stored number.
            if (stored && text == display_text(*stored, field.dim).trimmed()) return;
            // Only a text that differs from the shown value gets here, so the conversion to stored
            // units never runs on an untouched number. A plain number skips both steps and is
            // compared directly below.
            v = core::units::from_display(doc.project().options.units, field.dim, *v);
        }
        // The empty value is in stored units, so it is put in after the conversion. With an empty
        // value of 0 and 5 stored, clearing the box stores 0, which is then written into the box.
        // Without an empty value, v stays none and the setter receives that.
        const bool emptied = !v && text.isEmpty() && field.empty.has_value();
        if (emptied) v = field.empty;
        if (stored == v) return;
        if (!edit([&field, v](core::Project& p) { field.set(p, v); }, Then::nothing)) return;
        if (emptied) {
            // The guard marks this write as a fill, so that handlers which ask filling() don't
            // take it for typing.
            const document::ProjectDocument::Guard filling(doc, document::ProjectDocument::Guard::filling);
            box->setText(display_text(*field.empty, field.dim));
        }
        host().redraw();
    });
}

// The text is compared and stored exactly as typed, without trimming, so an added trailing space
// counts as an edit. The change holds references to locals of the handler and must therefore run
// before edit returns.
void StepPanel::bind_text(QLineEdit* box, std::function<std::string(const core::Project&)> get,
                          std::function<void(core::Project&, const std::string&)> set) {
    bound_.emplace_back(box, [get](const core::Project& p) { return QString::fromStdString(get(p)); });
    QObject::connect(box, &QLineEdit::editingFinished, box, [this, box, get = std::move(get), set = std::move(set)] {
        const document::ProjectDocument& doc = document();
        if (doc.filling() || doc.restoring()) return;
        const std::string text = box->text().toStdString();
        if (get(doc.project()) == text) return;
        edit([&set, &text](core::Project& p) { set(p, text); }, Then::nothing);
    });
}

// Each entry shows its label and carries the stored value as item data, so labels can be reworded
// without touching the project. The width moves only one of the two limits: 150 gives a range of
// 150 to 240, and 300 gives 180 to 300.
QComboBox* StepPanel::combo(const std::vector<std::pair<std::string, QString>>& choices,
                            std::function<std::string(const core::Project&)> get,
                            std::function<void(core::Project&, const std::string&)> set, int width) {
    auto* box = new QComboBox;
    box->setMinimumWidth(std::min(180, width));
    box->setMaximumWidth(std::max(240, width));
    for (const auto& [value, label] : choices) box->addItem(label, QString::fromStdString(value));
    // A stored value that is not among the choices leaves the first entry showing. The edit
    // handler is connected further down, so this initial selection writes nothing to the project.
    const int at = box->findData(QString::fromStdString(get(document().project())));
    if (at >= 0) box->setCurrentIndex(at);
    box->setToolTip(box->currentText());
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& t) { box->setToolTip(t); });
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [this, box, set = std::move(set)](int) {
        // Losing the focus never changes the entry, so a restore does not
        // silence the choice; a fill does.
        if (document().filling()) return;
        const std::string value = box->currentData().toString().toStdString();
        edit([&set, &value](core::Project& p) { set(p, value); }, Then::nothing);
    });
    return box;
}

// The row's layout takes the widget over as a child of the row. A unit label is made and
// registered for re-titling only when the key has a suffix at this moment; otherwise the row stays
// without one.
QWidget* StepPanel::field_row(const QString& label, QWidget* widget, std::string_view unit_key) {
    auto* row = new QWidget;
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    auto* caption = new QLabel(label + QStringLiteral(":"), row);
    caption->setObjectName(QStringLiteral("FieldLabel"));
    caption->setMinimumWidth(190);
    lay->addWidget(caption);
    lay->addWidget(widget);
    // The caption is a separate label, so its text is also given to the widget for screen readers,
    // unless the caller has already named it.
    if (widget->accessibleName().isEmpty()) widget->setAccessibleName(label);
    if (!unit_key.empty()) {
        const QString suffix = units(unit_key);
        if (!suffix.isEmpty()) {
            auto* unit = new QLabel(suffix, row);
            unit->setObjectName(QStringLiteral("UnitLabel"));
            lay->addWidget(unit);
            host().unit_labels().add_label(unit, std::string(unit_key));
        }
    }
    lay->addStretch(1);
    return row;
}

std::pair<QGroupBox*, QVBoxLayout*> StepPanel::group_box(const QString& title) {
    auto* box = new QGroupBox(title);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(9, 9, 9, 9);
    lay->setSpacing(6);
    return {box, lay};
}

common::NumericLineEdit* StepPanel::number_box(const QString& value, int width, const QString& placeholder) {
    auto* box = new common::NumericLineEdit(value, nullptr, std::nullopt, std::nullopt, true);
    // The width asked for is a wish with a floor: 80 still gives 104, while 150 is kept.
    box->setFixedWidth(std::max(104, width));
    if (!placeholder.isEmpty()) common::show_blank_value(box, placeholder);
    return box;
}

}  // namespace kelvara::ui::panels
