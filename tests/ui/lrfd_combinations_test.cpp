// File ▸ Save LRFD Combos… and Load LRFD Combos…: the file dialogs and
// boxes the user sees, the file written, and the load as one undoable edit.
#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "api/session/session.h"
#include "core/runs/load_case_result.h"
#include "support/read_only_folder.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/lrfd_combinations.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// Picks `pick` in every file dialog (empty: cancels it) and answers every
// box with `answer`, keeping what was asked.
class FileHost : public common::DialogHost {
public:
    // Stands in for running a dialog without showing it. A dialog that is no QFileDialog is
    // rejected and leaves no record, so file_dialogs counts file dialogs alone.
    int exec_dialog(QDialog& dialog) override {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr) return QDialog::Rejected;
        // Recorded before pick is looked at, so a dialog about to be cancelled still counts;
        // CancelledDialogsDoNothing relies on that when it expects two.
        file_dialogs.push_back({files->windowTitle(), files->nameFilters().join(";;"), files->acceptMode()});
        if (pick.isEmpty()) return QDialog::Rejected;
        // The choice is set on the dialog object itself, so it is there to be read from the dialog
        // after Accepted comes back.
        files->selectFile(pick);
        return QDialog::Accepted;
    }
    // The answer is the same whatever the box asks or reports. A save that first asks to replace a
    // file and then fails leaves two entries: the question first, the warning last.
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        boxes.push_back(request);
        return answer;
    }

    struct FileDialogSeen {
        QString title;
        QString filters;
        QFileDialog::AcceptMode mode;
    };
    // Full path handed to the next file dialogs. It stays set until a test changes it, so a test
    // that wants a cancel has to clear it.
    QString pick;
    // No by default, so a question about replacing a file is declined unless the test sets Yes.
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::vector<FileDialogSeen> file_dialogs;
    std::vector<common::MessageRequest> boxes;
};

// Gives the file's bytes unchanged, with no newline translation. A file that cannot be opened
// reads as an empty string rather than failing the test here.
std::string read_file(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the bytes can be read by the next call.
void write_file(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// The File menu's entry of this text; fails the test when there is none.
QAction* file_menu_entry(MainWindow& win, const char* text) {
    // Texts are compared exactly: the menu's with its mnemonic "&", the entry's as UTF-8, since
    // the entries looked up here end in the single character "…".
    for (QAction* top : win.menuBar()->actions()) {
        if (top->menu() == nullptr || top->text() != "&File") continue;
        for (QAction* a : top->menu()->actions()) {
            if (a->text() == QString::fromUtf8(text)) return a;
        }
    }
    // ADD_FAILURE marks the test failed but lets it run on, so callers that call trigger()
    // straight on the result need a real action and not null.
    ADD_FAILURE() << "no File entry " << text;
    static QAction* const none = new QAction;  // never triggered to any effect
    return none;
}

// The 0.75, 0.8 and 0.7 set here differ from the 1.0, 0.9 and 0.85 that a file without these
// members loads as. A member lost between saving and loading therefore shows up as a difference
// instead of being hidden by its default.
core::LRFDCase combination(const std::string& name, double factor, std::vector<double> gammas = {}) {
    core::LRFDCase c;
    c.name = name;
    c.factor = factor;
    c.resistance_factor = 0.75;
    for (double g : gammas) c.factors.emplace_back(g);
    c.phi_flexure = 0.8;
    c.phi_shear = 0.7;
    return c;
}

// Gives each test a window with two combinations, a temporary folder, and a host that answers the
// dialogs. The tests drive saving and loading through save_as and load, then look at the boxes,
// the status line, the files and the document.
class LrfdCombinationsTest : public ::testing::Test {
protected:
    LrfdCombinationsTest() : scoped(host) {
        // One combination carries 13 load factors and the other none, and the second name has a
        // letter outside ASCII (the bytes C3 A4), so a round trip covers a filled list, an empty
        // list and UTF-8 text.
        win.document().project_for_change().lrfd_cases = {combination("Strength I", 1.25, std::vector<double>(13, 1.5)),
                               combination("Service \xC3\xA4", 1.0)};
        // Filling in the project is set-up and no user edit. Tests that expect modified() to be
        // false after a save or a refused load need the flag down from the start.
        win.document().restore_modified(false);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Saves with the name the user types in the save dialog.
    void save_as(const QString& typed) {
        // The typed name goes in as it is, with or without a suffix; completing it is left to
        // save_lrfd_combinations, which is what the tests check.
        host.pick = path(typed);
        save_lrfd_combinations(win);
    }
    void load(const QString& name) {
        host.pick = path(name);
        load_lrfd_combinations(win);
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse.
    // The host exists before scoped takes it, scoped is in place before the window is built, and
    // both outlive the window.
    FileHost host;
    common::ScopedDialogHost scoped;
    MainWindow win;
    QTemporaryDir dir;
};

TEST_F(LrfdCombinationsTest, ASavedFileLoadsBackToTheSameCombinations) {
    // A copy and not a reference, so it can be compared with what the other window loads later.
    const auto saved = win.document().project().lrfd_cases;
    save_as("set1");
    ASSERT_TRUE(host.boxes.empty());
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    EXPECT_EQ(host.file_dialogs[0].title, "Save LRFD Combinations");
    EXPECT_EQ(host.file_dialogs[0].filters, "LRFD combinations (*.lrfdc *.json);;All files (*.*)");
    EXPECT_EQ(host.file_dialogs[0].mode, QFileDialog::AcceptSave);
    EXPECT_EQ(win.frame().status_message->text(), "Saved 2 LRFD combinations: " + path("set1.lrfdc"));
    // Saving is no edit.
    EXPECT_FALSE(win.document().modified());
    EXPECT_TRUE(win.document().undo_stack().empty());

    const std::string text = read_file(path("set1.lrfdc"));
    // The 27 bytes are 2 for the brace and its newline, then 25 for the line with the member's
    // name: 2 spaces, 19 for the quoted name, 3 for the colon, space and bracket, and 1 for the
    // newline.
    EXPECT_EQ(text.substr(0, 27), "{\n  \"lrfd_combinations\": [\n");
    // The closing brace is the last byte; the file ends without a newline.
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("\"name\": \"Service \xC3\xA4\""), std::string::npos);  // as itself, not escaped

    // A second window starts without the saved combinations, so equality below must come from the
    // file. It asks the same host, whose list still begins with the save dialog, hence back() for
    // the load dialog.
    MainWindow other;
    host.pick = path("set1.lrfdc");
    load_lrfd_combinations(other);
    ASSERT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.file_dialogs.back().title, "Load LRFD Combinations");
    EXPECT_EQ(host.file_dialogs.back().mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(other.document().project().lrfd_cases, saved);
    EXPECT_EQ(other.frame().status_message->text(), "Loaded 2 LRFD combinations: " + path("set1.lrfdc"));
}

TEST_F(LrfdCombinationsTest, TheSavedNameGetsTheSuffixUnlessItHasAnAcceptedOne) {
    struct Case {
        const char* typed;
        const char* written;
    };
    // An accepted suffix counts in either case and is kept as typed (set3.LRFDC). The ".6" of
    // "Pile D0.6" is part of the name, so the suffix is added after it, and a name that is nothing
    // but ".lrfdc" counts as a name without a suffix.
    for (const Case& c : {Case{"set1", "set1.lrfdc"}, Case{"set2.json", "set2.json"},
                          Case{"set3.LRFDC", "set3.LRFDC"}, Case{"Pile D0.6", "Pile D0.6.lrfdc"},
                          Case{".lrfdc", ".lrfdc.lrfdc"}}) {
        save_as(c.typed);
        EXPECT_TRUE(QFileInfo::exists(path(c.written))) << c.typed;
        EXPECT_EQ(win.frame().status_message->text(), "Saved 2 LRFD combinations: " + path(c.written)) << c.typed;
    }
    EXPECT_FALSE(QFileInfo::exists(path("set2.json.lrfdc")));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LrfdCombinationsTest, ReplacingAFileOfTheCompletedNameIsAskedFirst) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool replaced;
    };
    for (const Case& c : {Case{QMessageBox::No, false}, Case{QMessageBox::Yes, true}}) {
        // Written anew in both rounds so that each starts from "old", and the boxes are cleared so
        // that boxes[0] is this round's question.
        write_file(path("old.lrfdc"), "old");
        host.boxes.clear();
        host.answer = c.answer;
        // The user types "old", which does not exist; the file in the way is "old.lrfdc". The
        // question therefore has to be asked after the suffix is added, and it names the completed
        // file.
        save_as("old");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Question);
        EXPECT_EQ(host.boxes[0].title, "Save LRFD Combinations");
        EXPECT_EQ(host.boxes[0].text, "old.lrfdc already exists. Replace it?");
        EXPECT_EQ(host.boxes[0].default_button, QMessageBox::No);
        EXPECT_EQ(read_file(path("old.lrfdc")) != "old", c.replaced);
    }
}

TEST_F(LrfdCombinationsTest, NothingToSaveIsSaidBeforeAnyDialog) {
    win.document().project_for_change().lrfd_cases.clear();
    // With a name picked, a save dialog would be accepted and recorded, so the empty list below
    // shows that none was opened. The menu entry is triggered instead of calling save_as, which
    // covers its connection too.
    host.pick = path("empty");
    file_menu_entry(win, "Save LRFD Combos…")->trigger();
    EXPECT_TRUE(host.file_dialogs.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Information);
    EXPECT_EQ(host.boxes[0].title, "Save LRFD Combinations");
    EXPECT_EQ(host.boxes[0].text, QString::fromUtf8("There are no LRFD load combinations to save yet.\nDefine them in "
                                                    "LRFD \u2192 Load Combinations & Resistance Factors first."));
}

TEST_F(LrfdCombinationsTest, CancelledDialogsDoNothing) {
    // A marker text: any message written to the status line would replace it.
    win.frame().status_message->setText("before");
    host.pick.clear();
    file_menu_entry(win, "Save LRFD Combos…")->trigger();
    file_menu_entry(win, "Load LRFD Combos…")->trigger();
    EXPECT_EQ(host.file_dialogs.size(), 2u);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(win.frame().status_message->text(), "before");
    EXPECT_TRUE(win.document().undo_stack().empty());
}

TEST_F(LrfdCombinationsTest, AFailedWriteSaysSaveFailed) {
    // A folder that does not exist, and a folder in the way of the completed
    // name (replacing it was agreed to).
    QDir().mkpath(path("taken.lrfdc"));
    host.answer = QMessageBox::Yes;
    // "missing/set1" fails because its parent folder does not exist. "taken" becomes
    // "taken.lrfdc", which is the folder made above.
    for (const QString& typed : {QStringLiteral("missing/set1"), QStringLiteral("taken")}) {
        host.boxes.clear();
        win.frame().status_message->setText("before");
        save_as(typed);
        ASSERT_FALSE(host.boxes.empty()) << typed.toStdString();
        // The last box is checked and not the first, because a question about replacing may come
        // before the warning.
        EXPECT_EQ(host.boxes.back().kind, common::MessageKind::Warning) << typed.toStdString();
        EXPECT_EQ(host.boxes.back().title, "Save failed") << typed.toStdString();
        EXPECT_FALSE(host.boxes.back().text.isEmpty()) << typed.toStdString();
        EXPECT_EQ(win.frame().status_message->text(), "before") << typed.toStdString();
    }
    EXPECT_TRUE(QFileInfo(path("taken.lrfdc")).isDir());
}

TEST_F(LrfdCombinationsTest, AFailedReplaceKeepsTheOldFile) {
    QDir().mkpath(path("locked"));
    write_file(path("locked/kept.lrfdc"), "old");
    host.answer = QMessageBox::Yes;
    {
        // The guard lives just for the save: its destructor has run before the checks below read
        // the folder. A non-empty unavailable() is the reason to skip, as the save could then not
        // be made to fail this way.
        const kelvara::testing::ReadOnlyFolder locked(path("locked").toStdString());
        if (!locked.unavailable().empty()) GTEST_SKIP() << locked.unavailable();
        save_as("locked/kept");
    }
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Save failed");
    EXPECT_EQ(read_file(path("locked/kept.lrfdc")), "old");
}

TEST_F(LrfdCombinationsTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
    write_file(path("kept.lrfdc"), "old");
    host.answer = QMessageBox::Yes;  // replacing the file is agreed to
    // Both failures go through the same steps but differ in wording: EIO is reported with the
    // system's own error text, while ENOSPC gets a sentence telling the user what to do.
    const struct {
        const char* what;
        int error;
        QString message;
    } cases[] = {
        {"the disk fails", EIO, "kept.lrfdc could not be written: Input/output error."},
        {"the disk is full", ENOSPC,
         "There is not enough free space on the disk to write kept.lrfdc. Free some space and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.boxes.clear();
        win.frame().status_message->setText("before");
        {
            // The failure is in force during the save alone; the block ends before the files are
            // read back.
            test::ScopedFailingFlush failing(c.error);
            save_as("kept");
        }
        ASSERT_FALSE(host.boxes.empty());
        EXPECT_EQ(host.boxes.back().kind, common::MessageKind::Warning);
        EXPECT_EQ(host.boxes.back().title, "Save failed");
        EXPECT_EQ(host.boxes.back().text, c.message);
        EXPECT_EQ(read_file(path("kept.lrfdc")), "old");
        // Hidden files too: the writer's temporary file starts with a dot.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Exactly one entry may be left. A temporary file that survived the failed write would
        // appear here as a second one.
        EXPECT_EQ(left, QStringList{"kept.lrfdc"}) << left.join(' ').toStdString();
        EXPECT_EQ(win.frame().status_message->text(), "before");
        EXPECT_FALSE(win.document().modified());
        // The combinations file's path must not become the project's own file.
        EXPECT_FALSE(win.document().file().has_value());
    }
}

TEST_F(LrfdCombinationsTest, UnreadableFilesSayLoadFailedAndChangeNothing) {
    const auto before = win.document().project().lrfd_cases;
    struct Case {
        const char* name;
        std::string bytes;
        QString text;
    };
    // Opening sentence shared by the messages for files that are JSON but have the wrong shape; a
    // second sentence says what was found and where.
    const QString invalid = QStringLiteral("File does not contain a valid list of LRFD combinations.");
    // An empty text marks the case whose wording is left open. The UTF-16 bytes are given with
    // their length, 6, because they contain zero bytes at which a plain C string would end.
    const Case cases[] = {
        {"project.kelv", R"({"format_version": 3, "sections": []})",
         invalid + QStringLiteral(" The object at line 1 has no member \"lrfd_combinations\".")},
        {"mixed.lrfdc", R"([{"name": "A"}, 3])", invalid + QStringLiteral(" [1] (line 1) is a number, not a combination object.")},
        {"number.lrfdc", "42",
         invalid + QStringLiteral(" The top level (line 1) is a number, not a list of combination objects.")},
        {"utf16.lrfdc", std::string("\xFF\xFE[\0]\0", 6),
         QStringLiteral("utf16.lrfdc is not UTF-8 text (byte 0xff at line 1, column 1).")},
        {"broken.lrfdc", R"({"lrfd_combinations": [)", QString()},
    };
    for (const Case& c : cases) {
        write_file(path(c.name), c.bytes);
        host.boxes.clear();
        load(c.name);
        ASSERT_EQ(host.boxes.size(), 1u) << c.name;
        EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Warning) << c.name;
        EXPECT_EQ(host.boxes[0].title, "Load failed") << c.name;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(host.boxes[0].text, c.text) << c.name;
        } else {
            // Not JSON: the reader's own words, not the shape message.
            EXPECT_NE(host.boxes[0].text, invalid) << c.name;
            EXPECT_FALSE(host.boxes[0].text.isEmpty()) << c.name;
        }
        EXPECT_EQ(win.document().project().lrfd_cases, before) << c.name;
        EXPECT_TRUE(win.document().undo_stack().empty()) << c.name;
        EXPECT_FALSE(win.document().modified()) << c.name;
    }
}

// The console's answer to `combos load` of the file.
std::string console_load(const QString& path) {
    // A new session has no combinations, so the empty list checked below shows that the refused
    // file left nothing behind. The helper is for bad files: it fails the test if the command
    // succeeds.
    api::Session console;
    const api::Reply r = console.command("combos load \"" + path.toStdString() + "\"");
    EXPECT_FALSE(r.ok) << path.toStdString();
    EXPECT_TRUE(console.project().lrfd_cases.empty()) << path.toStdString();
    return r.text;
}

TEST_F(LrfdCombinationsTest, BadFilesAreRefusedInOneSentenceByTheWindowAndTheConsole) {
    const auto before = win.document().project().lrfd_cases;
    const QString holds = QStringLiteral(" holds values that no LRFD combination can take:\n");
    const QString finite = QStringLiteral(": a finite number is required");
    struct Case {
        const char* name;
        std::string bytes;
        QString text;  // the whole text, or its start when it ends with "…"
    };
    // Paths follow the shape of the file: a bare list gives "[0].factor", a wrapped one
    // "lrfd_combinations[0].factor". Indexes count from 0, so the -Infinity after twelve ones is
    // factors[12]. It is named before phi_flexure although it comes later in the file, so faults
    // are not in file order. 1e999 is beyond the range of a double and is refused like Infinity.
    const Case cases[] = {
        // Values the combination cannot hold as they stand: refused, naming
        // each member, instead of replaced by a default or kept unreadable.
        {"nan.lrfdc", R"([{"name": "A", "factor": NaN}])", "nan.lrfdc" + holds + "[0].factor (line 1)" + finite},
        {"infinite.lrfdc",
         R"({"lrfd_combinations": [{"phi_flexure": Infinity, "factors": [1,1,1,1,1,1,1,1,1,1,1,1,-Infinity]}]})",
         "infinite.lrfdc" + holds + "lrfd_combinations[0].factors[12] (line 1)" + finite +
             "\nlrfd_combinations[0].phi_flexure (line 1)" + finite},
        {"huge.lrfdc", R"([{"resistance_factor": 1e999}])",
         "huge.lrfdc" + holds + "[0].resistance_factor (line 1)" + finite},
        {"text.lrfdc", R"({"lrfd_combinations": [{"name": "A", "factor": "x"}]})",
         "text.lrfdc" + holds + "lrfd_combinations[0].factor (line 1)" + finite},
        {"null.lrfdc", R"([{"phi_flexure": null, "phi_shear": true}])",
         "null.lrfdc" + holds + "[0].phi_flexure (line 1)" + finite + "\n[0].phi_shear (line 1)" + finite},
        // A resistance factor no design has: 9 typed for 0.9, and 0.
        {"factors.lrfdc", R"([{"name": "A", "phi_flexure": 9, "phi_shear": 0}])",
         "factors.lrfdc" + holds +
             "[0].phi_flexure (line 1): must be greater than 0 and at most 1 (got 9)\n[0].phi_shear (line 1): must be "
             "greater than 0 and at most 1 (got 0)"},
        {"names.lrfdc", R"([{"name": 12345}, {"name": null}, {"name": ["Strength I"]}, {"factors": "1.2"}])",
         "names.lrfdc" + holds +
             "[0].name (line 1): text is required\n[1].name (line 1): text is required\n[2].name (line 1): text is "
             "required\n[3].factors (line 1): a list of numbers is required"},
        // Files that are no JSON text: the fault named after the file.
        {"binary.lrfdc", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xd8", 12),
         "binary.lrfdc is not UTF-8 text (byte 0x89 at line 1, column 1)."},
        {"utf16.lrfdc", std::string("\xFF\xFE[\0]\0", 6), "utf16.lrfdc is not UTF-8 text (byte 0xff at line 1, column 1)."},
        {"truncated.lrfdc", R"({"lrfd_combinations": [{"name": "A", "fac)", "truncated.lrfdc is not JSON text: …"},
        {"empty.lrfdc", "", "empty.lrfdc is not JSON text: Expecting value at line 1, column 1."},
        {"folder.lrfdc", {}, "folder.lrfdc could not be read: Is a directory."},
        {"fifo.lrfdc", {}, "fifo.lrfdc could not be read: it is not an ordinary file but a device, a pipe or a socket."},
    };
    ASSERT_TRUE(QDir().mkpath(path("folder.lrfdc")));
    // Opening a pipe for reading normally waits for a writer, and there is none here. The loader
    // has to refuse it by its kind, or the test would hang.
    ASSERT_EQ(::mkfifo(path("fifo.lrfdc").toLocal8Bit().constData(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder and the pipe already exist and are skipped, so their empty bytes go unused.
        // Opening the pipe for writing would block until someone reads it.
        if (!QFileInfo::exists(path(c.name))) write_file(path(c.name), c.bytes);
        host.boxes.clear();
        load(c.name);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Warning);
        EXPECT_EQ(host.boxes[0].title, "Load failed");
        const QString& text = host.boxes[0].text;
        // U+2026 is the "…" that marks an open ending. It is chopped off before comparing, and the
        // size check then asks for at least two characters after the common start, so a message
        // that stops at the colon fails.
        if (c.text.endsWith(QChar(0x2026)))
            EXPECT_TRUE(text.startsWith(c.text.chopped(1)) && text.size() > c.text.size()) << text.toStdString();
        else
            EXPECT_EQ(text, c.text);
        // The window and the console must give the same words, so a change to the wording on one
        // side alone fails here.
        EXPECT_EQ(console_load(path(c.name)), text.toStdString());
        EXPECT_EQ(win.document().project().lrfd_cases, before);
        EXPECT_TRUE(win.document().undo_stack().empty());
        EXPECT_FALSE(win.document().modified());
    }
}

TEST_F(LrfdCombinationsTest, ValuesACombinationHoldsLoadUnchangedInTheWindowAndTheConsole) {
    // Whole numbers and names outside ASCII are what the record holds.
    write_file(path("whole.lrfdc"),
               R"([{"name": "Extr\u00eame", "factor": 2, "resistance_factor": 0.75, "phi_flexure": 1, "phi_shear": 1}])");
    load("whole.lrfdc");
    ASSERT_TRUE(host.boxes.empty());
    ASSERT_EQ(win.document().project().lrfd_cases.size(), 1u);
    const core::LRFDCase& c = win.document().project().lrfd_cases[0];
    EXPECT_EQ(c.name, "Extr\xC3\xAAme");
    EXPECT_EQ(static_cast<double>(c.factor), 2.0);
    EXPECT_EQ(static_cast<double>(c.phi_flexure), 1.0);
    EXPECT_EQ(static_cast<double>(c.phi_shear), 1.0);
    api::Session console;
    ASSERT_TRUE(console.command("combos load \"" + path("whole.lrfdc").toStdString() + "\"").ok);
    EXPECT_EQ(console.project().lrfd_cases, win.document().project().lrfd_cases);
}

TEST_F(LrfdCombinationsTest, ASaveNeverWritesAProjectThatOpeningRefuses) {
    // The second combination is spoiled before the first, yet the message lists lrfd_cases[0] and
    // then [1]: the order is that of the project, not of the changes.
    win.document().project_for_change().lrfd_cases[1].factor = std::numeric_limits<double>::quiet_NaN();
    win.document().project_for_change().lrfd_cases[0].phi_shear = std::numeric_limits<double>::infinity();
    const QString refused = QStringLiteral(
        "The project was not saved: Kelvara would refuse to open the file.\n"
        "lrfd_cases[0].phi_shear: a finite number is required\n"
        "lrfd_cases[1].factor: a finite number is required");
    EXPECT_FALSE(win.file_actions().save(path("p.kelv")));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Warning);
    EXPECT_EQ(host.boxes[0].title, "Save failed");
    EXPECT_EQ(host.boxes[0].text, refused);
    EXPECT_FALSE(QFileInfo::exists(path("p.kelv")));
    // A refused save leaves the document without a file, just as it was before.
    EXPECT_FALSE(win.document().file().has_value());

    // The session is given the window's project with the same two bad values, so its reply can be
    // compared with the window's text word for word.
    api::Session console(win.document().project());
    const api::Reply r = console.command("save \"" + path("c.kelv").toStdString() + "\"");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, refused.toStdString());
    EXPECT_FALSE(QFileInfo::exists(path("c.kelv")));
}

TEST_F(LrfdCombinationsTest, AFileThatVanishedBeforeReadingSaysItCouldNotBeRead) {
    // The dialog picked a file that is gone by the time it is read.
    host.pick = path("gone.lrfdc");
    load_lrfd_combinations(win);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Load failed");
    // The reason after the colon is left open; the start is enough to show that the file is named.
    EXPECT_TRUE(host.boxes[0].text.startsWith("gone.lrfdc could not be read: ")) << host.boxes[0].text.toStdString();
}

TEST_F(LrfdCombinationsTest, AnEmptyListIsReportedAndChangesNothing) {
    const auto before = win.document().project().lrfd_cases;
    write_file(path("empty.lrfdc"), R"({"lrfd_combinations": []})");
    load("empty.lrfdc");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Warning);
    // The title is the dialog's own and not "Load failed": an empty list has a valid shape, there
    // is just nothing in it to load.
    EXPECT_EQ(host.boxes[0].title, "Load LRFD Combinations");
    EXPECT_EQ(host.boxes[0].text, "No LRFD combinations were found in that file.");
    EXPECT_EQ(win.document().project().lrfd_cases, before);
    EXPECT_TRUE(win.document().undo_stack().empty());
}

// The analysis takes up to 100 combinations: a longer file loads its first
// 100, and the status line says how many of how many.
TEST_F(LrfdCombinationsTest, AnOverLongFileLoadsTheCombinationsTheAnalysisTakes) {
    std::string text = "[";
    // The separator goes before each object except the first, giving [{"name": "C1"}, {"name":
    // "C2"}, and so on up to C150, so a name tells its place in the file.
    for (int i = 0; i < 150; ++i) text += (i > 0 ? ", " : "") + std::string(R"({"name": "C)") + std::to_string(i + 1) + "\"}";
    write_file(path("many.lrfdc"), text + "]");
    load("many.lrfdc");
    EXPECT_TRUE(host.boxes.empty());
    const auto& cases = win.document().project().lrfd_cases;
    ASSERT_EQ(cases.size(), 100u);
    // C100 at the end shows that the first 100 were kept in order; keeping the last 100 would end
    // with C150.
    EXPECT_EQ(cases.back().name, "C100");
    EXPECT_EQ(win.frame().status_message->text(),
              "Loaded 100 of the 150 LRFD combinations (up to 100 are allowed): " + path("many.lrfdc"));
    EXPECT_EQ(win.document().undo_stack().size(), 1u);
}

// More combinations than loading keeps are never written: the window says
// why, naming the limit, and the former file stays.
TEST_F(LrfdCombinationsTest, MoreCombinationsThanLoadingKeepsAreNotSaved) {
    auto& cases = win.document().project_for_change().lrfd_cases;
    cases.clear();
    for (int i = 0; i < 150; ++i) cases.push_back(combination("C" + std::to_string(i + 1), 1.0));
    write_file(path("many.lrfdc"), "former");
    // Replacing is agreed to in advance, so a declined question cannot be what keeps the former
    // file.
    host.answer = QMessageBox::Yes;
    save_as("many.lrfdc");
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Save failed");
    EXPECT_EQ(host.boxes.back().text,
              "The 150 LRFD combinations are more than the 100 that loading a combinations file keeps, and could "
              "not be read back whole. Nothing was saved; remove combinations and try again.");
    EXPECT_EQ(read_file(path("many.lrfdc")), "former");
}

TEST_F(LrfdCombinationsTest, FilesOfEveryAcceptedFormLoad) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t load_factors;
    };
    // The forms are a bare list, a wrapped list after a byte order mark, one with 12 load factors,
    // and one with unknown members. The 12 factors stay 12 and are not filled up to 13, and a
    // missing list stays empty.
    const Case cases[] = {
        {"bare.lrfdc", R"([{"name": "Only"}])", 0},
        {"bom.lrfdc", "\xEF\xBB\xBF{\"lrfd_combinations\": [{\"name\": \"Only\"}]}", 0},
        {"twelve.lrfdc", R"({"lrfd_combinations": [{"name": "Only", "factors": [1,1,1,1,1,1,1,1,1,1,1,1]}]})", 12},
        {"extra.lrfdc", R"({"lrfd_combinations": [{"name": "Only", "colour": "red"}], "note": 1})", 0},
    };
    for (const Case& c : cases) {
        write_file(path(c.name), c.bytes);
        load(c.name);
        EXPECT_TRUE(host.boxes.empty()) << c.name;
        // Each load replaces the list instead of adding to it, so the size stays 1 through all
        // four files.
        ASSERT_EQ(win.document().project().lrfd_cases.size(), 1u) << c.name;
        const core::LRFDCase& only = win.document().project().lrfd_cases[0];
        EXPECT_EQ(only.name, "Only") << c.name;
        // The files leave out these members, so the values checked here are the defaults a
        // combination gets on loading. Changing a default changes what such files mean.
        EXPECT_EQ(static_cast<double>(only.factor), 1.0) << c.name;
        EXPECT_EQ(static_cast<double>(only.resistance_factor), 1.0) << c.name;
        EXPECT_EQ(only.factors.size(), c.load_factors) << c.name;
        EXPECT_EQ(static_cast<double>(only.phi_flexure), 0.9) << c.name;
        EXPECT_EQ(static_cast<double>(only.phi_shear), 0.85) << c.name;
    }
    // Members that are no fields of a combination are not written back.
    save_as("again");
    // This depends on extra.lrfdc being the last case: the project saved here is the one loaded
    // from the file with "colour" in it.
    EXPECT_EQ(read_file(path("again.lrfdc")).find("colour"), std::string::npos);
}

TEST_F(LrfdCombinationsTest, ANameWithAnUnpairedSurrogateLoadsAndIsWrittenBackAsItCame) {
    write_file(path("odd.lrfdc"), R"([{"name": "A\ud800B"}])");
    load("odd.lrfdc");
    ASSERT_TRUE(host.boxes.empty());
    save_as("odd_again");
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_NE(read_file(path("odd_again.lrfdc")).find(R"("name": "A\ud800B")"), std::string::npos);
}

TEST_F(LrfdCombinationsTest, ALoadIsOneUndoableEditThatDropsTheResults) {
    const auto before = win.document().project().lrfd_cases;
    // Gives the document results to lose; without them, load_cases() being null after the load
    // would prove nothing.
    test::set_load_cases(win.document(), 0);
    write_file(path("two.lrfdc"), R"([{"name": "A"}, {"name": "B"}])");
    load("two.lrfdc");
    ASSERT_EQ(win.document().project().lrfd_cases.size(), 2u);
    EXPECT_TRUE(win.document().modified());
    EXPECT_FALSE(win.document().load_cases());
    // Replacing two combinations by two others is one entry on the stack, so a single undo brings
    // the former list back whole.
    EXPECT_EQ(win.document().undo_stack().size(), 1u);

    win.file_actions().undo();
    EXPECT_EQ(win.document().project().lrfd_cases, before);
    // Redo has to bring back the loaded list; B in second place shows its order is kept too.
    win.file_actions().redo();
    ASSERT_EQ(win.document().project().lrfd_cases.size(), 2u);
    EXPECT_EQ(win.document().project().lrfd_cases[1].name, "B");
}

}  // namespace
}  // namespace kelvara::ui::main_window
