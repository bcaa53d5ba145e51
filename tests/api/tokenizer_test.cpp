#include "api/text/tokenizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"

namespace kelvara::api {
namespace {

Word plain(std::string text) { return {std::move(text), std::nullopt}; }
Word keyed(std::string text, std::string key) { return {std::move(text), std::move(key)}; }

TEST(Tokenizer, WordsAndKeysOfLines) {
    const struct {
        const char* line;
        std::vector<Word> words;
    } cases[] = {
        {"", {}},
        {" \t\r\n  ", {}},
        {"  set \t v1   150 \n", {plain("set"), plain("v1"), plain("150")}},
        {"a\"b c\"d", {plain("ab cd")}},
        {"x \"\" y", {plain("x"), plain(""), plain("y")}},
        {"a\"\"b ''", {plain("ab"), plain("")}},
        {"US Std. #8", {plain("US"), plain("Std."), plain("#8")}},
        {"open C:\\piles\\p1.kelv", {plain("open"), plain("C:\\piles\\p1.kelv")}},
        {"a\\\"b c\"", {plain("a\\b c")}},
        {"v1=150", {keyed("v1=150", "v1")}},
        {"info.title=\"Pier 3\"", {keyed("info.title=Pier 3", "info.title")}},
        {"save \"load=100kN.kelv\"", {plain("save"), plain("load=100kN.kelv")}},
        {"\"name\"=5 'a'b=1 \"v1=2\"", {plain("name=5"), plain("ab=1"), plain("v1=2")}},
        {"=5 v1 = 2", {plain("=5"), plain("v1"), plain("="), plain("2")}},
        {"title=a=b", {keyed("title=a=b", "title")}},
        {"1v=2=3 a[1][2]=x=y a.=x=y \xc3\xa9t\xc3\xa9=1=2",
         {plain("1v=2=3"), plain("a[1][2]=x=y"), plain("a.=x=y"), plain("\xc3\xa9t\xc3\xa9=1=2")}},
        {"sections[1].params.diameter=0.6",
         {keyed("sections[1].params.diameter=0.6", "sections[1].params.diameter")}},
        {"_a.B_2[10].c9=x", {keyed("_a.B_2[10].c9=x", "_a.B_2[10].c9")}},
        {"a[]=1 a[x]=1 a[1=1 a[1]b=1 a..b=1 .a=1",
         {plain("a[]=1"), plain("a[x]=1"), plain("a[1=1"), plain("a[1]b=1"), plain("a..b=1"), plain(".a=1")}},
        // Quotes after the key's "=" keep the key; before it they take it away for good.
        {"a='x=y' b\"=\"=1", {keyed("a=x=y", "a"), plain("b==1")}},
        {"\"it's\" 'say \"hi\"'", {plain("it's"), plain("say \"hi\"")}},
        {"a\fb a\vb a\xc2\xa0" "b", {plain("a\fb"), plain("a\vb"), plain("a\xc2\xa0" "b")}},
    };
    for (const auto& c : cases) EXPECT_EQ(scan_words(c.line), c.words) << c.line;
}

// The index digits are every script's decimal digits, not only 0 to 9.
TEST(Tokenizer, IndexDigitsOfAnyScript) {
    const struct {
        const char* line;
        bool has_key;
    } cases[] = {
        {"a[\xd9\xa3]=1", true},                  // ARABIC-INDIC DIGIT THREE
        {"a[\xef\xbc\x91\xef\xbc\x92]=1", true},  // FULLWIDTH DIGITS ONE, TWO
        {"a[\xf0\x9d\x9f\x8e]=1", true},          // MATHEMATICAL BOLD DIGIT ZERO
        {"a[\xf0\x9f\xaf\xb9]=1", true},          // SEGMENTED DIGIT NINE
        {"a[\xc2\xb2]=1", false},                 // SUPERSCRIPT TWO: a digit, not a decimal digit
        {"a[\xe2\x85\xa0]=1", false},             // ROMAN NUMERAL ONE
        {"a[\xe0\x80\xb1]=1", false},             // an overlong "1" is malformed text
        {"a[\xd9]=1", false},                     // a cut sequence
        {"a[\xfa\xa7\xb0]=1", false},             // FA starts no sequence, though its bits spell U+A9F0, a digit zero
        {"\xef\xbc\xa1=1", false},                // FULLWIDTH A is no ASCII letter
    };
    for (const auto& c : cases) {
        const auto words = scan_words(c.line);
        ASSERT_EQ(words.size(), 1u) << c.line;
        EXPECT_EQ(words[0].text, c.line);
        EXPECT_EQ(words[0].key.has_value(), c.has_key) << c.line;
        if (c.has_key) {
            EXPECT_EQ(*words[0].key + "=1", c.line);
        }
    }
}

TEST(Tokenizer, UnclosedQuoteFailsTheWholeLine) {
    for (const char* line : {"set title=O'Brien", "\"abc", "a \"b' c", "'a\" b", "ok 'x'y'"}) {
        for (int split = 0; split < 2; ++split) {
            try {
                if (split) split_words(line);
                else scan_words(line);
                ADD_FAILURE() << line;
            } catch (const core::ValueError& e) {
                EXPECT_EQ(e.message(), "No closing quotation") << line;
            }
        }
    }
}

TEST(Tokenizer, SplitWordsKeepsTheTextsOnly) {
    EXPECT_EQ(split_words("set v1=150 title=\"Pier 3\" ''"),
              (std::vector<std::string>{"set", "v1=150", "title=Pier 3", ""}));
    EXPECT_TRUE(split_words("   ").empty());
}

}  // namespace
}  // namespace kelvara::api
