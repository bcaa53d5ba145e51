// The program options dialog driven by clicks and typing: its pages and
// rows, the gating by computation mode and loading, and Apply, OK and
// Cancel as one transaction checked on the saved project file.
#include "options_dialog_support.h"

#include "core/project/same_saved.h"

namespace kelvara::ui::main_window {
namespace {

using dialogs::options::OptionsDialog;
using testing_support::OptionsTest;

// Keys of the check boxes that the nonlinear EI test below expects to find locked, each passed to
// option_box(). A box missing from this list goes untested there, so a new option that the mode
// should lock needs its key added.
const std::vector<std::string> OPTION_KEYS = {
    "incl_batter_slope", "use_py_modifiers", "incl_tip_shear", "incl_tip_moment", "incl_side_resistance",
    "include_shear_deformation", "use_layering_correction", "use_layering_same_type", "use_pdelta",
    "use_load_test_data", "extend_py_to_max_disp"};

TEST_F(OptionsTest, OpensOnAnalysisWithTheStoredValuesAndItsPagesOnScreen) {
    run([&](OptionsDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Program Options and Settings"));
        EXPECT_EQ(d.stack()->currentIndex(), 0);
        // An ASSERT that fails inside a scenario returns from the lambda alone: run() still hides
        // the dialog, and the test goes on with the code after the call. Stopping here keeps
        // item(5) from being read out of a shorter list.
        ASSERT_EQ(d.sidebar()->count(), 6);
        EXPECT_EQ(d.sidebar()->item(5)->text(), QStringLiteral("Data & output"));
        EXPECT_EQ(d.numeric_field("n_cycles")->text(), QStringLiteral("100"));
        EXPECT_EQ(d.numeric_field("n_increments")->text(), QStringLiteral("100"));
        EXPECT_EQ(d.numeric_field("max_iterations")->text(), QStringLiteral("500"));
        ASSERT_EQ(d.unit_labels().size(), 2u);
        for (QLabel* l : d.unit_labels()) EXPECT_EQ(l->text(), QStringLiteral("m"));
        // The inverted box: the stored option on means "compute also there".
        EXPECT_FALSE(d.option_box("use_layering_same_type")->isChecked());
        EXPECT_TRUE(d.si_button()->isChecked());
        EXPECT_TRUE(d.mode_button("conventional")->isChecked());
        for (int i = 0; i < 6; ++i) {
            // A click on the sidebar entry shows its page.
            QListWidget* bar = d.sidebar();
            // visualItemRect() gives viewport coordinates, so the click has to go to the viewport
            // and not to the list widget around it.
            QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, bar->visualItemRect(bar->item(i)).center());
            test::settle();
            EXPECT_EQ(d.stack()->currentIndex(), i);
            EXPECT_TRUE(test::save_screen(d, QStringLiteral("options_") +
                                                 QString::fromUtf8(dialogs::options::OPTIONS_PAGES[i].key)));
        }
        click_cancel(d);
    });
    // Reopened, it starts on Analysis again.
    run([&](OptionsDialog& d) {
        EXPECT_EQ(d.stack()->currentIndex(), 0);
        click_cancel(d);
    });
}

// The footnote of "Data & output" sends the user to the report's layout
// options by menu and entry: both must be where the window's menu bar has
// them.
TEST_F(OptionsTest, TheReportNoteNamesTheMenuThatHoldsTheReportEntry) {
    run([&](OptionsDialog& d) {
        show_page(d, 5);
        QString note;
        // Only labels of the page now shown are searched, so the page has to be selected first.
        // The label is recognised by its opening words; if these change, note stays empty and the
        // next check stops the scenario.
        for (QLabel* l : d.stack()->currentWidget()->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Report layout options"))) note = l->text();
        ASSERT_FALSE(note.isEmpty());
        const QString arrow = QStringLiteral(" \u25B8 ");
        const qsizetype at = note.indexOf(arrow);
        ASSERT_GT(at, 0) << note.toStdString();
        // The menu is the last word before the arrow, and the entry is what follows it up to the
        // first comma: "under Tools ▸ Layout, then" would give "Tools" and "Layout". A menu title
        // of two words would be cut to its second.
        const QString menu_title = note.left(at).section(u' ', -1);
        const QString entry_start = note.mid(at + arrow.size()).section(u',', 0, 0);
        // The ampersand marks the mnemonic, so the lookup expects it on the first letter of the
        // menu's title.
        QMenu* m = menu(u'&' + menu_title);
        ASSERT_NE(m, nullptr) << "no menu " << menu_title.toStdString();
        bool found = false;
        // A prefix is enough, so the menu entry may carry more text after the words quoted in the
        // note.
        for (QAction* a : m->actions()) found = found || a->text().startsWith(entry_start);
        EXPECT_TRUE(found) << "no entry \"" << entry_start.toStdString() << "\" in " << menu_title.toStdString();
        click_cancel(d);
    });
}

TEST_F(OptionsTest, ChecksAndTypedRowsReachTheProjectOnlyOnApplyAsOneStep) {
    edited_project();
    // edited_project() has already pushed an undo step, so the checks below compare with this
    // depth and not with zero.
    const std::size_t depth = win->document().undo_stack().size();
    // Cleared so that the modified flag seen after Apply can only come from the dialog.
    win->document().set_modified(false);
    run([&](OptionsDialog& d) {
        // This box is inverted: it opens unticked because the stored option is true, and the click
        // ticks it, which makes the working copy false. The project keeps true until Apply, hence
        // the opposite expectations below.
        tick(d, "use_layering_same_type");
        tick(d, "incl_tip_shear");
        type_row(d, "n_increments", QStringLiteral("240"));
        type_row(d, "max_iterations", QStringLiteral("100.7"));
        EXPECT_TRUE(project().options.use_layering_same_type);
        EXPECT_TRUE(d.working().incl_tip_shear);
        EXPECT_FALSE(d.working().use_layering_same_type);
        EXPECT_EQ(win->document().undo_stack().size(), depth);
        click_apply(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(win->document().undo_stack().size(), depth + 1);
        EXPECT_TRUE(win->document().modified());
        // A second Apply without an edit records nothing.
        click_apply(d);
        EXPECT_EQ(win->document().undo_stack().size(), depth + 1);
        click_cancel(d);
    });
    // Cancel came after Apply, so the file must still hold the applied values: Cancel drops only
    // what is newer than the last Apply. Reading them back from the file also checks that they
    // survive saving.
    const core::ProgramOptions o = saved().options;
    EXPECT_FALSE(o.use_layering_same_type);
    EXPECT_TRUE(o.incl_tip_shear);
    EXPECT_EQ(o.n_increments, 240);
    EXPECT_EQ(o.max_iterations, 100);  // a whole-number row drops the fraction
}

TEST_F(OptionsTest, CancelDropsEditsThatWereNeverApplied) {
    const core::Project before = project();
    const bool accepted = run([&](OptionsDialog& d) {
        tick(d, "use_pdelta");
        press(d, d.mode_button("lrfd"));
        type_row(d, "n_increments", QStringLiteral("60"));
        // Escape rejects a QDialog, so this leaves by the keyboard and must drop the edits just as
        // the Cancel button does.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(core::project::same_saved(project(), before));
    // This test never calls edited_project(), so the history starts empty and one stray step would
    // show.
    EXPECT_TRUE(win->document().undo_stack().empty());
}

// A stored value with more digits than its row shows: OK without an edit
// must neither store the rounded text nor count as a change.
TEST_F(OptionsTest, OkWithoutAnEditKeepsAValueTheRowShowsRounded) {
    edited_project();
    // Written straight into the project, past the rows and without an undo step, because typed
    // text could not be relied on to leave more digits than the row shows.
    project().options.convergence_tol = 1.234567891e-5;
    project().options.deflection_limit = 0.123456789;
    win->document().set_modified(false);
    const std::size_t depth = win->document().undo_stack().size();
    const bool accepted = run([&](OptionsDialog& d) {
        // Checks the premise of the test: if the row showed all the digits, OK would have no
        // rounding to avoid and the checks below would prove nothing.
        EXPECT_NE(d.numeric_field("convergence_tol")->text(), QStringLiteral("0.00001234567891"));
        click_ok(d);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(win->document().undo_stack().size(), depth);
    EXPECT_FALSE(win->document().modified());
    // Exact equality is intended: a value parsed back from the rounded text would be close, yet
    // different.
    EXPECT_EQ(project().options.convergence_tol, 1.234567891e-5);
    // An edit of another row keeps the untouched one exact too.
    run([&](OptionsDialog& d) {
        type_row(d, "n_increments", QStringLiteral("80"));
        click_ok(d);
    });
    const core::ProgramOptions o = saved().options;
    EXPECT_EQ(o.n_increments, 80);
    EXPECT_EQ(o.convergence_tol, 1.234567891e-5);
    EXPECT_EQ(o.deflection_limit, 0.123456789);
}

// One text typed into the row named by key, and whether the row should take it.
struct RowCase {
    const char* key;
    const char* text;
    bool valid;
};

TEST_F(OptionsTest, RowsAcceptTheirLimitsAndRefuseTextAndNumbersOutside) {
    // Whole-number rows are tried on each limit and one step past it: 40 and 500 pass for
    // n_increments, 39 and 501 fail. The tolerance may be 0 while the deflection limit may not,
    // and its upper limit lies from 0.00254 to below 0.003 in SI units.
    const RowCase cases[] = {
        {"n_cycles", "2", true},          {"n_cycles", "5000", true},      {"n_cycles", "1", false},
        {"n_cycles", "5001", false},      {"n_increments", "40", true},    {"n_increments", "500", true},
        {"n_increments", "39", false},    {"n_increments", "501", false},  {"max_iterations", "30", true},
        {"max_iterations", "1000", true}, {"max_iterations", "29", false}, {"max_iterations", "1001", false},
        {"convergence_tol", "0", true},   {"convergence_tol", "1e9", false}, {"convergence_tol", "-1", false},
        {"convergence_tol", "0.00254", true}, {"convergence_tol", "0.003", false},
        {"deflection_limit", "abc", false}, {"deflection_limit", "", false}, {"deflection_limit", "12x", false},
        {"deflection_limit", "0", false}, {"deflection_limit", "-1", false}, {"deflection_limit", "1e-6", true},
    };
    // A value each row takes, to leave it valid again.
    const auto taken = [](const std::string& key) {
        // The fallback 500 serves three rows: it is the upper limit of n_increments, lies within
        // 30 to 1000 for max_iterations, and is a positive deflection limit. A new row in the
        // table needs a value here that it accepts.
        return key == "n_cycles" ? 100.0 : key == "convergence_tol" ? 0.001 : 500.0;
    };
    // Static loading disables the cycles row, which could then be neither typed into nor focused.
    // It is set before the copy is taken, so the comparisons include it.
    project().options.loading_type = "cyclic";
    const core::Project before = project();
    run([&](OptionsDialog& d) {
        for (const RowCase& c : cases) {
            type_row(d, c.key, QString::fromUtf8(c.text));
            EXPECT_EQ(d.numeric_field(c.key)->property(common::INVALID_PROPERTY).toBool(), !c.valid)
                << c.key << " " << c.text;
            // Accepted texts are not applied, so the project stays equal to before through the
            // whole loop.
            if (c.valid) continue;
            // Apply refuses, names what to enter and hands the row the focus.
            click_apply(d);
            // One bad row holds back the others too: when max_iterations is refused at 29,
            // n_increments already shows a valid 500, but the project must keep its 100.
            EXPECT_TRUE(core::project::same_saved(project(), before)) << c.key << " " << c.text;
            EXPECT_TRUE(d.numeric_field(c.key)->hasFocus()) << c.key;
            EXPECT_TRUE(d.numeric_field(c.key)->toolTip().startsWith(QStringLiteral("Enter "))) << c.key;
            // Restores a valid text before the next case. Otherwise a later Apply could be refused
            // because of this row, and the focus check would look at the wrong one.
            type_row(d, c.key, drawing::common::fmt_num(taken(c.key)));
        }
        click_cancel(d);
    });
    EXPECT_TRUE(win->document().undo_stack().empty());
}

TEST_F(OptionsTest, NonlinearEiOnlyLeavesOnlyModeAndUnitsEditable) {
    project().options.mode = "nonlinear_ei";
    project().options.loading_type = "cyclic";
    run([&](OptionsDialog& d) {
        EXPECT_TRUE(d.mode_button("nonlinear_ei")->isChecked());
        // The locked buttons still show the stored loading type: the mode disables the choice
        // without resetting it.
        EXPECT_TRUE(d.cyclic_button()->isChecked());
        EXPECT_FALSE(d.static_button()->isEnabled());
        EXPECT_FALSE(d.cyclic_button()->isEnabled());
        for (const char* key : {"n_cycles", "n_increments", "max_iterations", "convergence_tol", "deflection_limit"})
            EXPECT_FALSE(d.numeric_field(key)->isEnabled()) << key;
        for (const std::string& key : OPTION_KEYS) EXPECT_FALSE(d.option_box(key)->isEnabled()) << key;
        EXPECT_TRUE(d.mode_button("lrfd")->isEnabled());
        EXPECT_TRUE(d.us_button()->isEnabled());
        // Back to Conventional: the cycles row comes back with its text.
        press(d, d.mode_button("conventional"));
        EXPECT_TRUE(d.numeric_field("n_cycles")->isEnabled());
        EXPECT_EQ(d.numeric_field("n_cycles")->text(), QStringLiteral("100"));
        show_page(d, 2);
        press(d, d.static_button());
        // With the mode no longer locking it, the row follows the loading type alone: off for
        // static, on again for cyclic.
        EXPECT_FALSE(d.numeric_field("n_cycles")->isEnabled());
        press(d, d.cyclic_button());
        EXPECT_TRUE(d.numeric_field("n_cycles")->isEnabled());
        // The same-type box follows the layering correction, keeping its tick.
        show_page(d, 3);
        tick(d, "use_layering_same_type");
        tick(d, "use_layering_correction");
        EXPECT_FALSE(d.option_box("use_layering_same_type")->isEnabled());
        EXPECT_TRUE(d.option_box("use_layering_same_type")->isChecked());
        tick(d, "use_layering_correction");
        EXPECT_TRUE(d.option_box("use_layering_same_type")->isEnabled());
        // All the switching above took place in the dialog, so the project still has the mode it
        // was opened with.
        EXPECT_EQ(project().options.mode, "nonlinear_ei");
        click_cancel(d);
    });
}

TEST_F(OptionsTest, ShearDeformationNeedsAnElasticSection) {
    project().sections.front().type_key = "round_concrete";
    run([&](OptionsDialog& d) {
        QCheckBox* shear = d.option_box("include_shear_deformation");
        EXPECT_FALSE(shear->isEnabled());
        EXPECT_EQ(shear->toolTip(), QStringLiteral("Available only when at least one Elastic Section is defined."));
        click_cancel(d);
    });
    // A copy, not a reference: push_back() may reallocate the vector and leave a reference to its
    // first element dangling.
    core::Section mcap = project().sections.front();
    mcap.type_key = "elastic_mcap";
    project().sections.push_back(mcap);
    run([&](OptionsDialog& d) {
        // The first section is still concrete, so one elastic section anywhere in the list is
        // enough.
        QCheckBox* shear = d.option_box("include_shear_deformation");
        EXPECT_TRUE(shear->isEnabled());
        press(d, d.mode_button("nonlinear_ei"));
        EXPECT_FALSE(shear->isEnabled());
        // The box is locked by the mode this time, so its hint must not claim that an elastic
        // section is missing.
        EXPECT_EQ(shear->toolTip(), QStringLiteral("Adds Timoshenko shear deflection to elastic pile sections only."));
        click_cancel(d);
    });
}

TEST_F(OptionsTest, ADisabledCycleRowWithBadTextNeverBlocksApply) {
    edited_project();
    project().options.loading_type = "cyclic";
    run([&](OptionsDialog& d) {
        type_row(d, "n_cycles", QStringLiteral("abc"));
        // Switching to static locks the row while it still holds "abc". OK must skip it, and the
        // stored count of 100 stays, as checked on the saved file.
        press(d, d.static_button());
        click_ok(d);
    });
    const core::ProgramOptions o = saved().options;
    EXPECT_EQ(o.loading_type, "static");
    EXPECT_EQ(o.n_cycles, 100);
}

// A row the mode locks cannot take the focus: Apply must say which row is
// wrong and how to reach it, not fail silently.
TEST_F(OptionsTest, ALockedRowOutOfRangeIsNamedWithTheWayToReachIt) {
    edited_project();
    project().options.mode = "nonlinear_ei";
    // Outside the row's range of 40 to 500, so it is put into the project directly; the row would
    // refuse it as typed text.
    project().options.n_increments = 1000;
    const bool accepted = run([&](OptionsDialog& d) {
        click_ok(d);
        EXPECT_TRUE(d.isVisible());
        // The refusal is recorded in host.asked, not in questions, which run() fills only from
        // QMessageBox dialogs.
        ASSERT_EQ(host.asked.size(), 1u);
        const QString text = host.asked[0].text;
        EXPECT_EQ(host.asked[0].title, QStringLiteral("Invalid input"));
        EXPECT_TRUE(text.contains(QStringLiteral("\u201CNumber of Pile Increments\u201D on the Solver page")));
        EXPECT_TRUE(text.contains(QStringLiteral("between 40 and 500")));
        EXPECT_TRUE(text.contains(QStringLiteral("Analysis page")));
        // The dialog opened on page 0, so it has turned to the Solver page by itself to show the
        // row.
        EXPECT_EQ(d.stack()->currentIndex(), 4);
        // The way it names: another mode, the value corrected, the mode again.
        show_page(d, 0);
        press(d, d.mode_button("conventional"));
        type_row(d, "n_increments", QStringLiteral("200"));
        show_page(d, 0);
        press(d, d.mode_button("nonlinear_ei"));
        // The mode locks the row again, but 200 is now in range, so this second OK goes through.
        click_ok(d);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(saved().options.n_increments, 200);
}

}  // namespace
}  // namespace kelvara::ui::main_window
