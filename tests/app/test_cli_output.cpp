// The pieces the headless subcommands print and send with: quoting a path,
// the red of warning lines, one reply on its stream, a command file's lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/cli.h"
#include "app/cli_output.h"
#include "app/command_file.h"
#include "support/temp_dir.h"

namespace kelvara::app {
namespace {

using api::Reply;
using core::Value;

// Double quotes are the usual wrapping, even for a path without a blank; single quotes take over
// when the path itself holds a double quote. Nothing is escaped, so a path holding both kinds has
// no quoted form and gives nullopt.
TEST(QuotePath, OneWordOfTheCommandLanguage) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"plain.kelv", "\"plain.kelv\""},
        {"a b=c.kelv", "\"a b=c.kelv\""},
        {"say \"hi\".kelv", "'say \"hi\".kelv'"},
        {"it's.kelv", "\"it's.kelv\""},
        {"", "\"\""},
        {"x\"'y'\".kelv", std::nullopt},
        {"'\"", std::nullopt},
    };
    for (const auto& [path, quoted] : cases) EXPECT_EQ(quote_path(path), quoted) << path;
}

TEST(WarningLines, WhichLinesAreRed) {
    // Case decides whether a colon is needed: "ERROR 3" is red without one, "warning x" is not,
    // "warning: x" is. Leading blanks, the no-break space included, and an opening bracket are
    // skipped. The word must end there: an underscore, a plural s or an é carries it on, while a
    // dash ends it. An exclamation mark counts only with a blank after it.
    const std::pair<std::string, bool> cases[] = {
        {"Warning: deep layer", true},  {"Warnings follow", false},    {"warning: x", true},
        {"warning x", false},           {"ERROR_CODE", false},         {"ERROR 3", true},
        {"!x", false},                  {"! note", true},              {" \t Error", true},
        {"\u00a0[WARNING] x", true},    {"[ERROR]", true},             {"error:", true},
        {"Error\u00e9", false},         {"Error\u2014x", true},        {"", false},
        {"   ", false},                 {"Model check: fine", false},  {"WARNING", true},
    };
    for (const auto& [line, red] : cases) EXPECT_EQ(is_warning_line(line), red) << line;
}

TEST(WarningLines, ConsoleText) {
    const std::string R = "\x1b[91m", E = "\x1b[0m";
    // Each red line gets its own start and reset codes, so no colour runs across a line break.
    // Carriage returns and the final line break are dropped. Indentation alone is not enough: "
    // lead" stays plain because no red line comes before it.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain\r\nline\n", "plain\nline"},
        // Blank-led lines continue a red run; an empty line ends it unwrapped.
        {"Warning: a\n  more\n  still\nafter", R + "Warning: a" + E + "\n" + R + "  more" + E + "\n" + R + "  still" +
                                                  E + "\nafter"},
        {"ERROR x\n\n  not red", R + "ERROR x" + E + "\n\n  not red"},
        {"  lead\nWarning", "  lead\n" + R + "Warning" + E},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(red_warning_lines(text), shown) << text;
}

TEST(PrintReply, StreamsAndForms) {
    const Reply warned(true, "Done.\nWarning: check the soil");
    // The keys stand out of alphabetical order and one value is not ASCII, so the JSON case below
    // also pins that order is kept and é is written unescaped.
    const Reply failed(false, "No such thing.", Value(core::Map{{"k", Value("é")}, {"e", Value(core::List{})}}));
    struct Case {
        const Reply* reply;
        bool json, out_console, err_console;
        std::string out, err;
    };
    // A failed reply's text goes to the error stream and is red there though no warning word opens
    // it; a successful one reddens just its warning line. JSON goes to the output stream even for
    // a failure, and stays uncoloured with both console flags set.
    const Case cases[] = {
        {&warned, false, false, false, "Done.\nWarning: check the soil\n", ""},
        {&warned, false, true, true, "Done.\n\x1b[91mWarning: check the soil\x1b[0m\n", ""},
        {&failed, false, false, false, "", "No such thing.\n"},
        {&failed, false, true, true, "", "\x1b[91mNo such thing.\x1b[0m\n"},
        {&failed, true, true, true,
         "{\n \"ok\": false,\n \"text\": \"No such thing.\",\n \"data\": {\n  \"k\": \"é\",\n  \"e\": []\n }\n}\n", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        print_reply(*c.reply, c.json, ReplyStreams{out, err, c.out_console, c.err_console});
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
    // An empty text prints nothing, except as JSON.
    std::ostringstream out, err;
    print_reply(Reply(true), false, ReplyStreams{out, err, false, false});
    EXPECT_EQ(out.str(), "");
    // This reuses the stream above, so the exact match below relies on the first call having left
    // it empty.
    print_reply(Reply(true), true, ReplyStreams{out, err, false, false});
    EXPECT_EQ(out.str(), "{\n \"ok\": true,\n \"text\": \"\",\n \"data\": null\n}\n");
}

TEST(RunOutcome, ACaseWithoutSolution) {
    const auto row = [](Value converged) { return Value(core::Map{{"lc", Value(1)}, {"converged", converged}}); };
    const auto summary = [](core::List rows) { return Value(core::Map{{"summary", Value(std::move(rows))}}); };
    // Only a successful reply with a row whose converged is false counts. A row that is no map, or
    // lacks the key, is passed over, as is a summary that is empty, absent or not a list.
    const std::pair<Reply, bool> cases[] = {
        {Reply(true, "", summary({row(Value(true)), row(Value(false))})), true},
        {Reply(true, "", summary({row(Value(true)), Value(3), Value(core::Map{{"lc", Value(2)}})})), false},
        {Reply(false, "", summary({row(Value(false))})), false},
        {Reply(true, "", summary({})), false},
        {Reply(true, "", Value()), false},
        {Reply(true, "", Value(core::Map{{"summary", Value("x")}})), false},
    };
    for (const auto& [reply, unsolved] : cases) EXPECT_EQ(run_left_a_case_unsolved(reply), unsolved);
}

TEST(CommandFile, LinesOfTheText) {
    // A final line break adds no empty line, but an empty line between two others is kept, so line
    // numbers still match the file. "\r\n" is one break; "\x1f" is none. The literals are split
    // because a hex escape would swallow a following letter such as d.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"\xEF\xBB\xBF" "a\r\nb\rc\n", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\vb\fc\x1c" "d\x1d" "e\x1e" "f", {"a", "b", "c", "d", "e", "f"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", {"a", "b", "c", "d"}},
        {"a\x1f" "b\t", {"a\x1f" "b\t"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(command_lines(text), lines) << text;
}

TEST(CommandFile, StrictUtf8) {
    // The refused ones are a lone lead byte, an overlong form, a surrogate, a code point past
    // U+10FFFF and a sequence cut short.
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},       {"caf\xC3\xA9", true},     {"\xF0\x9F\x98\x80", true}, {"caf\xE9", false},
        {"\xC0\xAF", false},   {"\xED\xA0\x80", false},   {"\xF4\x90\x80\x80", false}, {"\xE2\x80", false},
    };
    // PrintToString escapes the bytes, so a failure message stays readable for invalid text.
    for (const auto& [bytes, ok] : cases) EXPECT_EQ(is_utf8(bytes), ok) << ::testing::PrintToString(bytes);
}

}  // namespace
}  // namespace kelvara::app
