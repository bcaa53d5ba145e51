// The Results step's chart of the soft clay example as F9 opens it, for the
// tests that zoom it: its texts and where they stand, its depth and value
// numbers, and one step in by key and by the wheel.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/result_kinds.h"
#include "run_action_support.h"
#include "support/time_bounds.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels::zoom_test {

using drawing::canvas::CanvasText;

// A text of the chart and where it stands in the scene.
struct ChartText {
    QString text;
    QRectF at;
    bool number = false;
    double value = 0.0;
    // Drawn as a range's end is, lighter than a tick's number.
    bool end = false;
};

inline std::vector<ChartText> chart_texts(const QGraphicsScene& scene) {
    std::vector<ChartText> out;
    for (QGraphicsItem* item : scene.items()) {
        auto* t = dynamic_cast<CanvasText*>(item);
        if (t == nullptr || !t->isVisible()) continue;
        ChartText c{t->text(), t->sceneBoundingRect()};
        c.end = t->color() == QColor(QStringLiteral("#7A868F"));
        c.value = c.text.toDouble(&c.number);
        out.push_back(c);
    }
    return out;
}

// The depth numbers: the numbers standing in one column at the left, right
// edges level, as many as the most common right edge holds.
inline std::vector<ChartText> depth_numbers(const std::vector<ChartText>& texts) {
    std::map<long, std::vector<ChartText>> by_edge;
    for (const ChartText& t : texts)
        if (t.number) by_edge[std::lround(t.at.right() * 4)].push_back(t);
    std::vector<ChartText> best;
    for (auto& [edge, column] : by_edge)
        if (column.size() > best.size()) best = column;
    std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.at.center().y() < b.at.center().y(); });
    return best;
}

// The value numbers: those in the most common row.
inline std::vector<ChartText> value_numbers(const std::vector<ChartText>& texts) {
    std::map<long, std::vector<ChartText>> by_row;
    for (const ChartText& t : texts)
        if (t.number) by_row[std::lround(t.at.center().y() * 4)].push_back(t);
    std::vector<ChartText> best;
    for (auto& [row, line] : by_row)
        if (line.size() > best.size()) best = line;
    return best;
}

class ResultsZoom : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<main_window::MainWindow>();
        const std::filesystem::path dir =
            std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
        win->document().project_for_change() = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
        win->refresh_all_from_project(true);
        win->resize(1280, 860);
        win->show();
        QAction* f9 = kelvara::ui::test::f9_action(*win);
        ASSERT_NE(f9, nullptr);
        f9->trigger();
        win->step_popups().set_active(main_window::Step::results);
        ui::test::settle();
    }
    ResultsPanel& panel() const { return dynamic_cast<ResultsPanel&>(win->panel(main_window::Step::results)); }

    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<main_window::MainWindow> win;
};

// One step in, by the keyboard's + and by a wheel step at the chart's middle.
inline const std::vector<std::pair<const char*, std::function<void(canvas::PlotView&)>>>& zoom_steps() {
    static const std::vector<std::pair<const char*, std::function<void(canvas::PlotView&)>>> ways = {
        {"keys", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Plus); }},
        {"wheel",
         [](canvas::PlotView& v) {
             const QPointF at(v.viewport()->width() / 2.0, v.viewport()->height() / 2.0);
             QWheelEvent wheel(at, v.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(v.viewport(), &wheel);
         }},
    };
    return ways;
}

}  // namespace kelvara::ui::panels::zoom_test
