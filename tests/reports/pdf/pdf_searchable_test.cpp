// Which pieces of a text the export names as found otherwise than typed
// by a search of the PDF: the right-to-left stretches whose numbers,
// punctuation, closing mark or script the readers misplace, and the words
// with format characters the PDF leaves out. The readers' side of each
// rule is PdfScripts's: this is the table of where each applies.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "reports/pdf/pdf_searchable.h"

namespace kelvara::reports::pdf::detail {
namespace {

using Why = Unsearchable::Why;

TEST(UnsearchablePieces, NamesTheStretchOrWordEachRuleFinds) {
    struct Case {
        const char* text;
        std::vector<Unsearchable> pieces;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"Tanah liat", {}},
        {"\u00C9tude \u0110\u1EA5t", {}},
        {"\u0637\u064A\u0646 \u0631\u0645\u0644", {}},
        {"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", {}},
        // A mark inside the stretch is read with its letter.
        {"\u0634\u064E\u0645\u0652\u0633\u064C \u0631\u0645\u0644", {}},
        // A number after a left-to-right word stays with it.
        {"Layer 12 \u0637\u064A\u0646", {}},
        {"Notes. \u0637\u064A\u0646", {}},
        {"\u0637\u064A\u0646\n\u0631\u0645\u0644", {}},
        {"\u0637\u064A\u0646 \u0663 \u0631\u0645\u0644",
         {{Why::number_among_right_to_left, "\u0637\u064A\u0646 \u0663 \u0631\u0645\u0644"}}},
        {"\u0637\u064A\u0646 12", {{Why::number_among_right_to_left, "\u0637\u064A\u0646 12"}}},
        {"\u0661\u0662 \u0637\u064A\u0646", {{Why::number_among_right_to_left, "\u0661\u0662 \u0637\u064A\u0646"}}},
        {"\u0637\u064A\u0646\u060C \u0631\u0645\u0644",
         {{Why::number_among_right_to_left, "\u0637\u064A\u0646\u060C \u0631\u0645\u0644"}}},
        // Punctuation between the right-to-left words and a word written
        // from left to right is read where it stands; at the text's end,
        // or where no such word stands before, it is read out of place.
        {"x (\u0637\u064A\u0646) y", {}},
        {"8.1 \u0623\u0648\u0644\u0649 \u2014 response profile", {}},
        {"\u05E8\u05D0\u05E9\u05D5\u05DF \u2014 response", {}},
        {"\u05D8\u05D9\u05D8, sand", {}},
        {"response \u2014 \u0623\u0648\u0644\u0649", {}},
        {"(\u0637\u064A\u0646", {{Why::number_among_right_to_left, "(\u0637\u064A\u0646"}}},
        {"x \u0637\u064A\u0646.", {{Why::number_among_right_to_left, "\u0637\u064A\u0646."}}},
        // Each stretch between left-to-right words is a piece of its own.
        {"\u0637\u064A\u0646 3 and \u0631\u0645\u0644 4",
         {{Why::number_among_right_to_left, "\u0637\u064A\u0646 3"},
          {Why::number_among_right_to_left, "\u0631\u0645\u0644 4"}}},
        {"\u0637\u064A\u0646 \u0663\nabc", {{Why::number_among_right_to_left, "\u0637\u064A\u0646 \u0663"}}},
        {"\u0631\u0645\u0644 \u0634\u064E\u0645\u0652\u0633\u064C",
         {{Why::mark_ends_right_to_left, "\u0631\u0645\u0644 \u0634\u064E\u0645\u0652\u0633\u064C"}}},
        {"Notes. \u0637\u0650\u064A\u0646\u064C and more",
         {{Why::mark_ends_right_to_left, "\u0637\u0650\u064A\u0646\u064C"}}},
        {"\u0786\u07A6\u0785\u07A8", {{Why::mark_ends_right_to_left, "\u0786\u07A6\u0785\u07A8"}}},
        {"\u07D3\u07CA\u07F2\u07EC", {{Why::right_to_left_not_known, "\u07D3\u07CA\u07F2\u07EC"}}},
        {"\U0001E900\U0001E901 5", {{Why::right_to_left_not_known, "\U0001E900\U0001E901 5"}}},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 family",
         {{Why::format_characters, "\U0001F468\u200D\U0001F469\u200D\U0001F467"}}},
        {"crane \U0001F3D7\uFE0F", {{Why::format_characters, "\U0001F3D7\uFE0F"}}},
        {"ex\u00ADample", {{Why::format_characters, "ex\u00ADample"}}},
        {"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
         {{Why::format_characters, "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"}}},
        // A direction mark is no letter, and a word of it alone nothing to
        // search for.
        {"\u05E9\u05DC\u05D5\u05DD \u200F \u05E2\u05D5\u05DC\u05DD", {}},
        {"\u05E9\u05DC\u05D5\u05DD\u200F\u05E2\u05D5\u05DC\u05DD",
         {{Why::format_characters, "\u05E9\u05DC\u05D5\u05DD\u200F\u05E2\u05D5\u05DC\u05DD"}}},
        // Both rules, the stretches first.
        {"\u0637\u064A\u0646 12 a\u200Db",
         {{Why::number_among_right_to_left, "\u0637\u064A\u0646 12"}, {Why::format_characters, "a\u200Db"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(unsearchable_pieces(QString::fromUtf8(c.text)), c.pieces) << c.text;
}

TEST(UnsearchableTexts, EachPieceOnceInTheOrderItFirstAppears) {
    const std::string number = "\u0637\u064A\u0646 12";
    const std::string joined = "a\u200Db";
    const Report report{Section{"s", "Soils " + joined,
                                {Paragraph{number}, Table{"", {"Name"}, {{Cell{number}}, {Cell{"plain"}}}}}}};
    EXPECT_EQ(unsearchable_texts(report, "Title " + number),
              (std::vector<Unsearchable>{{Why::number_among_right_to_left, number}, {Why::format_characters, joined}}));
    EXPECT_TRUE(unsearchable_texts(Report{Section{"s", "Soils", {Paragraph{"plain"}}}}, "Title").empty());
}

}  // namespace
}  // namespace kelvara::reports::pdf::detail
