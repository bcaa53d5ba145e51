// The report builder's live preview: the report's tables built on the
// background worker, its new figures drawn here, then their encoding, the
// preview's trim, its summary line and its HTML back on the worker, so that
// the window's thread keeps only the drawing and the layout of what the
// preview shows. The preview's document gets each figure as the picture
// just drawn, under the name its HTML gives it, instead of decoding the
// PNG bytes again.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTextDocument>
#include <QUrl>

#include "core/base/cancel.h"
#include "core/file_safety/read_whole.h"
#include "drawing/common/qt_text.h"
#include "reports/common/export_common.h"
#include "reports/content/build_report.h"
#include "reports/figures/figure_rendering.h"
#include "reports/figures/picture_rendering.h"
#include "reports/html/report_html.h"
#include "reports/html/report_html_parts.h"
#include "ui/dialogs/report_builder/builder_rules.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/report_builder/report_builder_parts.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::report_builder {

QVariant PreviewBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) ++image_loads;
    return QTextBrowser::loadResource(type, name);
}

int ReportBuilderDialog::preview_image_loads() const { return static_cast<PreviewBrowser*>(preview_)->image_loads; }

// What the worker hands back for one preview: the pictures it encoded (new
// to the figure cache) or decoded (cached bytes without a drawn picture),
// the name under which the HTML shows each figure, the HTML and the line.
struct ReportBuilderDialog::PreviewPage {
    std::map<std::string, reports::Picture> encoded;
    std::optional<reports::Picture> encoded_py;
    std::map<std::string, QImage> decoded;
    std::optional<QImage> decoded_py;
    std::map<std::string, QString> names;
    QString py_name;
    // The cover's logo, when its file is there.
    QString logo_name;
    QImage logo;
    QString html;
    QString summary;

    // The pictures' sources in the HTML are their PNG bytes, most of its
    // megabytes: the document gets the pictures themselves, so each source
    // is put under a brief name, and the window's thread parses kilobytes.
    void give_brief_names() {
        int n = 0;
        const auto rename = [this, &n](QString& name) {
            if (name.isEmpty()) return;
            const QString brief = QStringLiteral("kelvara-preview:%1").arg(++n);
            html.replace(name, brief);
            name = brief;
        };
        for (auto& [key, name] : names) rename(name);
        rename(py_name);
        rename(logo_name);
    }
};

// The figures of one preview on their way to the worker: those to draw,
// and the bytes already cached, with whether the preview has their picture.
struct ReportBuilderDialog::PreviewFigures {
    std::vector<std::string> to_draw;
    bool draw_py = false;
    std::map<std::string, reports::Picture> cached;
    std::optional<reports::Picture> cached_py;
    std::map<std::string, bool> has_pixmap;
    bool py_has_pixmap = false;
};

namespace {

using drawing::common::qtext;

// A picture drawn on the window's thread, on its way to the worker.
struct DrawnFigure {
    std::string key;
    bool py = false;
    QImage image;
};

// The pictures handed over from the window's thread to the worker one by
// one, in the order they are drawn.
class Handover {
public:
    void give(DrawnFigure figure) {
        {
            const std::lock_guard lock(mutex_);
            figures_.push_back(std::move(figure));
        }
        ready_.notify_one();
    }
    void fail() {
        {
            const std::lock_guard lock(mutex_);
            failed_ = true;
        }
        ready_.notify_one();
    }
    // The i-th picture, waited for; none once a drawing failed or the run
    // was cancelled.
    std::optional<DrawnFigure> take(std::size_t i) {
        std::unique_lock lock(mutex_);
        while (figures_.size() <= i && !failed_) {
            if (core::CANCEL_EVENT.is_set()) return std::nullopt;
            ready_.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (figures_.size() <= i) return std::nullopt;
        return std::move(figures_[i]);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<DrawnFigure> figures_;
    bool failed_ = false;
};

QString picture_name(const reports::Picture& png) {
    return png.empty() ? QString() : qtext(reports::detail::data_source(png));
}

// Encodes each picture as it comes, side by side, as the window's batch
// does; false when not all of them came.
bool encode(Handover& handover, std::size_t count, std::map<std::string, reports::Picture>& encoded,
            std::optional<reports::Picture>& encoded_py) {
    std::vector<std::pair<DrawnFigure, std::future<reports::Picture>>> pngs;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<DrawnFigure> figure = handover.take(i);
        if (!figure) return false;
        std::future<reports::Picture> png = std::async(std::launch::async, reports::figures::png_of, figure->image);
        pngs.emplace_back(std::move(*figure), std::move(png));
    }
    for (auto& [figure, png] : pngs) {
        if (figure.py)
            encoded_py = png.get();
        else
            encoded.emplace(figure.key, png.get());
    }
    return true;
}

// The bytes of the cover's logo as report_html reads them, none without one.
std::optional<std::string> logo_bytes(const reports::HtmlOptions& options) {
    if (!options.logo) return std::nullopt;
    const std::string path = reports::logo_path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return core::file_safety::read_whole_file(path);
}

}  // namespace

ReportBuilderDialog::PreviewFigures ReportBuilderDialog::preview_figures(const reports::FigureOffer& offer,
                                                                         const reports::FigureChoice& choice,
                                                                         const std::vector<double>& depths) const {
    PreviewFigures figures;
    for (const std::string& key : reports::selected_figure_keys(offer, choice)) {
        if (const auto it = figure_cache_.find(key); it != figure_cache_.end()) {
            figures.cached.emplace(key, it->second);
            figures.has_pixmap[key] = figure_pixmaps_.count(key) != 0;
        } else if (std::find(figures.to_draw.begin(), figures.to_draw.end(), key) == figures.to_draw.end()) {
            figures.to_draw.push_back(key);
        }
    }
    if (!depths.empty()) {
        if (const auto it = py_cache_.find(depths); it != py_cache_.end()) {
            figures.cached_py = it->second;
            figures.py_has_pixmap = py_pixmaps_.count(depths) != 0;
        } else {
            figures.draw_py = true;
        }
    }
    return figures;
}

std::optional<ReportBuilderDialog::PreviewPage> ReportBuilderDialog::build_preview() {
    const std::shared_ptr<const State> state = current_state();
    // The whole report stays in the worker's hands: at many levels its
    // rows are most of the work, their release included.
    std::optional<reports::Report> tables = build_tables(state, selected_sections());
    if (!tables) return std::nullopt;
    auto full = std::make_shared<reports::Report>(std::move(*tables));

    // The figures not drawn yet are drawn here, from the state the tables
    // were built from, one at each tick of the worker's wait, so that the
    // window turns its event loop between two of them; the worker encodes
    // each as it comes.
    const reports::FigureChoice choice = figure_choice();
    const reports::FigureOffer offer = offer_;
    const std::vector<double> depths = reports::selected_py_depths(offer, choice);
    PreviewFigures figures = preview_figures(offer, choice, depths);
    const std::size_t to_draw = figures.to_draw.size() + (figures.draw_py ? 1 : 0);
    Handover handover;
    std::size_t next = 0;
    std::exception_ptr draw_error;
    const auto draw_next = [&](QProgressDialog*) {
        if (next >= to_draw || draw_error) return;
        try {
            if (next < figures.to_draw.size()) {
                const std::string& key = figures.to_draw[next];
                QImage image = reports::figures::figure_image(state->source(), key);
                figure_pixmaps_[key] = QPixmap::fromImage(image);
                handover.give({key, false, std::move(image)});
            } else {
                QImage image = reports::figures::py_chart_image(state->source(), depths);
                py_pixmaps_[depths] = QPixmap::fromImage(image);
                handover.give({{}, true, std::move(image)});
            }
            ++figures_drawn_;
            ++next;
        } catch (...) {
            draw_error = std::current_exception();
            handover.fail();
        }
    };

    reports::HtmlOptions options;
    options.image_width = preview_image_width(preview_->viewport()->width());
    options.unbreakable_numbers = true;
    std::optional<PreviewPage> page;
    try {
        page = runs::run_in_background(
            this, QStringLiteral("Report"),
            [state, full, &figures, &offer, &choice, &options, &handover, to_draw]() -> std::optional<PreviewPage> {
                PreviewPage out;
                if (!encode(handover, to_draw, out.encoded, out.encoded_py)) return std::nullopt;
                compose_page(out, *state, std::move(*full), figures, offer, choice, options);
                return out;
            },
            draw_next);
    } catch (const runs::Cancelled&) {
        return std::nullopt;
    } catch (const runs::RunInProgress&) {
        return std::nullopt;
    }
    if (draw_error) std::rethrow_exception(draw_error);
    if (!page) return std::nullopt;
    keep_pictures(*page, depths);
    return page;
}

void ReportBuilderDialog::compose_page(PreviewPage& out, const State& state, reports::Report report,
                                       const PreviewFigures& figures, const reports::FigureOffer& offer,
                                       const reports::FigureChoice& choice, const reports::HtmlOptions& options) {
    const auto png = [&](const std::string& key) -> const reports::Picture& {
        const auto it = out.encoded.find(key);
        return it != out.encoded.end() ? it->second : figures.cached.at(key);
    };
    const reports::Picture no_py;
    const reports::Picture& py = out.encoded_py  ? *out.encoded_py
                                 : figures.cached_py ? *figures.cached_py
                                                     : no_py;
    reports::add_figures(report, state.project, offer, choice,
                         {[&](const std::string& key) { return png(key); },
                          [&](const std::vector<double>&) { return py; }});
    for (const auto& [key, bytes] : figures.cached)
        if (!figures.has_pixmap.at(key))
            out.decoded.emplace(key, QImage::fromData(bytes.data(), static_cast<int>(bytes.size())));
    if (figures.cached_py && !figures.py_has_pixmap)
        out.decoded_py = QImage::fromData(py.data(), static_cast<int>(py.size()));
    for (const auto& [key, bytes] : figures.cached) out.names.emplace(key, picture_name(bytes));
    for (const auto& [key, bytes] : out.encoded) out.names.emplace(key, picture_name(bytes));
    out.py_name = picture_name(py);
    const TrimmedReport trimmed = trim_report(report);
    out.html = qtext(reports::report_html(trimmed.report, reports::report_title(state.project.info), options));
    out.summary = qtext(summary_line(report, trimmed.dropped_rows, trimmed.dropped_tables));
    if (const std::optional<std::string> logo = logo_bytes(options)) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(logo->data()), logo->size());
        out.logo_name = qtext(reports::detail::data_source(bytes));
        out.logo = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    }
    out.give_brief_names();
}

void ReportBuilderDialog::keep_pictures(PreviewPage& page, const std::vector<double>& depths) {
    for (auto& [key, png] : page.encoded) figure_cache_.emplace(key, std::move(png));
    if (page.encoded_py) py_cache_.emplace(depths, std::move(*page.encoded_py));
    for (auto& [key, image] : page.decoded) figure_pixmaps_[key] = QPixmap::fromImage(std::move(image));
    if (page.decoded_py) py_pixmaps_[depths] = QPixmap::fromImage(std::move(*page.decoded_py));
}

void ReportBuilderDialog::refresh_preview() {
    if (!has_selection()) {
        preview_->document()->clear();
        preview_->setHtml(QStringLiteral(
            "<p style='color:#6B7780;font-family:Segoe UI'>No section selected and no figure selected — nothing would "
            "be exported.</p>"));
        lbl_preview_->setText(QString());
        return;
    }
    const std::optional<PreviewPage> page = build_preview();
    if (!page) return;
    QTextDocument* document = preview_->document();
    const reports::FigureChoice choice = figure_choice();
    // The pictures are there before the HTML that names them: the layout
    // of a shown preview starts at once. The pictures of the last preview
    // go with it.
    document->clear();
    for (const auto& [key, name] : page->names)
        if (!name.isEmpty())
            if (const auto it = figure_pixmaps_.find(key); it != figure_pixmaps_.end())
                document->addResource(QTextDocument::ImageResource, QUrl(name), it->second);
    if (!page->py_name.isEmpty())
        if (const auto it = py_pixmaps_.find(reports::selected_py_depths(offer_, choice)); it != py_pixmaps_.end())
            document->addResource(QTextDocument::ImageResource, QUrl(page->py_name), it->second);
    if (!page->logo_name.isEmpty() && !page->logo.isNull())
        document->addResource(QTextDocument::ImageResource, QUrl(page->logo_name), QPixmap::fromImage(page->logo));
    preview_->setHtml(page->html);
    ++previews_built_;
    lbl_preview_->setText(page->summary);
}

}  // namespace kelvara::ui::dialogs::report_builder
