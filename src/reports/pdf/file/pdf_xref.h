// The one reader of a PDF file's structure: the pointer after its last
// "startxref", the cross-reference table it names and the trailer after
// it, back through each trailer's /Prev to the first section (an
// incremental update adds a section so), and by them each object and its
// stream. The file sink moves a file's offsets and marks its pages by it,
// and the tests check written files by it.
//
// It reads the tables in their classic form, the one the PDF engine
// writes. What it cannot read is damage, told by where it is and what is
// wrong: a file cut short, a pointer or an entry that misses its object, a
// section out of shape, a /Prev that leaves the file or loops, a stream
// whose /Length does not end at its "endstream", a cross-reference stream.
// It never guesses past damage, as a viewer that rebuilds the table does,
// since the writer edits bytes at the offsets the table gives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::file {

// Where the file is not as its structure says (an offset of the file), and
// what is wrong.
struct PdfDamage {
    std::size_t at = 0;
    std::string what;
};

// The white space of PDF syntax.
bool is_pdf_space(char c);
// Whether `s` is one or more decimal digits.
bool all_digits(std::string_view s);

// The number after the last "startxref" of `text`: where the keyword and
// the number's digits are, and the offset it names.
struct XrefPointer {
    std::size_t key = 0;   // where "startxref" begins
    std::size_t from = 0;  // the number's digits, [from, to)
    std::size_t to = 0;
    std::size_t table = 0;
};
std::optional<XrefPointer> find_startxref(std::string_view text);

// One object's line of a section.
struct XrefEntry {
    std::size_t number = 0;
    std::size_t offset = 0;   // where an object in use begins
    unsigned generation = 0;
    bool in_use = false;
    std::size_t field = 0;    // where the entry's ten digits of offset begin
};

// A section and its trailer.
struct XrefSection {
    std::size_t at = 0;       // its "xref"
    std::size_t trailer = 0;  // its "trailer"
    std::vector<XrefEntry> entries;
    std::optional<std::size_t> prev;  // the offset its trailer's /Prev names
};

// A file's cross-reference, every place in it an offset of the file.
struct CrossReference {
    XrefPointer pointer;
    // The section the pointer names first, then each that a /Prev names.
    std::vector<XrefSection> sections;
    // Each object's offset by its number, from the newest section that
    // lists it; npos for a free or missing one.
    std::vector<std::size_t> offsets;
};

// The cross-reference, or the damage that stopped its reading.
struct XrefReading {
    std::optional<CrossReference> table;
    std::optional<PdfDamage> damage;
};
// Reads `text`, the file from its byte `base` on: what lies before the
// text is damage too, as it cannot be read.
XrefReading read_xref(std::string_view text, std::size_t base = 0);

// Object `number`: its text from after "N G obj" to its "stream" or
// "endobj", and the offset where that text begins; nothing when the table
// has no such object or it is not at its offset.
struct PdfObject {
    std::size_t at = 0;
    std::string_view text;
};
std::optional<PdfObject> object_at(std::string_view text, std::size_t base, const std::vector<std::size_t>& offsets,
                                   std::size_t number);

// A stream's dictionary, its data's place and its length, and where the
// length's digits are: in the dictionary, or in an object of their own.
struct PdfStream {
    std::string_view dict;
    std::size_t data = 0;
    std::size_t length = 0;
    std::size_t length_at = 0;
    std::size_t digits = 0;
};
// The stream of object `number` (a present object), nothing for an object
// that is no stream, or the damage that makes its data unknown.
struct StreamReading {
    std::optional<PdfStream> stream;
    std::optional<PdfDamage> damage;
};
StreamReading stream_of(std::string_view text, std::size_t base, const std::vector<std::size_t>& offsets,
                        std::size_t number);

// Where a dictionary's key is followed by its value, or npos.
std::size_t value_of(std::string_view dict, std::string_view key);
// An unsigned integer at `at`, and where it ends.
std::optional<std::pair<std::size_t, std::size_t>> integer_at(std::string_view text, std::size_t at);
// "N G R" at `at`: N, and where it ends.
std::optional<std::pair<std::size_t, std::size_t>> reference_at(std::string_view text, std::size_t at);

// The damage of a whole file: of its cross-reference, or each object in
// use that is not at its offset or whose stream's length is not its own.
std::vector<PdfDamage> file_damage(std::string_view file);

}  // namespace kelvara::reports::pdf::file
