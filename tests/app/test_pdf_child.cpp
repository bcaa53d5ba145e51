// The PDF written through a child process of the console program, as the
// report dialog writes it: the real PDF module lays the report out in the
// child, and the parent puts the finished file in the target's place.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "api/session/session.h"
#include "reports/content/build_report.h"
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

// The output of a command line, standard error with it.
std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    ::pclose(pipe);
    return out;
}

// A long report, which the child lays out and draws in several parts on
// threads of its own: the layered example with thirty load cases, every
// section at each depth.
reports::Report long_report() {
    api::Session session;
    session.open(std::string(KELVARA_EXAMPLES) + "/layered_sand_clay.kelv");
    core::Project project = session.project();
    const core::PileHeadLoad first = project.pile_head_loads.front();
    for (int k = 1; k < 30; ++k) {
        core::PileHeadLoad load = first;
        load.v1 = first.v1 * (1.0 + 0.05 * k);
        project.pile_head_loads.push_back(load);
    }
    api::Session s(std::move(project));
    s.run();
    const api::SessionResults& r = s.results();
    return reports::build_report(s.project(), &*r.load_cases, &*r.model, {}, 1, false, nullptr, nullptr);
}

// Under ThreadSanitizer the child's threads must raise no report either (a
// report ends the child with status 66 and the export with an error): the
// report comes whole, in parts, each of which embeds its own fonts.
TEST(PdfChildProcess, ALongReportIsDrawnInPartsOnTheChildsThreads) {
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils not installed";
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    const reports::Report report = long_report();
    reports::detail::set_worker_executable(std::string(KELVARA_BIN_DIR) + "/kelvara-cli");
    TempDir dir;
    const fs::path target = dir.path() / "long.pdf";
    reports::export_pdf_process(report, target.string(), "Long report");
    reports::detail::set_worker_executable("");

    EXPECT_NE(pdfinfo(target).find("Long report"), std::string::npos);
    // A font embedded more than once: once by each part.
    std::map<std::string, int> embedded;
    std::istringstream fonts(output_of("pdffonts '" + target.string() + "'"));
    std::string line;
    std::getline(fonts, line);  // the heading
    std::getline(fonts, line);  // and its rule
    while (std::getline(fonts, line)) ++embedded[line.substr(0, line.find(' '))];
    int most = 0;
    for (const auto& [name, times] : embedded) most = std::max(most, times);
    EXPECT_GT(most, 1) << "drawn in one part";
}

}  // namespace
}  // namespace kelvara::testing
