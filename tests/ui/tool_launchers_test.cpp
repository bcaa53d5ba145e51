// The window's launchers of the tools and text views, driven from their
// menu entries: each opens its dialog, a tool's change becomes one undo
// step, and what a typed command changed while a tool was open is kept
// whatever the tool's outcome. The text viewer refuses files beyond its
// limit with a message that says so.
#include <fstream>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "main_window_frame_fixture.h"
#include "tools_test_support.h"
#include "ui/command_line/command_window.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/batter_loads/batter_loads_dialog.h"
#include "ui/dialogs/calculator/simple_calculator.h"
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui::main_window {
namespace {

using testing_support::FrameTest;

// Drives the main window through its menus and lets a script answer the dialogs that open. A test
// puts a function in host.on_dialog, or has choose_file install one, and then calls trigger, which
// finds the menu entry and fires it with host installed. The function plays the user on the live
// dialog and returns its result code, after which the test reads the document, its undo stack and
// the recorded titles, texts and messages. The script must be in place before trigger, since the
// dialog runs inside that call.
class LaunchersTest : public FrameTest {
protected:
    void trigger(const QString& menu_title, const QString& text) {
        QAction* a = entry(menu_title, text);
        ASSERT_NE(a, nullptr) << text.toStdString();
        // The host is installed only until trigger returns, so code that opens a dialog by another
        // route needs a scope of its own. A failed assertion above leaves only this helper, and
        // the calling test goes on.
        const common::ScopedDialogHost scope(host);
        a->trigger();
    }
    // A command typed into the window's command line, as an outside change
    // made while a tool is open.
    void type_command(const QString& line) {
        command_line::CommandWindow* cw = win->command_window();
        cw->input()->setText(line);
        QTest::keyClick(cw->input(), Qt::Key_Return);
    }
    // Chooses path in the next file dialog.
    void choose_file(const QString& path) {
        // The function outlives this call and serves later triggers until it is replaced, so path
        // is captured by value.
        host.on_dialog = [this, path](QDialog& d) -> int {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                // Noted before the empty path is turned away, so a cancelled file dialog counts in
                // start_folders too.
                start_folders << files->directory().absolutePath();
                if (path.isEmpty()) return QDialog::Rejected;
                files->selectFile(path);
                return QDialog::Accepted;
            }
            if (auto* viewer = qobject_cast<dialogs::text_viewer::TextViewerDialog*>(&d)) {
                // Title and text are copied while the viewer is at hand, so the tests need no
                // pointer to it after trigger returns.
                viewer_titles << viewer->windowTitle();
                viewer_texts << viewer->text_view()->toPlainText();
            }
            return QDialog::Rejected;
        };
    }

    test::ScriptedHost host;
    QStringList start_folders;
    QStringList viewer_titles;
    QStringList viewer_texts;
    kelvara::testing::TempDir dir;
};

// ScriptedHost never shows a dialog itself, so calculators still visible after trigger were shown
// by the launcher, without a modal run.
TEST_F(LaunchersTest, EachCalculatorEntryOpensOneMoreWindow) {
    trigger(QStringLiteral("&Tools"), QStringLiteral("Simple Calculator"));
    trigger(QStringLiteral("&Tools"), QStringLiteral("Simple Calculator"));
    const auto calculators = win->findChildren<dialogs::calculator::SimpleCalculator*>();
    ASSERT_EQ(calculators.size(), 2);
    for (auto* c : calculators) EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(win->document().undo_stack().empty());
}

TEST_F(LaunchersTest, TheBatteredPileCalculatorsPasteIsOneUndoStepAndItsEntriesAreRemembered) {
    // Closed without a change: nothing happens.
    host.on_dialog = [](QDialog&) { return QDialog::Rejected; };
    trigger(QStringLiteral("&Tools"), QStringLiteral("Battered Pile Load Calculator"));
    EXPECT_TRUE(win->document().undo_stack().empty());
    EXPECT_FALSE(win->document().modified());

    const core::PileHeadLoad before = win->document().project().pile_head_loads.front();
    host.on_dialog = [&](QDialog& d) -> int {
        auto* calc = qobject_cast<dialogs::batter_loads::BatterLoadsDialog*>(&d);
        if (calc == nullptr) return QDialog::Rejected;
        // The host takes the place of the modal run that would show the dialog, and type_into
        // needs a shown window.
        test::show_now(*calc);
        test::type_into(calc->horizontal_field(), QStringLiteral("40"));
        test::type_into(calc->vertical_field(), QStringLiteral("250"));
        test::click(calc->compute_button());
        // Case numbers count from 1, so case 1 is the front() load that is checked below.
        calc->paste_case()->setValue(1);
        test::click(calc->paste_button());
        // The dialog ends as rejected, yet the load must stay changed: the paste itself makes the
        // change, not the result code. Both forces, 40 and 250, must arrive in a single undo step.
        calc->close();
        return QDialog::Rejected;
    };
    trigger(QStringLiteral("&Tools"), QStringLiteral("Battered Pile Load Calculator"));
    ASSERT_EQ(win->document().undo_stack().size(), 1u);
    EXPECT_TRUE(win->document().redo_stack().empty());
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(win->document().project().pile_head_loads.front().v1, 40.0);
    EXPECT_EQ(win->document().project().pile_head_loads.front().axial, 250.0);

    // The next opening shows the forces of the last one.
    QString shown_h;
    host.on_dialog = [&](QDialog& d) -> int {
        if (auto* calc = qobject_cast<dialogs::batter_loads::BatterLoadsDialog*>(&d)) {
            // Read without showing the dialog, so the remembered forces must already be in the
            // fields when it is handed to the host.
            shown_h = calc->horizontal_field()->text();
        }
        return QDialog::Rejected;
    };
    trigger(QStringLiteral("&Tools"), QStringLiteral("Battered Pile Load Calculator"));
    EXPECT_EQ(shown_h, QStringLiteral("40"));
    EXPECT_EQ(win->document().undo_stack().size(), 1u);

    win->file_actions().undo();
    EXPECT_EQ(win->document().project().pile_head_loads.front(), before);
}

// The axial thrust dialog edits a copy: Cancel takes back only its own
// edit, and a command typed meanwhile stays in the project either way.
TEST_F(LaunchersTest, AxialThrustsKeepACommandTypedWhileTheDialogWasOpen) {
    const auto open_and = [&](bool accept) {
        // The host keeps this function after open_and has returned, so accept, a parameter, is
        // captured by value while the rest goes by reference.
        host.on_dialog = [&, accept](QDialog& d) -> int {
            auto* at = qobject_cast<dialogs::axial_thrust::AxialThrustDialog*>(&d);
            if (at == nullptr) return QDialog::Rejected;
            test::show_now(*at);
            test::click(at->factors_button());
            // Runs while the dialog is open with its own edit pending, so the project changes
            // underneath the copy that the dialog holds.
            type_command(QStringLiteral("set pile_head_above_ground 1.5"));
            if (accept) at->accept();
            else at->reject();
            return at->result();
        };
        trigger(QStringLiteral("&Model"), QStringLiteral("Axial Thrust Loads for Interaction Diagram"));
    };
    const core::NonlinearEI untouched = win->document().project().nonlinear_ei;
    open_and(false);
    EXPECT_EQ(win->document().project().pile_head_above_ground, 1.5);
    EXPECT_EQ(win->document().project().nonlinear_ei, untouched);
    ASSERT_EQ(win->document().undo_stack().size(), 1u);  // the command's own step

    // Puts the height back to 0 so that the 1.5 typed in the second round is a real change again.
    // This is a step too, which is why depth is read only afterwards.
    type_command(QStringLiteral("set pile_head_above_ground 0"));
    const std::size_t depth = win->document().undo_stack().size();
    open_and(true);
    EXPECT_EQ(win->document().project().pile_head_above_ground, 1.5);
    EXPECT_FALSE(win->document().project().nonlinear_ei == untouched);
    EXPECT_EQ(win->document().undo_stack().size(), depth + 2);  // the command's step, then the dialog's
    // One undo takes back the dialog's step alone. The height stays at 1.5, which shows that the
    // command's step lies below it on the stack.
    win->file_actions().undo();
    EXPECT_EQ(win->document().project().nonlinear_ei, untouched);
    EXPECT_EQ(win->document().project().pile_head_above_ground, 1.5);
}

TEST_F(LaunchersTest, TheTextViewerShowsTextFilesAndNamesWhatItRefuses) {
    const std::string small = dir.str() + "/notes.txt";
    // Binary mode keeps the three kinds of line ending as written on every platform; the viewer
    // must show each as one line break. The unnamed stream closes at the end of the statement, so
    // the file is complete before it is opened.
    std::ofstream(small, std::ios::binary) << "first\r\nsecond\rthird\n";
    const std::string big = dir.str() + "/big.txt";
    {
        // Each line is 1023 characters and a line feed, 1024 bytes. 4097 of them make 4195328
        // bytes, just 1024 over 4 MB (4194304). The block closes the stream, so the full size is
        // on disk before the viewer looks.
        std::ofstream out(big, std::ios::binary);
        const std::string line(1023, 'x');
        for (int i = 0; i < 4 * 1024 + 1; ++i) out << line << '\n';
    }

    // No saved project: the file dialog's own default folder; cancelling shows nothing.
    choose_file(QString());
    trigger(QStringLiteral("&Results"), QStringLiteral("Text Viewer"));
    EXPECT_TRUE(viewer_titles.isEmpty());
    EXPECT_TRUE(host.asked.empty());

    // Saving gives the project a folder, and the next file dialog must start there.
    ASSERT_TRUE(win->file_actions().save(QString::fromStdString(dir.str() + "/pile.kelv")));
    choose_file(QString::fromStdString(small));
    trigger(QStringLiteral("&Results"), QStringLiteral("Text Viewer"));
    ASSERT_EQ(start_folders.size(), 2);
    // Index 1, since the cancelled dialog left entry 0. The expected path is canonical because a
    // temporary folder may be reached through a symbolic link.
    EXPECT_EQ(start_folders[1], QFileInfo(QString::fromStdString(dir.str())).canonicalFilePath());
    ASSERT_EQ(viewer_titles.size(), 1);
    EXPECT_EQ(viewer_titles[0], QStringLiteral("notes.txt"));
    EXPECT_EQ(viewer_texts[0], QStringLiteral("first\nsecond\nthird\n"));

    choose_file(QString::fromStdString(big));
    trigger(QStringLiteral("&Results"), QStringLiteral("Text Viewer"));
    // Still the one viewer from notes.txt: the refused file brings a message and no window.
    EXPECT_EQ(viewer_titles.size(), 1);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].title, QStringLiteral("Text Viewer"));
    EXPECT_TRUE(host.asked[0].text.contains(QStringLiteral("larger than 4 MB"))) << host.asked[0].text.toStdString();

    std::filesystem::remove(small);
    {
        // Called directly, as the file is gone and is not there to be picked in a file dialog. No
        // trigger is involved, so the host is installed here.
        const common::ScopedDialogHost scope(host);
        open_text_viewer(*win, QString::fromStdString(small));
    }
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[1].text, QStringLiteral("File not found."));
}

TEST_F(LaunchersTest, TheTextViewsOfTheAnalysisMenuShowTheInputAndTheRunNotes) {
    // Wanted for the part that records viewers; the empty path matters only to a file dialog.
    choose_file(QString());
    trigger(QStringLiteral("&Analysis"), QStringLiteral("View Input Text File"));
    trigger(QStringLiteral("&Analysis"), QStringLiteral("View Processor Run Notes"));
    ASSERT_EQ(viewer_titles.size(), 2);
    EXPECT_EQ(viewer_titles[0], QStringLiteral("Input Data (Text)"));
    EXPECT_FALSE(viewer_texts[0].isEmpty());
    EXPECT_EQ(viewer_titles[1], QStringLiteral("Processor Run Notes"));
    EXPECT_FALSE(viewer_texts[1].isEmpty());
}

// The input text of a sand across the water table gives its subgrade
// modulus default with the depths where each value holds.
TEST_F(LaunchersTest, TheInputTextGivesTheDefaultsWhereTheLayersLie) {
    core::Project p = win->document().project();
    core::SoilMaterial sand;
    sand.name = "Sand";
    sand.model_key = "sand_reese";
    sand.gamma_unsat = 18.0;
    sand.gamma_sat = 19.0;
    // A k of 0 leaves the modulus to the default, which is what the text has to spell out.
    sand.params = core::Map{{"phi", 34.0}, {"k", 0.0}};
    p.options.units = "SI";
    p.soils = {sand};
    core::Layer layer;
    layer.thickness = 6.0;
    layer.soil_idx = 0;
    p.layers = {layer};
    // The table at 2 m cuts the 6 m layer in two, hence the ranges 0–2 m and 2–6 m in the expected
    // line.
    p.water_table_depth = 2.0;
    win->document().replace(p);
    choose_file(QString());
    trigger(QStringLiteral("&Analysis"), QStringLiteral("View Input Text File"));
    ASSERT_EQ(viewer_texts.size(), 1);
    // The line breaks at both ends pin the whole line, so extra words before or after it would
    // fail too.
    EXPECT_TRUE(viewer_texts[0].contains(QString::fromUtf8(
        "\nSand — Subgrade modulus, k (Es = k·x): default 33087.5 kN/m³ above the water table (0–2 m), "
        "20369.1 kN/m³ below it (2–6 m).\n")))
        << viewer_texts[0].toStdString();
}

TEST_F(LaunchersTest, ASavedRebarCatalogueDropsResultsWhoseSectionsUseCustomBars) {
    // Comes before any saving, so the catalogue is written to a temporary folder and not to the
    // user's settings.
    const test::ScopedSettingsDir settings;
    const auto save_catalogue = [&] {
        host.on_dialog = [](QDialog& d) -> int {
            // Pressing OK lets the dialog save and set its own result, which is then passed on as
            // a modal run would.
            if (auto* box = d.findChild<QDialogButtonBox*>()) test::click(box->button(QDialogButtonBox::Ok));
            return d.result();
        };
        trigger(QStringLiteral("&Tools"), QStringLiteral("Edit Custom Rebar Data…"));
    };
    const auto with_results = [&] {
        // One default load case is enough for has_results to be true; its contents play no part.
        win->document().update_results(
            [](document::Results& r) { r.run.load_cases = std::vector<core::runs::LoadCaseResult>(1); });
    };
    with_results();
    save_catalogue();
    EXPECT_TRUE(win->document().has_results());  // standard bars only

    // The results are still those set above; only the section's bar name differs between the two
    // saves. The change goes in without an undo step, as the empty stack at the end requires.
    win->document().project_for_change().sections.front().params.set("bar_size", core::Value("My Bar"));
    save_catalogue();
    EXPECT_FALSE(win->document().has_results());
    EXPECT_EQ(win->frame().status_message->text(), QString::fromUtf8(dialogs::custom_rebar::STALE_RESULTS_TEXT));
    EXPECT_TRUE(win->document().undo_stack().empty());
}

TEST_F(LaunchersTest, TheProgramOptionsPanelsButtonOpensTheOptionsDialog) {
    win->step_popups().set_active(Step::options);
    QPushButton* edit = nullptr;
    // Searches the whole window by part of the caption, so the button may sit at any depth in the
    // panel.
    for (auto* b : win->findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("Edit Program Options"))) edit = b;
    ASSERT_NE(edit, nullptr);
    int opened = 0;
    host.on_dialog = [&](QDialog& d) -> int {
        if (qobject_cast<dialogs::options::OptionsDialog*>(&d)) ++opened;
        return QDialog::Rejected;
    };
    {
        // The button is clicked without trigger, so the host has to be installed here for the
        // options dialog to reach the script.
        const common::ScopedDialogHost scope(host);
        test::click(edit);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(win->document().undo_stack().empty());
}

TEST_F(LaunchersTest, TheBatchEntryOpensTheMultiFileAnalysis) {
    QString title;
    host.on_dialog = [&](QDialog& d) -> int {
        // The title stays empty for a dialog of another type, so the comparison below checks the
        // type as well as the wording.
        if (qobject_cast<dialogs::batch_run::BatchRunDialog*>(&d) != nullptr) title = d.windowTitle();
        return QDialog::Rejected;
    };
    trigger(QStringLiteral("&Tools"), QStringLiteral("Multi-File Analysis (Batch Run)…"));
    EXPECT_EQ(title, QStringLiteral("Multi-File Analysis"));
    EXPECT_TRUE(win->document().undo_stack().empty());
}

}  // namespace
}  // namespace kelvara::ui::main_window
