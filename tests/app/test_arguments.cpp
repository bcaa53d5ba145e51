/*
 * Feeds argument lists to parse_window_args and compares the outcome with tables of expected
 * results, then checks the wording of help_text. An accepted list must leave error unset and fill
 * args; a refused one must set error to the exact message. No window is opened and no project file
 * is needed, since the parser only has to hand back the project word.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

namespace kelvara::app {
namespace {

TEST(WindowArguments, Accepted) {
    struct Case {
        std::vector<std::string> argv;
        bool help, version, no_log, warm_up;
        std::optional<std::string> project;
    };
    // A shortened option counts as the full one: "--no-log" sets no_log_file. After "--" options
    // end, so "--version" there becomes the project.
    const Case cases[] = {
        {{}, false, false, false, false, std::nullopt},
        {{"--version"}, false, true, false, false, std::nullopt},
        {{"-h"}, true, false, false, false, std::nullopt},
        {{"--no-log-file", "run"}, false, false, true, false, "run"},
        {{"RUN"}, false, false, false, false, "RUN"},
        {{"p.kelv", "--no-log-file"}, false, false, true, false, "p.kelv"},
        {{"--no-log"}, false, false, true, false, std::nullopt},
        {{"--panaskan-kernel", "x.kelv"}, false, false, false, true, "x.kelv"},
        {{"--", "--version"}, false, false, false, false, "--version"},
        // As for the subcommands: no option looks like a number.
        {{"-5"}, false, false, false, false, "-5"},
    };
    for (const auto& c : cases) {
        ParseOutcome out = parse_window_args(c.argv);
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        // The message is streamed only when the check fails, so error is dereferenced only when it
        // is set.
        EXPECT_FALSE(out.error) << *out.error;
        EXPECT_EQ(out.args.help, c.help);
        EXPECT_EQ(out.args.version, c.version);
        EXPECT_EQ(out.args.no_log_file, c.no_log);
        EXPECT_EQ(out.args.warm_up_kernel, c.warm_up);
        EXPECT_EQ(out.args.project, c.project);
    }
}

TEST(WindowArguments, Refused) {
    struct Case {
        std::vector<std::string> argv;
        std::string error;
    };
    // The warm-up option must be spelled in full, so "--panaskan" is refused although "--ver" is
    // resolved to --version, the name its message gives.
    const Case cases[] = {
        {{"--bogus"}, "unrecognized arguments: --bogus"},
        {{"--no-log-file", "run", "more"}, "unrecognized arguments: more"},
        {{"--panaskan-kernel", "--bogus"}, "unrecognized arguments: --bogus"},
        {{"-x"}, "unrecognized arguments: -x"},
        {{"--version=1"}, "argument --version: ignored explicit argument '1'"},
        {{"--ver=1"}, "argument --version: ignored explicit argument '1'"},
        {{"--panaskan"}, "unrecognized arguments: --panaskan"},
    };
    for (const auto& c : cases) {
        ParseOutcome out = parse_window_args(c.argv);
        // ASSERT ends the test here, because the next line dereferences error.
        ASSERT_TRUE(out.error) << ::testing::PrintToString(c.argv);
        EXPECT_EQ(*out.error, c.error);
    }
}

TEST(WindowArguments, HelpNamesTheProgramAndTools) {
    std::string help = help_text();
    // rfind with position 0 matches only at the start, so the usage line must come first.
    EXPECT_EQ(help.rfind("usage: kelvara [-h] [--version] [--no-log-file] [project]\n", 0), 0u);
    EXPECT_NE(help.find("Kelvara — laterally loaded pile analysis"), std::string::npos);
    EXPECT_NE(help.find("do not write a log file"), std::string::npos);
    EXPECT_NE(help.find("project file (.kelv) to open"), std::string::npos);
    EXPECT_NE(help.find("Headless tools: kelvara-cli run|check|exec|script|shell|mcp (kelvara-cli run -h for details)."),
              std::string::npos);
    // The warm-up option is accepted by the parser but must stay out of the help.
    EXPECT_EQ(help.find("panaskan"), std::string::npos);
}

}  // namespace
}  // namespace kelvara::app
