// A right-to-left run found in a page's content stream, as the PDF engine
// writes a drawn glyph run, by its glyphs' places and the sameness of its
// glyphs, and wrapped in a span of its text as typed with a span of each
// word's letters from the last to the first inside, and where it is drawn
// in the order typed each letter apart; any other text, or a run not drawn
// there, is left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/pdf/file/pdf_actual_text.h"

namespace kelvara::reports::pdf::file {
namespace {

// A text object as the engine writes a glyph run: the font, the matrix that
// turns its y downwards, and each glyph from the place of the one before.
const std::string DRAWN = "q\nBT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n"
                          "100 -200 Td <0003> Tj\n10.5 0 Td <0002> Tj\n9 0 Td <0001> Tj\n10 0 Td <0004> Tj\n"
                          "ET\nQ\n";

// Its run: glyphs 30, a blank (9), 31 and 32 from left to right, whose
// codes in the subset are 3, 2, 1 and 4; typed "ZY X", its words "ZY"
// and "X" drawn from right to left.
TypedRun drawn_run() {
    TypedRun run;
    run.page = 1;
    run.places = {{100, 200}, {110.5, 200}, {119.5, 200}, {129.5, 200}};
    run.glyphs = {30, 9, 31, 32};
    run.blank = 9;
    run.text = u"ZY X";
    return run;
}

TEST(PdfActualText, ASpanIsTheTextAsUtf16WithItsByteOrderMark) {
    EXPECT_EQ(actual_text_begin(u"\u05DE\u05E9"), "/Span <</ActualText <FEFF05DE05E9>>> BDC\n");
    EXPECT_EQ(actual_text_begin(u"\U0001F3D7"), "/Span <</ActualText <FEFFD83CDFD7>>> BDC\n");
}

TEST(PdfActualText, ARunIsWrappedWhereItIsDrawnAndNowhereElse) {
    const TypedRun run = drawn_run();
    // The whole run as typed; the group left of the blank is the last word,
    // its letters backwards; the group right of it the first.
    const std::string marked = "q\nBT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n" + actual_text_begin(u"ZY X") +
                               actual_text_begin(u"X") + "100 -200 Td <0003> Tj\nEMC\n10.5 0 Td <0002> Tj\n" +
                               actual_text_begin(u"YZ") + "9 0 Td <0001> Tj\n10 0 Td <0004> Tj\nEMC\nEMC\nET\nQ\n";
    struct Case {
        const char* what;
        std::string content;
        std::vector<TypedRun> runs;
        std::string expected;
    };
    // Drawn in the order typed from the run's left end, each group is given
    // the words from the last all the same, and each letter is a marked
    // content of its own.
    TypedRun in_typed_order = run;
    in_typed_order.in_typed_order = true;
    const std::string letters_apart = "q\nBT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n" + actual_text_begin(u"ZY X") +
                                      actual_text_begin(u"X") + "/Span BMC\n100 -200 Td <0003> Tj\nEMC\nEMC\n" +
                                      "10.5 0 Td <0002> Tj\n" + actual_text_begin(u"YZ") +
                                      "/Span BMC\n9 0 Td <0001> Tj\nEMC\n/Span BMC\n10 0 Td <0004> Tj\nEMC\nEMC\nEMC\n"
                                      "ET\nQ\n";
    // Followed by text from left to right, the word at the run's right end
    // ends its letters with a left-to-right mark, where poppler stops
    // reading right-to-left text.
    TypedRun before_latin = run;
    before_latin.left_to_right_after = true;
    std::string marked_before_latin = marked;
    marked_before_latin.replace(marked.find(actual_text_begin(u"YZ")), actual_text_begin(u"YZ").size(),
                                actual_text_begin(u"YZ\u200E"));
    TypedRun moved = run;
    moved.places[2].first += 0.05;
    TypedRun other_glyph = run;
    other_glyph.glyphs[3] = 30;  // the glyph of the first place, where another is drawn
    TypedRun fewer_words = run;
    fewer_words.text = u"ZYX";
    TypedRun untyped = run;
    untyped.text.clear();
    const std::string bold = "q\nBT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n100 -200 Td <0003> Tj\n10.5 0 Td <0002> Tj\n"
                             "9 0 Td <0001> Tj\n10 0 Td <0004> Tj\n1 0 0 -1 0 0 Tm\n/Span << /ActualText <> >> BDC\n"
                             "100.5 -200 Td <0003> Tj\nEMC\nET\nQ\n";
    const std::vector<Case> cases = {
        {"the run as drawn", DRAWN, {run}, marked},
        {"the run drawn in the order typed", DRAWN, {in_typed_order}, letters_apart},
        {"the run before text from left to right", DRAWN, {before_latin}, marked_before_latin},
        {"after a text object of other glyphs", "BT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n5 -5 Td <0009> Tj\nET\n" + DRAWN,
         {run}, "BT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n5 -5 Td <0009> Tj\nET\n" + marked},
        {"a run not drawn passed over for the next", DRAWN, {moved, run}, marked},
        {"a glyph a twentieth of a unit off", DRAWN, {moved}, DRAWN},
        {"another glyph where the run has the same", DRAWN, {other_glyph}, DRAWN},
        {"fewer words than groups of glyphs", DRAWN, {fewer_words}, DRAWN},
        {"no text typed", DRAWN, {untyped}, DRAWN},
        {"shown by an array", "BT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n100 -200 Td [<0003> 5 <0002>] TJ\nET\n", {run},
         "BT\n/F7 16 Tf 1 0 0 -1 0 0 Tm\n100 -200 Td [<0003> 5 <0002>] TJ\nET\n"},
        // The second drawing of a simulated bold, which reads as nothing,
        // stays outside the span.
        {"a simulated bold", bold, {run},
         marked.substr(0, marked.find("ET\nQ\n")) + "1 0 0 -1 0 0 Tm\n/Span << /ActualText <> >> BDC\n"
                                                     "100.5 -200 Td <0003> Tj\nEMC\nET\nQ\n"},
    };
    for (const Case& c : cases) {
        std::vector<const TypedRun*> runs;
        for (const TypedRun& r : c.runs) runs.push_back(&r);
        std::string content = c.content;
        const std::size_t marked_runs = mark_runs(content, runs);
        EXPECT_EQ(content, c.expected) << c.what;
        EXPECT_EQ(marked_runs, c.expected == c.content ? 0u : 1u) << c.what;
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf::file
