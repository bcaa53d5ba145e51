// The equivalent text command of an MCP tool call, and the words it is
// built from.
#include "api/mcp/mcp_equivalent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvara::api::mcp {
namespace {

using core::List;
using core::Map;
using core::Value;

// One row of the table: the tool and its arguments go in, and the line that comes back is compared
// as a whole string, so spacing and the kind of quote count too.
struct EquivalentCase {
    const char* tool;
    // Handed over as written here, with no defaults filled in beforehand. A word such as the SI of
    // "new SI" or the 0 of "edit loads 0", for which the row gives no argument, therefore comes
    // from equivalent_command itself.
    Map args;
    // A trailing space is part of the expectation: "set " and "types " keep theirs when nothing
    // follows, while "add sections" without values ends at its last word.
    std::string expected;
};

// Actions are matched trimmed and in lower case, so " NEW " gives new, yet the units "us" stay as
// given. An action or result kind without a command gives a line starting with #, such as "#
// kelvara_model rename". The text of kelvara_command is trimmed at its ends but keeps its case.
TEST(McpEquivalent, CommandOfEachToolAndCase) {
    // JSON has no number for infinity, so the row that uses this pins the bare word Infinity.
    const double inf = std::numeric_limits<double>::infinity();
    // Quoting depends on the text: double quotes by default, single quotes when it holds a double
    // quote, and adjoining pieces when it holds both, so it's "x" becomes "it's " followed
    // directly by '"x"'. Arguments at their default are left out: print_increment 1 or 1.0
    // vanishes, 2 is written. A pushover run drops force, which its command line does not show.
    const std::vector<EquivalentCase> cases = {
        {"kelvara_status", Map{}, "status"},
        {"kelvara_check", Map{}, "check"},
        {"kelvara_project", Map{{"action", "new"}, {"path", ""}, {"units", ""}}, "new SI"},
        {"kelvara_project", Map{{"action", "new"}}, "new SI"},
        {"kelvara_project", Map{{"action", " NEW "}, {"units", "us"}}, "new us"},
        {"kelvara_project", Map{{"action", "open"}}, "open \"\""},
        {"kelvara_project", Map{{"action", " Open "}, {"path", "a b.kelv"}}, "open \"a b.kelv\""},
        {"kelvara_project", Map{{"action", "open"}, {"path", "say \"hi\".kelv"}}, "open 'say \"hi\".kelv'"},
        {"kelvara_project", Map{{"action", "open"}, {"path", "it's \"x\""}}, "open \"it's \"'\"x\"'"},
        {"kelvara_project", Map{{"action", "save"}, {"path", ""}}, "save"},
        {"kelvara_project", Map{{"action", "save"}, {"path", "p.kelv"}}, "save \"p.kelv\""},
        {"kelvara_project", Map{{"action", "info"}}, "info"},
        {"kelvara_project", Map{{"action", "units"}, {"units", ""}}, "units"},
        {"kelvara_project", Map{{"action", "units"}, {"units", "us"}}, "units us"},
        {"kelvara_project", Map{{"action", "Rename"}}, "# kelvara_project rename"},
        {"kelvara_model", Map{{"action", "get"}, {"target", "loads[1].v1"}}, "get loads[1].v1"},
        {"kelvara_model", Map{{"action", "set"}, {"values", Value()}}, "set "},
        {"kelvara_model", Map{{"action", "set"}, {"values", Map{{"loads[1].v1", 150}, {"options.title", "P 1"}}}},
         "set loads[1].v1=150 options.title=\"P 1\""},
        {"kelvara_model", Map{{"action", "list"}, {"target", "soils"}}, "list soils"},
        {"kelvara_model", Map{{"action", "add"}, {"target", "sections"}}, "add sections"},
        {"kelvara_model", Map{{"action", "add"}, {"target", "soils"}, {"values", Map{{"model", "soft_clay"}, {"gamma", 18.5}}}},
         "add soils model=\"soft_clay\" gamma=18.5"},
        {"kelvara_model", Map{{"action", "insert"}, {"target", "loads"}, {"index", 2}, {"values", Map{{"v1", 1.0}}}},
         "insert loads 2 v1=1.0"},
        {"kelvara_model", Map{{"action", "edit"}, {"target", "loads"}, {"index", 1}, {"values", Map{{"v1", 150}}}},
         "edit loads 1 v1=150"},
        {"kelvara_model", Map{{"action", "edit"}, {"target", "loads"}}, "edit loads 0"},
        {"kelvara_model", Map{{"action", "delete"}, {"target", "layers"}, {"index", 3}}, "delete layers 3"},
        {"kelvara_model", Map{{"action", " Types "}, {"target", "soils"}}, "types soils"},
        {"kelvara_model", Map{{"action", "types"}}, "types "},
        {"kelvara_model", Map{{"action", "fields"}, {"target", "section round_concrete"}},
         "fields section round_concrete"},
        {"kelvara_model", Map{{"action", "rename"}}, "# kelvara_model rename"},
        {"kelvara_run", Map{}, "run"},
        {"kelvara_run", Map{{"kind", ""}, {"force", false}}, "run"},
        {"kelvara_run", Map{{"kind", "all"}, {"force", true}}, "run force=yes"},
        {"kelvara_run", Map{{"kind", "ANALYSIS"}, {"force", true}}, "run force=yes"},
        {"kelvara_run", Map{{"kind", " Pushover "}, {"force", true}}, "special pushover"},
        {"kelvara_results", Map{}, "results"},
        {"kelvara_results", Map{{"what", "profile"}}, "profile 1 every=1"},
        {"kelvara_results", Map{{"what", "profile"}, {"lc", 2}, {"every", 5}}, "profile 2 every=5"},
        {"kelvara_results", Map{{"what", "py"}}, "py 0.0"},
        {"kelvara_results", Map{{"what", "py"}, {"depth", 0.00001}}, "py 1e-05"},
        {"kelvara_results", Map{{"what", "py"}, {"depth", 1e16}}, "py 1e+16"},
        {"kelvara_results", Map{{"what", "py"}, {"depth", 12.0}}, "py 12.0"},
        {"kelvara_results", Map{{"what", "mphi"}}, "mphi 1 0.0"},
        {"kelvara_results", Map{{"what", "mphi"}, {"section", 2}, {"axial", 1500.5}}, "mphi 2 1500.5"},
        {"kelvara_results", Map{{"what", "interaction"}}, "interaction 1"},
        {"kelvara_results", Map{{"what", "special"}}, "# results special"},
        {"kelvara_results", Map{{"what", "findings"}}, "# results findings"},
        {"kelvara_export", Map{{"path", "out/r.pdf"}}, "export \"out/r.pdf\""},
        {"kelvara_export", Map{{"path", "r.docx"}, {"sections", List{}}, {"print_increment", 1}}, "export \"r.docx\""},
        {"kelvara_export",
         Map{{"path", "r.docx"}, {"sections", List{"project", "summary"}}, {"figures", List{"y", "moment"}},
             {"print_increment", 2}, {"narrow", true}},
         "export \"r.docx\" sections=project,summary figures=y,moment print_increment=2 narrow=yes"},
        {"kelvara_export", Map{{"path", "r.pdf"}, {"print_increment", 1.0}, {"narrow", false}}, "export \"r.pdf\""},
        {"kelvara_command", Map{{"command", "  Edit loads 1 v1=150 \n"}}, "Edit loads 1 v1=150"},
        {"kelvara_command", Map{}, ""},
        {"kelvara_other", Map{{"x", 1}}, "# kelvara_other"},
        // Values without a command-line token fall back to their JSON text.
        {"kelvara_model", Map{{"action", "set"}, {"values", Map{{"a", inf}, {"b", "x\"y'z"}, {"c", List{"it's"}}}}},
         "set a=Infinity b='x\"y'\"'z\" c='[\"it'\"'s\"'\"]'"},
        {"kelvara_model", Map{{"action", "set"}, {"values", Map{{"on", true}, {"x", Value()}, {"l", List{1, "\xC3\xA9"}}}}},
         "set on=yes x=none l='[1,\"\xC3\xA9\"]'"},
    };
    // Many rows share a tool, so a failure prints the expected line as well, and the remaining
    // rows still run.
    for (const EquivalentCase& c : cases)
        EXPECT_EQ(equivalent_command(c.tool, c.args), c.expected) << c.tool << " " << c.expected;
}

// A real keeps a decimal point or an exponent, which tells 3.0 from the integer 3 in the command.
TEST(McpEquivalent, PlainWordsOfReals) {
    // The rows stand on both sides of each change of notation: 0.0001 is written out but 0.00001
    // becomes 1e-05, and 1e15 is written out with .0 but 1e16 becomes 1e+16.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0.0"}, {3.0, "3.0"}, {0.1, "0.1"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
        {1e15, "1000000000000000.0"}, {1e16, "1e+16"}, {-2.5, "-2.5"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(plain_word(Value(x)), text) << text;
    // An integer value gets no point, unlike the real 3.0 above.
    EXPECT_EQ(plain_word(Value(7)), "7");
    // Text passes through unquoted even with a space in it; the quotes in options.title="P 1" are
    // not added by this function.
    EXPECT_EQ(plain_word(Value("a b")), "a b");
}

// Null and an empty map count alike as no values, so a command built from either gains no
// name=value words.
TEST(McpEquivalent, NamedWordsOfNothingAreEmpty) {
    EXPECT_EQ(named_words(Value()), "");
    EXPECT_EQ(named_words(Value(Map{})), "");
    // Empty text still yields a pair of quotes, which keeps its place as a word: opening without a
    // path reads open "", whereas saving with an empty path drops the word and reads save.
    EXPECT_EQ(quoted_word(""), "\"\"");
}

}  // namespace
}  // namespace kelvara::api::mcp
