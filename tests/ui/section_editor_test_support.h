// What the section editor's dialog tests share: a dialog over one section,
// and finishing an edit in a field as the form hears it.
#pragma once

#include <memory>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "core/base/value.h"
#include "core/sections/registry.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"

namespace kelvara::ui::dialogs::section_editor::test_support {

inline core::Section section_of(const std::string& type, const std::string& units = "SI", core::Map extra = {}) {
    core::Section s;
    s.name = "S";
    s.type_key = type;
    s.params = core::sections::default_params(type, units);
    for (auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

inline std::unique_ptr<SectionEditorDialog> dialog_for(const core::Section& s, EditorContext c = {}) {
    return std::make_unique<SectionEditorDialog>(c, s);
}

inline std::unique_ptr<SectionEditorDialog> dialog_for(const std::string& type, core::Map extra = {},
                                                       const std::string& units = "SI") {
    EditorContext c;
    c.units = units;
    return dialog_for(section_of(type, units, std::move(extra)), c);
}

// Types text into a line edit and finishes the edit, as leaving the field does.
inline void finish_typing(QWidget* w, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (edit == nullptr) return;
    edit->setText(text);
    edit->setModified(true);
    emit edit->editingFinished();
}

// Chooses the item with that data in a combo box of the form.
inline void pick(QWidget* w, const QString& data) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(combo->findData(data));
}

inline void tick(QWidget* w, bool on) {
    if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(on);
}

inline void spin_to(QWidget* w, int value) {
    if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(value);
}

inline QString text_of(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit ? edit->text() : QString();
}

}  // namespace kelvara::ui::dialogs::section_editor::test_support
