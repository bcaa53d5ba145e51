// The first steps with kelvara-cli that examples/README.md gives, run as a
// newcomer runs them: its bash block from the top of a checkout (the
// examples beside the build's programs) with a home folder of its own, and
// the lines typed at its shell prompt as the shell's input. A command that
// the README gives and the program refuses fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const char* const SECTION = "## Trying kelvara-cli on an example";

// The lines of the README from the heading `title` to the next heading of
// its level.
std::vector<std::string> section_lines(const std::string& text, const std::string& title) {
    std::vector<std::string> out;
    std::istringstream in(text);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == title) {
            inside = true;
            continue;
        }
        if (inside && line.rfind("## ", 0) == 0) break;
        if (inside) out.push_back(line);
    }
    return out;
}

// The bodies of the fenced blocks whose opening fence is "```" + lang.
std::vector<std::vector<std::string>> blocks(const std::vector<std::string>& lines, const std::string& lang) {
    std::vector<std::vector<std::string>> out;
    bool open = false, wanted = false;
    for (const std::string& line : lines) {
        if (line.rfind("```", 0) == 0) {
            if (!open) {
                wanted = line == "```" + lang;
                if (wanted) out.emplace_back();
            }
            open = !open;
            continue;
        }
        if (open && wanted) out.back().push_back(line);
    }
    return out;
}

TEST(ReadmeExamples, TheFirstStepsWithKelvaraCliRunAsWritten) {
#ifndef KELVARA_HAVE_FIGURES
    GTEST_SKIP() << "this build has no window libraries, so no pictures: the README's exports need them";
#endif
    const std::vector<std::string> part = section_lines(read_file(fs::path(KELVARA_EXAMPLES) / "README.md"), SECTION);
    ASSERT_FALSE(part.empty()) << "examples/README.md has no section " << SECTION;
    const auto commands = blocks(part, "bash");
    const auto prompt = blocks(part, "");
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_EQ(prompt.size(), 1u);

    std::string script = "set -e\n", typed;
    for (const std::string& line : commands[0]) script += line + "\n";
    for (const std::string& line : prompt[0]) {
        ASSERT_EQ(line.rfind("kelvara> ", 0), 0u) << "a line of the prompt block: " << line;
        typed += line.substr(9) + "\n";
    }
    for (const char* word : {"kelvara-cli run ", "kelvara-cli exec ", "kelvara-cli script ", "kelvara-cli shell "})
        EXPECT_NE(script.find(word), std::string::npos) << word;
    EXPECT_NE(typed.find("export m.png view=model2d\n"), std::string::npos);

    // A checkout of its own: the examples, and the build beside them.
    TempDir dir;
    const fs::path checkout = dir / "checkout";
    fs::create_directories(checkout / "examples");
    for (const auto& entry : fs::directory_iterator(KELVARA_EXAMPLES))
        if (entry.path().extension() == ".kelv") fs::copy_file(entry.path(), checkout / "examples" / entry.path().filename());
    fs::create_directory_symlink(fs::path(KELVARA_BIN_DIR).parent_path(), checkout / "build");
    write_file(dir / "steps.sh", script);
    write_file(dir / "typed.txt", typed);

    const fs::path home = dir / "home";
    fs::create_directories(home);
    const Captured ran = shell("cd '" + checkout.string() + "' && HOME='" + home.string() +
                               "' bash -x ../steps.sh < ../typed.txt");
    ASSERT_EQ(ran.code, 0) << ran.out;
    const fs::path work = home / "kelvara-try";
    for (const char* written : {"m.png", "report.pdf", "lrfd.txt", "lrfd.json"}) {
        EXPECT_TRUE(fs::is_regular_file(work / written)) << written << "\n" << ran.out;
        if (fs::is_regular_file(work / written)) {
            EXPECT_GT(fs::file_size(work / written), 0u) << written;
        }
    }
    EXPECT_EQ(read_file(work / "m.png").substr(1, 3), "PNG");
    EXPECT_EQ(read_file(work / "report.pdf").substr(0, 5), "%PDF-");
    // The checkout is left as it was.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(checkout)) top.push_back(entry.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"build", "examples"}));
}

}  // namespace
}  // namespace kelvara::testing
