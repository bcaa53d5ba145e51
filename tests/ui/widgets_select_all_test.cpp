/*
 * Sends focus, mouse and key events to line edits, spin boxes and combos, and checks when their
 * whole text becomes selected. Keyboard entry selects through a queued call, so the tests call
 * settle before reading the selection. Mouse entry only sets a property on the line edit, and the
 * release that follows uses it up to select the text. The filter is installed in SetUp, before any
 * event is sent.
 */
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/common/select_all.h"

namespace kelvara::ui::common {
namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class SelectAllOnEntry : public ::testing::Test {
protected:
    void SetUp() override {
        install_select_all_on_entry(QCoreApplication::instance());
        edit.setText("12.5");
        edit.deselect();
    }
    // Delivers the event directly, so the test picks the reason and no window has to be shown or
    // active.
    static void focus_in(QWidget* w, Qt::FocusReason reason) {
        QFocusEvent ev(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(w, &ev);
    }
    // An unset property reads as false here, the same as a cleared one.
    static bool marked(QLineEdit* e) { return e->property(SELECT_AFTER_CLICK_PROPERTY).toBool(); }
    QLineEdit edit;
};

TEST_F(SelectAllOnEntry, KeyboardEntrySelectsTheWholeText) {
    for (Qt::FocusReason reason :
         {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ShortcutFocusReason, Qt::OtherFocusReason}) {
        edit.deselect();
        focus_in(&edit, reason);
        settle();
        EXPECT_EQ(edit.selectedText(), "12.5") << reason;
        EXPECT_FALSE(marked(&edit));
    }
}

TEST_F(SelectAllOnEntry, FirstClickSelectsOnReleaseAndASecondClickPlacesTheCursor) {
    focus_in(&edit, Qt::MouseFocusReason);
    EXPECT_TRUE(marked(&edit));
    EXPECT_FALSE(edit.hasSelectedText());
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(edit.selectedText(), "12.5");
    EXPECT_FALSE(marked(&edit));
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_FALSE(edit.hasSelectedText());
}

TEST_F(SelectAllOnEntry, APartialSelectionDraggedDuringTheFirstClickStays) {
    focus_in(&edit, Qt::MouseFocusReason);
    // Stands in for a drag over "12" of "12.5"; the release must find a selection and leave it,
    // yet still clear the mark.
    edit.setSelection(0, 2);
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(edit.selectedText(), "12");
    EXPECT_FALSE(marked(&edit));
}

TEST_F(SelectAllOnEntry, KeyPressAndFocusOutDropTheClickMark) {
    focus_in(&edit, Qt::MouseFocusReason);
    // Shift alone types nothing, so the mark is dropped by the key press itself and not by a
    // change of text.
    QTest::keyPress(&edit, Qt::Key_Shift);
    EXPECT_FALSE(marked(&edit));
    focus_in(&edit, Qt::MouseFocusReason);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_FALSE(marked(&edit));
}

TEST_F(SelectAllOnEntry, ReturningToTheWindowSelectsOnlyAnUneditedField) {
    focus_in(&edit, Qt::ActiveWindowFocusReason);
    settle();
    EXPECT_EQ(edit.selectedText(), "12.5");
    EXPECT_TRUE(marked(&edit));

    QLineEdit edited;
    edited.setText("3");
    // Must follow setText, which resets the modified flag.
    edited.setModified(true);
    focus_in(&edited, Qt::ActiveWindowFocusReason);
    settle();
    EXPECT_FALSE(edited.hasSelectedText());
    EXPECT_FALSE(marked(&edited));
}

TEST_F(SelectAllOnEntry, ReadOnlyFieldsAndPlainCombosAreLeftAlone) {
    edit.setReadOnly(true);
    focus_in(&edit, Qt::MouseFocusReason);
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    focus_in(&edit, Qt::ActiveWindowFocusReason);
    focus_in(&edit, Qt::OtherFocusReason);
    settle();
    EXPECT_FALSE(edit.hasSelectedText());
    // Stricter than marked(): the property must not exist at all, not merely be false.
    EXPECT_FALSE(edit.property(SELECT_AFTER_CLICK_PROPERTY).isValid());

    QComboBox fixed;
    fixed.addItem("a");
    EXPECT_EQ(SelectAllFilter::text_box(&fixed), nullptr);
}

TEST_F(SelectAllOnEntry, SpinBoxesAndEditableCombosMarkTheirInnerLineEdit) {
    QSpinBox spin;
    spin.setValue(42);
    QLineEdit* inner = SelectAllFilter::text_box(&spin);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parentWidget(), &spin);
    // The event goes to the spin box, but the mark lands on the line edit inside it.
    focus_in(&spin, Qt::MouseFocusReason);
    EXPECT_TRUE(marked(inner));

    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("soft clay");
    ASSERT_EQ(SelectAllFilter::text_box(&combo), combo.lineEdit());
    focus_in(&combo, Qt::TabFocusReason);
    settle();
    EXPECT_EQ(combo.lineEdit()->selectedText(), "soft clay");
}

TEST_F(SelectAllOnEntry, AFieldDestroyedBeforeTheQueuedSelectIsSkipped) {
    auto* doomed = new QLineEdit("x");
    SelectAllFilter::select_all_later(doomed);
    // The select is still queued here and comes up in settle, when the field is gone; getting past
    // that is the whole check.
    delete doomed;
    settle();
    SUCCEED();
}

}  // namespace
}  // namespace kelvara::ui::common
