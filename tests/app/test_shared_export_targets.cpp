// Every console writer, to a name in a folder others may write in without
// the sticky bit (where another user may put a link of his at any name):
// a link there to a file of hers is refused, not written through, and the
// file is never told written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

TEST(SharedExportTargets, EveryConsoleWriterRefusesALinkInAFolderOthersMayWrite) {
    struct Case {
        const char* name;     // the target in the shared folder
        std::string command;  // the writer, with TARGET for the target's path
    };
    const std::string project = std::string(KELVARA_EXAMPLES) + "/soft_clay_pile.kelv";
    const Case cases[] = {
        {"l.pdf", "export TARGET"},   {"l.docx", "export TARGET"}, {"l.xlsx", "export TARGET"},
        {"l.json", "export TARGET"},  {"l.csv", "export TARGET"},  {"l.kelv", "export TARGET"},
        {"l.png", "export TARGET view=model2d"},                   {"s.kelv", "save TARGET"},
        {"b.csv", "batch " + project + " csv=TARGET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const fs::path shared = dir / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
        const fs::path mine = dir / "mine";
        write_file(mine, "mine");
        const fs::path target = shared / c.name;
        fs::create_symlink(mine, target);
        std::string command = c.command;
        command.replace(command.find("TARGET"), 6, target.string());
        const auto outcome = kelvara::testing::run(
            "kelvara-cli", "exec 'open " + project + "' run '" + command + "'", dir / "appdata", true);
        EXPECT_EQ(read_file(mine), "mine") << outcome.out;
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(outcome.out.find("Exported " + target.string()), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find("Saved " + target.string()), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find("such a link is not followed"), std::string::npos) << outcome.out;
    }
}

}  // namespace
