// The pieces of the Word report writer: measures in the units WordprocessingML
// wants, the markup of runs, paragraphs, pictures and tables, the fixed
// parts of the package, and its packing into the zip container. Internal to
// the writer; the tests reach the markup through these functions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/ooxml/block_deflate.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::detail::docx {

// --- measures -------------------------------------------------------------

// Lengths are held as whole English Metric Units, the fraction dropped, as
// Word's own tools hold them; twips and half-points are derived from that.
inline constexpr long long EMU_PER_CM = 360000;
inline constexpr long long EMU_PER_PT = 12700;
inline constexpr long long EMU_PER_TWIP = 635;
inline constexpr long long EMU_PER_INCH = 914400;

long long cm_to_emu(double cm);
long long pt_to_emu(double pt);
// Twips of a length, rounded to the nearest (ties to even).
long long emu_to_twips(long long emu);
// The half-point text of a font size: twice the points, fraction dropped
// ("13" for 6.8 pt, "15" for 7.5 and 7.6 pt, "17" for 8.5 pt).
std::string half_points(double pt);
// Twentieths of a point of a paragraph spacing.
std::string spacing_twips(double pt);

// The page: the blank document's US Letter sheet with the report's margins.
inline constexpr long long PAGE_WIDTH_TWIPS = 12240;
inline constexpr long long PAGE_HEIGHT_TWIPS = 15840;
inline constexpr double MARGIN_TOP_CM = 1.9;
inline constexpr double MARGIN_BOTTOM_CM = 1.8;
inline constexpr double MARGIN_SIDE_CM = 1.9;
// The width of one column of a new table of `columns` columns: the writing
// width between the margins shared out evenly, in twips.
long long column_width_twips(std::size_t columns);

// --- text ------------------------------------------------------------------

// Markup text: "&", "<" and ">" escaped; quotation marks stay.
std::string escape_text(std::string_view text);
// An attribute value: the same, and the double quotation mark as well.
std::string escape_attribute(std::string_view text);

// The content of one run for `text`: tabs become w:tab, each carriage
// return and each line feed a w:br, every other stretch a w:t that keeps
// its blanks when it begins or ends with white space. Empty for "".
std::string run_text(std::string_view text);
void append_run_text(std::string& out, std::string_view text);

// --- paragraphs ----------------------------------------------------------------

enum class Align { None, Left, Center, Right };
std::string_view align_word(Align align);  // "left", "center", "right"
Align align_from_word(std::string_view word);

// Run properties: each part written only when given, in schema order.
struct RunFormat {
    bool font = false;  // the report font on ascii and hAnsi
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::string color;  // empty: not set
    std::optional<double> size_pt;
};
std::string run_properties(const RunFormat& format);

struct ParagraphFormat {
    std::string style_id;  // empty: the default paragraph style
    bool keep_with_next = false;
    // Spacing attributes in the order given: after first when true.
    std::optional<double> space_after_pt;
    std::optional<double> space_before_pt;
    bool after_first = true;
    Align align = Align::None;
};
std::string paragraph_properties(const ParagraphFormat& format);

// One paragraph of one run (no run at all when `text` is empty and no run
// format is given).
std::string paragraph(const ParagraphFormat& paragraph_format, std::string_view text,
                      const std::optional<RunFormat>& run_format = std::nullopt);

// A "Normal" paragraph of one run in the report font with bold and italic
// always written, on or off: the cover lines, the notes and the contents
// title.
std::string styled(std::string_view text, double size_pt, std::string_view color, bool bold = false,
                   bool italic = false, Align align = Align::None, std::optional<double> space_after_pt = std::nullopt,
                   std::optional<double> space_before_pt = std::nullopt);

std::string page_break();
// The contents field with its placeholder, which Word replaces on update.
std::string contents_field();

// --- pictures ------------------------------------------------------------------

// Dots per inch of a PNG from its pHYs chunk; 72 without one.
std::pair<int, int> png_dpi(std::span<const std::uint8_t> png);
// The drawn size in EMU of a PNG shown `width_emu` wide, its height by the
// picture's own proportions at its resolution. ValueError when the bytes
// are no PNG whose size can be read.
std::pair<long long, long long> picture_extent(std::span<const std::uint8_t> png, long long width_emu);
// An inline drawing of the picture held by relationship `rel_id`.
std::string inline_picture(long long cx, long long cy, int drawing_id, std::string_view rel_id);

// --- tables -------------------------------------------------------------------

// The header row of a report table, marked to repeat on every page.
std::string header_row(const std::vector<std::string>& headers, long long column_twips);
std::string header_row(const std::vector<std::string>& headers, const std::vector<long long>& column_twips);
// The width a text takes in a cell at a font size, in twips, by the
// advances of the widest of the fonts that stand in for the report font,
// with the cell's side margins and a point to spare.
long long text_width_twips(std::string_view text, double size_pt, bool bold = false);
// The column widths of a report table, in twips: the writing width shared
// out evenly, except that a column gets the width of its widest number at
// the data font size, so that no number is broken across lines, and, when
// the table has room for it, the width of its longest word.
std::vector<long long> column_widths(const Table& table, double header_pt, double data_pt);
// The data rows: every row `columns` cells wide, striped from the second,
// in the report font at `size_pt`, aligned per column; number cells do
// not wrap.
std::string data_rows(const std::vector<Row>& rows, std::size_t columns, const std::vector<Align>& align,
                      double size_pt, const std::vector<long long>& column_twips);
// The same, appended to `out` (a large report's body is built in place).
void append_data_rows(std::string& out, const std::vector<Row>& rows, std::size_t columns,
                      const std::vector<Align>& align, double size_pt, const std::vector<long long>& column_twips);
// A whole report table: properties, grid, header row and data rows.
std::string report_table(const Table& table);
void append_report_table(std::string& out, const Table& table);
// Font size of a table's header cells and of its data cells.
double header_font_size(std::size_t columns);
double data_font_size(std::size_t columns, std::size_t rows);
// The two-column cover table of label and value rows.
std::string cover_table(const std::vector<std::pair<std::string, std::string>>& rows);

// --- the body -----------------------------------------------------------------

// One piece of the document body: markup made while the report was walked,
// or a report table, whose markup (nearly all of a large body) is made only
// as the document is packed.
struct BodyPiece {
    std::string markup;
    const Table* table = nullptr;  // set: the piece is this table's markup
};
using Body = std::vector<BodyPiece>;

// The markup of document.xml before the body's blocks and after them.
std::string document_head();
std::string document_tail();
// The whole document.xml in one string, the tables made one after another.
std::string document_xml(const Body& body);

// The text of document.xml handed out in order as it is read, the tables'
// markup made ahead of the reader by up to `workers` threads, each table
// into its own chunk, a bounded number of pieces ahead. With no workers the
// reader makes each table itself. A read that reaches a table checks the
// cancel request first (ExportCancelled); an error of a worker reaches the
// reader at that worker's table. The destructor stops and joins the
// workers. `body` and the tables it names must outlive the stream.
class DocumentStream {
public:
    DocumentStream(const Body& body, unsigned workers);
    ~DocumentStream();
    DocumentStream(const DocumentStream&) = delete;
    DocumentStream& operator=(const DocumentStream&) = delete;
    // Copies up to `size` further bytes into `out`; 0 once all is read.
    std::size_t read(char* out, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Worker threads for the tables of a body: one fewer than the machine's
// cores, at most eight, and none beyond the body's tables.
unsigned markup_workers(const Body& body);

// word/document.xml of a body, deflated on several threads as it is made
// (nearly all of a large report's export is making and compressing it); a
// cancel is seen at the next table.
DeflatedStream deflate_document(const Body& body);

// --- package ------------------------------------------------------------------

struct MediaFile {
    std::string rel_id;
    std::string name;  // "image1.png"
    std::vector<std::uint8_t> bytes;
};

struct PackageContent {
    std::string title;
    std::string created_utc;  // "YYYY-MM-DDTHH:MM:SSZ"
    DeflatedStream document;  // word/document.xml, deflated
    std::vector<MediaFile> media;
};

// The body of the report's document and its pictures, from a report whose
// texts are already made safe for XML; the body names the report's tables.
struct BuiltDocument {
    Body body;
    std::vector<MediaFile> media;
};
BuiltDocument build_document(const Report& clean, const std::string& clean_title);

std::string styles_xml();
std::string settings_xml();
std::string header_xml();
std::string footer_xml();
std::string core_xml(std::string_view title, std::string_view created_utc);

// How the writer's refusals name the package.
inline constexpr std::string_view PACKAGE_NAME = "Word document";

// Writes the whole .docx file into the open file descriptor `fd`; errors of
// the file name `shown`.
void pack(const PackageContent& content, int fd, const std::string& shown);

}  // namespace kelvara::reports::detail::docx
