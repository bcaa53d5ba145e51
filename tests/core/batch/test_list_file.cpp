// Reading the paths of a list file: lines, comments, quotes, white space,
// and the contents that are no list file at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/batch/batch.h"

namespace kelvara::core::batch {
namespace {

using Paths = std::vector<std::string>;

TEST(ListFile, UnquotingRemovesOnePairAndTheWhiteSpaceAroundIt) {
    // Outer white space goes first, then one pair of quotes, then the white space inside them.
    // Doubled quotes therefore keep their inner pair, and a single quote character stays, because
    // it cannot be both the opening and the closing one. The no-break space and the ideographic
    // space count as white space.
    const std::pair<const char*, const char*> cases[] = {
        {"  \"C:\\Projects\\Pile one\\a.kelv\"\t", "C:\\Projects\\Pile one\\a.kelv"},
        {"\" spaced inside \"", "spaced inside"},
        {"\"open only.kelv", "\"open only.kelv"},
        {"\"\"twice.kelv\"\"", "\"twice.kelv\""},
        {"a \"b\" c.kelv", "a \"b\" c.kelv"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\xC2\xA0" "nbsp.kelv\xE3\x80\x80", "nbsp.kelv"},
        {"in\tside and out.kelv", "in\tside and out.kelv"},
    };
    for (const auto& [line, path] : cases) EXPECT_EQ(batch::detail::strip_quotes(line), path) << line;
}

TEST(ListFile, LinesCommentsAndQuotes) {
    struct Case {
        const char* what;
        std::string text;
        Paths paths;
    };
    // The comment test looks at the line before unquoting, which is how a quoted name may start
    // with #. Lines left empty after unquoting are dropped: in "a\n\rb" the CR ends an empty
    // second line, so only a and b remain.
    const Case cases[] = {
        {"empty", "", {}},
        {"blank and comment lines only", "\r\n  \t\r\n# note\r\n   # indented note\r\n", {}},
        {"a path starting with # is a comment unless quoted", "#a.kelv\n\"#b.kelv\"\n", {"#b.kelv"}},
        {"a line of quotes only adds nothing", "\"\"\n\"  \"\na.kelv\n", {"a.kelv"}},
        {"white space around is removed, inside kept", "\ta b.kelv \xC2\xA0\n", {"a b.kelv"}},
        {"duplicates stay, no line end after the last", "a.kelv\na.kelv", {"a.kelv", "a.kelv"}},
        {"every line end", "a\r\nb\rc\nd\ve\ff\xC2\x85g\xE2\x80\xA8h\xE2\x80\xA9i\r\n",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
        {"CR LF is one line end, LF CR two", "a\n\rb", {"a", "b"}},
        // Entries are data: taken as written, never looked up or resolved.
        {"paths as written", "..\\..\\up.kelv\n-h\n$(touch x).kelv\n; del *.kelv\n./a//b/./c.JSON\n",
         {"..\\..\\up.kelv", "-h", "$(touch x).kelv", "; del *.kelv", "./a//b/./c.JSON"}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_list(c.text), c.paths) << c.what;
}

TEST(ListFile, HasNoLimitOnThePaths) {
    std::string text;
    Paths expected;
    // Comparing whole vectors checks the order of the 150 paths as well as their number.
    for (int i = 0; i < 150; ++i) {
        expected.push_back("project " + std::to_string(i) + ".kelv");
        text += expected.back() + "\r\n";
    }
    EXPECT_EQ(read_list(text), expected);
}

TEST(ListFile, ContentsThatAreNoTextAreRefused) {
    // Contents with NUL bytes are given an explicit length, since a plain literal would end at the
    // first one. The UTF-32 mark begins with the UTF-16 one, so its two zero bytes then read as a
    // NUL character.
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-16 without byte-order mark", std::string("a\0.\0k\0e\0l\0v\0", 12)},
        {"UTF-32 with byte-order mark", std::string("\xFF\xFE\0\0a\0\0\0", 8)},
        {"PNG image", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
        {"escape in a comment line", "a.kelv\n# colour \x1B[31m\n"},
        {"NUL at the end", std::string("a.kelv\n\0", 8)},
        {"information separator", "a.kelv\x1C" "b.kelv"},
        {"control character inside UTF-16", std::string("\xFF\xFE" "a\0\x01\0", 6)},
    };
    for (const auto& [what, bytes] : cases) {
        try {
            read_list(bytes);
            // Reached only if the contents were accepted. An exception other than ValueError is
            // not caught here and fails the whole test.
            ADD_FAILURE() << what;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), NOT_A_LIST) << what;
        }
    }
    // Tab, vertical tab, form feed and the C1 and DEL characters are text.
    EXPECT_EQ(read_list("a\x7F.kelv\t\v\f\r\n"), Paths{"a\x7F.kelv"});
}

}  // namespace
}  // namespace kelvara::core::batch
