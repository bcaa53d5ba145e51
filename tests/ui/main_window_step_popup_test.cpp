/*
 * Tests how a step's pop-up brackets the edits made in its panel: opening takes a snapshot, OK
 * checks the drafts and keeps the edits, and Cancel puts back what the snapshot holds. The panels
 * made here commit their fields into the document of a real main window and count the calls they
 * get, so a test can look at the project and at the refills. The fixture starts each test from a
 * saved project with a pile length of 10. A derived fixture adds changes that come from outside
 * while the pop-up is open, where Cancel has to separate its own edits from the others. The last
 * test runs detail::lay_over on plain values, without a window.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/new_project/blank_project.h"

#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/runs/load_case_result.h"
#include "support/load_test_levels.h"
#include "support/temp_dir.h"
#include "ui/command_line/window_session.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/placeholder_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// Used both to register the test panel and to look up its pop-up, so the two cannot drift apart.
constexpr Step STEP = Step::geometry;

// Answers every message box with OK and keeps what it was asked.
class MainWindowStepDialogRecordingHost : public common::DialogHost {
public:
    // Ends at once without showing the dialog, so no test blocks in a modal loop.
    int exec_dialog(QDialog&) override { return QDialog::Rejected; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        requests.push_back(r);
        return QMessageBox::Ok;
    }
    std::vector<common::MessageRequest> requests;
};

// A field bound to a project value as the panels bind theirs: committed when
// editing finishes, silent while the window fills or restores.
QLineEdit* bound_field(MainWindow& win, const char* name, core::project::Real core::Project::* member) {
    // Made without a parent; it gets one when the caller adds it to the layout of its panel.
    auto* le = new QLineEdit;
    le->setObjectName(name);
    // With le as the context object the connection goes when the field goes. The window is
    // captured by reference and has to outlive the field.
    QObject::connect(le, &QLineEdit::editingFinished, le, [&win, le, member] {
        // A field that loses focus during a fill or a restore can emit editingFinished too, and
        // that must not become an edit.
        if (win.document().filling() || win.document().restoring()) return;
        const double v = le->text().toDouble();
        // Leaving a field unchanged makes no undo step and does not set the modified flag.
        if (v == win.document().project().*member) return;
        win.file_actions().push_undo();
        win.document().project_for_change().*member = v;
        win.file_actions().mark_modified(true);
    });
    return le;
}

// Held by the fixture and shared by reference with both panels, so a test can read the counts and
// set fail_fill between two calls.
struct PanelCounters {
    int fills = 0;
    int summaries = 0;
    // Counts the popup_hidden() calls of the loading panel.
    int load_shift_restores = 0;
    // While true, fill() throws after it has counted itself, and the fields keep their old text.
    bool fail_fill = false;
    // Whether the document reported filling() during the latest fill, not whether it does now.
    bool filling_seen = false;
};

// The Geometry step's panel of these tests: two bound fields, a table and
// fields that are off or out of sight; its fills and the results it is told
// to show again are counted.
class GeometryPanel : public panels::StepPanel {
public:
    GeometryPanel(panels::PanelHost& host, MainWindow& win, PanelCounters& counters)
        : StepPanel(STEP, host), win_(win), counters_(counters) {}
    // The object names given here are the keys by which fill(), the fixture and the tests find the
    // widgets, so they have to change together. fill() needs panel_, hence build() has to run
    // first.
    QWidget* build() override {
        panel_ = new QWidget;
        auto* layout = new QVBoxLayout(panel_);
        layout->addWidget(bound_field(win_, "length", &core::Project::pile_total_length));
        layout->addWidget(bound_field(win_, "shift", &core::Project::elevation_shift));
        auto* table = new QTableWidget(3, 2);
        table->setObjectName("table");
        layout->addWidget(table);
        auto* disabled = new QLineEdit;
        disabled->setObjectName("disabled");
        disabled->setEnabled(false);
        layout->addWidget(disabled);
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, "shown");
        // The first tab added becomes the current one, so this field on the second stays out of
        // sight even while the pop-up is shown.
        auto* hidden = new QLineEdit;
        hidden->setObjectName("hidden");
        tabs->addTab(hidden, "hidden");
        layout->addWidget(tabs);
        return panel_;
    }
    void fill() override {
        ++counters_.fills;
        counters_.filling_seen = document().filling();
        if (counters_.fail_fill) throw std::runtime_error("fill failed");
        const core::Project& p = document().project();
        // setText() emits no editingFinished, so a refill commits nothing. QString::number(10.0)
        // gives "10", the text the tests compare with.
        panel_->findChild<QLineEdit*>("length")->setText(QString::number(p.pile_total_length.value()));
        panel_->findChild<QLineEdit*>("shift")->setText(QString::number(p.elevation_shift.value()));
    }
    void refresh_results() override { ++counters_.summaries; }

private:
    MainWindow& win_;
    PanelCounters& counters_;
    QWidget* panel_ = nullptr;
};

// The Loading step's panel, which moves the canvas back once its pop-up hid.
class LoadingPanel : public panels::PlaceholderPanel {
public:
    LoadingPanel(panels::PanelHost& host, PanelCounters& counters)
        : PlaceholderPanel(Step::loading, host, false), counters_(counters) {}
    void popup_hidden() override { ++counters_.load_shift_restores; }

private:
    PanelCounters& counters_;
};

// The factories run later, while the window is being built, so they keep a reference to the
// fixture's pointer and to its counters. GeometryPanel only stores the window reference in its
// constructor, which is fine for an object still under construction.
WindowParts parts_with_geometry_panel(MainWindow*& win, PanelCounters& counters) {
    WindowParts parts;
    parts.panels[STEP] = [&win, &counters](panels::PanelHost& host) {
        return std::make_unique<GeometryPanel>(host, *win, counters);
    };
    parts.panels[Step::loading] = [&counters](panels::PanelHost& host) {
        return std::make_unique<LoadingPanel>(host, counters);
    };
    return parts;
}

class StepPopupTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list: counters and
    // self have to stand before win, whose construction runs the factories that use them, and host
    // before host_scope.
    StepPopupTest() : win(parts_with_geometry_panel(self, counters)), host_scope(host) {
        // A pile of 10 to start from, as saved: the blank project's has no
        // length, which no field would tell from a cleared one.
        core::Project start = core::new_project::new_project("SI");
        start.pile_total_length = 10.0;
        win.document().replace(std::move(start));
        // Comes after replace(), so that the project with length 10 is the saved one and
        // modified() starts out false.
        win.document().remember_saved_state();
        win.refresh_all_from_project(true);
        dlg = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(STEP));
        panel = win.panel_widget(STEP);
        length = panel->findChild<QLineEdit*>("length");
        shift = panel->findChild<QLineEdit*>("shift");
        table = panel->findChild<QTableWidget*>("table");
    }

    // A run's results on the window, as a finished analysis leaves them.
    void give_results() {
        // Each call uses a new mark, so results that come back after a Cancel can be recognised by
        // their number.
        test::set_load_cases(win.document(), 2, ++mark);
        // Puts something into the other parts of the results as well, so that a Cancel which
        // brought back only the load cases would be noticed.
        win.document().update_results([](document::Results& r) {
            r.kinds = std::vector<std::string>{"y", "moment"};
            r.run.special.emplace_back("buckling", core::Map{{"value", core::Value(1.5)}});
            r.before_run = {core::model_check::CheckFinding::warning("A", "a")};
            r.on_results = {core::model_check::CheckFinding::warning("B", "b")};
        });
    }

    // Emits the signal by hand, as Enter or leaving the field would, because setText() does not.
    // The handler of bound_field() runs before this returns.
    void commit(QLineEdit* le, const QString& text) {
        le->setText(text);
        emit le->editingFinished();
    }

    // Declared before win because the panels refer to it: members are destroyed in reverse order,
    // so the counters outlive the window.
    PanelCounters counters;
    // The window, for the geometry panel's fields, which are made while it
    // is built.
    MainWindow* self = &win;
    MainWindow win;
    std::int64_t mark = 0;
    MainWindowStepDialogRecordingHost host;
    common::ScopedDialogHost host_scope;
    // These point to widgets of win and are looked up once in the constructor; the fixture does
    // not delete them.
    StepPanelPopup* dlg = nullptr;
    QWidget* panel = nullptr;
    QLineEdit* length = nullptr;
    QLineEdit* shift = nullptr;
    QTableWidget* table = nullptr;
};

TEST_F(StepPopupTest, IsBuiltAroundItsPanelWithOkAndCancel) {
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Geometry");
    EXPECT_EQ(dlg->step(), STEP);
    EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(dlg->isSizeGripEnabled());
    EXPECT_EQ(dlg->panel(), panel);
    EXPECT_TRUE(dlg->isAncestorOf(panel));
    EXPECT_FALSE(panel->isHidden());
    // Laid out as one column: 11 px round the panel and the buttons, 9 px
    // between them.
    dlg->resize(500, 400);
    dlg->show();
    QApplication::processEvents();
    const QRect p(panel->mapTo(dlg, QPoint(0, 0)), panel->size());
    const QRect b(dlg->button_box()->mapTo(dlg, QPoint(0, 0)), dlg->button_box()->size());
    EXPECT_EQ(p.topLeft(), QPoint(11, 11));
    // QRect::right() is the last pixel inside, left + width - 1, so a margin of 11 px puts it at
    // width - 12: 488 for a width of 500. The same holds for bottom(), hence the + 1 before the 9
    // px gap.
    EXPECT_EQ(p.right(), dlg->width() - 12);
    EXPECT_EQ(b.top(), p.bottom() + 1 + 9);
    EXPECT_EQ(b.left(), 11);
    EXPECT_EQ(b.right(), dlg->width() - 12);
    EXPECT_EQ(b.bottom(), dlg->height() - 12);
    dlg->hide();
    EXPECT_EQ(dlg->button_box()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_TRUE(dlg->button_box()->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_FALSE(dlg->isVisible());
    // A plain show() and hide() leave no snapshot behind; the other tests get theirs from
    // open_popup().
    EXPECT_FALSE(dlg->has_snapshot());

    StepPanelPopup loading(win, Step::loading, new QWidget);
    EXPECT_EQ(loading.windowTitle(), "Loading");
}

TEST_F(StepPopupTest, CancelWithoutEditsRefillsOnlyItsPanelAndKeepsEverything) {
    give_results();
    const std::int64_t results = test::load_cases_mark(win.document());
    dlg->open_popup();
    ASSERT_TRUE(dlg->has_snapshot());
    // Read after the opening, so a fill made by open_popup() itself is not counted.
    const int fills = counters.fills;
    const bool fit_pending = win.view().fit_pending();
    length->setText("77");  // typed, never committed
    dlg->button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->has_snapshot());
    EXPECT_EQ(counters.fills, fills + 1);
    // The flag was set while the panel refilled and is cleared again afterwards; left on, it would
    // silence later commits.
    EXPECT_TRUE(counters.filling_seen);
    EXPECT_FALSE(win.document().filling());
    EXPECT_EQ(length->text(), "10");
    EXPECT_EQ(test::load_cases_mark(win.document()), results);
    EXPECT_FALSE(win.document().modified());
    EXPECT_EQ(win.view().fit_pending(), fit_pending);
}

TEST_F(StepPopupTest, CancelAfterAnEditRestoresProjectResultsFlagAndHistory) {
    give_results();
    const std::int64_t results = test::load_cases_mark(win.document());
    // Gives the history one more undo step and one redo entry, so that Cancel has something to
    // bring back: the commit below pushes an undo step and empties the redo stack.
    std::vector<core::Project> undo_steps = win.document().undo_stack();
    undo_steps.push_back(win.document().project());
    const std::size_t undo_size = undo_steps.size();
    core::Project redo = win.document().project();
    redo.elevation_shift = 5.0;
    win.document().set_history(std::move(undo_steps), {redo});
    const core::Project opened = win.document().project();
    dlg->open_popup();

    commit(length, "12.5");
    // Makes sure the edit really had its side effects; without them the checks after reject()
    // would pass even if Cancel restored nothing.
    ASSERT_EQ(win.document().project().pile_total_length, 12.5);
    ASSERT_EQ(win.document().load_cases(), nullptr) << "an edit discards the results";
    ASSERT_TRUE(win.document().modified());
    ASSERT_TRUE(win.document().redo_stack().empty());
    ASSERT_TRUE(win.windowTitle().contains('*'));

    // The blank project of the start is drawn empty and never fitted; the
    // canvas has fitted a model by the time a Cancel comes.
    win.view().set_fit_pending(false);
    dlg->reject();
    EXPECT_TRUE(core::project::same_saved(win.document().project(), opened));
    EXPECT_EQ(length->text(), "10");
    EXPECT_EQ(test::load_cases_mark(win.document()), results);
    EXPECT_EQ(win.document().results().kinds, (std::vector<std::string>{"y", "moment"}));
    EXPECT_EQ(win.document().results().run.special.size(), 1u);
    EXPECT_EQ(win.document().results().before_run.size(), 1u);
    EXPECT_EQ(win.document().results().on_results.size(), 1u);
    // The panel was told once to show its results again, on top of being refilled.
    EXPECT_EQ(counters.summaries, 1);
    EXPECT_FALSE(win.document().modified());
    EXPECT_FALSE(win.windowTitle().contains('*'));
    EXPECT_EQ(win.document().undo_stack().size(), undo_size);
    ASSERT_EQ(win.document().redo_stack().size(), 1u);
    EXPECT_TRUE(core::project::same_saved(win.document().redo_stack()[0], redo));
    EXPECT_FALSE(win.view().fit_pending()) << "Cancel never refits the canvas";
}

TEST_F(StepPopupTest, TheResultsComeBackWithTheStatusTextThatReportedThem) {
    give_results();
    const QString report = QString::fromUtf8("Analysis complete \u2014 2 load case(s), 2 converged");
    // This text is tied to the results, unlike one given to set_message(): it gives way when an
    // edit clears them and returns when Cancel restores them.
    win.status_bar().set_results_message(report);
    dlg->open_popup();
    commit(length, "12.5");
    ASSERT_EQ(win.frame().status_message->text(), QString::fromUtf8(RESULTS_CLEARED_TEXT));
    dlg->reject();
    EXPECT_NE(win.document().load_cases(), nullptr);
    EXPECT_EQ(win.frame().status_message->text(), report);
}

TEST_F(StepPopupTest, EscAndTheCloseButtonCancelLikeTheButton) {
    enum class Way { Esc, Close };
    // Both ways use the same pop-up in turn, so the second pass also shows that a cancelled pop-up
    // opens and takes a snapshot again.
    for (Way way : {Way::Esc, Way::Close}) {
        const core::Project opened = win.document().project();
        dlg->open_popup();
        commit(length, "20");
        if (way == Way::Esc) {
            // The key goes to the dialog itself, where QDialog turns Escape into reject(); the
            // next test sends it to a field.
            QTest::keyClick(dlg, Qt::Key_Escape);
        } else {
            dlg->close();
        }
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_TRUE(core::project::same_saved(win.document().project(), opened));
        EXPECT_FALSE(win.document().modified());
    }
}

TEST_F(StepPopupTest, EscInAFocusedFieldDoesNotCommitTheTypedValue) {
    give_results();
    dlg->open_popup();
    // setFocus() makes a field the focus widget only in the active window, so activation has to
    // come first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    length->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), length);
    length->setText("55");
    // Hiding the dialog takes the focus from the field, which can then emit editingFinished with
    // 55 still in it. The check for restoring() in bound_field() drops such a commit.
    QTest::keyClick(length, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(win.document().project().pile_total_length, 10.0);
    EXPECT_NE(win.document().load_cases(), nullptr);
    EXPECT_EQ(length->text(), "10");
    EXPECT_FALSE(win.document().restoring());
}

TEST_F(StepPopupTest, TypingTheOldValueBackBringsBackTheDiscardedResults) {
    give_results();
    const std::int64_t results = test::load_cases_mark(win.document());
    dlg->open_popup();
    commit(length, "30");
    // Both commits are edits, 10 to 30 and 30 to 10, so the results stay discarded although the
    // project equals the one at the opening. Cancel still has to bring back the results and the
    // flag.
    commit(length, "10");
    ASSERT_EQ(win.document().load_cases(), nullptr);
    const int fills = counters.fills;
    dlg->reject();
    EXPECT_EQ(counters.fills, fills + 1) << "an unchanged project refills only the panel";
    EXPECT_EQ(test::load_cases_mark(win.document()), results);
    EXPECT_FALSE(win.document().modified());
}

TEST_F(StepPopupTest, OkRefusesTheFirstInvalidDraftTablesBeforeFields) {
    dlg->open_popup();
    commit(length, "40");
    auto* cell = new QTableWidgetItem("abc");
    // The last cell of the 3 by 2 table, so a search that stopped early would miss it. The table
    // takes ownership of the item.
    table->setItem(2, 1, cell);
    cell->setData(drawing::common::CELL_ERROR_ROLE, QStringLiteral("Enter a number for Depth."));
    shift->setProperty(common::INVALID_PROPERTY, true);

    // Cell and field are both invalid now. A single request with the cell's text shows that tables
    // are checked first and that the check ends at the first finding.
    EXPECT_FALSE(dlg->accept_edits());
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].kind, common::MessageKind::Warning);
    EXPECT_EQ(host.requests[0].title, "Invalid input");
    EXPECT_EQ(host.requests[0].text, "Enter a number for Depth.");
    EXPECT_EQ(host.requests[0].parent, dlg);
    EXPECT_EQ(table->currentItem(), cell);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->has_snapshot());

    // An empty error text counts as no error, so the shift field is found next. Without a tool tip
    // it gives the general text, with one it gives the tool tip.
    cell->setData(drawing::common::CELL_ERROR_ROLE, QString());
    EXPECT_FALSE(dlg->accept_edits());
    EXPECT_EQ(host.requests.back().text, "Enter a valid number.");
    shift->setToolTip("Value must be ≥ 0.");
    EXPECT_FALSE(dlg->accept_edits());
    EXPECT_EQ(host.requests.back().text, "Value must be ≥ 0.");

    // The refused OKs left the snapshot in place, so the committed 40 still goes back to 10.
    dlg->reject();
    EXPECT_EQ(win.document().project().pile_total_length, 10.0) << "Cancel after a refused OK restores the opening";
}

TEST_F(StepPopupTest, HiddenOrDisabledInvalidFieldsDoNotBlockOk) {
    dlg->open_popup();
    panel->findChild<QLineEdit*>("disabled")->setProperty(common::INVALID_PROPERTY, true);
    panel->findChild<QLineEdit*>("hidden")->setProperty(common::INVALID_PROPERTY, true);
    // Disabling the table takes its cells out of the check, though the one at (0, 0) carries an
    // error.
    table->setEnabled(false);
    auto* cell = new QTableWidgetItem("x");
    table->setItem(0, 0, cell);
    cell->setData(drawing::common::CELL_ERROR_ROLE, QStringLiteral("bad"));
    commit(length, "15");
    EXPECT_TRUE(dlg->accept_edits());
    EXPECT_TRUE(host.requests.empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->has_snapshot());
    EXPECT_EQ(win.document().project().pile_total_length, 15.0) << "OK keeps the edits";
    // OK has dropped the snapshot, so there is nothing left to go back to.
    dlg->reject();
    EXPECT_EQ(win.document().project().pile_total_length, 15.0) << "Cancel without a snapshot only hides";
}

TEST_F(StepPopupTest, ReopeningAVisiblePopupKeepsItsFirstSnapshot) {
    dlg->open_popup();
    commit(length, "18");
    // Opening again while visible must not take a new snapshot, or Cancel would go back to 18
    // instead of 10.
    dlg->open_popup();
    dlg->reject();
    EXPECT_EQ(win.document().project().pile_total_length, 10.0);
}

TEST_F(StepPopupTest, ANewSnapshotWhileOpenKeepsWhatWasConfirmed) {
    dlg->open_popup();
    commit(length, "18");
    dlg->take_snapshot();  // as after a confirmed sub-dialog
    commit(shift, "2");
    // The second snapshot has moved the point of return: the length of 18 is part of it, and only
    // the shift of 2 typed afterwards is taken back.
    dlg->reject();
    EXPECT_EQ(win.document().project().pile_total_length, 18.0);
    EXPECT_EQ(win.document().project().elevation_shift, 0.0);
}

TEST_F(StepPopupTest, OnlyTheLoadingPopupMovesTheCanvasBackOnceHidden) {
    auto* loading = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::loading));
    ASSERT_NE(loading, nullptr);
    loading->open_popup();
    loading->accept_edits();
    // The panel is not told from within accept_edits() but on a later pass of the event loop, so
    // the count moves to 1 only after processEvents().
    EXPECT_EQ(counters.load_shift_restores, 0) << "after the hiding is handled";
    QCoreApplication::processEvents();
    EXPECT_EQ(counters.load_shift_restores, 1);
    loading->open_popup();
    loading->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(counters.load_shift_restores, 2);

    // The geometry pop-up hides in the same way but leaves the count of the loading panel at 2.
    dlg->open_popup();
    dlg->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(counters.load_shift_restores, 2);
}

TEST_F(StepPopupTest, AFailingRefillIsLoggedAndCancelGoesOn) {
    dlg->open_popup();
    // Set after the opening, so the refill made by Cancel is the one that throws. The exception
    // must not leave reject(), and the filling flag has to be cleared on that path too.
    counters.fail_fill = true;
    dlg->reject();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(win.document().filling());
}

// Changes from the command line or the window pipe while the pop-up is open.
class StepPopupOutsideChange : public StepPopupTest {
protected:
    // Changes the project as something other than the pop-up would. The guard lives until the
    // function returns, so the undo step and the modified mark fall under it as well as the
    // change.
    template <class F>
    void outside(F change) {
        const document::ProjectDocument::OutsideChange guard(win.document());
        change(win.document().project_for_change());
        win.file_actions().push_undo();
        win.file_actions().mark_modified(true);
    }
};

TEST_F(StepPopupOutsideChange, CancelTakesBackOnlyItsOwnEdits) {
    dlg->open_popup();
    commit(length, "25");
    outside([](core::Project& p) { p.elevation_shift = 3.0; });
    // The two changes touch different fields, so Cancel can separate them without a message: the
    // length goes from 25 to 10 and the shift stays at 3. The flag stays set because the outside
    // change is not saved.
    dlg->button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(win.document().project().pile_total_length, 10.0);
    EXPECT_EQ(win.document().project().elevation_shift, 3.0) << "the outside change stays";
    EXPECT_EQ(shift->text(), "3");
    EXPECT_TRUE(win.document().modified());
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(StepPopupOutsideChange, AnOutsideChangeBeforeTheSameEditIsKeptToo) {
    dlg->open_popup();
    outside([](core::Project& p) { p.pile_total_length = 14.0; });
    // Here the pop-up's edit starts from 14, not from the 10 of the opening, so taking it back
    // gives 14.
    commit(length, "25");
    dlg->reject();
    EXPECT_EQ(win.document().project().pile_total_length, 14.0);
}

TEST_F(StepPopupOutsideChange, CancelRefusesWhenBothTouchTheSameValue) {
    dlg->open_popup();
    commit(length, "25");
    outside([](core::Project& p) { p.pile_total_length = 30.0; });
    // The edit led from 10 to 25 but the project now holds 30, so going back to 10 would lose the
    // outside value. The method returns false, shows a message and leaves the project and the
    // pop-up as they are.
    EXPECT_FALSE(dlg->cancel_edits());
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, "Cancel");
    EXPECT_TRUE(host.requests[0].text.contains("Geometry"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(win.document().project().pile_total_length, 30.0);

    QCloseEvent close;
    // sendEvent() delivers at once, so the accepted flag can be read right after it; an ignored
    // close event keeps the dialog open.
    QApplication::sendEvent(dlg, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(dlg->isVisible());

    // OK remains possible after a refused Cancel and keeps the project as it stands, with 30.
    EXPECT_TRUE(dlg->accept_edits());
    EXPECT_EQ(win.document().project().pile_total_length, 30.0);
}

TEST_F(StepPopupOutsideChange, TheWindowClosingThePopupBeforeANewProjectNeverRefuses) {
    dlg->open_popup();
    commit(length, "25");
    outside([](core::Project& p) { p.pile_total_length = 30.0; });
    // With the same collision as in the test before, reject() hides the pop-up and drops the
    // snapshot without a message, where cancel_edits() refuses.
    dlg->reject();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->has_snapshot());
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(StepPopupOutsideChange, AChangeWhileNoPopupIsOpenIsNoOnesBusiness) {
    // Made before the opening, so 30 is in the snapshot and is the value Cancel returns to.
    outside([](core::Project& p) { p.pile_total_length = 30.0; });
    dlg->open_popup();
    commit(length, "25");
    dlg->reject();
    EXPECT_EQ(win.document().project().pile_total_length, 30.0);
}

// The command window and the assistant's tool calls change the project
// through the window-bound session: a pop-up open meanwhile keeps what they
// did when it is cancelled, undo and redo of a command included.
TEST_F(StepPopupOutsideChange, CommandsOfTheWindowSessionSurviveTheCancel) {
    command_line::GuiSession session(win.services());
    ASSERT_TRUE(session.command("set water_table_depth 1").ok);
    const double shift_before = win.document().project().elevation_shift.value();
    dlg->open_popup();
    commit(shift, "7");
    ASSERT_TRUE(session.command("set water_table_depth 2.5").ok);
    dlg->button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(win.document().project().elevation_shift, shift_before) << "the pop-up's own edit is taken back";
    EXPECT_EQ(win.document().project().water_table_depth, 2.5) << "the command's change stays";

    ASSERT_TRUE(session.command("set water_table_depth 4").ok);
    dlg->open_popup();
    // Takes back the command given before the opening, 4 to 2.5. The pop-up has made no edit of
    // its own, so Cancel must not return to the 4 it was opened with.
    ASSERT_TRUE(session.command("undo").ok);
    dlg->reject();
    EXPECT_EQ(win.document().project().water_table_depth, 2.5) << "the undo of a command stays";
}

// A change from outside on a project of many load-test levels, run as a
// command's is (the history records none of it itself): the pop-up maps
// only the fields it reached, never the whole project, and its Cancel
// still takes back its own edits alone, also of the levels it shares a
// field with.
TEST_F(StepPopupOutsideChange, AnOutsideChangeCostsWhatItReachedNotTheProject) {
    core::Project large = win.document().project();
    kelvara::testing::add_load_test_levels(large, 300);
    win.document().replace(std::move(large));
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    for (const Case& c : {Case{"one value", [](core::Project& p) { p.elevation_shift = 3.0; }},
                          Case{"one level", [](core::Project& p) { p.load_test.points.edit(7).x = 99.0; }}}) {
        dlg->open_popup();
        // The first pass ends with the length back at 10, so 25 is a real edit on the second pass
        // too; bound_field() ignores an unchanged value.
        commit(length, "25");
        // The counter has to stand still across the outside change; a rise would mean that a
        // project was turned into a map for it.
        const std::uint64_t maps = core::project::project_maps_made();
        {
            const document::HistoryChannel::CommandScope command(win.document().history());
            outside(c.change);
        }
        EXPECT_EQ(core::project::project_maps_made(), maps) << c.what;
        // Copied after the outside change with only the length put back, so it is what Cancel has
        // to leave. The copy shares its levels with the project, which the shares_with() check
        // below relies on.
        core::Project expected = win.document().project();
        expected.pile_total_length = 10.0;
        dlg->button_box()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_FALSE(dlg->isVisible()) << c.what;
        EXPECT_TRUE(core::project::same_saved(win.document().project(), expected))
            << c.what << ": the outside change stays, the pop-up's edit goes";
        EXPECT_TRUE(win.document().project().load_test.points.shares_with(expected.load_test.points))
            << c.what << ": the levels put back are the project's, not a copy rebuilt from a map";
    }
}

// The levels count as one value: an outside change of them and an edit of
// them made in the pop-up collide, and Cancel refuses.
TEST_F(StepPopupOutsideChange, CancelRefusesWhenBothChangedTheLevels) {
    core::Project large = win.document().project();
    kelvara::testing::add_load_test_levels(large, 20);
    win.document().replace(std::move(large));
    dlg->open_popup();
    // Made without the outside guard, so it counts as the pop-up's own edit. It touches level 3
    // while the outside change removes the last one, and the two still collide.
    win.document().edit([](core::Project& p) { p.load_test.points.edit(3).y = 5.0; });
    {
        const document::HistoryChannel::CommandScope command(win.document().history());
        outside([](core::Project& p) { p.load_test.points.pop_back(); });
    }
    EXPECT_FALSE(dlg->cancel_edits());
    // The refusal leaves both changes in place: 20 - 1 = 19 levels, with the pop-up's 5.0 still at
    // index 3.
    EXPECT_EQ(win.document().project().load_test.points.size(), 19u);
    EXPECT_EQ(win.document().project().load_test.points[3].y, 5.0);
    EXPECT_TRUE(dlg->accept_edits());
}

// A save typed in the command window (or asked for by an assistant) while
// the pop-up is open: Cancel takes back the pop-up's own edits, and the
// flag then says whether the project is the one that save wrote.
TEST_F(StepPopupOutsideChange, CancelKeepsWhatASaveMeanwhileMadeOfTheFlag) {
    testing::TempDir folder;
    // Declared after folder, whose path it uses, so the folder outlives the setting.
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    const std::string file = folder.str() + "/pile.kelv";
    command_line::GuiSession session(win.services());
    struct Case {
        const char* what;
        bool edit_in_popup;
        bool modified_after;
    };
    for (const Case c : {Case{"no edit in the pop-up: the project is the saved one", false, false},
                         Case{"the pop-up's edit was saved and is taken back", true, true}}) {
        // Adds 1 to the shift on each pass, so the project differs from the last saved one and the
        // flag is set before the save, also the second time.
        outside([](core::Project& p) { p.elevation_shift = p.elevation_shift.value() + 1.0; });
        ASSERT_TRUE(win.document().modified());
        dlg->open_popup();
        if (c.edit_in_popup) commit(length, "25");
        ASSERT_TRUE(session.command("save " + file).ok) << c.what;
        ASSERT_FALSE(win.document().modified());
        // Without an edit the project is still what the file holds, so the flag stays off. With
        // one the file holds a length of 25 while the project goes back to 10, so the flag has to
        // come on again.
        dlg->button_box()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_FALSE(dlg->isVisible()) << c.what;
        EXPECT_EQ(win.document().project().pile_total_length, 10.0) << c.what;
        EXPECT_EQ(win.document().modified(), c.modified_after) << c.what;
        EXPECT_EQ(win.windowTitle().contains('*'), c.modified_after) << c.what;
    }
}

TEST(LayOver, AppliesAChangeWhereTheBaseStillHoldsTheValueBefore) {
    using core::Map;
    using core::Value;
    // lay_over() applies the difference between before and after to base in place and returns
    // whether it could; ok is that answer and expected the base afterwards.
    struct Case {
        const char* name;
        Value base, before, after, expected;
        bool ok;
    };
    const Map untouched{{"a", 1}, {"b", 2}};
    // In "other key edited" only b differs between before and after, 2 to 5. The base still has b
    // = 2, so it takes the 5 and keeps its own a = 1. In "same key edited" b goes from 7 to 5, but
    // the base has 2, so the change is refused. Lists are not merged by element: {1, 3} to {4, 3}
    // fails on a base of {1, 2}, although its first element would match.
    const Case cases[] = {
        {"no change", Value(untouched), Value(untouched), Value(untouched), Value(untouched), true},
        {"untouched base", Value(untouched), Value(untouched), Value(Map{{"a", 1}, {"b", 5}}),
         Value(Map{{"a", 1}, {"b", 5}}), true},
        {"other key edited", Value(untouched), Value(Map{{"a", 9}, {"b", 2}}), Value(Map{{"a", 9}, {"b", 5}}),
         Value(Map{{"a", 1}, {"b", 5}}), true},
        {"same key edited", Value(untouched), Value(Map{{"a", 1}, {"b", 7}}), Value(Map{{"a", 1}, {"b", 5}}),
         Value(untouched), false},
        {"nested maps", Value(Map{{"o", Map{{"x", 1}, {"y", 1}}}}), Value(Map{{"o", Map{{"x", 2}, {"y", 1}}}}),
         Value(Map{{"o", Map{{"x", 2}, {"y", 3}}}}), Value(Map{{"o", Map{{"x", 1}, {"y", 3}}}}), true},
        {"lists collide whole", Value(Map{{"l", core::List{1, 2}}}), Value(Map{{"l", core::List{1, 3}}}),
         Value(Map{{"l", core::List{4, 3}}}), Value(), false},
        {"keys differ", Value(untouched), Value(Map{{"a", 1}, {"b", 7}}), Value(Map{{"a", 1}}), Value(), false},
    };
    for (const Case& c : cases) {
        // A copy, since the call changes its first argument and the cases are const.
        Value base = c.base;
        EXPECT_EQ(detail::lay_over(base, c.before, c.after), c.ok) << c.name;
        // After a refusal the base is not compared, so expected has no effect in those rows.
        if (c.ok) {
            EXPECT_EQ(base, c.expected) << c.name;
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
