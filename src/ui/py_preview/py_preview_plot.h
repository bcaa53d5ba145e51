// The chart of the soil material dialog's p-y preview, seen from the dialog:
// two axis labels, one series drawn with markers and no legend, or nothing.
// The dialog never knows which widget draws it; whoever builds the dialog
// may hand it any implementation, and without one it gets the plot kit's
// chart (py_preview_chart.h). The face stands in the plot kit, below the
// dialog, so that the kit's chart need not reach up into the dialog.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

namespace kelvara::ui::py_preview {

// The one series the preview shows: points in plotted units, its name (the
// model's label) and its colour.
struct PreviewSeries {
    std::vector<double> xs;
    std::vector<double> ys;
    QString label;
    QColor colour;
};

class PyPreviewPlot : public QWidget {
    Q_OBJECT

public:
    explicit PyPreviewPlot(QWidget* parent = nullptr) : QWidget(parent) {}

    void set_axis_labels(const QString& x_label, const QString& y_label);
    // Empties the chart.
    void clear_curve();
    // Shows one series with markers, without a legend, replacing any other.
    // xs and ys have the same length.
    void show_curve(const std::vector<double>& xs, const std::vector<double>& ys, const QString& label,
                    const QColor& colour);

    const QString& x_label() const { return x_label_; }
    const QString& y_label() const { return y_label_; }
    // What the chart shows now; nullopt when it is empty.
    const std::optional<PreviewSeries>& series() const { return series_; }

protected:
    // Draws what the accessors above say; called after every change.
    virtual void redraw() = 0;

private:
    QString x_label_;
    QString y_label_;
    std::optional<PreviewSeries> series_;
};

// Makes the chart of a new dialog, as a child of parent.
using PyPreviewPlotFactory = std::function<PyPreviewPlot*(QWidget* parent)>;

}  // namespace kelvara::ui::py_preview
