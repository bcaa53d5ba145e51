// A choice cell of the Assign step chosen by keys on a real desktop, where
// the window manager gives the focus and the choice list is a window of its
// own: the list opens on F2 or Alt+Down, Enter chooses, Escape cancels, and
// the table has the focus again for the next arrow key.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "desktop_events.h"

#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/assign/assign_panel.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::answered;
using desktop::wait_for;

void press_where_focused(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr) << "nothing has the focus";
    QTest::keyClick(at, key, mods);
    answered();
}

TEST(TableKeysOnDesktop, AMaterialIsChosenByKeysAndTheTableKeepsTheFocus) {
    MainWindow win;
    win.showMaximized();
    ASSERT_TRUE(wait_for([&win] { return win.isVisible(); }));
    ASSERT_TRUE(win.file_actions().open(desktop::example("layered_sand_clay.kelv")));
    win.step_popups().set_active(Step::assign);
    auto& assign = dynamic_cast<panels::AssignPanel&>(win.panel(Step::assign));
    QTableWidget* t = assign.table();
    QWidget* popup = t->window();
    ASSERT_TRUE(wait_for([popup] { return popup->isVisible() && QApplication::activeWindow() == popup; }));

    // Onto the Material cell of the second layer by a click beside it and Right.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(1, 2)).center());
    answered();
    press_where_focused(Qt::Key_Right);
    ASSERT_EQ(t->currentColumn(), 3);
    ASSERT_EQ(QApplication::focusWidget(), t);
    auto* box = qobject_cast<QComboBox*>(t->cellWidget(1, 3));
    ASSERT_NE(box, nullptr);
    const int first = box->currentIndex();

    press_where_focused(Qt::Key_F2);
    ASSERT_TRUE(wait_for([box] { return box->view()->isVisible(); })) << "F2 opens the list";
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    ASSERT_TRUE(wait_for([box] { return !box->view()->isVisible(); }));
    wait_for([t] { return QApplication::focusWidget() == t; });
    EXPECT_EQ(box->currentIndex(), first + 1);
    const auto stored = win.document().project().layers[1].soil_idx;
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored + 1, first + 1);
    EXPECT_EQ(QApplication::focusWidget(), t) << "the table has the focus back";

    press_where_focused(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(wait_for([box] { return box->view()->isVisible(); })) << "Alt+Down opens the list";
    QTest::keyClick(box->view(), Qt::Key_Up);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(wait_for([box] { return !box->view()->isVisible(); }));
    wait_for([t] { return QApplication::focusWidget() == t; });
    EXPECT_EQ(box->currentIndex(), first + 1) << "Escape chose nothing";
    EXPECT_EQ(QApplication::focusWidget(), t);

    // The next arrow key moves on through the cells.
    press_where_focused(Qt::Key_Up);
    EXPECT_EQ(t->currentRow(), 0);
    EXPECT_EQ(t->currentColumn(), 3);
    win.step_popups().close_all(true);
}

}  // namespace
}  // namespace kelvara::ui::main_window
