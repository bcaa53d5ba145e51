#include "reports/xlsx_writer.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wctype.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/base/utf8.h"
#include "reports/export_common.h"

namespace kelvara::reports {
namespace {

// The C library's Unicode case table, whatever locale the program runs in.
locale_t unicode_locale() {
    static const locale_t loc = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

// ---- Writing through libxlsxwriter -----------------------------------------

// libxlsxwriter answers with error codes; the writer turns each refusal into
// an error that stops the export, so a workbook is never reported written
// when a cell of it was not.
void check(lxw_error err, std::string_view what) {
    if (err != LXW_NO_ERROR) throw core::ValueError(std::string(what) + ": " + lxw_strerror(err));
}

struct WorkbookFree {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

lxw_color_t rgb(std::string_view hex) { return static_cast<lxw_color_t>(std::stoul(std::string(hex), nullptr, 16)); }

// The four cell formats of a workbook, made once and shared by every sheet.
struct Formats {
    lxw_format* title;
    lxw_format* header;
    lxw_format* body;
    lxw_format* striped;
};

void set_font(lxw_format* f, double size, bool bold) {
    format_set_font_name(f, std::string(palette::FONT).c_str());
    format_set_font_size(f, size);
    if (bold) format_set_bold(f);
}

void set_edges(lxw_format* f) {
    format_set_border(f, LXW_BORDER_THIN);
    format_set_border_color(f, rgb(palette::CELL_EDGE));
}

Formats make_formats(lxw_workbook* wb) {
    Formats fm{workbook_add_format(wb), workbook_add_format(wb), workbook_add_format(wb), workbook_add_format(wb)};
    set_font(fm.title, 12, true);
    format_set_font_color(fm.title, rgb("FFFFFF"));
    format_set_pattern(fm.title, LXW_PATTERN_SOLID);
    format_set_bg_color(fm.title, rgb(palette::BRAND));
    format_set_align(fm.title, LXW_ALIGN_VERTICAL_CENTER);

    set_font(fm.header, 9, true);
    format_set_font_color(fm.header, rgb("1F3648"));
    format_set_pattern(fm.header, LXW_PATTERN_SOLID);
    format_set_bg_color(fm.header, rgb(palette::HEAD_BG));
    set_edges(fm.header);
    format_set_align(fm.header, LXW_ALIGN_CENTER);
    format_set_align(fm.header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(fm.header);

    for (lxw_format* f : {fm.body, fm.striped}) {
        set_font(f, 9, false);
        set_edges(f);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(f);
    }
    format_set_pattern(fm.striped, LXW_PATTERN_SOLID);
    format_set_bg_color(fm.striped, rgb(palette::STRIPE));
    return fm;
}

// libxlsxwriter adds a cell's padding to the width it is given; this asks
// for the width that comes out as exactly `chars` in the file. The nudge
// keeps the library's truncation to 1/256 from landing one step short.
double library_width(int chars) {
    constexpr double digit_px = 7.0, padding_px = 5.0;
    return (chars * digit_px - padding_px) / digit_px + 1e-9;
}

// ---- Texts longer than a cell holds -----------------------------------------

// The most characters a spreadsheet cell holds (Excel's limit, which the
// library enforces too, but with a message that names no place).
constexpr std::size_t MAX_CELL_CHARS = 32767;

std::string column_letters(lxw_col_t c) {
    std::string letters;
    for (unsigned long n = static_cast<unsigned long>(c) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Where a cell lies, for the message: the sheet, the row and column as the
// spreadsheet numbers them, what the column holds and, in a table of items
// and their values, the item the value belongs to.
struct CellPlace {
    const std::string& sheet;
    lxw_row_t row;
    lxw_col_t col;
    std::string column_name;
    std::string field;
};

void check_length(std::string_view text, const CellPlace& place) {
    const std::size_t length = core::utf8_length(text);
    if (length <= MAX_CELL_CHARS) return;
    std::string where = "Sheet '" + place.sheet + "', row " + std::to_string(place.row + 1) + ", column " +
                        column_letters(place.col);
    if (!place.column_name.empty()) where += " (" + place.column_name + ")";
    if (!place.field.empty()) where += ", field '" + place.field + "'";
    throw core::ValueError(where + ": the text has " + std::to_string(length) + " characters, more than the " +
                           std::to_string(MAX_CELL_CHARS) + " an Excel cell holds; shorten it.");
}

// The text a cell is written as, when it is written as text.
std::optional<std::string_view> text_of(const Cell& cell, const std::string& printed) {
    if (const auto* text = std::get_if<std::string>(&cell)) return std::string_view(*text);
    if (const auto* num = std::get_if<Num>(&cell)) {
        if (!std::isfinite(num->raw)) return std::string_view(num->text);
    } else if (const auto* real = std::get_if<double>(&cell)) {
        if (!std::isfinite(*real)) return std::string_view(printed);
    }
    return std::nullopt;
}

// A spreadsheet holds real numbers only when they are finite; any other
// goes in as its printed text rather than as a number no reader accepts.
void write_cell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Cell& cell, lxw_format* fmt) {
    const auto number_or_text = [&](double v, const std::string& text) {
        return std::isfinite(v) ? worksheet_write_number(ws, r, c, v, fmt)
                                : worksheet_write_string(ws, r, c, text.c_str(), fmt);
    };
    const lxw_error err = std::visit(
        [&](const auto& v) -> lxw_error {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return worksheet_write_blank(ws, r, c, fmt);
            else if constexpr (std::is_same_v<T, Num>) return number_or_text(v.raw, v.text);
            else if constexpr (std::is_same_v<T, std::string>) return worksheet_write_string(ws, r, c, v.c_str(), fmt);
            else if constexpr (std::is_same_v<T, std::int64_t>) return worksheet_write_number(ws, r, c, static_cast<double>(v), fmt);
            else return number_or_text(v, cell_text(cell));
        },
        cell);
    check(err, "A table cell cannot be written");
}

void write_table_sheet(lxw_workbook* wb, const Formats& fm, const Table& table, const std::string& caption,
                       detail::SheetNames& names) {
    const std::string name = names.take(caption);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
    if (ws == nullptr) throw core::ValueError("The sheet '" + name + "' cannot be added to the workbook.");
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);

    const std::size_t n = table.headers.size();
    const lxw_col_t last_col = static_cast<lxw_col_t>(std::max<std::size_t>(n, 1) - 1);

    check_length(caption, {name, 0, 0, "the caption", ""});
    if (n > 1)
        check(worksheet_merge_range(ws, 0, 0, 0, last_col, caption.c_str(), fm.title), "The caption cannot be written");
    else
        check(worksheet_write_string(ws, 0, 0, caption.c_str(), fm.title), "The caption cannot be written");
    worksheet_set_row(ws, 0, 24, nullptr);

    for (lxw_col_t c = 0; c <= last_col; ++c) {
        const char* text = c < n ? table.headers[c].c_str() : "";
        check_length(text, {name, 1, c, "the header", ""});
        check(worksheet_write_string(ws, 1, c, text, fm.header), "A header cannot be written");
    }
    worksheet_set_row(ws, 1, 28, nullptr);

    std::vector<std::size_t> longest(n);
    for (std::size_t c = 0; c < n; ++c) longest[c] = core::utf8_length(table.headers[c]);

    for (std::size_t k = 0; k < table.rows.size(); ++k) {
        const Row& row = table.rows[k];
        const auto r = static_cast<lxw_row_t>(2 + k);
        lxw_format* fmt = k % 2 == 1 ? fm.striped : fm.body;
        for (lxw_col_t c = 0; c <= last_col; ++c) {
            if (c < n && c < row.size()) {
                const std::string printed = std::holds_alternative<double>(row[c]) ? cell_text(row[c]) : "";
                if (const auto text = text_of(row[c], printed)) {
                    // In a table of items and values the first cell names the item.
                    const auto* item = n == 2 && c == 1 ? std::get_if<std::string>(&row[0]) : nullptr;
                    check_length(*text, {name, r, c, table.headers[c], item ? *item : ""});
                }
                write_cell(ws, r, c, row[c], fmt);
                longest[c] = std::max(longest[c], core::utf8_length(cell_text(row[c])));
            } else {
                check(worksheet_write_blank(ws, r, c, fmt), "A table cell cannot be written");
            }
        }
    }

    for (std::size_t c = 0; c < n; ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        worksheet_set_column(ws, col, col, library_width(detail::column_width(longest[c])), nullptr);
    }
    worksheet_freeze_panes(ws, 2, 0);
    if (!table.rows.empty())
        check(worksheet_autofilter(ws, 1, 0, static_cast<lxw_row_t>(1 + table.rows.size()), last_col),
              "The filter cannot be set");
    check(worksheet_repeat_rows(ws, 0, 1), "The print titles cannot be set");
    if (n > 5) worksheet_set_landscape(ws);
    else worksheet_set_portrait(ws);
    worksheet_fit_to_pages(ws, 1, 0);
}

// The packed workbook in memory. libxlsxwriter prints its own complaints
// on standard error and answers a refused write with a zip error that
// names no cause; packed here, the workbook never meets the target's disk
// in the library, and its bytes reach the file through checked writes of
// our own, whose refusals the file-safety layer words for the user.
class PackedInMemory {
public:
    PackedInMemory() : fd_(::memfd_create("kelvara-workbook", MFD_CLOEXEC)) {}
    ~PackedInMemory() {
        if (fd_ >= 0) ::close(fd_);
    }
    PackedInMemory(const PackedInMemory&) = delete;
    PackedInMemory& operator=(const PackedInMemory&) = delete;

    // Where the library packs the workbook: the memory file, or `file`
    // itself where the system makes none.
    std::string library_path(const std::string& file) const {
        return fd_ >= 0 ? "/proc/self/fd/" + std::to_string(fd_) : file;
    }

    // Copies the packed bytes into `file`; the operating-system error of a
    // refused open, write or close names `target`.
    void copy_to(const std::string& file, const std::string& target) const {
        if (fd_ < 0) return;
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
        if (out < 0) core::raise_os_error(errno, target);
        std::array<char, 1 << 16> buf;
        off_t at = 0;
        int err = 0;
        while (err == 0) {
            const ssize_t n = ::pread(fd_, buf.data(), buf.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) err = errno;
            if (n <= 0) break;
            at += n;
            for (ssize_t done = 0; err == 0 && done < n;) {
                const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) err = w < 0 ? errno : ENOSPC;
                else done += w;
            }
        }
        if (::close(out) != 0 && errno != EINTR && err == 0) err = errno;
        if (err != 0) core::raise_os_error(err, target);
    }

private:
    int fd_;
};

void write_workbook(const Report& report, const std::string& file, const std::string& title,
                    const std::string& target, int& sheets) {
    const PackedInMemory packed;
    WorkbookPtr wb(workbook_new(packed.library_path(file).c_str()));
    if (!wb) throw core::ValueError("The workbook cannot be started.");

    const std::string author(app_name);
    lxw_doc_properties props{};
    props.title = const_cast<char*>(title.c_str());
    props.author = const_cast<char*>(author.c_str());  // also the last one to modify it
    check(workbook_set_properties(wb.get(), &props), "The workbook properties cannot be set");

    const Formats fm = make_formats(wb.get());
    detail::SheetNames names;
    sheets = 0;
    for (const Section& section : report) {
        for (const Block& block : section.blocks) {
            const auto* table = std::get_if<Table>(&block);
            if (table == nullptr) continue;
            check_cancel();
            write_table_sheet(wb.get(), fm, *table, table->title.empty() ? section.title : table->title, names);
            ++sheets;
        }
    }
    if (sheets == 0) {
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), "Empty");
        if (ws == nullptr) throw core::ValueError("The sheet 'Empty' cannot be added to the workbook.");
        check(worksheet_write_string(ws, 0, 0, "(no tables in the selected sections)", nullptr),
              "The placeholder cannot be written");
    }

    errno = 0;
    const lxw_error err = workbook_close(wb.release());  // frees the workbook whatever the outcome
    if (err == LXW_ERROR_CREATING_XLSX_FILE && errno != 0) core::raise_os_error(errno, target);
    check(err, "The workbook cannot be written");
    packed.copy_to(file, target);
}

}  // namespace

namespace detail {

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const core::Utf8Char ch = core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES);
        const char32_t c = ch.value;
        const std::size_t at = i;
        i += ch.size;
        if (!ch.ok()) {
            out += text[at];  // a stray byte
        } else if (c == 0x130) {
            out += "i\u0307";  // capital I with dot: the one letter whose lower case is two
        } else {
            const locale_t loc = unicode_locale();
            core::append_utf8(out, loc ? static_cast<std::uint32_t>(::towlower_l(static_cast<wint_t>(c), loc)) : c);
        }
    }
    return out;
}

int column_width(std::size_t length) {
    return static_cast<int>(std::min<std::size_t>(36, std::max<std::size_t>(11, length + 2)));
}

std::string SheetNames::take(std::string_view base) {
    std::string clean;
    for (char ch : base)
        if (std::string_view("[]:*?/\\").find(ch) == std::string_view::npos) clean += ch;
    const std::string_view stem = core::first_chars(clean, 28);

    for (int number = 1;; ++number) {
        const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
        std::string_view cut = core::first_chars(stem, 31 - suffix.size());
        while (!cut.empty() && cut.front() == '\'') cut.remove_prefix(1);
        while (!cut.empty() && cut.back() == '\'') cut.remove_suffix(1);
        std::string name = (cut.empty() ? std::string("Sheet") : std::string(cut)) + suffix;
        std::string lower = unicode_lower(name);
        if (lower != "history" && used_.insert(std::move(lower)).second) return name;
    }
}

}  // namespace detail

int export_xlsx(const Report& report, const std::string& path, const std::string& title) {
    const Report clean = xml_safe(report);
    const std::string clean_title = xml_safe(title);
    int sheets = 0;
    write_replacing(path, [&](const std::string& temp_path) {
        write_workbook(clean, temp_path, clean_title, path, sheets);
    });
    return sheets;
}

int write_xlsx_file(const Report& report, const std::string& file, const std::string& shown,
                    const std::string& title) {
    int sheets = 0;
    write_workbook(xml_safe(report), file, xml_safe(title), shown, sheets);
    return sheets;
}

}  // namespace kelvara::reports
