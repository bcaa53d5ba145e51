/*
 * Gives charts their look, keeps their axes fitted to the data, and drives the right-click menu
 * with its picture export. style_plot sets colours, fonts and a PlainTicker for each of the two
 * main axes; view_all later fits the ranges, and resizeEvent repeats that while the chart follows
 * its data. The flag fitting_ marks range changes made by view_all, so that the rangeChanged
 * handlers can tell them from the user's. Export goes through one prompt shared by the charts,
 * held in installed_prompt. In the ticker, getTickStep stores the step that createLabelVector
 * reads, so it has to run first.
 */
#include "drawing/plots/plot_style.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/base/errors.h"
#include "core/file_safety/file_safety.h"
#include "drawing/common/palette.h"
#include "drawing/plots/series_rules.h"

namespace kelvara::drawing::plots {

namespace {

QColor palette_colour(const char* key) { return QColor(QString::fromStdString(common::light_palette().at(key))); }

QPen grid_pen() {
    QColor c(120, 130, 138);
    c.setAlphaF(0.55);
    QPen pen(c, 1.0, Qt::CustomDashLine);
    // Dash lengths count in pen widths, here 1, so the pattern repeats after 7 + 3 + 1 + 3 = 14
    // units.
    pen.setDashPattern({7.0, 3.0, 1.0, 3.0});
    return pen;
}

QPen axis_pen() { return QPen(palette_colour("border_strong"), 1.0, Qt::SolidLine); }

const QString EXPORT_TITLE = QStringLiteral("Export Chart");

// Swapped from the GUI thread; atomic so that a reader elsewhere never sees a torn pointer.
std::atomic<ExportPrompt*> installed_prompt{nullptr};

// The least share of an axis left free beyond the data on each side, and the
// least number of pixels: a marker's half size and outline with a pixel to
// spare.
constexpr double VIEW_MARGIN = 0.05;
constexpr int MARKER_CLEARANCE_PX = 7;

// The extent of the data an axis shows, over every plottable on it.
QCPRange data_range(QCustomPlot& plot, const QCPAxis* axis, bool& found) {
    found = false;
    QCPRange whole;
    for (int i = 0; i < plot.plottableCount(); ++i) {
        const QCPAbstractPlottable* p = plot.plottable(i);
        if (!p->visible()) continue;
        bool here = false;
        QCPRange r;
        if (p->keyAxis() == axis)
            r = p->getKeyRange(here);
        else if (p->valueAxis() == axis)
            r = p->getValueRange(here);
        // An empty plottable leaves r at its default 0..0; merging that would drag the range to
        // zero.
        if (!here) continue;
        // The union of both ranges: 2..5 and 4..9 give 2..9.
        whole = found ? QCPRange(std::min(whole.lower, r.lower), std::max(whole.upper, r.upper)) : r;
        found = true;
    }
    return whole;
}

// QCustomPlot centres a constant series on the axis's old span (five units
// wide by default), so a value of 0.01 reads as zero. Give it a span of its
// own size instead: 5% of the value either side, or ±0.05 about zero.
void widen_constant_range(QCPAxis* axis) {
    bool found = false;
    const QCPRange r = data_range(*axis->parentPlot(), axis, found);
    if (!found || r.upper > r.lower) return;
    const double v = r.lower;
    // For 0.01 the half width is 0.0005, so the axis shows 0.0095..0.0105. The absolute value
    // keeps the range the right way round for a negative constant, and zero needs a fixed width
    // because 5% of it is nothing.
    const double half = v == 0.0 ? 0.05 : 0.05 * std::abs(v);
    axis->setRange(v - half, v + half);
}

}  // namespace

ExportPrompt* install_export_prompt(ExportPrompt* prompt) { return installed_prompt.exchange(prompt); }

PlotWidget::PlotWidget(QWidget* parent) : QCustomPlot(parent) {
    setAntialiasedElements(QCP::aeAll);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Only items that call addToLegend get an entry, which lets unnamed marker items stay out of
    // the legend.
    setAutoAddPlottableToLegend(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &PlotWidget::show_menu);
    // A zoom or pan by the user ends the following of the data.
    for (QCPAxis* axis : {xAxis, yAxis})
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
            if (!fitting_) follows_data_ = false;
        });
}

void PlotWidget::set_menu_enabled(bool on) {
    menu_enabled_ = on;
    // PreventContextMenu, unlike NoContextMenu, does not hand the right click on to the parent
    // widget.
    setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::PreventContextMenu);
}

void PlotWidget::view_all() {
    bool any_data = false;
    for (int i = 0; i < plottableCount(); ++i) {
        // interface1D is null for plottables that don't hold one-dimensional data, hence the check
        // before counting.
        const QCPPlottableInterface1D* data = plottable(i)->interface1D();
        any_data = any_data || (data && data->dataCount() > 0);
    }
    // Must be set before the first range change: rangeChanged is emitted inside setRange, and its
    // handler would otherwise take the fit for a user's zoom.
    fitting_ = true;
    if (any_data) {
        rescaleAxes();
        // New ranges can change the tick texts and with them the margins, so the layout is brought
        // up to date before the axis rectangle is measured.
        updateLayout();
        for (QCPAxis* axis : {xAxis, yAxis}) {
            widen_constant_range(axis);
            // A margin on each side keeps a marker at the ends of the data
            // clear of the frame: 5% of the span, and on a short axis at
            // least the reach of a marker.
            const int length = axis->orientation() == Qt::Horizontal ? axisRect()->width() : axisRect()->height();
            // A margin m becomes length * m / (1 + 2m) pixels once the range has grown on both
            // sides. Setting that to 7 gives m = 7 / (length - 14): about 0.081 at 100 pixels, and
            // exactly 0.05 at 154, above which the 5% rules.
            double margin = VIEW_MARGIN;
            // At 28 pixels or less the 5% stays, since the divisor would shrink towards zero and
            // then turn negative.
            if (length > 4 * MARKER_CLEARANCE_PX)
                margin = std::max(margin, double(MARKER_CLEARANCE_PX) / (length - 2 * MARKER_CLEARANCE_PX));
            const QCPRange r = axis->range();
            axis->setRange(r.lower - margin * r.size(), r.upper + margin * r.size());
        }
    }
    // Also set when there is no data yet, so that the first series drawn is fitted.
    follows_data_ = true;
    fitting_ = false;
    replot(rpQueuedReplot);
}

void PlotWidget::resizeEvent(QResizeEvent* event) {
    // The base class takes over the new size first; view_all measures the axis rectangle that
    // results.
    QCustomPlot::resizeEvent(event);
    if (follows_data_ && plottableCount() > 0) view_all();
}

void PlotWidget::show_menu(const QPoint& pos) {
    if (!menu_enabled_) return;
    // menu_ is a QPointer and turns null by itself once the menu is deleted, whether here or on
    // closing.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->addAction(QStringLiteral("View All"), this, &PlotWidget::view_all);
    menu_->addAction(QStringLiteral("Export…"), this, &PlotWidget::export_picture)
        ->setEnabled(installed_prompt.load() != nullptr);
    // popup returns at once, so the menu has to live on the heap and outlast this call.
    menu_->popup(mapToGlobal(pos));
}

void PlotWidget::export_picture() {
    // Loaded once, so the question and a later failure report reach the same prompt even if
    // another is installed meanwhile.
    ExportPrompt* prompt = installed_prompt.load();
    if (prompt == nullptr) return;
    const QString path = prompt->picture_file(*this, EXPORT_TITLE);
    if (path.isEmpty()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Zero width and height mean the widget's own size; the scale of 2 turns a 600 x 400 chart
    // into a 1200 x 800 picture. It is encoded in memory before the file is touched.
    toPixmap(0, 0, 2.0).save(&buffer, "PNG");
    try {
        core::file_safety::write_atomically(
            path.toStdString(), [&](core::file_safety::FileWriter& w) { w.write({png.constData(), size_t(png.size())}); },
            "wb");
    } catch (const core::Error& e) {
        prompt->report_failure(*this, EXPORT_TITLE, QString::fromStdString(e.message()));
    }
}

QFont plot_font(int pt, bool bold) {
    QFont f(QStringLiteral("Segoe UI"), pt);
    f.setBold(bold);
    return f;
}

PlotWidget* make_plot(const QString& xlabel, const QString& ylabel, const QString& title) {
    return style_plot(new PlotWidget(), xlabel, ylabel, title);
}

PlotWidget* style_plot(PlotWidget* pw, const QString& xlabel, const QString& ylabel, const QString& title) {
    const QColor text = palette_colour("text");
    pw->setBackground(QBrush(palette_colour("panel")));
    pw->axisRect()->setBackground(QBrush(palette_colour("panel")));
    const QPen grid = grid_pen();
    const QPen frame = axis_pen();
    for (QCPAxis* axis : {pw->yAxis, pw->xAxis}) {
        axis->grid()->setVisible(true);
        axis->grid()->setPen(grid);
        // Without this the line at zero would keep the library's own pen and stand out from the
        // grid.
        axis->grid()->setZeroLinePen(grid);
        axis->grid()->setSubGridVisible(false);
        axis->setBasePen(frame);
        axis->setTickPen(frame);
        axis->setSubTickPen(frame);
        axis->setTickLabelColor(text);
        axis->setTickLabelFont(plot_font(8, true));
        // Leaving out the library's "b" option keeps exponents as ordinary text, such as
        // 1.23457e+06 for 1234567 at six digits, which PlainTicker can then rewrite.
        axis->setNumberFormat(QStringLiteral("g"));
        axis->setNumberPrecision(6);
        // Each axis needs its own ticker, because the ticker keeps that axis and its last step.
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new PlainTicker(axis)));
        axis->setLabelColor(text);
        axis->setLabelFont(plot_font(9, true));
    }
    // The top and right axes are bare lines that close the frame.
    for (QCPAxis* axis : {pw->xAxis2, pw->yAxis2}) {
        axis->setVisible(true);
        axis->setTickLabels(false);
        axis->setTicks(false);
        axis->setBasePen(frame);
        axis->grid()->setVisible(false);
    }
    if (!xlabel.isEmpty()) pw->xAxis->setLabel(xlabel);
    if (!ylabel.isEmpty()) pw->yAxis->setLabel(ylabel);
    if (!title.isEmpty()) {
        QCPTextElement* element = pw->title_element();
        // The title element is made once and reused when the chart is styled again; otherwise each
        // call would push the plot down by another row.
        if (!element) {
            pw->plotLayout()->insertRow(0);
            element = new QCPTextElement(pw, title, plot_font(10));
            pw->plotLayout()->addElement(0, 0, element);
            pw->set_title_element(element);
        }
        element->setText(title);
        element->setTextColor(text);
        element->setFont(plot_font(10));
    }
    // Styling turns the menu on again, so a caller that wants none must switch it off afterwards,
    // as make_profile_plot does.
    pw->set_menu_enabled(true);
    pw->replot(QCustomPlot::rpQueuedReplot);
    return pw;
}

QWidget* chart_widget(PlotWidget* pw) { return pw; }

void set_axis_labels(PlotWidget* pw, const QString& xlabel, const QString& ylabel) {
    if (!xlabel.isEmpty()) pw->xAxis->setLabel(xlabel);
    if (!ylabel.isEmpty()) pw->yAxis->setLabel(ylabel);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

double PlainTicker::getTickStep(const QCPRange& range) {
    constexpr int MOST_TICKS = 5;  // QCustomPlot's own default
    // Tries five ticks, then fewer, and stops at the first count whose texts fit. If none does,
    // the step for a single tick stands.
    for (int count = MOST_TICKS; count >= 1; --count) {
        setTickCount(count);
        // Stored before texts_fit runs, because that builds its texts with createLabelVector,
        // which reads step_.
        step_ = QCPAxisTicker::getTickStep(range);
        if (texts_fit(range, step_)) break;
    }
    setTickCount(MOST_TICKS);
    return step_;
}

// Whether the texts of the ticks a step gives leave a gap between
// neighbours along the axis.
bool PlainTicker::texts_fit(const QCPRange& range, double step) {
    // With nothing to measure the answer is yes, which ends the search at the first count.
    if (!axis_ || !axis_->axisRect() || !(step > 0.0) || !(range.size() > 0.0)) return true;
    const bool across = axis_->orientation() == Qt::Horizontal;
    const int length = across ? axis_->axisRect()->width() : axis_->axisRect()->height();
    if (length <= 0) return true;
    QVector<double> ticks;
    // Starts at the first multiple of the step inside the range: 0.3..2.1 with step 0.5 gives 0.5,
    // 1, 1.5 and 2. The cap of 64 also ends the loop when the step is too small to change t.
    for (double t = std::ceil(range.lower / step) * step; t <= range.upper && ticks.size() < 64; t += step)
        ticks.push_back(t);
    if (ticks.size() < 2) return true;
    const QFontMetrics metrics(axis_->tickLabelFont());
    const QVector<QString> texts =
        createLabelVector(ticks, axis_->parentPlot()->locale(), axis_->numberFormat().at(0), axis_->numberPrecision());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, across ? metrics.horizontalAdvance(text) : metrics.height());
    constexpr int GAP = 8;
    // The left side is the pixel distance between ticks: a step of 2 in a range of 10 on 200
    // pixels gives 40, enough for texts up to 32 wide.
    return step / range.size() * length >= widest + GAP;
}

QVector<QString> PlainTicker::createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar formatChar,
                                                int precision) {
    // The library's texts are the starting point; plain_tick_texts gets them with the tick values
    // and the step.
    const QVector<QString> own = QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
    std::vector<double> values(ticks.begin(), ticks.end());
    std::vector<std::string> texts;
    for (const QString& s : own) texts.push_back(s.toStdString());
    QVector<QString> out;
    for (const std::string& s : plain_tick_texts(values, texts, 1.0, step_)) out.push_back(QString::fromStdString(s));
    return out;
}

}  // namespace kelvara::drawing::plots
