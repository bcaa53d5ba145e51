// A dialog that grows after it opened, by the program's own resize or by
// its content's least size, is kept on its screen's free area: moved the
// least that brings its frame back, cut to the area with its content
// scrolling where it outgrew the area, and left where it is where it still
// fits. Both while it opens and once the person works in it.
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::window_keeper {
namespace {

enum class Growth { wider, taller, content_wider, content_past_the_screen, within_the_screen };

struct GrowthCase {
    const char* what;
    Growth growth;
    // The frame lands where it was: the dialog still fits there.
    bool stays_put;
    // The content outgrew the free area and scrolls.
    bool scrolls;
};

const GrowthCase GROWTH_CASES[] = {
    {"resized wider past the right", Growth::wider, false, false},
    {"resized taller past the bottom", Growth::taller, false, false},
    {"its content's least width past the right", Growth::content_wider, false, false},
    {"its content larger than the free area", Growth::content_past_the_screen, false, true},
    {"grown but fitting where it is", Growth::within_the_screen, true, false},
};

TEST(WindowKeeperGrowth, ADialogThatGrowsAfterItOpenedStaysOnTheScreen) {
    const std::unique_ptr<QObject> keeper(install_window_keeper(qApp));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool opening : {true, false}) {
        for (const GrowthCase& c : GROWTH_CASES) {
            const std::string what = std::string(c.what) + (opening ? ", while opening" : ", after the opening");
            QDialog dialog;
            auto* lay = new QVBoxLayout(&dialog);
            auto* content = new QLabel(QStringLiteral("content"));
            auto* field = new QLineEdit;
            lay->addWidget(content);
            lay->addWidget(field);
            lay->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
            // Right of the middle and below it, with room to grow a little.
            dialog.resize(area.width() / 3, area.height() / 3);
            dialog.move(area.left() + area.width() / 2, area.top() + area.height() / 2);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << what;
            QCoreApplication::processEvents();
            if (!opening) QTest::keyClick(field, Qt::Key_A);
            const QRect before = dialog.frameGeometry();
            ASSERT_TRUE(area.contains(before)) << what;
            switch (c.growth) {
                case Growth::wider:
                    dialog.resize(area.width() * 2 / 3, dialog.height());
                    break;
                case Growth::taller:
                    dialog.resize(dialog.width(), area.height() * 2 / 3);
                    break;
                case Growth::content_wider:
                    content->setMinimumWidth(area.width() * 2 / 3);
                    break;
                case Growth::content_past_the_screen:
                    content->setMinimumSize(area.width() + 100, area.height() + 100);
                    break;
                case Growth::within_the_screen:
                    dialog.resize(dialog.width() + 20, dialog.height() + 20);
                    break;
            }
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            const QRect frame = dialog.frameGeometry();
            EXPECT_TRUE(area.contains(frame)) << what << ": frame at (" << frame.x() << ", " << frame.y() << "), "
                                              << frame.width() << " x " << frame.height();
            EXPECT_GT(frame.width() * frame.height(), before.width() * before.height()) << what;
            if (c.stays_put) {
                EXPECT_EQ(frame.topLeft(), before.topLeft()) << what;
            }
            const auto* scroll = dialog.findChild<QScrollArea*>();
            EXPECT_EQ(scroll != nullptr && scroll->isAncestorOf(content), c.scrolls) << what;
        }
    }
}

// The window manager answers a growth in its own time, and can put the grown
// frame where the window stood before, past the free area's edge: that
// answer is undone. A place it reports later, partly past a side where the
// person may have dragged it, is theirs.
TEST(WindowKeeperGrowth, TheManagersAnswerToAGrowthLiesOnTheScreenAndLaterPlacesAreThePersons) {
    const std::unique_ptr<QObject> keeper(install_window_keeper(qApp));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    auto* field = new QLineEdit;
    (new QVBoxLayout(&dialog))->addWidget(field);
    dialog.resize(area.width() / 3, area.height() / 3);
    dialog.move(area.left() + area.width() / 2, area.top() + area.height() / 4);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(field, Qt::Key_A);
    const QPoint stood = dialog.frameGeometry().topLeft();
    dialog.resize(area.width() * 2 / 3, dialog.height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(area.contains(dialog.frameGeometry()));
    // As the manager frames the grown window: where it stood.
    dialog.windowHandle()->setFramePosition(stood);
    QCoreApplication::processEvents();
    const QRect answered = dialog.frameGeometry();
    EXPECT_TRUE(area.contains(answered)) << "frame at (" << answered.x() << ", " << answered.y() << "), "
                                         << answered.width() << " x " << answered.height();
    const QPoint dragged(area.right() - dialog.width() / 2, area.top() + 40);
    dialog.windowHandle()->setFramePosition(dragged);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), dragged);
}

}  // namespace
}  // namespace kelvara::ui::window_keeper
