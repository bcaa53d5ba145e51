// Keys typed while a run works, through the window system into a dialog's
// fields, and text an input method composes meanwhile: typing shows in the
// field at once, while the run still works, and so does Tab moving the
// keyboard on; a key that acts on the dialog (Return pressing the default
// button, Escape closing it, Space pressing a button) acts on nothing until
// the run is over, and then does what it does, once. Keys take effect in
// the order typed: what is typed after such a key waits with it, and goes
// after it (nowhere, and told so, once it has closed the dialog).
#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/runs/runs.h"
#include "history_window_fixture.h"
#include "support/event_waits.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/step_panel.h"
#include "ui/common/select_all.h"
#include "ui/runs/analysis_run.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::runs {
namespace {

// One thing typed during the run: a key through the window system, or the
// text an input method commits to the field that has the keyboard.
struct Typed {
    int key = 0;
    QString composed;
};

Typed key(int k) { return {k, {}}; }
Typed composed(const QString& text) { return {0, text}; }

// What the dialog shows: its fields, whether it is up, and which field has
// the keyboard ("" when none of them).
struct Seen {
    QString line;
    QString notes;
    bool open = true;
    QString focus;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "line \"" << s.line.toStdString() << "\", notes \"" << s.notes.toStdString() << "\", "
        << (s.open ? "open" : "closed") << ", keyboard in \"" << s.focus.toStdString() << "\"";
}

struct Case {
    const char* name;
    const char* typed_in;  // "line", "notes" or "cancel"
    std::vector<Typed> typed;
    Seen during;
    Seen after;
    QDialog::DialogCode result;
    // Keys told as not taken, their field gone by then.
    int not_taken = 0;
};

class KeysDuringARun : public ::testing::TestWithParam<Case> {};

TEST_P(KeysDuringARun, TypingShowsAtOnceAndKeysThatActWaitForTheEnd) {
    const Case& c = GetParam();
    QDialog dialog;
    auto* lay = new QVBoxLayout(&dialog);
    auto* line = new QLineEdit;
    line->setObjectName(QStringLiteral("line"));
    auto* notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("notes"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    lay->addWidget(line);
    lay->addWidget(notes);
    lay->addWidget(buttons);
    int accepted = 0;
    int rejected = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&accepted] { ++accepted; });
    QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    const QLatin1String typed_in(c.typed_in);
    (typed_in == QLatin1String("line") ? static_cast<QWidget*>(line)
     : typed_in == QLatin1String("notes") ? static_cast<QWidget*>(notes)
                                          : cancel)
        ->setFocus();
    const auto seen = [&] {
        QWidget* focus = QApplication::focusWidget();
        return Seen{line->text(), notes->toPlainText(), dialog.isVisible(),
                    focus != nullptr && dialog.isAncestorOf(focus) ? focus->objectName() : QString()};
    };

    std::atomic<bool> typed{false};
    Seen during;
    bool typed_in_run = false;
    int not_taken = 0;
    const QMetaObject::Connection told =
        QObject::connect(&RunEndKeys::instance(), &RunEndKeys::not_taken, [&not_taken] { ++not_taken; });
    run_in_background(nullptr, QStringLiteral("Run Analysis"),
                      [&typed] {
                          while (!typed.load()) std::this_thread::yield();
                      },
                      [&](QProgressDialog*) {
                          if (typed) return;
                          for (const Typed& t : c.typed) {
                              if (!t.composed.isEmpty()) {
                                  QInputMethodEvent commit;
                                  commit.setCommitString(t.composed);
                                  QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
                              } else {
                                  QTest::keyClick(dialog.windowHandle(), static_cast<Qt::Key>(t.key));
                              }
                          }
                          typed_in_run = background_run_active();
                          during = seen();
                          typed = true;
                      });
    ASSERT_TRUE(typed_in_run) << c.name;
    EXPECT_EQ(during, c.during) << c.name << ": while the run works";
    ASSERT_TRUE(kelvara::testing::wait_until([] { return !RunEndKeys::instance().pending(); })) << c.name;
    QCoreApplication::processEvents();
    EXPECT_EQ(seen(), c.after) << c.name << ": after the run";
    EXPECT_EQ(dialog.result(), c.result) << c.name;
    EXPECT_EQ(accepted + rejected, c.after.open ? 0 : 1) << c.name << ": the dialog closes once";
    EXPECT_EQ(not_taken, c.not_taken) << c.name;
    QObject::disconnect(told);
}

const QString NIHON = QStringLiteral("\u306b\u307b\u3093");
const QString CIRCUMFLEXED = QStringLiteral("\u00ea");

std::vector<Case> cases() {
    const QString typed_after_dead_key = QStringLiteral("x\u00eay");
    return {
        {"ComposedTextInTheLine", "line", {composed(NIHON)}, {NIHON, {}, true, "line"}, {NIHON, {}, true, "line"},
         QDialog::Rejected},
        {"LettersAroundADeadKeysLetterInTheNotes", "notes", {key(Qt::Key_X), composed(CIRCUMFLEXED), key(Qt::Key_Y)},
         {{}, typed_after_dead_key, true, "notes"}, {{}, typed_after_dead_key, true, "notes"}, QDialog::Rejected},
        {"ReturnInTheLinePressesOkAtTheEnd", "line", {key(Qt::Key_A), key(Qt::Key_B), key(Qt::Key_Return)},
         {QStringLiteral("ab"), {}, true, "line"}, {QStringLiteral("ab"), {}, false, {}}, QDialog::Accepted},
        {"ReturnInTheNotesIsANewLine", "notes", {key(Qt::Key_A), key(Qt::Key_Return), key(Qt::Key_B)},
         {{}, QStringLiteral("a\nb"), true, "notes"}, {{}, QStringLiteral("a\nb"), true, "notes"}, QDialog::Rejected},
        {"EscapeClosesTheDialogAtTheEnd", "line", {key(Qt::Key_A), key(Qt::Key_Escape)},
         {QStringLiteral("a"), {}, true, "line"}, {QStringLiteral("a"), {}, false, {}}, QDialog::Rejected},
        {"TabMovesTheKeyboardAtOnce", "line", {key(Qt::Key_A), key(Qt::Key_Tab)},
         {QStringLiteral("a"), {}, true, "notes"}, {QStringLiteral("a"), {}, true, "notes"}, QDialog::Rejected},
        {"TypingAfterTabGoesToTheNextField", "line", {key(Qt::Key_1), key(Qt::Key_2), key(Qt::Key_Tab), key(Qt::Key_3),
                                                      key(Qt::Key_4)},
         {QStringLiteral("12"), QStringLiteral("34"), true, "notes"}, {QStringLiteral("12"), QStringLiteral("34"), true, "notes"},
         QDialog::Rejected},
        {"TypingAfterReturnWaitsWithItAndFindsTheDialogClosed", "line",
         {key(Qt::Key_1), key(Qt::Key_2), key(Qt::Key_Return), key(Qt::Key_3), key(Qt::Key_4)},
         {QStringLiteral("12"), {}, true, "line"}, {QStringLiteral("12"), {}, false, {}}, QDialog::Accepted, 2},
        {"TypingAfterEscapeWaitsWithIt", "notes", {key(Qt::Key_A), key(Qt::Key_Escape), key(Qt::Key_B)},
         {{}, QStringLiteral("a"), true, "notes"}, {{}, QStringLiteral("a"), false, {}}, QDialog::Rejected, 1},
        {"TypingAtAButtonGoesNowhereAndItsSpacePressesItAtTheEnd", "cancel", {key(Qt::Key_A), key(Qt::Key_Space)},
         {{}, {}, true, "cancel"}, {{}, {}, false, {}}, QDialog::Rejected},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Keys, KeysDuringARun, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Return typed in a field of a window that is no dialog acts at the run's
// end by the field's own commit, which takes the keyboard back: its text is
// not selected on re-entry, so that the keys typed after the run go on
// after it and type nothing over.
TEST(KeysAfterARun, AFieldCommittedByReturnAtTheEndKeepsItsTextForTheNextKeys) {
    common::install_select_all_on_entry(QCoreApplication::instance());
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    lay->addWidget(line);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    line->setFocus();
    std::atomic<bool> typed{false};
    run_in_background(nullptr, QStringLiteral("Run Analysis"),
                      [&typed] {
                          while (!typed.load()) std::this_thread::yield();
                      },
                      [&](QProgressDialog*) {
                          if (typed) return;
                          for (const Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_Return})
                              QTest::keyClick(window.windowHandle(), k);
                          typed = true;
                      });
    ASSERT_TRUE(kelvara::testing::wait_until([] { return !RunEndKeys::instance().pending(); }));
    // What the run's end posted (a re-entry's selection) has been handled.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    QTest::keyClick(window.windowHandle(), Qt::Key_3);
    EXPECT_EQ(line->text(), QStringLiteral("123"));
}

// Answers every box as its default would.
class BoxReader : public common::DialogHost {
public:
    QMessageBox::StandardButton show_message(const common::MessageRequest&) override { return QMessageBox::Ok; }
    int exec_dialog(QDialog&) override { return 0; }
};

// A word typed into the Company field of the Project Information pop-up
// while the run works, and the key that ends it: the word shows at once,
// the project is untouched while the run works but for a Tab, which moves
// on at once and commits the field it leaves, and the key's action is done
// by the time the run has ended, before the run judges its results.
struct PopupCase {
    const char* name;
    Qt::Key last;
    bool at_once;       // the key acts while the run works
    bool closed;        // the pop-up is closed after the run
    bool word_kept;     // the project holds the word then
    bool field_has_it;  // the keyboard is still in the field then
};

class PopupKeysDuringARun : public test::HistoryWindowFixture<BoxReader>,
                            public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupKeysDuringARun, TheKeyThatEndsTheWordActsAsTheRunEnds) {
    const PopupCase& c = GetParam();
    win.show();
    win.step_popups().set_active(common::Step::project);
    auto* popup = dynamic_cast<main_window::StepPanelPopup*>(win.step_popups().popup(common::Step::project));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    core::Project marked = win.document().project();
    marked.info.company = "\x01company";
    QLineEdit* field = nullptr;
    for (QLineEdit* line : popup->panel()->findChildren<QLineEdit*>()) {
        if (win.panel(common::Step::project).bound_text(line, marked) == QStringLiteral("\x01company")) field = line;
    }
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(popup);
    field->setFocus(Qt::MouseFocusReason);
    const std::string company = win.document().project().info.company;

    std::atomic<bool> running{false};
    std::atomic<bool> typed{false};
    bool shown_at_once = false;
    bool untouched_meanwhile = false;
    bool open_meanwhile = false;
    runs::RunEngine engine = runs::engine_run();
    engine.run_all = [&running, &typed](core::Project& p) {
        running = true;
        while (!typed.load()) std::this_thread::yield();
        return core::runs::run_all(p);
    };
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (typed || !running || !background_run_active()) return;
        for (const Qt::Key k : {Qt::Key_A, Qt::Key_C, Qt::Key_M, Qt::Key_E, c.last})
            QTest::keyClick(popup->windowHandle(), k);
        shown_at_once = field->text() == QStringLiteral("acme");
        untouched_meanwhile = win.document().project().info.company == company;
        open_meanwhile = popup->isVisible();
        typed = true;
    });
    keys.start(0);
    runs::run_analysis(win.services(), engine);
    keys.stop();
    ASSERT_TRUE(typed) << c.name << ": the run ended before the word was typed";
    EXPECT_TRUE(shown_at_once) << c.name << ": the field showed \"" << field->text().toStdString() << "\"";
    EXPECT_EQ(untouched_meanwhile, !c.at_once) << c.name << ": the project while the run worked";
    EXPECT_TRUE(open_meanwhile) << c.name << ": the pop-up closed while the run worked";
    // Done as the run ended, before it judged its results.
    EXPECT_EQ(!popup->isVisible(), c.closed) << c.name;
    EXPECT_EQ(win.document().project().info.company == "acme", c.word_kept) << c.name;
    if (c.word_kept) {
        EXPECT_FALSE(win.document().has_results()) << c.name << ": results of the project without the word";
    }
    EXPECT_EQ(QApplication::focusWidget() == field, c.field_has_it) << c.name;
    EXPECT_FALSE(RunEndKeys::instance().pending()) << c.name;
    win.step_popups().close_all(true);
}

INSTANTIATE_TEST_SUITE_P(Keys, PopupKeysDuringARun,
                         ::testing::Values(PopupCase{"ReturnPressesOk", Qt::Key_Return, false, true, true, false},
                                           PopupCase{"EscapeCancels", Qt::Key_Escape, false, true, false, false},
                                           PopupCase{"TabCommitsTheFieldAndMovesOn", Qt::Key_Tab, true, false, true, false}),
                         [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui::runs
