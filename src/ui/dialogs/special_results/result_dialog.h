// The one read-only window of every special-analysis result: a note, a
// table of formatted texts, one chart or a grid of charts, and Close. Each
// call builds a new dialog from a ResultsView and runs it modally; nothing
// of it remains afterwards.
#pragma once

#include <vector>

#include <QDialog>

#include "ui/dialogs/special_results/result_view.h"

class QLabel;
class QScrollArea;
class QTableWidget;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::special_results {

class SpecialResultDialog : public QDialog {
    Q_OBJECT

public:
    explicit SpecialResultDialog(const ResultsView& view, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // The charts in grid order.
    const std::vector<drawing::plots::PlotWidget*>& charts() const { return charts_; }
    // The note above the table; null without one.
    QLabel* note() const { return note_; }
    // The captions over the charts of a grid, in grid order.
    const std::vector<QLabel*>& captions() const { return captions_; }
    // The area of a grid of charts, which scrolls; null with one chart.
    QScrollArea* charts_area() const { return charts_area_; }

    // Rows the table shows before it scrolls; the frame a window manager
    // adds round the dialog, in pixels.
    static constexpr int TABLE_ROWS_SHOWN = 12;
    // Rows the table shows at the least, where the screen is short.
    static constexpr int TABLE_LEAST_ROWS = 4;
    // A lone chart's least height where the screen is short.
    static constexpr int LONE_CHART_LEAST = 150;
    static constexpr int SCREEN_FRAME_W = 16;
    static constexpr int SCREEN_FRAME_H = 48;

private:
    // The size asked for, widened to the table's columns and heightened to
    // its rows, within the screen.
    void fit_to_table(const QSize& asked);

    QTableWidget* table_ = nullptr;
    QLabel* note_ = nullptr;
    std::vector<drawing::plots::PlotWidget*> charts_;
    std::vector<QLabel*> captions_;
    QScrollArea* charts_area_ = nullptr;
};

// The charts of a view that are drawn: those with at least one series.
std::vector<PlotSpec> kept_plots(const ResultsView& view);

// Runs a new dialog of the view modally.
void show_results_dialog(const ResultsView& view, QWidget* parent);

// Shows a view's outcome: its information box, or its dialog.
void show_plan(const ViewPlan& plan, QWidget* parent);

}  // namespace kelvara::ui::dialogs::special_results
