// The PDF writer: the report measured once, broken into A4 pages in one
// pass and drawn page by page. The former layout of the report HTML in a
// text document, corrected between layouts until its forced page breaks
// settled, stays beside it for comparison (detail::lay_out).
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "reports/export_common.h"
#include "reports/pdf/pdf_file_sink.h"
#include "reports/pdf/pdf_layout.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_pages.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "reports/report_html.h"
#include "reports/report_plan.h"

namespace kelvara::reports::pdf {
namespace {

constexpr int RESOLUTION_DPI = 150;

// The report's font family is named as Windows has it; where it is missing,
// DejaVu Sans stands in on every machine, so that page breaks (and with
// them the contents' numbers) are the same wherever a PDF is made.
void pin_stand_in_font() {
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitution(QString::fromUtf8(palette::FONT), QStringLiteral("DejaVu Sans")); });
}

void set_page(QPdfWriter& writer) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                          QPageLayout::Millimeter);
    writer.setResolution(RESOLUTION_DPI);
}

std::unique_ptr<QPdfWriter> make_pdf_writer(QIODevice* device) {
    auto writer = std::make_unique<QPdfWriter>(device);
    set_page(*writer);
    return writer;
}

std::unique_ptr<QPdfWriter> make_pdf_writer(const std::string& path) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    set_page(*writer);
    return writer;
}

HtmlOptions image_options() {
    HtmlOptions options;
    options.image_width = 1000;
    options.embed_images = false;
    options.image_height = 680;
    return options;
}

}  // namespace

namespace detail {

QSizeF printable_page_size() {
    const auto writer = make_pdf_writer(std::string());
    return QSizeF(writer->width(), writer->height());
}

void check_output_folder(const std::string& path) {
    if (auto error = core::file_safety::path_error(path, 0, true)) error->raise();
    const std::filesystem::path parent = std::filesystem::absolute(path).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec))
        throw core::OSError("Output folder does not exist:\n" + parent.string());
}

[[noreturn]] void raise_not_written(const std::string& path) {
    throw core::OSError(
        "PDF was not written — the file may be open in another application (close it and retry) or the "
        "location is not writable:\n" +
        path);
}

void check_written(const std::string& path) {
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(path, ec);
    const auto size = exists ? std::filesystem::file_size(path, ec) : 0;
    if (!exists || ec || size == 0) raise_not_written(path);
}

std::vector<QImage> decoded_pictures(const Report& report) {
    // Figure N is the N-th image block with picture data, as the HTML
    // counts its figures.
    std::vector<QImage> pictures;
    for (const Section& section : report)
        for (const Block& block : section.blocks)
            if (const auto* image = std::get_if<Image>(&block); image && !image->png.empty())
                pictures.push_back(QImage::fromData(image->png.data(), static_cast<int>(image->png.size()), "PNG"));
    return pictures;
}

std::unique_ptr<QTextDocument> new_layout_document(const Report& report, const QSizeF& page_size,
                                                   const std::vector<QImage>* pictures) {
    check_cancel();
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    std::vector<QImage> own;
    if (pictures == nullptr) {
        own = decoded_pictures(report);
        pictures = &own;
    }
    for (std::size_t i = 0; i < pictures->size(); ++i)
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("report-image:%1").arg(i + 1)),
                         (*pictures)[i]);
    const std::string logo = logo_path();
    std::error_code ec;
    if (std::filesystem::exists(logo, ec))
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("report-logo:0")),
                         QImage(QString::fromStdString(logo)));
    doc->setPageSize(page_size);
    return doc;
}

PageCount count_pages(const Report& report, const std::string& title) {
    pin_stand_in_font();
    const auto writer = make_pdf_writer(std::string());
    const std::vector<flow::Item> items =
        flow::report_items(report, title, *writer, writer->width(), std::make_shared<std::vector<int>>());
    flow::Paginated paged = flow::paginate(items, writer->height(), contents_entries(plan_report(report).body).size());
    return {paged.pages.size(), std::move(paged.entry_pages)};
}

LayoutRun lay_out(const Report& report, const std::string& title, const QSizeF& page_size,
                  const api::ProgressSteps& steps) {
    pin_stand_in_font();
    const std::vector<NumberedSection> plan = plan_report(report).body;
    const std::vector<ContentsEntry> entries = contents_entries(plan);
    LayoutRun run;

    // Each layout is a new document from HTML with the present break set,
    // corrected for ghost headers before anything is measured. The header
    // switch-offs move nothing; they wait for the document's last change,
    // so that Qt lays the report out again once, not after each layout.
    HeaderSwitchOffs switch_offs;
    // The pictures are decoded once for all layouts.
    const std::vector<QImage> pictures = decoded_pictures(report);
    auto layout = [&](const HtmlOptions& options) {
        if (steps) steps("layout " + std::to_string(run.layouts + 1));
        run.doc = new_layout_document(report, page_size, &pictures);
        run.doc->setHtml(QString::fromStdString(report_html(report, title, options)));
        switch_offs = correct_ghost_headers_later(*run.doc);
        ++run.layouts;
    };
    auto add_detected = [&](BreakKeys& keys, const std::vector<HeadingRecord>& found) {
        for (const auto& set : {orphan_sections(*run.doc, found, plan), stranded_headings(*run.doc),
                                split_figures(*run.doc)})
            keys.insert(set.begin(), set.end());
    };

    HtmlOptions options = image_options();
    layout(options);
    std::vector<HeadingRecord> found = headings(*run.doc);
    BreakKeys breaks;
    add_detected(breaks, found);
    BreakKeys laid_out;

    for (int pass = 0; pass < MAX_CORRECTION_PASSES && breaks != laid_out; ++pass) {
        options.break_before = breaks;
        layout(options);
        found = headings(*run.doc);
        laid_out = breaks;
        // Removal first: a key that a detector reports again stays.
        for (const std::string& key : breaks_leaving_empty_pages(*run.doc)) breaks.erase(key);
        add_detected(breaks, found);
        ++run.correction_passes;
    }
    if (breaks != laid_out) {
        options.break_before = breaks;
        layout(options);
        found = headings(*run.doc);
    }
    run.breaks = breaks;

    std::optional<std::vector<int>> pages = page_numbers(found, entries);
    if (pages && pages->empty()) pages.reset();
    run.contents_numbered = pages.has_value();
    // The switch-offs and the contents' numbers in one edit block: one more
    // layout of the report, not two.
    auto finish = [&](bool fill) {
        QTextCursor edit(run.doc.get());
        edit.beginEditBlock();
        switch_off_headers(switch_offs);
        const bool filled = fill && fill_contents_numbers(*run.doc, entries, *pages);
        edit.endEditBlock();
        return filled;
    };
    if (!finish(pages.has_value()) && pages) {
        // The contents table was not recognised: a layout from numbered HTML.
        options.page_numbers = *pages;
        layout(options);
        finish(false);
    }
    return run;
}

}  // namespace detail

void write_pdf(const Report& report, const std::string& path, const std::string& title,
               const api::ProgressSteps& steps) {
    detail::check_output_folder(path);
    pin_stand_in_font();
    // Every byte goes through a device that sees the system's answers, so
    // that a full disk fails the export instead of leaving a cut-off file.
    detail::PdfFileSink sink(path);
    auto writer = make_pdf_writer(&sink);
    writer->setTitle(QString::fromStdString(title));
    writer->setCreator(QString::fromUtf8(kelvara::app_name));
    check_cancel();
    if (steps) steps("layout 1");
    // Measured and broken into pages once; the contents rows read the
    // pages their headings landed on when they are drawn.
    auto entry_pages = std::make_shared<std::vector<int>>();
    const std::vector<flow::Item> items = flow::report_items(report, title, *writer, writer->width(), entry_pages);
    flow::Paginated paged =
        flow::paginate(items, writer->height(), contents_entries(plan_report(report).body).size());
    *entry_pages = std::move(paged.entry_pages);
    check_cancel();
    if (steps) steps("printing " + std::to_string(paged.pages.size()) + " pages");
    if (const int err = sink.open_file(); err != 0) {
        // A full disk is told as such; every other refusal as before.
        if (err == ENOSPC || err == EDQUOT) core::raise_os_error(err, path);
        detail::raise_not_written(path);
    }
    {
        QPainter painter;
        if (!painter.begin(writer.get())) detail::raise_not_written(path);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (std::size_t p = 0; p < paged.pages.size(); ++p) {
            check_cancel();
            if (p > 0) writer->newPage();
            for (const flow::Placement& part : paged.pages[p])
                if (const flow::Item& item = items[part.item]; item.draw) item.draw(painter, part.y, part.from, part.to);
        }
        painter.end();
    }
    // The file is complete only once the writer is gone.
    writer.reset();
    sink.finish();
    detail::check_written(path);
}

}  // namespace kelvara::reports::pdf

extern "C" kelvara::reports::pdf::WritePdf kelvara_report_pdf_writer() {
    return static_cast<kelvara::reports::pdf::WritePdf>(&kelvara::reports::pdf::write_pdf);
}
