// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch the tabs of
// every tabbed window, whatever control on it has the focus, and never
// change the value of that control (a combo box stepped its choice on
// Ctrl+PageDown and kept Ctrl+Tab for its own search).
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "section_editor_test_support.h"
#include "tools_test_support.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"

namespace kelvara::ui {
namespace {

using main_window::MainWindow;
using main_window::Step;

// What the control shows, to tell that a key left it alone.
QString value_of(QWidget* w) {
    // The cast that succeeds picks the reading, so a new kind of control needs its own branch. A
    // button that isn't checkable reads "off".
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QTableWidget*>(w))
        return QStringLiteral("%1,%2 of %3").arg(t->currentRow()).arg(t->currentColumn()).arg(t->rowCount());
    if (qobject_cast<QTabBar*>(w) != nullptr) return QString();
    return QStringLiteral("?");
}

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int step;
};

// Shift+Tab is listed under both Key_Tab and Key_Backtab because Qt can report it either way; both
// must step back.
const Key KEYS[] = {
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
    {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"Ctrl+Shift+Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
    {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
};

// Each key on the control: the tab widget steps one tab on, the control's
// value stays.
void expect_switches(QTabWidget& tabs, QWidget* control, const QString& what) {
    // A fatal assertion here returns from this helper alone, so the calling test goes on with its
    // next control. It also catches a null from first_on_page.
    ASSERT_NE(control, nullptr) << what.toStdString();
    int page = -1;
    // Finds the page that holds the control. The tab bar and controls outside the tab widget lie
    // on no page, so page stays -1 and the current tab becomes the start.
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i)->isAncestorOf(control)) page = i;
    if (page < 0) page = tabs.currentIndex();
    for (const Key& k : KEYS) {
        // Going back to the start page for each key keeps the steps from adding up and shows the
        // control again; a widget on a hidden page can't take the focus.
        tabs.setCurrentIndex(page);
        test::settle();
        QWidget* window = control->window();
        // A widget has the focus only while its window is active, so the window is activated
        // first.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        control->setFocus(Qt::TabFocusReason);
        test::settle();
        ASSERT_TRUE(control->hasFocus()) << what.toStdString();
        const QString before = value_of(control);
        QTest::keyClick(control, k.key, k.mods);
        test::settle();
        const int n = tabs.count();
        // % keeps the sign in C++, hence the added n: with 3 tabs, a step of -1 from page 0 gives
        // (-1 + 3) % 3 = 2, and a step of 1 from page 2 gives 0.
        EXPECT_EQ(tabs.currentIndex(), ((page + k.step) % n + n) % n) << k.name << " on " << what.toStdString();
        EXPECT_EQ(value_of(control), before) << k.name << " on " << what.toStdString();
    }
}

template <typename W>
W* first_on_page(QTabWidget& tabs, const std::function<bool(W*)>& fits = {}) {
    // Asks for isEnabled and not for visibility, because controls on the pages behind are hidden
    // until expect_switches brings their page up. An empty fits accepts any enabled W.
    for (int i = 0; i < tabs.count(); ++i)
        for (W* w : tabs.widget(i)->findChildren<W*>())
            if (w->isEnabled() && (!fits || fits(w))) return w;
    return nullptr;
}

TEST(TabSwitchKeys, TheSectionEditorsTabsFromEveryKindOfControl) {
    MainWindow win;
    const auto editor = dialogs::section_editor::test_support::dialog_for("round_concrete");
    dialogs::section_editor::SectionEditorDialog& d = *editor;
    test::show_now(d);
    QTabWidget& tabs = *d.tabs();
    // With two tabs a step forward and a step back land on the same tab; it takes three to tell
    // the directions apart.
    ASSERT_GE(tabs.count(), 3);
    expect_switches(tabs, d.field("bar_size"), QStringLiteral("Bar Size"));
    expect_switches(tabs, d.field("bundle"), QStringLiteral("Bar/Bundle Options"));
    expect_switches(tabs, first_on_page<QLineEdit>(tabs), QStringLiteral("a field"));
    expect_switches(tabs, first_on_page<QCheckBox>(tabs), QStringLiteral("a check box"));
    expect_switches(tabs, tabs.tabBar(), QStringLiteral("the tab bar"));
    expect_switches(tabs, d.type_combo(), QStringLiteral("the Type choice, above the tabs"));
    QPushButton* cancel = nullptr;
    for (QDialogButtonBox* box : d.findChildren<QDialogButtonBox*>()) cancel = box->button(QDialogButtonBox::Cancel);
    expect_switches(tabs, cancel, QStringLiteral("Cancel"));
}

TEST(TabSwitchKeys, TheLoadingPopUpsTabsFromEveryKindOfControl) {
    // Declared before win so that the host outlives the window, which is destroyed first.
    test::ScriptedHost host;
    const common::ScopedDialogHost scope(host);
    MainWindow win;
    win.show();
    win.step_popups().set_active(Step::loading);
    test::settle();
    QWidget* popup = win.step_popups().popup(Step::loading);
    ASSERT_NE(popup, nullptr);
    auto* tabs = popup->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    expect_switches(*tabs, first_on_page<QTableWidget>(*tabs), QStringLiteral("a load table"));
    expect_switches(*tabs, first_on_page<QComboBox>(*tabs), QStringLiteral("a choice"));
    expect_switches(*tabs, first_on_page<QCheckBox>(*tabs), QStringLiteral("a check box"));
    expect_switches(*tabs, tabs->tabBar(), QStringLiteral("the tab bar"));
    // Reached even when a check inside expect_switches failed, but not after a failed ASSERT in
    // this body.
    win.step_popups().close_all(true);
}

}  // namespace
}  // namespace kelvara::ui
