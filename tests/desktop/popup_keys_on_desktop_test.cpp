// Typing that the work of the window or of an assistant meets, on a
// desktop with a window manager (started by on_desktop.sh), typed with the
// X server's own key events at a person's pace:
//  - a word typed into a step pop-up's field across F9 reaches the
//    project whatever the run's end (refused by the model check, or run to
//    its end), and the Results pop-up never takes its place with the word
//    unsaved;
//  - a line typed in the Command Line while an assistant's call through
//    the window pipe raises the "Unsaved changes" question: the question
//    waits for the person, the line arrives whole, nothing is saved by the
//    typing and no window of the call's takes the keyboard.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "box_watch.h"
#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_typist.h"

#include "api/history/command_history.h"
#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/document/history_channel.h"
#include "ui/document/project_document.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/step_panel.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::has_keyboard;
using desktop::shown_box;
using desktop::wait_for;
using desktop::XTypist;

// The soft clay example written to folder as name, changed by change.
QString example_copy(const QTemporaryDir& folder, const char* name, void (*change)(QJsonObject&)) {
    return desktop::example_copy(folder, "soft_clay_pile.kelv", name, change);
}

// The soil ends above the pile's tip: the model check refuses the run.
void soil_above_tip(QJsonObject& root) {
    QJsonArray layers = root.value(QStringLiteral("layers")).toArray();
    QJsonObject last = layers.last().toObject();
    last.insert(QStringLiteral("thickness"), 10.0);
    layers.replace(layers.size() - 1, last);
    root.insert(QStringLiteral("layers"), layers);
}

// Many load cases, so that the run lasts while the word is typed.
void many_cases(QJsonObject& root) {
    const QJsonArray cases = root.value(QStringLiteral("pile_head_loads")).toArray();
    QJsonArray many;
    for (int i = 0; i < 100 && !cases.isEmpty(); ++i) many.append(cases.at(i % cases.size()));
    root.insert(QStringLiteral("pile_head_loads"), many);
}

// The commands the window recorded since first.
std::vector<std::string> recorded_since(std::size_t first) {
    std::vector<std::string> out;
    const core::List records = api::command_history::read().records;
    for (std::size_t i = first; i < records.size(); ++i) out.push_back(records[i]["cmd"].as_text());
    return out;
}

struct RunEnd {
    const char* name;
    void (*change)(QJsonObject&);
    bool refused;
};

class PopupKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("run")));
        ::chmod(scratch.filePath(QStringLiteral("run")).toUtf8().constData(), 0700);
        runtime.emplace("XDG_RUNTIME_DIR", scratch.filePath(QStringLiteral("run")).toUtf8().constData());
        ASSERT_TRUE(desktop::open_maximised(win));
        desktop::standing_frame(*win);
    }
    void TearDown() override {
        if (win) desktop::close_window(win);
    }

    QTemporaryDir scratch;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", scratch.path().toUtf8().constData()};
    kelvara::testing::ScopedEnv data{"XDG_DATA_HOME", scratch.path().toUtf8().constData()};
    kelvara::testing::ScopedEnv root{"KELVARA_MCP_ROOT", scratch.path().toUtf8().constData()};
    kelvara::testing::ScopedEnv pipe_name{"KELVARA_MCP_PIPE",
                                          (std::string("kelvara-popup-keys-") + std::to_string(::getpid())).c_str()};
    std::optional<kelvara::testing::ScopedEnv> runtime;
    std::unique_ptr<MainWindow> win;

    // The Project Information pop-up open, the keyboard in its Company field.
    QLineEdit* company_field(const XTypist& typist) {
        win->step_popups().set_active(common::Step::project);
        auto* popup = dynamic_cast<StepPanelPopup*>(win->step_popups().popup(common::Step::project));
        if (popup == nullptr || !wait_for([&] { return has_keyboard(*popup, typist) && !desktop::keeper_watches(*popup); }))
            return nullptr;
        core::Project marked = win->document().project();
        marked.info.company = "\x01company";
        for (QLineEdit* line : popup->panel()->findChildren<QLineEdit*>()) {
            if (win->panel(common::Step::project).bound_text(line, marked) != QStringLiteral("\x01company")) continue;
            line->setFocus(Qt::MouseFocusReason);
            return line;
        }
        return nullptr;
    }
};

class WordAcrossARun : public PopupKeys, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(WordAcrossARun, TheWordTypedInTheFieldAcrossF9ReachesTheProject) {
    const RunEnd& c = GetParam();
    ASSERT_TRUE(win->file_actions().open(example_copy(scratch, "word.kelv", c.change)));
    ASSERT_FALSE(win->document().modified());
    const std::size_t first = api::command_history::read().records.size();
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    QLineEdit* company = company_field(typist);
    ASSERT_NE(company, nullptr) << "the Company field did not get the keyboard";
    auto* popup = dynamic_cast<StepPanelPopup*>(company->window());
    desktop::answered();

    std::atomic<bool> begun{false};
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(),
                     [&begun](bool running) { begun = begun || running; });
    // Watched from the window's thread, also inside the boxes' loops.
    std::atomic<bool> box_up{false};
    std::atomic<bool> back_in_popup{false};
    std::atomic<bool> over{false};
    bool results_over_word = false;
    QStringList titles;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        box_up = box_up || shown_box(QStringLiteral("Model check")) != nullptr;
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && !titles.contains(modal->windowTitle()))
            titles << modal->windowTitle();
        const bool busy = runs::background_run_active() || QApplication::activeModalWidget() != nullptr;
        QDialog* results = win->step_popups().popup(common::Step::results);
        if (results->isVisible() && win->document().project().info.company != "Acme Ltd") results_over_word = true;
        if (over || !begun || busy || !typist.done()) return;
        over = true;
        back_in_popup = popup->isVisible();
        // The person closes the pop-up with OK.
        if (back_in_popup) popup->button_box()->button(QDialogButtonBox::Ok)->click();
    });
    watch.start(20);

    typist.text(QStringLiteral("Ac")).key(desktop::KEY_F9);
    // Once the work has begun: the word is typed while it lasts.
    typist.after([&begun] { return begun.load(); }).text(QStringLiteral("me Ltd"));
    if (c.refused) {
        // The person reads the box, then closes it with Return.
        typist.after([&box_up] { return box_up.load(); }).pause(std::chrono::milliseconds(1500)).key(desktop::KEY_RETURN);
    }
    typist.start();
    const bool settled = wait_for(
        [&] {
            return over && !popup->isVisible() && !runs::RunEndKeys::instance().pending();
        },
        120000);
    typist.finish();
    watch.stop();
    EXPECT_TRUE(settled) << c.name << ": the pop-up stayed open, its field \"" << company->text().toStdString()
                         << "\"; boxes: " << titles.join(QStringLiteral(", ")).toStdString();
    if (c.refused) {
        EXPECT_TRUE(box_up) << "the model check did not refuse the run";
    }
    EXPECT_EQ(win->document().project().info.company, "Acme Ltd") << c.name;
    EXPECT_TRUE(win->document().modified()) << c.name << ": the status bar says \"Saved\"";
    EXPECT_FALSE(results_over_word) << c.name << ": the Results pop-up replaced the pop-up with the word unsaved";
    if (!back_in_popup) {
        EXPECT_TRUE(win->document().has_results()) << c.name << ": the Results pop-up without results";
    }
    win->document().history().sync(true);
    win->command_window()->finish_history_job();
    const std::vector<std::string> cmds = recorded_since(first);
    const bool in_history = std::any_of(cmds.begin(), cmds.end(), [](const std::string& cmd) {
        return cmd.find("info.company") != std::string::npos && cmd.find("Acme Ltd") != std::string::npos;
    });
    std::string listed;
    for (const std::string& cmd : cmds) listed += "\n  " + cmd;
    EXPECT_TRUE(in_history) << c.name << ", recorded:" << listed;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        desktop::answered();
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, WordAcrossARun,
                         ::testing::Values(RunEnd{"RefusedByTheModelCheck", soil_above_tip, true},
                                           RunEnd{"RunToItsEnd", many_cases, false}),
                         [](const ::testing::TestParamInfo<RunEnd>& info) { return std::string(info.param.name); });

// A call through the window pipe, as an assistant's server sends it; its
// reply comes once the window has answered.
class PipeClient {
public:
    // roots: the folders the assistant's server may use.
    PipeClient(const std::string& tool, const QJsonObject& args, const QString& roots) {
        socket_.connectToServer(QString::fromStdString(api::socket_path()));
        connected_ = socket_.waitForConnected(5000);
        QJsonObject request{{QStringLiteral("tool"), QString::fromStdString(tool)},
                            {QStringLiteral("args"), args},
                            {QStringLiteral("pid"), 1},
                            {QStringLiteral("roots"), QJsonArray{roots}}};
        if (connected_) socket_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        socket_.flush();
    }
    bool connected() const { return connected_; }
    // The reply once it has come whole (the event loop serves the window
    // meanwhile); empty before.
    QByteArray reply() {
        got_ += socket_.readAll();
        return got_.endsWith('\n') ? got_ : QByteArray();
    }

private:
    QLocalSocket socket_;
    bool connected_ = false;
    QByteArray got_;
};

struct Call {
    const char* name;
    const char* action;
    bool with_path;  // opens the second copy
};

// The window on a, changed by the assistant and not saved, with the
// keyboard in the Command Line's line.
class AssistantsEdit : public PopupKeys {
protected:
    command_line::CommandWindow* edited_by_the_assistant(const QString& a, const XTypist& typist) {
        if (!win->file_actions().open(a)) return nullptr;
        {
            PipeClient edit("kelvara_command",
                            {{QStringLiteral("command"), QStringLiteral("set info.company 'By the assistant'")}},
                            scratch.path());
            if (!edit.connected() || !wait_for([&edit] { return !edit.reply().isEmpty(); })) return nullptr;
        }
        if (!win->document().modified()) return nullptr;
        return desktop::command_line_with_keyboard(*win, typist);
    }
};

class AssistantsQuestion : public AssistantsEdit, public ::testing::WithParamInterface<Call> {};

TEST_P(AssistantsQuestion, WaitsForThePersonWhileTheCommandLineIsTypedIn) {
    const Call& c = GetParam();
    const QString a = example_copy(scratch, "a.kelv", nullptr);
    const QString b = example_copy(scratch, "b.kelv", nullptr);
    QFile original(a);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray on_disk = original.readAll();
    original.close();
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command_line::CommandWindow* command = edited_by_the_assistant(a, typist);
    ASSERT_NE(command, nullptr) << "the assistant's edit was not made, or the Command Line has no keyboard";

    const QString head = QStringLiteral("set info.job_number ");
    const QString line = head + QStringLiteral("MNOPQRSTUVWXYZabcdefghij");
    QJsonObject args{{QStringLiteral("action"), QString::fromLatin1(c.action)}};
    if (c.with_path) args.insert(QStringLiteral("path"), b);
    std::unique_ptr<PipeClient> call;
    std::atomic<bool> question_up{false};
    bool asked = false;
    bool asked_when_typed = false;
    QString line_when_typed;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The call comes as the value is begun.
        if (!call && command->input()->text() == head) {
            call = std::make_unique<PipeClient>("kelvara_project", args, scratch.path());
        }
        QMessageBox* question = shown_box(QStringLiteral("Unsaved changes"));
        asked = asked || question != nullptr;
        question_up = question_up || question != nullptr;
        if (!typist.done()) return;
        if (line_when_typed.isEmpty()) {
            line_when_typed = command->input()->text();
            asked_when_typed = question != nullptr;
        }
        // The person has read the question, and clicks Discard.
        if (question != nullptr) question->button(QMessageBox::Discard)->click();
    });
    watch.start(20);
    // The value is typed on as the question comes up.
    typist.text(head).after([&question_up] { return question_up.load(); }).text(line.mid(head.size()));
    typist.start();
    QByteArray reply;
    const bool settled = wait_for(
        [&] {
            if (call && reply.isEmpty()) reply = call->reply();
            return typist.done() && !reply.isEmpty() && !runs::RunEndKeys::instance().pending();
        },
        120000);
    typist.finish();
    watch.stop();
    ASSERT_TRUE(settled) << c.name << ": the line \"" << command->input()->text().toStdString() << "\"";
    EXPECT_TRUE(asked) << c.name;
    EXPECT_TRUE(asked_when_typed) << c.name << ": the typing answered the question";
    QFile after(a);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), on_disk) << c.name << ": the typing saved the project";
    EXPECT_EQ(line_when_typed, line) << c.name;
    EXPECT_EQ(command->input()->text(), line) << c.name;
    const core::Value answer = core::from_json(reply.toStdString());
    EXPECT_TRUE(core::truthy(answer["ok"])) << c.name << ": " << reply.toStdString();
    EXPECT_NE(win->document().project().info.company, "By the assistant") << c.name;
    EXPECT_EQ(win->document().project().info.title.find("OPQ"), std::string::npos) << c.name;
    EXPECT_FALSE(win->step_popups().popup(common::Step::project)->isVisible())
        << c.name << ": a pop-up took the keyboard from the Command Line";
}

INSTANTIATE_TEST_SUITE_P(Actions, AssistantsQuestion,
                         ::testing::Values(Call{"New", "new", false}, Call{"Open", "open", true}),
                         [](const ::testing::TestParamInfo<Call>& info) { return std::string(info.param.name); });

// A line typed in the Command Line while an assistant's call opens another
// project: the "Unsaved changes" question comes up as the line is typed,
// the line is entered under it and waits, and the person answers Save. The
// project the line was typed for is saved as it stood, and the line does
// not run on the project opened after it: it is refused, naming both.
TEST_F(AssistantsEdit, ALineTypedForOneProjectIsRefusedOnTheProjectThatReplacedIt) {
    const QString a = example_copy(scratch, "a.kelv", nullptr);
    const QString b = example_copy(scratch, "b.kelv", nullptr);
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command_line::CommandWindow* command = edited_by_the_assistant(a, typist);
    ASSERT_NE(command, nullptr) << "the assistant's edit was not made, or the Command Line has no keyboard";

    const QString head = QStringLiteral("set info.");
    std::unique_ptr<PipeClient> call;
    bool answered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The assistant opens b as the line is begun.
        if (!call && command->input()->text() == head) {
            call = std::make_unique<PipeClient>(
                "kelvara_project", QJsonObject{{QStringLiteral("action"), QStringLiteral("open")}, {QStringLiteral("path"), b}},
                scratch.path());
        }
        QMessageBox* question = shown_box(QStringLiteral("Unsaved changes"));
        // The line entered under the question, the person reads it once it
        // has the keyboard, and saves.
        if (question == nullptr || answered || !typist.done() || command->waiting_lines() == 0 ||
            runs::ArrivingWindows::instance().guards(question))
            return;
        answered = true;
        question->button(QMessageBox::Save)->click();
    });
    watch.start(20);
    typist.text(head + QStringLiteral("title TYPEDINA")).key(desktop::KEY_RETURN);
    typist.start();
    QByteArray reply;
    const bool settled = wait_for(
        [&] {
            if (call && reply.isEmpty()) reply = call->reply();
            return typist.done() && !reply.isEmpty() && command->waiting_lines() == 0;
        },
        120000);
    typist.finish();
    watch.stop();
    ASSERT_TRUE(settled) << "the line \"" << command->input()->text().toStdString() << "\"";
    EXPECT_TRUE(answered) << "the question never waited for the person with the line under it";
    EXPECT_EQ(win->document().file().value_or(QString()), b) << reply.toStdString();
    EXPECT_NE(win->document().project().info.title, "TYPEDINA") << "the line typed for a.kelv ran on b.kelv";
    QFile saved(a);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray in_a = saved.readAll();
    EXPECT_TRUE(in_a.contains("By the assistant")) << "a.kelv was not saved";
    const QString log = command->log()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Not run")) && log.contains(QStringLiteral("a.kelv")) &&
                log.contains(QStringLiteral("b.kelv")) && log.contains(QStringLiteral("set info.title TYPEDINA")))
        << log.toStdString();
}

// Keys typed into Project Information's Company field while the window
// works, with a key that acts among them: what follows it takes effect
// after it, in the order typed. Tab moves on at once, so the letter after
// it goes to the next field; Return presses OK once the work is over, and
// the letter after it, its field gone, is told as not taken.
struct OrderCase {
    const char* name;
    xcb_keysym_t between;
    bool popup_stays;
};

class KeysInOrder : public PopupKeys, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(KeysInOrder, WhatFollowsAKeyThatActsTakesEffectAfterIt) {
    const OrderCase& c = GetParam();
    ASSERT_TRUE(win->file_actions().open(example_copy(scratch, "order.kelv", nullptr)));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    QLineEdit* company = company_field(typist);
    ASSERT_NE(company, nullptr) << "the Company field did not get the keyboard";
    auto* popup = dynamic_cast<StepPanelPopup*>(company->window());
    company->end(false);
    desktop::answered();
    const QString before = company->text();

    std::atomic<bool> begun{false};
    std::atomic<bool> ended{false};
    typist.after([&begun] { return begun.load(); }).text(QStringLiteral(" Ltd")).key(c.between).text(QStringLiteral("x"));
    typist.start();
    QPointer<QWidget> after_key;
    runs::run_in_background(win.get(), QStringLiteral("Run Analysis"),
                            [&] {
                                begun = true;
                                while (!ended.load()) std::this_thread::yield();
                            },
                            [&](QProgressDialog*) {
                                if (!typist.done()) return;
                                after_key = QApplication::focusWidget();
                                ended = true;
                            });
    typist.finish();
    EXPECT_TRUE(wait_for([&] { return !runs::RunEndKeys::instance().pending(); }));
    desktop::answered();
    EXPECT_EQ(company->text(), before + QStringLiteral(" Ltd")) << c.name;
    EXPECT_EQ(popup->isVisible(), c.popup_stays) << c.name;
    if (c.popup_stays) {
        ASSERT_NE(after_key.data(), nullptr) << c.name;
        EXPECT_NE(after_key.data(), company) << c.name << ": Tab left the keyboard in the field";
        const auto* line = qobject_cast<QLineEdit*>(after_key.data());
        const auto* text = qobject_cast<QPlainTextEdit*>(after_key.data());
        const QString there = line != nullptr ? line->text() : text != nullptr ? text->toPlainText() : QString();
        EXPECT_TRUE(there.contains(QLatin1Char('x'))) << c.name << ": the next field, a "
                                                      << after_key->metaObject()->className() << ", holds \""
                                                      << there.toStdString() << "\"";
    } else {
        EXPECT_EQ(win->frame().status_message->text(), QString::fromUtf8(runs::KEY_NOT_TAKEN_TEXT)) << c.name;
    }
    win->step_popups().close_all(true);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysInOrder,
                         ::testing::Values(OrderCase{"TabMovesOnAtOnce", desktop::KEY_TAB, true},
                                           OrderCase{"ReturnPressesOkFirst", desktop::KEY_RETURN, false}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
