// A dialog by keys as the application's dialog filter keeps it: Tab from
// the last button of a button box goes on to the first control (the box
// hands its focus to its first button and is no stop of its own), a dialog
// opens with the focus on its first field and again so after a button had
// it, a field the code chose keeps it, Tab leaves a multi-line text
// without typing a tab, and a table has a selected row from the opening so
// that the buttons acting on it are enabled and reached.
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/accessibility/default_button.h"

namespace kelvara::ui {
namespace {

void settle_keys() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A form: a line, a multi-line text, Edit above a table, then the box's
// Apply, Cancel and OK.
class KeysForm : public QDialog {
public:
    KeysForm() {
        auto* lay = new QVBoxLayout(this);
        name = new QLineEdit;
        name->setAccessibleName(QStringLiteral("Name"));
        notes = new QPlainTextEdit;
        notes->setAccessibleName(QStringLiteral("Notes"));
        edit = new QPushButton(QStringLiteral("Edit Row"));
        edit->setEnabled(false);
        table = new QTableWidget(3, 2);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 2; ++c) table->setItem(r, c, new QTableWidgetItem(QStringLiteral("cell")));
        }
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, edit,
                [this] { edit->setEnabled(table->selectionModel()->hasSelection()); });
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
        lay->addWidget(name);
        lay->addWidget(notes);
        lay->addWidget(edit);
        lay->addWidget(table);
        lay->addWidget(buttons);
    }
    QLineEdit* name;
    QPlainTextEdit* notes;
    QPushButton* edit;
    QTableWidget* table;
    QDialogButtonBox* buttons;
};

class DialogKeysFocus : public ::testing::Test {
protected:
    void SetUp() override {
        accessibility::install(QCoreApplication::instance());
        form.show();
        QApplication::setActiveWindow(&form);
        settle_keys();
    }
    static QWidget* tab(Qt::Key key = Qt::Key_Tab) {
        QTest::keyClick(QApplication::focusWidget(), key);
        settle_keys();
        return QApplication::focusWidget();
    }
    KeysForm form;
};

TEST_F(DialogKeysFocus, TabFromTheLastButtonGoesOnToTheFirstField) {
    // Round twice, as after a dialog opened from the form closed.
    for (int round = 0; round < 2; ++round) {
        form.name->setFocus(Qt::TabFocusReason);
        settle_keys();
        std::vector<QWidget*> seen{QApplication::focusWidget()};
        for (int i = 0; i < 12 && (seen.size() == 1 || seen.back() != form.name); ++i) seen.push_back(tab());
        ASSERT_EQ(seen.back(), form.name) << "round " << round << ": Tab never came back to the first field";
        EXPECT_EQ(seen.size(), 8u) << "name, notes, edit, table, three buttons and back";
        QWidget* last = seen[seen.size() - 2];
        EXPECT_EQ(last->parentWidget(), form.buttons);
        // And Shift+Tab from the first field reaches that last button.
        form.name->setFocus(Qt::TabFocusReason);
        settle_keys();
        EXPECT_EQ(tab(Qt::Key_Backtab), last);
    }
}

TEST_F(DialogKeysFocus, ADialogOpensOnItsFirstFieldAlsoAfterAButtonHadTheFocus) {
    EXPECT_EQ(QApplication::focusWidget(), form.name);
    form.buttons->button(QDialogButtonBox::Ok)->setFocus(Qt::TabFocusReason);
    settle_keys();
    form.hide();
    settle_keys();
    form.show();
    QApplication::setActiveWindow(&form);
    settle_keys();
    EXPECT_EQ(QApplication::focusWidget(), form.name);
}

TEST_F(DialogKeysFocus, AFieldTheCodeChoseKeepsTheFocus) {
    form.hide();
    settle_keys();
    form.notes->setFocus();
    form.show();
    QApplication::setActiveWindow(&form);
    settle_keys();
    EXPECT_EQ(QApplication::focusWidget(), form.notes);
}

TEST_F(DialogKeysFocus, TabLeavesAMultiLineTextWithoutTypingATab) {
    form.notes->setFocus(Qt::TabFocusReason);
    settle_keys();
    QTest::keyClicks(form.notes, QStringLiteral("two words"));
    EXPECT_EQ(tab(), form.edit);
    EXPECT_EQ(form.notes->toPlainText(), QStringLiteral("two words"));
}

TEST_F(DialogKeysFocus, ATableHasASelectedRowAndItsButtonIsReached) {
    EXPECT_TRUE(form.table->currentIndex().isValid());
    EXPECT_TRUE(form.table->selectionModel()->isRowSelected(form.table->currentRow(), {}));
    EXPECT_TRUE(form.edit->isEnabled());
    form.notes->setFocus(Qt::TabFocusReason);
    settle_keys();
    EXPECT_EQ(tab(), form.edit);
    EXPECT_EQ(tab(), form.table);
    // Tab leaves the table rather than walking its cells.
    EXPECT_EQ(tab()->parentWidget(), form.buttons);
}

}  // namespace
}  // namespace kelvara::ui
