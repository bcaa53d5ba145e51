// The reader of a PDF's structure: the trailer's pointer to its table,
// each section back through /Prev and each object's offset by its number,
// the newest section's where an update lists it again; the objects and
// their streams by the table; and damage told by its place and what it
// is, never read past.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pdf_file_fixture.h"
#include "reports/pdf/file/pdf_xref.h"

namespace kelvara::reports::pdf::file {
namespace {

using pdf::testing::entry_of;
using pdf::testing::pdf_of;
using pdf::testing::with_update;

// Marks an object number that has no offset in the table, either because its entry is free or
// because no section lists it.
constexpr std::size_t NONE = std::string::npos;

TEST(PdfXref, TheTrailersPointerIsTheNumberAfterTheLastStartxref) {
    // The second pointer has a CR LF and a blank before its number; from and to must enclose the
    // digits alone, so that the pointer can be cut out or replaced exactly.
    const std::string two = "startxref\n5\n%%EOF\nstartxref\r\n 1234\n%%EOF\n";
    const std::optional<XrefPointer> found = find_startxref(two);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key, two.rfind("startxref"));
    EXPECT_EQ(two.substr(found->from, found->to - found->from), "1234");
    EXPECT_EQ(found->table, 1234u);
    // The last of these has sixteen digits. It would fit a 64-bit size, yet it is refused like a
    // missing number.
    for (const std::string refused :
         {"no pointer here", "startxref\n%%EOF", "startxref\nabc", "startxref\n1234567890123456"})
        EXPECT_FALSE(find_startxref(refused)) << refused;
}

TEST(PdfXref, EachObjectsOffsetIsReadByItsNumber) {
    // Two parts, the file from byte 1000 on: object 0 free, objects 1 and
    // 2 in use, then object 7 in use.
    const std::string text = "junkxref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000100 00000 n \n"
                             "7 1\r\n0000000250 00000 n \ntrailer\n<< /Size 8 >>\nstartxref\n1004\n%%EOF\n";
    // The second argument is the file offset of the text's first byte. Places in the result count
    // from the file's start, not the text's: "xref" stands after the four bytes of "junk", hence
    // 1004, the number startxref gives.
    const XrefReading xref = read_xref(text, 1000);
    ASSERT_TRUE(xref.table) << xref.damage->what;
    // The vector is indexed by object number and reaches the highest one listed, 7, so it has
    // eight places. Number 0 is free and 3 to 6 fall in the gap between the two parts.
    EXPECT_EQ(xref.table->offsets, (std::vector<std::size_t>{NONE, 9, 100, NONE, NONE, NONE, NONE, 250}));
    ASSERT_EQ(xref.table->sections.size(), 1u);
    EXPECT_EQ(xref.table->sections[0].at, 1004u);
    EXPECT_EQ(xref.table->sections[0].trailer, 1000 + text.find("trailer"));
    EXPECT_EQ(xref.table->pointer.from, 1000 + text.rfind("1004"));
    // The table lies before the bytes read.
    EXPECT_FALSE(read_xref(text.substr(10), 1010).table);
}

// A catalogue, a stream of its length, a stream whose length is object 4.
const std::string FILE_ = pdf_of({"<< /Type /Catalog >>", "<< /Length 5 >>\nstream\nhello\nendstream",
                                  "<< /Length 4 0 R >>\nstream\nworld!\nendstream", "6"});
// The first match is the table itself, since the "xref" inside "startxref" comes after it. FILE_
// has to be defined above this line, because namespace-scope variables in one source file are
// initialised in order.
const std::size_t TABLE = FILE_.find("xref\n");

TEST(PdfXref, AStreamsLengthIsInItsDictionaryOrInAnObjectOfItsOwn) {
    const XrefReading xref = read_xref(FILE_);
    ASSERT_TRUE(xref.table) << xref.damage->what;
    const std::optional<PdfStream> direct = stream_of(FILE_, 0, xref.table->offsets, 2).stream;
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->data, FILE_.find("hello"));
    // length_at and digits mark where the length is written, here inside the stream's own
    // dictionary.
    EXPECT_EQ(FILE_.substr(direct->length_at, direct->digits), "5");
    const std::optional<PdfStream> held = stream_of(FILE_, 0, xref.table->offsets, 3).stream;
    ASSERT_TRUE(held);
    EXPECT_EQ(held->length, 6u);
    // For an indirect length the place is in the object that holds it: "4 0 obj\n" is 8 bytes, so
    // the digit 6 stands 8 bytes after the offset of object 4.
    EXPECT_EQ(held->length_at, xref.table->offsets[4] + 8);
    // Object 1 is a plain dictionary. Having no stream is not damage, so both members stay empty
    // and a caller must test for that third outcome.
    const StreamReading none = stream_of(FILE_, 0, xref.table->offsets, 1);
    EXPECT_FALSE(none.stream || none.damage);
}

TEST(PdfXref, AnUpdateIsASecondSectionWhoseObjectsAreTheNewest) {
    // Object 2 written again, object 5 added.
    const std::string updated = with_update(FILE_, 5, {"<< /Producer (update) >>"});
    // This update goes on top of the first, giving a chain of three sections: object 2's, then
    // object 5's, then the original table.
    const std::string twice = with_update(updated, 2, {"<< /Length 3 >>\nstream\nnew\nendstream"});
    const XrefReading xref = read_xref(twice);
    ASSERT_TRUE(xref.table) << xref.damage->what;
    const std::vector<XrefSection>& sections = xref.table->sections;
    ASSERT_EQ(sections.size(), 3u);
    // Sections are held newest first. Searching with the leading newline keeps "startxref" from
    // matching, and the 1 added steps over that newline.
    EXPECT_EQ(sections[0].at, twice.rfind("\nxref\n") + 1);
    EXPECT_EQ(sections[0].prev, updated.rfind("\nxref\n") + 1);
    EXPECT_EQ(sections[1].prev, TABLE);
    EXPECT_FALSE(sections[2].prev);
    EXPECT_EQ(xref.table->offsets.size(), 6u);
    // The old object 2 is still in the bytes, so the last occurrence is the one wanted. Object 3,
    // which no update rewrites, keeps its offset from the original section.
    EXPECT_EQ(xref.table->offsets[2], twice.rfind("2 0 obj"));
    EXPECT_EQ(xref.table->offsets[3], FILE_.find("3 0 obj"));
    EXPECT_EQ(xref.table->offsets[5], updated.find("5 0 obj"));
    EXPECT_TRUE(file_damage(twice).empty());
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // `from` must occur in `text`: otherwise find gives npos and replace throws std::out_of_range,
    // so a case that no longer matches the fixture cannot pass unnoticed.
    return text.replace(text.find(from), from.size(), to);
}

TEST(PdfXref, DamageIsToldByItsPlaceAndWhatItIs) {
    const std::string updated = with_update(FILE_, 5, {"<< >>"});
    const std::size_t update_table = updated.rfind("\nxref\n") + 1;
    const std::string prev = "/Prev " + std::to_string(TABLE);
    const std::size_t offset_2 = FILE_.find("2 0 obj");
    const std::string entry_2 = entry_of(offset_2);
    // Appended straight after FILE_, this object begins at FILE_.size(), which is the offset the
    // new startxref names.
    const std::string stream = "5 0 obj\n<< /Type /XRef /Size 6 /W [1 2 1] /Length 0 >>\nstream\n\nendstream\nendobj\n";
    const std::string with_stream = FILE_ + stream + "startxref\n" + std::to_string(FILE_.size()) + "\n%%EOF\n";
    // Edits ahead of the table keep the file's length, and those that change it lie behind the
    // table's start, so no recorded offset moves and one fault stays one fault. With "0 9" for "0
    // 5", for example, the five entries are read and the sixth is looked for where "trailer"
    // stands.
    const struct {
        const char* name;
        std::string file;
        // The place is where the reader stops trusting the file: the wrong offset itself for a bad
        // pointer or entry, but the first byte of the data for a stream whose /Length is wrong.
        std::size_t at;
        // A part of the message is enough; it is searched for, not compared whole.
        std::string what;
    } cases[] = {
        {"cut in half", FILE_.substr(0, FILE_.size() / 2), FILE_.size() / 2, "cut short"},
        {"its %%EOF cut off", FILE_.substr(0, FILE_.rfind("%%EOF")), FILE_.rfind("%%EOF"), "no %%EOF"},
        {"an update cut short", FILE_ + "5 0 obj\n<< >>\nendobj\n", FILE_.size(), "bytes after the last %%EOF"},
        {"startxref three bytes off",
         replaced(FILE_, "startxref\n" + std::to_string(TABLE), "startxref\n" + std::to_string(TABLE + 3)), TABLE + 3,
         "no cross-reference table at offset"},
        {"startxref past the end", replaced(FILE_, "startxref\n" + std::to_string(TABLE), "startxref\n99999"), 99999,
         "outside the file"},
        {"an offset one past its object", replaced(FILE_, entry_2, entry_of(offset_2 + 1)), offset_2 + 1,
         "object 2 is not at offset"},
        {"an offset one short of its object", replaced(FILE_, entry_2, entry_of(offset_2 - 1)), offset_2 - 1,
         "object 2 is not at offset"},
        {"a stream's /Length one too long", replaced(FILE_, "/Length 5", "/Length 6"), FILE_.find("hello"),
         "object 2's stream does not end at its /Length of 6"},
        {"a stream's /Length one too short", replaced(FILE_, "/Length 5", "/Length 4"), FILE_.find("hello"),
         "object 2's stream does not end at its /Length of 4"},
        {"a /Length object one too long", replaced(FILE_, "4 0 obj\n6", "4 0 obj\n7"), FILE_.find("world!"),
         "object 3's stream does not end at its /Length of 7"},
        {"an entry neither in use nor free", replaced(FILE_, entry_2, entry_2.substr(0, 17) + "x \n"),
         FILE_.find(entry_2), "the entry of object 2 is out of shape"},
        {"a line that begins no part", replaced(FILE_, "xref\n0 5\n", "xref\n0 x\n"), TABLE + 5, "neither"},
        {"a table cut short before its trailer", replaced(FILE_, "0 5\n", "0 9\n"), FILE_.find("trailer"),
         "out of shape"},
        {"a trailer whose dictionary never ends", replaced(FILE_, "/Root 1 0 R >>", "/Root 1 0 R   "),
         FILE_.find("trailer"), "a trailer without its whole dictionary"},
        {"a /Prev back to its own section", replaced(updated, prev, "/Prev " + std::to_string(update_table)),
         update_table, "a /Prev that leads back"},
        {"a /Prev past the end", replaced(updated, prev, "/Prev 99999"), 99999, "outside the file"},
        {"a cross-reference stream", with_stream, FILE_.size(), "a cross-reference stream at offset"},
        // Read, it would have sized the table by the number.
        {"an object number no file of its size holds", replaced(FILE_, "xref\n0 5\n", "xref\n999999990 5\n"),
         TABLE + 17, "object number 999999990 in a cross-reference section of a file of"},
    };
    for (const auto& c : cases) {
        const std::vector<PdfDamage> damage = file_damage(c.file);
        // Exactly one finding is required, so a single fault must not set off further reports. The
        // assertion also guards damage[0] below.
        ASSERT_EQ(damage.size(), 1u) << c.name;
        EXPECT_EQ(damage[0].at, c.at) << c.name;
        EXPECT_NE(damage[0].what.find(c.what), std::string::npos) << c.name << ": " << damage[0].what;
    }
    // The unaltered files must give no damage, or the cases above could pass on a fault of the
    // fixture's own.
    for (const std::string& sound : {FILE_, updated}) EXPECT_TRUE(file_damage(sound).empty()) << sound;
}

}  // namespace
}  // namespace kelvara::reports::pdf::file
