// Report targets of the session's export with a stand-in report writer: the
// section selection the writer is asked for, the temporary file beside the
// target and its one replace, and what a failing or cancelled writer leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api_test_support.h"
#include "config/constants.h"
#include "core/base/errors.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using core::Value;
using testing::fixture;
using testing::read_file;
using testing::refusal;
using testing::TempDir;

// What the stand-in writer saw and how it behaves; one test at a time.
struct WriterLog {
    std::vector<ReportRequest> requests;
    bool target_existed_while_writing = false;
    // Whether the writer's path reached the file at the request's path.
    bool writer_path_reached_the_file = false;
    enum class Behaviour { write, fail, cancel } behaviour = Behaviour::write;
    std::string target;
};
WriterLog& log() {
    static WriterLog instance;
    return instance;
}

void stand_in_writer(Session&, const ReportRequest& request) {
    WriterLog& l = log();
    l.requests.push_back(request);
    std::error_code ec;
    l.writer_path_reached_the_file = fs::equivalent(request.writer_path, request.path, ec);
    std::ofstream(request.path) << "new " << request.format;
    if (l.behaviour == WriterLog::Behaviour::fail) throw core::ValueError("a table could not be laid out");
    if (l.behaviour == WriterLog::Behaviour::cancel) throw core::ExportCancelled("The export was cancelled.");
}

// Whether path is a temporary name of the export to target: ".<target's
// name>.kelvara-export-<twelve hex digits><ext>" beside it.
bool is_temporary_of(const std::string& path, const std::string& target, const std::string& ext) {
    const fs::path t(target);
    const std::string start = (t.parent_path() / ("." + t.filename().string() + ".kelvara-export-")).string();
    if (!path.starts_with(start) || !path.ends_with(ext) || path.size() != start.size() + 12 + ext.size())
        return false;
    return path.substr(start.size(), 12).find_first_not_of("0123456789abcdef") == std::string::npos;
}

class SessionReportExport : public ::testing::Test {
protected:
    void SetUp() override {
        log() = WriterLog{};
        session_.set_report_writer(stand_in_writer);
    }
    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir_;
    Session session_{fixture("runs/soft_clay.json")};
};

TEST_F(SessionReportExport, DefaultSectionsFollowTheModeAndTheResults) {
    const std::vector<std::string> seven{"project", "options", "sections", "soils", "loads", "special", "validation"};
    session_.export_file(at("before.docx"));
    session_.run();
    session_.export_file(at("after.pdf"));
    Session nonlinear_session(fixture("runs/soft_clay.json"));
    nonlinear_session.project_for_change().options.mode = std::string(config::MODE_NONLINEAR_EI);
    nonlinear_session.set_report_writer(stand_in_writer);
    nonlinear_session.export_file(at("nonlinear.xlsx"));
    ASSERT_EQ(log().requests.size(), 3u);
    EXPECT_EQ(log().requests[0].sections, seven);
    std::vector<std::string> with_results = seven;
    with_results.insert(with_results.end(), {"summary", "profiles"});
    EXPECT_EQ(log().requests[1].sections, with_results);
    // Without results, in the nonlinear-EI mode: the moment-curvature tables.
    std::vector<std::string> nonlinear = seven;
    nonlinear.push_back("mcurves");
    EXPECT_EQ(log().requests[2].sections, nonlinear);
}

TEST_F(SessionReportExport, NamedSectionsAndArgumentsPassAsGiven) {
    session_.export_file(at("r.docx"), std::vector<std::string>{"summary", "project"}, std::nullopt, Value("5"),
                         Value("yes"));
    session_.export_file(at("empty.docx"), std::vector<std::string>{});
    ASSERT_EQ(log().requests.size(), 2u);
    const ReportRequest& r = log().requests[0];
    EXPECT_EQ(r.sections, (std::vector<std::string>{"summary", "project"}));
    EXPECT_EQ(r.print_increment, 5);
    EXPECT_TRUE(r.narrow);
    EXPECT_EQ(r.format, ".docx");
    // An empty list is an empty selection, not the default one.
    EXPECT_TRUE(log().requests[1].sections.empty());
}

TEST_F(SessionReportExport, WrittenBesideTheTargetAndPutInPlaceWhole) {
    std::ofstream(at("pile.PDF")) << "old";
    const std::string written = session_.export_file(at("pile.PDF"));
    EXPECT_EQ(written, at("pile.PDF"));
    ASSERT_EQ(log().requests.size(), 1u);
    EXPECT_TRUE(is_temporary_of(log().requests[0].path, at("pile.PDF"), ".pdf")) << log().requests[0].path;
    EXPECT_EQ(log().requests[0].format, ".pdf");
    EXPECT_EQ(read_file(at("pile.PDF")), "new .pdf");
    EXPECT_EQ(files(), std::vector<std::string>{"pile.PDF"});
}

TEST_F(SessionReportExport, TheWriterGetsTheTemporaryFileAndTheTargetKeepsItsPermissionBits) {
    std::ofstream(at("shared.docx")) << "old";
    fs::permissions(at("shared.docx"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    session_.export_file(at("shared.docx"));
    ASSERT_EQ(log().requests.size(), 1u);
    // The export made the temporary file; the writer reaches it by its
    // descriptor too.
    EXPECT_TRUE(is_temporary_of(log().requests[0].path, at("shared.docx"), ".docx")) << log().requests[0].path;
    EXPECT_TRUE(log().writer_path_reached_the_file);
    EXPECT_EQ(read_file(at("shared.docx")), "new .docx");
    EXPECT_EQ(fs::status(at("shared.docx")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(files(), std::vector<std::string>{"shared.docx"});
}

TEST_F(SessionReportExport, AFailedOrCancelledWriterLeavesTheFormerTarget) {
    std::ofstream(at("r.docx")) << "old";
    log().behaviour = WriterLog::Behaviour::fail;
    EXPECT_EQ(refusal([&] { session_.export_file(at("r.docx")); }),
              "The export failed: ValueError: a table could not be laid out");
    log().behaviour = WriterLog::Behaviour::cancel;
    EXPECT_THROW(session_.export_file(at("r.docx")), core::ExportCancelled);
    EXPECT_EQ(read_file(at("r.docx")), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"r.docx"});
}

TEST_F(SessionReportExport, FigureWordsReachTheReportLayerAsGiven) {
    session_.export_file(at("r.pdf"), std::nullopt, std::vector<std::string>{"All", " model2d", ""});
    ASSERT_EQ(log().requests.size(), 1u);
    EXPECT_EQ(log().requests[0].figures, (std::vector<std::string>{"All", " model2d", ""}));
    EXPECT_EQ(files(), std::vector<std::string>{"r.pdf"});
}

// "sections=none" is the one word for a report without any section, the
// form in which a figures-only export of the window is recorded; a replay
// of it must not bring back the default sections.
TEST_F(SessionReportExport, TheWordNoneAsksForNoSection) {
    ASSERT_TRUE(session_.command("export \"" + at("f.docx") + "\" sections=none figures=model2d").ok);
    ASSERT_TRUE(session_.command("export \"" + at("g.docx") + "\" sections=").ok);
    const Reply mixed = session_.command("export \"" + at("h.docx") + "\" sections=none,project");
    ASSERT_EQ(log().requests.size(), 2u);
    EXPECT_TRUE(log().requests[0].sections.empty());
    EXPECT_EQ(log().requests[0].figures, std::vector<std::string>{"model2d"});
    EXPECT_EQ(log().requests[1].sections.size(), 7u);
    EXPECT_FALSE(mixed.ok);
    EXPECT_EQ(mixed.text.rfind("Unknown report sections: none. Sections: ", 0), 0u) << mixed.text;
    EXPECT_EQ(files(), (std::vector<std::string>{"f.docx", "g.docx"}));
}

// Two exports to one folder at the same time (here: a second export while
// the first one's writer runs) never share a temporary file: the second
// one takes a name of its own and leaves the first one's file alone.
TEST_F(SessionReportExport, AnExportRunningMeanwhileKeepsItsTemporaryFile) {
    static Session* other = nullptr;
    static std::string other_target;
    Session second(fixture("runs/soft_clay.json"));
    second.set_report_writer(stand_in_writer);
    other = &second;
    other_target = at("r.docx");
    // The first export's writer starts the second export to the same target
    // while its own temporary file is there, half-written.
    session_.set_report_writer([](Session&, const ReportRequest& request) {
        std::ofstream(request.path) << "first, half";
        const std::string before = read_file(request.path);
        other->export_file(other_target);
        log().target = read_file(request.path) == before ? "kept" : "touched";
        std::ofstream(request.path) << "first";
    });
    session_.export_file(at("r.docx"));
    EXPECT_EQ(log().target, "kept");
    ASSERT_EQ(log().requests.size(), 1u);
    EXPECT_NE(log().requests[0].path, at(".r.docx.kelvara-export.docx"));
    EXPECT_EQ(log().requests[0].path.rfind(at(".r.docx.kelvara-export-"), 0), 0u) << log().requests[0].path;
    EXPECT_EQ(read_file(at("r.docx")), "first");
    EXPECT_EQ(files(), std::vector<std::string>{"r.docx"});
}

TEST_F(SessionReportExport, WhatAnInterruptedExportLeftAtTheNameGoesFirst) {
    std::ofstream(at(".r.docx.kelvara-export.docx")) << "left by a killed export";
    session_.export_file(at("r.docx"));
    EXPECT_EQ(read_file(at("r.docx")), "new .docx");
    EXPECT_EQ(files(), std::vector<std::string>{"r.docx"});
}

// What killed exports left for other targets goes too, of this version
// and of earlier ones; the temporary of an export still running (which
// holds it locked) stays.
TEST_F(SessionReportExport, WhatKilledExportsLeftForOtherTargetsGoesToo) {
    for (const char* left : {".old.pdf.kelvara-export.pdf", ".notes.xlsx.kelvara-export.xlsx",
                             ".old.pdf.kelvara-export-4242-1.pdf", ".notes.xlsx.kelvara-export-0123456789ab.xlsx"})
        std::ofstream(at(left)) << "left by a killed export";
    std::ofstream(at(".r.docx.kelvara-export-4242-1.docx")) << "another export's own";
    const int running = ::open(at(".r.docx.kelvara-export-4242-1.docx").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    std::ofstream(at(".kelvara-export.docx")) << "not a target's";
    session_.export_file(at("r.docx"));
    ::close(running);
    EXPECT_EQ(read_file(at("r.docx")), "new .docx");
    EXPECT_EQ(files(), (std::vector<std::string>{".kelvara-export.docx", ".r.docx.kelvara-export-4242-1.docx",
                                                 "r.docx"}));
}

// Another user who may write the folder (one open to all, where only the
// owner of a file may remove it) cannot make an export fail by putting a
// file at the name it would write through: that name is not one he can
// guess. Exported as a second user of the test's own.
TEST_F(SessionReportExport, AnotherUsersFileAtAFormerTemporaryNameLeavesTheExportWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make two users";
    const fs::path shared = dir_.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);
    for (const char* planted : {".r.docx.kelvara-export.docx", ".r.docx.kelvara-export-000000000000.docx"}) {
        std::ofstream((shared / planted).string()) << "his";
        ASSERT_EQ(::chown((shared / planted).c_str(), 4242, 4242), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(4243) != 0 || ::setuid(4243) != 0) ::_exit(2);
        try {
            session_.export_file((shared / "r.docx").string());
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(read_file((shared / "r.docx").string()) == "new .docx" ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no second user, 3: the export failed, 4: not written";
}

}  // namespace
}  // namespace kelvara::api
