// The steps that settle a PDF's end after bytes before it changed length:
// where old offsets land, the trailer's pointer to the cross-reference
// table, the table's offsets moved in their ten digits and read by object,
// and the edits made;
// a file not in the engine's form is refused, never half rewritten.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "reports/pdf/pdf_xref.h"

namespace kelvara::reports::pdf::detail {
namespace {

TEST(PdfXref, AnOffsetMovesByTheEditsBeforeIt) {
    // Two bytes longer at 10, four shorter at 20.
    const std::vector<ByteEdit> edits{{10, 3, "abcde"}, {20, 5, "x"}};
    const struct {
        std::size_t offset, moved;
    } cases[] = {{0, 0}, {10, 10}, {11, 13}, {20, 22}, {21, 19}, {1000, 998}};
    for (const auto& c : cases) EXPECT_EQ(moved_offset(c.offset, edits), c.moved) << c.offset;
    EXPECT_EQ(moved_offset(7, {}), 7u);
}

TEST(PdfXref, TheTrailersPointerIsTheNumberAfterTheLastStartxref) {
    const std::string two = "startxref\n5\n%%EOF\nstartxref\r\n 1234\n%%EOF\n";
    const std::optional<XrefPointer> found = find_startxref(two);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key, two.rfind("startxref"));
    EXPECT_EQ(two.substr(found->from, found->to - found->from), "1234");
    EXPECT_EQ(found->table, 1234u);
    for (const std::string refused : {"no pointer here", "startxref\n%%EOF", "startxref\nabc", "startxref\n1234567890123456"})
        EXPECT_FALSE(find_startxref(refused)) << refused;
}

// A table of two sections: object 0 free, objects 1 and 2 in use, then
// object 7 in use.
const std::string TABLE = "xref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000100 00000 n \n"
                          "7 1\r\n0000000250 00000 n \ntrailer\n<< /Size 8 >>\n";

TEST(PdfXref, EveryInUseOffsetOfEachSectionMovesInItsTenDigits) {
    std::string text = "junk" + TABLE;
    ASSERT_TRUE(move_xref_offsets(text, 4, text.find("trailer"), [](std::size_t o) { return o + 5; }));
    EXPECT_EQ(text, "junkxref\n0 3\n0000000000 65535 f \n0000000014 00000 n \n0000000105 00000 n \n"
                    "7 1\r\n0000000255 00000 n \ntrailer\n<< /Size 8 >>\n");
}

TEST(PdfXref, ATableNotInTheEnginesFormIsRefused) {
    const auto refused = [](std::string text, std::size_t (*move)(std::size_t)) {
        return !move_xref_offsets(text, 0, text.find("trailer") == std::string::npos ? text.size() : text.find("trailer"),
                                  move);
    };
    const auto same = [](std::size_t o) { return o; };
    EXPECT_TRUE(refused("xrof\n0 1\n0000000000 65535 f \ntrailer", same));
    EXPECT_TRUE(refused("xref\n0 x\n0000000000 65535 f \ntrailer", same));                 // a count that is no number
    EXPECT_TRUE(refused("xref\n0 2\n0000000009 00000 n \ntrailer", same));                 // fewer entries than counted
    EXPECT_TRUE(refused("xref\n0 1\n000000009 00000 n  \ntrailer", same));                 // an entry out of shape
    EXPECT_TRUE(refused("xref\n0 1\n0000000009 00000 q \ntrailer", same));                 // neither in use nor free
    EXPECT_TRUE(refused(TABLE, [](std::size_t o) { return o + 10000000000; }));           // eleven digits
    EXPECT_FALSE(refused(TABLE, same));
}

TEST(PdfXref, EachObjectsOffsetIsReadByItsNumber) {
    const std::string text = "junk" + TABLE;
    const std::optional<std::vector<std::size_t>> offsets = xref_offsets(text, 4);
    ASSERT_TRUE(offsets);
    const std::size_t none = std::string::npos;
    EXPECT_EQ(*offsets, (std::vector<std::size_t>{none, 9, 100, none, none, none, none, 250}));
    for (const std::string refused : {"xrof\n0 1\n0000000000 65535 f \ntrailer", "xref\n0 2\n0000000009 00000 n \ntrailer",
                                      "xref\n0 1\n000000009x 00000 n \ntrailer", "xref\n0 1\n0000000009 00000 n \n"})
        EXPECT_FALSE(xref_offsets(refused, 0)) << refused;
}

TEST(PdfXref, EditsAreMadeAtTheirOffsetsFromTheTextsFirstByte) {
    // The text is the file from byte 100 on.
    const std::string text = "0123456789";
    EXPECT_EQ(with_edits(text, 100, {}), text);
    EXPECT_EQ(with_edits(text, 100, {{100, 1, "A"}, {104, 2, ""}, {109, 1, "xyz"}}), "A123678xyz");
    EXPECT_EQ(with_edits(text, 100, {{103, 0, "+"}}), "012+3456789");
}

}  // namespace
}  // namespace kelvara::reports::pdf::detail
