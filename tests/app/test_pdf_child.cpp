// The PDF written through a child process of the console program, as the
// report dialog writes it: the real PDF module lays the report out in the
// child, and the parent puts the finished file in the target's place.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "api/session/session.h"
#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

std::string pdfinfo(const fs::path& pdf) {
    std::string out;
    FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    ::pclose(pipe);
    return out;
}

TEST(PdfChildProcess, TheConsoleProgramWritesTheReportAndTheOldFileIsReplaced) {
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils not installed";
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    api::Session session;
    session.open(std::string(KELVARA_EXAMPLES) + "/special_analyses.kelv");
    api::ReportRequest request;
    request.sections = {"project", "options", "sections", "soils"};
    const reports::Report report = reports::session_report(session, request);

    reports::detail::set_worker_executable(std::string(KELVARA_BIN_DIR) + "/kelvara-cli");
    TempDir dir;
    const fs::path target = dir.path() / "report.pdf";
    write_file(target, "an older report");
    reports::export_pdf_process(report, target.string(), "Child report");
    reports::detail::set_worker_executable("");

    const std::string info = pdfinfo(target);
    EXPECT_NE(info.find("Child report"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    // Only the new file stands in the folder: no temporary file is left.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.path() != target;
    EXPECT_EQ(files, 0u);
}

}  // namespace
}  // namespace kelvara::testing
