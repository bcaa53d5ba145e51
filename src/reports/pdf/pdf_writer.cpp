// The PDF writer: the report measured once, broken into A4 pages in one
// pass and drawn page by page.
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "reports/export_common.h"
#include "reports/pdf/pdf_coverage.h"
#include "reports/pdf/pdf_file_sink.h"
#include "reports/pdf/pdf_items_detail.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_pages.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "reports/report_plan.h"

namespace kelvara::reports::pdf {
namespace {

constexpr int RESOLUTION_DPI = 150;

// The report's font family is named as Windows has it; where it is missing,
// DejaVu Sans stands in on every machine, so that page breaks (and with
// them the contents' numbers) are the same wherever a PDF is made. The
// CJK ideographs, which DejaVu Sans lacks, come from one named font of the
// program's dependencies before any other the machine may offer, for the
// same reason.
void pin_stand_in_font() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitutions(QString::fromUtf8(palette::FONT),
                                   {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    });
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

}  // namespace

namespace detail {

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

PageCount count_pages(const Report& report, const std::string& title) {
    pin_stand_in_font();
    const auto writer = make_pdf_writer(std::string());
    const std::vector<flow::Item> items =
        flow::report_items(report, title, *writer, writer->width(), std::make_shared<std::vector<int>>());
    flow::Paginated paged = flow::paginate(items, writer->height(), contents_entries(plan_report(report).body).size());
    return {paged.pages.size(), std::move(paged.entry_pages)};
}

}  // namespace detail

std::u32string write_pdf(const Report& report, const std::string& path, const std::string& title,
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
    return detail::uncovered_characters(report, title, flow::detail::report_font(9));
}

}  // namespace kelvara::reports::pdf

extern "C" kelvara::reports::pdf::WritePdf kelvara_report_pdf_writer() {
    return static_cast<kelvara::reports::pdf::WritePdf>(&kelvara::reports::pdf::write_pdf);
}
