// What a special-analysis result view hands to the result dialog, without
// widgets: the table of formatted texts with its headers, an optional note,
// the charts, and the message boxes that come instead of (or before) the
// dialog. The views build these from a stored result; result_dialog.h shows
// them.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>

#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::special_results {

// One chart: its series in display units (a series without colour takes the
// palette colour of its position), its axis titles, whether depth grows
// downwards, and a caption shown only when two or more charts share the
// dialog. A chart without any series is left out.
struct PlotSpec {
    std::vector<drawing::plots::Series> series;
    QString xlabel;
    QString ylabel;
    bool invert_y = false;
    QString title;
};

struct ResultsView {
    QString title;
    QStringList headers;
    // One list of texts per table row; cells beyond the headers are not
    // shown.
    std::vector<QStringList> rows;
    // Columns from this index on are numbers, right-aligned.
    int numeric_from = 2;
    QSize size{640, 470};
    QString note;
    std::vector<PlotSpec> plots;
    // Rows (from 0) whose texts are painted in the error colour.
    std::set<int> warn_rows;
    // Charts per row of the chart grid.
    int plot_columns = 3;
};

struct Message {
    QString title;
    QString text;
};

// A view's outcome: an information box instead of the dialog, or the
// dialog, with a warning box shown before it each time it opens.
struct ViewPlan {
    std::optional<Message> info;
    std::optional<ResultsView> view;
    std::optional<Message> warning;
};

inline ViewPlan info_plan(QString title, QString text) { return {Message{std::move(title), std::move(text)}, {}, {}}; }
inline ViewPlan view_plan(ResultsView v) { return {std::nullopt, std::move(v), {}}; }

}  // namespace kelvara::ui::dialogs::special_results
