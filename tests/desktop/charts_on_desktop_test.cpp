// The result charts and the canvas labels on a real X display with a window
// manager (started by on_desktop.sh), on the small and scaled screens where
// they ran together: the Results / Graphics pop-up a run opens shows its
// plots and its plot choices in view, its legend clear of the plots, and
// its texts clear of the data and of each other as it is zoomed and
// panned, and each panel in its frame with a curve in view when the wheel
// zooms it; the canvas names each layer
// within its band and the pile head at its level after the run; and the
// stiffness window keeps rows of its table and its charts' axis titles on
// the screen; and the Error box of a run with a case without a solution
// opens large enough to read over the window; and the Results pop-up a run
// of the soft-clay example opens shows its summary and every plot choice
// whole. Screens are saved to the
// build folder's screens/.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "support/chart_geometry.h"
#include "support/stiffness_view.h"

#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_kinds.h"
#include "drawing/plots/plot_style.h"
#include "ui/canvas/plot_view.h"
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/results/results_panel.h"
#include "ui/runs/arriving_windows.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::example;
using desktop::settle;
using desktop::wait_for;
using drawing::canvas::CanvasText;

using ChartsOnDesktop = desktop::MainWindowTest<>;

void save_screen(const QRect& part, const QString& name) {
    desktop::grab_screen(part).save(desktop::screens_folder() + QStringLiteral("/charts_") + name +
                                    QStringLiteral(".png"));
}

// What every chart test sets up first: the boxes a run opens are run as
// the window runs them, and closed once the window manager has framed them
// and they have been looked at, for as long as the test goes on.
struct FramedBoxes {
    desktop::FramingHost host;
    const common::ScopedDialogHost scoped{host};
};

// An example opened, its window framed.
bool opened(MainWindow& win, const char* file) {
    if (!win.file_actions().open(example(file))) return false;
    desktop::standing_frame(win);
    return true;
}

// F9, and the Results pop-up the run opens, framed and left alone.
QDialog* results_popup_of_the_run(MainWindow& win) {
    run_analysis(win);
    if (!wait_for([&win] { return win.document().has_results(); }, 120000)) return nullptr;
    QDialog* popup = win.step_popups().popup(Step::results);
    if (popup == nullptr || !wait_for([popup] { return popup->isVisible(); })) return nullptr;
    wait_for([popup] { return !desktop::keeper_watches(*popup); });
    return popup;
}

// The example opened, its load cases made `cases` (the first one's, each
// a little larger), run; its Results / Graphics pop-up, framed and left
// alone; none where the run gave no results.
// Of another example, with cases 0 its own load cases.
QDialog* results_of_a_run(MainWindow& win, int cases, const char* file = "layered_sand_clay.kelv") {
    if (!opened(win, file)) return nullptr;
    std::vector<core::PileHeadLoad>& loads = win.document().project_for_change().pile_head_loads;
    if (loads.empty()) return nullptr;
    if (cases == 0) cases = static_cast<int>(loads.size());
    const core::PileHeadLoad first = loads.front();
    loads.resize(static_cast<std::size_t>(cases), first);
    for (std::size_t i = 0; i < loads.size(); ++i) loads[i].v1 = first.v1 * (1.0 + 0.02 * static_cast<double>(i));
    win.refresh_all_from_project(true);
    QDialog* popup = results_popup_of_the_run(win);
    if (popup != nullptr) settle(500);
    return popup;
}

// The chart's plot areas in the part of the pop-up on the screen, each a
// quarter of the chart's height at the least; every load case named in the
// legend, in the chart or in the list beside it.
void expect_plots_shown_and_legend_whole(const panels::ResultsPanel& panel, int cases) {
    const canvas::PlotView& chart = *panel.plot_view();
    const QRect seen = chart.viewport()->visibleRegion().boundingRect();
    const QRect screen = desktop::free_area();
    const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
    const std::vector<QRectF> plots = kelvara::testing::shown_plots(*chart.scene(), in_view);
    EXPECT_EQ(plots.size(), 4U);
    for (const QRectF& plot : plots) {
        const QRect at = chart.mapFromScene(plot).boundingRect().adjusted(1, 1, -1, -1);
        EXPECT_TRUE(seen.contains(at)) << "plot " << kelvara::testing::where(at) << " not in the part shown "
                                       << kelvara::testing::where(seen);
        const QRect on_screen(chart.viewport()->mapToGlobal(at.topLeft()), at.size());
        EXPECT_TRUE(screen.contains(on_screen)) << "plot off the screen at " << kelvara::testing::where(on_screen);
        EXPECT_GE(at.height(), std::max(48, chart.viewport()->height() / 4)) << "plot " << kelvara::testing::where(at);
    }
    std::set<QString> named;
    for (const kelvara::testing::ShownText& t : kelvara::testing::shown_texts(*chart.scene()))
        if (t.text.startsWith(QStringLiteral("LC"))) named.insert(t.text);
    // The list beside the chart where the chart has no room for it.
    for (const QListWidget* list : chart.parentWidget()->findChildren<QListWidget*>())
        if (list->isVisible())
            for (int i = 0; i < list->count(); ++i) named.insert(list->item(i)->text());
    EXPECT_EQ(named.size(), static_cast<std::size_t>(cases));
    // The plot choices in view above the chart, the summary of many load
    // cases scrolled up out of their way.
    for (const QPushButton* b : panel.plot_buttons())
        EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect())
            << b->text().toStdString() << " not wholly in view";
}

// One wheel notch in at a point of the chart's viewport.
void wheel_in_at(canvas::PlotView& v, QPointF at) {
    QWheelEvent wheel(at, v.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &wheel);
}

void wheel_in(canvas::PlotView& v) {
    wheel_in_at(v, QPointF(v.viewport()->width() * 0.4, v.viewport()->height() * 0.6));
}

// The chart after each step of a zoom and pan by keys and the wheel.
void expect_clear_through_zoom_and_pan(canvas::PlotView& chart, const QString& name) {
    const auto look = [&chart](const char* step) {
        settle(200);
        if (chart.zoom_rendering()) chart.wait_zoom_render(30000);
        settle(200);
        SCOPED_TRACE(step);
        for (const std::string& clash : kelvara::testing::chart_clashes(chart)) ADD_FAILURE() << clash;
    };
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_Home);
    look("fitted");
    save_screen(chart.window()->frameGeometry(), name + QStringLiteral("_fitted"));
    const std::vector<std::pair<const char*, Qt::Key>> keys = {
        {"+", Qt::Key_Plus}, {"+ +", Qt::Key_Plus}, {"right", Qt::Key_Right}, {"down", Qt::Key_Down},
        {"down again", Qt::Key_Down}};
    for (const auto& [step, key] : keys) {
        QTest::keyClick(&chart, key);
        look(step);
    }
    wheel_in(chart);
    look("wheel in");
    save_screen(chart.window()->frameGeometry(), name + QStringLiteral("_zoomed"));
    for (const auto& [step, key] : std::vector<std::pair<const char*, Qt::Key>>{
             {"left", Qt::Key_Left}, {"up", Qt::Key_Up}, {"-", Qt::Key_Minus}, {"home", Qt::Key_Home}}) {
        QTest::keyClick(&chart, key);
        look(step);
    }
}

TEST_F(ChartsOnDesktop, TheResultsChartShowsItsPlotsAndKeepsItsTextsClearZoomedAndPanned) {
    for (const int cases : {3, 43}) {
        SCOPED_TRACE(cases);
        FramedBoxes boxes;
        QDialog* popup = results_of_a_run(*win, cases);
        ASSERT_NE(popup, nullptr) << "the run opened no results";
        auto& panel = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
        expect_plots_shown_and_legend_whole(panel, cases);
        expect_clear_through_zoom_and_pan(*panel.plot_view(), QStringLiteral("results_%1").arg(cases));
        popup->close();
        settle();
    }
}

// After F9 on the soft-clay example, the Results pop-up as the window
// manager frames it: the summary line, its two buttons and every plot
// choice whole on the screen, none scrolled away or cut by the area that
// holds them, and the chart below or beside them, over none of them.
TEST_F(ChartsOnDesktop, TheResultsPopupOpensWithItsSummaryAndEveryPlotChoiceWholeOnTheScreen) {
    FramedBoxes boxes;
    ASSERT_TRUE(opened(*win, "soft_clay_pile.kelv"));
    QDialog* popup = results_popup_of_the_run(*win);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    settle(500);
    save_screen(popup->frameGeometry(), QStringLiteral("results_opened"));
    auto& panel = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
    const QRect area = desktop::free_area();
    EXPECT_TRUE(area.contains(popup->frameGeometry()))
        << desktop::frame_beside_free_area("the Results pop-up", popup->frameGeometry(), area);
    std::vector<std::pair<std::string, const QWidget*>> whole = {{"the summary", panel.summary_label()}};
    std::vector<const QPushButton*> buttons = {panel.summary_button(), panel.report_button(), panel.py_curves_button(),
                                               panel.browser_button()};
    buttons.insert(buttons.end(), panel.plot_buttons().begin(), panel.plot_buttons().end());
    for (const QPushButton* b : buttons) whole.emplace_back(b->text().trimmed().toStdString(), b);
    const canvas::PlotView& chart = *panel.plot_view();
    const QRect chart_at(chart.mapToGlobal(QPoint()), chart.size());
    for (const auto& [name, w] : whole) {
        ASSERT_TRUE(w->isVisible()) << name;
        EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect())
            << name << " shows " << kelvara::testing::where(w->visibleRegion().boundingRect()) << " of "
            << kelvara::testing::where(w->rect());
        const QRect at(w->mapToGlobal(QPoint()), w->size());
        EXPECT_TRUE(area.contains(at)) << name << " off the screen at " << kelvara::testing::where(at);
        EXPECT_FALSE(at.intersects(chart_at)) << name << " over the chart at " << kelvara::testing::where(chart_at);
    }
    popup->close();
    settle();
}

// A plot choice, clicked as a person clicks it, in a Results pop-up too
// short for its plot choices and the chart together (1366x768 at 2): the
// chart chosen comes wholly into the part of the pop-up that shows, on
// the screen, the keyboard on a control in view, and a wheel turn over it
// zooms it. Where the pop-up holds both, nothing of it moves.
TEST_F(ChartsOnDesktop, TheChartOfAPlotChoiceComesIntoViewWhereThePopupScrolls) {
    FramedBoxes boxes;
    QDialog* popup = results_of_a_run(*win, 0, "soft_clay_pile.kelv");
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    auto& panel = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
    canvas::PlotView& chart = *panel.plot_view();
    const QRect area = desktop::free_area();
    const bool whole_before = chart.visibleRegion().boundingRect() == chart.rect();
    QPushButton* moment = nullptr;
    for (QPushButton* b : panel.plot_buttons())
        if (b->text() == QStringLiteral("Moment")) moment = b;
    ASSERT_NE(moment, nullptr);
    ASSERT_EQ(moment->visibleRegion().boundingRect(), moment->rect()) << "the plot choice is not in view to click";
    const QScrollBar* scrolled = nullptr;
    for (const QScrollArea* area_of : popup->findChildren<QScrollArea*>())
        if (area_of->isAncestorOf(&chart)) scrolled = area_of->verticalScrollBar();
    ASSERT_NE(scrolled, nullptr);
    const int scrolled_before = scrolled->value();
    QTest::mouseClick(moment, Qt::LeftButton);
    wait_for([&] { return chart.visibleRegion().boundingRect() == chart.rect(); }, 5000);
    settle(300);
    save_screen(popup->frameGeometry(), QStringLiteral("results_plot_choice"));
    EXPECT_EQ(chart.visibleRegion().boundingRect(), chart.rect())
        << "the chart shows " << kelvara::testing::where(chart.visibleRegion().boundingRect()) << " of "
        << kelvara::testing::where(chart.rect());
    const QRect chart_at(chart.mapToGlobal(QPoint()), chart.size());
    EXPECT_TRUE(area.contains(chart_at)) << "the chart off the screen at " << kelvara::testing::where(chart_at);
    const QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->visibleRegion().isEmpty()) << focus->metaObject()->className() << " has the keyboard, out of view";
    if (whole_before) {
        EXPECT_EQ(scrolled->value(), scrolled_before) << "a pop-up that held both scrolled";
    }
    // The wheel over the chart zooms it.
    wheel_in(chart);
    settle(200);
    EXPECT_TRUE(chart.ranges().has_value()) << "a wheel turn over the chart did not zoom it";
    popup->close();
    settle();
}

// The Command Line open at the canvas' right edge, and a run of the
// soft-clay example: the Results pop-up the run opens leaves the Command
// Line in view, as the window manager frames both, wherever the room left
// of it holds the pop-up's content (a line typed there across the run's
// end, while its box waits for the typing to pause, stays in sight).
TEST_F(ChartsOnDesktop, TheResultsPopupOfARunLeavesTheCommandLineInView) {
    FramedBoxes boxes;
    ASSERT_TRUE(opened(*win, "soft_clay_pile.kelv"));
    toggle_command(*win, true);
    QWidget* command = win->command_window();
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(wait_for([command] { return command->isVisible(); }));
    const std::optional<QRect> command_frame = desktop::standing_frame(*command);
    ASSERT_TRUE(command_frame.has_value());
    QDialog* popup = results_popup_of_the_run(*win);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    const std::optional<QRect> popup_frame = desktop::standing_frame(*popup);
    ASSERT_TRUE(popup_frame.has_value());
    save_screen(win->frameGeometry(), QStringLiteral("results_beside_command_line"));
    // In Qt's pixels: the room between the canvas' left edge and the
    // Command Line, against what the pop-up's content needs.
    const QWidget* canvas = win->view().canvas();
    const int room = command->frameGeometry().left() - canvas->mapToGlobal(QPoint(0, 0)).x();
    int least = popup->minimumSizeHint().width();
    for (const QScrollArea* area_of : popup->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        if (area_of->widget() != nullptr)
            least = std::max(least, area_of->widget()->minimumSizeHint().width() + popup->width() -
                                        area_of->viewport()->width());
    if (least + 2 * StepPanelPopup::POPUP_INSET > room) {
        GTEST_SKIP() << "the Results pop-up's content needs " << least << " px, " << room
                     << " px stand left of the Command Line";
    }
    EXPECT_FALSE(popup_frame->intersects(*command_frame))
        << "the Results pop-up at " << kelvara::testing::where(*popup_frame) << " covers the Command Line at "
        << kelvara::testing::where(*command_frame);
    popup->close();
    toggle_command(*win, false);
    settle();
}

// The numbers of the chart's value axes: those standing in the most common
// row, each by its text and whether it is drawn as a range's end is, lighter
// than a tick's number.
std::vector<std::pair<QString, bool>> value_numbers(const canvas::PlotView& chart, bool in_view_only) {
    const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
    const QColor end_grey(QStringLiteral("#7A868F"));
    std::map<long, std::vector<std::pair<QString, bool>>> rows;
    for (QGraphicsItem* item : chart.scene()->items()) {
        const auto* t = dynamic_cast<const CanvasText*>(item);
        if (t == nullptr || !t->isVisible()) continue;
        bool number = false;
        t->text().toDouble(&number);
        const QRectF at = t->sceneBoundingRect();
        if (number && (!in_view_only || in_view.contains(at)))
            rows[std::lround(at.center().y() * 4)].emplace_back(t->text(), t->color() == end_grey);
    }
    std::vector<std::pair<QString, bool>> best;
    for (const auto& [row, texts] : rows)
        if (texts.size() > best.size()) best = texts;
    return best;
}

// Two steps in by the keyboard's +: the value axes numbered for the values
// in view, none of them the end of a panel's fitted range.
TEST_F(ChartsOnDesktop, TheResultsChartZoomedNumbersItsValueAxesForTheValuesInView) {
    FramedBoxes boxes;
    QDialog* popup = results_of_a_run(*win, 3);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    canvas::PlotView& chart = *dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results)).plot_view();
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_Home);
    settle(300);
    // The fitted ranges' ends, where the panels are wide enough to show
    // them (narrow ones, under a wider font, are numbered by their ticks).
    std::set<QString> ends;
    for (const auto& [n, end] : value_numbers(chart, false))
        if (end) ends.insert(n);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(&chart, Qt::Key_Plus);
        settle(200);
    }
    if (chart.zoom_rendering()) chart.wait_zoom_render(30000);
    settle(300);
    save_screen(chart.window()->frameGeometry(), QStringLiteral("results_numbered_zoomed"));
    const auto zoomed = value_numbers(chart, true);
    EXPECT_GE(zoomed.size(), 3U);
    for (const auto& [n, end] : zoomed)
        EXPECT_FALSE(end || ends.contains(n)) << n.toStdString() << ", the end of a fitted range";
    popup->close();
    settle();
}

// The panels' frames in the chart's viewport, left to right.
std::vector<QRect> viewport_plots(const canvas::PlotView& chart) {
    const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
    std::vector<QRect> out;
    for (const QRectF& plot : kelvara::testing::shown_plots(*chart.scene(), in_view))
        out.push_back(chart.mapFromScene(plot).boundingRect());
    std::sort(out.begin(), out.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return out;
}

// The panels' titles by their text, where they stand in the viewport: the
// texts that are no numbers, no depth axis' title and no legend row.
std::map<QString, QRect> viewport_titles(const canvas::PlotView& chart) {
    std::map<QString, QRect> out;
    for (const kelvara::testing::ShownText& t : kelvara::testing::shown_texts(*chart.scene())) {
        bool number = false;
        t.text.toDouble(&number);
        if (!number && t.text.contains(QLatin1Char('(')) && !t.text.startsWith(QStringLiteral("Depth")) &&
            !t.text.startsWith(QStringLiteral("LC")))
            out[t.text] = chart.mapFromScene(t.ink).boundingRect();
    }
    return out;
}

// The load cases' colours the screen shows inside a frame (the viewport's
// part of the screen, grabbed at the server's pixels).
int curve_pixels(const QImage& screen, double px, const QRect& frame, std::size_t cases) {
    int curve = 0;
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    for (int y = static_cast<int>(inside.top() * px); y < static_cast<int>(inside.bottom() * px); ++y) {
        for (int x = static_cast<int>(inside.left() * px); x < static_cast<int>(inside.right() * px); ++x) {
            if (!screen.rect().contains(x, y)) continue;
            const QColor at = screen.pixelColor(x, y);
            for (std::size_t c = 0; c < cases; ++c) {
                const QColor lc = drawing::canvas::load_case_color(static_cast<int>(c));
                if (std::abs(at.red() - lc.red()) + std::abs(at.green() - lc.green()) +
                        std::abs(at.blue() - lc.blue()) <
                    40) {
                    ++curve;
                    break;
                }
            }
        }
    }
    return curve;
}

// Two wheel steps in over the soft clay example's chart: every panel keeps
// its frame and its title's place and height, and the screen shows a
// curve in each.
TEST_F(ChartsOnDesktop, TheResultsChartZoomedByTheWheelKeepsItsPanelsAndShowsACurveInEach) {
    FramedBoxes boxes;
    QDialog* popup = results_of_a_run(*win, 0, "soft_clay_pile.kelv");
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    canvas::PlotView& chart = *dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results)).plot_view();
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_Home);
    settle(300);
    const std::vector<QRect> fitted = viewport_plots(chart);
    const std::map<QString, QRect> fitted_titles = viewport_titles(chart);
    ASSERT_EQ(fitted.size(), 4U);
    ASSERT_FALSE(fitted_titles.empty());
    for (int i = 0; i < 2; ++i) {
        wheel_in(chart);
        settle(200);
    }
    if (chart.zoom_rendering()) chart.wait_zoom_render(30000);
    settle(300);
    save_screen(chart.window()->frameGeometry(), QStringLiteral("results_wheel_zoomed"));
    const std::vector<QRect> zoomed = viewport_plots(chart);
    ASSERT_EQ(zoomed.size(), fitted.size());
    const std::map<QString, QRect> zoomed_titles = viewport_titles(chart);
    EXPECT_EQ(zoomed_titles.size(), fitted_titles.size());
    for (const auto& [title, at] : fitted_titles) {
        const auto it = zoomed_titles.find(title);
        if (it == zoomed_titles.end()) {
            ADD_FAILURE() << title.toStdString() << " not shown zoomed";
            continue;
        }
        EXPECT_LE(std::abs(it->second.top() - at.top()), 1) << title.toStdString();
        EXPECT_LE(std::abs(it->second.height() - at.height()), 1) << title.toStdString();
    }
    const QRect port(chart.viewport()->mapToGlobal(QPoint(0, 0)), chart.viewport()->size());
    const QImage screen = desktop::grab_screen(port);
    const double px = screen.width() / static_cast<double>(std::max(1, port.width()));
    const std::size_t cases = win->document().load_cases()->size();
    for (std::size_t i = 0; i < zoomed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(std::abs(zoomed[i].left() - fitted[i].left()), 1);
        EXPECT_LE(std::abs(zoomed[i].top() - fitted[i].top()), 1);
        EXPECT_LE(std::abs(zoomed[i].width() - fitted[i].width()), 1);
        EXPECT_LE(std::abs(zoomed[i].height() - fitted[i].height()), 1);
        // The load cases' colours inside the frame, as the screen shows it.
        EXPECT_GE(curve_pixels(screen, px, zoomed[i], cases), 30) << "the panel shows no curve on the screen";
    }
    popup->close();
    settle();
}

// The value numbers over each panel: the texts that read as numbers whose
// ink stands over the panel's columns, above its frame.
std::vector<int> numbers_over(const canvas::PlotView& chart, const std::vector<QRect>& panels) {
    std::vector<int> out(panels.size(), 0);
    for (const kelvara::testing::ShownText& t : kelvara::testing::shown_texts(*chart.scene())) {
        bool number = false;
        t.text.toDouble(&number);
        if (!number) continue;
        const QRect at = chart.mapFromScene(t.ink).boundingRect();
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (at.bottom() <= panels[i].top() + 1 && at.center().x() >= panels[i].left() - 4 &&
                at.center().x() <= panels[i].right() + 4)
                ++out[i];
    }
    return out;
}

// The chart as the screen shows it once drawn, saved as `name`: its four
// panels in the viewport, every panel's title whole in view, each value
// axis numbered on both sides of its values and a curve of the `cases`
// load cases in every panel.
void expect_chart_readable(canvas::PlotView& chart, std::size_t cases, const QString& name) {
    if (chart.zoom_rendering()) chart.wait_zoom_render(30000);
    while (chart.picture_pending()) {
        chart.wait_picture(30000);
        settle(50);
    }
    settle(200);
    save_screen(chart.window()->frameGeometry(), name);
    const std::vector<QRect> plots = viewport_plots(chart);
    ASSERT_EQ(plots.size(), 4U);
    const std::map<QString, QRect> titles = viewport_titles(chart);
    EXPECT_EQ(titles.size(), 4U) << "the panels' titles shown";
    const QRect port = chart.viewport()->rect();
    for (const auto& [title, at] : titles)
        EXPECT_TRUE(port.contains(at)) << title.toStdString() << " cut at " << kelvara::testing::where(at);
    const std::vector<int> numbers = numbers_over(chart, plots);
    const QRect shown(chart.viewport()->mapToGlobal(QPoint(0, 0)), chart.viewport()->size());
    const QImage screen = desktop::grab_screen(shown);
    const double px = screen.width() / static_cast<double>(std::max(1, shown.width()));
    for (std::size_t i = 0; i < plots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(numbers[i], 2) << "the value axis numbered by " << numbers[i] << " number(s)";
        EXPECT_GE(curve_pixels(screen, px, plots[i], cases), 30) << "the panel shows no curve";
    }
}

// A run of 100 load cases on the small screen: the chart fitted and after
// each of three wheel notches over its first panel stays readable (see
// above) and gives each panel a third of its height; the load cases are
// named in the list beside it or in the chart, every one of them.
TEST_F(ChartsOnDesktop, AChartOfAHundredLoadCasesStaysReadableFittedAndAfterWheelNotches) {
    FramedBoxes boxes;
    constexpr int cases = 100;
    QDialog* popup = results_of_a_run(*win, cases);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    auto& panel = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
    canvas::PlotView& chart = *panel.plot_view();
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_Home);
    settle(300);
    const auto look = [&](const std::string& when) {
        SCOPED_TRACE(when);
        expect_chart_readable(chart, cases,
                              QStringLiteral("results_100_cases_") +
                                  QString::fromStdString(when).replace(QLatin1Char(' '), QLatin1Char('_')));
        // Their load cases named in the list beside the chart, the panels
        // keep a third of its height each.
        const QRect port = chart.viewport()->rect();
        for (const QRect& plot : viewport_plots(chart))
            EXPECT_GE(plot.height() * 3, port.height()) << "panel " << kelvara::testing::where(plot) << " in a chart "
                                                        << port.height() << " px tall";
    };
    look("fitted");
    const QRect first = viewport_plots(chart).front();
    for (int notch = 1; notch <= 3; ++notch) {
        wheel_in_at(chart, QPointF(first.center()));
        settle(200);
        look("after " + std::to_string(notch) + " notches");
    }
    std::set<QString> named;
    for (const kelvara::testing::ShownText& t : kelvara::testing::shown_texts(*chart.scene()))
        if (t.text.startsWith(QStringLiteral("LC"))) named.insert(t.text);
    if (panel.legend_list()->isVisible())
        for (int i = 0; i < panel.legend_list()->count(); ++i) named.insert(panel.legend_list()->item(i)->text());
    EXPECT_EQ(named.size(), static_cast<std::size_t>(cases));
    popup->close();
    settle();
}

// F9 on an example of one load case and of many: the Results pop-up the
// run opens lies on the screen, and its chart, once its plot is chosen
// (which brings it into view where the pop-up is too short for all it
// holds), shows wholly there and readable, no text of it over another.
TEST_F(ChartsOnDesktop, TheResultsChartOfOneAndOfManyLoadCasesIsReadableInThePopupTheRunOpens) {
    for (const int cases : {1, 43}) {
        SCOPED_TRACE(cases);
        desktop::FramingHost host;
        const common::ScopedDialogHost scoped(host);
        QDialog* popup = results_of_a_run(*win, cases);
        ASSERT_NE(popup, nullptr) << "the run opened no results";
        const QString name = QStringLiteral("results_of_%1_opened").arg(cases);
        save_screen(popup->frameGeometry(), name);
        const QRect area = desktop::free_area();
        EXPECT_TRUE(area.contains(popup->frameGeometry()))
            << desktop::frame_beside_free_area("the Results pop-up", popup->frameGeometry(), area);
        auto& panel = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
        canvas::PlotView& chart = *panel.plot_view();
        // The plot shown, chosen again as a person does to see it where the
        // pop-up scrolls.
        ASSERT_FALSE(panel.plot_buttons().empty());
        QTest::mouseClick(panel.plot_buttons().front(), Qt::LeftButton);
        wait_for([&] { return chart.visibleRegion().boundingRect() == chart.rect(); }, 5000);
        settle(300);
        EXPECT_EQ(chart.visibleRegion().boundingRect(), chart.rect())
            << "the chart shows " << kelvara::testing::where(chart.visibleRegion().boundingRect()) << " of "
            << kelvara::testing::where(chart.rect());
        const QRect chart_at(chart.mapToGlobal(QPoint()), chart.size());
        EXPECT_TRUE(area.contains(chart_at)) << "the chart off the screen at " << kelvara::testing::where(chart_at);
        expect_chart_readable(chart, static_cast<std::size_t>(cases), QStringLiteral("results_of_%1_chart").arg(cases));
        for (const std::string& clash : kelvara::testing::chart_clashes(chart)) ADD_FAILURE() << clash;
        popup->close();
        settle();
    }
}

// The results of a run of many load cases dropped by an edit while the
// Results pop-up shows them: the list naming their load cases goes, and
// the empty chart takes its room back, once the window has settled.
TEST_F(ChartsOnDesktop, ResultsDroppedLeaveNoLegendBesideTheEmptyChart) {
    FramedBoxes boxes;
    QDialog* popup = results_of_a_run(*win, 100);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    auto& panel = dynamic_cast<panels::ResultsPanel&>(win->panel(Step::results));
    ASSERT_TRUE(panel.legend_list()->isVisible()) << "100 load cases named in the chart";
    const int chart_width = panel.plot_view()->width();
    win->document().edit([](core::Project& p) { p.pile_head_loads.front().v1 += 1.0; });
    ASSERT_FALSE(win->document().has_results());
    wait_for([popup] { return !desktop::keeper_watches(*popup); });
    settle(500);
    save_screen(popup->frameGeometry(), QStringLiteral("results_dropped"));
    EXPECT_FALSE(panel.legend_list()->isVisible()) << "the load cases of the results dropped still named";
    int named = 0;
    for (const kelvara::testing::ShownText& t : kelvara::testing::shown_texts(*panel.plot_scene()))
        if (t.text.startsWith(QStringLiteral("LC"))) ++named;
    EXPECT_EQ(named, 0);
    EXPECT_GT(panel.plot_view()->width(), chart_width) << "the empty chart keeps the list's room";
    popup->close();
    settle();
}

// After a run, every label on the canvas whole inside it; each layer's
// label shown with its top in its own layer's band (wholly inside it where
// the band holds it), or, where the canvas has no room there, below with a
// line that leads to its band; the water table's shown; and the pile
// head's at the head's level.
TEST_F(ChartsOnDesktop, TheCanvasNamesEachLayerInItsBandAndThePileHeadAtItsLevelAfterARun) {
    FramedBoxes boxes;
    ASSERT_TRUE(win->file_actions().open(example("layered_sand_clay.kelv")));
    desktop::standing_frame(*win);
    // Thin layers under the water table, over a thick one.
    core::Project& p = win->document().project_for_change();
    ASSERT_GE(p.layers.size(), 3U);
    p.layers = {{.thickness = 2.0, .soil_idx = 0}, {.thickness = 0.6, .soil_idx = 1},
                {.thickness = 0.5, .soil_idx = 2}, {.thickness = 28.0, .soil_idx = 1}};
    p.water_table_depth = 2.4;
    win->refresh_all_from_project(true);
    run_analysis(*win);
    ASSERT_TRUE(wait_for([this] { return win->document().has_results(); }, 120000));
    if (QDialog* popup = win->step_popups().popup(Step::results); popup != nullptr) popup->close();
    settle(500);
    CanvasView* canvas = win->view().canvas();
    ASSERT_NE(canvas, nullptr);
    canvas->fit_now();
    settle(300);
    const QGraphicsScene& scene = *canvas->scene();
    std::vector<std::pair<double, double>> bands;
    for (const QGraphicsItem* item : scene.items())
        if (item->data(drawing::canvas::DATA_MATERIAL).toString() == QStringLiteral("soil"))
            if (const auto* face = dynamic_cast<const QGraphicsPolygonItem*>(item)) {
                const QRectF r = face->polygon().boundingRect();
                bands.emplace_back(r.top(), r.bottom());
            }
    std::sort(bands.begin(), bands.end());
    ASSERT_EQ(bands.size(), 4U);
    const double zoom = canvas->zoom_factor();
    const QRect inside = canvas->viewport()->rect();
    int layers = 0;
    bool head = false;
    bool water = false;
    for (const QGraphicsItem* item : scene.items()) {
        const auto* t = dynamic_cast<const CanvasText*>(item);
        if (t == nullptr || !t->isVisible() || !t->data(drawing::canvas::DATA_SPACED_LABEL).toBool()) continue;
        const QRect box =
            t->transform().mapRect(t->boundingRect()).toAlignedRect().translated(canvas->mapFromScene(t->pos()));
        EXPECT_TRUE(inside.contains(box)) << t->text().toStdString() << " at " << kelvara::testing::where(box)
                                          << " cut by the canvas " << kelvara::testing::where(inside);
        if (t->text().startsWith(QStringLiteral("GWT"))) water = true;
        if (t->text().startsWith(QStringLiteral("Pile head"))) {
            head = true;
            EXPECT_NEAR(t->pos().y(), -8.0, 1e-9) << "the pile head's label left the head's level";
            continue;
        }
        if (!t->text().startsWith(u'L')) continue;
        const std::size_t i = static_cast<std::size_t>(t->text().mid(1, t->text().indexOf(u':') - 1).toInt() - 1);
        ASSERT_LT(i, bands.size());
        ++layers;
        const auto [top, bottom] = bands[i];
        const double at = t->pos().y() * zoom;
        EXPECT_GE(at, top * zoom - 0.01) << t->text().toStdString();
        const bool in_band = at <= std::max((top + 3.0) * zoom, bottom * zoom - t->boundingRect().height()) + 0.01;
        bool led = false;
        for (const QGraphicsItem* other : scene.items())
            if (const auto* line = dynamic_cast<const QGraphicsLineItem*>(other);
                line != nullptr && other->data(drawing::canvas::DATA_LABEL_LEADER).toBool()) {
                const QPoint from = canvas->mapFromScene(line->line().p1());
                const double end = line->line().p2().y();
                led = led || (box.adjusted(-2, -2, 2, 2).contains(from) && end >= top - 0.01 && end <= bottom + 0.01);
            }
        EXPECT_TRUE(in_band || led) << t->text().toStdString() << " below its layer's band, led to it by no line";
    }
    EXPECT_TRUE(head);
    EXPECT_TRUE(water) << "the water table's label not shown";
    EXPECT_EQ(layers, 4);
    save_screen(win->frameGeometry(), QStringLiteral("canvas_after_run"));
}

using kelvara::testing::stiffness_like;

TEST_F(ChartsOnDesktop, TheStiffnessWindowKeepsRowsOfItsTableAndItsChartsAxisTitlesOnTheScreen) {
    auto* d = new dialogs::special_results::SpecialResultDialog(stiffness_like(), win.get());
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    ASSERT_TRUE(wait_for([d] { return d->isVisible(); }));
    wait_for([d] { return !desktop::keeper_watches(*d); });
    settle(500);
    const QRect area = desktop::free_area();
    EXPECT_TRUE(area.contains(d->frameGeometry()))
        << desktop::frame_beside_free_area("stiffness", d->frameGeometry(), area);
    const QTableWidget& table = *d->table();
    const int row_h = table.verticalHeader()->defaultSectionSize();
    EXPECT_GE(table.viewport()->height(), 4 * row_h)
        << "the table shows " << table.viewport()->height() / row_h << " rows";
    for (drawing::plots::PlotWidget* pw : d->charts()) {
        pw->replot();
        EXPECT_GE(pw->axisRect()->rect().height(), 60) << "squeezed to " << pw->height();
    }
    auto* charts = d->findChild<QScrollArea*>();
    ASSERT_NE(charts, nullptr) << "the grid does not scroll";
    for (drawing::plots::PlotWidget* pw : d->charts()) {
        charts->ensureWidgetVisible(pw, 0, 0);
        settle(50);
        const QRect at(pw->mapTo(charts->viewport(), QPoint()), pw->size());
        EXPECT_TRUE(charts->viewport()->rect().contains(at)) << "a chart cut by its area";
    }
    save_screen(d->frameGeometry(), QStringLiteral("stiffness"));
    d->close();
    settle();
}

// The run's Error box, once the window manager has framed it: its text
// whole and not in a scroll area, a few words wide, its frame on the free
// area and over the window.
TEST_F(ChartsOnDesktop, TheRunsErrorBoxOpensLargeEnoughToReadOverTheWindow) {
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    desktop::standing_frame(*win);
    win->document().edit([](core::Project& p) { p.pile_head_loads.at(0).v1 = 50000.0; });
    struct Seen {
        QRect frame;
        QRect label;
        QRect label_shown;
        bool scrolls = false;
    };
    std::optional<Seen> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(runs::ArrivingWindows::modal_box());
        if (box == nullptr || box->windowTitle() != QStringLiteral("Error")) return;
        if (!desktop::framed(*box) || desktop::keeper_watches(*box)) return;
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        Seen s{box->frameGeometry()};
        if (label != nullptr) {
            s.label = QRect(label->mapTo(box, QPoint()), label->size());
            s.label_shown = label->visibleRegion().boundingRect().translated(s.label.topLeft());
        }
        s.scrolls = box->findChild<QScrollArea*>() != nullptr;
        seen = s;
        save_screen(box->frameGeometry(), QStringLiteral("error_box"));
        box->done(QMessageBox::Ok);
    });
    watch.start(50);
    run_analysis(*win);
    ASSERT_TRUE(wait_for([&] { return seen.has_value() && runs::ArrivingWindows::modal_box() == nullptr; }, 120000))
        << "no Error box came up and closed";
    watch.stop();
    const QRect area = desktop::free_area();
    EXPECT_FALSE(seen->scrolls) << "the box's text is in a scroll area";
    EXPECT_EQ(seen->label_shown, seen->label) << "shows " << kelvara::testing::where(seen->label_shown) << " of "
                                              << kelvara::testing::where(seen->label);
    EXPECT_GE(seen->label.width(), std::min(240, area.width() / 3));
    EXPECT_TRUE(area.contains(seen->frame)) << desktop::frame_beside_free_area("the Error box", seen->frame);
    EXPECT_TRUE(win->frameGeometry().contains(seen->frame.center()))
        << "the box at " << kelvara::testing::where(seen->frame) << " is not over the window";
    while (auto* open = qobject_cast<QDialog*>(runs::ArrivingWindows::modal_box())) open->done(QDialog::Rejected);
    win->step_popups().close_all(true);
    settle();
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
