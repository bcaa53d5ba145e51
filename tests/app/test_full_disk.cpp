// Report exports onto a full disk, as a user meets one: a small tmpfs,
// mounted in a mount namespace of a child of its own, holds the older file
// and is then filled to the last byte. Every export must fail in the words
// of the file-safety rules, keep the older file byte for byte and leave no
// temporary file behind, never report success with a cut-off file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "program_runner.h"
#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

constexpr int CANNOT_MOUNT = 77;
const std::string OLD_CONTENT = "OLD report \x01\x02 bytes";

// What a scenario saw, reported by the child line by line.
struct DiskOutcome {
    std::string reply;     // what the program said
    int code = 0;          // the console's exit status (0 for a library call that succeeded)
    std::string old;       // the older file's bytes afterwards
    std::string listing;   // the names in the full folder, sorted, but the filler
};

std::string full_disk_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != "filler") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + ";";
    return out;
}

// Room left on the disk: less than any of the reports needs, but enough
// that a writer which ignores refusals leaves a cut-off file.
constexpr off_t SPARE_BYTES = 40 * 1024;

// Fills the file system of `folder` until it refuses another byte, then
// gives SPARE_BYTES back.
void fill_up(const fs::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    for (ssize_t n; (n = ::write(fd, block.data(), 1)) > 0;) size += n;
    if (::ftruncate(fd, std::max<off_t>(0, size - SPARE_BYTES)) != 0) ::_exit(CANNOT_MOUNT);
    ::close(fd);
}

// A scenario's child that ended other than by its own exit: the export it
// ran crashed or aborted, which is a failure, never a skip.
struct ChildCrashed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "wait status " + std::to_string(status);
}

// Runs `scenario` in a child that sees a 200 kB tmpfs at `mount_point`
// holding `old_name` with OLD_CONTENT, all but filled up before the
// scenario runs. Nullopt only when the child answers that the system lets
// no tmpfs be mounted here; ChildCrashed when it ends any other way than
// by reporting what it saw.
std::optional<DiskOutcome> on_full_disk(const fs::path& results, const fs::path& mount_point,
                                        const std::string& old_name,
                                        const std::function<std::pair<std::string, int>()>& scenario) {
    fs::create_directories(mount_point);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("kelvara-full", mount_point.c_str(), "tmpfs", 0, "size=200k") != 0)
            ::_exit(CANNOT_MOUNT);
        write_file(mount_point / old_name, OLD_CONTENT);
        fill_up(mount_point);
        const auto [reply, code] = scenario();
        write_file(results / "reply", reply);
        write_file(results / "code", std::to_string(code));
        write_file(results / "old", read_file(mount_point / old_name));
        write_file(results / "listing", full_disk_names(mount_point));
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_MOUNT) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw ChildCrashed("the full-disk scenario's child was " + how_it_ended(status));
    return DiskOutcome{read_file(results / "reply"), std::stoi(read_file(results / "code")), read_file(results / "old"),
                       read_file(results / "listing")};
}

std::string disk_full_sentence(const std::string& name) {
    return "There is not enough free space on the disk to write " + name + ". Free some space and try again.";
}

std::string full_disk_example(const std::string& name) { return std::string(KELVARA_EXAMPLES) + "/" + name + ".kelv"; }

TEST(FullDisk, AScenarioThatCrashesFailsInsteadOfBeingSkipped) {
    const TempDir dir;
    const fs::path reached = dir / "reached";
    for (const int sig : {SIGABRT, SIGSEGV}) {
        SCOPED_TRACE(sig);
        fs::remove(reached);
        try {
            const auto got = on_full_disk(dir.path(), dir / "full", "old.pdf", [&]() -> std::pair<std::string, int> {
                write_file(reached, "yes");
                // No core file: the test writes nothing outside its folder.
                const rlimit no_core{0, 0};
                ::setrlimit(RLIMIT_CORE, &no_core);
                ::signal(sig, SIG_DFL);
                ::raise(sig);
                return {"not reached", 0};
            });
            if (!got && !fs::exists(reached)) GTEST_SKIP() << "cannot mount a tmpfs here";
            ADD_FAILURE() << "a scenario killed by signal " << sig << " passed as "
                          << (got ? "a result" : "a tmpfs that cannot be mounted");
        } catch (const ChildCrashed& e) {
            EXPECT_NE(std::string(e.what()).find("killed by signal " + std::to_string(sig)), std::string::npos)
                << e.what();
        }
    }
}

TEST(FullDisk, ConsoleExportsFailInWordsAndKeepTheOlderFile) {
#ifndef KELVARA_HAVE_FIGURES
    GTEST_SKIP() << "built without the window's libraries";
#endif
    for (const char* ext : {"pdf", "xlsx", "docx"}) {
        SCOPED_TRACE(ext);
        const TempDir dir;
        const fs::path full = dir / "full";
        const std::string name = std::string("old.") + ext;
        const auto got = on_full_disk(dir.path(), full, name, [&] {
            const Finished f = run_cli({"exec", "open " + full_disk_example("soft_clay_pile"), "run",
                                        "export " + (full / name).string()},
                                       dir.path());
            return std::make_pair(f.out + "\n--- stderr\n" + f.err, f.code);
        });
        if (!got) GTEST_SKIP() << "cannot mount a tmpfs here";
        EXPECT_NE(got->reply.find(disk_full_sentence(name)), std::string::npos) << got->reply;
        EXPECT_EQ(got->reply.find("Exported"), std::string::npos) << got->reply;
        EXPECT_NE(got->code, 0);
        EXPECT_TRUE(got->old == OLD_CONTENT) << got->old.size() << " bytes";
        EXPECT_EQ(got->listing, name + ";");
        // The workbook library's own complaints never reach the user.
        EXPECT_EQ(got->reply.find("[ERROR]"), std::string::npos) << got->reply;
        EXPECT_EQ(got->reply.find("/proc/self/fd"), std::string::npos) << got->reply;
        EXPECT_EQ(got->reply.find("ZIP_ERRNO"), std::string::npos) << got->reply;
    }
}

TEST(FullDisk, PdfThroughTheChildProcessFailsInWordsAndKeepsTheOlderFile) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    api::Session session;
    session.open(full_disk_example("soft_clay_pile"));
    session.run();
    api::ReportRequest request;
    request.sections = {"project", "options", "sections", "soils", "loads", "summary", "profiles"};
    const reports::Report report = reports::session_report(session, request);

    const TempDir dir;
    const fs::path full = dir / "full";
    const auto got = on_full_disk(dir.path(), full, "old.pdf", [&]() -> std::pair<std::string, int> {
        reports::detail::set_worker_executable(std::string(KELVARA_BIN_DIR) + "/kelvara-cli");
        try {
            reports::export_pdf_process(report, (full / "old.pdf").string(), "Full disk");
        } catch (const std::exception& e) {
            return {e.what(), core::is_os_error(e) ? 1 : 2};
        }
        return {"written", 0};
    });
    if (!got) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(got->reply, disk_full_sentence("old.pdf"));
    EXPECT_EQ(got->code, 1);
    EXPECT_TRUE(got->old == OLD_CONTENT) << got->old.size() << " bytes";
    EXPECT_EQ(got->listing, "old.pdf;");
}

// A PDF is laid out in the temporary folder first: when that one is full
// and the target's folder has room, the message names the full folder, not
// the target's disk, and the target's folder is left as it was.
TEST(FullDisk, AFullTemporaryFolderIsNamedWhenTheTargetsFolderHasRoom) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    api::Session session;
    session.open(full_disk_example("soft_clay_pile"));
    session.run();
    api::ReportRequest request;
    request.sections = {"project", "options", "sections", "soils", "loads", "summary", "profiles"};
    const reports::Report report = reports::session_report(session, request);

    const TempDir dir;
    const fs::path full = dir / "full";
    const fs::path roomy = dir / "roomy";
    fs::create_directories(roomy);
    const auto got = on_full_disk(dir.path(), full, "old.pdf", [&]() -> std::pair<std::string, int> {
        // Not a byte left, lest the report's text fit in the room spared.
        const int filler = ::open((full / "filler").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        for (const std::string block(4096, 'x'); ::write(filler, block.data(), block.size()) > 0;) {
        }
        while (::write(filler, "x", 1) > 0) {
        }
        ::close(filler);
        ::setenv("TMPDIR", full.c_str(), 1);
        reports::detail::set_worker_executable(std::string(KELVARA_BIN_DIR) + "/kelvara-cli");
        try {
            reports::export_pdf_process(report, (roomy / "r.pdf").string(), "Full temporary folder");
        } catch (const std::exception& e) {
            return {e.what(), core::is_os_error(e) ? 1 : 2};
        }
        return {"written", 0};
    });
    if (!got) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_TRUE(got->reply.starts_with("There is not enough free space in " + full.string() + "/kelvara-pdf-"))
        << got->reply;
    EXPECT_TRUE(got->reply.ends_with(" to write r.pdf, which is prepared there first. Free some space there and try "
                                     "again."))
        << got->reply;
    EXPECT_EQ(got->code, 1);
    EXPECT_TRUE(fs::is_empty(roomy));
    EXPECT_EQ(got->listing.find("kelvara-pdf-"), std::string::npos) << got->listing;
}

}  // namespace
}  // namespace kelvara::testing
