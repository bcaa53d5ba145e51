// The soil material dialog's p-y preview on a chart of the plot kit: the
// kit's look with its context menu off, the one series drawn as a line in
// the material's colour with the kit's markers, and no legend.
//
// The dialog sees only PyPreviewPlot; this header keeps the plotting
// library out of it.
#pragma once

#include <QWidget>

#include "ui/py_preview/py_preview_plot.h"

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::py_preview {
using drawing::plots::PlotWidget;


class PyPreviewChart : public PyPreviewPlot {
    Q_OBJECT

public:
    explicit PyPreviewChart(QWidget* parent = nullptr);

    // The chart that draws the preview; it fills this widget.
    PlotWidget* chart() const { return chart_; }

protected:
    void redraw() override;

private:
    PlotWidget* chart_;
};

// The factory the soil material dialog takes by default.
PyPreviewPlot* make_py_preview_chart(QWidget* parent);

}  // namespace kelvara::ui::py_preview
