#include "reports/export/pdf_export.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <filesystem>
#include <string>
#include <thread>

#include "api/offscreen/offscreen_loader.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "api/text/reply.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/snapshot/report_snapshot.h"
#include "support/folder_swapper.h"
#include "support/processes.h"
#include "support/read_only_folder.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::export_child_naming;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

const Report REPORT{Section{"summary", "Summary", {Paragraph{"p"}}}, Section{"soils", "Soils", {}}};

// Each test its own temporary folder (the child inherits TMPDIR), the
// stand-in child and module, and the cancel request clear before and after.
// The child and the in-process export make Qt's off-screen application,
// whose module a build without the window (the sanitizer build) lacks.
bool offscreen_module_built() { return fs::exists(api::detail::offscreen_module_path()); }

class PdfExport : public ::testing::Test {
protected:
    void SetUp() override {
        detail::set_worker_executable(KELVARA_TEST_PDF_WORKER);
        detail::set_pdf_module_path(KELVARA_FAKE_PDF_MODULE);
        core::CANCEL_EVENT.clear();
    }
    void TearDown() override {
        core::CANCEL_EVENT.clear();
        detail::set_worker_executable("");
        detail::set_pdf_module_path("");
    }
    // Everything left in the temporary folder and the target's folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const fs::path& dir : {tmp.path(), out.path()})
            for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir tmp;
    TempDir out;
    TempDir runtime;  // Qt's runtime folder, kept out of the temporary folder
    kelvara::testing::ScopedEnv tmpdir{"TMPDIR", tmp.str().c_str()};
    kelvara::testing::ScopedEnv runtime_dir{"XDG_RUNTIME_DIR", runtime.str().c_str()};
    std::string target = (out / "report.pdf").string();
};

TEST_F(PdfExport, ChildReplacesAnOlderFileAndLeavesNothingBehind) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    write_file(target, "old");
    export_pdf_process(REPORT, target, "Kelvara Report");
    EXPECT_EQ(read_file(target), "%PDF-fake Kelvara Report 2");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"});
}

// The characters the child found no font for reach the parent, whose
// scratch folder goes with the file that carried them.
TEST_F(PdfExport, TheChildsMissingCharactersReachTheExport) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    EXPECT_EQ(export_pdf_process(REPORT, target, "boxes").missing, U"\U00012000\u676D");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"});
    // And those it found only a colour font for, apart.
    const pdf::PdfShortfalls colour = export_pdf_process(REPORT, target, "colour");
    EXPECT_EQ(colour.missing, U"\u676D");
    EXPECT_EQ(colour.colour_only, U"\U0001F9EA\U0001F600");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(export_pdf_process(REPORT, target, "Kelvara Report"), pdf::PdfShortfalls{});
}

// The runs the child could not mark, the maps it could not mend and the
// pieces a search finds otherwise (a blank within one) reach the parent
// beside its characters, and go with its scratch folder.
TEST_F(PdfExport, TheChildsTextLayerShortfallsReachTheExport) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    using Why = pdf::PdfShortfalls::Unsearchable::Why;
    const pdf::PdfShortfalls expected{.unmarked_runs = 2,
                                      .unmended_maps = 1,
                                      .unsearchable = {{Why::number_among_right_to_left, "\u0637\u064A\u0646 \u0663"},
                                                       {Why::format_characters, "a\u200Db"},
                                                       {Why::letters_overreach, "\u1112\u119E\u11AB\uAE00"},
                                                       {Why::unnamed_without_actual_text, "\u0915\u094D\u0937"},
                                                       {Why::blank_drawn_apart,
                                                        "\u05E8\u05D0\u05E9\u05D5\u05DF \u05E9\u05E0\u05D9"}}};
    EXPECT_EQ(export_pdf_process(REPORT, target, "layer"), expected);
    EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(export_pdf(REPORT, target, "layer"), expected);
}

// Each shortfall its words, one line for the boxes, one for the text
// layer and one for the pieces a search misses; a PDF with none gives no
// warning.
TEST(PdfWarnings, EachShortfallIsToldInItsOwnWords) {
    const std::string layer = "Warning: the PDF's text layer reads back as less than its pages show: ";
    const std::string run1 = "1 run of right-to-left or shaped text is kept as it is drawn, so a search or a copy "
                             "may find its letters reversed or out of order";
    const std::string map1 = "1 font character map could not be mended, so a search or a copy may find tabs for "
                             "spaces and ligatures for letters";
    const std::string tail = ". The Word report has the text as typed.";
    const std::string search = "Warning: a search or a copy of the PDF finds some of its text otherwise than typed: ";
    const std::string format = "its invisible format characters, such as joiners and variation selectors, are left out";
    using Why = pdf::PdfShortfalls::Unsearchable::Why;
    struct Case {
        pdf::PdfShortfalls shortfalls;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{.unmarked_runs = 1}, {layer + run1 + tail}},
        {{.unmended_maps = 1}, {layer + map1 + tail}},
        {{.unmarked_runs = 3, .unmended_maps = 2},
         {layer + "3 runs of right-to-left or shaped text are kept as they are drawn, so a search or a copy may "
                  "find their letters reversed or out of order; 2 font character maps could not be mended, so a search or a copy may find tabs "
                  "for spaces and ligatures for letters" + tail}},
        {{.missing = U"\u676D", .unmarked_runs = 1}, {missing_characters_warning(U"\u676D"), layer + run1 + tail}},
        {{.missing = U"\u676D", .colour_only = U"\U0001F9EA"},
         {missing_characters_warning(U"\u676D"), colour_characters_warning(U"\U0001F9EA")}},
        {{.unsearchable = {{Why::number_among_right_to_left, "\u0637\u064A\u0646 \u0663"},
                           {Why::mark_ends_right_to_left, "\u0786\u07A6\u0785\u07A8"},
                           {Why::right_to_left_not_known, "\u07D3\u07CA"},
                           {Why::format_characters, "a\u200Db"}}},
         {search + "\"\u0637\u064A\u0646 \u0663\" (a number or a punctuation mark among right-to-left words is read "
                   "where it stands, out of the words' order); \"\u0786\u07A6\u0785\u07A8\" (a mark that ends right-to-left text is read "
                   "before its letters); \"\u07D3\u07CA\" (readers take this right-to-left script for one written "
                   "from left to right); \"a\u200Db\" (its invisible format characters, such as joiners and "
                   "variation selectors, are left out)" + tail}},
        {{.unsearchable = {{Why::letters_overreach, "\u1112\u119E\u11AB\uAE00"}}},
         {search + "\"\u1112\u119E\u11AB\uAE00\" (the letters of a syllable in it take more room than the syllable "
                   "drawn, so poppler reads the word in pieces)" + tail}},
        {{.unmarked_runs = 1, .unsearchable = {{Why::format_characters, "x\u00ADy"}}},
         {layer + run1 + tail, search + "\"x\u00ADy\" (" + format + ")" + tail}},
        // Shaped letters that only the actual text names, where it is
        // written and where it is not.
        {{.unsearchable = {{Why::unnamed_glyphs, "\u0915\u094D\u0937"},
                           {Why::unnamed_without_actual_text, "\u0936\u094D\u0930"}}},
         {search + "\"\u0915\u094D\u0937\" (its shaped letters are found only by readers that take the PDF's "
                   "actual text, such as poppler, not by those that read the fonts' character maps, such as MuPDF); "
                   "\"\u0936\u094D\u0930\" (the fonts' character maps do not name its shaped letters, and the PDF "
                   "gives no actual text for them, so no reader finds them as typed)" + tail}},
        {{.unsearchable = {{Why::blank_drawn_apart, "\u05E8\u05D0\u05E9\u05D5\u05DF \u05E9\u05E0\u05D9"}}},
         {search + "\"\u05E8\u05D0\u05E9\u05D5\u05DF \u05E9\u05E0\u05D9\" (the blank between these "
                   "right-to-left words is drawn apart from them, so pdf.js and MuPDF read them run together)" + tail}},
    };
    for (const Case& c : cases) EXPECT_EQ(pdf_warnings(c.shortfalls), c.warnings);
    // A long piece by its first 40 characters, a direction control by its
    // code.
    EXPECT_EQ(unsearchable_warning({{Why::number_among_right_to_left, std::string(45, 'w') + " 1"}}),
              search + "\"" + std::string(40, 'w') + "…\" (a number or a punctuation mark among right-to-left "
                       "words is read where it stands, out of the words' order)" + tail);
    EXPECT_EQ(unsearchable_warning({{Why::format_characters, "a\u202Eb"}}),
              search + "\"a<U+202E>b\" (" + format + ")" + tail);
    // Ten pieces are named, and the number of the rest.
    std::vector<pdf::PdfShortfalls::Unsearchable> many;
    for (int i = 0; i < 12; ++i) many.push_back({Why::format_characters, "w" + std::to_string(i) + "\u200D"});
    const std::string text = unsearchable_warning(many);
    EXPECT_NE(text.find("\"w9\u200D\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"w10\u200D\""), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("; and 2 more" + tail)) << text;
}

// A character only a colour font has is no font to install: the warning
// says that the PDF draws no colour glyphs, and that the Word report has
// them.
TEST(ColourCharactersWarning, SaysThePdfDrawsNoColourGlyphs) {
    EXPECT_EQ(colour_characters_warning(U"\U0001F9EA"),
              "Warning: the PDF draws no colour glyphs, so this character, which only a colour font on this machine "
              "has, shows as an empty box: \U0001F9EA (U+1F9EA). The Word report has it.");
    EXPECT_EQ(colour_characters_warning(U"\U0001F9EA\U0001F44D"),
              "Warning: the PDF draws no colour glyphs, so these characters, which only a colour font on this "
              "machine has, show as empty boxes: \U0001F9EA (U+1F9EA), \U0001F44D (U+1F44D). The Word report has "
              "them.");
}

TEST(MissingCharactersWarning, NamesEachCharacterAndItsCode) {
    EXPECT_EQ(missing_characters_warning(U"\U00012000"),
              "Warning: no font on this machine has this character, which the PDF shows as empty boxes: "
              "\U00012000 (U+12000). The Word report shows them.");
    EXPECT_EQ(missing_characters_warning(U"\u676D\u00E9"),
              "Warning: no font on this machine has these characters, which the PDF shows as empty boxes: "
              "\u676D (U+676D), \u00E9 (U+00E9). The Word report shows them.");
    std::u32string many;
    for (char32_t c = 0x12000; c < 0x12019; ++c) many += c;
    const std::string text = missing_characters_warning(many);
    EXPECT_NE(text.find("(U+12013) and 5 more."), std::string::npos) << text;
    EXPECT_EQ(text.find("U+12014"), std::string::npos) << text;
}

// A failed child leaves an older file whole, its scratch folder and
// temporary PDF gone, and raises its own message as an OSError.
TEST_F(PdfExport, FailedChildKeepsTheOlderFileAndRaisesItsMessage) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    const std::string noise_tail = [] {
        std::string all;
        for (int i = 0; i < 100000; ++i) all += i % 10 == 9 ? 'x' : static_cast<char>('0' + i % 10);
        return all.substr(all.size() - 600);
    }();
    const struct {
        const char* title;
        std::string message;
    } cases[] = {
        {"fail", "OSError: The folder of the PDF does not exist."},
        // The child writes through a descriptor of its own: the message
        // names the user's file.
        {"unwritable", "OSError: PDF was not written:\n" + target},
        {"silent", "The PDF report was not written."},
        // More than a pipe holds on standard error, no error file: the
        // child must not stall, and the message is the text's last 600
        // characters once trimmed.
        {"noisy", noise_tail},
    };
    for (const auto& c : cases) {
        write_file(target, "old");
        try {
            export_pdf_process(REPORT, target, c.title);
            ADD_FAILURE() << "no error for " << c.title;
        } catch (const core::OSError& e) {
            EXPECT_STREQ(e.kind_name(), "OSError") << c.title;
            EXPECT_EQ(e.message(), c.message) << c.title;
        }
        EXPECT_EQ(read_file(target), "old") << c.title;
        EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"}) << c.title;
    }
}

// Waits until the process has ended with all its threads, so that its
// descriptors are closed: a group leader is a zombie while other threads
// of its group may still be ending and holding them.
void wait_until_gone(pid_t pid) {
    for (;;) {
        const std::optional<char> state = kelvara::testing::process_state(pid);
        if (!state || (*state == 'Z' && kelvara::testing::thread_count(pid) <= 1)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until the stand-in child sleeps, its start behind it: from then on
// it writes nothing to the standard error whose reader is about to go.
void wait_until_sleeping(pid_t pid) {
    for (;;) {
        std::istringstream in(kelvara::testing::read_proc_text("/proc/" + std::to_string(pid) + "/syscall"));
        std::string first;  // the system call's number, or "running"
        if (!(in >> first)) return;
        if (first == std::to_string(SYS_clock_nanosleep) || first == std::to_string(SYS_nanosleep)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The window's process ended outright (SIGKILL) while its child writes the
// PDF: the child's temporary stays for as long as the child runs, however
// many exports come meanwhile, and the next export after it has ended
// removes it.
TEST_F(PdfExport, AnExportKilledOutrightLeavesItsTemporaryUntilItsChildHasEnded) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    write_file(target, "old");
    const pid_t window = ::fork();
    if (window == 0) {
        try {
            export_pdf_process(REPORT, target, "sleep");
        } catch (...) {
        }
        ::_exit(0);
    }
    std::optional<pid_t> child;
    while (!(child = export_child_naming(tmp.str()))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wait_until_sleeping(*child);
    kelvara::testing::signal_child(window, SIGKILL);
    ::waitpid(window, nullptr, 0);
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out.path()))
            if (entry.path().filename() != "report.pdf" && entry.path().filename() != "other.pdf")
                names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_EQ(temporaries().size(), 1u);

    export_pdf_process(REPORT, (out / "other.pdf").string(), "Kelvara Report");
    EXPECT_EQ(temporaries().size(), 1u) << "the file of a child still writing was removed";

    kelvara::testing::signal_child(*child, SIGKILL);
    wait_until_gone(*child);
    export_pdf_process(REPORT, (out / "other.pdf").string(), "Kelvara Report");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(read_file(target), "old");
}

// A program started with its standard input and output closed (as a
// launcher may start it) holds its own files at those numbers; the child
// still gets the PDF's file and the standard error's pipe.
TEST_F(PdfExport, AProcessWithItsStandardDescriptorsClosedStillExports) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    write_file(target, "old");
    for (const std::vector<int>& closed : {std::vector<int>{0, 1}, std::vector<int>{0, 1, 2}}) {
        const pid_t program = ::fork();
        if (program == 0) {
            for (int fd : closed) ::close(fd);
            int code = 0;
            try {
                export_pdf_process(REPORT, target, "Kelvara Report");
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(program, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << closed.size() << " closed";
        EXPECT_EQ(read_file(target), "%PDF-fake Kelvara Report 2") << closed.size() << " closed";
        EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"}) << closed.size() << " closed";
        write_file(target, "old");
    }
}

// The scratch folder of an export ended outright holds the report's text;
// the next export removes it, and only such folders of exports no longer
// running.
TEST_F(PdfExport, ScratchFoldersOfExportsEndedOutrightGoWithTheNextExport) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    const auto make_folder = [&](const std::string& name) {
        fs::create_directory(tmp / name);
        fs::permissions(tmp / name, fs::perms::owner_all);
        write_file((tmp / name / "report.json").string(), "{}");
        return tmp / name;
    };
    make_folder("kelvara-pdf-dead01");
    write_file((tmp / "kelvara-pdf-dead01" / "report.json.err").string(), "OSError: x");
    const fs::path live = make_folder("kelvara-pdf-live01");
    const int live_fd = ::open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(live_fd, 0);
    ASSERT_EQ(::flock(live_fd, LOCK_EX), 0);
    make_folder("kelvara-pdf-other");  // not a name the export makes
    const fs::path elsewhere = out / "elsewhere";
    fs::create_directory(elsewhere);
    write_file((elsewhere / "keep.txt").string(), "kept");
    fs::create_directory_symlink(elsewhere, tmp / "kelvara-pdf-link01");
    write_file((tmp / "kelvara-pdf-file01").string(), "a file");
    // Folders of the user's that merely bear such a name: her notes, 0755,
    // and one closed to others that holds a file of another name.
    fs::create_directory(tmp / "kelvara-pdf-X00002");
    fs::permissions(tmp / "kelvara-pdf-X00002", fs::perms::owner_all | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read |
                                                    fs::perms::others_exec);
    write_file((tmp / "kelvara-pdf-X00002" / "notes.txt").string(), "mine");
    write_file((tmp / "kelvara-pdf-X00002" / "plan.txt").string(), "mine too");
    make_folder("kelvara-pdf-X00003");
    write_file((tmp / "kelvara-pdf-X00003" / "letter.txt").string(), "mine");

    export_pdf_process(REPORT, target, "Kelvara Report");
    ::close(live_fd);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kelvara-pdf-X00002", "kelvara-pdf-X00003", "kelvara-pdf-file01",
                                               "kelvara-pdf-link01", "kelvara-pdf-live01", "kelvara-pdf-other"}));
    EXPECT_EQ(read_file((tmp / "kelvara-pdf-X00002" / "notes.txt").string()), "mine");
    EXPECT_EQ(read_file((tmp / "kelvara-pdf-X00003" / "letter.txt").string()), "mine");
    EXPECT_TRUE(fs::exists(live / "report.json"));
    EXPECT_EQ(read_file((elsewhere / "keep.txt").string()), "kept");
    EXPECT_EQ(read_file(target), "%PDF-fake Kelvara Report 2");
}

// Another user who may rename entries in the temporary folder (his own
// folder open to all, or the superuser's without the sticky bit) swaps
// each scratch folder for one of his own as soon as it is made, holding
// either a link to her project file or a report of his. Her project is
// never written, and every export either draws her report or is refused
// naming the swap: the scratch folder is used through its descriptor only,
// in this process and in the child.
TEST_F(PdfExport, AScratchFolderAnotherUserSwapsIsNeitherWrittenThroughNorRead) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make a second user";
    constexpr uid_t HIM = 4242;
    const TempDir area;  // in tmp
    for (const TempDir* way : {static_cast<const TempDir*>(&tmp), &area})  // he reaches his folder through the test's
        ASSERT_EQ(::chmod(way->str().c_str(), 0711), 0);
    const std::string project = (out / "project.kelv").string();
    const std::string mine = "{\"format\": 1}\n";
    write_file(project, mine);
    const std::string his_report = snapshot_text(REPORT, "his title");
    struct Case {
        const char* what;
        uid_t folder_owner;
        mode_t folder_mode;
        bool link;  // his report.json: a link to her project, else his own report
    };
    const Case cases[] = {
        {"his folder open to all, a link to her project", HIM, 01777, true},
        {"his folder open to all, his own report", HIM, 01777, false},
        {"the superuser's folder open to all, not sticky, a link", 0, 0777, true},
        {"the superuser's folder open to all, not sticky, his report", 0, 0777, false},
    };
    int case_number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shared = (area / ("shared" + std::to_string(++case_number))).string();
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
        const kelvara::testing::ScopedEnv temporary("TMPDIR", shared.c_str());
        kelvara::testing::FolderSwapper him(shared, HIM, "kelvara-pdf-", [&](const std::string& folder) {
            const std::string planted = folder + "/report.json";
            if (c.link) {
                (void)::symlink(project.c_str(), planted.c_str());
                return;
            }
            const int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd >= 0 && ::write(fd, his_report.data(), his_report.size()) < 0) ::_exit(5);
            if (fd >= 0) ::close(fd);
        });
        if (!him.unavailable().empty()) GTEST_SKIP() << him.unavailable();
        ASSERT_TRUE(him.running());
        const std::string refused = " in " + shared + ", a temporary folder others may rename in; set TMPDIR to a "
                                    "folder of your own.";
        for (int round = 1; round <= 5; ++round) {
            SCOPED_TRACE(round);
            write_file(target, "old");
            try {
                export_pdf_process(REPORT, target, "her title");
                EXPECT_EQ(read_file(target), "%PDF-fake her title 2");
            } catch (const core::Error& e) {
                EXPECT_NE(e.message().find(refused), std::string::npos) << e.message();
                EXPECT_EQ(read_file(target), "old");
            }
            EXPECT_EQ(read_file(project), mine);
        }
        EXPECT_TRUE(him.stopped());
        // Nothing of hers is left in his folder: her scratch folders,
        // renamed aside, went with their files (one he took before it was
        // ever used stays, empty).
        for (const auto& entry : fs::recursive_directory_iterator(shared)) {
            struct stat st {};
            ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
            if (st.st_uid != HIM) {
                EXPECT_TRUE(S_ISDIR(st.st_mode) && fs::is_empty(entry.path())) << entry.path();
            }
        }
    }
}

// A temporary folder that refuses the PDF's scratch folder is named, not
// the target's, whose folder has room and may be written.
TEST_F(PdfExport, ATemporaryFolderThatRefusesTheScratchFolderIsNamed) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    write_file(target, "old");
    std::string said = "written";
    {
        const kelvara::testing::ReadOnlyFolder read_only(tmp.path());
        if (!read_only.unavailable().empty()) GTEST_SKIP() << read_only.unavailable();
        try {
            export_pdf_process(REPORT, target, "Kelvara Report");
        } catch (const core::Error& e) {
            said = e.message();
        }
    }
    EXPECT_EQ(said, "report.pdf could not be written in " + tmp.str() + ", where it is prepared first: Permission "
                    "denied.");
    EXPECT_EQ(read_file(target), "old");
}

TEST_F(PdfExport, CancelKillsTheChildAndKeepsTheOlderFile) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    write_file(target, "old");
    // Cancelled once the child runs and sleeps, its start behind it (or once
    // the export has ended without one, which the test then reports).
    std::atomic<bool> ended{false};
    std::optional<pid_t> child;
    std::thread cancel([&] {
        while (!ended && !(child = export_child_naming(tmp.str())))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (child) wait_until_sleeping(*child);
        core::CANCEL_EVENT.set();
    });
    // The child sleeps a minute unless killed; the test ends long before.
    EXPECT_THROW(
        {
            try {
                export_pdf_process(REPORT, target, "sleep");
            } catch (const core::ExportCancelled& e) {
                EXPECT_EQ(e.message(), "The export was cancelled.");
                throw;
            }
        },
        core::ExportCancelled);
    ended = true;
    cancel.join();
    ASSERT_TRUE(child.has_value()) << "the export ended before its child ran";
    EXPECT_EQ(kelvara::testing::process_state(*child), std::nullopt) << "the child still runs";
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"});
}

TEST_F(PdfExport, ChildThatCannotStartRaisesAndCleansUp) {
    detail::set_worker_executable((tmp / "no-such-program").string());
    EXPECT_THROW(export_pdf_process(REPORT, target), core::FileNotFoundError);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(PdfExport, TwoExportsAtOnceEachSucceed) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    const std::string second = (out / "second.pdf").string();
    std::thread other([&] { export_pdf_process(REPORT, second, "two"); });
    export_pdf_process(REPORT, target, "one");
    other.join();
    EXPECT_EQ(read_file(target), "%PDF-fake one 2");
    EXPECT_EQ(read_file(second), "%PDF-fake two 2");
}

TEST_F(PdfExport, InProcessWriterReplacesOnlyOnSuccess) {
    if (!offscreen_module_built()) GTEST_SKIP() << "built without Qt";
    write_file(target, "old");
    export_pdf(REPORT, target, "here");
    EXPECT_EQ(read_file(target), "%PDF-fake here 2");
    EXPECT_THROW(export_pdf(REPORT, target, "fail"), core::OSError);
    EXPECT_EQ(read_file(target), "%PDF-fake here 2");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"report.pdf"});
}

TEST_F(PdfExport, MissingModuleIsARuntimeErrorThatSaysSo) {
    detail::set_pdf_module_path((tmp / "libkelvara_report_pdf.so").string());
    try {
        (void)detail::load_pdf_writer();
        ADD_FAILURE() << "loaded a missing module";
    } catch (const core::RuntimeError& e) {
        EXPECT_TRUE(e.message().starts_with("Cannot load the PDF module (are the Qt libraries installed?): "))
            << e.message();
    }
    EXPECT_EQ(fs::path(detail::default_pdf_module_path()).filename(), "libkelvara_report_pdf.so");
}

TEST(PdfExportMessage, FirstNonEmptyOfErrorFileStandardErrorAndDefault) {
    const std::string long_err = std::string(1400, 'a') + std::string(600, 'b');
    const std::string tail_multibyte = "x" + std::string(599, 'c') + "\xC3\xA9";  // 601 code points
    const struct {
        std::optional<std::string> file;
        std::string err;
        std::string expected;
    } cases[] = {
        {"  ValueError: bad \n", "trace", "ValueError: bad"},
        {" \n\t", "  the trace\n", "the trace"},
        {" \n\t", "", "The PDF report was not written."},
        {std::nullopt, "", "The PDF report was not written."},
        {std::nullopt, long_err + "\n\n", std::string(600, 'b')},
        {std::nullopt, tail_multibyte, std::string(599, 'c') + "\xC3\xA9"},
        // Undecodable bytes read as U+FFFD; a cut sequence as one.
        {std::string("OSError: \xFF x \xE2\x82"), "", "OSError: \xEF\xBF\xBD x \xEF\xBF\xBD"},
        {std::nullopt, "\xC3(", "\xEF\xBF\xBD("},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::child_failure_message(c.file, c.err), c.expected) << c.err.substr(0, 40);
}

// Only a refused write of the output itself carries its error number back
// from the child, so that a full disk is told as the target's.
TEST(PdfExportMessage, AChildsRefusedWriteOfItsOutputGivesItsErrorNumber) {
    const std::string out = "/proc/self/fd/3";
    const struct {
        std::string message;
        std::optional<int> expected;
    } cases[] = {
        {"OSError: [Errno 28] No space left on device: '/proc/self/fd/3'", 28},
        {"PermissionError: [Errno 13] Permission denied: '/proc/self/fd/3'", 13},
        {"OSError: [Errno 5] Input/output error: '/proc/self/fd/3'", 5},
        // Another file: the snapshot, a module; another output.
        {"FileNotFoundError: [Errno 2] No such file or directory: '/tmp/kelvara-pdf-x/report.json'", std::nullopt},
        {"OSError: [Errno 28] No space left on device: '/proc/self/fd/4'", std::nullopt},
        // Words of their own, or no error number.
        {"OSError: PDF was not written: /proc/self/fd/3", std::nullopt},
        {"OSError: [Errno x] bad: '/proc/self/fd/3'", std::nullopt},
        {"[Errno 28] No space left on device: '/proc/self/fd/3'", std::nullopt},
        {"The PDF report was not written.", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::output_write_errno(c.message, out), c.expected) << c.message;
}

// What the child tells of its failure is what the parent tells as every
// writer does: no memory in the words of every door, a thread the system
// would not start as a refused write of the PDF (read back as the
// output's error), never the error class's own name.
TEST(PdfWorkerFailure, TheChildTellsItsFailureAsTheParentTellsIt) {
    const std::string out = "/proc/self/fd/3";
    const std::string no_memory(api::NOT_ENOUGH_MEMORY);
    const struct {
        const char* what;
        std::exception_ptr error;
        std::string message;
        std::optional<int> write_errno;
    } cases[] = {
        {"no memory", std::make_exception_ptr(std::bad_alloc()), no_memory, std::nullopt},
        {"a list too long", std::make_exception_ptr(std::length_error("vector")), no_memory, std::nullopt},
        {"no thread started", std::make_exception_ptr(std::system_error(EAGAIN, std::system_category())),
         "OSError: [Errno 11] Resource temporarily unavailable: '/proc/self/fd/3'", EAGAIN},
        {"another error", std::make_exception_ptr(core::ValueError("bad snapshot")), "ValueError: bad snapshot",
         std::nullopt},
    };
    for (const auto& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            const std::string message = detail::worker_failure_message(e, out);
            EXPECT_EQ(message, c.message) << c.what;
            EXPECT_EQ(detail::output_write_errno(message, out), c.write_errno) << c.what;
            EXPECT_EQ(message.find("system_error"), std::string::npos) << c.what;
        }
    }
}

}  // namespace
}  // namespace kelvara::reports
