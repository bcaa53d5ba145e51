// A word of each script a user of the program may type, with its marks,
// conjuncts and digits, and each kind of emoji, in the cover's title, a
// paragraph and a table's cell: the export never fails, a character no
// font of this machine has is named by the reply, and the word reads back
// from the PDF as typed, drawn by a font or boxed (conjuncts and vowels
// drawn before their consonant, tone marks the font draws in forms of
// their own and marks stacked on a letter among them), or the reply names
// it as found otherwise than typed.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "reports/export/pdf_export.h"
#include "reports/pdf/pdf_coverage.h"
#include "reports/pdf/pdf_items_detail.h"
#include "reports/pdf/pdf_searchable.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfScripts = testing::SessionPdf;

struct Sample {
    const char* script;
    const char* word;
};

const std::vector<Sample> SAMPLES = {
    {"Latin", "Tanah liat"},
    {"Czech", "\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
    {"Vietnamese", "\u0110\u1EA5t s\u00E9t m\u1EC1m"},
    {"Vietnamese, marks typed apart", "\u0110a\u0302\u0301t se\u0301t me\u0302\u0300m"},
    {"Latin, two marks stacked", "q\u0323\u0307"},
    {"Greek", "\u0386\u03C1\u03B3\u03B9\u03BB\u03BF\u03C2 \u0390"},
    {"Cyrillic", "\u0413\u043B\u0438\u043D\u0430 \u0439"},
    {"Armenian", "\u053F\u0561\u057E"},
    {"Georgian", "\u10D7\u10D8\u10EE\u10D0"},
    {"Hebrew", "\u05D7\u05E8\u05E1\u05D9\u05EA \u05E8\u05DB\u05D4"},
    {"Hebrew with points", "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD"},
    {"Arabic", "\u0637\u064A\u0646 \u0631\u0645\u0644"},
    {"Arabic with a number", "\u0637\u064A\u0646 \u0663 \u0631\u0645\u0644"},
    {"Urdu", "\u0645\u0679\u06CC"},
    {"Syriac", "\u071B\u071D\u0722\u0710"},
    {"Thaana", "\u0786\u07A6\u0785\u07A8"},
    {"N'Ko", "\u07D3\u07CA\u07F2\u07EC"},
    {"Devanagari", "\u092E\u093F\u091F\u094D\u091F\u0940 \u0967\u0968"},
    {"Bengali", "\u09AE\u09BE\u099F\u09BF \u09E7\u09E8"},
    {"Gurmukhi", "\u0A2E\u0A3F\u0A71\u0A1F\u0A40"},
    {"Gujarati", "\u0AAE\u0ABE\u0A9F\u0AC0"},
    {"Oriya", "\u0B2E\u0B3E\u0B1F\u0B3F"},
    {"Tamil", "\u0BAE\u0BA3\u0BCD \u0BE7"},
    {"Telugu", "\u0C2E\u0C1F\u0C4D\u0C1F\u0C3F"},
    {"Kannada", "\u0CAE\u0CA3\u0CCD\u0CA3\u0CC1"},
    {"Malayalam", "\u0D2E\u0D23\u0D4D\u0D23\u0D4D"},
    {"Sinhala", "\u0DB8\u0DD0\u0DA7\u0DD2"},
    {"Thai", "\u0E14\u0E34\u0E19\u0E40\u0E2B\u0E19\u0E35\u0E22\u0E27 \u0E0A\u0E31\u0E49\u0E19\u0E17\u0E35\u0E48"},
    {"Lao", "\u0E94\u0EB4\u0E99"},
    {"Tibetan", "\u0F66\u0F0B\u0F5E\u0F72\u0F44"},
    {"Myanmar", "\u1019\u103C\u1031"},
    {"Khmer", "\u178A\u17B8\u17A5\u178A\u17D2\u178B"},
    {"Ethiopic", "\u1238\u12AD\u120B"},
    {"Cherokee", "\u13A6\u13D3"},
    {"Canadian syllabics", "\u140A\u14EF\u14C2"},
    {"Mongolian", "\u1831\u1820\u182A\u1820\u1837"},
    {"Chinese", "\u7C98\u571F\u5C42"},
    {"Japanese", "\u7C98\u571F \u306D\u3093\u3069 \u30AB\u30BF\u30AB\u30CA"},
    {"Korean", "\uC810\uD1A0\uCE35"},
    {"Yi", "\uA188\uA320"},
    {"Javanese", "\uA9AD\uA9BC\uA9A9\uA983"},
    {"Tifinagh", "\u2D5C\u2D30\u2D4D\u2D53\u2D59\u2D5C"},
    {"Mathematical letters", "\U0001D465+\U0001D400"},
    {"CJK extension B", "\U00020000"},
    {"Emoji", "\U0001F9EA\U0001F600"},
    {"Emoji with a skin tone", "\U0001F44D\U0001F3FD"},
    {"Emoji flag", "\U0001F1EE\U0001F1E9"},
    {"Emoji sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"Emoji with its presentation selector", "\u2764\uFE0F"},
};

TEST_F(PdfScripts, EveryScriptsWordIsDrawnOrNamedAndReadsBackAsTyped) {
    for (const Sample& sample : SAMPLES) {
        SCOPED_TRACE(sample.script);
        const std::string typed = sample.word;
        command("set info.title \"" + typed + "\"");
        command("set info.notes \"" + typed + "\"");
        command("edit layers 1 name=\"" + typed + "\"");
        const std::string file = path("script.pdf");
        const api::Reply reply = command("export " + file);
        // The characters no font has are the word's own: the rest of the
        // report is in Latin letters.
        // The page leaves the emoji presentation selector out.
        std::string drawn = typed;
        for (std::size_t at; (at = drawn.find("\uFE0F")) != std::string::npos;) drawn.erase(at, 3);
        const std::u32string none = detail::uncovered_characters(
            Report{Section{"s", "S", {Paragraph{drawn}}}}, "", flow::detail::report_font(9));
        // And the pieces a search finds otherwise than typed are the word.
        const std::vector<detail::Unsearchable> pieces = detail::unsearchable_pieces(QString::fromStdString(typed));
        std::vector<std::string> expected;
        if (!none.empty()) expected.push_back(missing_characters_warning(none));
        if (!pieces.empty()) expected.push_back(unsearchable_warning(pieces));
        std::vector<std::string> warned;
        if (const core::Value* warnings = reply.data.as_map().get("warnings"))
            for (const core::Value& w : warnings->as_list()) warned.push_back(w.as_text());
        EXPECT_EQ(warned, expected) << reply.text;
        if (!pieces.empty()) {
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_EQ(pieces.front().text, typed);
            continue;
        }
        const std::string text = run("pdftotext '" + file + "' -").value_or("");
        EXPECT_EQ(count_of(text, typed), 3u) << text.substr(0, 300);
        EXPECT_EQ(count_of(text, "\uFFFD"), 0u);
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
