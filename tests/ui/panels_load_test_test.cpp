// The Load Test step on a test host: its info line, the profile columns its
// switches show, the level table and the profile editors, and the reading
// and writing of load-test data files with every fault a file can have.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/input_validation/validated_read.h"
#include "core/load_test_file/ltdata.h"
#include "core/project/same_saved.h"
#include "panels_test_support.h"
#include "support/load_test_levels.h"
#include "support/temp_dir.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/load_test/load_test_panel.h"
#include "ui/runs/background_worker.h"
#include "ui_test_support.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// Mind the order: shear comes first here and goes into x, deflection second into y, while the
// table and the data files have deflection first. The file line "0.01 10" is therefore level(10.0,
// 0.01).
core::LoadTestLevel level(double shear, double deflection, std::vector<core::CurvePoint> moment = {},
                          std::vector<core::CurvePoint> defl = {}) {
    core::LoadTestLevel l;
    l.x = shear;
    l.y = deflection;
    l.moment = std::move(moment);
    l.deflection = std::move(defl);
    return l;
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps the bytes as given, so that the "\r\n" ends and the single Latin-1 bytes
    // of the tests reach the reader unchanged on every platform.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A cell without a button yields a text that no caption equals, so a missing button fails as a
// readable comparison and does not crash the test run.
QString button_text(const form_kit::DataTable& t, int row, int col) {
    auto* b = qobject_cast<QPushButton*>(t.table()->cellWidget(row, col));
    return b != nullptr ? b->text() : QStringLiteral("(no button)");
}

// US values are in inches but the profile depths are told in feet, so the two units in the line
// differ there. The part about the last file appears only when the project has a name stored.
TEST(LoadTestInfo, CountsTheLevelsNamesTheUnitsAndTheLastFile) {
    struct Case {
        const char* units;
        std::size_t levels;
        const char* file;
        const char* want;
    };
    const Case cases[] = {
        {"SI", 0, "",
         "0 load level(s). Values are entered in the project units (m, kN, kN\u00B7m); profile depths are measured "
         "below the pile head (m)."},
        {"SI", 3, "",
         "3 load level(s). Values are entered in the project units (m, kN, kN\u00B7m); profile depths are measured "
         "below the pile head (m)."},
        {"US", 1, "/data/pile 7.LTData",
         "1 load level(s). Values are entered in the project units (in, lbs, in\u00B7lbs); profile depths are "
         "measured below the pile head (ft). Last file: /data/pile 7.LTData"},
    };
    for (const Case& c : cases) {
        core::Project p;
        p.options.units = c.units;
        // Default levels will do, as the line uses their number and not what they hold.
        p.load_test.points.resize(c.levels);
        p.load_test.file_name = c.file;
        EXPECT_EQ(load_test_info(p).toStdString(), c.want);
    }
}

class LoadTestPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every dialog the panel opens ends in answer_dialog, so no test waits for a user.
        dialogs.on_dialog = [this](QDialog& d) { return answer_dialog(d); };
    }
    // Plays the user for both kinds of dialog and notes what was shown. A file dialog is accepted
    // only when a test has set chosen. The profile editor runs curve_script and is then always
    // rejected; the edits made in it still reach the project, so they do not depend on the
    // dialog's result.
    int answer_dialog(QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            file_titles << files->windowTitle();
            file_filters << files->nameFilters().join(QStringLiteral(";;"));
            // value(0) gives an empty string when the dialog offers no file, where an index would
            // be out of range.
            offered << QFileInfo(files->selectedFiles().value(0)).fileName();
            if (chosen.isEmpty()) return QDialog::Rejected;
            files->selectFile(chosen);
            return QDialog::Accepted;
        }
        if (auto* curve = qobject_cast<dialogs::input_data::CurveTableDialog*>(&d)) {
            curve_titles << curve->windowTitle();
            curve_headers.push_back(curve->table()->header_labels());
            if (curve_script) {
                // Keys typed by QTest go to the focused widget, and focus needs an active window,
                // so the editor is shown and made active before the script types into its table.
                curve->show();
                QApplication::setActiveWindow(curve);
                EXPECT_TRUE(QTest::qWaitForWindowActive(curve));
                curve_script(*curve->table());
                curve->hide();
            }
        }
        return QDialog::Rejected;
    }
    std::string file(const char* name) const { return (dir / name).string(); }
    QString qfile(const char* name) const { return QString::fromStdString(file(name)); }
    // Reads through the document each time. Take the levels from here again after an edit, as a
    // replaced project may not be the one an earlier reference belonged to.
    const core::LoadTest& lt() const { return host.doc.project().load_test; }

    // The order of the members is the order of their making, and the reverse of their end: the
    // host precedes the panel that refers to it, and the scripted dialogs precede the scope that
    // puts them in place, so that scope ends while they still exist.
    kelvara::testing::TempDir dir;
    PanelTestHost host;
    test::Built<LoadTestPanel> built{host};
    test::ScriptedDialogs dialogs;
    common::ScopedDialogHost scoped{dialogs};
    // Empty means that the user cancels the file dialog, which is also the state at the start of
    // each test.
    QString chosen;
    QStringList file_titles, file_filters, offered, curve_titles;
    std::vector<QStringList> curve_headers;
    std::function<void(form_kit::DataTable&)> curve_script;
};

TEST_F(LoadTestPanelTest, ANewProjectShowsTwoNumberColumnsAndItsInfoLine) {
    host.open(core::Project());
    LoadTestPanel& panel = built.panel;
    QTableWidget* t = panel.table()->table();
    // The labels include the hidden columns, so all four are listed although only the first two
    // are visible.
    EXPECT_EQ(panel.table()->header_labels(),
              (QStringList{QStringLiteral("Pile-head Deflection (m)"), QStringLiteral("Pile-head Shear (kN)"),
                           QStringLiteral("Bending Moment Data"), QStringLiteral("Lateral Deflection Data")}));
    EXPECT_FALSE(t->isColumnHidden(0));
    EXPECT_FALSE(t->isColumnHidden(1));
    EXPECT_TRUE(t->isColumnHidden(LoadTestPanel::MOMENT_COLUMN));
    EXPECT_TRUE(t->isColumnHidden(LoadTestPanel::DEFLECTION_COLUMN));
    EXPECT_TRUE(panel.info_label()->text().startsWith(
        QStringLiteral("0 load level(s). Values are entered in the project units (")));
    EXPECT_FALSE(panel.info_label()->text().contains(QStringLiteral(" Last file: ")));
    EXPECT_EQ(panel.read_button()->text(), QString::fromUtf8("  Read Load Test Data from File\u2026"));
    EXPECT_EQ(panel.save_button()->text(), QString::fromUtf8("  Save Load Test Data to File\u2026"));
    EXPECT_EQ(panel.info_label()->objectName(), QStringLiteral("Caption"));
}

// Setting the check boxes from the project toggles them just as a click would, so the fill has to
// keep these changes from being recorded as edits.
TEST_F(LoadTestPanelTest, FillingFromAProjectWithEveryFlagOnRecordsNothing) {
    core::Project p;
    p.load_test.enabled = p.load_test.has_bending = p.load_test.has_deflection = true;
    p.load_test.points = {level(10.0, 0.01)};
    host.open(p);
    EXPECT_TRUE(built.panel.shown_check()->isChecked());
    EXPECT_TRUE(built.panel.bending_check()->isChecked());
    EXPECT_TRUE(built.panel.deflection_check()->isChecked());
    EXPECT_FALSE(built.panel.table()->table()->isColumnHidden(LoadTestPanel::MOMENT_COLUMN));
    EXPECT_FALSE(built.panel.table()->table()->isColumnHidden(LoadTestPanel::DEFLECTION_COLUMN));
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
}

// The window refills every step after any change: the table of levels is
// written again only when the levels or the unit system they are shown in
// changed, which a large load test would otherwise pay for on every edit.
TEST_F(LoadTestPanelTest, TheTableIsWrittenAgainOnlyWhereItsLevelsOrUnitsChanged) {
    core::Project p;
    p.load_test.points = {level(10.0, 0.01), level(20.0, 0.02)};
    host.open(p);
    QTableWidget* t = built.panel.table()->table();
    const QString shown = t->item(0, 0)->text();
    // The text is put straight into the item of row 1, past the project. It stays only as long as
    // nobody writes that row again, which makes it a detector for rewrites.
    const auto mark = [t] { t->item(1, 1)->setText(QStringLiteral("as shown")); };
    const auto marked = [t] { return t->item(1, 1)->text() == QStringLiteral("as shown"); };

    mark();
    // Two real changes of the project, one of them in the load test itself, but neither is in a
    // level or in the units.
    host.doc.project_for_change().options.n_increments = 7;
    host.doc.project_for_change().load_test.enabled = true;
    built.panel.fill();
    EXPECT_TRUE(marked()) << "nothing the table shows changed";

    // A change of one level rewrites its row only.
    host.doc.project_for_change().load_test.points.edit(0).y = 0.5;
    // Row 0 gets its new text while the mark in row 1 survives; the next change hits row 1 and
    // wipes the mark out. Together they show that rows are compared one by one.
    built.panel.fill();
    EXPECT_TRUE(marked());
    EXPECT_NE(t->item(0, 0)->text(), shown);
    host.doc.project_for_change().load_test.points.edit(1).x = 25.0;
    built.panel.fill();
    EXPECT_FALSE(marked());

    // A level added at the end, or the last one taken off, writes that row
    // alone; one added anywhere else rewrites the table.
    mark();
    // Counted from here, the level added at the end costs one row. Taking it off again costs none,
    // so the difference is still 1 after both.
    const std::uint64_t filled = built.panel.table()->rows_filled();
    host.doc.project_for_change().load_test.points.push_back(level(40.0, 0.04));
    built.panel.fill();
    EXPECT_TRUE(marked());
    EXPECT_EQ(built.panel.table()->rows_filled() - filled, 1u);
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(2, 1)->text(), QStringLiteral("40"));
    host.doc.project_for_change().load_test.points.pop_back();
    built.panel.fill();
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_EQ(built.panel.table()->rows_filled() - filled, 1u);
    EXPECT_TRUE(marked());
    // Inserting at the front moves the old levels to rows 1 and 2, so row 1 now shows another
    // level and the mark must be gone.
    host.doc.project_for_change().load_test.points.insert(0, level(5.0, 0.005));
    built.panel.fill();
    EXPECT_FALSE(marked());
    ASSERT_EQ(t->rowCount(), 3);
    host.doc.project_for_change().load_test.points.erase(0);
    built.panel.fill();
    EXPECT_EQ(t->rowCount(), 2);

    mark();
    host.doc.project_for_change().options.units = "US";
    built.panel.fill();
    EXPECT_FALSE(marked());

    mark();
    // The new project has two levels as the old one had. An equal row count must not pass for
    // equal contents.
    core::Project other = host.doc.project();
    other.load_test.points = {level(10.0, 0.01), level(30.0, 0.03)};
    host.open(other);
    EXPECT_FALSE(marked());
    EXPECT_EQ(t->rowCount(), 2);
}

TEST_F(LoadTestPanelTest, EachSwitchIsOneUndoStepAndShowsOrHidesItsColumnAtOnce) {
    core::Project p;
    p.load_test.points = {level(10.0, 0.01, {{1.0, 5.0}})};
    host.open(p);
    QTableWidget* t = built.panel.table()->table();
    struct Case {
        QCheckBox* box;
        // A pointer to member lets one loop check three different flags of the same load test.
        bool core::LoadTest::*flag;
        int column;  // -1: the switch shows no column
    };
    const Case cases[] = {
        {built.panel.bending_check(), &core::LoadTest::has_bending, LoadTestPanel::MOMENT_COLUMN},
        {built.panel.deflection_check(), &core::LoadTest::has_deflection, LoadTestPanel::DEFLECTION_COLUMN},
        {built.panel.shown_check(), &core::LoadTest::enabled, -1},
    };
    std::size_t steps = 0;
    for (const Case& c : cases) {
        // The click of the round before dropped the results, so each round gets new ones; without
        // them the check of has_results below would pass on its own.
        ui::test::set_load_cases(host.doc, 1);
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_TRUE(lt().*c.flag);
        EXPECT_EQ(host.undo_steps(), ++steps);
        EXPECT_TRUE(host.doc.modified());
        EXPECT_FALSE(host.doc.has_results()) << "an edit drops the results";
        if (c.column >= 0) {
            EXPECT_FALSE(t->isColumnHidden(c.column));
        }
        // The second click takes the switch back and is a step of its own, not an undo of the
        // first: six steps in all after three switches.
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_FALSE(lt().*c.flag);
        EXPECT_EQ(host.undo_steps(), ++steps);
        if (c.column >= 0) {
            EXPECT_TRUE(t->isColumnHidden(c.column));
        }
    }
    EXPECT_EQ(lt().points[0].moment, (std::vector<core::CurvePoint>{{1.0, 5.0}})) << "hidden, not cleared";
}

TEST_F(LoadTestPanelTest, AddedLevelsAreZeroAndTheirButtonsFollowTheirRows) {
    host.open(core::Project());
    form_kit::DataTable& table = *built.panel.table();
    QTest::mouseClick(table.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    ASSERT_EQ(lt().points.size(), 1u);
    EXPECT_EQ(lt().points[0], level(0.0, 0.0));
    EXPECT_EQ(button_text(table, 0, 2), QStringLiteral("1: Bending Moment vs. Depth Data"));
    EXPECT_EQ(button_text(table, 0, 3), QStringLiteral("1: Lateral Deflection vs. Depth Data"));
    QTest::mouseClick(table.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    // A decimal comma is read as a point, so "-0,02" becomes -0.02.
    test::type_into_cell(table.table(), 1, 0, QStringLiteral("-0,02"));
    test::type_into_cell(table.table(), 1, 1, QStringLiteral("25"));
    test::type_into_cell(table.table(), 1, 1, QStringLiteral("many"));
    EXPECT_EQ(lt().points[1], level(25.0, -0.02)) << "deflection first, shear second; the unreadable text refused";
    // Four steps: two added rows and two accepted cells. The refused "many" adds none and leaves
    // the 25 in place.
    EXPECT_EQ(host.undo_steps(), 4u);
    EXPECT_TRUE(built.panel.info_label()->text().startsWith(QStringLiteral("2 load level(s).")));

    table.table()->selectRow(0);
    QTest::mouseClick(table.action_button(QStringLiteral("Delete Row")), Qt::LeftButton);
    ASSERT_EQ(lt().points.size(), 1u);
    EXPECT_EQ(lt().points[0], level(25.0, -0.02));
    // The captions carry the row's number and not one of the level: the second level moved up and
    // its button now says 1.
    EXPECT_EQ(button_text(table, 0, 2), QStringLiteral("1: Bending Moment vs. Depth Data"));
}

// An added row's undo step holds the levels as they were, and the project
// the same level records beside the new one: no profile copied, and of the
// list itself only the chunk the new level went into, which every later
// step would otherwise hold on to.
TEST_F(LoadTestPanelTest, AnAddedRowsStepHoldsTheLevelsOnceAndNoRoomBeyondThem) {
    core::Project p;
    // With many levels the list spans more than one chunk, as the sharing counted below needs to
    // be told apart from a full copy.
    kelvara::testing::add_load_test_levels(p, 600);
    host.open(std::move(p));
    const core::Project before = host.doc.project();
    form_kit::DataTable& table = *built.panel.table();
    // -1 adds with no row selected, 10 with a row chosen. The second round runs on the 601 levels
    // the first one left.
    for (const int selected : {-1, 10}) {
        SCOPED_TRACE(selected);
        if (selected >= 0) table.table()->selectRow(selected);
        const std::size_t count = lt().points.size();
        QTest::mouseClick(table.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
        const auto& now = lt().points;
        const auto& step = host.doc.undo_stack().back().load_test.points;
        ASSERT_EQ(now.size(), count + 1);
        ASSERT_EQ(step.size(), count);
        // What is not shared with the step may be one chunk at most. For 601 levels against 600,
        // that leaves at least 601 minus max_chunk held in common.
        EXPECT_LE(now.size() - now.shared_elements_with(step), now.max_chunk);
        // Each kept level is compared with each present one and not by index, because a row put in
        // at a chosen place shifts those after it. The sum stays 600 in the second round too: the
        // zero level added in the first has no profiles and does not count, and a profile shared
        // by two levels would push the sum above 600.
        std::size_t shared = 0;
        for (const core::LoadTestLevel& kept : step)
            for (const core::LoadTestLevel& level : now)
                if (level.moment.shares_with(kept.moment) && level.deflection.shares_with(kept.deflection)) ++shared;
        EXPECT_EQ(shared, 600u) << "every level with profiles";
    }
    // The oldest step still holds the very list the project was opened with, even after a second
    // row was added.
    EXPECT_TRUE(host.doc.undo_stack().front().load_test.points.shares_with(before.load_test.points));
}

// A list judged valid stays judged through the table's edits of a few of
// its levels, which are judged alone: else the next command through the
// pipe or the command line would judge every level again, on the window's
// thread. A list never judged stays so: the edited level says nothing of
// the others.
TEST_F(LoadTestPanelTest, EditsOfAFewLevelsKeepAJudgedListJudged) {
    // A negative row leaves the selection alone, which is how "Add Row" is tried without a chosen
    // row.
    const auto click = [](form_kit::DataTable& t, const char* button, int row) {
        if (row >= 0) t.table()->selectRow(row);
        QTest::mouseClick(t.action_button(QString::fromLatin1(button)), Qt::LeftButton);
    };
    const struct {
        const char* what;
        std::function<void(form_kit::DataTable&)> edit;
    } edits[] = {
        {"a typed cell", [](form_kit::DataTable& t) { test::type_into_cell(t.table(), 3, 1, QStringLiteral("25")); }},
        {"Add Row", [&](form_kit::DataTable& t) { click(t, "Add Row", -1); }},
        {"Add Row at a chosen row", [&](form_kit::DataTable& t) { click(t, "Add Row", 5); }},
        {"Delete Row", [&](form_kit::DataTable& t) { click(t, "Delete Row", 7); }},
        {"a profile",
         [this](form_kit::DataTable& t) {
             // The script has to be set before the click, as the editor opens and closes within
             // it, and is removed after so that no later editor is typed into. It writes into row
             // 2 of the profile of the fifth level, so that profile must have at least three
             // points.
             curve_script = [](form_kit::DataTable& curve) { test::type_into_cell(curve.table(), 2, 1, QStringLiteral("7")); };
             qobject_cast<QPushButton*>(t.table()->cellWidget(4, 2))->click();
             curve_script = nullptr;
         }},
    };
    for (const auto& e : edits) {
        // Both starts are needed: the judged one shows that an edit keeps the mark, the other that
        // judging one edited level does not mark the whole list.
        for (const bool judged : {true, false}) {
            SCOPED_TRACE(std::string(e.what) + (judged ? ", judged" : ", never judged"));
            core::Project p;
            kelvara::testing::add_load_test_levels(p, 64);
            if (judged) {
                ASSERT_TRUE(core::input_validation::judge_levels(p));
            }
            host.open(std::move(p));
            // The mark has to come through the move into the document, or the check after the edit
            // would compare against a state that never existed.
            ASSERT_EQ(lt().points.checked(), judged);
            const std::size_t steps = host.undo_steps();
            e.edit(*built.panel.table());
            // An edit that did nothing would keep the mark as well, so first make sure that there
            // was one.
            ASSERT_EQ(host.undo_steps(), steps + 1) << "the edit was made";
            EXPECT_EQ(lt().points.checked(), judged);
            host.refill(true);  // as the window does after every change
        }
    }
}

TEST_F(LoadTestPanelTest, AProfileEditorShowsDisplayUnitsAndIsOneUndoStep) {
    core::Project p;
    p.options.units = "US";
    p.load_test.has_bending = p.load_test.has_deflection = true;
    p.load_test.points = {level(1000.0, 0.5, {{120.0, 4000.0}}), level(2000.0, 1.0)};
    host.open(p);
    EXPECT_EQ(built.panel.table()->header_labels().mid(0, 2),
              (QStringList{QStringLiteral("Pile-head Deflection (in)"), QStringLiteral("Pile-head Shear (lbs)")}));
    form_kit::DataTable& table = *built.panel.table();

    QString shown_depth;
    // This script only reads. Opening the editor and closing it again must leave no step and no
    // modified mark.
    curve_script = [&](form_kit::DataTable& t) { shown_depth = t.table()->item(0, 0)->text(); };
    qobject_cast<QPushButton*>(table.table()->cellWidget(0, 2))->click();
    EXPECT_EQ(shown_depth, QStringLiteral("10")) << "120 in shown as feet";
    EXPECT_EQ(host.undo_steps(), 0u) << "closed unchanged";
    EXPECT_FALSE(host.doc.modified());

    // Three edits: a row, 5 ft in its depth cell, stored as 60 in, and 0.25 in of deflection,
    // stored as typed. They reach the project as one step, so that one undo takes back the whole
    // visit to the editor.
    curve_script = [](form_kit::DataTable& t) {
        t.add_row();
        test::type_into_cell(t.table(), 0, 0, QStringLiteral("5"));
        test::type_into_cell(t.table(), 0, 1, QStringLiteral("0.25"));
    };
    // Row 1, column 3 is the deflection profile of the second level, which starts empty; the
    // number at the end of the title is that of the level, counted from 1.
    qobject_cast<QPushButton*>(table.table()->cellWidget(1, 3))->click();
    ASSERT_EQ(curve_titles.size(), 2u);
    EXPECT_EQ(curve_titles[0], QStringLiteral("Bending Moment vs. Depth Data  1"));
    EXPECT_EQ(curve_titles[1], QStringLiteral("Lateral Deflection vs. Depth Data  2"));
    EXPECT_EQ(curve_headers[0], (QStringList{QStringLiteral("Depth (ft)"), QString::fromUtf8("Bending Moment (in\u00B7lbs)")}));
    EXPECT_EQ(curve_headers[1], (QStringList{QStringLiteral("Depth (ft)"), QStringLiteral("Deflection (in)")}));
    EXPECT_EQ(lt().points[1].deflection, (std::vector<core::CurvePoint>{{60.0, 0.25}}));
    EXPECT_EQ(host.undo_steps(), 1u) << "three edits in the editor, one step";
    EXPECT_TRUE(host.doc.modified());
    // Undo by hand: the newest step is taken off the stack and becomes the project, and the
    // profile is empty as before the editor was opened.
    host.doc.replace(*host.doc.take_undo_step());
    EXPECT_TRUE(host.doc.project().load_test.points[1].deflection.empty());
}

TEST_F(LoadTestPanelTest, ReadingReplacesTheLevelsAndSwitchesProfilesOnButNeverOff) {
    const std::vector<core::LoadTestLevel> with_moments = {level(10.0, 0.001, {{0.0, 0.0}, {2.0, 7.5}}),
                                                           level(20.0, 0.003, {{0.0, 0.0}})};
    core::load_test_file::write_contents(file("moments.LTData"), with_moments, "SI");
    core::load_test_file::write_contents(file("plain.LTData"), {level(5.0, 0.0005)}, "SI");
    core::Project p;
    // Three levels against the file's two, so a merge or a leftover row would show in the
    // comparison and in the row count.
    p.load_test.points = {level(1.0, 1.0), level(2.0, 2.0), level(3.0, 3.0)};
    host.open(p);

    ASSERT_TRUE(built.panel.read_file(qfile("moments.LTData")));
    ASSERT_TRUE(built.panel.read_file(qfile("moments.LTData")));
    EXPECT_EQ(lt().points, with_moments) << "replaced, not merged";
    // The moment switch goes on because a level of the file has moment rows. The deflection switch
    // and the one that shows the load test stay as they were.
    EXPECT_TRUE(lt().has_bending);
    EXPECT_FALSE(lt().has_deflection) << "no deflection profile read";
    EXPECT_FALSE(lt().enabled);
    EXPECT_EQ(lt().file_name, file("moments.LTData"));
    EXPECT_TRUE(built.panel.bending_check()->isChecked()) << "the panel was refilled";
    EXPECT_FALSE(built.panel.table()->table()->isColumnHidden(LoadTestPanel::MOMENT_COLUMN));
    EXPECT_EQ(built.panel.table()->table()->rowCount(), 2);
    EXPECT_TRUE(built.panel.info_label()->text().endsWith(QStringLiteral(" Last file: ") + qfile("moments.LTData")));

    ASSERT_TRUE(built.panel.read_file(qfile("plain.LTData")));
    EXPECT_EQ(lt().points.size(), 1u);
    EXPECT_TRUE(lt().has_bending) << "a file without profiles leaves the switch on";
    // Three reads, two steps: reading the same file twice in a row leaves one state to go back to,
    // not two equal ones.
    EXPECT_EQ(host.undo_steps(), 2u) << "the second read of one file repeats the newest step";
    EXPECT_EQ(dialogs.asked(), "") << "a file of the project's system says nothing";

    // Levels and file name belong to the same step, so undoing the last read brings back both
    // together.
    host.doc.replace(*host.doc.take_undo_step());
    EXPECT_EQ(host.doc.project().load_test.points, with_moments);
    EXPECT_EQ(host.doc.project().load_test.file_name, file("moments.LTData"));
}

// A file of thousands of levels is read beside the window, as one run of
// the worker whose nested loop keeps the window drawn, the project left as
// it was until the levels are in; they come judged, so that the next
// command through the pipe does not judge them all on the window's thread.
TEST_F(LoadTestPanelTest, AFileIsReadOnTheWorkerAndItsLevelsComeJudged) {
    core::Project many;
    kelvara::testing::add_load_test_levels(many, 300);
    core::load_test_file::write_contents(file("many.LTData"), many.load_test.points.to_vector(), "SI");
    host.open(core::Project());
    // This name does not hide the namespace in runs::RunWatch below, since a name before :: is
    // looked up among namespaces and types only.
    int runs = 0;
    // Starts at a number the test does not expect, so that the 0 checked below can only come from
    // the watcher having looked during the run.
    std::size_t levels_during_run = 99;
    // The connection ends with this object. It is declared after the counters the lambda refers to
    // and so is destroyed before them, and RunWatch, which outlives the test, never calls into a
    // dead frame.
    QObject watcher;
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &watcher, [&](bool running) {
        // The signal comes at the start and at the end of a run; only the start is counted, and
        // the levels are looked at then.
        if (!running) return;
        ++runs;
        levels_during_run = lt().points.size();
    });
    ASSERT_TRUE(built.panel.read_file(qfile("many.LTData")));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(levels_during_run, 0u) << "the levels are put in after the run";
    ASSERT_EQ(lt().points.size(), 300u);
    EXPECT_TRUE(lt().points.checked());

}

TEST_F(LoadTestPanelTest, AFileOfTheOtherUnitSystemIsConvertedAndSaysSo) {
    const std::vector<core::LoadTestLevel> us = {level(1000.0, 0.5, {{120.0, 4000.0}})};
    core::load_test_file::write_contents(file("us.LTData"), us, "US");
    host.open(core::Project());
    QString rows_when_told;
    // Runs while the message is being told, so it catches what the table shows at that moment: the
    // shear of the first level, already filled in and no longer the file's 1000.
    dialogs.on_message = [&] { rows_when_told = built.panel.table()->table()->item(0, 1)->text(); };
    ASSERT_TRUE(built.panel.read_file(qfile("us.LTData")));
    EXPECT_EQ(dialogs.asked(), "Read Load Test Data: The file uses US units; the values were converted to SI units.\n");
    EXPECT_EQ(dialogs.messages.at(0).kind, common::MessageKind::Information);
    // The reader's own conversion is the measure here, so the test holds no conversion factor that
    // could drift from it.
    EXPECT_EQ(lt().points, core::load_test_file::read_input(file("us.LTData"), "SI").first);
    EXPECT_NE(lt().points[0].x, 1000.0);
    EXPECT_FALSE(rows_when_told.isEmpty()) << "the table shows the levels before the box";
    EXPECT_NE(rows_when_told, QStringLiteral("1000"));
}

TEST_F(LoadTestPanelTest, AFaultyFileIsToldAndChangesNothing) {
    // A folder with the right suffix: the name exists, but reading it as a file fails with another
    // reason than a missing one.
    std::filesystem::create_directory(dir / "folder.LTData");
    struct Case {
        const char* name;
        std::string bytes;  // none written when empty
        std::string want;   // the box's text
    };
    // Faults in the contents carry this prefix. A file that cannot be opened gets a sentence with
    // its name and the system's reason instead.
    const std::string could_not = "The file could not be read:\n";
    // The first line is the unit system, the second the number of levels; each level is a line of
    // deflection and shear, which may be followed by the number of moment rows and those rows. In
    // "short" two levels are announced and one is there. In "cut" three rows are announced and one
    // follows, hence "after 1 of 3 rows". The lone byte B5 in "latin1" is told back as the micro
    // sign it is in Latin-1.
    const Case cases[] = {
        {"short.LTData", "2\r\n2\r\n0.01 10\r\n", could_not + "file ends before load level 2"},
        {"negative.LTData", "2\n-1\n", could_not + "the number of shear loads must be a whole number >= 0, got -1"},
        {"fraction.LTData", "2\n1\n0.01 10\n2.5\n", could_not + "load level 1: the number of moment rows must be a whole number >= 0, got 2.5"},
        {"words.LTData", "2\n1\nabc def\n", could_not + "load level 1: expected deflection and shear, got 'abc def'"},
        {"latin1.LTData", "2\n1\n0.01\xB5m 10\n", could_not + "load level 1: expected deflection and shear, got '0.01\u00B5m 10'"},
        {"rows.LTData", "2\n1\n0.01 10\n3\n0 0\n1 x\n", could_not + "load level 1: bad moment row '1 x'"},
        {"cut.LTData", "2\n1\n0.01 10\n3\n0 0\n", could_not + "load level 1: the moment data ends after 1 of 3 rows"},
        {"nan.LTData", "2\n1\nnan 10\n", could_not + "load level 1: values must be finite numbers, got 'nan 10'"},
        {"system.LTData", "3\n0\n", could_not + "first line must give the unit system (1 = US, 2 = SI): '3'"},
        {"empty.LTData", " \n", could_not + "load test data file is empty"},
        {"missing.LTData", "", "missing.LTData could not be read: No such file or directory."},
        {"folder.LTData", "", "folder.LTData could not be read: Is a directory."},
    };
    core::Project p;
    p.load_test.has_deflection = true;
    p.load_test.points = {level(1.0, 2.0, {}, {{3.0, 4.0}})};
    p.load_test.file_name = "before.LTData";
    host.open(p);
    // Results are put in so that the loop can show a refused file to leave them alone, which an
    // edit of the project would not.
    ui::test::set_load_cases(host.doc, 1);
    const core::Project before = host.doc.project();
    for (const Case& c : cases) {
        // No bytes means no writing: the missing file stays missing and the folder is not written
        // to. The "empty" case is not one of these, as its bytes are a blank and a line end.
        if (!c.bytes.empty()) write_bytes(dir / c.name, c.bytes);
        dialogs.messages.clear();
        EXPECT_FALSE(built.panel.read_file(qfile(c.name))) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.messages[0].kind, common::MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].title.toStdString(), "Read Load Test Data");
        EXPECT_EQ(dialogs.messages[0].text.toStdString(), c.want) << c.name;
        EXPECT_TRUE(core::project::same_saved(host.doc.project(), before)) << c.name;
        EXPECT_EQ(host.undo_steps(), 0u) << c.name;
        EXPECT_FALSE(host.doc.modified()) << c.name;
        EXPECT_TRUE(host.doc.has_results()) << c.name;
    }
    EXPECT_EQ(built.panel.table()->table()->rowCount(), 1);
}

// Text after a colon is a comment and is dropped, so its bytes may be in any encoding. The file
// also ends right after its level, which shows that the profile counts can be left out.
TEST_F(LoadTestPanelTest, ALatinOneCommentIsNoFault) {
    write_bytes(dir / "comment.LTData", "2 : Syst\xE8me SI\n1 : niveaux\n0.01 10 : d\xE9placement, effort\n");
    host.open(core::Project());
    ASSERT_TRUE(built.panel.read_file(qfile("comment.LTData")));
    EXPECT_EQ(lt().points, (std::vector<core::LoadTestLevel>{level(10.0, 0.01)}));
}

TEST_F(LoadTestPanelTest, ACancelledDialogChangesNothing) {
    host.open(core::Project());
    EXPECT_FALSE(built.panel.read_file());
    EXPECT_FALSE(built.panel.save_file());
    // An empty path that is given outright is refused without a dialog: the titles below list one
    // Read and one Save, although read_file was called twice.
    EXPECT_FALSE(built.panel.read_file(QString()));
    EXPECT_EQ(file_titles, (QStringList{QStringLiteral("Read Load Test Data"), QStringLiteral("Save Load Test Data")}));
    EXPECT_EQ(file_filters, (QStringList{QStringLiteral("Load Test Data (*.LTData);;All files (*)"),
                                         QStringLiteral("Load Test Data (*.LTData)")}));
    EXPECT_EQ(dialogs.asked(), "");
    EXPECT_EQ(host.undo_steps(), 0u);
}

TEST_F(LoadTestPanelTest, SavingWritesTheProjectsLevelsThatTheReaderReadsBack) {
    core::Project p;
    p.options.units = "US";
    p.load_test.points = {level(1000.0, 0.5, {{0.0, 0.0}, {120.0, 4000.0}}, {{0.0, 0.5}, {120.0, 0.1}}),
                          level(2500.0, 1.25)};
    host.open(p);
    // A path given by the caller is used as it stands, with no dialog and no change to its suffix.
    ASSERT_TRUE(built.panel.save_file(qfile("given.ltdata")));
    // Read back in the file's own system, US, so nothing is converted and the levels can be
    // compared exactly, profiles included.
    const auto [levels, units] = core::load_test_file::read_input(file("given.ltdata"), "US");
    EXPECT_EQ(units, "US");
    EXPECT_EQ(levels, p.load_test.points);

    chosen = qfile("typed");
    ASSERT_TRUE(built.panel.save_file());
    EXPECT_TRUE(std::filesystem::exists(dir / "typed.LTData")) << "the suffix added";
    EXPECT_FALSE(std::filesystem::exists(dir / "typed"));
    EXPECT_EQ(offered.value(0), QStringLiteral("given.ltdata")) << "the last file offered";
    EXPECT_EQ(lt().file_name, file("typed.LTData"));

    // The suffix is compared without regard to case; "typed.ltDATA" has it already and is kept as
    // typed.
    chosen = qfile("typed.ltDATA");
    ASSERT_TRUE(built.panel.save_file());
    EXPECT_EQ(lt().file_name, file("typed.ltDATA")) << "no second suffix";
    EXPECT_EQ(dialogs.asked(), "");
}

TEST_F(LoadTestPanelTest, ReplacingACompletedNameIsAskedAndDecliningWritesNothing) {
    write_bytes(dir / "old.LTData", "kept");
    host.open(core::Project());
    // The user picks "old", which does not exist, so the file dialog has nothing to ask about.
    // Only after the suffix is added does the name meet old.LTData, and the question has to come
    // from the panel.
    chosen = qfile("old");
    dialogs.answer = QMessageBox::No;
    EXPECT_FALSE(built.panel.save_file());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, common::MessageKind::Question);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Save Load Test Data"));
    // The bytes are read back because a save that emptied the file before asking would leave the
    // name in place and lose what was in it.
    std::ifstream in(dir / "old.LTData");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    EXPECT_EQ(lt().file_name, "");

    dialogs.answer = QMessageBox::Yes;
    ASSERT_TRUE(built.panel.save_file()) << "an empty level list is written too";
    EXPECT_TRUE(core::load_test_file::read_input(file("old.LTData"), "SI").first.empty());
}

TEST_F(LoadTestPanelTest, SavingUnderANewNameKeepsTheNameInTheProjectAndTheResults) {
    core::Project p;
    p.load_test.points = {level(10.0, 0.01)};
    host.open(p);
    ui::test::set_load_cases(host.doc, 1);
    ASSERT_TRUE(built.panel.save_file(qfile("first.LTData")));
    EXPECT_EQ(lt().file_name, file("first.LTData"));
    // The name is kept in the project file, so it marks the document as modified. It is no step to
    // undo, though, and no reason to drop the results.
    EXPECT_TRUE(host.doc.modified()) << "a project closed now would lose the file's name";
    EXPECT_TRUE(host.doc.has_results()) << "writing a file changes no input of the run";
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_TRUE(built.panel.info_label()->text().endsWith(QStringLiteral(" Last file: ") + qfile("first.LTData")));

    // The mark is cleared by hand, so that the second save is seen to set nothing.
    host.doc.restore_modified(false);
    ASSERT_TRUE(built.panel.save_file(qfile("first.LTData")));
    EXPECT_FALSE(host.doc.modified()) << "the same name again changes nothing";
}

TEST_F(LoadTestPanelTest, AFailedWriteIsToldAndKeepsTheLastName) {
    core::Project p;
    p.load_test.points = {level(10.0, 0.01)};
    p.load_test.file_name = "before.LTData";
    host.open(p);
    // The folder does not exist, so the file cannot be created. The stored name has to stay that
    // of the last file that was written.
    EXPECT_FALSE(built.panel.save_file(qfile("no such folder/x.LTData")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, common::MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Save Load Test Data"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The file could not be saved:\n")))
        << dialogs.asked();
    // Something has to follow the fixed first line, the reason of the failure; its wording depends
    // on the system and is not compared.
    EXPECT_GT(dialogs.messages[0].text.size(), QStringLiteral("The file could not be saved:\n").size());
    EXPECT_EQ(lt().file_name, "before.LTData");
    EXPECT_FALSE(host.doc.modified());

    dialogs.messages.clear();
    // Put in past the table, which refuses such a value when typed. The reader takes finite
    // numbers only, so the save has to fail too, and without leaving a file behind.
    host.doc.project_for_change().load_test.points.edit(0).y = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(built.panel.save_file(qfile("inf.LTData")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The file could not be saved:\n")));
    EXPECT_FALSE(std::filesystem::exists(dir / "inf.LTData"));
}

TEST(LoadTestPanelBuild, FillingBeforeTheBuildDoesNothing) {
    PanelTestHost host;
    LoadTestPanel panel(host);
    // The panel is made without test::Built, so build has not run and there is no table yet. A
    // refill can reach a step in this state and must return without touching its widgets.
    panel.fill();
    EXPECT_EQ(panel.table(), nullptr);
}

}  // namespace
}  // namespace kelvara::ui::panels
