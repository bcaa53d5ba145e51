// The Multi-File Analysis dialog: the file list with its duplicates, limit
// and list files in their encodings, runs of the example projects and of
// bad files, the history record of what really happened, a refused run
// that keeps the earlier results, the summary after a cancel, and the CSV.
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "core/base/cancel.h"
#include "core/batch/batch.h"
#include "core/batch/batch_run.h"
#include "tools_test_support.h"
#include "support/run_hold.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/batch_run/batch_runner.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::batch_run {
namespace {

// Tests the batch run dialog on two levels. The TEST cases call the functions for path lists,
// summaries, row texts and CSV directly, while the TEST_F cases press the dialog's own buttons. In
// the fixture, file dialogs are answered from chosen_, so a test fills chosen_ before the click
// that opens one. What the dialog reports comes back through the hooks into history_ and status_,
// and its message boxes are read from host_. Runs really analyse project files, and their checks
// follow directly after the click.
const std::string EXAMPLES = std::string(KELVARA_TEST_DATA) + "/../../examples/";

// Tests rely on this order: index 0 must be the sand and clay project, whose name is checked in
// the first table row, and index 3 is the single file of the refused run. The canonical form
// removes the "/../../" of EXAMPLES from the paths.
QStringList examples() {
    QStringList out;
    for (const char* name : {"layered_sand_clay.kelv", "lrfd_pipe.kelv", "rc_pile_nonlinear.kelv", "soft_clay_pile.kelv",
                             "special_analyses.kelv"})
        out << QString::fromStdString(std::filesystem::weakly_canonical(EXAMPLES + name).string());
    return out;
}

// One call of the history hook. The fields stand in the order of the hook's arguments, because
// hooks() fills the record by position.
struct HistoryRecord {
    QString cmd;
    bool ok;
    QString output;
};

// A dialog whose hooks keep what they were told, and a host that answers
// file dialogs with the next scripted path.
class BatchDialogTest : public ::testing::Test {
protected:
    // A file dialog gets the front path of chosen_ selected and is accepted, and each path serves
    // one dialog. An empty queue or another kind of dialog is rejected, so a file dialog that a
    // test did not plan for behaves as if it had been cancelled.
    void SetUp() override {
        host_.on_dialog = [this](QDialog& dialog) {
            auto* fd = qobject_cast<QFileDialog*>(&dialog);
            if (fd == nullptr || chosen_.empty()) return int(QDialog::Rejected);
            fd->selectFile(chosen_.front());
            chosen_.pop_front();
            return int(QDialog::Accepted);
        };
    }
    // Both hooks capture the fixture, so they may be called only while the test object lives.
    // after_file is left at its default; the cancel test sets it on its copy before it builds the
    // dialog.
    BatchHooks hooks() {
        return {[this](const QString& c, bool ok, const QString& out) { history_.push_back({c, ok, out}); },
                [this](const QString& t) { status_ = t; }};
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string p = dir_.str() + "/" + name;
        kelvara::testing::write_file(p, bytes);
        return p;
    }
    QStringList shown_files(const BatchRunDialog& d) const { return d.paths(); }

    kelvara::testing::TempDir dir_;
    ui::test::ScriptedHost host_;
    // Declared after host_ so that it is built later and destroyed earlier: the scope holds a
    // reference to the host and must not outlive it.
    common::ScopedDialogHost scope_{host_};
    std::deque<QString> chosen_;
    std::vector<HistoryRecord> history_;
    QString status_;
};

// add_paths returns how many paths found no room, not how many were added. Duplicates of listed
// paths are left out of that number.
TEST(BatchRunner, DuplicatesAndTheLimit) {
    QStringList listed;
    // 98 entries leave two places: "a" and "b" go in, and "c", "d" and "e" make the 3 returned.
    for (int i = 0; i < 98; ++i) listed << QStringLiteral("p%1.kelv").arg(i);
    EXPECT_EQ(add_paths(listed, {"a", "b", "c", "d", "e"}), 3);
    EXPECT_EQ(listed.size(), 100);
    // The list is full now. "p1.kelv" is already in it and is passed over as a duplicate, so only
    // "new" counts as turned away.
    EXPECT_EQ(add_paths(listed, {"p1.kelv", "new"}), 1);
    // The same new path twice counts as 2, since a path that was turned away is not in the list
    // and the second one has no entry to be a duplicate of.
    EXPECT_EQ(add_paths(listed, {"new2", "new2"}), 2);
    QStringList two;
    // Paths are compared as exact text. The spelling with a small letter and a forward slash stays
    // as an entry of its own, and only the literal repeat is dropped.
    EXPECT_EQ(add_paths(two, {"C:\\a.kelv", "c:/a.kelv", "C:\\a.kelv"}), 0);
    EXPECT_EQ(two, (QStringList{"C:\\a.kelv", "c:/a.kelv"}));
}

TEST(BatchRunner, HistoryCommandSummaryAndStops) {
    // The quoting depends on the path: double quotes as a rule, single quotes when the path
    // contains double ones. A path with both kinds is cut into pieces, "it's " in double quotes
    // and the rest in single ones, joined without a space so that a shell reads them as one
    // argument.
    EXPECT_EQ(history_command({"/x/a.kelv", "b \"q\".kelv", "it's \"both\".kelv"}),
              QStringLiteral("batch \"/x/a.kelv\" 'b \"q\".kelv' \"it's \"'\"both\".kelv'"));
    std::vector<core::batch::BatchRecord> rows(4);
    rows[0].status = rows[1].status = rows[2].status = "OK";
    rows[3].status = "FileNotFoundError: x";
    // The second number is the count of rows, and any status other than "OK" lowers the first. The
    // time is rounded to one decimal, 12.46 to 12.5.
    EXPECT_EQ(summary_text(rows, 12.46), QStringLiteral("3/4 files OK \u00b7 12.5 s total"));
    // Rows 0 and 1 remain. With the second one cancelled the count is 1/2, still measured against
    // the rows, while the total of 5 passed in appears only in the "cancelled after" part.
    rows.resize(2);
    rows[1].status = "Cancelled";
    EXPECT_EQ(summary_text(rows, 8.0, 5),
              QStringLiteral("1/2 files OK \u00b7 8.0 s total \u00b7 cancelled after 2 of 5 file(s)"));
    EXPECT_TRUE(stopped_early(true, 2, 5));
    EXPECT_FALSE(stopped_early(true, 5, 5));  // a cancel after the last file stopped nothing
    EXPECT_FALSE(stopped_early(false, 2, 5));
    // Each path is followed by a line end, but an empty list still gives one line end and not an
    // empty text. Saving an empty list in the dialog yields the same single byte.
    EXPECT_EQ(list_text({}), "\n");
    EXPECT_EQ(list_text({"a", "b"}), "a\nb\n");
}

// The deflection, the moment and the units stay unset here, as in a row for a file that failed,
// and are shown as dashes rather than as zeros.
TEST(BatchRunner, RowTextsAndTooltip) {
    core::batch::BatchRecord r;
    r.file = "x.kelv";
    r.status = "Invalid project data: bad";
    // The table shows two decimals, 0.37, while the CSV test below writes the same time with
    // three.
    r.sec = 0.374;
    for (int i = 0; i < 25; ++i) r.note_lines.push_back("note " + std::to_string(i));
    const auto cells = row_texts(r);
    EXPECT_EQ(cells[2], QStringLiteral("\u2014"));
    EXPECT_EQ(cells[5], QStringLiteral("0.37"));
    EXPECT_EQ(cells[6], QStringLiteral("\u2014 / \u2014"));
    // 25 notes are cut to 20 lines, which keeps the tooltip of a long record within bounds.
    EXPECT_EQ(status_tooltip(r).split(u'\n').size(), 20);
    r.note_lines.clear();
    // The tooltip is made from the notes: without them it is empty, although the status still
    // holds an error text.
    EXPECT_TRUE(status_tooltip(r).isEmpty());
}

TEST(BatchRunner, CsvBytesOfTheRecords) {
    core::batch::BatchRecord a;
    a.file = "a.kelv";
    a.nlc = 3;
    // A value this small comes out in exponent form, "1e-05", without padding digits.
    a.y_top = 0.00001;
    a.mmax = 954.5;
    a.status = "OK";
    a.sec = 0.374;
    a.units = "SI";
    a.length_unit = "m";
    a.moment_unit = "kN\u00b7m";
    // Only the file and status are set. The unset results and units become empty fields, while the
    // load case count and the time keep their zeros, "0" and "0.000".
    core::batch::BatchRecord b;
    b.file = "b.kelv";
    // The comma and the quotes force this field into quotes, with each inner quote doubled, so
    // that the row still has nine fields.
    b.status = "Input error: E1, \"E2\"";
    testing::TempDir dir;
    const std::string path = dir.str() + "/out.csv";
    core::batch::write_csv(path, {a, b});
    EXPECT_EQ(kelvara::testing::read_file(path),
              "file,load_cases,max_abs_y_head,max_abs_Mmax,status,seconds,units,length_unit,moment_unit\r\n"
              "a.kelv,3,1e-05,954.5,OK,0.374,SI,m,kN\u00b7m\r\n"
              "b.kelv,0,,,\"Input error: E1, \"\"E2\"\"\",0.000,,,\r\n");
}

TEST_F(BatchDialogTest, RunOfTheExamplesRecordsItsOutcomeAndExports) {
    BatchRunDialog d(hooks());
    ui::test::show_now(d);
    d.add(examples());
    ui::test::click(d.run_button());
    ASSERT_EQ(d.table()->rowCount(), 5);
    EXPECT_EQ(d.table()->item(0, 0)->text(), QStringLiteral("layered_sand_clay.kelv"));
    for (int r = 0; r < 5; ++r) EXPECT_EQ(d.table()->item(r, 4)->text(), QStringLiteral("OK")) << r;
    // Only the start is compared, because the time that follows differs from run to run.
    EXPECT_TRUE(d.summary()->text().startsWith(QStringLiteral("5/5 files OK \u00b7 ")));
    EXPECT_FALSE(d.summary()->text().contains(QStringLiteral("cancelled")));
    EXPECT_TRUE(d.csv_button()->isEnabled());
    EXPECT_TRUE(d.run_button()->isEnabled());
    EXPECT_TRUE(d.bar()->isHidden());
    ASSERT_EQ(history_.size(), 1u);
    // The recorded command names the files in list order, so it must equal the one built from the
    // same list.
    EXPECT_EQ(history_[0].cmd, history_command(examples()));
    EXPECT_TRUE(history_[0].ok);
    EXPECT_EQ(history_[0].output, d.summary()->text());

    // The name has no suffix on purpose: the export has to arrive under "results.csv".
    chosen_ = {QString::fromStdString(dir_.str() + "/results")};
    ui::test::click(d.csv_button());
    const std::string csv = dir_.str() + "/results.csv";
    ASSERT_TRUE(std::filesystem::exists(csv));
    // The file holds the rows the table shows, in its order: each row's
    // file, number of load cases and status as the table gives them (the
    // bytes of a row are the writer's own test's).
    std::istringstream lines(kelvara::testing::read_file(csv));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // getline splits at the line feed only, so the carriage return of the CRLF ending stays on the
    // text.
    EXPECT_EQ(line, "file,load_cases,max_abs_y_head,max_abs_Mmax,status,seconds,units,length_unit,moment_unit\r");
    int row = 0;
    for (; std::getline(lines, line); ++row) {
        // This has to stop the test before item() is used below, since a table returns null for a
        // row it does not have.
        ASSERT_LT(row, d.table()->rowCount()) << line;
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // Splitting at every comma is enough here because the rows of these examples need no
        // quoting. The last field keeps the carriage return, so it is not empty and getline does
        // not drop it, which would give eight fields.
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        ASSERT_EQ(fields.size(), 9u) << line;
        for (const auto& [field, column] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{4, 4}})
            EXPECT_EQ(fields[static_cast<std::size_t>(field)], d.table()->item(row, column)->text().toStdString())
                << "row " << row << ", column " << column;
    }
    // The loop catches surplus lines, and this catches missing ones.
    EXPECT_EQ(row, d.table()->rowCount());
    EXPECT_EQ(status_, QStringLiteral("Batch results exported: ") + QString::fromStdString(csv));
    // The export reports through the status hook alone; the history still holds just the run.
    EXPECT_EQ(history_.size(), 1u);
}

// Four inputs that cannot be analysed stand before a good one: a missing file, a folder, a project
// file without a project in it and a text file. The good one in the last place shows that a
// failure does not end the run.
TEST_F(BatchDialogTest, BadFilesBecomeRowsOfTheirOwn) {
    BatchRunDialog d(hooks());
    ui::test::show_now(d);
    const std::string junk = write("junk.kelv", "this is not a project");
    const std::string text = write("notes.txt", "hello");
    d.add({QString::fromStdString(dir_.str() + "/missing.kelv"), QString::fromStdString(dir_.str()),
           QString::fromStdString(junk), QString::fromStdString(text), examples()[0]});
    ui::test::click(d.run_button());
    ASSERT_EQ(d.table()->rowCount(), 5);
    EXPECT_TRUE(d.table()->item(0, 4)->text().startsWith(QStringLiteral("Unsupported file")) ||
                d.table()->item(0, 4)->text().startsWith(QStringLiteral("FileNotFoundError")))
        << d.table()->item(0, 4)->text().toStdString();
    for (int r = 0; r < 4; ++r) {
        EXPECT_NE(d.table()->item(r, 4)->text(), QStringLiteral("OK")) << r;
        EXPECT_EQ(d.table()->item(r, 2)->text(), QStringLiteral("\u2014")) << r;
        EXPECT_EQ(d.table()->item(r, 6)->text(), QStringLiteral("\u2014 / \u2014")) << r;
    }
    EXPECT_EQ(d.table()->item(4, 4)->text(), QStringLiteral("OK"));
    EXPECT_TRUE(d.summary()->text().startsWith(QStringLiteral("1/5 files OK")));
    // The flag tells that the run went through to its end, not that its files were good: it is
    // true with 1 of 5 OK, but false after a refusal or a cancel.
    EXPECT_TRUE(history_.back().ok);
}

TEST_F(BatchDialogTest, EmptyListAndTheLimitWarnings) {
    BatchRunDialog d(hooks());
    ui::test::show_now(d);
    ui::test::click(d.run_button());
    EXPECT_EQ(host_.texts().back(), QStringLiteral("Add at least one input file."));
    // A run that never began leaves no history record.
    EXPECT_TRUE(history_.empty());
    QStringList many;
    for (int i = 0; i < 101; ++i) many << QStringLiteral("f%1.kelv").arg(i);
    d.add(many);
    EXPECT_EQ(d.files()->count(), 100);
    EXPECT_EQ(host_.texts().back(), QStringLiteral("A batch run holds at most 100 files; 1 file(s) were not added."));
    EXPECT_EQ(host_.asked.back().title, QStringLiteral("Batch Run"));
}

TEST_F(BatchDialogTest, ListFilesInTheirEncodings) {
    BatchRunDialog d(hooks());
    ui::test::show_now(d);
    // UTF-16 with a byte-order mark, a comment, a quoted path and a duplicate.
    const std::u16string text = u"\uFEFF# list\r\n\"C:\\Proj\\caf\u00e9.kelv\"\r\n\r\n  b.kelv \r\nb.kelv\r\n";
    // The length is doubled because size() counts 16-bit units. The bytes are in the machine's own
    // order, and the byte-order mark in front has the same order.
    std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    chosen_ = {QString::fromStdString(write("utf16.txt", utf16))};
    ui::test::click(d.button(QStringLiteral("Open List\u2026")));
    // Of the lines in the file two paths are left: the comment, the blank line and the repeated
    // "b.kelv" are gone, and so are the quotes and the outer spaces.
    EXPECT_EQ(d.paths(), (QStringList{QStringLiteral("C:\\Proj\\caf\u00e9.kelv"), "b.kelv"}));
    // The byte E9 followed by a dot is not valid UTF-8, so the file has to be read as
    // Windows-1252, where E9 is é.
    chosen_ = {QString::fromStdString(write("cp1252.txt", "d:\\caf\xe9.kelv\n"))};
    ui::test::click(d.button(QStringLiteral("Open List\u2026")));
    EXPECT_EQ(d.paths().last(), QStringLiteral("d:\\caf\u00e9.kelv"));

    // The length 10 is given because the data ends in two zero bytes; without it the string would
    // stop at the first of them.
    chosen_ = {QString::fromStdString(write("image.txt", std::string("\x89PNG\r\n\x1a\n\0\0", 10)))};
    ui::test::click(d.button(QStringLiteral("Open List\u2026")));
    EXPECT_EQ(host_.asked.back().title, QStringLiteral("Open List"));
    EXPECT_EQ(host_.texts().back(), QString::fromUtf8(core::batch::NOT_A_LIST.data()));
    // A file that is turned down leaves the three earlier entries in place.
    EXPECT_EQ(d.paths().size(), 3);

    std::string lots;
    // Three paths are listed already, so 97 of the 150 fit and 53 are reported. The first of them,
    // "p0.kelv", lands at index 3.
    for (int i = 0; i < 150; ++i) lots += "p" + std::to_string(i) + ".kelv\n";
    chosen_ = {QString::fromStdString(write("lots.txt", lots))};
    ui::test::click(d.button(QStringLiteral("Open List\u2026")));
    EXPECT_EQ(d.paths().size(), 100);
    EXPECT_EQ(d.paths()[3], QStringLiteral("p0.kelv"));
    EXPECT_EQ(host_.texts().back(), QStringLiteral("A batch run holds at most 100 files; 53 file(s) were not added."));

    // Save and read back; a name without suffix gets ".txt".
    chosen_ = {QString::fromStdString(dir_.str() + "/saved")};
    ui::test::click(d.button(QStringLiteral("Save List\u2026")));
    const std::string saved = dir_.str() + "/saved.txt";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // The list is saved as UTF-8, whichever encoding its paths were read from.
    EXPECT_TRUE(kelvara::testing::read_file(saved).starts_with("C:\\Proj\\caf\u00e9.kelv\nb.kelv\n"));
    const QStringList before = d.paths();
    // Without clearing, the list would equal "before" even if reading the saved file added
    // nothing.
    ui::test::click(d.button(QStringLiteral("Clear")));
    EXPECT_EQ(d.files()->count(), 0);
    chosen_ = {QString::fromStdString(saved)};
    ui::test::click(d.button(QStringLiteral("Open List\u2026")));
    EXPECT_EQ(d.paths(), before);

    ui::test::click(d.button(QStringLiteral("Clear")));
    chosen_ = {QString::fromStdString(dir_.str() + "/empty.txt")};
    ui::test::click(d.button(QStringLiteral("Save List\u2026")));
    EXPECT_EQ(kelvara::testing::read_file(dir_.str() + "/empty.txt"), "\n");

    const std::string folder = dir_.str() + "/folder.txt";
    // A folder with a list file's name makes the reading itself fail, unlike the image above,
    // which can be read but is not a list.
    std::filesystem::create_directory(folder);
    chosen_ = {QString::fromStdString(folder)};
    ui::test::click(d.button(QStringLiteral("Open List\u2026")));
    // The reason in the middle comes from the system and varies, so only the frame around it is
    // compared.
    EXPECT_TRUE(host_.texts().back().startsWith(QStringLiteral("The file list could not be read:\n")));
    EXPECT_TRUE(host_.texts().back().endsWith(QStringLiteral(".")));
}

TEST_F(BatchDialogTest, RemoveTakesTheSelectedItems) {
    BatchRunDialog d(hooks());
    ui::test::show_now(d);
    d.add({"a", "b", "c", "d"});
    // Two entries that are not neighbours: once "b" is gone, "d" moves from row 3 to row 2, so a
    // removal by the old row numbers would miss it.
    d.files()->item(1)->setSelected(true);
    d.files()->item(3)->setSelected(true);
    ui::test::click(d.button(QStringLiteral("Remove")));
    EXPECT_EQ(d.paths(), (QStringList{"a", "c"}));
}

TEST_F(BatchDialogTest, ARefusedRunKeepsTheResultsAndIsNotRecordedAsASuccess) {
    BatchRunDialog d(hooks());
    ui::test::show_now(d);
    d.add({examples()[3]});
    ui::test::click(d.run_button());
    ASSERT_EQ(d.table()->rowCount(), 1);
    // Kept for the comparison after the refusal, which must leave the first run's summary as it
    // was.
    const QString summary = d.summary()->text();

    // Run All pressed while another background run is active.
    bool pressed = false;
    kelvara::testing::RunHold hold;
    // The other run has to be active while Run All is pressed, so the press comes from its
    // callback while hold.work() occupies the background.
    runs::run_in_background(nullptr, QStringLiteral("Other"), [&hold] { hold.work(); }, [&](QProgressDialog*) {
        // Bound to the scope, so it takes effect on each way out of the callback, the early return
        // included.
        const kelvara::testing::RunHold::LetGo go(hold);
        // The callback may come more than once, but a second press would add another refusal and
        // spoil the count of two history records.
        if (std::exchange(pressed, true)) return;
        d.run_button()->click();
    });
    EXPECT_EQ(host_.texts().back(), QStringLiteral("Another analysis is still running."));
    EXPECT_EQ(d.table()->rowCount(), 1);
    EXPECT_EQ(d.rows().size(), 1u);
    EXPECT_EQ(d.summary()->text(), summary);
    EXPECT_TRUE(d.csv_button()->isEnabled());
    // The first record is the completed run; the second is the refusal, with false and the message
    // as its output.
    ASSERT_EQ(history_.size(), 2u);
    EXPECT_FALSE(history_[1].ok);
    EXPECT_EQ(history_[1].output, QStringLiteral("Another analysis is still running."));
}

TEST_F(BatchDialogTest, CancelStopsBeforeTheNextFile) {
    // The run is held after its first file until the window has shown that
    // file's row and the cancel is asked for there, as a person's Cancel
    // comes: it stops before the second file on any machine's speed.
    BatchHooks held = hooks();
    // The wait blocks the thread that calls it, so it ends early only if the window's thread goes
    // on handling the timer below.
    held.after_file = [](std::size_t done) {
        if (done != 1) return;
        // The limit of one minute lets the test end with failed checks instead of hanging when the
        // cancel does not arrive.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!core::CANCEL_EVENT.is_set() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    BatchRunDialog d(held);
    ui::test::show_now(d);
    const std::string text = kelvara::testing::read_file(EXAMPLES + "lrfd_pipe.kelv");
    QStringList list;
    // Six copies under different names, because the list would drop repeats of one path.
    for (int i = 0; i < 6; ++i) {
        const std::string p = dir_.str() + "/pile" + std::to_string(i) + ".kelv";
        kelvara::testing::write_file(p, text);
        list << QString::fromStdString(p);
    }
    d.add(list);
    ASSERT_EQ(d.files()->count(), 6);
    QTimer poll;
    // Ticks while the click below is still being handled. Waiting for the first row makes sure
    // that the finished file is on screen before the cancel is set.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (d.table()->rowCount() >= 1) core::CANCEL_EVENT.set();
    });
    poll.start(1);
    ui::test::click(d.run_button());
    // The row stays in the table, so a later tick would set the cancel flag again after the run.
    poll.stop();
    EXPECT_EQ(d.table()->rowCount(), 1);
    EXPECT_TRUE(d.summary()->text().endsWith(QStringLiteral(" \u00b7 cancelled after 1 of 6 file(s)")))
        << d.summary()->text().toStdString();
    EXPECT_FALSE(history_.back().ok);
    EXPECT_TRUE(d.csv_button()->isEnabled());
    // The flag is shared by the whole process; left set, it would reach into runs that start
    // later.
    EXPECT_FALSE(core::CANCEL_EVENT.is_set());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::batch_run
