// An LRFD report with names and notes in a right-to-left script (or in
// Japanese), read back by every reader of the PDF's text layer: each number
// of a table row reads as a word of its own, just as it does where the
// names are Latin, each name reads as typed, and so do the blanks between
// the words.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pdf_readers.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

class PdfRightToLeftRows : public testing::SessionPdf {
protected:
    void SetUp() override {
        testing::SessionPdf::SetUp();
        if (IsSkipped()) return;
        session_.open(std::string(KELVARA_TEST_DATA) + "/../../examples/lrfd_pipe.kelv");
    }
    // The text of the report with these names, as each reader reads it.
    std::vector<std::string> read_named(const std::string& soil, const std::string& layer,
                                        const std::string& combination, const char* name) {
        command("edit soils 1 name=\"" + soil + "\"");
        command("edit layers 1 name=\"" + layer + "\"");
        command("edit lrfdcases 1 name=\"" + combination + "\"");
        command("run");
        const std::string file = path(name);
        command("export " + file);
        std::vector<std::string> out;
        for (const testing::Reader& reader : testing::all_readers()) out.push_back(testing::read_with(reader, file));
        return out;
    }
};

// The words of a text that are numbers, each with how often it stands.
std::map<std::string, int> number_words(const std::string& text) {
    static const QRegularExpression number("^[-+\u2212]?[0-9]+([.,][0-9]+)*([eE][-+]?[0-9]+)?$");
    std::map<std::string, int> out;
    for (const QString& word : QString::fromStdString(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        if (number.match(word).hasMatch()) ++out[word.toStdString()];
    return out;
}

// The words of a text, without the invisible marks of direction that
// poppler puts where the direction changes and the PDF puts where a
// right-to-left cell ends.
std::vector<std::string> shown_words(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.remove(QRegularExpression("[\u200E\u200F\u202A-\u202E]"));
    std::vector<std::string> out;
    for (const QString& word : shown.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        out.push_back(word.toStdString());
    return out;
}

struct RowNames {
    const char* script;
    const char* soil;
    const char* layer;
    const char* combination;
};

// A soil, its layer and a combination, named in each right-to-left script,
// and in Japanese, whose cells are drawn with a font of their own beside
// the numbers' one.
const std::vector<RowNames> ROW_NAMES = {
    {"Japanese", "\u7C98\u571F", "\u7802\u5C64 \u4E0A\u90E8", "\u7D44\u5408\u305B \u4E00"},
    {"Arabic", "\u0637\u064A\u0646", "\u0637\u0628\u0642\u0629 \u0631\u0645\u0644\u064A\u0629",
     "\u062A\u0631\u0643\u064A\u0628\u0629 \u0623\u0648\u0644\u0649"},
    {"Hebrew", "\u05D7\u05E8\u05E1\u05D9\u05EA", "\u05E9\u05DB\u05D1\u05EA \u05D7\u05D5\u05DC",
     "\u05E6\u05D9\u05E8\u05D5\u05E3 \u05E8\u05D0\u05E9\u05D5\u05DF"},
};

TEST_F(PdfRightToLeftRows, EachNumberBesideANameInAnotherScriptReadsAsAWordOfItsOwnInEveryReader) {
    if (!testing::have_mupdf_readers()) GTEST_SKIP() << "mupdf-tools and python3-fitz are not installed";
    const std::vector<testing::Reader> readers = testing::all_readers();
    const std::vector<std::string> latin = read_named("Clay", "Sand layer", "First combination", "latin.pdf");
    for (const RowNames& names : ROW_NAMES) {
        SCOPED_TRACE(names.script);
        const std::vector<std::string> texts = read_named(names.soil, names.layer, names.combination, "rtl.pdf");
        for (std::size_t r = 0; r < readers.size(); ++r) {
            SCOPED_TRACE(readers[r].name);
            const std::map<std::string, int> found = number_words(texts[r]);
            std::string missed;
            for (const auto& [number, times] : number_words(latin[r]))
                if (!found.contains(number) || found.at(number) != times) missed += " " + number;
            EXPECT_EQ(found.size(), number_words(latin[r]).size());
            EXPECT_TRUE(missed.empty()) << "numbers not read as words of their own:" << missed;
            const std::vector<std::string> words = shown_words(texts[r]);
            for (const char* name : {names.soil, names.layer, names.combination})
                for (const std::string& word : shown_words(testing::composed(name)))
                    EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
        }
    }
    if (!testing::pdfjs_missing().empty()) {
        if (testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
        GTEST_SKIP() << "read without pdf.js: " << testing::pdfjs_missing();
    }
}

// A combination named in a right-to-left script heads its profile as
// "<name> — response profile": poppler would read the dash before the
// name and lose the blank after it, as it reads every neutral character
// after right-to-left letters as theirs; the PDF ends the name's text at
// its last letter, and every reader reads the heading as typed, which the
// reply does not name.
TEST_F(PdfRightToLeftRows, TheDashBetweenARightToLeftNameAndTheHeadingsWordsStaysInPlace) {
    for (const char* name : {"\u0623\u0648\u0644\u0649", "\u05E8\u05D0\u05E9\u05D5\u05DF"}) {
        SCOPED_TRACE(name);
        command(std::string("edit lrfdcases 1 name=\"") + name + "\"");
        command("run");
        const std::string file = path("dash.pdf");
        const api::Reply reply = command("export " + file);
        EXPECT_EQ(reply.text.find(std::string("\"") + name), std::string::npos) << reply.text;
        const std::string heading = testing::composed(std::string(name) + " \u2014 response profile");
        for (const testing::Reader& reader : testing::all_readers()) {
            SCOPED_TRACE(reader.name);
            QString shown = QString::fromStdString(testing::read_with(reader, file));
            shown.remove(QRegularExpression("[\u200E\u200F\u202A-\u202E]"));
            EXPECT_TRUE(shown.contains(QString::fromStdString(heading))) << shown.toStdString().substr(0, 2000);
        }
    }
}

// The text shown, without the marks of direction and with each run of
// blanks one blank.
std::string shown_text(const std::string& text) {
    std::string out;
    for (const std::string& word : shown_words(text)) out += (out.empty() ? "" : " ") + word;
    return out;
}

struct TypedWords {
    const char* script;
    const char* notes;
    const char* section;
};
const std::vector<TypedWords> TYPED_WORDS = {
    {"Arabic", "\u0645\u0631\u062D\u0628\u0627 \u062A\u0631\u0628\u0629 \u0631\u0645\u0644 \u062D\u062C\u0631",
     "\u0623\u0646\u0628\u0648\u0628 \u0641\u0648\u0644\u0627\u0630\u064A"},
    {"Hebrew", "\u05E9\u05DC\u05D5\u05DD \u05D7\u05D5\u05DC \u05D0\u05D1\u05DF \u05E2\u05E4\u05E8",
     "\u05E6\u05D9\u05E0\u05D5\u05E8 \u05E4\u05DC\u05D3\u05D4"},
};

// Right-to-left words in the notes, a section's name (in its heading and
// its table) and a layer's: the blanks typed between them read back in
// every reader, in poppler's layout too, and so do the words' letters.
TEST_F(PdfRightToLeftRows, TheBlanksBetweenRightToLeftWordsReadBackInEveryReader) {
    if (!testing::have_mupdf_readers()) GTEST_SKIP() << "mupdf-tools and python3-fitz are not installed";
    std::vector<testing::Reader> readers = testing::all_readers();
    readers.push_back({"pdftotext -layout", "pdftotext -layout -enc UTF-8 %s -"});
    for (const TypedWords& typed : TYPED_WORDS) {
        SCOPED_TRACE(typed.script);
        command(std::string("set info.notes \"") + typed.notes + "\"");
        command(std::string("edit sections 1 name=\"") + typed.section + "\"");
        command(std::string("edit layers 1 name=\"") + typed.section + "\"");
        const std::string file = path("blanks.pdf");
        command("export " + file);
        for (const testing::Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            const std::string text = shown_text(testing::read_with(reader, file));
            EXPECT_NE(text.find(testing::composed(typed.notes)), std::string::npos) << text.substr(0, 600);
            // The heading, the contents' line and the table's cell.
            EXPECT_GE(count_of(text, testing::composed(typed.section)), 3u) << text.substr(0, 2000);
        }
    }
    if (!testing::pdfjs_missing().empty()) {
        if (testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
        GTEST_SKIP() << "read without pdf.js: " << testing::pdfjs_missing();
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
