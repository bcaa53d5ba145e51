// The pages of a report made of the engine's pages it was drawn in: each
// piece read in the order drawn and moved down as it says, a layer taken in
// by every page that names it, and pieces the file cannot give stopping the
// mending, which the writer then draws anew (see pdf_page_layers.h).
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "reports/pdf/file/pdf_join.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using file::PagePiece;
using file::PageLayers;

// The engine's pages: what each page of the report is made of.
const std::vector<testing::EnginePage> ENGINE_PAGES = {{"above"}, {"layer"}, {"below"}};

// The mended file of the engine's pages made into the report's `pages`, or
// the damage that stopped the mending.
struct LayeredFile {
    std::string bytes;
    std::optional<file::PdfDamage> damage;
};
LayeredFile made_of(const PageLayers& pages) {
    file::TextLayer layer;
    layer.pages = pages;
    std::vector<file::MendedPdf> parts;
    parts.emplace_back(testing::engine_file(ENGINE_PAGES, QStringLiteral("Layers")), layer);
    if (parts.front().damage()) return {{}, parts.front().damage()};
    const file::JoinedPdf joined = file::join_pdf_parts(parts);
    return {joined.bytes, joined.damage};
}

// Each word of a page as poppler reads it, with the top of its box.
struct Word {
    std::string text;
    double top;
};
std::vector<Word> words_of_page(const std::string& pdf, int page) {
    const kelvara::testing::TempDir dir;
    const std::string path = (dir / "made.pdf").string();
    kelvara::testing::write_file(path, pdf);
    const std::string p = std::to_string(page);
    const std::string html = run("pdftotext -bbox -f " + p + " -l " + p + " '" + path + "' -").value_or("");
    static const std::regex word(R"re(<word xMin="[^"]*" yMin="([^"]*)"[^>]*>([^<]*)</word>)re");
    std::vector<Word> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[2].str(), std::stod((*it)[1].str())});
    return out;
}

TEST(PageLayers, EachPageReadsItsPiecesInOrderEachMovedDownAsItSays) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    // The layer stands on both pages of the report, at places of its own.
    const LayeredFile made =
        made_of({{{1, false, 0.0}, {2, true, 40.0}, {3, false, 80.0}}, {{2, true, 0.0}, {3, false, 40.0}}});
    ASSERT_FALSE(made.damage) << made.damage->what;
    ASSERT_TRUE(pdf_is_whole(made.bytes));
    const std::vector<Word> drawn = words_of_page(testing::engine_file(ENGINE_PAGES, QStringLiteral("Layers")), 2);
    ASSERT_EQ(drawn.size(), 1u);
    // Each word, drawn at one place on its engine's page, where its piece
    // moves it.
    struct Case {
        int page;
        std::vector<std::string> words;
        std::vector<double> down;
    };
    const std::vector<Case> cases = {{1, {"above", "layer", "below"}, {0.0, 40.0, 80.0}},
                                     {2, {"layer", "below"}, {0.0, 40.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        const std::vector<Word> words = words_of_page(made.bytes, c.page);
        ASSERT_EQ(words.size(), c.words.size());
        for (std::size_t k = 0; k < words.size(); ++k) {
            EXPECT_EQ(words[k].text, c.words[k]);
            EXPECT_NEAR(words[k].top - drawn.front().top, c.down[k], 0.01) << words[k].text;
        }
    }
}

TEST(PageLayers, PiecesTheFileCannotGiveStopTheMending) {
    struct Case {
        const char* what;
        PageLayers pages;
    };
    const std::vector<Case> cases = {
        {"a piece on a page the file has not", {{{1, false, 0.0}, {9, true, 0.0}}}},
        {"a piece on no page", {{{0, false, 0.0}}}},
        {"a page of layers alone", {{{1, false, 0.0}}, {{2, true, 0.0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LayeredFile made = made_of(c.pages);
        EXPECT_TRUE(made.damage);
        EXPECT_TRUE(made.bytes.empty());
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
