// Refilling the window from the project (fill hooks, unit headers and
// labels, the fit of the next drawing) and dropping the results of an
// earlier state of the project.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/runs/load_case_result.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/placeholder_panel.h"
#include "ui/panels/base/result_widgets.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// Drives a real MainWindow whose steps are filled by small noting panels, so that a refill can be
// watched without the real ones. A refill runs the fill hooks under the document's guard and then
// brings the registered headers and labels up to date with the project's units. Dropping results
// goes the other way: the document clears its results and the connected widgets return to their
// state before a run. The window belongs to the fixture and so outlives the widgets that a test
// registers with it, which is why deleted widgets matter here.
core::model_check::CheckFinding finding() {
    return core::model_check::CheckFinding::warning("W1", "A warning.");
}

// A column without a header item gives an empty string, so the list keeps one entry per column and
// positions still match.
QStringList headers(const QTableWidget& table) {
    QStringList out;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QTableWidgetItem* item = table.horizontalHeaderItem(c);
        out << (item != nullptr ? item->text() : QString());
    }
    return out;
}

class RefillTest : public ::testing::Test {
protected:
    // A panel that notes that it filled and whether the refill guard was
    // up; the step given in `failing` raises.
    class NotingPanel : public panels::PlaceholderPanel {
    public:
        // Keeps a reference to the fixture, which owns the window and through it the panels.
        NotingPanel(const StepRow& row, panels::PanelHost& host, RefillTest& test, int failing)
            : PlaceholderPanel(row.step, host, row.draws_model), test_(test), failing_(failing) {}
        void fill() override {
            const int i = common::step_index(step());
            // Noted before the throw below, so the failing step appears in the list as well.
            test_.filled.push_back(i);
            // Once false it stays false, so a single fill outside the guard is enough to fail the
            // test.
            test_.guarded = test_.guarded && document().filling();
            document().push_undo();  // a panel reporting the change the fill made
            if (i == failing_) throw std::runtime_error("broken panel");
        }

    private:
        RefillTest& test_;
        int failing_;
    };

    // Replaces the panel of each step and builds the window. The default of -1 matches no step
    // index, so then no panel throws.
    void build(int failing = -1) {
        WindowParts parts;
        for (const StepRow& row : STEPS) {
            // The row is captured by reference to its entry in STEPS, not to the loop variable, so
            // it is still valid when the window calls the factory. The failing index is copied
            // because it is a parameter of build().
            parts.panels[row.step] = [this, &row, failing](panels::PanelHost& host) {
                return std::make_unique<NotingPanel>(row, host, *this, failing);
            };
        }
        // Draws nothing, which keeps fit_pending as the refill left it.
        parts.drawings.model_2d = [](QGraphicsScene&, const drawing::canvas::DrawInput&) { return drawing::canvas::DrawOutput{}; };
        win = std::make_unique<MainWindow>(std::move(parts));
        // Drops what was noted while the window was built, so the list holds only the refill under
        // test. The guard flag is not reset: an unguarded fill during construction would show too.
        filled.clear();
    }

    std::unique_ptr<MainWindow> win;
    std::vector<int> filled;
    bool guarded = true;
};

TEST_F(RefillTest, APanelThatFailsToFillLeavesTheOthersFilledAndTheGuardDown) {
    build(4);
    win->refresh_all_from_project();
    std::vector<int> every(STEP_COUNT);
    for (int i = 0; i < STEP_COUNT; ++i) every[static_cast<std::size_t>(i)] = i;
    // Comparing whole lists checks order and count as well: one fill per step, from 0 to
    // STEP_COUNT - 1, with the steps after 4 still reached although 4 threw.
    EXPECT_EQ(filled, every);
    EXPECT_TRUE(guarded);
    // The exception must not leave the guard up, or later edits would be taken for part of a fill.
    EXPECT_FALSE(win->document().filling());
    // What the fills reported is no edit of the user's.
    EXPECT_TRUE(win->document().undo_stack().empty());
    EXPECT_FALSE(win->document().modified());
}

TEST_F(RefillTest, ARefillKeepsTheResults) {
    build();
    test::set_load_cases(win->document(), 0);
    win->refresh_all_from_project();
    EXPECT_TRUE(win->document().load_cases());
}

TEST_F(RefillTest, OnlyARefillWithFitMakesTheNextDrawingFit) {
    build();
    for (const bool fit : {false, true}) {
        // Cleared in each round, so a flag that is up afterwards can only come from the refill.
        win->view().set_fit_pending(false);
        win->refresh_all_from_project(fit);
        EXPECT_EQ(win->view().fit_pending(), fit);
    }
}

TEST_F(RefillTest, UnitHeadersAndLabelsFollowTheProjectsUnitSystem) {
    build();
    // No rows are needed, only as many columns as there are header texts: a table with too few
    // keeps its own headers.
    QTableWidget sections(0, 5);
    QTableWidget layers(0, 4);
    QLabel water;
    QLabel force_unit;
    auto* gone = new QLabel;
    panels::UnitLabels& labels = win->unit_labels();
    // A header is put together from a text, a quantity and a closing text: "Thickness t (", depth
    // and ")" give "Thickness t (ft)" in US units. An entry without a quantity, such as "No",
    // stays as it is.
    labels.add_table(&sections, panels::section_table_headers());
    // The soil layer table and the water table's unit of the geometry panel.
    labels.add_table(&layers, {{QStringLiteral("No"), {}, {}},
                               {QStringLiteral("Thickness t ("), "depth", QStringLiteral(")")},
                               {QStringLiteral("Top z ("), "depth", QStringLiteral(")")},
                               {QStringLiteral("Bottom z ("), "depth", QStringLiteral(")")}});
    labels.add_label(&water, "depth");
    labels.add_label(gone, "depth");
    labels.add_label(&force_unit, "force");
    delete gone;  // a row whose label no longer exists is passed over

    struct Case {
        const char* units;
        const char* depth;
        const char* force;
    };
    // The second round starts from headers that already carry US units, which shows that the unit
    // is replaced and not appended: "Length (ft)" becomes "Length (m)".
    for (const Case& c : {Case{"US", "ft", "lbs"}, Case{"SI", "m", "kN"}}) {
        win->document().project_for_change().options.units = c.units;
        win->refresh_all_from_project();
        const QString d = QString::fromUtf8(c.depth);
        EXPECT_EQ(headers(sections), QStringList({"No", "Section Type", "Top (" + d + ")", "Bottom (" + d + ")",
                                                  "Length (" + d + ")"}));
        EXPECT_EQ(headers(layers),
                  QStringList({"No", "Thickness t (" + d + ")", "Top z (" + d + ")", "Bottom z (" + d + ")"}));
        EXPECT_EQ(water.text(), d);
        EXPECT_EQ(force_unit.text(), QString::fromUtf8(c.force));
    }
}

TEST_F(RefillTest, ATableWithoutTheColumnsKeepsItsHeaders) {
    build();
    QTableWidget narrow(0, 3);
    narrow.setHorizontalHeaderLabels({"Section", "Top", "Bottom"});
    win->unit_labels().add_table(&narrow, panels::section_table_headers());
    win->refresh_all_from_project();
    // Three columns cannot take the five section headers, and the table is then left alone as a
    // whole, not filled as far as it goes.
    EXPECT_EQ(headers(narrow), QStringList({"Section", "Top", "Bottom"}));
}

TEST_F(RefillTest, DroppingResultsResetsTheResultsStepAndKeepsTheWarningsForAfterTheRun) {
    build();
    QGraphicsScene plot;
    plot.addRect(0, 0, 10, 10);
    QLabel hint(QStringLiteral("old hint"));
    QLabel summary(QStringLiteral("old summary"));
    QPushButton summary_button;
    QPushButton py_button;
    QPushButton report_button;
    QPushButton plot_button;
    auto* gone = new QPushButton;
    // The Results panel's widgets.
    panels::ResultWidgets widgets;
    widgets.plot_scene = &plot;
    widgets.plot_hint = &hint;
    widgets.summary = &summary;
    widgets.summary_button = &summary_button;
    widgets.py_curves_button = &py_button;
    widgets.report_button = &report_button;
    widgets.plot_buttons = {&plot_button, gone};
    // Connects the widgets to the document before there are results, so that the clear_results()
    // below reaches them.
    panels::reset_when_results_dropped(win->document(), widgets, win.get());
    // Still listed among the plot buttons when it is deleted; the reset has to pass over it.
    delete gone;

    test::set_load_cases(win->document(), 0);
    win->document().update_results([](document::Results& r) {
        // The three lists get different lengths, so a mix-up between them would show in the sizes.
        r.before_run.assign(2, finding());
        r.on_results.assign(1, finding());
        r.after_run.assign(3, finding());
        r.run.special.emplace_back("pushover", core::Map{{"value", core::Value(1.0)}});
    });
    win->document().clear_results();

    EXPECT_FALSE(win->document().load_cases());
    EXPECT_FALSE(win->document().model());
    EXPECT_TRUE(win->document().results().before_run.empty());
    EXPECT_TRUE(win->document().results().on_results.empty());
    EXPECT_TRUE(win->document().results().run.special.empty());
    // Warnings from after the run are the one list that survives. The findings from before the run
    // and those on the results go, together with the special outcomes.
    EXPECT_EQ(win->document().results().after_run.size(), 3u);
    EXPECT_TRUE(plot.items().isEmpty());
    EXPECT_EQ(hint.text(), "Run an analysis (F9), then pick a plot above.");
    EXPECT_EQ(summary.text(), "Run an analysis (F9) to compute the pile response.");
    // A new button is enabled in Qt, so the disabled state can only come from the reset.
    for (const QPushButton* b : {&summary_button, &py_button, &report_button, &plot_button}) {
        EXPECT_FALSE(b->isEnabled());
    }
}

// With no widgets connected to the document, clearing has nothing to reset and must still work.
TEST_F(RefillTest, DroppingResultsWithoutAResultsPanelOnlyDropsTheResults) {
    build();
    test::set_load_cases(win->document(), 0);
    win->document().clear_results();
    EXPECT_FALSE(win->document().load_cases());
}

}  // namespace
}  // namespace kelvara::ui::main_window
