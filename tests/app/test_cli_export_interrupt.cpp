// Ctrl+C in kelvara-cli while an Excel export of a large project packs its
// sheets: the program says the export was cancelled and fails, the former
// workbook stays and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/value.h"
#include "core/project/project_file.h"
#include "support/pseudo_terminal.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"
#include "load_test_project.h"

namespace kelvara::app {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::PseudoTerminal;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// The export's step line is shown only on a terminal. The waits are only
// a guard against a hang, long enough for a build under the sanitizers,
// which builds the report many times slower.
constexpr std::chrono::seconds GUARD(900);

// Whether the step line has shown sheets packed with more still to come:
// the export is then inside its last long step. (Not a share of them: a
// build under the sanitizers packs many times slower, and the wait for a
// line is only a guard against a hang.)
bool sheets_being_packed(const std::string& seen) {
    const std::size_t at = seen.rfind("writing sheet ");
    unsigned long written = 0, total = 0;
    return at != std::string::npos &&
           std::sscanf(seen.c_str() + at, "writing sheet %lu of %lu", &written, &total) == 2 && written > 0 &&
           written < total;
}

// The files of the folder, the program's own data folder left out.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != ".appdata") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CliExportInterrupt, CtrlCWhileTheWorkbookIsPackedCancelsAndKeepsTheFormerFile) {
    const TempDir dir;
    // 16,000 levels, 32,000 profile sheets, written on one line: a file the
    // program opens, and an export that lasts long enough for its step line.
    write_file(dir / "levels.kelv",
               core::to_json(core::Value(core::project::to_dict(testing::load_test_project(16000))), {}));
    write_file(dir / "levels.xlsx", "the old workbook");
    PseudoTerminal run(dir, {"exec", "open levels.kelv", "export levels.xlsx"});
    ASSERT_TRUE(run.started());
    const bool packing = run.read_until(sheets_being_packed, GUARD);
    if (packing) kelvara::testing::signal_child(run.pid(), SIGINT);
    const int code = run.exit_code(GUARD);
    ASSERT_TRUE(packing) << "no step line told the sheets packed:\n" << run.seen();
    EXPECT_EQ(code, 1) << run.seen();
    EXPECT_NE(run.seen().find("ExportCancelled: The export was cancelled."), std::string::npos) << run.seen();
    EXPECT_TRUE(read_file(dir / "levels.xlsx") == "the old workbook");  // not the new workbook's bytes
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"levels.kelv", "levels.xlsx"}));
}

}  // namespace
}  // namespace kelvara::app
