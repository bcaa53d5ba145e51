// The PDF's text layer: what a reader's search, copy and text extraction
// see. The map from glyphs to characters is mended in the bytes the engine
// writes (spaces read as spaces, ligatures as their letters) at the same
// length, and a report read back by poppler and by the map itself shows
// the text as it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "cmap_fixture.h"
#include "pdf_objects.h"
#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/content/build_report.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "sink_fixture.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using testing::cmap_of;
using testing::file_bytes;

// The targets of every mapping line, in order, as the test reads them.
std::vector<std::string> targets_of(const std::string& cmap) {
    std::vector<std::string> out;
    std::istringstream in(cmap);
    // A range line's targets follow its two codes, a single mapping's its
    // one.
    int sources = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with("beginbfrange")) sources = 2;
        else if (line.ends_with("beginbfchar")) sources = 1;
        else if (line == "endbfrange" || line == "endbfchar") sources = 0;
        else if (sources > 0) {
            const std::regex token("<([0-9A-Fa-f]+)>");
            int n = 0;
            for (std::sregex_iterator it(line.begin(), line.end(), token), end; it != end; ++it)
                if (n++ >= sources) out.push_back((*it)[1]);
        }
    }
    return out;
}

TEST(UnicodeMapMending, TargetsAreMendedInTheirOwnLines) {
    struct Case {
        const char* what;
        std::string ranges;
        std::vector<std::string> targets;  // after the mending
    };
    // Ten glyphs more on a line of their own, which stays as it was.
    const std::string more = "<0010> <0019> [<0041> <0041> <0041> <0041> <0041> <0041> <0041> <0041> <0041> <0041> ]\n";
    const std::vector<std::string> ten(10, "0041");
    const auto with_ten = [&](std::vector<std::string> targets) {
        targets.insert(targets.end(), ten.begin(), ten.end());
        return targets;
    };
    const std::vector<Case> cases = {
        {"the tab of the space glyph in a list", "1 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<0047> <0009> <0065> ]\nendbfrange\n",
         {"0000", "0047", "0020", "0065"}},
        {"a ligature becomes its letters", "2 beginbfrange\n<0001> <0004> [<0050> <FB01> <fb02> <0065> ]\n" + more + "endbfrange\n",
         with_ten({"0050", "00660069", "0066006C", "0065"})},
        {"a range of one glyph", "1 beginbfrange\n<0007> <0007> <0009>\n<0008> <000A> [<0041> <0042> <0043> ]\nendbfrange\n",
         {"0020", "0041", "0042", "0043"}},
        {"an Arabic letter's shaped forms become the letter, a ligature its letters",
         "2 beginbfrange\n<0001> <0005> [<FEA7> <fe8e> <FEFB> <0627> <FEFF> ]\n" + more + "endbfrange\n",
         with_ten({"062E", "0627", "06440627", "0627", "FEFF"})},
        // A CJK font draws a radical with its ideograph's glyph, which the
        // engine names by the radical (its code comes first): 一 二 文 日.
        {"a CJK radical becomes its ideograph, a radical without one stays",
         "1 beginbfrange\n<0001> <0006> [<2F00> <2f06> <2F42> <2F47> <4E09> <2E80> ]\nendbfrange\n",
         {"4E00", "4E8C", "6587", "65E5", "4E09", "2E80"}},
        {"a source code 0009 is a glyph, not a target", "2 beginbfrange\n<0009> <000B> [<0041> <FB00> <FB03> ]\n" + more + "endbfrange\n",
         with_ten({"0041", "00660066", "006600660069"})},
        // Ligatures on lines of one glyph each, however long their letters.
        {"lines of one glyph each", "1 beginbfrange\n<1><1><FB03>\n<2><2><FB04>\nendbfrange\n",
         {"006600660069", "00660066006C"}},
    };
    for (const Case& c : cases) {
        const std::string cmap = cmap_of(c.ranges);
        const std::optional<std::string> grown = fonts::grown_unicode_map(cmap, {});
        ASSERT_TRUE(grown) << c.what;
        EXPECT_EQ(targets_of(*grown), c.targets) << c.what << "\n" << *grown;
        EXPECT_NE(grown->find("endbfrange\nendcmap"), std::string::npos) << c.what;
        EXPECT_FALSE(fonts::unicode_map_needs_mending(*grown)) << c.what;
    }
}

TEST(UnicodeMapMending, WhatNeedsNoMendingOrIsNoMapIsLeft) {
    const std::string plain = cmap_of("1 beginbfrange\n<0001> <0002> [<0041> <0042> ]\nendbfrange\n");
    // A counted range whose first target is the tab counts on from it.
    const std::string counted = cmap_of("1 beginbfrange\n<0001> <0002> <0009>\nendbfrange\n");
    for (const std::string& original : {plain, counted, std::string("<< /Length 3 >>")})
        EXPECT_FALSE(fonts::grown_unicode_map(original, {})) << original;
}

// Every form of mapping line the engine writes becomes single mappings,
// one glyph a line, their targets mended; a form not understood is left.
TEST(UnicodeMapMending, EveryMappingBecomesOneGlyphALine) {
    struct Case {
        const char* what;
        std::string blocks;
        std::optional<std::string> single;  // the mapping blocks after
    };
    const std::vector<Case> cases = {
        {"a range with a list", "1 beginbfrange\n<0001> <0003> [<0050> <0009> <FB01>]\nendbfrange\n",
         "3 beginbfchar\n<0001> <0050>\n<0002> <0020>\n<0003> <00660069>\nendbfchar\n"},
        {"a range counting on", "1 beginbfrange\n<0010> <0012> <0041>\nendbfrange\n",
         "3 beginbfchar\n<0010> <0041>\n<0011> <0042>\n<0012> <0043>\nendbfchar\n"},
        {"single mappings and ranges", "1 beginbfchar\n<0005> <0410>\nendbfchar\n1 beginbfrange\n<0007><0007><2014>\nendbfrange\n",
         "2 beginbfchar\n<0005> <0410>\n<0007> <2014>\nendbfchar\n"},
        {"a form not understood", "1 beginbfrange\n<0001> <0002> /Other\nendbfrange\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto single = fonts::single_code_unicode_map(cmap_of(c.blocks), {});
        ASSERT_EQ(single.has_value(), c.single.has_value());
        if (!single) continue;
        EXPECT_EQ(*single, cmap_of(*c.single));
        EXPECT_FALSE(fonts::has_glyph_ranges(*single));
        EXPECT_FALSE(fonts::unicode_map_needs_mending(*single));
    }
    // More than a hundred glyphs take blocks of a hundred.
    std::string list = "1 beginbfrange\n<0000> <00FF> [";
    for (int g = 0; g < 256; ++g) list += "<0041>";
    const auto single = fonts::single_code_unicode_map(cmap_of(list + "]\nendbfrange\n"), {});
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(targets_of(*single), std::vector<std::string>(256, "0041"));
    for (const char* block : {"100 beginbfchar\n<0000> <0041>", "100 beginbfchar\n<0064> <0041>",
                              "56 beginbfchar\n<00C8> <0041>"})
        EXPECT_NE(single->find(block), std::string::npos) << block;
}

class PdfTextLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::ensure_gui_application();
        dir_ = new kelvara::testing::TempDir;
        path_ = (dir_->path() / "report.pdf").string();
        api::Session s;
        s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
        s.run();
        const api::SessionResults& r = s.results();
        const Report report = build_report(s.project(), &*r.load_cases, &*r.model, std::nullopt, 10, false,
                                           nullptr, nullptr);
        kelvara_report_pdf_writer()(report, path_, "Steel pipe pile in soft clay, five load cases", {});
    }
    static void TearDownTestSuite() { delete dir_; }
    // The guard of the maps' mending fails instead of skipping where the
    // readers are missing: scripts/install-deps installs them.
    void SetUp() override { ASSERT_TRUE(have_poppler()) << "poppler-utils is not installed"; }
    static inline kelvara::testing::TempDir* dir_ = nullptr;
    static inline std::string path_;
};

TEST_F(PdfTextLayer, ASearchFindsHeadingsAndWordsAsTyped) {
    const std::string text = run("pdftotext '" + path_ + "' -").value_or("");
    ASSERT_FALSE(text.empty());
    for (const char* words : {"Soil Layer Profile", "Steel pipe pile in soft clay, five load cases"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
    for (const char* ligature : {"\uFB00", "\uFB01", "\uFB02", "\uFB03", "\uFB04"})
        EXPECT_EQ(text.find(ligature), std::string::npos) << ligature;
}

TEST_F(PdfTextLayer, TheFontsMapTheirSpaceGlyphToASpace) {
    const std::string pdf = file_bytes(path_);
    std::size_t maps = 0;
    for (const std::string& cmap : testing::unicode_maps(pdf)) {
        const std::vector<std::string> targets = targets_of(cmap);
        ++maps;
        EXPECT_EQ(std::count(targets.begin(), targets.end(), "0009"), 0);
        EXPECT_EQ(std::count(targets.begin(), targets.end(), "0020"), 1);
        for (const std::string& t : targets) EXPECT_FALSE(t.starts_with("FB0")) << t;
    }
    EXPECT_EQ(maps, 2u);  // the regular and the bold face
    // The file stays whole: every page is read and rendered.
    EXPECT_GT(pdf_page_count(path_), 5);
    EXPECT_TRUE(run("pdftoppm -r 20 -f 1 -l 1 -png '" + path_ + "' '" + (dir_->path() / "page").string() + "'"));
}

}  // namespace
}  // namespace kelvara::reports::pdf
