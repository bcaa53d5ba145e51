#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/main_window/input_filters.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

// One window with a box of each kind that the wheel may not change unfocused.
struct Boxes {
    Boxes() {
        auto* layout = new QVBoxLayout(&window);
        combo = new QComboBox;
        combo->addItems({"a", "b", "c"});
        combo->setCurrentIndex(1);
        spin = new QSpinBox;
        spin->setValue(5);
        dspin = new QDoubleSpinBox;
        dspin->setValue(5.0);
        other = new QLineEdit;
        for (QWidget* w : std::vector<QWidget*>{combo, spin, dspin, other}) layout->addWidget(w);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    QComboBox* combo;
    QSpinBox* spin;
    QDoubleSpinBox* dspin;
    QLineEdit* other;
};

// Rolls the wheel one notch down over w, through the application's filters.
void roll(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

TEST(InputFilters, TheWheelChangesAValueBoxOnlyWhenItHasFocus) {
    Boxes b;
    WheelFocusFilter filter(nullptr, [](QWidget*) {});
    qApp->installEventFilter(&filter);
    b.other->setFocus();
    roll(b.combo);
    roll(b.spin);
    roll(b.dspin);
    EXPECT_EQ(b.combo->currentIndex(), 1);
    EXPECT_EQ(b.spin->value(), 5);
    EXPECT_DOUBLE_EQ(b.dspin->value(), 5.0);

    for (QWidget* w : std::vector<QWidget*>{b.combo, b.spin, b.dspin}) {
        w->setFocus();
        ASSERT_TRUE(w->hasFocus());
        roll(w);
    }
    EXPECT_EQ(b.combo->currentIndex(), 2);
    EXPECT_EQ(b.spin->value(), 4);
    EXPECT_DOUBLE_EQ(b.dspin->value(), 4.0);
    qApp->removeEventFilter(&filter);
}

TEST(InputFilters, OnlyAValueBoxWithoutFocusLosesTheWheel) {
    Boxes b;
    WheelFocusFilter filter(nullptr, [](QWidget*) {});
    b.other->setFocus();
    const QPointF at(1, 1);
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_TRUE(filter.eventFilter(b.spin, &wheel));
    EXPECT_FALSE(filter.eventFilter(b.other, &wheel));
    EXPECT_FALSE(filter.eventFilter(&b.window, &wheel));
    QObject plain;
    EXPECT_FALSE(filter.eventFilter(&plain, &wheel));
}

TEST(InputFilters, TheFirstAltShowsTheUnderlinesForGoodAndIsNotSwallowed) {
    MnemonicStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_UnderlineShortcut), 0);
    WheelFocusFilter filter(nullptr, [](QWidget*) {});
    QWidget target;
    QKeyEvent other_key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(filter.eventFilter(&target, &other_key));
    EXPECT_EQ(style.styleHint(QStyle::SH_UnderlineShortcut), 0);

    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(filter.eventFilter(&target, &alt));
    EXPECT_EQ(style.styleHint(QStyle::SH_UnderlineShortcut), 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(filter.eventFilter(&target, &release));
    // Every style made later reads the same switch.
    MnemonicStyle later;
    EXPECT_EQ(later.styleHint(QStyle::SH_UnderlineShortcut), 1);
    // Other hints are the base style's.
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons),
              style.baseStyle()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons));
}

TEST(InputFilters, EveryShownWindowGetsTheTitleBarAndNoChildDoes) {
    std::vector<QWidget*> given;
    WheelFocusFilter filter(nullptr, [&](QWidget* w) { given.push_back(w); });
    qApp->installEventFilter(&filter);
    QDialog dialog;
    auto* child = new QLineEdit(&dialog);
    dialog.show();
    qApp->removeEventFilter(&filter);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], &dialog);
    (void)child;
}

TEST(InputFilters, TheMnemonicStyleIsInstalledOnTheApplicationOnce) {
    install_mnemonic_style();
    MnemonicStyle* first = installed_mnemonic_style();
    ASSERT_NE(first, nullptr);
    install_mnemonic_style();
    EXPECT_EQ(installed_mnemonic_style(), first);
    // The application's style answers the switch (through the style sheet
    // style when a sheet is set).
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_UnderlineShortcut),
              MnemonicStyle::underlines_shown() ? 1 : 0);
}

// A theme change that replaces the application's style takes the proxy
// with it; installing again puts it back instead of leaving every menu
// underlined.
TEST(InputFilters, TheMnemonicStyleComesBackAfterTheStyleWasReplaced) {
    install_mnemonic_style();
    ASSERT_NE(installed_mnemonic_style(), nullptr);
    QApplication::setStyle(QStringLiteral("Fusion"));
    EXPECT_EQ(installed_mnemonic_style(), nullptr);
    install_mnemonic_style();
    ASSERT_NE(installed_mnemonic_style(), nullptr);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_UnderlineShortcut), MnemonicStyle::underlines_shown() ? 1 : 0);
}

// The main window owns the application's filter: while it lives the wheel
// spares unfocused boxes in every window, and with it the filter goes.
TEST(InputFilters, TheMainWindowInstallsTheFilterForItsLifetime) {
    Boxes b;
    b.other->setFocus();
    {
        MainWindow window;
        ASSERT_NE(qobject_cast<WheelFocusFilter*>(window.findChild<WheelFocusFilter*>()), nullptr);
        EXPECT_EQ(window.findChild<WheelFocusFilter*>()->parent(), &window);
        roll(b.spin);
        EXPECT_EQ(b.spin->value(), 5);
    }
    roll(b.spin);
    EXPECT_EQ(b.spin->value(), 4);
}

}  // namespace
}  // namespace kelvara::ui::main_window
