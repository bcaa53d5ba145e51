// What every report document writer shares: the palette and font of every
// report, the font size of a data table, the logo file, the cancel test,
// the cleaning of text for XML, the number test and column alignment of
// report tables, the fitting of a picture into a box, and the one road by
// which a writer's file takes the place of an older one.
//
// Stateless apart from the logo path, which a program sets once at start;
// any thread may call these.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/content/report_model.h"

namespace kelvara::reports {

// Colours: six upper-case hexadecimal digits without "#"; the HTML puts "#"
// in front, Word and the workbook take the digits as they are.
namespace palette {
inline constexpr std::string_view INK = "24313A";
inline constexpr std::string_view BRAND = "1F4E79";
inline constexpr std::string_view BRAND_SOFT = "334E62";
inline constexpr std::string_view MUTED = "5F6D78";
inline constexpr std::string_view RULE = "9FB3C2";
inline constexpr std::string_view HEAD_BG = "D9E6F2";
inline constexpr std::string_view STRIPE = "F4F7F9";
inline constexpr std::string_view CELL_EDGE = "B5C1CA";
// The one font family of every report. Documents name it as it stands;
// where this machine draws (the PDF), fontconfig stands DejaVu Sans in.
inline constexpr std::string_view FONT = "Segoe UI";
}  // namespace palette

// The font size of a data table in the HTML and the PDF: small for wide
// tables, a little larger for long ones, else the normal size.
namespace detail {
std::string_view table_font_size(std::size_t header_count, std::size_t row_count);
}  // namespace detail

// The report logo: resources/images/logo.png beside the folder of the
// running program (as the steel-shape table is found), unless set. Whether
// the file exists is for the writers to ask.
std::string logo_path();
void set_logo_path(std::string path);  // empty: back to the default

// ExportCancelled "The export was cancelled." when the process-wide cancel
// request is set; it is only read, never cleared.
void check_cancel();

// Text made safe for XML: vertical tab and form feed become line feeds,
// then U+0000-U+0008, U+000E-U+001F, U+FFFE, U+FFFF and encoded surrogates
// (U+D800-U+DFFF) are removed. Tab, line feed and carriage return stay.
std::string xml_safe(std::string_view text);
// The whole report with every text cleaned (keys, titles, paragraphs,
// headers, text cells, captions, the printed text of Num cells); numbers and
// picture bytes unchanged.
Report xml_safe(const Report& report);

// The words of a text (between blanks, tabs and line breaks) that hold a
// character xml_safe removes, which no document may hold: a report names
// them, as they are left out of it. Each once, in the order they stand.
std::vector<std::string> words_with_removed_characters(std::string_view text);
// Those of the report's title and every text of the report, each once.
std::vector<std::string> words_with_removed_characters(const Report& report, const std::string& title);

// Whether a cell is a number for column alignment: a Num, a whole number or
// a real. Text that looks like a number is not.
bool is_number(const Cell& cell);

// One alignment word per header: "left", "center" or "right". A column is
// numeric when every cell that reaches it is a number, none, "" or "—" and
// at least one is a number; numeric columns are "right" in tables of 8 or
// more headers, else "center".
std::vector<std::string> column_alignment(const std::vector<std::string>& headers, const std::vector<Row>& rows);

// The pixel size of a PNG from its IHDR chunk; (0, 0) for anything else.
std::pair<std::uint32_t, std::uint32_t> png_size(std::span<const std::uint8_t> data);

// The box a Word report fits a figure into; the PDF report's box is a
// little larger.
inline constexpr double FIGURE_MAX_WIDTH_CM = 17.1;
inline constexpr double FIGURE_MAX_HEIGHT_CM = 11.5;

// The displayed size of a picture fitted into a box (any unit), never
// enlarged; (max_w truncated, 0) when the bytes are no PNG. Each side at
// least 1, halves rounded to even.
std::pair<long long, long long> fit_picture(std::span<const std::uint8_t> png, double max_w, double max_h);

// Writes a document through a new, uniquely named temporary file in the
// target's folder and puts it in the target's place in one rename, so that
// a failed or cancelled write leaves an older file whole and a success
// always means a new file. `write` gets the temporary path and must leave a
// complete file there; any error it raises removes the temporary file and
// reaches the caller. File-system failures are worded as the project file's
// are (core/file_safety), naming the target, never the temporary file. The
// target is checked and the temporary file made and put in place as the
// atomic writer does (core/file_safety/target_file.h); the path `write`
// gets reaches the temporary file through its open descriptor, so that it
// is that file whatever happens to the folders meanwhile.
void write_replacing(const std::string& path, const std::function<void(const std::string& temp_path)>& write);
// The same, handing `write` the temporary file's open descriptor too (for
// a child process that writes it).
void write_replacing_through(const std::string& path,
                             const std::function<void(int temp_fd, const std::string& temp_path)>& write);

}  // namespace kelvara::reports
