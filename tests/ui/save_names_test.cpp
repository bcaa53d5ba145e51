/*
 * Checks how a name typed in a save dialog becomes the path written to, and when replacing
 * something on disk needs a question. Each test runs against a fresh temporary folder and a
 * scripted host, which supplies the answers and records what was asked. The tests therefore check
 * both the returned path and the recorded questions.
 */
#include <fstream>
#include <optional>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "documents_test_host.h"
#include "ui/common/save_names.h"

namespace kelvara::ui::main_window {
namespace {

using common::complete_save_name;
using testing_support::ScriptedHost;

class SaveNamesTest : public ::testing::Test {
protected:
    // `scoped` takes a reference to `host`, so `host` must stay declared before it: members are
    // built in declaration order and destroyed in reverse.
    SaveNamesTest() : scoped(host) { EXPECT_TRUE(dir.isValid()); }
    QString in_dir(const QString& name) const { return dir.filePath(name); }
    // The stream is a temporary, closed at the end of the statement, so the file is on disk before
    // the next line runs.
    void touch(const QString& name) const { std::ofstream(in_dir(name).toStdString()) << "x"; }

    ScriptedHost host;
    common::ScopedDialogHost scoped;
    QTemporaryDir dir;
};

struct NameCase {
    const char* typed;
    const char* suffix;
    QStringList accepted;
    const char* expected;
};

TEST_F(SaveNamesTest, SuffixIsAddedUnlessTheNameAlreadyCarriesAnAcceptedOne) {
    // Accepted suffixes match in any letter case and the typed spelling is kept. A dot in a folder
    // name is no suffix, and a name that is nothing but the suffix still gets one added.
    const NameCase cases[] = {
        {"Pile D0.6", ".lrfdc", {}, "Pile D0.6.lrfdc"},
        {"combos.JSON", ".lrfdc", {".json"}, "combos.JSON"},
        {"Load.LTDATA", ".LTData", {}, "Load.LTDATA"},
        {"Load", ".LTData", {}, "Load.LTData"},
        {"piles.old/pile", ".kelv", {}, "piles.old/pile.kelv"},
        {".lrfdc", ".lrfdc", {}, ".lrfdc.lrfdc"},
        {"model.vdx", ".kelv", {".kelv", ".vdx", ".json"}, "model.vdx"},
        {"model.txt", ".kelv", {".kelv", ".vdx", ".json"}, "model.txt.kelv"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkpath("piles.old"));
    for (const NameCase& c : cases) {
        const std::optional<QString> got =
            complete_save_name(nullptr, in_dir(c.typed), c.suffix, "Save", c.accepted);
        ASSERT_TRUE(got.has_value()) << c.typed;
        EXPECT_EQ(*got, in_dir(c.expected)) << c.typed;
    }
    // None of the completed names exists in the folder, so no case may ask.
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(SaveNamesTest, AnExistingFileWithAnAcceptedSuffixIsReturnedWithoutAQuestion) {
    touch("combos.JSON");
    EXPECT_EQ(complete_save_name(nullptr, in_dir("combos.JSON"), ".lrfdc", "Save", {".json"}), in_dir("combos.JSON"));
    EXPECT_TRUE(host.asked.empty());
}

// Escape counts as No, and both come back as nullopt, the same result as a cancelled dialog.
TEST_F(SaveNamesTest, ReplacingAnExistingCompletedNameAsksWithNoAsDefault) {
    touch("results.csv");
    ASSERT_TRUE(QDir(dir.path()).mkpath("folder.csv"));
    const struct {
        const char* typed;
        QMessageBox::StandardButton answer;
        bool kept;
    } cases[] = {
        {"results", QMessageBox::No, false},
        {"results", QMessageBox::Escape, false},
        {"results", QMessageBox::Yes, true},
        {"folder", QMessageBox::No, false},  // a folder of that name counts too
    };
    for (const auto& c : cases) {
        // Without this the questions of earlier cases would pile up, and `asked[0]` would be the
        // first case's.
        host.asked.clear();
        host.answers = {c.answer};
        const std::optional<QString> got =
            complete_save_name(nullptr, in_dir(c.typed), ".csv", "Export batch results");
        ASSERT_EQ(host.asked.size(), 1u) << c.typed;
        const common::MessageRequest& q = host.asked[0];
        EXPECT_EQ(q.kind, common::MessageKind::Question);
        EXPECT_EQ(q.title, "Export batch results");
        EXPECT_EQ(q.text, QString(c.typed) + ".csv already exists. Replace it?");
        EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(q.default_button, QMessageBox::No);
        EXPECT_EQ(got.has_value(), c.kept) << c.typed;
        if (c.kept) {
            EXPECT_EQ(*got, in_dir("results.csv"));
        }
    }
}

TEST_F(SaveNamesTest, TheExceptedFileIsReplacedWithoutAQuestionHoweverItIsSpelled) {
    touch("A.kelv");
    const QString typed = in_dir("sub/../A");
    // The folder has to exist for "sub/../A" to lead anywhere on disk.
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    const std::optional<QString> got =
        complete_save_name(nullptr, typed, ".kelv", "Save project", {".kelv", ".vdx", ".json"}, in_dir("A.kelv"));
    // The path comes back as typed, "sub/../A.kelv", not tidied to "A.kelv"; only the comparison
    // with the excepted file sees through the spelling.
    EXPECT_EQ(got, typed + ".kelv");
    EXPECT_TRUE(host.asked.empty());

    // Another existing file is still asked about.
    touch("B.kelv");
    host.answers = {QMessageBox::No};
    EXPECT_EQ(complete_save_name(nullptr, in_dir("B"), ".kelv", "Save project", {}, in_dir("A.kelv")), std::nullopt);
    EXPECT_EQ(host.asked.size(), 1u);
}

TEST_F(SaveNamesTest, AnEmptyNameMeansTheDialogWasCancelled) {
    EXPECT_EQ(complete_save_name(nullptr, QString(), ".kelv", "Save project"), std::nullopt);
    EXPECT_TRUE(host.asked.empty());
}

}  // namespace
}  // namespace kelvara::ui::main_window
