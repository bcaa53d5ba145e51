// What the section editor's dialog tests share: a dialog over one section,
// finishing an edit in a field as the form hears it, and typing and
// choosing in the dialog on the screen as a person does.
#pragma once

#include <memory>
#include <string>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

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

// Brings up the tab of the dialog that holds w, by a click on it.
inline void open_tab_of(SectionEditorDialog& d, QWidget* w) {
    QTabWidget* tabs = d.tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(w)) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_EQ(tabs->currentIndex(), i);
            return;
        }
    }
}

// Types a text into a field as a person does: click, select all, type,
// Tab (Enter would press the dialog's default button, OK).
inline void type_into(SectionEditorDialog& d, QWidget* w, const QString& text) {
    ASSERT_NE(w, nullptr);
    open_tab_of(d, w);
    QWidget* target = w;
    if (auto* spin = qobject_cast<QSpinBox*>(w)) target = spin;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Tab);
}

// Picks an item of a combo box from its opened list with the mouse.
inline void choose(SectionEditorDialog& d, QComboBox* combo, const QString& data) {
    ASSERT_NE(combo, nullptr);
    open_tab_of(d, combo);
    const int i = combo->findData(data);
    ASSERT_GE(i, 0) << data.toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex index = view->model()->index(i, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    ASSERT_EQ(combo->currentIndex(), i) << data.toStdString();
}

inline QString text_of(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit ? edit->text() : QString();
}

}  // namespace kelvara::ui::dialogs::section_editor::test_support
