// A word of each script a user of the program may type, with its marks,
// conjuncts and digits, and each kind of emoji, in the cover's title, a
// paragraph and a table's cell: the export never fails, and under each of
// the three font sets a machine may have (a fresh one's, the project's
// install, a desktop's) the word either reads back from the PDF as typed,
// or reads back with the boxes of its characters no font has (the reply
// naming them), or the reply names it as found otherwise than typed. What
// the reply names is judged by what the readers read (poppler, and MuPDF's
// readers and pdf.js where they are installed): a word named is one some
// reader reads otherwise, a word not named reads back in every one. Which
// characters a font set draws as boxes is written in the table, as it was
// seen and judged right, so that a fault in what the export tells cannot
// hide behind the same fault in what the test expects.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_readers.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfScripts = testing::SessionPdf;

// What the export does with a word: each flag a warning of the reply.
enum Outcome : unsigned {
    READS = 0,       // no warning: the word reads back as typed
    BOXED = 1,       // some characters no font has, drawn as boxes, named
    COLOUR = 2,      // some characters only a colour font has, drawn as boxes, named
    NAMED = 4,       // the word named as read back otherwise than typed (judged by the readers)
};

// The font sets: a fresh machine's (DejaVu and WenQuanYi alone), the
// project's install (with a colour emoji font), the install with Noto Sans
// CJK added (a desktop's CJK fonts alone), a desktop's (with the Noto
// fonts of most scripts).
enum class FontSet { fresh, install, install_with_cjk, desktop };

FontSet font_set() {
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("Noto Sans Gothic"))) return FontSet::desktop;
    if (families.contains(QStringLiteral("Noto Color Emoji")))
        return families.contains(QStringLiteral("Noto Sans CJK KR")) ? FontSet::install_with_cjk : FontSet::install;
    return FontSet::fresh;
}

const char* name_of(FontSet set) {
    switch (set) {
        case FontSet::fresh:
            return "a fresh machine's fonts";
        case FontSet::install:
            return "the install's fonts";
        case FontSet::install_with_cjk:
            return "the install's fonts with Noto Sans CJK";
        case FontSet::desktop:
            return "a desktop's fonts";
    }
    return "";
}

// Under the install with Noto Sans CJK, as under the install unless the
// row says otherwise.
constexpr unsigned AS_INSTALL = ~0u;

struct Sample {
    const char* script;
    const char* word;
    unsigned fresh;
    unsigned install;
    unsigned desktop;
    unsigned install_with_cjk = AS_INSTALL;
    unsigned under(FontSet set) const {
        switch (set) {
            case FontSet::fresh:
                return fresh;
            case FontSet::install:
                return install;
            case FontSet::install_with_cjk:
                return install_with_cjk == AS_INSTALL ? install : install_with_cjk;
            case FontSet::desktop:
                return desktop;
        }
        return install;
    }
};

const std::vector<Sample> SAMPLES = {
    {"Latin", "Tanah liat", READS, READS, READS},
    {"Czech", "\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148", READS, READS, READS},
    {"Vietnamese", "\u0110\u1EA5t s\u00E9t m\u1EC1m", READS, READS, READS},
    {"Vietnamese, marks typed apart", "\u0110a\u0302\u0301t se\u0301t me\u0302\u0300m", READS, READS, READS},
    {"Latin, two marks stacked", "q\u0323\u0307", READS, READS, READS},
    {"Greek", "\u0386\u03C1\u03B3\u03B9\u03BB\u03BF\u03C2 \u0390", READS, READS, READS},
    {"Cyrillic", "\u0413\u043B\u0438\u043D\u0430 \u0439", READS, READS, READS},
    {"Armenian", "\u053F\u0561\u057E", READS, READS, READS},
    {"Georgian", "\u10D7\u10D8\u10EE\u10D0", READS, READS, READS},
    {"Hebrew", "\u05D7\u05E8\u05E1\u05D9\u05EA \u05E8\u05DB\u05D4", READS, READS, READS},
    {"Hebrew with points", "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", READS, READS, READS},
    {"Arabic", "\u0637\u064A\u0646 \u0631\u0645\u0644", READS, READS, READS},
    {"Arabic with a number", "\u0637\u064A\u0646 \u0663 \u0631\u0645\u0644", READS, READS, READS},
    {"Urdu", "\u0645\u0679\u06CC", READS, READS, READS},
    {"Syriac", "\u071B\u071D\u0722\u0710", BOXED, BOXED, READS},
    {"Thaana", "\u0786\u07A6\u0785\u07A8", BOXED, BOXED, BOXED},
    {"N'Ko", "\u07D3\u07CA\u07F2\u07EC", READS, READS, READS},
    {"Devanagari", "\u092E\u093F\u091F\u094D\u091F\u0940 \u0967\u0968", BOXED, BOXED, READS},
    {"Bengali", "\u09AE\u09BE\u099F\u09BF \u09E7\u09E8", BOXED, BOXED, READS},
    {"Gurmukhi", "\u0A2E\u0A3F\u0A71\u0A1F\u0A40", BOXED, BOXED, READS},
    {"Gujarati", "\u0AAE\u0ABE\u0A9F\u0AC0", BOXED, BOXED, READS},
    {"Oriya", "\u0B2E\u0B3E\u0B1F\u0B3F", BOXED, BOXED, READS},
    {"Tamil", "\u0BAE\u0BA3\u0BCD \u0BE7", BOXED, BOXED, READS},
    {"Telugu", "\u0C2E\u0C1F\u0C4D\u0C1F\u0C3F", BOXED, BOXED, READS},
    {"Kannada", "\u0CAE\u0CA3\u0CCD\u0CA3\u0CC1", BOXED, BOXED, READS},
    {"Malayalam", "\u0D2E\u0D23\u0D4D\u0D23\u0D4D", BOXED, BOXED, READS},
    {"Sinhala", "\u0DB8\u0DD0\u0DA7\u0DD2", BOXED, BOXED, READS},
    {"Thai", "\u0E14\u0E34\u0E19\u0E40\u0E2B\u0E19\u0E35\u0E22\u0E27 \u0E0A\u0E31\u0E49\u0E19\u0E17\u0E35\u0E48", BOXED,
     BOXED, READS},
    {"Lao", "\u0E94\u0EB4\u0E99", READS, READS, READS},
    {"Tibetan", "\u0F66\u0F0B\u0F5E\u0F72\u0F44", BOXED, BOXED, READS},
    {"Myanmar", "\u1019\u103C\u1031", BOXED, BOXED, READS},
    {"Myanmar, three consonants", "\u1008\u1009\u100A", BOXED, BOXED, READS},
    {"Khmer", "\u178A\u17B8\u17A5\u178A\u17D2\u178B", BOXED, BOXED, READS},
    {"Ethiopic", "\u1238\u12AD\u120B", BOXED, BOXED, READS},
    {"Cherokee", "\u13A6\u13D3", BOXED, BOXED, READS},
    {"Canadian syllabics", "\u140A\u14EF\u14C2", READS, READS, READS},
    {"Mongolian", "\u1831\u1820\u182A\u1820\u1837", BOXED, BOXED, READS},
    {"Chinese", "\u7C98\u571F\u5C42", READS, READS, READS},
    {"Japanese", "\u7C98\u571F \u306D\u3093\u3069 \u30AB\u30BF\u30AB\u30CA", READS, READS, READS},
    {"Korean", "\uC810\uD1A0\uCE35", READS, READS, READS},
    {"Old Korean, jamo of one syllable", "\u1112\u119E\u11AB", BOXED, BOXED, READS, READS},
    {"Old Korean, two initial jamo", "\u1105\u1106", BOXED, BOXED, READS, READS},
    {"Old Korean, two other initial jamo", "\u1111\u1112", BOXED, BOXED, READS, READS},
    {"Old Korean, a syllable of jamo before a modern one", "\u1112\u119E\u11AB\uAE00", BOXED, BOXED, READS, READS},
    // Words with a blank between them, each kept (or the words named).
    {"Old Korean, words of jamo", "\u1140\u1161\u11BC \u1120\u1162 \u1100\u119E\u1105\u119E\u11B7 \uB098\uB78F", BOXED,
     BOXED, READS, READS},
    {"Malayalam, two words", "\u0D2E\u0D23\u0D4D\u0D23\u0D4D \u0D31\u0D3F\u0D2A\u0D4D\u0D2A\u0D4B\u0D7C\u0D1F\u0D4D\u0D1F\u0D4D",
     BOXED, BOXED, READS},
    {"Myanmar, two words", "\u1019\u103C\u102D\u102F\u1037 \u1005\u102C", BOXED, BOXED, READS},
    {"Yi", "\uA188\uA320", BOXED, BOXED, READS},
    {"Javanese", "\uA9AD\uA9BC\uA9A9\uA983", BOXED, BOXED, READS},
    {"Tifinagh", "\u2D5C\u2D30\u2D4D\u2D53\u2D59\u2D5C", READS, READS, READS},
    {"Gothic", "\U00010332\U0001033F\U00010344\U00010339\U00010343\U0001033A", BOXED, BOXED, READS},
    {"Mathematical letters", "\U0001D5BA+\U0001D538", READS, READS, READS},
    {"CJK extension B", "\U00020000", BOXED, BOXED, READS},
    {"Emoji", "\U0001F9EA\U0001F600", BOXED, COLOUR, COLOUR},
    {"Emoji with a skin tone", "\U0001F44D\U0001F3FD", BOXED, COLOUR, COLOUR},
    {"Emoji flag", "\U0001F1EE\U0001F1E9", BOXED, COLOUR, READS},
    {"Emoji sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467", BOXED, COLOUR, COLOUR},
    {"Emoji with its presentation selector", "\u2764\uFE0F", READS, READS, READS},
};

// The warnings of a reply.
std::vector<std::string> warnings_of(const api::Reply& reply) {
    std::vector<std::string> out;
    if (const core::Value* warnings = reply.data.as_map().get("warnings"))
        for (const core::Value& w : warnings->as_list()) out.push_back(w.as_text());
    return out;
}

// The characters a warning names by their codes, "(U+XXXX)".
std::u32string named_codes(const std::string& warning) {
    std::u32string out;
    static const std::regex code("\\(U\\+([0-9A-F]{4,6})\\)");
    for (auto it = std::sregex_iterator(warning.begin(), warning.end(), code); it != std::sregex_iterator(); ++it)
        out += static_cast<char32_t>(std::stoul((*it)[1].str(), nullptr, 16));
    return out;
}

TEST_F(PdfScripts, EveryScriptsWordReadsBackOrIsBoxedAsTheTableSaysOrIsNamedAsReadersRead) {
    const FontSet set = font_set();
    SCOPED_TRACE(name_of(set));
    const bool mupdf = testing::have_mupdf_readers();
    const bool every_reader = mupdf && testing::pdfjs_missing().empty();
    for (const Sample& sample : SAMPLES) {
        SCOPED_TRACE(sample.script);
        const std::string typed = sample.word;
        const unsigned expected = sample.under(set);
        command("set info.title \"" + typed + "\"");
        command("set info.notes \"" + typed + "\"");
        command("edit layers 1 name=\"" + typed + "\"");
        const std::string file = path("script.pdf");
        const api::Reply reply = command("export " + file);
        unsigned seen = READS;
        const std::u32string letters = QString::fromStdString(typed).toStdU32String();
        for (const std::string& w : warnings_of(reply)) {
            const std::u32string codes = named_codes(w);
            if (w.starts_with("Warning: no font on this machine has ")) {
                seen |= BOXED;
            } else if (w.starts_with("Warning: the PDF draws no colour glyphs")) {
                seen |= COLOUR;
            } else if (w.starts_with("Warning: a search or a copy of the PDF finds some of its text otherwise than "
                                     "typed: \"")) {
                // The word, or its words, each quoted.
                static const std::regex quoted("\"([^\"]+)\" \\(");
                for (auto it = std::sregex_iterator(w.begin(), w.end(), quoted); it != std::sregex_iterator(); ++it)
                    EXPECT_NE(typed.find((*it)[1].str()), std::string::npos) << w;
                seen |= NAMED;
                continue;
            } else {
                ADD_FAILURE() << "a warning of another kind: " << w;
                continue;
            }
            // The characters named are the word's own: the rest of the
            // report is in Latin letters.
            EXPECT_FALSE(codes.empty()) << w;
            for (const char32_t c : codes) EXPECT_NE(letters.find(c), std::u32string::npos) << w;
        }
        EXPECT_EQ(seen & ~NAMED, expected) << reply.text;
        // The title, the notes and the layer's name in its table, as each
        // reader reads them.
        struct Reading {
            std::string reader;
            std::string text;
        };
        std::vector<Reading> readings{{"pdftotext", run("pdftotext '" + file + "' -").value_or("")}};
        for (const testing::Reader& reader : mupdf ? testing::all_readers() : std::vector<testing::Reader>{})
            if (std::string_view(reader.name) != "pdftotext")
                readings.push_back({reader.name, testing::read_with(reader, file)});
        const auto reads_as_typed = [&](const Reading& r) {
            const std::string word = r.reader == "pdftotext" ? typed : testing::composed(typed);
            return count_of(r.text, word) == 3u && count_of(r.text, "\uFFFD") == 0u;
        };
        if (seen & NAMED) {
            // Only every reader together tells a word no reader misreads.
            if (!every_reader) continue;
            EXPECT_FALSE(std::all_of(readings.begin(), readings.end(), reads_as_typed))
                << "named, though every reader reads it as typed: " << reply.text;
            continue;
        }
        for (const Reading& r : readings) {
            SCOPED_TRACE(r.reader);
            EXPECT_TRUE(reads_as_typed(r)) << r.text.substr(0, 300);
        }
    }
    if (mupdf && !testing::pdfjs_missing().empty()) {
        if (testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
        GTEST_SKIP() << "read without pdf.js: " << testing::pdfjs_missing();
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
