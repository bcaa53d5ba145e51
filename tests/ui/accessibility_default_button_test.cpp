/*
 * Checks which push button a dialog offers as its default, and how the application-wide filter
 * applies that choice to dialogs once they are shown. Several tests call align_default_button on a
 * dialog that is never shown, then compare the text it returns with the isDefault flags it leaves
 * behind; an empty text means that the call made no button the default. primary_button and
 * has_input_field are also tested on their own. The last two tests call install and run the event
 * loop, where fields get their accessible names as well.
 */
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/accessibility/default_button.h"

namespace kelvara::ui::accessibility {
namespace {

// The dialog is a plain member and the parent of everything the helpers make, so the raw pointers
// they return need no delete.
class DefaultButton : public ::testing::Test {
protected:
    DefaultButton() : layout(new QVBoxLayout(&dialog)) {}
    // A push button whose parent is a QDialog starts with autoDefault on, which the test of that
    // flag counts on.
    QPushButton* button(const QString& text) {
        auto* b = new QPushButton(text, &dialog);
        layout->addWidget(b);
        return b;
    }
    QDialogButtonBox* box() {
        auto* b = new QDialogButtonBox(&dialog);
        layout->addWidget(b);
        return b;
    }
    // Declared ahead of layout: members are built in that order, and the layout's constructor
    // takes this dialog as its parent.
    QDialog dialog;
    QVBoxLayout* layout;
};

TEST_F(DefaultButton, AcceptRoleBeatsASideButtonThatComesFirst) {
    QPushButton* side = button("Add Section");
    side->setDefault(true);
    QDialogButtonBox* b = box();
    b->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(align_default_button(&dialog), "OK");
    EXPECT_TRUE(b->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_FALSE(side->isDefault());
}

TEST_F(DefaultButton, RolePriorityWithinABoxAndBoxOrder) {
    QDialogButtonBox* first = box();
    QPushButton* apply = first->addButton("Use", QDialogButtonBox::ApplyRole);
    QDialogButtonBox* second = box();
    second->addButton("Go", QDialogButtonBox::AcceptRole);
    // The first box decides, although it has just an ApplyRole button and the second has an
    // AcceptRole one: roles are compared inside one box, not across boxes.
    EXPECT_EQ(primary_button(&dialog), apply);

    QDialog other;
    auto* lay = new QVBoxLayout(&other);
    auto* b = new QDialogButtonBox(&other);
    lay->addWidget(b);
    b->addButton("Yes please", QDialogButtonBox::YesRole);
    QPushButton* accept = b->addButton("Fine", QDialogButtonBox::AcceptRole);
    EXPECT_EQ(primary_button(&other), accept);
}

TEST_F(DefaultButton, PrimaryTextsByPriorityWithMnemonicsRemoved) {
    struct Case {
        QStringList texts;
        int expected;  // index into texts, -1 for none
    };
    // Rank beats position: in the first case OK at index 1 wins over Apply at index 0. Matching is
    // case-sensitive, so "Ok" is no primary text, while "O&&K" still matches OK once its
    // ampersands are gone. The close texts are taken when nothing better is there, as with "Help"
    // beside "Close Window".
    const std::vector<Case> cases = {
        {{"Apply", "OK"}, 1},
        {{"Cancel", "&OK"}, 1},
        {{"Ok", "Cancel"}, -1},
        {{"O&&K"}, 0},
        {{"Close", "="}, 1},
        {{"Find Next", "Close Window"}, 0},
        {{"Help", "Close Window"}, 1},
    };
    for (const Case& c : cases) {
        QDialog d;
        auto* lay = new QVBoxLayout(&d);
        QList<QPushButton*> made;
        for (const QString& t : c.texts) {
            made.append(new QPushButton(t, &d));
            lay->addWidget(made.back());
        }
        EXPECT_EQ(primary_button(&d), c.expected < 0 ? nullptr : made[c.expected]) << c.texts.join('|').toStdString();
    }
}

TEST_F(DefaultButton, AnEditableFieldKeepsCloseFromBecomingTheDefault) {
    button("Add Layer")->setDefault(true);
    QPushButton* close = button("Close");
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    // Close is turned down while the field is editable, and Add Layer loses the default it had
    // instead of keeping it.
    EXPECT_EQ(align_default_button(&dialog), "");
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) EXPECT_FALSE(b->isDefault());

    // The unary plus turns each lambda into a plain function pointer, giving the braced list the
    // single element type it needs.
    for (auto disable : {+[](QLineEdit* e) { e->setReadOnly(true); }, +[](QLineEdit* e) { e->setEnabled(false); },
                         +[](QLineEdit* e) { e->hide(); }}) {
        // Undoes the previous round's change, so that one state at a time is tested.
        edit->setReadOnly(false);
        edit->setEnabled(true);
        edit->setVisible(true);
        disable(edit);
        EXPECT_EQ(align_default_button(&dialog), "Close");
        EXPECT_TRUE(close->isDefault());
        close->setDefault(false);
    }
}

TEST_F(DefaultButton, ReadOnlySpinBoxCountsAsAFieldAndAReadOnlyViewerDoesNot) {
    button("Close");
    auto* viewer = new QPlainTextEdit(&dialog);
    viewer->setReadOnly(true);
    layout->addWidget(viewer);
    EXPECT_FALSE(has_input_field(&dialog));
    auto* spin = new QSpinBox(&dialog);
    // Unlike the read-only line edit of the Close test, a read-only spin box still counts.
    spin->setReadOnly(true);
    layout->addWidget(spin);
    EXPECT_TRUE(has_input_field(&dialog));
}

TEST_F(DefaultButton, APrimaryWithoutAutoDefaultLeavesNoDefaultAndKeepsItsFlags) {
    QPushButton* side = button("Add Section");
    side->setDefault(true);
    QPushButton* ok = button("OK");
    // OK has a primary text, but with autoDefault off it is not promoted. The call neither turns
    // the flag on nor falls back to side.
    ok->setAutoDefault(false);
    EXPECT_EQ(align_default_button(&dialog), "");
    EXPECT_FALSE(side->isDefault());
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_TRUE(side->autoDefault());
}

TEST_F(DefaultButton, HiddenButtonsAreNoCandidatesDisabledOnesAre) {
    QPushButton* hidden_ok = button("OK");
    hidden_ok->hide();
    QPushButton* apply = button("Apply");
    // Were hidden buttons considered, OK would win over Apply; being disabled does not rule Apply
    // out.
    apply->setEnabled(false);
    EXPECT_EQ(align_default_button(&dialog), "Apply");
    EXPECT_TRUE(apply->isDefault());
    EXPECT_FALSE(hidden_ok->isDefault());
}

TEST_F(DefaultButton, StandardDialogsAndOtherWidgetsAreLeftAlone) {
    QMessageBox box(QMessageBox::Warning, "Invalid input", "x", QMessageBox::Ok | QMessageBox::Cancel);
    // A QMessageBox is a QDialog too, so without an exception its AcceptRole button would take the
    // default from Cancel.
    box.setDefaultButton(QMessageBox::Cancel);
    EXPECT_EQ(align_default_button(&box), "");
    EXPECT_TRUE(qobject_cast<QPushButton*>(box.button(QMessageBox::Cancel))->isDefault());
    QWidget plain;
    EXPECT_EQ(align_default_button(&plain), "");
    EXPECT_EQ(align_default_button(nullptr), "");
}

TEST_F(DefaultButton, TheInstalledFilterNamesAndAlignsEachShownDialogOnce) {
    QObject* app = QCoreApplication::instance();
    install(app);
    QObject* filter = app->property(FILTER_MARKER_PROPERTY).value<QObject*>();
    ASSERT_NE(filter, nullptr);
    // A second install keeps the filter that the property already points to.
    install(app);
    EXPECT_EQ(app->property(FILTER_MARKER_PROPERTY).value<QObject*>(), filter);
    install(nullptr);

    dialog.setWindowTitle("Section");
    QPushButton* side = button("Add Section");
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    QDialogButtonBox* b = box();
    b->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    dialog.show();
    // Several passes, so that events posted during one pass are delivered in the next.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(b->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_FALSE(side->isDefault());
    EXPECT_EQ(edit->accessibleName(), "Section");

    // Deleted before the event loop runs again, so whatever showing it left queued must cope with
    // the dialog being gone.
    auto* doomed = new QDialog;
    doomed->show();
    delete doomed;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(DefaultButton, APageShownLaterAndAFieldBuiltLaterAreNamedToo) {
    install(QCoreApplication::instance());
    auto* tabs = new QTabWidget(&dialog);
    layout->addWidget(tabs);
    auto* first = new QWidget;
    auto* first_row = new QHBoxLayout(first);
    first_row->addWidget(new QLabel("Depth:"));
    auto* depth = new QLineEdit;
    first_row->addWidget(depth);
    auto* second = new QWidget;
    auto* second_row = new QHBoxLayout(second);
    second_row->addWidget(new QLabel("Cohesion:"));
    auto* cohesion = new QLineEdit;
    second_row->addWidget(cohesion);
    tabs->addTab(first, "One");
    tabs->addTab(second, "Two");
    dialog.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(depth->accessibleName(), "Depth");
    EXPECT_TRUE(cohesion->accessibleName().isEmpty()) << "its page was hidden";
    tabs->setCurrentIndex(1);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(cohesion->accessibleName(), "Cohesion");

    // A field that replaces another while the window is open (a rebuilt form).
    delete first_row->itemAt(1)->widget();
    // The deleted field's item has left the layout, so this one lands next to "Depth:" again. It
    // is added while the other page is current.
    auto* rebuilt = new QLineEdit;
    first_row->addWidget(rebuilt);
    tabs->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt->accessibleName(), "Depth");
}

}  // namespace
}  // namespace kelvara::ui::accessibility
