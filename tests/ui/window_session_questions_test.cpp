// The "Unsaved changes" question and the calls the window serves while it
// stands: one question at a time, and every reply of an assistant's open or
// new says what happened to it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "ui/command_line/window_session.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::command_line {
namespace {

// Answers every box with `answer` and keeps what was asked; while the
// first box stands, `meanwhile` runs, as a call the window serves then.
class StandingHost : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        titles.push_back(request.title.toStdString());
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return answer;
    }
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    std::function<void()> meanwhile;
    std::vector<std::string> titles;
};

class UnsavedQuestionTest : public ::testing::Test {
protected:
    UnsavedQuestionTest()
        : history_folder("KELVARA_SETTINGS_DIR", dir.path().toUtf8()), scoped(host), session(win.services()) {}

    std::string path_of(const char* name) const { return dir.filePath(name).toStdString(); }
    // The project saved to a file, then changed: the title shows the mark.
    void edit_saved(const char* name) {
        ASSERT_TRUE(session.command("save \"" + path_of(name) + "\"").ok);
        session.command("set options.n_increments 77");
        ASSERT_TRUE(win.document().modified());
    }

    QTemporaryDir dir;
    test::ScopedEnv history_folder;
    StandingHost host;
    common::ScopedDialogHost scoped;
    main_window::MainWindow win;
    GuiSession session;
};

// The user's Ctrl+O asks; an assistant's open of the same file comes while
// the question stands and is refused in words rather than asked on top, so
// that the user's answer is the only one and saves once.
TEST_F(UnsavedQuestionTest, AnAssistantsOpenWhileTheQuestionStandsIsRefusedAndAsksNothing) {
    edit_saved("p.kelv");
    for (const QMessageBox::StandardButton user : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
        if (!win.document().modified()) session.command("set options.n_increments 78");
        host.titles.clear();
        host.answer = user;
        api::Reply assistant;
        std::size_t asked_then = 0;
        host.meanwhile = [&] {
            assistant = session.command("open \"" + path_of("p.kelv") + "\"");
            asked_then = host.titles.size();
        };
        const bool opened = win.file_actions().open(QString::fromStdString(path_of("p.kelv")));
        EXPECT_EQ(asked_then, 1u) << "a second question on top of the user's";
        EXPECT_EQ(host.titles, std::vector<std::string>{"Unsaved changes"});
        EXPECT_FALSE(assistant.ok);
        EXPECT_EQ(assistant.text,
                  "The project was not opened: the window is already asking about unsaved changes; answer that "
                  "question first.");
        EXPECT_EQ(opened, user != QMessageBox::Cancel);
        EXPECT_EQ(win.document().modified(), user == QMessageBox::Cancel);
    }
}

// An assistant's open and new, asked the question alone: each reply says
// what the user's answer did.
TEST_F(UnsavedQuestionTest, EachReplySaysWhatTheUsersAnswerDid) {
    struct Case {
        const char* command;
        QMessageBox::StandardButton answer;
        bool saved_before;  // the project has a file to save to
        bool ok;
        const char* text;  // the reply's text when refused
    };
    const std::vector<Case> cases = {
        {"open", QMessageBox::Cancel, true, false, "Open project was cancelled."},
        {"open", QMessageBox::Discard, true, true, ""},
        {"open", QMessageBox::Save, true, true, ""},
        // Save asks for a name, and the dialog is closed unanswered.
        {"open", QMessageBox::Save, false, false, "The project was not opened: the unsaved changes were not saved."},
        {"new SI", QMessageBox::Cancel, true, false, "New project was cancelled."},
        {"new SI", QMessageBox::Discard, true, true, ""},
        {"new SI", QMessageBox::Save, false, false, "No new project was begun: the unsaved changes were not saved."},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string trace = std::string(c.command) + " answered " + std::to_string(c.answer);
        const std::string target = path_of(("t" + std::to_string(n++) + ".kelv").c_str());
        ASSERT_TRUE(session.command("save \"" + target + "\"").ok);
        if (!c.saved_before) {
            ASSERT_TRUE(session.command("new SI").ok);
        }
        session.command("set options.n_increments 79");
        ASSERT_TRUE(win.document().modified()) << trace;
        host.answer = c.answer;
        host.titles.clear();
        const std::string line = std::string(c.command) == "open" ? "open \"" + target + "\"" : c.command;
        const api::Reply reply = session.command(line);
        EXPECT_EQ(reply.ok, c.ok) << trace << ": " << reply.text;
        if (!c.ok) {
            EXPECT_EQ(reply.text, c.text) << trace;
        }
        EXPECT_EQ(host.titles, std::vector<std::string>{"Unsaved changes"}) << trace;
        EXPECT_EQ(win.document().modified(), !c.ok) << trace;
    }
}

}  // namespace
}  // namespace kelvara::ui::command_line
