#include <chrono>
#include <cstddef>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "support/event_waits.h"
#include "support/run_hold.h"
#include "support/time_bounds.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {
namespace {

using namespace std::chrono_literals;

// Waits until the user's cancel reaches the engine's flag, then stops as the
// engine does; gives up after a while so that a broken cancel fails the test
// instead of hanging it.
int wait_for_cancel() {
    const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
    while (!core::CANCEL_EVENT.is_set()) {
        if (std::chrono::steady_clock::now() > give_up) return -1;
        std::this_thread::sleep_for(5ms);
    }
    throw core::Cancelled(core::CANCEL_MESSAGE);
}

int held_then(const kelvara::testing::RunHold& hold, int value) {
    hold.work();
    return value;
}

void press_key(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(w, &press);
}

TEST(BackgroundWorker, QuickRunReturnsItsResultWithoutDialogAndLeavesNothingBehind) {
    int ticks_with_dialog = 0;
    // Over before its first tick, however late that comes.
    const int out = run_in_background(nullptr, QStringLiteral("Quick"), [] { return 42; },
                                      [&](QProgressDialog* d) { ticks_with_dialog += d != nullptr; });
    EXPECT_EQ(out, 42);
    EXPECT_EQ(ticks_with_dialog, 0);
    EXPECT_FALSE(background_run_active());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) != nullptr && w->isVisible());
}

TEST(BackgroundWorker, TheFunctionsOwnExceptionReachesTheCallerAfterCleanUp) {
    EXPECT_THROW(
        {
            try {
                run_in_background(nullptr, QStringLiteral("Failing"), []() -> int { throw core::ValueError("bad input"); });
            } catch (const core::ValueError& e) {
                EXPECT_STREQ(e.what(), "bad input");
                throw;
            }
        },
        core::ValueError);
    EXPECT_FALSE(background_run_active());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Runs counted by the thread that carries them out.
thread_local int runs_on_this_thread = 0;

// A chain of analyses hands one run after another to the worker: they all
// run on one thread, which keeps what it built (caches, allocator) from one
// run to the next, never on the window's, also after a run that failed.
TEST(BackgroundWorker, RunsOneAfterAnotherShareOneWorkerThread) {
    const auto count = [] { return ++runs_on_this_thread; };
    const int first = run_in_background(nullptr, QStringLiteral("First"), count);
    EXPECT_THROW(run_in_background(nullptr, QStringLiteral("Failing"), []() -> int { throw core::ValueError("bad"); }),
                 core::ValueError);
    const int second = run_in_background(nullptr, QStringLiteral("Second"), count);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(runs_on_this_thread, 0);
}

TEST(BackgroundWorker, ASecondRunDuringARunIsRefusedAndTheFirstGoesOn) {
    std::string refusal;
    bool active_inside = false;
    kelvara::testing::RunHold hold;
    const int out = run_in_background(nullptr, QStringLiteral("First"), [&hold] { return held_then(hold, 7); },
                                      [&](QProgressDialog*) {
                                          const kelvara::testing::RunHold::LetGo go(hold);
                                          active_inside = background_run_active();
                                          if (!refusal.empty()) return;
                                          try {
                                              run_in_background(nullptr, QStringLiteral("Second"), [] { return 0; });
                                              refusal = "admitted";
                                          } catch (const RunInProgress& e) {
                                              refusal = e.what();
                                          }
                                      });
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(active_inside);
    EXPECT_EQ(refusal, "Second: other work (First) is still running.");
}

TEST(BackgroundWorker, ATickCallbackThatThrowsDoesNotDisturbTheRun) {
    int calls = 0;
    kelvara::testing::RunHold hold;
    const int out = run_in_background(nullptr, QStringLiteral("Noisy"), [&hold] { return held_then(hold, 3); },
                                      [&](QProgressDialog*) {
                                          if (++calls == 2) hold.let_go();
                                          throw std::runtime_error("tick broke");
                                      });
    EXPECT_EQ(out, 3);
    EXPECT_GE(calls, 2);  // the callback is called again after it threw
}

// How the user cancels a slow run through its progress dialog.
enum class CancelBy { CancelButton, ClosingTheDialog };

class BackgroundWorkerCancel : public ::testing::TestWithParam<CancelBy> {};

TEST_P(BackgroundWorkerCancel, TheDialogAppearsAfterTheDelayAndCancelEndsTheRun) {
    QWidget parent;
    QString label;
    QString window_title;
    const auto t0 = std::chrono::steady_clock::now();
    double first_dialog_s = -1;
    auto on_tick = [&](QProgressDialog* d) {
        if (d == nullptr || first_dialog_s >= 0) return;
        first_dialog_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        label = d->labelText();
        window_title = d->windowTitle();
        if (GetParam() == CancelBy::CancelButton) {
            QPushButton* cancel = d->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
            cancel->click();
        } else {
            d->close();
        }
    };
    try {
        run_in_background(&parent, QStringLiteral("Slow run"), wait_for_cancel, on_tick);
        ADD_FAILURE() << "the cancelled run returned";
    } catch (const Cancelled& e) {
        EXPECT_STREQ(e.what(), "Slow run was cancelled.");
    }
    EXPECT_GT(first_dialog_s, 0.6);
    EXPECT_EQ(label, QStringLiteral("Slow run \u2014 computing\u2026"));
    EXPECT_EQ(window_title, QStringLiteral("Slow run"));
    EXPECT_FALSE(core::CANCEL_EVENT.is_set());
    // The next run is not stopped by the earlier cancel.
    EXPECT_EQ(run_in_background(&parent, QStringLiteral("After"), [] { return 5; }), 5);
}

INSTANTIATE_TEST_SUITE_P(Ways, BackgroundWorkerCancel,
                         ::testing::Values(CancelBy::CancelButton, CancelBy::ClosingTheDialog));

// A cancel that reaches the engine's flag while the function is still
// working wins over whatever the function then does.
struct LateCancelCase {
    const char* name;
    int (*fn)();
};

class BackgroundWorkerLateCancel : public ::testing::TestWithParam<LateCancelCase> {};

TEST_P(BackgroundWorkerLateCancel, TheRunEndsCancelledAndItsOutcomeIsDropped) {
    try {
        run_in_background(nullptr, QStringLiteral("Late"), GetParam().fn);
        ADD_FAILURE() << "the cancelled run returned";
    } catch (const Cancelled& e) {
        EXPECT_STREQ(e.what(), "Late was cancelled.");
    }
    EXPECT_FALSE(core::CANCEL_EVENT.is_set());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BackgroundWorkerLateCancel,
    ::testing::Values(LateCancelCase{"completed",
                                   [] {
                                       core::CANCEL_EVENT.set();
                                       return 1;
                                   }},
                    LateCancelCase{"threw_another_error",
                                   []() -> int {
                                       core::CANCEL_EVENT.set();
                                       throw core::ValueError("stopped half way");
                                   }}),
    [](const ::testing::TestParamInfo<LateCancelCase>& i) { return std::string(i.param.name); });

// Work that made its change for good before the cancel came (a file put
// in place) ends as it ended; a cancel before that point still stops it.
TEST(BackgroundWorker, ACancelAfterTheWorkCommittedComesTooLate) {
    EXPECT_EQ(run_in_background(nullptr, QStringLiteral("Committed"), [] {
                  core::CANCEL_EVENT.commit();
                  core::CANCEL_EVENT.set();
                  return 7;
              }),
              7);
    EXPECT_FALSE(core::CANCEL_EVENT.is_set());
    EXPECT_FALSE(core::CANCEL_EVENT.committed());
    EXPECT_THROW(run_in_background(nullptr, QStringLiteral("Not yet"),
                                   [] {
                                       core::CANCEL_EVENT.set();
                                       core::CANCEL_EVENT.commit();
                                       throw core::ValueError("failed after the request");
                                   }),
                 Cancelled);
}

TEST(BackgroundWorker, ACancelLeftOverFromBeforeTheRunDoesNotStopIt) {
    core::CANCEL_EVENT.set();
    EXPECT_EQ(run_in_background(nullptr, QStringLiteral("Fresh"), [] { return core::CANCEL_EVENT.is_set() ? 0 : 1; }), 1);
}

TEST(BackgroundWorker, TheDialogClosingAtTheEndOfACompletedRunIsNoCancel) {
    // Until the dialog has appeared; nobody cancels.
    bool saw_dialog = false;
    kelvara::testing::RunHold hold;
    const int out = run_in_background(nullptr, QStringLiteral("Long"), [&hold] { return held_then(hold, 9); },
                                      [&](QProgressDialog* d) {
                                          saw_dialog = saw_dialog || d != nullptr;
                                          if (saw_dialog) hold.let_go();
                                      });
    EXPECT_TRUE(saw_dialog);
    EXPECT_EQ(out, 9);
    EXPECT_FALSE(core::CANCEL_EVENT.is_set());
}

// A key typed at a field of a window of the start reaches it at once, as
// it is typed, while its clicks and close are refused; a window made in
// the run takes both.
TEST(BackgroundWorker, FieldsOfTheStartTakeTheirTypingAtOnceButNoClickWhileNewOnesTakeBoth) {
    QLineEdit existing;
    existing.show();
    QLineEdit* created = nullptr;
    bool existing_still_open = false;
    bool move_passed = false;
    QString typed_in_run;
    kelvara::testing::RunHold hold;
    run_in_background(nullptr, QStringLiteral("Locked"), [&hold] { return held_then(hold, 0); },
                      [&](QProgressDialog*) {
                          const kelvara::testing::RunHold::LetGo go(hold);
                          if (created != nullptr) return;
                          press_key(&existing);
                          typed_in_run = existing.text();
                          QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                            Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(&existing, &click);
                          QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton,
                                           Qt::NoButton, Qt::NoModifier);
                          move_passed = !existing.eventFilter(&existing, &move) &&
                                        QApplication::sendEvent(&existing, &move);
                          existing.close();
                          existing_still_open = existing.isVisible();
                          created = new QLineEdit;
                          created->show();
                          press_key(created);
                      });
    EXPECT_EQ(typed_in_run, QStringLiteral("a"));
    EXPECT_TRUE(existing_still_open);
    EXPECT_TRUE(move_passed);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->text(), QStringLiteral("a"));
    delete created;
    // Nothing more arrives after the run, and the field takes its keys as
    // ever.
    QCoreApplication::processEvents();
    EXPECT_EQ(existing.text(), QStringLiteral("a"));
    press_key(&existing);
    EXPECT_EQ(existing.text(), QStringLiteral("aa"));
}

TEST(BackgroundWorker, TheLockHoldsBackActionsAndShortcutsOfLockedWindowsButNotMovement) {
    QWidget window;
    auto* child = new QLineEdit(&window);
    QObject loose;  // no window at all
    InputLock lock;
    QWidget later;
    EXPECT_TRUE(lock.is_frozen(&window));
    EXPECT_TRUE(lock.is_frozen(child));
    EXPECT_TRUE(lock.is_frozen(&loose));
    EXPECT_FALSE(lock.is_frozen(&later));

    QKeyEvent override_key(QEvent::ShortcutOverride, Qt::Key_F9, Qt::NoModifier);
    override_key.ignore();
    EXPECT_TRUE(lock.eventFilter(child, &override_key));
    EXPECT_TRUE(override_key.isAccepted());  // so that no shortcut fires from it
    QEvent hover(QEvent::HoverEnter);
    EXPECT_FALSE(lock.eventFilter(child, &hover));
    QEvent close(QEvent::Close);
    EXPECT_FALSE(lock.eventFilter(&loose, &close));  // a close to a non-window passes
    EXPECT_TRUE(lock.eventFilter(&window, &close));
}

// A window that existed when the lock was made and is gone during the run
// (an earlier run's progress dialog, deleted late) leaves its memory to
// the next: an allocator hands a freed block to a new object of its size.
// A progress dialog made there during the run (this run's own) is not one
// the lock holds: its Cancel is pressed. The dialogs are made in one block
// of storage, as the allocator would place them.
TEST(BackgroundWorker, AWindowMadeWhereALockedOneWasTakesItsInput) {
    alignas(QProgressDialog) std::byte storage[sizeof(QProgressDialog)];
    auto* gone = new (storage) QProgressDialog;
    gone->show();
    InputLock lock;
    EXPECT_TRUE(lock.is_frozen(gone));
    gone->~QProgressDialog();
    auto* dialog = new (storage) QProgressDialog;
    dialog->show();
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(lock.is_frozen(dialog));
    EXPECT_FALSE(lock.is_frozen(cancel));
    EXPECT_FALSE(lock.is_frozen(dialog->windowHandle()));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(lock.eventFilter(cancel, &press));
    EXPECT_FALSE(lock.eventFilter(dialog->windowHandle(), &press));
    dialog->~QProgressDialog();
}

// Each press by which a person turns to the run's progress dialog (a
// button, the dialog's frame, a finger, a pen): the keys typed at the
// dialog after it are for the dialog, where before it they went on to the
// field typed in as the run began.
struct Turn {
    const char* name;
    QEvent::Type type;
    friend void PrintTo(const Turn& turn, std::ostream* out) { *out << turn.name; }
};

std::unique_ptr<QEvent> press_of(QEvent::Type type) {
    const QPointF at(4, 4);
    switch (type) {
        case QEvent::TouchBegin:
            return std::make_unique<QTouchEvent>(type, QPointingDevice::primaryPointingDevice());
        case QEvent::TabletPress:
            return std::make_unique<QTabletEvent>(type, QPointingDevice::primaryPointingDevice(), at, at, 0.5, 0.0F,
                                                  0.0F, 0.0F, 0.0, 0.0F, Qt::NoModifier, Qt::LeftButton,
                                                  Qt::LeftButton);
        default:
            return std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    }
}

class TurnToTheProgress : public ::testing::TestWithParam<Turn> {};

TEST_P(TurnToTheProgress, TheKeysAfterAPressOnTheDialogAreForIt) {
    QLineEdit field;
    field.show();
    field.activateWindow();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    InputLock lock;
    QProgressDialog dialog;
    dialog.show();
    lock.dialog = &dialog;
    QKeyEvent before(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(lock.eventFilter(&dialog, &before));
    EXPECT_EQ(field.text(), QStringLiteral("a")) << "the key typed past the dialog missed the field";
    const std::unique_ptr<QEvent> press = press_of(GetParam().type);
    EXPECT_FALSE(lock.eventFilter(&dialog, press.get())) << "the dialog refused the press";
    QKeyEvent after(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_FALSE(lock.eventFilter(&dialog, &after)) << "the key after the press was held from the dialog";
    EXPECT_EQ(field.text(), QStringLiteral("a")) << "the key after the press went to the field";
}

INSTANTIATE_TEST_SUITE_P(Presses, TurnToTheProgress,
                         ::testing::Values(Turn{"AButton", QEvent::MouseButtonPress},
                                           Turn{"TheFrame", QEvent::NonClientAreaMouseButtonPress},
                                           Turn{"AFinger", QEvent::TouchBegin}, Turn{"APen", QEvent::TabletPress}),
                         [](const ::testing::TestParamInfo<Turn>& info) { return std::string(info.param.name); });

// Where the window system gives each window it puts on the screen the
// keyboard (a Wayland compositor), a slow run's progress is a panel inside
// the window typed in: the keyboard stays with the field, the keys typed
// reach it, and the panel's Cancel still takes a click.
TEST(BackgroundWorker, WhereAWindowShownTakesTheKeyboardTheProgressIsAPanelOfTheWindow) {
    ArrivingWindows& arriving = ArrivingWindows::instance();
    const bool before = arriving.mapping_takes_keyboard();
    arriving.set_mapping_takes_keyboard(true);
    QWidget host;
    host.resize(400, 300);
    auto* field = new QLineEdit(&host);
    host.show();
    QApplication::setActiveWindow(&host);
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    bool panel_seen = false;
    bool a_window = true;
    bool inside = false;
    QString name;
    bool field_kept_keyboard = false;
    auto on_tick = [&](QProgressDialog* d) {
        if (d == nullptr || panel_seen) return;
        panel_seen = true;
        a_window = d->isWindow();
        inside = d->window() == &host && host.rect().contains(d->geometry());
        name = d->accessibleName();
        QTest::keyClick(host.windowHandle(), 'x');
        field_kept_keyboard = QApplication::activeWindow() == &host && QApplication::focusWidget() == field;
        QPushButton* cancel = d->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    bool cancelled = false;
    try {
        run_in_background(&host, QStringLiteral("Slow run"), wait_for_cancel, on_tick);
    } catch (const Cancelled&) {
        cancelled = true;
    }
    arriving.set_mapping_takes_keyboard(before);
    ASSERT_TRUE(panel_seen);
    EXPECT_FALSE(a_window) << "the progress is a window of its own";
    EXPECT_TRUE(inside);
    EXPECT_EQ(name, QStringLiteral("Slow run"));
    EXPECT_TRUE(field_kept_keyboard);
    EXPECT_EQ(field->text(), QStringLiteral("x"));
    EXPECT_TRUE(cancelled) << "the panel's Cancel did not stop the run";
}

}  // namespace
}  // namespace kelvara::ui::runs
