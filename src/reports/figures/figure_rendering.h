// The report figures drawn off screen with the drawing kit (src/drawing),
// which the window draws with too: the 2D schematic and the 3D view (canvas
// scene builders), the section drawing of the section editor, the result
// panels against depth, and the plot kit's charts of the special analyses
// and of the p-y curves. Each is drawn on a scene or chart of its own that
// lives for the one call; no window, view or event loop is involved, and no
// pending event is processed, so nothing else runs half-way through a
// figure. Every picture is PNG bytes, empty when there is nothing to draw;
// drawing errors propagate. GUI thread of a widget application only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "reports/content/figure_module.h"

namespace kelvara::reports::figures {

// The model overview, 2D or 3D, without loads and internal forces: long
// side 1500 pixels. A drawing that fails part-way raises ValueError with
// the drawing's own account of what went wrong, so that no part of a
// picture passes for the whole.
Picture render_model_view(const FigureSource& source, bool three_d);

// The cross-section of one pile section in the unit system, as the section
// editor draws it: long side 1000 pixels; empty for a section without a
// dimension to draw.
Picture render_section_view(const core::Section& section, std::string_view units);

// The chart of one result kind against depth for every load case: long
// side 1500 pixels; empty without results.
Picture render_result_chart(const FigureSource& source, std::string_view kind);

// One special-analysis chart (special_charts.h) at 1500 × 1020 pixels;
// empty when the stored outcomes hold no such chart.
Picture render_special_result_chart(const FigureSource& source, std::string_view key);

// The p-y curves at the depths (stored units) that match a curve of the
// report (within 1e-9 relative, at least absolute), one series each, at
// 1500 × 1020 pixels; empty without depths, without a pile model or when
// no depth matches.
Picture render_py_curve_chart(const FigureSource& source, const std::vector<double>& depths);

// What the figure choices offer for the source (report_figures.h).
FigureOffer figure_offer(const FigureSource& source);

// The picture of a figure key: "model_2d", "model_3d", "section_<i>",
// "special_chart_<key>", "chart_<kind>" (any other key: a result kind).
// A "section_" key without a position of the project raises.
Picture figure_by_key(const FigureSource& source, const std::string& key);

// The pictures of figure_by_key and render_py_curve_chart before their
// encoding: a null image where those give no bytes.
QImage figure_image(const FigureSource& source, const std::string& key);
QImage py_chart_image(const FigureSource& source, const std::vector<double>& depths);

// Many figures at once: drawn one after the other on this thread, each
// picture encoded on another thread meanwhile; the p-y figure of the depths
// too when there are any. before_each (when given) is called with the
// figure's position from 1 and the count before each one is drawn, and
// while_encoding (when given) every few milliseconds while the last
// pictures are still being encoded; what either throws ends the batch.
struct FigureBatch {
    std::map<std::string, Picture> figures;
    Picture py_curves;
};
using BeforeFigure = std::function<void(std::size_t position, std::size_t count)>;
FigureBatch draw_figures(const FigureSource& source, const std::vector<std::string>& keys,
                         const std::vector<double>& py_depths = {}, const BeforeFigure& before_each = {},
                         const std::function<void()>& while_encoding = {});

// The services of FigureModule, for the window's own calls. A picture of a
// view puts the characters it draws as empty boxes into `boxed`, and the
// words of its texts with characters no document may hold into `removed`,
// when given; on a machine without fonts it is refused (OSError, what to
// install), as the PDF is.
Picture view_picture(const FigureSource& source, const std::optional<std::string>& view,
                     std::u32string* boxed = nullptr, std::vector<std::string>* removed = nullptr);
void add_word_figures(Report& report, const FigureSource& source, const std::vector<std::string>& words,
                      const api::ProgressSteps& steps = {});

}  // namespace kelvara::reports::figures
