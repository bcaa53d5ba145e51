/*
 * Checks that message boxes raised while an AutomaticAnswers is alive are answered without the
 * user and their texts kept, while questions and other dialogs still reach the host beneath. The
 * fixture installs a UserHost as the dialog host, and each test then creates an AutomaticAnswers
 * on top of it, so the order of the two matters. Boxes go in through the common helpers or
 * dialog_host(), and the tests compare the answer returned, the texts kept and what the UserHost
 * counted. The last test covers nesting and putting the host back.
 */
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/base/value.h"
#include "ui/common/dialogs.h"
#include "ui/live/automatic_answers.h"

namespace kelvara::ui::live {
namespace {

// Stands for the user: answers what reaches it and counts what it saw.
class UserHost : public common::DialogHost {
public:
    // 77 differs from the automatic results expected below (0, 1 and YesRole), so a test that gets
    // it knows the dialog was passed on to this host.
    int exec_dialog(QDialog&) override {
        ++dialogs;
        return 77;
    }
    // Answers No, where an automatic answer is OK, so the return value alone shows who answered.
    // Only the title is recorded.
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        asked.push_back(request.title);
        return QMessageBox::No;
    }
    int dialogs = 0;
    std::vector<QString> asked;
};

class AutomaticAnswersTest : public ::testing::Test {
protected:
    // Must stay above scoped: members are built in order and destroyed in reverse, so the host
    // exists for as long as scoped refers to it.
    UserHost user;
    common::ScopedDialogHost scoped{user};
};

TEST_F(AutomaticAnswersTest, NotesWarningsAndErrorsAreAnsweredOkAndKept) {
    AutomaticAnswers answers;
    EXPECT_EQ(common::information(nullptr, "Saved", "All done"), QMessageBox::Ok);
    EXPECT_EQ(common::warning(nullptr, "Open failed", "No such file"), QMessageBox::Ok);
    EXPECT_EQ(common::critical(nullptr, "Run Analysis", "Analysis failed:\nsingular"), QMessageBox::Ok);
    // Each text is kept as "title: text" in the order the boxes came, with line breaks inside the
    // text left as they are.
    EXPECT_EQ(answers.texts(),
              QStringList({"Saved: All done", "Open failed: No such file", "Run Analysis: Analysis failed:\nsingular"}));
    EXPECT_TRUE(user.asked.empty());
}

// Only a question reaches the user. A note, warning or error is answered
// OK whatever buttons it offers and kept; the window asks every decision
// that guards a risky action as a question.
TEST_F(AutomaticAnswersTest, OnlyQuestionsReachTheUser) {
    struct Case {
        common::MessageKind kind;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
        bool reaches_user;
    };
    const std::vector<Case> cases = {
        {common::MessageKind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, true},
        {common::MessageKind::Question, QMessageBox::Ok, QMessageBox::Ok, true},
        {common::MessageKind::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, false},
        {common::MessageKind::Warning, QMessageBox::Open | QMessageBox::Close, QMessageBox::Open, false},
        {common::MessageKind::Critical, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, false},
    };
    // A new AutomaticAnswers per case starts with no texts, but user lives through the whole loop,
    // so its list has to be cleared by hand.
    for (const Case& c : cases) {
        AutomaticAnswers answers;
        user.asked.clear();
        const auto answer = common::show_message({c.kind, nullptr, "Run Analysis", "Layers without soil", c.buttons,
                                                  c.default_button});
        // The Warning rows expect OK even where the box offers only Yes and No, or Open and Close.
        EXPECT_EQ(answer, c.reaches_user ? QMessageBox::No : QMessageBox::Ok);
        EXPECT_EQ(user.asked.size(), c.reaches_user ? 1U : 0U);
        EXPECT_EQ(answers.texts(),
                  c.reaches_user ? QStringList() : QStringList{"Run Analysis: Layers without soil"});
    }
}

// A configured box: its title, text and informative text; the answer is
// the role of its escape button, else of its default button.
TEST_F(AutomaticAnswersTest, ConfiguredBoxesAnswerWithTheRoleOfTheirEscapeOrDefaultButton) {
    struct Case {
        QMessageBox::Icon icon;
        QString informative;
        std::vector<QMessageBox::StandardButton> buttons;
        int escape;        // index into buttons, -1: none
        int default_index; // index into buttons, -1: none
        int result;        // -1: the user's answer
        QString kept;      // empty: nothing kept
    };
    // Results are button roles, not StandardButton values: Ok has AcceptRole, 0, and Cancel has
    // RejectRole, 1. The Critical row sets both buttons, escape at index 1 and default at index 0,
    // and expects 1, so escape wins. With no escape button set, the Yes default gives YesRole;
    // with no buttons at all the result is 0.
    const std::vector<Case> cases = {
        {QMessageBox::Warning, "Details here", {QMessageBox::Ok}, -1, 0, 0, "Title: Text\nDetails here"},
        {QMessageBox::Warning, "", {QMessageBox::Ok}, -1, 0, 0, "Title: Text"},
        {QMessageBox::NoIcon, "", {}, -1, -1, 0, "Title: Text"},
        {QMessageBox::Critical, "", {QMessageBox::Ok, QMessageBox::Cancel}, 1, 0, 1, "Title: Text"},
        {QMessageBox::Information, "", {QMessageBox::Yes, QMessageBox::No}, -1, 0,
         static_cast<int>(QMessageBox::YesRole), "Title: Text"},
        {QMessageBox::Question, "", {QMessageBox::Ok}, -1, 0, -1, ""},
    };
    for (const Case& c : cases) {
        AutomaticAnswers answers;
        user.dialogs = 0;
        QMessageBox box;
        box.setIcon(c.icon);
        box.setWindowTitle("Title");
        box.setText("Text");
        box.setInformativeText(c.informative);
        // Keeps the buttons in the order of c.buttons, so that the indexes in the table find them;
        // the box owns them.
        std::vector<QPushButton*> made;
        for (auto b : c.buttons) made.push_back(box.addButton(b));
        if (c.escape >= 0) box.setEscapeButton(made[static_cast<std::size_t>(c.escape)]);
        if (c.default_index >= 0 && !made.empty()) box.setDefaultButton(made[static_cast<std::size_t>(c.default_index)]);
        const int result = common::dialog_host().exec_dialog(box);
        if (c.result < 0) {
            EXPECT_EQ(result, 77);
            EXPECT_EQ(user.dialogs, 1);
            EXPECT_TRUE(answers.texts().isEmpty());
        } else {
            EXPECT_EQ(result, c.result) << c.kept.toStdString();
            EXPECT_EQ(user.dialogs, 0);
            EXPECT_EQ(answers.texts(), QStringList{c.kept});
        }
        // Holds on both paths, as UserHost returns its number without showing the dialog.
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(AutomaticAnswersTest, OtherDialogsRunAsUsual) {
    AutomaticAnswers answers;
    QDialog dialog;
    EXPECT_EQ(common::dialog_host().exec_dialog(dialog), 77);
    EXPECT_EQ(user.dialogs, 1);
}

TEST_F(AutomaticAnswersTest, TheTextsJoinTheReplyOnlyWhenThereAreSome) {
    const core::Value reply(core::Map{{"ok", true}, {"window_messages", "old"}, {"text", "done"}});
    AutomaticAnswers answers;
    // With no texts the reply comes back unchanged, and its own "old" entry stays.
    EXPECT_EQ(answers.add_to(reply), reply) << "no box answered: no window_messages added";
    common::warning(nullptr, "T", "X");
    const core::Value out = answers.add_to(reply);
    ASSERT_TRUE(out.is_map());
    // Index 1 is where window_messages stood in reply, between ok and text. Its string "old" has
    // become a list holding the one text, "T: X".
    EXPECT_EQ(out.as_map().begin()[1].first, "window_messages") << "an existing member is replaced in its place";
    EXPECT_EQ(*out.get("window_messages"), core::Value(core::List{core::Value("T: X")}));
    // A reply that is not a map has no place for the member and comes back as it was, although a
    // text is kept.
    EXPECT_EQ(answers.add_to(core::Value("plain")), core::Value("plain"));
}

TEST_F(AutomaticAnswersTest, ScopesNestAndPutTheHostBackOnLeaving) {
    {
        AutomaticAnswers outer;
        {
            AutomaticAnswers inner;
            common::information(nullptr, "A", "inner");
            EXPECT_EQ(inner.texts(), QStringList{"A: inner"});
        }
        // The inner scope has ended, so outer answers again. Its texts hold only B: the box
        // answered by inner was not passed up to it.
        common::information(nullptr, "B", "outer");
        EXPECT_EQ(outer.texts(), QStringList{"B: outer"});
    }
    EXPECT_EQ(&common::dialog_host(), &user);
    common::warning(nullptr, "Shown", "again");
    EXPECT_EQ(user.asked, std::vector<QString>{"Shown"});

    // Leaving by an exception puts the host back as well.
    try {
        // Unwinding destroys answers before the handler is entered, so the host is already back
        // when the check below runs.
        AutomaticAnswers answers;
        throw std::runtime_error("tool failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(&common::dialog_host(), &user);
}

}  // namespace
}  // namespace kelvara::ui::live
