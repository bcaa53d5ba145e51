/*
 * Runs the dialog, message box and title bar helpers with nobody at the keyboard. Most dialog
 * tests install a scripted host for the length of a scope, so run_modal and the message functions
 * get canned answers, and the recorded requests can then be compared. Deletion of a dialog is
 * deferred, so the tests flush it by hand before they look at a QPointer. Two of the title bar
 * tests pass a lambda as the attribute setter and check what it receives. The tests build widgets,
 * so a QApplication has to exist before they run.
 */
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/common/dialogs.h"
#include "ui/common/title_bar.h"

namespace kelvara::ui::common {
namespace {

void run_deferred_deletes() {
    // A null receiver covers all objects of this thread. No event loop runs in the test body, so
    // without this call a dialog given to deleteLater would stay alive and the QPointer checks
    // would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Answers dialogs and message boxes without showing them.
class ScriptedHost : public DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        if (throw_on_exec) throw std::runtime_error("exec failed");
        // Finishes the dialog as a real run would: it is hidden, its result is set and finished()
        // is emitted.
        dialog.done(dialog_result);
        return dialog_result;
    }
    QMessageBox::StandardButton show_message(const MessageRequest& request) override {
        requests.push_back(request);
        return answer;
    }

    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a 7 coming out of run_modal can
    // only be the host's own result.
    int dialog_result = 7;
    bool throw_on_exec = false;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::vector<MessageRequest> requests;
};

TEST(CommonDialogs, RunModalDeletesTheDialogAfterTheCallerReadsIt) {
    ScriptedHost host;
    // Declared after the host and so destroyed before it; the installed host never dangles.
    ScopedDialogHost scope(host);
    QWidget parent;
    auto* dialog = new QDialog(&parent);
    auto* field = new QLineEdit(QStringLiteral("kept"), dialog);
    const QPointer<QDialog> watch(dialog);

    EXPECT_EQ(run_modal(dialog), 7);
    ASSERT_TRUE(watch);  // still readable until the event loop turns
    EXPECT_EQ(field->text(), QStringLiteral("kept"));
    run_deferred_deletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(parent.findChildren<QDialog*>().isEmpty());
}

TEST(CommonDialogs, RunModalDeletesTheDialogWhenRunningItFails) {
    ScriptedHost host;
    host.throw_on_exec = true;
    ScopedDialogHost scope(host);
    QWidget parent;
    // The only handle on the dialog is the QPointer, which turns null by itself once the dialog is
    // destroyed.
    const QPointer<QDialog> watch(new QDialog(&parent));
    EXPECT_THROW(run_modal(watch.data()), std::runtime_error);
    run_deferred_deletes();
    EXPECT_TRUE(watch.isNull());
}

TEST(CommonDialogs, ASelfDeletingDialogRunsWithTheStandardHost) {
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QDialog> watch(dialog);
    // Has to be queued before run_modal, which blocks. The zero timer fires once the dialog's own
    // event loop turns, and accept() then ends that loop.
    QTimer::singleShot(0, dialog, &QDialog::accept);
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    run_deferred_deletes();
    EXPECT_TRUE(watch.isNull());
}

TEST(CommonDialogs, MessageBoxesGoThroughTheInstalledHost) {
    DialogHost* const standard = &dialog_host();
    {
        ScriptedHost host;
        ScopedDialogHost scope(host);
        EXPECT_EQ(&dialog_host(), &host);
        // The request offers only Ok, yet Yes comes back: the host's answer is passed on without
        // being matched against the buttons.
        EXPECT_EQ(information(nullptr, QStringLiteral("Saved"), QStringLiteral("Done.")), QMessageBox::Yes);
        host.answer = QMessageBox::No;
        EXPECT_EQ(question(nullptr, QStringLiteral("Close"), QStringLiteral("Discard changes?")), QMessageBox::No);
        warning(nullptr, QStringLiteral("W"), QStringLiteral("w"));
        critical(nullptr, QStringLiteral("C"), QStringLiteral("c"));

        // Fatal on purpose, since the indexing below would run past the end of a shorter vector.
        ASSERT_EQ(host.requests.size(), 4u);
        EXPECT_EQ(host.requests[0].kind, MessageKind::Information);
        EXPECT_EQ(host.requests[0].title, QStringLiteral("Saved"));
        EXPECT_EQ(host.requests[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(host.requests[1].kind, MessageKind::Question);
        EXPECT_EQ(host.requests[1].text, QStringLiteral("Discard changes?"));
        EXPECT_EQ(host.requests[1].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(host.requests[2].kind, MessageKind::Warning);
        EXPECT_EQ(host.requests[3].kind, MessageKind::Critical);
    }
    EXPECT_EQ(&dialog_host(), standard);
}

TEST(CommonDialogs, ScopedHostsNest) {
    ScriptedHost outer;
    ScriptedHost inner;
    ScopedDialogHost a(outer);
    {
        ScopedDialogHost b(inner);
        EXPECT_EQ(&dialog_host(), &inner);
    }
    EXPECT_EQ(&dialog_host(), &outer);
}

// One recorded setter call. It keeps the value and not the pointer, because the pointed-to data
// need not outlive the call.
struct AttributeCall {
    std::uintptr_t window;
    std::uint32_t attribute;
    std::int32_t value;
    std::uint32_t size;
};

TEST(CommonTitleBar, AttributesAreSetInOrderAsFourByteValues) {
    std::vector<AttributeCall> calls;
    detail::apply_white_title_bar(42, [&](std::uintptr_t w, std::uint32_t a, const void* v, std::uint32_t s) {
        calls.push_back({w, a, *static_cast<const std::int32_t*>(v), s});
    });
    ASSERT_EQ(calls.size(), 3u);
    const std::pair<std::uint32_t, std::int32_t> expected[] = {{33, 1}, {35, 0xFFFFFF}, {36, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].window, 42u);
        EXPECT_EQ(calls[i].attribute, expected[i].first);
        EXPECT_EQ(calls[i].value, expected[i].second);
        EXPECT_EQ(calls[i].size, 4u);
    }
}

TEST(CommonTitleBar, AnErrorSkipsTheRemainingCallsSilently) {
    int calls = 0;
    // The first call succeeds and the second throws, so the counter stops at 2 and the third
    // attribute is never tried. The exception must not reach the caller.
    EXPECT_NO_THROW(detail::apply_white_title_bar(1, [&](std::uintptr_t, std::uint32_t, const void*, std::uint32_t) {
        if (++calls == 2) throw std::runtime_error("no window manager");
    }));
    EXPECT_EQ(calls, 2);
}

TEST(CommonTitleBar, WithoutTheWindowManagerNothingHappens) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kelvara"));
    window.show();
    EXPECT_NO_THROW(white_title_bar(&window));
    EXPECT_NO_THROW(white_title_bar(nullptr));
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace kelvara::ui::common
