// A report that the disk refuses while the session's export writes it: the
// former file stays, nothing is left beside it, and the sentence names the
// target, never the export's temporary file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/errors.h"
#include "core/file_safety/fsync_seam.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

int refusing_fsync(int) {
    errno = EIO;
    return -1;
}

TEST(SessionReportExportFailure, ARefusedFlushNamesTheTarget) {
    const TempDir dir;
    const std::string target = (dir / "pile.docx").string();
    write_file(target, "old");
    api::Session session;
    attach_report_layer(session);
    core::file_safety::set_fsync_for_tests(refusing_fsync);
    std::string message;
    try {
        session.export_file(target);
    } catch (const api::CommandError& e) {
        message = e.what();
    }
    core::file_safety::set_fsync_for_tests(nullptr);
    EXPECT_EQ(message, "Cannot write " + target + ": pile.docx could not be written: Input/output error.");
    EXPECT_EQ(read_file(target), "old");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"pile.docx"});
}

}  // namespace
}  // namespace kelvara::reports
