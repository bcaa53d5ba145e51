// The result panels laid out for their texts at a least size: the titles
// fitted or wrapped into their panels' room, the legend's rows in the band
// above them, and the panels' sizes from the room of the view that the
// texts leave.
#include <algorithm>
#include <cmath>

#include <QStringList>

#include "core/runs/load_case_result.h"
#include "core/units/units.h"
#include "drawing/canvas/axis_ticks.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/canvas/result_panels_frame.h"
#include "drawing/common/number_text.h"

namespace kelvara::drawing::canvas::detail {

namespace {

// The room in pixels kept between the view's edges and the chart, beyond
// the view's own margin when it fits a rectangle.
constexpr double VIEW_MARGIN = 6.0;
// The panels' least size in pixels, whatever the texts leave them.
constexpr double LEAST_PANEL = 40.0;
constexpr double LEAST_HEIGHT = 24.0;
// The share of the view's height the panels take at the least, a legend
// in the chart or not.
constexpr double LEAST_SHARE = 0.25;
// The gap in text units between the titles' boxes and the panels' top,
// which holds the value numbers.
constexpr double TITLE_DROP = 20.0;
// The room in text units below the panels for half the tip's depth number.
constexpr double FOOT = 12.0;


QSizeF text_size(const QString& text, const QFont& font) {
    const CanvasText t(text, font, QColor());
    return t.boundingRect().size();
}

}  // namespace

TitleFit fit_title(const QString& title, double room, bool floored) {
    TitleFit out{.font = canvas_font(10, QFont::Bold), .text = title};
    // Under a least text size every text is at the numbers' size, which
    // the least size raises: the titles take no more room than they must.
    if (floored) {
        out.font = canvas_font(RESULT_TICK_POINTS, QFont::Bold);
        if (text_size(title, out.font).width() <= room) return out;
    } else {
        for (const int size : {10, 9, 8, 7}) {
            out.font = canvas_font(size, QFont::Bold);
            if (text_size(title, out.font).width() <= room) return out;
        }
        return out;
    }
    // Its words on as few lines as the room takes, each line whole.
    QStringList lines;
    for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = lines.isEmpty() ? word : lines.back() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && text_size(longer, out.font).width() <= room) {
            lines.back() = longer;
            continue;
        }
        lines << word;
        if (text_size(word, out.font).width() > room) out.fits = false;
    }
    out.text = lines.join(QLatin1Char('\n'));
    return out;
}

QString panel_title(const PanelsFrame& f, const ResultKind& kind) {
    const std::string unit = kind.unit.empty() ? std::string() : core::units::u(f.p.options.units, kind.unit);
    return unit.empty() ? text_of(kind.title)
                        : text_of(kind.title) + QStringLiteral(" (") + text_of(unit) + QStringLiteral(")");
}

QString depth_title(const PanelsFrame& f) {
    return QStringLiteral("Depth (") + text_of(core::units::u(f.p.options.units, "depth")) + QStringLiteral(")");
}

QString legend_heading(const PanelsFrame& f) {
    const bool named =
        std::any_of(f.results.begin(), f.results.end(), [](const auto& lc) { return !lc.display_name.empty(); });
    return named ? QStringLiteral("Combinations") : QStringLiteral("Load cases");
}

QString legend_text(const core::runs::LoadCaseResult& lc) {
    QString text = !lc.display_name.empty() ? QString::fromStdString(lc.display_name) : QStringLiteral("LC%1").arg(lc.index);
    if (!lc.solve.converged && lc.solve.abort_reason != "not_run") text += QStringLiteral(" (no solution)");
    return text;
}

QString measured_legend_text(const PanelsFrame& f) {
    QStringList words;
    const auto shown = [&](const char* kind) {
        return f.lt.contains(kind) && std::find(f.kinds.begin(), f.kinds.end(), kind) != f.kinds.end();
    };
    if (shown("y")) words << QStringLiteral("deflection");
    if (shown("moment")) words << QStringLiteral("moment");
    const QString jenis = words.isEmpty() ? QStringLiteral("profile") : words.join(QStringLiteral(" / "));
    return QString::fromUtf8("\u25CF Measured ") + jenis + QStringLiteral(" (load test)");
}

std::vector<double> legend_widths(const PanelsFrame& f) {
    std::vector<double> out;
    for (const auto& lc : f.results) out.push_back(LEGEND_SAMPLE + text_size(legend_text(lc), f.font).width());
    if (!f.lt.empty()) out.push_back(text_size(measured_legend_text(f), f.font).width());
    return out;
}

LegendFlow legend_flow(const PanelsFrame& f, const std::vector<double>& widths, double room) {
    LegendFlow out;
    out.heading = text_size(legend_heading(f), f.font_t).width() + LEGEND_SPACING;
    double x = out.heading;
    int row = 0;
    for (const double w : widths) {
        if (x > out.heading && x + w > room) {
            ++row;
            x = out.heading;
        }
        out.at.emplace_back(x, row);
        x += w + LEGEND_SPACING;
    }
    out.rows = row + 1;
    return out;
}

double band_left(const PanelsFrame& f) {
    const double chart_left = -f.left_units * f.k;
    return f.view ? std::max(chart_left, f.view->left() + 4 * f.k) : chart_left;
}

LegendColumns legend_columns(const PanelsFrame& f, const std::vector<double>& widths, double height) {
    LegendColumns out;
    const double heading = text_size(legend_heading(f), f.font_t).height();
    out.rows = std::max(1, static_cast<int>(std::floor((height - heading) / LEGEND_ROW)));
    double widest = text_size(legend_heading(f), f.font_t).width();
    for (const double w : widths) widest = std::max(widest, w);
    out.column = widest + LEGEND_SPACING;
    const int n = static_cast<int>(widths.size());
    out.width = out.column * std::max(1, (n + out.rows - 1) / out.rows) - LEGEND_SPACING;
    return out;
}

namespace {

// One way of laying the chart out: its panels' size and its texts'
// measures; fits false when a title has a word wider than its room.
struct Arrangement {
    bool beside = false;
    bool depth_beside = false;
    double pw = 0.0, ph = 0.0;
    double left = 0.0, title = 0.0, band = 0.0, legend = 0.0;
    bool fits = true;
};

// The titles' height in text units and whether each fits its room.
std::pair<double, bool> titles_of(const PanelsFrame& f, double pw, double lift) {
    double height = 0.0;
    bool fits = true;
    for (const std::string& key : f.kinds) {
        const ResultKind* kind = kind_by_key(key);
        if (kind == nullptr) continue;
        const TitleFit t = fit_title(panel_title(f, *kind), (pw + 2 * TITLE_OVERHANG) / lift, true);
        height = std::max(height, text_size(t.text, t.font).height());
        fits = fits && t.fits;
    }
    return {height, fits};
}

}  // namespace

void lay_out_for_texts(PanelsFrame& f, QSizeF view) {
    const double lift = f.lift;
    const double w = std::max(1.0, view.width() - 2 * VIEW_MARGIN);
    const double h = std::max(1.0, view.height() - 2 * VIEW_MARGIN);
    const double n = std::max(1, f.n);
    // The depth numbers' column: as wide as the widest number the axis can
    // show, the tip's among them.
    double widest = text_size(common::fmt_num(f.depth_max * f.fz), f.font_tick).width();
    for (const double z : axis_ticks(0.0, f.depth_max * f.fz, 16))
        widest = std::max(widest, text_size(common::fmt_num(z), f.font_tick).width());
    const double numbers = widest + 9;
    const std::vector<double> widths = legend_widths(f);
    // In a band above the titles: the depth axis' title, then the legend's
    // rows.
    const QSizeF dt = text_size(depth_title(f), f.font_t);
    const QString words = depth_title(f).replace(QLatin1Char(' '), QLatin1Char('\n'));
    const double words_left = std::max(numbers, text_size(words, f.font_t).width() + 6);
    const auto finish = [&](Arrangement& a) {
        a.pw = std::max(LEAST_PANEL, (w - (a.left + a.legend) * lift - (n - 1) * PANEL_GAP - TITLE_OVERHANG) / n);
        const auto [title, fits] = titles_of(f, a.pw, lift);
        a.title = std::max(title, a.depth_beside ? text_size(words, f.font_t).height() : 0.0);
        a.fits = fits;
        a.ph = h - (a.band + a.title + TITLE_DROP + FOOT) * lift;
    };
    const double heading = text_size(legend_heading(f), f.font_t).height();
    const auto band_of = [&](double room) {
        return (legend_flow(f, widths, room).rows - 1) * LEGEND_ROW + heading;
    };
    Arrangement band{.left = numbers};
    band.band = std::max(dt.height(), band_of(w / lift - dt.width() - LEGEND_SPACING));
    finish(band);
    // The depth axis' title on lines of its words left of the first
    // panel's title, which leaves the legend the band's whole width...
    Arrangement legend_band{.depth_beside = true, .left = words_left};
    legend_band.band = band_of(w / lift);
    finish(legend_band);
    // ... or the panels the band's height, with the legend in columns
    // right of them.
    Arrangement beside{.beside = true, .depth_beside = true, .left = words_left};
    beside.legend = legend_columns(f, widths, h / lift).width + LEGEND_GAP;
    finish(beside);
    // The arrangement whose titles fit that leaves the panels most height.
    const Arrangement* a = &band;
    for (const Arrangement* other : {&legend_band, &beside})
        if (other->fits && (!a->fits || other->ph > a->ph)) a = other;
    // Where even that leaves the panels less than their least share of the
    // view, the legend (of many load cases) takes the room of the plots:
    // it is left out of the chart, for its view to show it beside it. The
    // depth axis' title then stands in a band of its own above the titles,
    // or on lines of its words left of them, whichever leaves the panels
    // more height with its titles fitting as well.
    Arrangement without{.left = numbers};
    Arrangement without_band{.depth_beside = true, .left = words_left};
    if (!widths.empty() && a->ph < LEAST_SHARE * h) {
        without.band = dt.height();
        finish(without);
        finish(without_band);
        const bool as_well = without_band.fits || !without.fits;
        a = as_well && (without_band.fits != without.fits || without_band.ph > without.ph) ? &without_band : &without;
        f.legend_outside = true;
    }
    f.legend_beside = a->beside;
    f.depth_title_text = a->depth_beside ? words : depth_title(f);
    f.band_legend_units = a->depth_beside ? 0.0 : dt.width() + LEGEND_SPACING;
    f.depth_title_units = dt.width();
    f.depth_title_height = dt.height();
    f.left_units = a->left;
    f.title_units = a->title;
    f.band_units = a->band;
    f.pw = a->pw;
    f.ph = std::max(LEAST_HEIGHT, a->ph);
    f.layout_width = w;
    f.layout_height = f.ph + (a->band + a->title + TITLE_DROP + FOOT) * lift;
}

}  // namespace kelvara::drawing::canvas::detail
