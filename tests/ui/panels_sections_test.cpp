// The Pile Sections panel: derived depths and what the table shows, the
// free length, the button states and the five list edits through the real
// section editor.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/project/project_file.h"
#include "core/sections/registry.h"
#include "panels_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::panels {
namespace {

using dialogs::section_editor::SectionEditorDialog;
using test::PanelTestHost;

// The steel pipe of the soft-clay example, complete for the editor.
core::Section section(const std::string& name, double length) {
    // Built on the first call and then shared, so the example project is read once however many
    // sections a test asks for.
    static const core::Section pipe = [] {
        core::Section from_file = test::example("soft_clay_pile.kelv").sections.at(0);
        // Every key the editor knows, so that an untouched OK hands back
        // the very same params.
        core::Map params = core::sections::default_params(from_file.type_key, "SI");
        // The file's values go in after the defaults and so win over them; the defaults fill just
        // the keys the file lacks. In the other order the example's own pipe would be lost.
        for (const auto& [k, v] : from_file.params) params.set(k, v);
        // The editor keeps no softening adjustment for a steel pipe.
        params.set("adjust_softening", false);
        // Replaces the params as a whole, with the softening flag set after the merge so that a
        // value from the file can't bring it back.
        from_file.params = params;
        return from_file;
    }();
    // A copy, since the name and length set below must not leak into the shared pipe and from
    // there into later sections.
    core::Section s = pipe;
    s.name = name;
    s.params.set("length", length);
    return s;
}

// Makes a project of default-named sections, numbered from 1, which the renumbering tests rely on.
// Only the lengths are given: tops, bottoms and the pile's total are left as they come, for the
// panel to derive on opening. Lengths are in the project's stored unit, which for US is inches. An
// empty list gives a project with no sections.
core::Project panels_sections_pile(const std::vector<double>& lengths, const std::string& units = "SI") {
    core::Project p;
    p.options.units = units;
    p.sections.clear();
    for (std::size_t i = 0; i < lengths.size(); ++i) p.sections.push_back(section("Section " + std::to_string(i + 1), lengths[i]));
    return p;
}

// Holds one panel on a host document, with scripted answers standing in for the user at dialogs.
// Tests open a project through the host, call the panel's slots directly and then read the
// document, the table and the count of undo steps.
class SectionsPanelTest : public ::testing::Test {
protected:
    SectionsPanel& panel() { return built.panel; }
    QTableWidget* table() { return panel().table(); }
    // The item is dereferenced unchecked, so the row and column must exist and be filled.
    QString cell(int r, int c) { return table()->item(r, c)->text(); }
    bool enabled(const char* text) { return panel().button(text)->isEnabled(); }

    // Members are built in this order and destroyed in reverse: the panel is made on the host and
    // the dialog scope on the scripted dialogs, so each must come after what it refers to.
    PanelTestHost host;
    test::Built<SectionsPanel> built{host};
    test::ScriptedDialogs dialogs;
    common::ScopedDialogHost scope{dialogs};
};

TEST_F(SectionsPanelTest, DepthsFollowTheLengthsAndGoIntoTheProject) {
    core::Project p = panels_sections_pile({5.0, 0.0, 7.5});
    // A wrong total and a wrong top go in on purpose; opening must replace them with 12.5 and 5.
    // The section of zero length in the middle starts and ends at 5 and shifts nothing below it.
    p.pile_total_length = 99.0;
    p.sections[2].top = 1.0;
    host.open(p);
    const char* expected[3][5] = {{"1", "", "0", "5", "5"}, {"2", "", "5", "5", "0"}, {"3", "", "5", "12.5", "7.5"}};
    for (int r = 0; r < 3; ++r) {
        // Column 1 is skipped, which is why its expected text is left blank.
        for (int c : {0, 2, 3, 4}) EXPECT_EQ(cell(r, c), QString::fromLatin1(expected[r][c])) << r << "," << c;
    }
    EXPECT_EQ(panel().total_label()->text(), QStringLiteral("Total pile length: 12.5 m"));
    EXPECT_EQ(host.doc.project().pile_total_length, 12.5);
    // The derived depths are written to the project without an undo step and without marking it
    // modified, so merely opening a file doesn't ask to be saved.
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
}

TEST_F(SectionsPanelTest, TheDepthsARefillWritesAreTheOnesTheSavedFileHolds) {
    core::Project p = panels_sections_pile({4.0, 6.0});
    p.sections[0].bottom = 3.0;  // stale
    p.sections[1].top = 3.0;
    p.sections[1].bottom = 3.0;
    p.pile_total_length = 3.0;
    host.open(p);
    // Goes through the dictionary form and back, with no file on disk. The bottoms add up from the
    // lengths: 4, then 4 + 6 = 10.
    const core::Project saved = core::project::from_dict(core::Value(core::project::to_dict(host.doc.project())));
    EXPECT_EQ(saved.sections[0].bottom, 4.0);
    EXPECT_EQ(saved.sections[1].top, 4.0);
    EXPECT_EQ(saved.sections[1].bottom, 10.0);
    EXPECT_EQ(saved.pile_total_length, 10.0);
}

TEST_F(SectionsPanelTest, UsHeadersAndDepthsInFeet) {
    host.open(panels_sections_pile({120.0, 60.0}, "US"));
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), QStringLiteral("Top (ft)"));
    EXPECT_EQ(table()->horizontalHeaderItem(4)->text(), QStringLiteral("Length (ft)"));
    // Stored in inches, shown in feet: 120 + 60 = 180 in, and 180 / 12 = 15 ft.
    EXPECT_EQ(cell(1, 3), QStringLiteral("15"));
    EXPECT_EQ(panel().total_label()->text(), QStringLiteral("Total pile length: 15 ft"));
}

TEST_F(SectionsPanelTest, ButtonsFollowTheSelectionAndTheLimit) {
    host.open(panels_sections_pile({}));
    EXPECT_EQ(panel().total_label()->text(), QStringLiteral("Total pile length: 0 m"));
    EXPECT_TRUE(enabled(ADD_SECTION));
    for (const char* b : {INSERT_SECTION, EDIT_SECTION, COPY_SECTION, DELETE_SECTION}) EXPECT_FALSE(enabled(b)) << b;
    host.open(panels_sections_pile({5.0}));
    table()->setCurrentCell(0, 0);
    EXPECT_TRUE(enabled(INSERT_SECTION) && enabled(EDIT_SECTION) && enabled(COPY_SECTION));
    // The only section can't be deleted, so a pile that has sections keeps at least one.
    EXPECT_FALSE(enabled(DELETE_SECTION));
    host.open(panels_sections_pile(std::vector<double>(20, 1.0)));
    table()->setCurrentCell(3, 0);
    EXPECT_FALSE(enabled(INSERT_SECTION));
    EXPECT_FALSE(enabled(COPY_SECTION));
    // At 20 sections Add stays enabled, unlike Insert and Copy; the refusal then comes from the
    // call itself, as the next test shows.
    EXPECT_TRUE(enabled(EDIT_SECTION) && enabled(DELETE_SECTION) && enabled(ADD_SECTION));
}

TEST_F(SectionsPanelTest, AtTheLimitAddInsertAndCopyOpenNothingAndChangeNothing) {
    host.open(panels_sections_pile(std::vector<double>(20, 1.0)));
    table()->setCurrentCell(3, 0);
    // Called directly, past the disabled buttons, so the limit has to hold inside the methods as
    // well.
    panel().add_section();
    panel().insert_section();
    panel().copy_section();
    EXPECT_EQ(dialogs.dialogs, 0);
    EXPECT_EQ(host.doc.project().sections.size(), 20u);
    EXPECT_EQ(host.undo_steps(), 0u);
}

TEST_F(SectionsPanelTest, AddStartsFromTheSelectedRowOrTheElasticDefaultsAndAppendsAfterOk) {
    host.open(panels_sections_pile({5.0, 7.0}));
    // Clears the current cell, leaving Add no row to copy from, so it falls back on the elastic
    // defaults.
    table()->setCurrentCell(-1, -1);
    QString name;
    QString type;
    // Runs when the panel opens its editor and returns the dialog's result. The casts are
    // unchecked, so the dialog opened here must be the section editor.
    dialogs.on_dialog = [&](QDialog& d) {
        name = static_cast<SectionEditorDialog&>(d).name_edit()->text();
        type = static_cast<SectionEditorDialog&>(d).type_combo()->currentData().toString();
        return QDialog::Rejected;
    };
    panel().add_section();
    EXPECT_EQ(name, QStringLiteral("Section 3"));
    EXPECT_EQ(type, QStringLiteral("elastic"));
    EXPECT_EQ(host.doc.project().sections.size(), 2u);
    EXPECT_EQ(host.undo_steps(), 0u) << "a cancelled editor records nothing";

    table()->setCurrentCell(1, 0);
    dialogs.on_dialog = [](QDialog& d) { return test::press_ok(d); };
    panel().add_section();
    ASSERT_EQ(host.doc.project().sections.size(), 3u) << dialogs.asked();
    EXPECT_EQ(host.doc.project().sections[2].type_key, "steel_pipe");
    // The type and length come from the selected second section, but the name comes from the new
    // position. The total is 5 + 7 + 7 = 19.
    EXPECT_EQ(host.doc.project().sections[2].name, "Section 3");
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_EQ(table()->rowCount(), 3);
    EXPECT_EQ(host.doc.project().pile_total_length, 19.0) << "the copy of the second section, 7 m";
}

TEST_F(SectionsPanelTest, TheInsertionEditorsRunningTotalIsThePilesTotalWithTheNewSection) {
    host.open(panels_sections_pile({5.0, 7.0}));
    table()->setCurrentCell(0, 0);
    QString total;
    dialogs.on_dialog = [&](QDialog& d) {
        total = static_cast<SectionEditorDialog&>(d).total_label()->text();
        return test::press_ok(d);
    };
    panel().insert_section();
    // The new section starts from the selected 5 m one: 5 + 5 + 7 = 17. The space after the number
    // keeps 170 or 17.5 from matching.
    EXPECT_TRUE(total.startsWith(QStringLiteral("Total Length = 17 "))) << total.toStdString();
    ASSERT_EQ(host.doc.project().sections.size(), 3u);
    EXPECT_EQ(host.doc.project().pile_total_length, 17.0) << "what the editor promised";
    // Insertion goes above the selected row, which moves from 0 to 1.
    EXPECT_EQ(table()->currentRow(), 1) << "the selected section stays selected at its new row";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(host.doc.project().sections[i].name, "Section " + std::to_string(i + 1));
}

TEST_F(SectionsPanelTest, AnEditWithoutAChangeRecordsNothing) {
    host.open(panels_sections_pile({5.0, 7.0}));
    table()->setCurrentCell(1, 0);
    dialogs.on_dialog = [](QDialog& d) { return test::press_ok(d); };
    // The fixture's section already holds the editor's default keys, so pressing OK at once hands
    // back equal params and no undo step is made.
    panel().edit_section(1);
    EXPECT_EQ(dialogs.dialogs, 1);
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());

    dialogs.on_dialog = [](QDialog& d) {
        static_cast<SectionEditorDialog&>(d).name_edit()->setText(QStringLiteral("Toe"));
        return test::press_ok(d);
    };
    panel().edit_section(1);
    EXPECT_EQ(host.doc.project().sections[1].name, "Toe");
    EXPECT_EQ(host.undo_steps(), 1u);
}

TEST_F(SectionsPanelTest, CopyAndDeleteRenumberTheDefaultNames) {
    core::Project p = panels_sections_pile({5.0, 7.0, 3.0});
    p.sections[2].name = "Toe";
    host.open(p);
    table()->setCurrentCell(0, 0);
    panel().copy_section();
    ASSERT_EQ(host.doc.project().sections.size(), 4u);
    EXPECT_EQ(host.doc.project().sections[1].name, "Section 2");
    // The copy lands right below its source and takes the number 2, pushing the old Section 2 to
    // 3. A name outside the default pattern, such as Toe, is kept. Total: 5 + 5 + 7 + 3 = 20.
    EXPECT_EQ(host.doc.project().sections[2].name, "Section 3");
    EXPECT_EQ(host.doc.project().sections[3].name, "Toe");
    EXPECT_EQ(host.doc.project().pile_total_length, 20.0);
    table()->setCurrentCell(0, 0);
    panel().delete_section();
    EXPECT_EQ(host.doc.project().sections[0].name, "Section 1");
    EXPECT_EQ(host.doc.project().sections.size(), 3u);
    EXPECT_EQ(host.undo_steps(), 2u);
    host.open(panels_sections_pile({5.0}));
    table()->setCurrentCell(0, 0);
    panel().delete_section();
    EXPECT_EQ(host.doc.project().sections.size(), 1u) << "the last section stays";
}

TEST_F(SectionsPanelTest, TheFreeLengthStoresOnlyRealChangesAndRefusesBadText) {
    core::Project p = panels_sections_pile({5.0});
    p.pile_head_above_ground = 1.5;
    host.open(p);
    common::NumericLineEdit* free = panel().free_length_edit();
    EXPECT_EQ(free->text(), QStringLiteral("1.5"));
    test::type_into(free, QStringLiteral("1.5"));
    EXPECT_EQ(host.undo_steps(), 0u);
    // Besides plain text, this covers words that number parsers often accept and a finite value
    // far too large. Each must leave the stored 1.5 and the undo history alone.
    for (const char* bad : {"x", "nan", "inf", "1e300"}) {
        test::type_into(free, QString::fromLatin1(bad));
        EXPECT_EQ(host.doc.project().pile_head_above_ground, 1.5) << bad;
        EXPECT_EQ(host.status, QStringLiteral("Correct the highlighted numeric value before continuing.")) << bad;
    }
    EXPECT_EQ(host.undo_steps(), 0u);
    // An emptied field is no error: it counts as zero, is shown as 0 and is one undoable change.
    test::clear_field(free);
    EXPECT_EQ(host.doc.project().pile_head_above_ground, 0.0);
    EXPECT_EQ(free->text(), QStringLiteral("0"));
    EXPECT_EQ(host.undo_steps(), 1u);
}

// A user nonlinear section with one bending curve at each thrust.
core::Section user_curves(const std::string& name, std::vector<double> thrusts) {
    // Each entry pairs a thrust with its list of two knots. The thrust is added to the knots'
    // second values so that curves differ: 500 gives 600 at 0.001 and 800 at 0.01.
    core::Section s;
    s.name = name;
    s.type_key = "user_nonlinear";
    s.params = core::sections::default_params("user_nonlinear", "SI");
    s.params.set("length", 2.0);
    core::List entries;
    for (double t : thrusts) {
        core::List knots;
        knots.push_back(core::List{0.001, 100.0 + t});
        knots.push_back(core::List{0.01, 300.0 + t});
        entries.push_back(core::Value(core::List{t, core::Value(std::move(knots))}));
    }
    s.params.set("mphi_thrusts", core::Value(std::move(entries)));
    return s;
}

TEST_F(SectionsPanelTest, AfterADeleteTheUserCurvesFollowTheFirstSectionsThrustsAndSaySo) {
    core::Project p = panels_sections_pile({});
    p.sections = {user_curves("Section 1", {0.0, 500.0}), section("Section 2", 3.0),
                  user_curves("Section 3", {0.0, 800.0}), user_curves("Section 4", {0.0, 800.0})};
    host.open(p);
    table()->setCurrentCell(1, 0);
    // Removing the pipe leaves thrusts {0, 500}, {0, 800} and {0, 800}. The first section's series
    // replaces the others, and the message counts sections by their numbers after the deletion,
    // hence 2 and 3.
    panel().delete_section();
    ASSERT_EQ(host.doc.project().sections.size(), 3u);
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.asked();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Nonlinear Bending Data"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Axial thrust values of Section 1 copied to section(s) 2, 3."));
    const core::Value* first = host.doc.project().sections[0].params.get("mphi_thrusts");
    const core::Value* last = host.doc.project().sections[2].params.get("mphi_thrusts");
    ASSERT_TRUE(first != nullptr && last != nullptr);
    // Second entry, first element: the thrust that was 800 before the deletion.
    EXPECT_EQ(last->as_list().at(1).as_list().at(0).to_double(), 500.0);
    EXPECT_EQ(first->as_list().at(1).as_list().at(0).to_double(), 500.0);
    // The deletion and the thrusts it carried over are undone together, as one step.
    EXPECT_EQ(host.undo_steps(), 1u);

    table()->setCurrentCell(0, 0);
    panel().delete_section();
    EXPECT_EQ(dialogs.messages.size(), 1u) << "the curves already share one series: no message";
}

TEST(SectionUnchanged, KeysTheEditorAddedWithTheirDefaultsAreNoChange) {
    const core::Section stored = section("Section 1", 5.0);
    core::Section edited = stored;
    EXPECT_TRUE(section_unchanged(&edited, &stored, "SI"));
    core::Section lacking = stored;
    // Lacks a key the editor would fill in. Adding it with the default value is no change, while
    // adding it with another value is.
    lacking.params.erase("length");
    const core::Map defaults = core::sections::default_params("elastic", "SI");
    edited = lacking;
    edited.params.set("length", *defaults.get("length"));
    EXPECT_TRUE(section_unchanged(&edited, &lacking, "SI")) << "added with its default";
    edited.params.set("length", 9.0);
    EXPECT_FALSE(section_unchanged(&edited, &lacking, "SI"));
    edited = stored;
    edited.params.set("length", core::Value(std::int64_t{5}));
    EXPECT_TRUE(section_unchanged(&edited, &stored, "SI")) << "5 equals 5.0";
    // The comparison is one-sided: a key may be added with its default, but one missing from the
    // edited section counts as a change.
    EXPECT_FALSE(section_unchanged(&lacking, &stored, "SI")) << "a removed key";
    edited = stored;
    edited.type_key = "elastic";
    EXPECT_FALSE(section_unchanged(&edited, &stored, "SI"));
    // Without an edited section the answer is false, not a crash.
    EXPECT_FALSE(section_unchanged(nullptr, &stored, "SI"));
}

}  // namespace
}  // namespace kelvara::ui::panels
