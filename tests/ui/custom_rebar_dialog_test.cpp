// The custom rebar editor driven by clicks and typing: the rows and their
// area cells, OK with the catalogue file and its history record, a damaged
// catalogue kept as a backup, changes of another process kept, names the
// history cannot quote refused, and the data files, View/Edit and the
// clipboard.
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "tools_test_support.h"
#include "ui/dialogs/custom_rebar/catalogue_merge.h"
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::custom_rebar {
namespace {

using core::List;
using core::Map;
using core::Value;

// Makes one catalogue row, a solid bar with inner diameter 0. With manual left true its area
// counts as typed, so tests may give areas that do not follow from the diameter, such as 0.5 for
// an outer diameter of 1.
Value bar(const char* name, double od, double area, bool manual = true) {
    return Value(Map{{"name", Value(name)},
                     {"od_in", Value(od)},
                     {"id_in", Value(0.0)},
                     {"area_in2", Value(area)},
                     {"area_manual", Value(manual)}});
}

// Keeps the stored order, so comparing the result with a list checks the order as well as the
// names.
std::vector<std::string> names(const List& rows) {
    std::vector<std::string> out;
    for (const Value& r : rows) out.push_back(core::str(r.as_map().at("name")));
    return out;
}

// Takes the first button box found among the dialog's children, so it suits dialogs with one box
// that has an OK button.
QPushButton* ok_button(QDialog& d) { return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }

// Types into a table cell as a person does: select it, type, Return.
void type_cell(QTableWidget* t, int r, int c, const QString& text) {
    test::click_cell(t, r, c);
    QTest::keyClick(t->viewport(), Qt::Key_F2);
    // The cell editor is a child of the viewport, and F2 gives it the focus. Asking the viewport
    // for its focus widget works without the window being the active one.
    QWidget* editor = t->viewport()->focusWidget();
    // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(editor, nullptr);
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    // Selecting the old text makes the typed text replace it.
    line->selectAll();
    QTest::keyClicks(line, text);
    // Tab makes the cell's delegate commit the text and close the editor, and the commit is what
    // the dialog reacts to.
    QTest::keyClick(line, Qt::Key_Tab);
}

// Column 2 holds the area together with its tick box. The state is set on the item instead of by a
// mouse click, and the table reports the change in the same way.
void click_check(QTableWidget* t, int r) {
    QTableWidgetItem* item = t->item(r, 2);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Gives each test its own settings directory and a host that records the messages the dialog shows
// in asked and replies from answers.
class CustomRebarDialogTest : public ::testing::Test {
protected:
    test::ScopedSettingsDir settings_;
    test::ScriptedHost host_;
    // Declared after host_, so it is destroyed first and the host outlives the scope that refers
    // to it.
    common::ScopedDialogHost scope_{host_};

    // Writes a file into the settings directory and returns its full path for the file field. One
    // test writes bad.txt again for each case and counts on the old content being replaced.
    std::string write_text(const std::string& name, const std::string& bytes) {
        const std::string path = settings_.dir().str() + "/" + name;
        kelvara::testing::write_file(path, bytes);
        return path;
    }
};

TEST_F(CustomRebarDialogTest, RowsAreasAndTheFileButtons) {
    CustomRebarDialog d;
    test::show_now(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Custom Rebar Data"));
    QTableWidget* t = d.table();
    EXPECT_EQ(t->horizontalHeaderItem(2)->text(), QStringLiteral("Bar Area (in\u00b2)"));
    EXPECT_FALSE(d.view_button()->isEnabled());
    // Blanks alone count as no file name, so the button has to stay disabled.
    QTest::keyClicks(d.file_field(), QStringLiteral("  "));
    EXPECT_FALSE(d.read_button()->isEnabled());
    QTest::keyClicks(d.file_field(), QStringLiteral("x"));
    EXPECT_TRUE(d.save_button()->isEnabled());

    test::click(d.button(QStringLiteral("Delete Row")));  // no current row: nothing
    test::click(d.button(QStringLiteral("Add Row")));
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("0"));
    // A new row starts with its area calculated: the box is unticked and the cell cannot be
    // edited.
    EXPECT_EQ(t->item(0, 2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(t->item(0, 2)->flags() & Qt::ItemIsEditable);
    type_cell(t, 0, 0, QStringLiteral("1.128"));
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("0.999328"));
    // The cell shows six significant digits, but the full value, pi / 4 * 1.128 squared, is kept
    // under UserRole. OK stores that one, as the next test checks.
    EXPECT_EQ(t->item(0, 2)->data(Qt::UserRole).toDouble(), 0.9993280567362987);
    type_cell(t, 0, 1, QStringLiteral("1.128"));
    // With both diameters equal there is no steel area left, and the cell goes blank instead of
    // showing 0.
    EXPECT_TRUE(t->item(0, 2)->text().isEmpty());
    type_cell(t, 0, 1, QStringLiteral("0"));

    // Ticking keeps the shown area and lets it be typed; unticking recomputes.
    click_check(t, 0);
    EXPECT_TRUE(t->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("0.999328"));
    type_cell(t, 0, 2, QStringLiteral("2.5"));
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("2.5"));
    // Unticking throws the typed 2.5 away and calculates from the diameters again.
    click_check(t, 0);
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("0.999328"));

    // With no current row, Insert Row puts the new row at the top, and the old row moves to index
    // 1.
    t->setCurrentCell(-1, -1);
    test::click(d.button(QStringLiteral("Insert Row")));
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_TRUE(t->item(0, 0)->text().isEmpty());
    EXPECT_EQ(t->item(1, 0)->text(), QStringLiteral("1.128"));
    // Delete Row works on the current row, so a cell in it has to be clicked first.
    test::click_cell(t, 0, 3);
    test::click(d.button(QStringLiteral("Delete Row")));
    EXPECT_EQ(t->rowCount(), 1);
}

TEST_F(CustomRebarDialogTest, OkSavesTheCatalogueAndItsReplayableRecord) {
    // Saved before the dialog is made, because the editor fills its table from the catalogue when
    // it opens.
    core::catalog::save_custom_rebar(List{bar("Old", 1.0, 0.7)});
    CustomRebarDialog d;
    test::show_now(d);
    QTableWidget* t = d.table();
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 2)->checkState(), Qt::Checked);
    test::click(d.button(QStringLiteral("Add Row")));
    // A decimal comma is accepted in a cell: the area stored below is that of 1.128.
    type_cell(t, 1, 0, QStringLiteral("1,128"));
    // The name is trimmed and then cut to 20 characters, counted as characters and not bytes: "Bar
    // Ä with a long na" is 20 long although Ä takes two bytes in UTF-8.
    type_cell(t, 1, 3, QStringLiteral("  Bar \u00c4 with a long name of 25 "));
    test::click(d.button(QStringLiteral("Add Row")));
    // Its diameters are still 0, so it has no area and is the one row the message counts as
    // skipped.
    type_cell(t, 2, 3, QStringLiteral("NoArea"));
    test::click(ok_button(d));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(host_.asked.size(), 1u);
    EXPECT_EQ(host_.asked[0].text, QStringLiteral("1 row(s) skipped (need a Name and Bar Area > 0)."));
    ASSERT_TRUE(d.saved());
    const List stored = core::catalog::load_custom_rebar();
    EXPECT_EQ(names(stored), (std::vector<std::string>{"Old", "Bar \u00c4 with a long na"}));
    // The full value is stored, not the 0.999328 shown in the cell.
    EXPECT_EQ(stored[1].as_map().at("area_in2").as_real(), 0.9993280567362987);
    EXPECT_FALSE(stored[1].as_map().at("area_manual").as_bool());

    // The record sets the same catalogue when replayed.
    core::catalog::save_custom_rebar(List{});
    // The catalogue has just been emptied, so the two rows read back can only come from the
    // replayed command.
    api::Session s;
    ASSERT_TRUE(s.dispatch(d.saved()->history_command).ok);
    const List replayed = core::catalog::load_custom_rebar();
    ASSERT_EQ(replayed.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(same_bar(replayed[i], stored[i]));
}

TEST_F(CustomRebarDialogTest, EmptyTableSavesAnEmptyCatalogue) {
    core::catalog::save_custom_rebar(List{bar("Gone", 1.0, 0.7)});
    CustomRebarDialog d;
    test::show_now(d);
    // Makes the row current, since Delete Row does nothing without one.
    test::click_cell(d.table(), 0, 0);
    test::click(d.button(QStringLiteral("Delete Row")));
    test::click(ok_button(d));
    ASSERT_TRUE(d.saved());
    // The record is a set with an empty list, so replaying it clears the catalogue too.
    EXPECT_EQ(d.saved()->history_command, "rebar set '[]'");
    EXPECT_TRUE(core::catalog::load_custom_rebar().empty());
}

TEST_F(CustomRebarDialogTest, DamagedCatalogueIsWarnedAboutAndKeptAsABackup) {
    // Not valid JSON, so it cannot be loaded, yet its bytes have to survive the save further down.
    kelvara::testing::write_file(settings_.catalogue(), "[{\"name\": broken");
    CustomRebarDialog d;
    test::show_now(d);
    // The warning comes on opening, before the user has done anything.
    ASSERT_EQ(host_.asked.size(), 1u);
    EXPECT_TRUE(host_.asked[0].text.startsWith(QStringLiteral("Custom rebar catalog could not be read (")));
    EXPECT_EQ(d.table()->rowCount(), 0);
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("New"));
    test::click(ok_button(d));
    ASSERT_TRUE(d.saved());
    ASSERT_TRUE(d.saved()->backup_path);
    // The backup holds the damaged file byte for byte, while the catalogue itself now has only the
    // new row.
    EXPECT_EQ(kelvara::testing::read_file(*d.saved()->backup_path), "[{\"name\": broken");
    EXPECT_EQ(names(core::catalog::load_custom_rebar()), std::vector<std::string>{"New"});
    EXPECT_TRUE(host_.asked.back().text.contains(QString::fromStdString(*d.saved()->backup_path)));
}

TEST_F(CustomRebarDialogTest, ChangesOfAnotherProcessAreKept) {
    core::catalog::save_custom_rebar(List{bar("A", 1.0, 0.5), bar("B", 1.2, 0.6)});
    CustomRebarDialog d;
    test::show_now(d);
    // This row exists only in the open editor until OK merges it with whatever the file holds by
    // then.
    d.append_row(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1.5"), QStringLiteral("Mine"));
    // Another process changes B and adds rows while the editor is open, and
    // keeps adding while OK writes.
    api::Session other;
    // Rows are counted from 1 in the command, so 2 is B; its area goes from 0.6 to 0.9.
    ASSERT_TRUE(other.dispatch("rebar edit 2 area=0.9").ok);
    ASSERT_TRUE(other.dispatch("rebar add name=Theirs od=1.5").ok);
    // A real second process makes its writes compete with those of OK, which threads or plain
    // calls in this process would not show.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        api::Session s;
        bool ok = true;
        // The dispatch stands before the && ok, so all twenty adds are tried even after one has
        // failed.
        for (int i = 0; i < 20; ++i) ok = s.dispatch("rebar add name=Late" + std::to_string(i) + " od=1").ok && ok;
        ::_exit(ok ? 0 : 1);
    }
    test::click(ok_button(d));
    int status = 0;
    // The child has to finish before the catalogue is read, or some of its rows might still be on
    // their way.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(d.saved());
    const List stored = core::catalog::load_custom_rebar();
    const std::vector<std::string> got = names(stored);
    // A count of exactly 1 catches both a lost row and one added twice by the merge.
    for (const char* n : {"A", "B", "Mine", "Theirs"}) EXPECT_EQ(std::count(got.begin(), got.end(), n), 1) << n;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(std::count(got.begin(), got.end(), "Late" + std::to_string(i)), 1) << i;
    for (const Value& r : stored) {
        if (core::str(r.as_map().at("name")) == "B") {
            // The editor loaded B with 0.6 but did not change it, so the other process's 0.9 has
            // to win.
            EXPECT_EQ(r.as_map().at("area_in2").to_double(), 0.9);
        }
    }
}

TEST_F(CustomRebarDialogTest, NamesTheHistoryCannotQuoteAreRefused) {
    core::catalog::save_custom_rebar(List{bar("Kept", 1.0, 0.5)});
    CustomRebarDialog d;
    test::show_now(d);
    // The history command wraps its list in apostrophes, as in rebar set '[]', so one inside a
    // name would end the quoted part early.
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("O'Neil"));
    test::click(ok_button(d));
    EXPECT_FALSE(d.saved());
    // The editor stays open with the row in it, so the user can correct the name.
    EXPECT_TRUE(d.isVisible());
    ASSERT_FALSE(host_.asked.empty());
    EXPECT_TRUE(host_.asked.back().text.startsWith(QStringLiteral("The bar name O'Neil holds an apostrophe")));
    EXPECT_EQ(names(core::catalog::load_custom_rebar()), std::vector<std::string>{"Kept"});
}

TEST_F(CustomRebarDialogTest, AFailedSaveKeepsTheEditorOpen) {
    CustomRebarDialog d;
    test::show_now(d);
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("A"));
    {
        // Makes flushing fail as on a full disk. The braces end this before the checks, so the
        // failure covers the save alone.
        const test::ScopedFailingFlush failing(ENOSPC);
        test::click(ok_button(d));
    }
    EXPECT_FALSE(d.saved());
    EXPECT_TRUE(d.isVisible());
    ASSERT_FALSE(host_.asked.empty());
    EXPECT_TRUE(host_.asked.back().text.startsWith(QStringLiteral("Could not save catalog:\n")));
    // There was no catalogue before, so none may be left behind by the failed save.
    EXPECT_FALSE(std::filesystem::exists(settings_.catalogue()));
}

TEST_F(CustomRebarDialogTest, RowsTooManyToBeReadBackAreRefusedBeforeSaving) {
    core::catalog::save_custom_rebar(List{bar("Old", 1.0, 0.7)});
    const std::string before = kelvara::testing::read_file(settings_.catalogue());
    // A data file of 40,000 bars with twenty-letter names reads in well
    // under the limit; as the catalogue it takes more than 4 MB.
    std::string lines;
    // A line takes 20 characters of numbers, 20 of name and a newline, so the file has 40,000 * 41
    // = 1,640,000 bytes. In the catalogue a bar also carries its key names, and about 105 bytes
    // for each bar already exceed 4 MB.
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        // Pads with B to the full 20 characters: 7 becomes nineteen B and a 7, so the names stay
        // distinct and uncut.
        lines += "1.128, 0, 0.999328, " + std::string(20 - n.size(), 'B') + n + "\n";
    }
    const std::string path = write_text("many.dat", lines);
    CustomRebarDialog d;
    test::show_now(d);
    test::type_into(d.file_field(), QString::fromStdString(path));
    test::click(d.read_button());
    ASSERT_EQ(d.table()->rowCount(), 40000);
    // Drops whatever reading the file reported, so that the refusal is the only message counted
    // below.
    host_.asked.clear();
    test::click(ok_button(d));
    ASSERT_EQ(host_.asked.size(), 1u);
    EXPECT_EQ(host_.asked[0].kind, common::MessageKind::Warning);
    const QString& text = host_.asked[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The custom rebar catalog of 40000 bars would take "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("more than the 4 MB that a catalogue file may hold"))) << text.toStdString();
    EXPECT_FALSE(d.saved());
    EXPECT_TRUE(d.isVisible());
    // The catalogue stays as it was, and readable.
    EXPECT_EQ(kelvara::testing::read_file(settings_.catalogue()), before);
    EXPECT_EQ(names(core::catalog::load_custom_rebar()), std::vector<std::string>{"Old"});
    EXPECT_FALSE(core::catalog::custom_rebar_error());
}

TEST_F(CustomRebarDialogTest, DataFilesRoundTripAndAskBeforeReplacing) {
    CustomRebarDialog d;
    test::show_now(d);
    // The area is left empty, so it is calculated from the diameter and written out as 0.999328.
    d.append_row(QStringLiteral("1.128"), QStringLiteral("0"), QString(), QStringLiteral("Bar A"));
    // Numbers are written with six significant digits, which turns these two into 1e-05 and 2e+06.
    d.append_row(QStringLiteral("0.00001"), QStringLiteral("0"), QStringLiteral("2000000"), QStringLiteral("X"));
    // The comma and the quotes force quoting: the name is written in quotes with its own quotes
    // doubled, and reading undoes that.
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("Tube, \"big\""));
    // A row without a name is left out of the file, hence 3 bars saved from four rows.
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QString());
    const std::string path = write_text("bars.dat", "old content\n");
    test::type_into(d.file_field(), QString::fromStdString(path));

    host_.answers = {QMessageBox::No};
    test::click(d.save_button());
    EXPECT_EQ(kelvara::testing::read_file(path), "old content\n");
    EXPECT_EQ(host_.asked.back().text, QStringLiteral("bars.dat already exists. Replace it?"));
    // No is the default button, so pressing Return by habit does not replace the file.
    EXPECT_EQ(host_.asked.back().default_button, QMessageBox::No);

    host_.answers = {QMessageBox::Yes};
    test::click(d.save_button());
    EXPECT_EQ(kelvara::testing::read_file(path),
              "1.128, 0, 0.999328, Bar A\n1e-05, 0, 2e+06, X\n1, 0, 0.5, \"Tube, \"\"big\"\"\"\n");
    EXPECT_EQ(host_.asked.back().text, QStringLiteral("Saved 3 bar(s) to:\n") + QString::fromStdString(path));

    test::click(d.read_button());
    QTableWidget* t = d.table();
    // Reading replaces the table, so the nameless fourth row is gone.
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("0.999328"));
    // An area read from a file counts as typed, so the box is ticked even for a bar whose area had
    // been calculated.
    EXPECT_EQ(t->item(0, 2)->checkState(), Qt::Checked);
    EXPECT_EQ(t->item(2, 3)->text(), QStringLiteral("Tube, \"big\""));
    EXPECT_EQ(t->item(1, 0)->text(), QStringLiteral("1e-05"));
}

TEST_F(CustomRebarDialogTest, DamagedDataFilesLeaveTheTableAlone) {
    CustomRebarDialog d;
    test::show_now(d);
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("Stays"));
    // The common ending of the messages below; the part that differs is compared separately at the
    // start.
    const QString expected = QStringLiteral("\n\nExpected rows of: Outer Diameter, Inner Diameter, Bar Area, Name.\n\n"
                                            "The table has not been changed.");
    struct Case {
        const char* bytes;
        const char* message;
    };
    // One bad row rejects the whole file, as in the second case, where row 1 is fine. The fourth
    // case shows why decimal commas fail here: 1,128 and 0,999 fall apart into two columns each,
    // which makes 6 instead of 4.
    for (const Case& k : {Case{"", "Clipboard is empty."},
                          Case{"1, 0, 0.5, A\n1, 0, nan, B\n", "Row 2, Bar Area (in\u00b2): a finite number is required"},
                          Case{"1, 0, abc, A\n", "Row 1, Bar Area (in\u00b2): 'abc' is not a number"},
                          Case{"1,128, 0, 0,999, Bar A\n", "Row 1: expected 4 columns, found 6."},
                          Case{"1, 0, 0.5\n", "Row 1: expected 4 columns, found 3."},
                          Case{"1, 0, 0.5, \"open\n", "Invalid table quoting: "},
                          Case{"Outer Diameter (in), Inner Diameter (in), Bar Area (in\u00b2), Name (20 char. max.)\n",
                               "No data rows found in the clipboard."}}) {
        const std::string path = write_text("bad.txt", k.bytes);
        test::type_into(d.file_field(), QString::fromStdString(path));
        test::click(d.read_button());
        ASSERT_FALSE(host_.asked.empty());
        // Only the start is compared, because some messages go on with details of the fault.
        EXPECT_TRUE(host_.asked.back().text.startsWith(QString::fromUtf8(k.message))) << host_.asked.back().text.toStdString();
        EXPECT_TRUE(host_.asked.back().text.endsWith(expected));
        ASSERT_EQ(d.table()->rowCount(), 1);
        EXPECT_EQ(d.table()->item(0, 3)->text(), QStringLiteral("Stays"));
    }
    test::type_into(d.file_field(), QString::fromStdString(settings_.dir().str() + "/missing.dat"));
    test::click(d.read_button());
    EXPECT_EQ(host_.asked.back().text, QStringLiteral("File not found."));
    // A directory exists but cannot be read as a data file, so it must get a message other than
    // the one for a missing file.
    test::type_into(d.file_field(), QString::fromStdString(settings_.dir().str()));
    test::click(d.read_button());
    EXPECT_NE(host_.asked.back().text, QStringLiteral("File not found."));
    EXPECT_EQ(d.table()->rowCount(), 1);

    // A heading line and blank lines are skipped; Windows line ends read.
    const std::string ok = write_text("ok.txt", "Outer Diameter (in), Inner Diameter (in), Bar Area (in\u00b2), Name (20 char. max.)\r\n\r\n1, 0, 0.5, A\r\n");
    test::type_into(d.file_field(), QString::fromStdString(ok));
    test::click(d.read_button());
    // One row again, but now the one from the file: a good read replaces Stays.
    ASSERT_EQ(d.table()->rowCount(), 1);
    EXPECT_EQ(d.table()->item(0, 3)->text(), QStringLiteral("A"));
}

TEST_F(CustomRebarDialogTest, PasteAppendsRows) {
    CustomRebarDialog d;
    test::show_now(d);
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("First"));
    // Pasted cells are separated by tabs, and the blanks around the name are trimmed.
    QGuiApplication::clipboard()->setText(QStringLiteral("1.5\t0\t1.2\t Pasted \n2\t0.5\t2\tTube\n"));
    test::click(d.button(QStringLiteral("Paste values from Clipboard (text)")));
    // Unlike reading a file, pasting keeps the rows already there: 1 + 2 = 3.
    ASSERT_EQ(d.table()->rowCount(), 3);
    EXPECT_EQ(d.table()->item(1, 3)->text(), QStringLiteral("Pasted"));
    EXPECT_EQ(d.table()->item(2, 2)->checkState(), Qt::Checked);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t0\tx\tBad\n"));
    test::click(d.button(QStringLiteral("Paste values from Clipboard (text)")));
    // A paste with a bad number adds nothing at all.
    EXPECT_EQ(d.table()->rowCount(), 3);
}

// View/Edit hands the file, or a folder, to the desktop's program for its
// type and the editor stays as it is; the program's viewer shows it only
// when the desktop has no program for it, or when it is a program, which
// is never started.
TEST_F(CustomRebarDialogTest, ViewEditOpensTheFileWithTheDesktopsProgram) {
    // Records the addresses it is asked to open and returns answer as the result, so no real
    // program starts. It is declared before opener and so outlives it.
    test::RecordingOpener desktop;
    const common::ScopedDesktopOpener opener(desktop);
    CustomRebarDialog d;
    test::show_now(d);
    const std::string text = write_text("bars.dat", "1, 0, 0.5, A\n");
    // The blanks around the path are trimmed before it becomes an address.
    test::type_into(d.file_field(), QStringLiteral("  ") + QString::fromStdString(text) + QStringLiteral(" "));
    test::click(d.view_button());
    EXPECT_EQ(desktop.urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(text))});
    EXPECT_EQ(d.findChild<text_viewer::TextViewerDialog*>(), nullptr);
    EXPECT_TRUE(host_.asked.empty());
    EXPECT_TRUE(d.isVisible());

    test::type_into(d.file_field(), QString::fromStdString(settings_.dir().str()));
    test::click(d.view_button());
    ASSERT_EQ(desktop.urls.size(), 2u);
    EXPECT_EQ(desktop.urls[1], QUrl::fromLocalFile(QString::fromStdString(settings_.dir().str())));

    test::type_into(d.file_field(), QString::fromStdString(settings_.dir().str() + "/nothing.txt"));
    test::click(d.view_button());
    ASSERT_EQ(host_.asked.size(), 1u);
    EXPECT_EQ(host_.asked[0].title, QStringLiteral("Custom Rebar"));
    EXPECT_EQ(host_.asked[0].text, QStringLiteral("File not found."));
    // A missing file is reported without asking the desktop, so the count stays at 2.
    EXPECT_EQ(desktop.urls.size(), 2u);

    // Stands for a desktop without a program for the file: the request is still made and recorded,
    // and the viewer follows as the fallback.
    desktop.answer = false;
    test::type_into(d.file_field(), QString::fromStdString(text));
    test::click(d.view_button());
    EXPECT_EQ(desktop.urls.size(), 3u);
    auto* viewer = d.findChild<text_viewer::TextViewerDialog*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->text_view()->toPlainText(), QStringLiteral("1, 0, 0.5, A\n"));
    EXPECT_TRUE(viewer->text_view()->isReadOnly());
    ASSERT_NE(viewer->note_label(), nullptr);
    EXPECT_EQ(viewer->note_label()->text(),
              QStringLiteral("The desktop has no program to open bars.dat. It is shown here, read-only."));
    viewer->close();
    // Lets the closed viewer be disposed of, so that the search for a viewer further down finds
    // the new one.
    test::settle();

    // The desktop would accept the file again, so the viewer appearing below is due to the file
    // being a program.
    desktop.answer = true;
    // Running the script would leave a file named ran, which the check at the end looks for.
    const std::string script = write_text("run.sh", "#!/bin/sh\ntouch " + settings_.dir().str() + "/ran\n");
    // The execute permission is part of owner_all, and it makes this file a program to the dialog.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    test::type_into(d.file_field(), QString::fromStdString(script));
    test::click(d.view_button());
    test::settle();
    EXPECT_EQ(desktop.urls.size(), 3u) << "a program is not handed to the desktop";
    viewer = d.findChild<text_viewer::TextViewerDialog*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->note_label()->text(),
              QStringLiteral("run.sh is a program: it is not run from here. It is shown here, read-only."));
    EXPECT_FALSE(std::filesystem::exists(settings_.dir().str() + "/ran"));
    viewer->close();
    test::settle();
}

TEST_F(CustomRebarDialogTest, CancelSavesNothing) {
    core::catalog::save_custom_rebar(List{bar("A", 1.0, 0.5)});
    CustomRebarDialog d;
    test::show_now(d);
    d.append_row(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("B"));
    // Escape rejects the dialog, and the appended row goes with it: only A is left in the
    // catalogue.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.saved());
    EXPECT_EQ(names(core::catalog::load_custom_rebar()), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace kelvara::ui::dialogs::custom_rebar
