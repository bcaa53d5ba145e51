/*
 * Triggers the window's two help entries and checks what each leaves behind. The manual is a child
 * widget that stays on screen, so it is looked up in the window itself; About is modal, so a
 * recording host takes its place and the test reads the title and text that the host noted.
 */
#include <QMessageBox>

#include "main_window_frame_fixture.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/manual/manual_dialog.h"
#include "ui/main_window/about.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowHelp = testing_support::FrameTest;

// Records the dialogs run modally instead of showing them.
class MainWindowHelpRecordingHost : public common::DialogHost {
public:
    // Returns at once without an event loop, so a modal call cannot block the test. Only a
    // QMessageBox adds to texts, so its indexes match those of titles only while each dialog run
    // is one.
    int exec_dialog(QDialog& dialog) override {
        titles << dialog.windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) texts << box->text();
        return QDialog::Accepted;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest&) override { return QMessageBox::Ok; }

    QStringList titles;
    QStringList texts;
};

TEST_F(MainWindowHelp, ManualIsMadeOnceAndShownAgain) {
    show_help(*win);
    QWidget* manual = manual_of(*win);
    ASSERT_NE(qobject_cast<dialogs::manual::ManualDialog*>(manual), nullptr);
    EXPECT_TRUE(manual->isVisible());
    EXPECT_EQ(manual->windowTitle(), QStringLiteral("Kelvara Manual"));
    // The pointer is used again below, so closing must hide the dialog and not delete it.
    manual->close();
    EXPECT_FALSE(manual->isVisible());
    show_help(*win);
    EXPECT_EQ(manual_of(*win), manual);
    EXPECT_TRUE(manual->isVisible());
    EXPECT_EQ(win->findChildren<dialogs::manual::ManualDialog*>().size(), 1);
}

TEST_F(MainWindowHelp, AboutRunsThroughTheDialogHost) {
    MainWindowHelpRecordingHost host;
    common::ScopedDialogHost scope(host);
    QAction* about = entry(QStringLiteral("&Help"), QStringLiteral("About"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    ASSERT_EQ(host.titles.size(), 1);
    EXPECT_EQ(host.titles[0], QStringLiteral("About Kelvara"));
    EXPECT_TRUE(host.texts[0].contains(QStringLiteral("1.0.4")));
}

}  // namespace
}  // namespace kelvara::ui::main_window
