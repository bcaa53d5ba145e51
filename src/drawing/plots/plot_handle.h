// What a caller may do with a chart of the plot kit without reading the
// plotting library's header, which costs each source that reads it some five
// seconds of compile: hold the chart, lay it out and title its axes.
// plot_style.h has the chart itself.
#pragma once

#include <QString>

class QWidget;

namespace kelvara::drawing::plots {

class PlotWidget;

// The chart as the widget it is, for a layout.
QWidget* chart_widget(PlotWidget* pw);

// New bottom and left axis titles; an empty text leaves that title as it is.
void set_axis_labels(PlotWidget* pw, const QString& xlabel = {}, const QString& ylabel = {});

}  // namespace kelvara::drawing::plots
