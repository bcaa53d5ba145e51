// The plot kit: one look for every interactive chart of the windowed
// program and for the chart pictures of reports. It is the only code that
// touches the plotting library (QCustomPlot); callers make charts with
// make_plot or make_profile_plot and fill them with the series functions of
// series_plot.h.
//
// The look: a white data area inside a firm frame, a light grey dash-dot
// grid, bold axis titles and tick numbers written as plain decimals. Users
// zoom with the wheel, pan by dragging, and a right click offers "View All"
// and "Export…"; a chart follows its data until the user zooms or pans it.
// The kit opens no dialog: "Export…" asks the window's ExportPrompt.
#pragma once

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QString>

// The plotting library's header reads the whole QtPrintSupport module, and
// through it every header of QtWidgets and QtGui: some three seconds of
// each compile that reads it, though its declarations need none of them
// (printing happens inside the library). Marking the module as read skips
// it; a source that needs a class from there includes that class' header.
#ifndef QT_QTPRINTSUPPORT_MODULE_H
#define QT_QTPRINTSUPPORT_MODULE_H
#define KELVARA_SKIPPED_QTPRINTSUPPORT
#endif
#include <qcustomplot.h>
#ifdef KELVARA_SKIPPED_QTPRINTSUPPORT
#undef KELVARA_SKIPPED_QTPRINTSUPPORT
#undef QT_QTPRINTSUPPORT_MODULE_H
#endif

#include "drawing/plots/plot_handle.h"

namespace kelvara::drawing::plots {

// What a chart's "Export…" asks of the window: the file to save the
// chart's picture in, and telling the user why saving it failed. The window
// installs its prompt when it starts; without one "Export…" is greyed out.
class ExportPrompt {
public:
    virtual ~ExportPrompt() = default;
    // The file the user chose for the picture of chart; empty when they cancelled.
    virtual QString picture_file(QWidget& chart, const QString& title) = 0;
    virtual void report_failure(QWidget& chart, const QString& title, const QString& reason) = 0;
};

// Installs prompt for every chart (nullptr: none) and returns the one it
// replaces. The caller keeps ownership.
ExportPrompt* install_export_prompt(ExportPrompt* prompt);

// A chart of the plot kit.
class PlotWidget : public QCustomPlot {
    Q_OBJECT

public:
    explicit PlotWidget(QWidget* parent = nullptr);

    // Whether a right click opens the chart's menu (on by default).
    void set_menu_enabled(bool on);
    bool menu_enabled() const { return menu_enabled_; }
    // The menu of the last right click while it is open, else null. It is a
    // child of the chart and goes with it.
    QMenu* open_menu() const { return menu_; }

    // While true (until the user zooms or pans), the series functions fit
    // the axes to the data after drawing.
    bool follows_data() const { return follows_data_; }
    // Fits the axes to everything drawn, with a small margin; the chart then
    // follows its data again ("View All").
    void view_all();

    // The plot title element, or null when the chart has none.
    QCPTextElement* title_element() const { return title_; }
    void set_title_element(QCPTextElement* title) { title_ = title; }

protected:
    // A chart that follows its data fits it again to its new size, so that
    // the margins beyond the data keep their pixels.
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_menu(const QPoint& pos);
    void export_picture();

    bool menu_enabled_ = true;
    bool follows_data_ = true;
    bool fitting_ = false;  // the program, not the user, is setting the ranges
    QPointer<QMenu> menu_;
    QCPTextElement* title_ = nullptr;
};

// The chart font: "Segoe UI" at pt points, bold when asked.
QFont plot_font(int pt, bool bold = false);

// A new chart without parent in the plot style, with the titles given
// (empty texts leave them out).
PlotWidget* make_plot(const QString& xlabel = {}, const QString& ylabel = {}, const QString& title = {});

// Applies the plot style with these titles; styling a chart again gives the
// same look with the new titles. Returns the chart.
PlotWidget* style_plot(PlotWidget* pw, const QString& xlabel = {}, const QString& ylabel = {},
                       const QString& title = {});

// A ticker that writes tick texts of exponent form as plain decimals
// (plain_tick_texts of series_rules.h), and that takes fewer ticks when
// their texts would run into each other on a short axis.
class PlainTicker : public QCPAxisTicker {
public:
    explicit PlainTicker(const QCPAxis* axis = nullptr) : axis_(axis) {}

protected:
    double getTickStep(const QCPRange& range) override;
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar formatChar,
                                       int precision) override;

private:
    bool texts_fit(const QCPRange& range, double step);

    const QCPAxis* axis_;
    double step_ = 0.0;
};

}  // namespace kelvara::drawing::plots
