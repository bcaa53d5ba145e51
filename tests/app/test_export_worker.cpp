// The PDF child as the export starts it: kelvara-cli --export-worker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_runner.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::run_cli;
using kelvara::testing::ScopedEnv;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

namespace {

// A scratch folder as the export makes it, in a temporary folder of the
// test's own (TMPDIR reaches the child).
fs::path scratch_folder(const TempDir& tmp) {
    std::string name = (tmp / "kelvara-pdf-XXXXXX").string();
    EXPECT_NE(::mkdtemp(name.data()), nullptr);
    return name;
}

TEST(ExportWorker, WrongArgumentCountFailsOnStandardError) {
    TempDir tmp;
    const ScopedEnv tmpdir("TMPDIR", tmp.str().c_str());
    const fs::path scratch = scratch_folder(tmp);
    const std::string snapshot = (scratch / "report.json").string();
    const struct {
        std::vector<std::string> args;
        const char* count;
        bool error_file;  // one argument in the scratch folder names the error file
    } cases[] = {
        {{"--export-worker"}, "0", false},
        {{"--export-worker", snapshot}, "1", true},
        {{"--export-worker", snapshot, "a.pdf", "b"}, "3", true},
    };
    for (const auto& c : cases) {
        fs::remove(snapshot + ".err");
        const auto r = run_cli(c.args, tmp.path());
        const std::string message = std::string("ValueError: The export worker takes two arguments, the report "
                                                "snapshot and the PDF path; it got ") +
                                    c.count + ".";
        EXPECT_EQ(r.code, 1) << c.count;
        EXPECT_EQ(r.err, message + "\n") << c.count;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(fs::exists(snapshot + ".err"), c.error_file) << c.count;
        if (c.error_file) {
            EXPECT_EQ(read_file(snapshot + ".err"), message);
        }
    }
}

TEST(ExportWorker, BadSnapshotInTheScratchFolderLeavesItsMessageBesideIt) {
    TempDir tmp;
    const ScopedEnv tmpdir("TMPDIR", tmp.str().c_str());
    const fs::path scratch = scratch_folder(tmp);
    const std::string snapshot = (scratch / "report.json").string();
    write_file(snapshot, R"({"report": [{"x": 1}], "title": "t"})");
    const auto r = run_cli({"--export-worker", snapshot, (tmp / "out.pdf").string()}, tmp.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(read_file(snapshot + ".err"), "ValueError: The report snapshot holds an unknown value.");
    EXPECT_EQ(r.err, "ValueError: The report snapshot holds an unknown value.\n");
    EXPECT_FALSE(fs::exists(tmp / "out.pdf"));
}

// A snapshot anywhere else (another folder, a look-alike folder outside the
// temporary folder, a scratch folder open to others) gets no error file:
// the worker writes only into an export's own folder.
TEST(ExportWorker, WritesNoErrorFileOutsideAnExportsScratchFolder) {
    TempDir tmp;
    TempDir elsewhere;
    const ScopedEnv tmpdir("TMPDIR", tmp.str().c_str());
    const fs::path open_scratch = scratch_folder(tmp);
    fs::permissions(open_scratch, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    for (const fs::path& folder : {tmp.path() / "project", elsewhere / "kelvara-pdf-abc123", open_scratch}) {
        fs::create_directories(folder);
        const std::string snapshot = (folder / "report.json").string();
        write_file(snapshot, "not json");
        const auto r = run_cli({"--export-worker", snapshot, (folder / "out.pdf").string()}, tmp.path());
        EXPECT_EQ(r.code, 1) << folder;
        EXPECT_NE(r.err.find("JSONDecodeError: "), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(snapshot + ".err")) << folder;
    }
}

}  // namespace
