// The edits that settle a PDF's end after bytes before it changed length:
// where old offsets land, the table's offsets moved in their ten digits,
// and the edits made; a table an offset outgrows is refused, never half
// rewritten.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "reports/pdf/file/pdf_byte_edits.h"

namespace kelvara::reports::pdf::file {
namespace {

TEST(PdfByteEdits, AnOffsetMovesByTheEditsBeforeIt) {
    // Two bytes longer at 10, four shorter at 20.
    const std::vector<ByteEdit> edits{{10, 3, "abcde"}, {20, 5, "x"}};
    const struct {
        std::size_t offset, moved;
    } cases[] = {{0, 0}, {10, 10}, {11, 13}, {20, 22}, {21, 19}, {1000, 998}};
    for (const auto& c : cases) EXPECT_EQ(moved_offset(c.offset, edits), c.moved) << c.offset;
    EXPECT_EQ(moved_offset(7, {}), 7u);
}

// A table of two parts: object 0 free, objects 1 and 2 in use, then
// object 7 in use; the file from byte 1000 on.
const std::string EDITED_TABLE = "xref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000100 00000 n \n"
                          "7 1\r\n0000000250 00000 n \ntrailer\n<< /Size 8 >>\nstartxref\n1004\n%%EOF\n";

TEST(PdfByteEdits, EveryInUseOffsetOfEachPartMovesInItsTenDigits) {
    std::string text = "junk" + EDITED_TABLE;
    const XrefReading xref = read_xref(text, 1000);
    ASSERT_TRUE(xref.table) << xref.damage->what;
    ASSERT_TRUE(move_xref_offsets(text, 1000, *xref.table, [](std::size_t o) { return o + 5; }));
    EXPECT_EQ(text, "junkxref\n0 3\n0000000000 65535 f \n0000000014 00000 n \n0000000105 00000 n \n"
                    "7 1\r\n0000000255 00000 n \ntrailer\n<< /Size 8 >>\nstartxref\n1004\n%%EOF\n");
}

TEST(PdfByteEdits, AnOffsetThatOutgrowsItsDigitsOrATableNotHeldIsRefused) {
    std::string text = "junk" + EDITED_TABLE;
    const XrefReading xref = read_xref(text, 1000);
    ASSERT_TRUE(xref.table) << xref.damage->what;
    EXPECT_FALSE(move_xref_offsets(text, 1000, *xref.table, [](std::size_t o) { return o + 10000000000; }));
    // Held from byte 1040 on, past object 1's entry.
    std::string held_less = text.substr(40);
    EXPECT_FALSE(move_xref_offsets(held_less, 1040, *xref.table, [](std::size_t o) { return o; }));
}

TEST(PdfByteEdits, EditsAreMadeAtTheirOffsetsFromTheTextsFirstByte) {
    // The text is the file from byte 100 on.
    const std::string text = "0123456789";
    EXPECT_EQ(with_edits(text, 100, {}), text);
    EXPECT_EQ(with_edits(text, 100, {{100, 1, "A"}, {104, 2, ""}, {109, 1, "xyz"}}), "A123678xyz");
    EXPECT_EQ(with_edits(text, 100, {{103, 0, "+"}}), "012+3456789");
}

}  // namespace
}  // namespace kelvara::reports::pdf::file
