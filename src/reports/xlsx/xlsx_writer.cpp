#include "reports/xlsx/xlsx_writer.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <ctime>
#include <unordered_map>

#include "config/version.h"
#include "core/base/errors.h"
#include "core/base/utf8.h"
#include "reports/common/export_common.h"
#include "reports/ooxml/ooxml_parts.h"
#include "reports/ooxml/ooxml_zip.h"
#include "reports/xlsx/xlsx_parts.h"
#include "reports/xlsx/xlsx_sheet_maker.h"

namespace kelvara::reports {
namespace {

namespace xlsx = detail::xlsx;

// The C library's Unicode case table, whatever locale the program runs in.
locale_t unicode_locale() {
    static const locale_t loc = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

// ---- Planning the workbook ---------------------------------------------------

std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// Walks a table as its sheet will be written: numbers the shared strings
// in their order of first use, notes the formats in use and tells of the
// texts too long for a cell.
class Planner {
public:
    Planner(xlsx::WorkbookPlan& plan, std::unordered_map<std::string_view, std::uint32_t>& numbers)
        : plan_(plan), numbers_(numbers) {}

    void plan(xlsx::SheetPlan& sheet) {
        sheet_ = &sheet;
        splits_ = 0;
        first_.clear();
        xlsx::walk_table(sheet, *this);
        if (splits_ == 0) return;
        std::string note = first_ + " an Excel cell holds, and continues in the cells beside it";
        if (!sheet.continued.empty()) {
            const std::size_t n = sheet.table->headers.size();
            const std::size_t last = xlsx::table_columns(sheet) - 1;
            note += last == n ? " (column " + xlsx::column_letters(n)
                              : " (columns " + xlsx::column_letters(n) + " to " + xlsx::column_letters(last);
            note += ", headed \"" + std::string(xlsx::CONTINUED) + "\")";
        }
        note += ".";
        if (splits_ > 1) note += " So do " + grouped(splits_ - 1) + " more texts of this sheet.";
        plan_.notes.push_back(std::move(note));
    }

    void row(std::size_t) {}
    void blank(std::size_t, std::size_t, int style) { use(style); }
    void number(std::size_t, std::size_t, int style, double) { use(style); }
    void text(std::size_t, std::size_t, int style, std::string_view text) {
        use(style);
        ++plan_.text_cells;
        auto found = numbers_.find(text);
        if (found == numbers_.end()) {
            // Kept here: a printed number's text lasts only while it is walked.
            const std::string_view kept = plan_.owned.emplace_back(text);
            found = numbers_.emplace(kept, static_cast<std::uint32_t>(plan_.shared.size())).first;
            plan_.shared.push_back(kept);
        }
        sheet_->texts.push_back(found->second);
    }
    void split(std::size_t r, std::size_t c, std::string_view text, const xlsx::TextPlace& place) {
        if (splits_++ > 0) return;
        first_ = "Sheet '" + sheet_->name + "', row " + std::to_string(r + 1) + ", column " + xlsx::column_letters(c);
        if (!place.column_name.empty()) first_ += " (" + std::string(place.column_name) + ")";
        if (!place.field.empty()) first_ += ", field '" + std::string(place.field) + "'";
        first_ += ": the text has " + grouped(core::utf8_length(text)) + " characters, more than the " +
                  grouped(xlsx::CELL_UNITS);
    }
    void measure(std::size_t, const Cell&) {}

private:
    void use(int style) { plan_.last_style = std::max(plan_.last_style, style); }

    xlsx::WorkbookPlan& plan_;
    std::unordered_map<std::string_view, std::uint32_t>& numbers_;
    xlsx::SheetPlan* sheet_ = nullptr;
    std::size_t splits_ = 0;
    std::string first_;
};

xlsx::WorkbookPlan plan_workbook(const Report& report) {
    xlsx::WorkbookPlan plan;
    detail::SheetNames names;
    for (const Section& section : report) {
        for (const Block& block : section.blocks) {
            const auto* table = std::get_if<Table>(&block);
            if (table == nullptr) continue;
            check_cancel();
            const std::string caption = table->title.empty() ? section.title : table->title;
            std::vector<xlsx::SheetPlan> sheets = xlsx::table_sheets(*table, caption);
            for (xlsx::SheetPlan& sheet : sheets) sheet.name = names.take(caption);
            if (sheets.size() > 1) {
                std::string note = "The table '" + caption + "' has " + grouped(table->rows.size()) +
                                   " rows, more than the " + grouped(xlsx::SHEET_DATA_ROWS) +
                                   " an Excel sheet holds below its caption and headers; it continues on the sheet";
                note += sheets.size() > 2 ? "s " : " ";
                for (std::size_t i = 1; i < sheets.size(); ++i)
                    note += (i > 1 ? ", '" : "'") + sheets[i].name + "'";
                plan.notes.push_back(note + ".");
            }
            for (xlsx::SheetPlan& sheet : sheets) plan.sheets.push_back(std::move(sheet));
        }
    }
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    Planner planner(plan, numbers);
    for (xlsx::SheetPlan& sheet : plan.sheets) {
        check_cancel();
        planner.plan(sheet);
    }
    if (plan.sheets.empty()) {
        xlsx::SheetPlan& sheet = plan.sheets.emplace_back();
        sheet.name = "Empty";
        plan.shared.push_back(xlsx::NO_TABLES);
        plan.text_cells = 1;
    }
    return plan;
}

// Writes the workbook into `file`; errors of the file name `target`. The
// cancel request is looked at before each table is planned and each sheet
// is packed (a long table's sheet looks every few thousand rows), and once
// more before the package is closed.
int write_workbook(const Report& report, const std::string& file, const std::string& title,
                   const std::string& target, const SheetProgress& progress, const ExportNote& note) {
    const xlsx::WorkbookPlan plan = plan_workbook(report);
    const bool tables = plan.sheets.front().table != nullptr;
    const std::size_t count = plan.sheets.size();
    const bool shared = !plan.shared.empty();

    detail::ooxml::PackageFile out(file, target);
    detail::ooxml::ZipWriter zip(out.fd(), target, std::string(xlsx::PACKAGE_NAME));
    zip.add("[Content_Types].xml", xlsx::content_types_xml(count, shared));
    zip.add("_rels/.rels", detail::ooxml::package_rels_xml("xl/workbook.xml"));
    zip.add("xl/_rels/workbook.xml.rels", xlsx::workbook_rels_xml(count, shared));
    {
        xlsx::SheetMaker maker(plan, xlsx::sheet_workers(count));
        // The steps come often enough for a progress bar, never per sheet of a
        // workbook of thousands.
        const std::size_t every = std::max<std::size_t>(1, count / 200);
        for (std::size_t i = 0; i < count; ++i) {
            check_cancel();
            zip.add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", maker.take(i));
            if (progress && ((i + 1) % every == 0 || i + 1 == count)) progress(i + 1, count);
        }
    }
    check_cancel();
    zip.add("xl/workbook.xml", xlsx::workbook_xml(plan));
    if (shared) zip.add("xl/sharedStrings.xml", xlsx::shared_strings_xml(plan));
    zip.add("xl/theme/theme1.xml", xlsx::THEME_XML);
    zip.add("xl/styles.xml", xlsx::styles_xml(plan.last_style));
    zip.add("docProps/core.xml", xlsx::core_xml(title, app_name, std::time(nullptr)));
    zip.add("docProps/app.xml", xlsx::app_xml());
    check_cancel();
    zip.finish();
    out.close();
    if (note)
        for (const std::string& line : plan.notes) note(line);
    return tables ? static_cast<int>(count) : 0;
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

// A sheet name holds no control character (C0, DEL or C1): a reader turns
// a line break in the workbook's sheet list into a blank while the names
// that point at the sheet keep it, and they no longer meet. Controls
// inside the name become one blank a run, those at its ends go.
namespace {
std::string without_controls(std::string_view base) {
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < base.size();) {
        const core::Utf8Char ch = core::decode_utf8(base, i, core::TEXT_WITH_SURROGATES);
        const char32_t c = ch.value;
        if (ch.ok() && (c < 0x20 || (c >= 0x7F && c <= 0x9F))) {
            gap = !out.empty();
        } else {
            if (gap) out += ' ';
            gap = false;
            out.append(base.substr(i, ch.size));
        }
        i += ch.size;
    }
    return out;
}

// What a name cut at a word may not end in: the blank before the word left
// out, and a dash, middle dot or comma that joined it to the words before.
bool dangles(char32_t c) {
    return c == U' ' || c == U'-' || c == 0x2013 || c == 0x2014 || c == 0x00B7 || c == U',' || c == U';';
}

// The first `room` characters of text, cut back to the end of its last
// whole word where the cut falls inside a word; a first word longer than
// the room is cut where the room ends.
std::string_view cut_at_word(std::string_view text, std::size_t room) {
    const std::string_view piece = core::first_chars(text, room);
    if (piece.size() == text.size()) return piece;
    std::size_t end = piece.size();
    // Inside a word: back to the blank before it.
    if (text[piece.size()] != ' ') {
        const std::size_t blank = piece.rfind(' ');
        if (blank == std::string_view::npos || blank == 0) return piece;
        end = blank;
    }
    std::string_view cut = piece.substr(0, end);
    while (!cut.empty()) {
        const std::size_t before = core::last_chars(cut, 1).size();
        const core::Utf8Char last = core::decode_utf8(cut, cut.size() - before, core::TEXT_WITH_SURROGATES);
        if (!last.ok() || !dangles(last.value)) break;
        cut.remove_suffix(before);
    }
    return cut.empty() ? piece : cut;
}

}  // namespace

std::string SheetNames::take(std::string_view base) {
    std::string clean;
    for (char ch : without_controls(base))
        if (std::string_view("[]:*?/\\").find(ch) == std::string_view::npos) clean += ch;

    for (int number = 1;; ++number) {
        const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
        std::string_view cut = cut_at_word(clean, 31 - suffix.size());
        while (!cut.empty() && cut.front() == '\'') cut.remove_prefix(1);
        while (!cut.empty() && cut.back() == '\'') cut.remove_suffix(1);
        std::string name = (cut.empty() ? std::string("Sheet") : std::string(cut)) + suffix;
        std::string lower = unicode_lower(name);
        if (lower != "history" && used_.insert(std::move(lower)).second) return name;
    }
}

}  // namespace detail

int export_xlsx(const Report& report, const std::string& path, const std::string& title,
                const SheetProgress& progress, const ExportNote& note) {
    const Report clean = xml_safe(report);
    const std::string clean_title = xml_safe(title);
    int sheets = 0;
    write_replacing(path, [&](const std::string& temp_path) {
        sheets = write_workbook(clean, temp_path, clean_title, path, progress, note);
    });
    return sheets;
}

int write_xlsx_file(const Report& report, const std::string& file, const std::string& shown,
                    const std::string& title, const SheetProgress& progress, const ExportNote& note) {
    return write_workbook(xml_safe(report), file, xml_safe(title), shown, progress, note);
}

}  // namespace kelvara::reports
