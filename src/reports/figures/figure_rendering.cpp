#include "reports/figures/figure_rendering.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <future>
#include <mutex>
#include <new>
#include <optional>

#include <QApplication>
#include <QFont>
#include <QGraphicsScene>

#include "api/text/command_error.h"
#include "core/base/address_space.h"
#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/runs/py_report.h"
#include "core/units/units.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/canvas/schematic.h"
#include "drawing/canvas/section_drawing/section_drawing.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "drawing/canvas/three_d/model_3d.h"
#include "drawing/common/boxed_text.h"
#include "drawing/common/drawing_threads.h"
#include "drawing/common/qt_text.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"
#include "reports/common/export_common.h"
#include "reports/content/special_charts.h"
#include "reports/figures/picture_rendering.h"

namespace kelvara::reports::figures {

namespace {

namespace canvas = drawing::canvas;
namespace plots = drawing::plots;

// The canvas size the result panels are laid out for.
constexpr double CHART_VIEW_W = 980.0;
constexpr double CHART_VIEW_H = 650.0;
constexpr int SECTION_LONG_SIDE = 1000;
// The long side of a model figure, in pixels.
constexpr int SCENE_LONG_SIDE = 1500;
// How often a caller that waits for the pictures' encoding is told.
constexpr int ENCODING_POLL_MS = 8;

const std::vector<core::runs::LoadCaseResult>* load_cases(const FigureSource& source) {
    const auto& lc = source.results.load_cases;
    return lc && !lc->empty() ? &*lc : nullptr;
}

const SpecialResults* special_of(const FigureSource& source) {
    return source.results.special.empty() ? nullptr : &source.results.special;
}

using drawing::common::qtext;

// A chart of the plot kit, deleted with the call: it is never shown, so no
// event loop ever runs its deferred deletion.
std::unique_ptr<plots::PlotWidget> new_chart(std::string_view xlabel, std::string_view ylabel) {
    std::unique_ptr<plots::PlotWidget> chart(plots::make_plot(qtext(xlabel), qtext(ylabel)));
    chart->set_menu_enabled(false);
    return chart;
}

std::vector<plots::Series> series_of(const std::vector<ChartSeries>& chart) {
    std::vector<plots::Series> out;
    for (const ChartSeries& s : chart) out.push_back({qtext(s.name), qtext(s.color), s.points});
    return out;
}

// An axis from the low end (never above 0) to the largest value (1.0 when
// that is exactly 0), widened on each side by `margin` of its span.
void set_range(QCPAxis* axis, const std::vector<double>& values, double margin) {
    const auto [lo_it, hi_it] = std::minmax_element(values.begin(), values.end());
    const double lo = std::min(0.0, *lo_it);
    const double hi = *hi_it == 0.0 ? 1.0 : *hi_it;
    const double pad = (hi - lo) * margin;
    axis->setRange(lo - pad, hi + pad);
}

// Every figure is drawn in a widget application, with the report font
// pinned to the face that stands in for it on every machine, so that the
// pictures come out the same size wherever they are made.
void ready_to_draw() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        throw api::CommandError(
            "Figures need a widget application; this process already runs a plain Qt GUI application. Export "
            "without figures, or from a new process.");
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")); });
}

// A drawing that stopped: for want of memory as every door tells it, else
// with its own words.
[[noreturn]] void drawing_stopped(const canvas::DrawOutput& out) {
    if (out.out_of_memory) throw std::bad_alloc();
    throw core::ValueError(out.problem.toStdString());
}

QImage model_image(const FigureSource& source, bool three_d) {
    ready_to_draw();
    QGraphicsScene scene;
    // A figure is drawn once: the scene's index of where its items lie would
    // only cost time and room, most of it for a large project's model.
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    // Step 0 draws no loads, and without results no internal forces hang on
    // the pile: the model as it was put in.
    canvas::DrawInput in;
    in.project = &source.project;
    in.step = 0;
    in.camera = canvas::CameraAngles3d{source.yaw, source.pitch};
    in.picture_long_side = SCENE_LONG_SIDE;
    const canvas::DrawOutput out = three_d ? canvas::draw_model_3d(scene, in) : canvas::draw_schematic(scene, in);
    if (!out.complete) drawing_stopped(out);
    return scene_image(scene, SCENE_LONG_SIDE);
}

QImage section_image(const core::Section& section, std::string_view units) {
    if (!canvas::section_drawing::has_section_geometry(section)) return QImage();
    ready_to_draw();
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    canvas::section_drawing::draw_section(scene, section, units);
    return scene_image(scene, SECTION_LONG_SIDE);
}

QImage result_chart_image(const FigureSource& source, std::string_view kind) {
    ready_to_draw();
    const auto* results = load_cases(source);
    if (results == nullptr) return QImage();
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    canvas::DrawInput in;
    in.project = &source.project;
    in.results = results;
    in.result_kinds = {std::string(kind)};
    in.view_size = QSizeF(CHART_VIEW_W, CHART_VIEW_H);
    const canvas::DrawOutput out = canvas::draw_result_panels(scene, in, in.result_kinds);
    if (!out.complete) drawing_stopped(out);
    return scene_image(scene);
}

QImage special_chart_image(const FigureSource& source, std::string_view key) {
    ready_to_draw();
    const ChartSpecs specs = special_result_chart_specs(source.project.options.units, special_of(source));
    const auto it = std::find_if(specs.begin(), specs.end(), [&](const auto& s) { return s.first == key; });
    if (it == specs.end()) return QImage();
    const ChartSpec& spec = it->second;
    const auto chart = new_chart(spec.xlabel, spec.ylabel);
    const std::vector<plots::Series> series = series_of(spec.series);
    const bool legend = spec.series.size() > 1;
    plots::plot_series(chart.get(), series, true, legend);
    if (spec.invert_y) chart->yAxis->setRangeReversed(true);
    chart->view_all();
    // The legend goes to its corner now, not once an event loop runs.
    if (legend) plots::place_legend(chart.get(), series);
    return chart_image(*chart);
}

}  // namespace

QImage py_chart_image(const FigureSource& source, const std::vector<double>& depths) {
    if (depths.empty() || !source.results.model) return QImage();
    // The printed curves keep their memo in the model they are given; the
    // run's own model stays as the run left it.
    core::model::PileModel model = *source.results.model;
    const std::vector<core::runs::LoadCaseResult> none;
    const auto* results = load_cases(source);
    const core::runs::PrintedCurves curves =
        core::runs::py_curves_for_report(source.project, model, results != nullptr ? results : &none);
    std::vector<const std::pair<double, core::runs::PyPoints>*> chosen;
    for (const auto& curve : curves)
        if (std::any_of(depths.begin(), depths.end(), [&](double r) {
                return std::fabs(curve.first - r) <= 1e-09 * std::max(1.0, std::fabs(r));
            }))
            chosen.push_back(&curve);
    if (chosen.empty()) return QImage();
    ready_to_draw();

    const std::string& units = source.project.options.units;
    const auto chart = new_chart("Lateral deflection y (" + core::units::u(units, "length") + ")",
                                 "Soil reaction p (" + core::units::u(units, "p") + ")");
    const double factor = core::units::unit_display_factor(units, "depth");
    const std::string depth_unit = core::units::u(units, "depth");
    std::vector<plots::Series> series;
    std::vector<double> xs, ps;
    for (const auto* curve : chosen) {
        plots::Series s{qtext("Depth " + core::display_number(curve->first * factor) + " " + depth_unit), {}, {}};
        for (const auto& [y, p] : curve->second) {
            s.data.emplace_back(y, p);
            xs.push_back(y);
            ps.push_back(p);
        }
        series.push_back(std::move(s));
    }
    plots::plot_series(chart.get(), series, true, true);
    if (!xs.empty()) {
        set_range(chart->xAxis, xs, 0.04);
        set_range(chart->yAxis, ps, 0.06);
    }
    plots::place_legend(chart.get(), series);
    return chart_image(*chart);
}

QImage figure_image(const FigureSource& source, const std::string& key) {
    const auto rest = [&](std::string_view prefix) -> std::optional<std::string> {
        if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
        return key.substr(prefix.size());
    };
    if (key == "model_2d") return model_image(source, false);
    if (key == "model_3d") return model_image(source, true);
    if (rest("section_")) return section_image(figure_section(source.project, key), source.project.options.units);
    if (const auto chart = rest("special_chart_")) return special_chart_image(source, *chart);
    return result_chart_image(source, rest("chart_").value_or(key));
}


namespace {

// The room in the address space a figure's drawing takes at most (its
// image, the painter's scratch and the pool threads' memory), and a
// picture's encoding on a thread of its own.
constexpr std::size_t FIGURE_ROOM = 128 * core::MIB;
constexpr std::size_t ENCODER_ROOM = 96 * core::MIB;

// Refused before anything is drawn: the drawing would wait for ever on a
// thread that the system would not start. Where the address-space limit
// left no room for a thread, that is a want of memory, and told as one.
void require_drawing_threads() {
    if (drawing::common::drawing_threads_ready()) return;
    if (drawing::common::drawing_threads_want_memory()) throw std::bad_alloc();
    throw core::OSError(drawing::common::NO_THREADS_TO_DRAW);
}

}  // namespace

Picture render_model_view(const FigureSource& source, bool three_d) { return png_of(model_image(source, three_d)); }

Picture render_section_view(const core::Section& section, std::string_view units) {
    return png_of(section_image(section, units));
}

Picture render_result_chart(const FigureSource& source, std::string_view kind) {
    return png_of(result_chart_image(source, kind));
}

Picture render_special_result_chart(const FigureSource& source, std::string_view key) {
    return png_of(special_chart_image(source, key));
}

Picture render_py_curve_chart(const FigureSource& source, const std::vector<double>& depths) {
    return png_of(py_chart_image(source, depths));
}

Picture figure_by_key(const FigureSource& source, const std::string& key) { return png_of(figure_image(source, key)); }

FigureBatch draw_figures(const FigureSource& source, const std::vector<std::string>& keys,
                         const std::vector<double>& py_depths, const BeforeFigure& before_each,
                         const std::function<void()>& while_encoding) {
    // Each picture is encoded on a thread of its own while the next one is
    // drawn here: the encoding, not the drawing, is most of a figure's time.
    // Under an address-space limit, a figure is drawn only with room for it
    // (Qt's painting crashes where a request for memory is refused), and
    // encoded beside the next only while the room also holds the encoder's
    // thread; else here, before the next is drawn.
    std::vector<std::future<Picture>> pngs;
    const auto encode = [&](QImage image) {
        const std::optional<std::size_t> left = core::address_space_left();
        if (left && *left < FIGURE_ROOM + ENCODER_ROOM) {
            std::promise<Picture> encoded;
            encoded.set_value(png_of(std::move(image)));
            pngs.push_back(encoded.get_future());
            return;
        }
        pngs.push_back(std::async(std::launch::async, png_of, std::move(image)));
    };
    const std::size_t count = keys.size() + (py_depths.empty() ? 0 : 1);
    const auto next = [&] {
        if (before_each) before_each(pngs.size() + 1, count);
        core::need_address_space(FIGURE_ROOM);
    };
    try {
        for (const std::string& key : keys) {
            next();
            encode(figure_image(source, key));
        }
        if (!py_depths.empty()) {
            next();
            encode(py_chart_image(source, py_depths));
        }
        if (while_encoding)
            for (const auto& png : pngs)
                while (png.wait_for(std::chrono::milliseconds(ENCODING_POLL_MS)) != std::future_status::ready)
                    while_encoding();
    } catch (...) {
        for (auto& png : pngs) png.wait();
        throw;
    }
    FigureBatch batch;
    for (std::size_t i = 0; i < keys.size(); ++i) batch.figures.emplace(keys[i], pngs[i].get());
    if (!py_depths.empty()) batch.py_curves = pngs.back().get();
    return batch;
}

FigureOffer figure_offer(const FigureSource& source) {
    FigureOffer offer;
    const auto& sections = source.project.sections;
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (canvas::section_drawing::has_section_geometry(sections[i])) offer.section_indexes.push_back(static_cast<int>(i));
    for (const ResultFigureKind& kind : available_result_kinds(load_cases(source))) offer.chart_kinds.emplace_back(kind.key);
    offer.special_charts = available_special_result_kinds(source.project.options.units, special_of(source));
    if (source.results.model) offer.py_depths = output_depth_choices(source.project);
    return offer;
}

Picture view_picture(const FigureSource& source, const std::optional<std::string>& view, std::u32string* boxed,
                     std::vector<std::string>* removed) {
    if (!drawing::common::fonts_installed()) throw core::OSError(drawing::common::NO_FONT_FOR_PICTURES);
    require_drawing_threads();
    core::need_address_space(FIGURE_ROOM);
    const BoxedCharacters drawn_boxes;
    std::string v(core::strip(view && !view->empty() ? *view : std::string("model2d")));
    for (char& c : v)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::vector<std::string> kinds;
    for (const ResultFigureKind& kind : available_result_kinds(load_cases(source))) kinds.emplace_back(kind.key);
    Picture data;
    if (v == "model2d" || v == "model3d") {
        data = render_model_view(source, v == "model3d");
    } else if (std::find(kinds.begin(), kinds.end(), v) != kinds.end()) {
        data = render_result_chart(source, v);
    } else {
        std::string views = "model2d, model3d";
        for (const std::string& k : kinds) views += ", " + k;
        if (kinds.empty()) views += " (charts need results: run first)";
        throw api::CommandError("Unknown view '" + v + "'. Views: " + views + ".");
    }
    if (data.empty()) throw api::CommandError("Nothing to draw for view '" + v + "'.");
    if (boxed) *boxed = drawn_boxes.characters();
    if (removed) *removed = drawn_boxes.removed_words();
    return data;
}

void add_word_figures(Report& report, const FigureSource& source, const std::vector<std::string>& words,
                      const api::ProgressSteps& steps) {
    require_drawing_threads();
    const FigureOffer offer = figure_offer(source);
    const FigureChoice choice = choice_from_words(words, offer);
    // Every figure is drawn first, so that their pictures are encoded
    // together.
    // The step shown last is told again while the pictures are encoded, so
    // that a caller that serves others between the steps goes on doing so.
    std::string step;
    FigureBatch batch = draw_figures(
        source, selected_figure_keys(offer, choice), selected_py_depths(offer, choice),
        [&](std::size_t position, std::size_t count) {
            check_cancel();
            step = "figure " + std::to_string(position) + " of " + std::to_string(count);
            if (steps) steps(step);
        },
        [&] {
            if (steps && !step.empty()) steps(step);
        });
    add_figures(report, source.project, offer, choice,
                {[&](const std::string& key) { return batch.figures.at(key); },
                 [&](const std::vector<double>&) { return batch.py_curves; }});
}

}  // namespace kelvara::reports::figures
