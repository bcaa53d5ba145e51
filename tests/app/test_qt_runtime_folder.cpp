// The console run on a machine without a runtime folder (a container, a
// root shell: XDG_RUNTIME_DIR unset). Qt would warn there that it defaults
// to runtime-<login> in the temporary folder; that warning is none of the
// results, which stay as they are with a runtime folder set, and whatever
// folder the run takes instead is the user's own, closed to others.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using kelvara::testing::Finished;
using kelvara::testing::run_cli;
using kelvara::testing::ScopedEnv;
using kelvara::testing::TempDir;

namespace {

std::string example(const char* name) { return std::string(KELVARA_EXAMPLES) + "/" + name; }

TEST(QtRuntimeFolder, TheConsoleTellsNothingOfQtsRuntimeFolderWhenNoneIsSet) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a run", {"run", example("soft_clay_pile.kelv")}},
        {"a run with a PDF report", {"run", example("soft_clay_pile.kelv"), "--out", "r.pdf"}},
#ifdef KELVARA_HAVE_FIGURES
        {"a picture exported",
         {"exec", "open " + example("soft_clay_pile.kelv"), "run", "results", "export m.png view=model2d"}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        // Both runs in one folder, whose name the results may give.
        const fs::path work = dir / "work";
        const fs::path runtime = dir / "run";
        const fs::path temporary = dir / "tmp";
        for (const fs::path& p : {work, runtime, temporary}) fs::create_directory(p);
        ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
        // A temporary folder of the test's own, in which Qt has made no
        // runtime-<login> yet, as on a fresh machine.
        const ScopedEnv tmpdir("TMPDIR", temporary.c_str());
        Finished set;
        {
            const ScopedEnv named("XDG_RUNTIME_DIR", runtime.c_str());
            set = run_cli(c.args, work);
        }
        const ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
        const Finished none = run_cli(c.args, work);
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(none.code, set.code) << none.err;
        EXPECT_EQ(none.out, set.out);
        EXPECT_EQ(none.err, set.err);
        for (const std::string& text : {none.out, none.err}) {
            EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
            EXPECT_EQ(text.find("QStandardPaths"), std::string::npos) << text;
        }
        for (const fs::directory_entry& made : fs::directory_iterator(temporary)) {
            struct stat st {};
            ASSERT_EQ(::lstat(made.path().c_str(), &st), 0);
            if (!S_ISDIR(st.st_mode)) continue;
            EXPECT_EQ(st.st_uid, ::geteuid()) << made.path();
            EXPECT_EQ(st.st_mode & 07777, 0700u) << made.path();
        }
    }
}

}  // namespace
