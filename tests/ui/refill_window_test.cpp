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

namespace kelvara::ui::main_window {
namespace {

core::model_check::CheckFinding finding() {
    return core::model_check::CheckFinding::warning("W1", "A warning.");
}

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
    // Fill hooks that note which steps they filled and whether the refill
    // guard was up; the step given in `failing` raises.
    void build(int failing = -1) {
        WindowHooks hooks = default_window_hooks();
        for (int i = 0; i < STEP_COUNT; ++i) {
            hooks.steps[static_cast<std::size_t>(i)].fill = [this, i, failing](MainWindow& w) {
                filled.push_back(i);
                guarded = guarded && w.filling;
                w.push_undo();  // a panel reporting the change the fill made
                if (i == failing) throw std::runtime_error("broken panel");
            };
        }
        hooks.draw_geometry = [](MainWindow&) {};  // keeps fit_pending as the refill left it
        win = std::make_unique<MainWindow>(std::move(hooks));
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
    EXPECT_EQ(filled, every);
    EXPECT_TRUE(guarded);
    EXPECT_FALSE(win->filling);
    // What the fills reported is no edit of the user's.
    EXPECT_TRUE(win->undo_stack.empty());
    EXPECT_FALSE(win->modified);
}

TEST_F(RefillTest, ARefillKeepsTheResults) {
    build();
    win->results = std::make_shared<const MainWindow::LoadResults>();
    win->refresh_all_from_project();
    EXPECT_TRUE(win->results);
}

TEST_F(RefillTest, OnlyARefillWithFitMakesTheNextDrawingFit) {
    build();
    for (const bool fit : {false, true}) {
        win->fit_pending = false;
        win->refresh_all_from_project(fit);
        EXPECT_EQ(win->fit_pending, fit);
    }
}

TEST_F(RefillTest, UnitHeadersAndLabelsFollowTheProjectsUnitSystem) {
    build();
    QTableWidget sections(0, 5);
    QTableWidget layers(0, 4);
    QLabel water;
    QLabel force_unit;
    auto* gone = new QLabel;
    win->t_sec = &sections;
    win->t_geom = &layers;
    win->lbl_wt_unit = &water;
    win->unit_row_labels = {{gone, "depth"}, {&force_unit, "force"}};
    delete gone;  // a row whose label no longer exists is passed over

    struct Case {
        const char* units;
        const char* depth;
        const char* force;
    };
    for (const Case& c : {Case{"US", "ft", "lbs"}, Case{"SI", "m", "kN"}}) {
        win->proj.options.units = c.units;
        win->refresh_all_from_project();
        const QString d = QString::fromUtf8(c.depth);
        EXPECT_EQ(headers(sections), QStringList({"No", "Section Type", "Top (" + d + ")", "Bottom (" + d + ")",
                                                  "Length (" + d + ")"}));
        EXPECT_EQ(headers(layers),
                  QStringList({"No", "Thickness t (" + d + ")", "Top z (" + d + ")", "Bottom z (" + d + ")"}));
        EXPECT_EQ(water.text(), d);
        EXPECT_EQ(force_unit.text(), QString::fromUtf8(c.force));
    }
    win->t_sec = nullptr;
}

TEST_F(RefillTest, ATableWithoutTheColumnsKeepsItsHeaders) {
    build();
    QTableWidget narrow(0, 3);
    narrow.setHorizontalHeaderLabels({"Section", "Top", "Bottom"});
    win->t_sec = &narrow;
    win->refresh_all_from_project();
    EXPECT_EQ(headers(narrow), QStringList({"Section", "Top", "Bottom"}));
    win->t_sec = nullptr;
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
    win->result_scene = &plot;
    win->lbl_result_plot = &hint;
    win->lbl_result_summary = &summary;
    win->btn_result_summary = &summary_button;
    win->btn_py_curves = &py_button;
    win->btn_export_report = &report_button;
    win->plot_buttons = {&plot_button, gone};
    delete gone;

    win->results = std::make_shared<const MainWindow::LoadResults>();
    win->findings_before_run.assign(2, finding());
    win->result_findings.assign(1, finding());
    win->findings_after_run.assign(3, finding());
    win->special_results = core::Map{{"pushover", core::Value(1.0)}};
    win->clear_results();

    EXPECT_FALSE(win->results);
    EXPECT_FALSE(win->model);
    EXPECT_TRUE(win->findings_before_run.empty());
    EXPECT_TRUE(win->result_findings.empty());
    EXPECT_TRUE(win->special_results.empty());
    EXPECT_EQ(win->findings_after_run.size(), 3u);
    EXPECT_TRUE(plot.items().isEmpty());
    EXPECT_EQ(hint.text(), "Run an analysis (F9), then pick a plot above.");
    EXPECT_EQ(summary.text(), "Run an analysis (F9) to compute the pile response.");
    for (const QPushButton* b : {&summary_button, &py_button, &report_button, &plot_button}) {
        EXPECT_FALSE(b->isEnabled());
    }
}

TEST_F(RefillTest, DroppingResultsWithoutAResultsPanelOnlyDropsTheResults) {
    build();
    win->results = std::make_shared<const MainWindow::LoadResults>();
    win->clear_results();
    EXPECT_FALSE(win->results);
}

}  // namespace
}  // namespace kelvara::ui::main_window
