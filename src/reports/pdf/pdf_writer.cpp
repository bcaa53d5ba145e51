// The PDF writer: the report measured once, broken into A4 pages in one
// pass and drawn page by page.
#include <QFont>
#include <QLatin1String>
#include <QMessageLogContext>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "reports/common/export_common.h"
#include "reports/pdf/fonts/pdf_box_faces.h"
#include "reports/pdf/fonts/pdf_coverage.h"
#include "reports/pdf/layout/pdf_drawn_outlines.h"
#include "core/base/log.h"
#include "reports/pdf/file/pdf_file_sink.h"
#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_parts.h"
#include "reports/pdf/layout/pdf_pages.h"
#include "reports/pdf/layout/pdf_reading_order.h"
#include "reports/pdf/pdf_searchable.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "reports/content/report_plan.h"

namespace kelvara::reports::pdf {
namespace {

// Qt tells on standard error of each font it passes over for a script it
// shapes with OpenType tables the font lacks ("OpenType support missing
// for ..., script N"), tens of times in an export, which a user reads as
// errors. It then takes another font for the text, and the export itself
// names any character that no font draws, so these lines say nothing of
// the document: while a PDF is written they are dropped, and every other
// message goes where it went.
class FontProbesDropped {
public:
    FontProbesDropped() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (active()++ == 0) previous() = qInstallMessageHandler(&drop);
    }
    ~FontProbesDropped() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (--active() == 0) qInstallMessageHandler(previous());
    }
    FontProbesDropped(const FontProbesDropped&) = delete;
    FontProbesDropped& operator=(const FontProbesDropped&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& active() {
        static int n = 0;
        return n;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void drop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.trimmed().startsWith(QLatin1String("OpenType support missing for ")))
            return;
        if (const QtMessageHandler next = previous()) next(type, context, message);
    }
};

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

// The line and paragraph separators, U+2028 and U+2029, in UTF-8.
constexpr std::string_view LINE_SEPARATOR = "\xE2\x80\xA8";
constexpr std::string_view PARAGRAPH_SEPARATOR = "\xE2\x80\xA9";
// Invisible characters that steer neither shaping nor layout here: the zero
// width space, the word joiner, the byte order mark and the text and emoji
// presentation selectors (a PDF draws no coloured emoji). The shaper draws
// each as the font's space glyph, which reads back as a blank inside the
// word; the joiners, which do steer the joining of letters, are kept.
constexpr std::string_view UNDRAWN[] = {"\xE2\x80\x8B", "\xE2\x81\xA0", "\xEF\xBB\xBF", "\xEF\xB8\x8E",
                                        "\xEF\xB8\x8F"};

bool is_separator_or_undrawn(std::string_view three) {
    if (three == LINE_SEPARATOR || three == PARAGRAPH_SEPARATOR) return true;
    for (const std::string_view undrawn : UNDRAWN)
        if (three == undrawn) return true;
    return false;
}

// Whether a text holds what the report text cleaning changes: a control
// character other than tab, line feed and carriage return, an encoded
// surrogate, U+FFFE or U+FFFF; or a line or paragraph separator or an
// invisible character that is not drawn.
bool needs_cleaning(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((c == 0xE2 || c == 0xEF) && is_separator_or_undrawn(text.substr(i, 3))) return true;
        if (c == 0xED && next >= 0xA0) return true;
        if (c == 0xEF && next == 0xBF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 2]) >= 0xBE)
            return true;
    }
    return false;
}

bool report_needs_cleaning(const Report& report, const std::string& title) {
    if (needs_cleaning(title)) return true;
    for (const Section& section : report) {
        if (needs_cleaning(section.title)) return true;
        for (const Block& block : section.blocks) {
            const bool dirty = std::visit(
                [](const auto& b) {
                    using B = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<B, Table>) {
                        if (needs_cleaning(b.title)) return true;
                        for (const std::string& h : b.headers)
                            if (needs_cleaning(h)) return true;
                        for (const Row& row : b.rows)
                            for (const Cell& cell : row) {
                                if (const auto* text = std::get_if<std::string>(&cell); text && needs_cleaning(*text))
                                    return true;
                                if (const auto* num = std::get_if<Num>(&cell); num && needs_cleaning(num->text))
                                    return true;
                            }
                        return false;
                    } else if constexpr (std::is_same_v<B, Image>) {
                        return needs_cleaning(b.caption);
                    } else {
                        return needs_cleaning(b.text);
                    }
                },
                block);
            if (dirty) return true;
        }
    }
    return false;
}

// A line or paragraph separator as the line feed it stands for (a table
// cell is broken into lines at line feeds and each drawn on one line, so
// the words after a separator left in it would not be drawn at all), and
// the invisible characters that are not drawn taken out.
void as_drawn(std::string& text) {
    if (text.find('\xE2') == std::string::npos && text.find('\xEF') == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view three = std::string_view(text).substr(i, 3);
        if ((text[i] == '\xE2' || text[i] == '\xEF') && is_separator_or_undrawn(three)) {
            if (three == LINE_SEPARATOR || three == PARAGRAPH_SEPARATOR) out += '\n';
            i += 2;
            continue;
        }
        out += text[i];
    }
    text = std::move(out);
}

void as_drawn(Report& report) {
    for (Section& section : report) {
        as_drawn(section.title);
        for (Block& block : section.blocks)
            std::visit(
                [](auto& b) {
                    using B = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<B, Table>) {
                        as_drawn(b.title);
                        for (std::string& h : b.headers) as_drawn(h);
                        for (Row& row : b.rows)
                            for (Cell& cell : row)
                                if (auto* text = std::get_if<std::string>(&cell)) as_drawn(*text);
                    } else if constexpr (std::is_same_v<B, Image>) {
                        as_drawn(b.caption);
                    } else {
                        as_drawn(b.text);
                    }
                },
                block);
    }
}

// The report as Word and Excel take it, cleaned by the report text rules,
// so that no control character is drawn with whatever symbol a font of the
// machine has for it, and as drawn: line feeds for the line and paragraph
// separators, no undrawn invisible characters. A report without such characters is not copied.
struct CleanReport {
    CleanReport(const Report& report, const std::string& title) {
        if (!report_needs_cleaning(report, title)) {
            shown = &report;
            shown_title = title;
            return;
        }
        cleaned = xml_safe(report);
        as_drawn(*cleaned);
        shown = &*cleaned;
        shown_title = xml_safe(title);
        as_drawn(shown_title);
    }
    std::optional<Report> cleaned;
    const Report* shown = nullptr;
    std::string shown_title;
};

// The writer into the file sink, which hands it the right-to-left runs
// drawn.
std::unique_ptr<QPdfWriter> make_pdf_writer(file::PdfFileSink* sink) {
    auto writer = std::make_unique<layout::ReadingOrderPdfWriter>(sink);
    detail::set_page(*writer);
    return writer;
}

std::unique_ptr<QPdfWriter> make_pdf_writer(const std::string& path) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    detail::set_page(*writer);
    return writer;
}

}  // namespace

namespace detail {

void log_text_layer(std::size_t unmended_maps, std::size_t unmarked_runs, const std::string& path) {
    const auto log = core::log::get("kelvara.reports.pdf");
    if (unmended_maps > 0)
        log->warn("{} of the PDF's font character maps left unmended: a reader may find tabs for spaces and "
                  "ligatures for letters in {}",
                  unmended_maps, logged_name(path));
    if (unmarked_runs > 0)
        log->warn("{} of the PDF's right-to-left or shaped runs left as they are drawn: a reader may find their "
                  "letters reversed or out of order in {}",
                  unmarked_runs, logged_name(path));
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

PageCount count_pages(const Report& original, const std::string& original_title) {
    pin_stand_in_font();
    const CleanReport clean(original, original_title);
    const Report& report = *clean.shown;
    const std::string& title = clean.shown_title;
    fonts::require_a_font(layout::detail::report_font(9));
    fonts::begin_boxes();
    fonts::give_boxes(fonts::uncovered_characters(report, title, layout::detail::report_font(9)));
    const auto writer = make_pdf_writer(std::string());
    const std::vector<layout::Item> items =
        layout::report_items(report, title, *writer, writer->width(), std::make_shared<std::vector<int>>());
    layout::Paginated paged =
        layout::paginate(items, writer->height(), contents_entries(plan_report(report).body).size());
    return {paged.pages.size(), std::move(paged.entry_pages)};
}

}  // namespace detail

namespace {

// The report's fonts made ready: a character that no font draws gets a box
// of its own, which the text layer maps to it; the reply still names it.
fonts::Coverage fonts_for(const Report& report, const std::string& title) {
    fonts::require_a_font(layout::detail::report_font(9));
    fonts::begin_boxes();
    fonts::Coverage covered = fonts::coverage(report, title, layout::detail::report_font(9));
    fonts::give_boxes(covered.missing);
    return covered;
}

// Opens the file the user gets: a full disk is told as such, every other
// refusal as a report not written.
void open_output(file::PdfOutputFile& output, const std::string& path) {
    if (const int err = output.open(); err != 0) {
        if (err == ENOSPC || err == EDQUOT) core::raise_os_error(err, path);
        detail::raise_not_written(path);
    }
}

// The engine's file that `writer` printed into `sink`, mended and written
// by qpdf; where qpdf cannot read it, the file as the engine wrote it,
// counted as left unmended, and logged.
std::string mended_file(std::unique_ptr<QPdfWriter>& writer, file::PdfFileSink& sink, detail::PartsDrawn& drawn,
                        const std::string& path) {
    // The file is whole only once the writer is gone.
    writer.reset();
    file::EngineFile engine = sink.take();
    std::vector<file::MendedPdf> one;
    one.emplace_back(std::move(engine.bytes), engine.layer);
    detail::add_mending(drawn, one.front());
    file::JoinedPdf written = file::join_pdf_parts(one);
    if (!written.damage) return std::move(written.bytes);
    core::log::get("kelvara.reports.pdf")
        ->warn("the PDF could not be mended ({}, at its byte {}): its text layer is left as drawn in {}",
               written.damage->what, written.damage->at, detail::logged_name(path));
    return one.front().bytes();
}

// Draws the pages: on this thread when the report is one part or its parts
// cannot be joined, else on the crew's threads into parts mended there and
// joined. The file, and what its text layer lacks.
detail::PartsDrawn draw_report(detail::PartCrew& crew, std::unique_ptr<QPdfWriter>& writer,
                               const layout::Paginated& paged, file::PdfFileSink& sink, const std::string& path) {
    if (!crew.one_part()) {
        detail::PartsDrawn drawn = crew.draw(paged);
        if (drawn.joined) return drawn;
    }
    // One part, or parts that could not be joined: the pages are drawn
    // here, with the writer's own items.
    const std::vector<layout::Item> own = crew.one_part() ? std::vector<layout::Item>{} : crew.items_on(*writer);
    const std::vector<layout::Item>& items = crew.one_part() ? crew.items() : own;
    detail::draw_pages(*writer, paged, 0, paged.pages.size(),
                       [&](std::size_t i) -> const layout::Item& { return items[i]; }, path);
    detail::PartsDrawn drawn;
    if (const auto* reading = dynamic_cast<const layout::ReadingOrderPdfWriter*>(writer.get()))
        drawn = detail::words_drawn(*reading);
    drawn.bytes = mended_file(writer, sink, drawn, path);
    return drawn;
}

// Adds each word as a piece for `why`, unless it is named already for that
// or for `named_for` (a reason that says more of it).
void name_once(std::vector<detail::Unsearchable>& named, const std::vector<QString>& words,
               detail::Unsearchable::Why why, std::optional<detail::Unsearchable::Why> named_for = std::nullopt) {
    for (const QString& word : words) {
        detail::Unsearchable piece{why, word.toStdString()};
        const auto known = [&](detail::Unsearchable::Why reason) {
            return std::find(named.begin(), named.end(), detail::Unsearchable{reason, piece.text}) != named.end();
        };
        if (!known(why) && !(named_for && known(*named_for))) named.push_back(std::move(piece));
    }
}

// The texts a search finds otherwise than typed: those of the report, then
// those the drawing found, each named once. A word a box splits is named
// for the box.
std::vector<detail::Unsearchable> unsearchable_words(std::vector<detail::Unsearchable> searched,
                                                     const detail::PartsDrawn& drawn) {
    using Why = detail::Unsearchable::Why;
    name_once(searched, drawn.unnamed_bare, Why::unnamed_without_actual_text);
    name_once(searched, drawn.unnamed, Why::unnamed_glyphs, Why::unnamed_without_actual_text);
    name_once(searched, drawn.split, Why::split_by_fonts, Why::split_by_box);
    name_once(searched, drawn.overreaching, Why::letters_overreach);
    name_once(searched, drawn.blanks_apart, Why::blank_drawn_apart);
    return searched;
}

}  // namespace

namespace detail {

namespace {
std::mutex names_in_log_guard;
std::map<std::string, std::string>& names_in_log() {
    static std::map<std::string, std::string> names;
    return names;
}
}  // namespace

std::string logged_name(const std::string& path) {
    const std::lock_guard<std::mutex> lock(names_in_log_guard);
    const auto it = names_in_log().find(path);
    return it == names_in_log().end() ? path : it->second;
}

void name_in_log(const char* path, const char* shown) {
    if (path == nullptr) return;
    const std::lock_guard<std::mutex> lock(names_in_log_guard);
    if (shown == nullptr || *shown == '\0') names_in_log().erase(path);
    else names_in_log()[path] = shown;
}

}  // namespace detail

PdfShortfalls write_pdf(const Report& original, const std::string& path, const std::string& original_title,
                         const api::ProgressSteps& steps) {
    detail::check_output_folder(path);
    // Refused here, not in the text code that cannot take a refusal.
    core::need_address_space(detail::LAYOUT_ROOM);
    pin_stand_in_font();
    const FontProbesDropped quiet;
    const CleanReport clean(original, original_title);
    const Report& report = *clean.shown;
    const std::string& title = clean.shown_title;
    fonts::Coverage covered = fonts_for(report, title);
    // Of the text as typed: cleaning it for the page takes out format
    // characters a search would look for. Read from the report alone, while
    // the pages are laid out and drawn.
    std::future<std::vector<detail::Unsearchable>> searched = std::async(
        std::launch::async, [&] { return detail::unsearchable_texts(original, original_title, covered.missing); });
    // The engine's file is mended once it is whole (see pdf_mended.h).
    file::PdfFileSink sink;
    sink.set_stand_ins(fonts::box_stand_ins());
    // And one that a font draws above U+FFFF is named by its glyph's outline.
    sink.set_drawn_outlines(layout::drawn_outlines(covered.shown_beyond_bmp));
    auto writer = make_pdf_writer(&sink);
    writer->setTitle(QString::fromStdString(title));
    writer->setCreator(QString::fromUtf8(kelvara::app_name));
    check_cancel();
    if (steps) steps("layout 1");
    // Measured and broken into pages once; the contents rows draw the pages
    // their headings landed on.
    const ReportPlan plan = plan_report(report);
    detail::PartCrew crew(plan, {path, title, fonts::box_stand_ins(), sink.drawn_outlines()}, *writer,
                          writer->width());
    layout::Paginated paged =
        layout::paginate(crew.items(), writer->height(), contents_entries(plan.body).size());
    crew.number_contents(std::move(paged.entry_pages));
    check_cancel();
    if (steps) steps("printing " + std::to_string(paged.pages.size()) + " pages");
    // Every byte goes through a device that sees the system's answers, so
    // that a full disk fails the export instead of leaving a cut-off file.
    file::PdfOutputFile output(path);
    open_output(output, path);
    detail::PartsDrawn drawn = draw_report(crew, writer, paged, sink, path);
    output.write(drawn.bytes);
    drawn.bytes = std::string();
    output.finish();
    detail::log_text_layer(drawn.unmended_maps, drawn.unmarked_runs, path);
    detail::check_written(path);
    std::u32string missing;
    for (const char32_t c : covered.missing)
        if (covered.colour_only.find(c) == std::u32string::npos) missing += c;
    return {std::move(missing), std::move(covered.colour_only), drawn.unmarked_runs, drawn.unmended_maps,
            unsearchable_words(searched.get(), drawn)};
}

}  // namespace kelvara::reports::pdf

extern "C" kelvara::reports::pdf::WritePdf kelvara_report_pdf_writer() {
    return static_cast<kelvara::reports::pdf::WritePdf>(&kelvara::reports::pdf::write_pdf);
}

extern "C" void kelvara_report_pdf_name_in_log(const char* path, const char* shown) {
    kelvara::reports::pdf::detail::name_in_log(path, shown);
}
