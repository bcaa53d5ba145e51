// The shared command history file: what a record holds and how it is
// written, the cut at the size limit, the incremental read that other
// processes' records and half-written lines must not disturb, and the
// display line.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/history/command_history.h"
#include "core/base/json.h"
#include "core/file_safety/fsync_seam.h"
#include "support/file_modes.h"
#include "history_test_folder.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;
namespace history = command_history;

using CommandHistory = testing_support::HistoryFolderTest;

// The count is of pieces, not bytes: "\xc3\xa9" is one character of two bytes, so 5000 of them
// make 10000 bytes.
std::string repeated(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Splits at LF alone, so a CR stays in its line. Text after the last LF counts as a line if it is
// not empty: "a\nb" gives two lines, "a\n" gives one and "" gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t lf; (lf = text.find('\n', begin)) != std::string::npos; begin = lf + 1)
        lines.push_back(text.substr(begin, lf - begin));
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

TEST_F(CommandHistory, PathFollowsTheSettingsFolderAndElseTheDataFolder) {
    EXPECT_EQ(history::path(), file());
    setenv("KELVARA_SETTINGS_DIR", "", 1);
    // The data folder depends on the machine, so only the file name is checked here, and below
    // that the path has left the settings folder.
    EXPECT_EQ(std::filesystem::path(history::path()).filename(), "command_history.jsonl");
    EXPECT_NE(history::path(), file());
}

TEST_F(CommandHistory, ARecordIsOneJsonLineWithItsKeysInOrder) {
    // The blanks around the command must be gone from the record, while the output is stored as
    // given.
    history::record("  set loads[1].v1 150 \t", "mcp", true, "loads[1].v1 = 150.0");
    const std::regex shape(
        R"(\{"t": "\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", "pid": (\d+), "src": "mcp", "cmd": "set loads\[1\]\.v1 150", )"
        R"("ok": true, "out": "loads\[1\]\.v1 = 150\.0"\}\n)");
    std::smatch m;
    const std::string text = content();
    // regex_match has to cover the whole text, so a further key, a second line or a missing line
    // end fails here.
    ASSERT_TRUE(std::regex_match(text, m, shape)) << text;
    EXPECT_EQ(m[1].str(), std::to_string(getpid()));
}

TEST_F(CommandHistory, WhatARecordStores) {
    // Characters of two bytes tell a limit in characters from one in bytes: 4000 of them take 8000
    // bytes.
    const std::string long_output = repeated("\xc3\xa9", 5000);  // 5000 characters, 10000 bytes
    const struct {
        const char* name;
        std::string command;
        bool ok;
        std::string output;
        const char* stored_cmd;
        bool stored_ok;
        std::string stored_out;
    } cases[] = {
        {"trimmed", "\n  open a.kelv  ", true, "", "open a.kelv", true, ""},
        {"failed", "frob", false, "Unknown command 'frob'. Type 'help'.", "frob", false,
         "Unknown command 'frob'. Type 'help'."},
        {"long output cut to 4000 characters", "help", true, long_output, "help", true, repeated("\xc3\xa9", 4000)},
        {"line breaks and non-ASCII", "set info.title \"Pfahl \xc3\xbc\"\nx", true, "a\r\nb\tc",
         "set info.title \"Pfahl \xc3\xbc\"\nx", true, "a\r\nb\tc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the file, so that the content below is this case's record alone.
        write("");
        history::record(c.command, "cli", c.ok, c.output);
        const std::string text = content();
        // The first LF is the last byte, so line breaks inside a command or its output must have
        // been escaped; a raw one would split the record for every reader.
        ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        EXPECT_EQ(text.find("\\u"), std::string::npos) << "non-ASCII written as itself";
        const Value rec = core::from_json(text);
        EXPECT_EQ(rec.as_map().keys(), (std::vector<std::string>{"t", "pid", "src", "cmd", "ok", "out"}));
        EXPECT_EQ(rec["cmd"], Value(c.stored_cmd));
        EXPECT_EQ(rec["ok"], Value(c.stored_ok));
        EXPECT_EQ(rec["out"], Value(c.stored_out));
    }
}

TEST_F(CommandHistory, ABlankCommandWritesNothing) {
    // The last text is U+3000, the ideographic space, so blank is meant in the Unicode sense and
    // not just for ASCII. The file must not even be created.
    for (const char* blank : {"", "   ", "\t\n", "\xe3\x80\x80"}) {
        history::record(blank, "cli");
        EXPECT_FALSE(std::filesystem::exists(file())) << '"' << blank << '"';
    }
}

TEST_F(CommandHistory, AFolderThatCannotBeWrittenLeavesNoTraceAndRaisesNothing) {
    // An ordinary file stands where a folder would be needed, so creating "sub" under it fails for
    // root too, which permission bits would not ensure.
    const std::string blocker = folder_ + "/plain_file";
    write("");
    std::filesystem::rename(file(), blocker);
    setenv("KELVARA_SETTINGS_DIR", (blocker + "/sub").c_str(), 1);
    EXPECT_NO_THROW(history::record("help", "cli"));
    EXPECT_EQ(std::filesystem::file_size(blocker), 0u);
    EXPECT_FALSE(std::filesystem::exists(blocker + "/sub"));
}

TEST_F(CommandHistory, MissingFoldersAreCreated) {
    setenv("KELVARA_SETTINGS_DIR", (folder_ + "/a/b").c_str(), 1);
    history::record("help", "cli");
    EXPECT_EQ(history::read().records.size(), 1u);
}

// The file is cut only when a write takes it past 4,000,000 bytes; the cut
// keeps its last 5000 lines unchanged.
TEST_F(CommandHistory, TheCutHappensOnlyPastTheExactSizeLimit) {
    history::record("set options.n_increments 100", "gui");
    // The test's records all have this size: the command and pid are the same and the time has a
    // fixed width. That lets the sizes below be planned to the byte.
    const std::size_t record_size = content().size();

    std::string filler;
    // Each filler line is 699 characters and an LF. Room for two records stays free: the one
    // written back with the filler and the one that then reaches the limit.
    for (int i = 0; filler.size() + 700 <= history::MAX_BYTES - 2 * record_size; ++i) {
        std::string line = std::to_string(i) + " ";
        filler += line + std::string(699 - line.size(), 'x') + "\n";
    }
    // Less than 700 bytes are left over. One last line of rest - 1 characters and its LF takes
    // them up, so the next record ends exactly at the limit.
    const std::size_t rest = history::MAX_BYTES - 2 * record_size - filler.size();
    if (rest > 0) filler += std::string(rest - 1, 'y') + "\n";
    // There must be more lines than a cut keeps, or a cut made too early would not change the file
    // and would go unseen.
    ASSERT_GT(lines_of(filler).size(), history::MAX_LINES);
    write(filler + content());

    history::record("set options.n_increments 100", "gui");
    const std::string at_limit = content();
    ASSERT_EQ(at_limit.size(), history::MAX_BYTES) << "a file of exactly the limit is not cut";

    history::record("set options.n_increments 100", "gui");
    const std::vector<std::string> after = lines_of(content());
    std::vector<std::string> before = lines_of(at_limit);
    // The new record's time is not known beforehand, so its line is taken from the result. The
    // comparison below thus checks the lines before it.
    before.push_back(after.back());
    const std::size_t kept = history::MAX_LINES;
    std::size_t bytes = 0;
    // lines_of drops the line ends, so one byte is added back for each line.
    for (std::size_t i = before.size() - kept; i < before.size(); ++i) bytes += before[i].size() + 1;
    ASSERT_LE(bytes, history::KEEP_BYTES) << "the lines, not the bytes, limit this cut";
    ASSERT_EQ(after.size(), kept);
    EXPECT_EQ(content().size(), bytes);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.end() - static_cast<std::ptrdiff_t>(kept)));
    EXPECT_EQ(content().back(), '\n');
    // The filler lines are not JSON and are skipped, which leaves the three records at the end of
    // the file.
    EXPECT_EQ(history::read().records.size(), 3u);
}

// What each flush to disk during a write of the history flushed, in order.
struct Flushes {
    // Static, since flush is given nothing but a descriptor. The test sets the path and empties
    // the list before it installs the hook.
    static inline std::string file;
    static inline std::vector<std::string> seen;
    static int flush(int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        std::error_code ec;
        // The size is looked up by name, not through fd, so it shows which file bears the name at
        // this moment. A failed lookup gives the largest value and so counts as the old file.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        seen.push_back(std::string(S_ISDIR(st.st_mode) ? "folder" : "file") + ", the name holds " +
                       (size > history::MAX_BYTES ? "the old file" : "the cut file"));
        // Reports success without flushing anything; the test needs the order of the calls, not
        // their effect.
        return 0;
    }
};

// Records of about 790 bytes each: 5000 of them fit below the limit, and a
// cut once kept only the half of them that fit in 2,000,000 bytes. The cut
// file reaches the disk before its name does, as every private file's
// replacement does, and is the user's alone.
TEST_F(CommandHistory, ACutOfLongRecordsKeepsTheLastFiveThousandAndReachesTheDisk) {
    std::string old;
    // Each line is 786 + 3 = 789 bytes. All 5171 make 4,079,919 bytes, past the limit, while 5000
    // make 3,945,000, so the next record causes a cut that the number of lines decides.
    for (int i = 0; i < 5171; ++i) {
        const std::string start = "{\"cmd\": \"old " + std::to_string(i) + "\", \"out\": \"";
        old += start + std::string(786 - start.size(), 'o') + "\"}\n";
    }
    ASSERT_GT(old.size(), history::MAX_BYTES);
    write(old);
    ::chmod(file().c_str(), 0644);
    // The path must be set before the hook is installed, as the first flush already looks it up.
    Flushes::file = file();
    Flushes::seen.clear();
    core::file_safety::set_fsync_for_tests(Flushes::flush);
    history::record("help", "cli");
    // The hook is global to the process, so it is taken out again before other tests write.
    core::file_safety::set_fsync_for_tests(nullptr);

    // Just two flushes are expected: the new file's while the old one still has the name, then the
    // folder's once the rename is done, so that the rename itself lasts.
    EXPECT_EQ(Flushes::seen,
              (std::vector<std::string>{"file, the name holds the old file", "folder, the name holds the cut file"}));
    std::vector<std::string> before = lines_of(old);
    const std::vector<std::string> after = lines_of(content());
    ASSERT_EQ(after.size(), history::MAX_LINES);
    // The new record takes one of the 5000 places, so 4999 old lines come before it.
    EXPECT_TRUE(std::equal(before.end() - (history::MAX_LINES - 1), before.end(), after.begin()));
    EXPECT_EQ(core::from_json(after.back())["cmd"], Value("help"));
    EXPECT_EQ(content().back(), '\n');
    EXPECT_EQ(testing::permission_bits(file()), 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2) << "the history and its lock alone";
}

// One command of many megabytes once left a history of 56 MB that every
// later write read and rewrote in full.
TEST_F(CommandHistory, AHugeCommandKeepsItsStartAndTheFileStaysSmall) {
    const std::string title(30'000'000, 't');
    history::record("set info.title " + title, "cli");
    const std::string stored = history::read().records.at(0)["cmd"].as_text();
    // "set info.title " is 15 bytes, which leaves 65536 - 15 = 65521 bytes for the title and makes
    // 30,000,015 bytes in all. The note at the end lets was_cut recognise the stored text.
    EXPECT_EQ(stored, "set info.title " + title.substr(0, history::MAX_COMMAND_BYTES - 15) +
                          " \u2026 [the history keeps only the first 65536 of 30000015 bytes of this command]");
    EXPECT_TRUE(history::was_cut(stored));
    EXPECT_LT(content().size(), 70'000u);

    struct Case {
        const char* what;
        std::string command;
        std::string stored;
    };
    // With the "x" in front, two-byte characters start at odd offsets, so byte 65536 falls inside
    // one. The cut goes back to 65535 = 1 + 2 * 32767 bytes.
    const std::string e_acute = repeated("\xc3\xa9", 40000);  // 80000 bytes
    const std::string at_limit(history::MAX_COMMAND_BYTES, 'a');
    const Case cases[] = {
        {"a command at the limit stays whole", at_limit, at_limit},
        {"the cut falls between characters", "x" + e_acute,
         "x" + repeated("\xc3\xa9", 32767) + " \u2026 [the history keeps only the first 65535 of 80001 bytes of "
                                              "this command]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("");
        history::record(c.command, "cli");
        const std::string cmd = history::read().records.at(0)["cmd"].as_text();
        EXPECT_EQ(cmd, c.stored);
        // was_cut must be true just when the stored command differs from the one given, so the
        // command exactly at the limit is not reported as cut.
        EXPECT_EQ(history::was_cut(cmd), cmd != c.command);
    }
    // A command that merely contains the beginning of the note does not count as cut.
    EXPECT_FALSE(history::was_cut("set info.title x [the history keeps only the first"));
}

// Lines of megabytes each: 5000 of them would be far past the limit, so
// the cut counts their bytes.
TEST_F(CommandHistory, TheCutCountsBytesNotLines) {
    // Three lines of about 1.5 MB make 4.5 MB, which is past the size limit although the number of
    // lines is far below 5000.
    std::string big;
    for (int i = 0; i < 3; ++i)
        big += "{\"cmd\": \"old " + std::to_string(i) + "\", \"out\": \"" + std::string(1'500'000, 'o') + "\"}\n";
    write(big);
    history::record("help", "cli");
    // The new record and two big lines take about 3 MB; the third would bring back the 4.5 MB, so
    // the oldest line goes.
    EXPECT_LE(content().size(), history::KEEP_BYTES);
    const List records = history::read().records;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["cmd"], Value("help"));
    EXPECT_EQ(records.size(), 3u) << "the two newest big lines fit with it";
}

// A writer that ran out of space left a record without its line end; the
// next record is written on a line of its own, and the torn one is skipped.
TEST_F(CommandHistory, ARecordIsNeverGluedOntoATornLine) {
    history::record("help 1", "cli");
    const std::string whole = content();
    // The first text stops inside the command and cannot be parsed. The second lacks just its LF,
    // so it becomes a full record as soon as the next write ends its line.
    for (const char* torn : {"{\"t\": \"2025-01-01 00:00:00\", \"pid\": 1, \"src\": \"cli\", \"cmd\": \"set a",
                             "{\"t\": \"2025-01-01 00:00:00\", \"pid\": 1, \"src\": \"cli\", \"cmd\": \"set a\"}"}) {
        SCOPED_TRACE(torn);
        write(whole + torn);
        history::record("help 2", "cli");
        const List records = history::read().records;
        std::vector<std::string> commands;
        for (const Value& r : records) commands.push_back(r["cmd"].as_text());
        const bool torn_is_whole = std::string(torn).back() == '}';
        const std::vector<std::string> expected =
            torn_is_whole ? std::vector<std::string>{"help 1", "set a", "help 2"}
                          : std::vector<std::string>{"help 1", "help 2"};
        EXPECT_EQ(commands, expected);
        // In both cases the torn text stays in the file as a line of its own; it is closed, not
        // removed.
        EXPECT_EQ(lines_of(content()).size(), 3u);
        EXPECT_EQ(content().back(), '\n');
    }
}

// A write that stops short on a full disk, or fails outright, leaves the
// file as it was; once there is space again the next record is whole.
TEST_F(CommandHistory, AWriteCutShortByAFullDiskLeavesNoTornRecord) {
    history::record("help 1", "cli");
    const std::string before = content();
    const struct {
        const char* what;
        history::detail::WriteFunction write;
    } cases[] = {
        {"half of the line written", [](int fd, const char* data, std::size_t size) {
             // Half of the bytes really reach the file, so the writer has to take them back. errno
             // is set after the real write, which could change it.
             const long n = static_cast<long>(::write(fd, data, size / 2));
             errno = ENOSPC;
             return n;
         }},
        {"nothing written", [](int, const char*, std::size_t) {
             errno = ENOSPC;
             return -1L;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The other limits keep their defaults; just the write call is replaced.
        history::detail::Limits full_disk;
        full_disk.write = c.write;
        EXPECT_NO_THROW(history::detail::record("set info.title lost", "cli", true, "", full_disk));
        EXPECT_EQ(content(), before);
    }
    history::record("help 2", "cli");
    const List records = history::read().records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["cmd"], Value("help 2"));
}

TEST_F(CommandHistory, ASmallerLimitCutsAfterTheWriteThatPassesIt) {
    history::record("help 1", "cli");
    // The commands "help 1" to "help 4" are equally long, so their records are too. Three of them
    // fill this limit exactly, and a cut keeps two lines.
    const history::detail::Limits limits{3 * content().size(), 2};
    for (int i = 2; i <= 3; ++i) history::detail::record("help " + std::to_string(i), "cli", true, "", limits);
    ASSERT_EQ(content().size(), limits.max_bytes) << "not cut at the limit";
    // The fourth record is appended first and the cut comes after it, so the new record is one of
    // the two lines kept.
    history::detail::record("help 4", "cli", true, "", limits);
    const List records = history::read().records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["cmd"], Value("help 3"));
    EXPECT_EQ(records[1]["cmd"], Value("help 4"));
}

TEST_F(CommandHistory, TheCutKeepsTheLastLinesOfAnyLineEnds) {
    const struct {
        const char* name;
        std::string before;
        std::size_t keep;
        std::string after;
    } cases[] = {
        {"mixed line ends", "a\r\nb\rc\nd\n", 3, "b\nc\nd\n"},
        {"last line without end", "a\nb\nc", 2, "b\nc"},
        {"fewer lines than kept", "a\nb\n", 5, "a\nb\n"},
        {"undecodable bytes replaced", "a\n\xff\x80z\n\xe2\x82\n", 2, "\xef\xbf\xbd\xef\xbf\xbdz\n\xef\xbf\xbd\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        // CRLF, a lone CR and LF each end one line, and the kept lines are written back with LF:
        // "a\r\nb\rc\nd\n" has four lines, of which "b\nc\nd\n" stay. In the last case \xff and
        // \x80 each become one U+FFFD, and the incomplete \xe2\x82 becomes a single one.
        history::detail::cut(file(), c.keep);
        EXPECT_EQ(content(), c.after);
        // One entry, the history itself: calling cut directly leaves no lock file, unlike record.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary file left";
    }
}

TEST_F(CommandHistory, AFailedCutLeavesTheHistoryAsItWas) {
    // The disk refuses to take the cut file.
    write("a\nb\nc\n");
    core::file_safety::set_fsync_for_tests([](int) {
        errno = EIO;
        return -1;
    });
    // cut passes its failure on to the caller; record, further down, must swallow it, since a
    // command must not fail because of its history.
    EXPECT_ANY_THROW(history::detail::cut(file(), 1));
    EXPECT_EQ(content(), "a\nb\nc\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary file left";
    // A record past the limit is kept though its cut fails.
    EXPECT_NO_THROW(history::detail::record("help", "cli", true, "", {1, 1}));
    core::file_safety::set_fsync_for_tests(nullptr);
    // The three old lines and "help", which was appended before its cut failed.
    EXPECT_EQ(lines_of(content()).size(), 4u);
}

TEST_F(CommandHistory, ReadingAMissingFileGivesNothingAtZero) {
    const history::ReadResult r = history::read();
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(r.end, 0u);
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(CommandHistory, ReadingSkipsLinesThatAreNoRecords) {
    write(
        "{\"cmd\": \"first\", \"ok\": true}\n"
        "not json\n"
        "\n"
        "[1, 2]\r\n"
        "42\r"
        "{\"cmd\": \"\"}\n"
        "{\"cmd\": null}\n"
        "{\"cmd\": 0}\n"
        "{\"cmd\": []}\n"
        "{\"cmd\": {}}\n"
        "{\"out\": \"no command\"}\n"
        "{\"cmd\": \"second\", \"extra\": 1}\r\n"
        "{\"cmd\": \"\xff\"}\r"
        "{\"cmd\": \"third\"}\n");
    const history::ReadResult r = history::read();
    // A record is a JSON object whose "cmd" is neither missing nor empty, null or 0. Other keys
    // may be missing or extra and are kept as they are. A lone CR ends a line too, or "42" would
    // swallow the line after it.
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(r.records[0], Value(Map{{"cmd", Value("first")}, {"ok", Value(true)}}));
    EXPECT_EQ(r.records[1], Value(Map{{"cmd", Value("second")}, {"extra", Value(1)}}));
    EXPECT_EQ(r.records[2]["cmd"], Value("\xef\xbf\xbd"));
    EXPECT_EQ(r.records[3]["cmd"], Value("third"));
    // The end counts bytes of the file and not of the decoded text: the \xff takes one byte there
    // but three once replaced. The skipped lines count as read.
    EXPECT_EQ(r.end, content().size());
}

TEST_F(CommandHistory, ReadingIsIncrementalAndWaitsForTheLineEnd) {
    const std::string first = "{\"cmd\": \"a\"}\n";
    // The second line has no line end yet, so the read stops before it and returns 13, the length
    // of the first line. Returning the file's size would lose the record once its writer finishes
    // it.
    write(first + "{\"cmd\": \"b\"");
    history::ReadResult r = history::read();
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.end, first.size());

    write("}\n", true);
    r = history::read(std::nullopt, r.end);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0]["cmd"], Value("b"));
    EXPECT_EQ(r.end, content().size());

    // Nothing was added, so the position stays where it was and the same record is not given
    // twice.
    r = history::read(std::nullopt, r.end);
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(r.end, content().size());
}

TEST_F(CommandHistory, ReadingFromAPositionPastTheEndOrInsideALine) {
    // Each line is 13 bytes, so lines start at 0, 13 and 26 and the file ends at 39. From 16 the
    // rest of the second line is skipped and reading begins at 26; from 13 that line is read in
    // full.
    write("{\"cmd\": \"a\"}\n{\"cmd\": \"b\"}\n{\"cmd\": \"c\"}\n");
    const struct {
        const char* name;
        std::uint64_t start;
        std::vector<const char*> commands;
    } cases[] = {
        {"past the end: the file was cut", 1000, {"a", "b", "c"}},
        {"inside the second line", 16, {"c"}},
        {"at the start of the second line", 13, {"b", "c"}},
        {"at the end", 39, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A start of 1000 lies past the end, so the read begins at 0 again and a caller gets every
        // record now in the file.
        const history::ReadResult r = history::read(std::nullopt, c.start);
        ASSERT_EQ(r.records.size(), c.commands.size());
        for (std::size_t i = 0; i < c.commands.size(); ++i) EXPECT_EQ(r.records[i]["cmd"], Value(c.commands[i]));
        EXPECT_EQ(r.end, 39u);
    }
}

TEST_F(CommandHistory, ACountKeepsTheLastRecords) {
    for (const char* cmd : {"a", "b", "c"}) history::record(cmd, "cli");
    const struct {
        std::size_t count;
        std::vector<const char*> commands;
    } cases[] = {{20, {"a", "b", "c"}}, {3, {"a", "b", "c"}}, {2, {"b", "c"}}, {1, {"c"}}};
    for (const auto& c : cases) {
        const List records = history::read(c.count).records;
        ASSERT_EQ(records.size(), c.commands.size()) << c.count;
        // The order stays that of the file, oldest first: a count of 2 gives "b", "c".
        for (std::size_t i = 0; i < c.commands.size(); ++i) EXPECT_EQ(records[i]["cmd"], Value(c.commands[i]));
    }
}

TEST(CommandHistoryLabel, TheDisplayLineOfARecord) {
    const struct {
        Value record;
        const char* label;
    } cases[] = {
        {Value(Map{{"t", Value("2025-03-07 14:02:11")}, {"pid", Value(7)}, {"src", Value("mcp")},
                   {"cmd", Value("set loads[1].v1 150")}, {"ok", Value(true)}, {"out", Value("")}}),
         "[MCP 14:02:11] set loads[1].v1 150"},
        {Value(Map{{"t", Value("2025-03-07 14:02:11")}, {"src", Value("typed")}, {"cmd", Value("frob")},
                   {"ok", Value(false)}}),
         "[TYPED 14:02:11] frob  (failed)"},
        {Value(Map{{"src", Value("gui")}, {"cmd", Value("undo")}, {"ok", Value()}}), "[GUI ] undo  (failed)"},
        {Value(Map{{"src", Value("cli")}, {"cmd", Value("help")}}), "[CLI ] help"},
        {Value(Map{{"t", Value("09:15")}, {"cmd", Value("x")}, {"ok", Value(1)}}), "[ 09:15] x"},
        {Value(Map{}), "[ ] "},
    };
    // A record from the file may lack any key. A missing "ok" is not a failure, but false and null
    // are; 1 counts as success. Without "src" or "t" the brackets and the space between them stay.
    for (const auto& c : cases) EXPECT_EQ(history::label(c.record), c.label);
}

TEST(CommandHistoryRecordable, TheCommandsThatAreRecordedAndReplayed) {
    const struct {
        const char* text;
        bool recordable;
    } cases[] = {
        {"help", true},          {"  undo  ", true},       {"frobnicate", true},     {"historyx", true},
        {"set a history", true}, {"", false},              {"   ", false},          {"# note", false},
        {"  #note", false},      {"history", false},       {"HISTORY 5", false},    {" Replay 1-3", false},
        {"history\tx", false},   {"replay\xc2\xa0" "1", false},
    };
    // The first word decides, whatever its case, and it must match in full: "historyx" is
    // recorded, "HISTORY 5" is not. Tab and the no-break space end a word too. That last literal
    // is split in two because "\xa01" would take the 1 as a further hex digit.
    for (const auto& c : cases) EXPECT_EQ(history::is_recordable(c.text), c.recordable) << '"' << c.text << '"';
}

// Records of up to a few thousand bytes, written at the same time by many
// writers, must each arrive as one whole line.
std::string long_output(int writer, int i) { return std::string(1000 + (i % 7) * 500, static_cast<char>('a' + writer)); }

// Expects commands such as "wa 12": the writer's letter at index 1 and its record number from
// index 3.
void check_whole_lines(const std::string& text, int writers, int per_writer) {
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(writers * per_writer));
    std::vector<int> next(writers, 0);
    for (const std::string& line : lines) {
        const Value rec = core::from_json(line);
        const std::string cmd = rec["cmd"].as_text();
        const int writer = cmd[1] - 'a';
        const int i = std::stoi(cmd.substr(3));
        // Writers may interleave freely, but each one's numbers must rise by one from 0, so a
        // lost, repeated or swapped record shows up here.
        EXPECT_EQ(i, next[writer]++) << "each writer's records in its own order";
        EXPECT_EQ(rec["out"], Value(long_output(writer, i)));
    }
}

TEST_F(CommandHistory, ThreadsAppendingAtOnceNeverTearALine) {
    // Outputs are at most 1000 + 6 * 500 = 4000 characters, just what a record stores uncut. The
    // 900 records take about 2.3 MB, so no cut removes lines that are counted later.
    constexpr int writers = 6, per_writer = 150;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([w] {
            for (int i = 0; i < per_writer; ++i)
                history::record("w" + std::string(1, static_cast<char>('a' + w)) + " " + std::to_string(i), "mcp",
                                true, long_output(w, i));
        });
    for (std::thread& t : threads) t.join();
    check_whole_lines(content(), writers, per_writer);
}

// Runs `work(w)` in `count` child processes at once and waits for all.
void in_processes(int count, const std::function<void(int)>& work) {
    std::vector<pid_t> children;
    for (int w = 0; w < count; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            work(w);
            // Ends the child here; if it returned, it would go on running the tests as a second
            // copy of the parent.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child killed by a signal counts as a failure as well.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(CommandHistory, ProcessesAppendingAtOnceNeverTearALine) {
    constexpr int writers = 4, per_writer = 150;
    in_processes(writers, [](int w) {
        for (int i = 0; i < per_writer; ++i)
            history::record("w" + std::string(1, static_cast<char>('a' + w)) + " " + std::to_string(i), "cli", true,
                            long_output(w, i));
    });
    check_whole_lines(content(), writers, per_writer);
}

// Every write past the limit cuts while the other process keeps appending:
// the cut must not drop what the other process appended between its read
// and its rename.
TEST_F(CommandHistory, ProcessesCuttingWhileOthersAppendLoseNoRecord) {
    // The limits below are 4000 bytes and a million lines, so soon every write rewrites the file,
    // yet the number of lines removes nothing. Any record missing at the end was lost between the
    // processes.
    constexpr int writers = 2, per_writer = 300;
    in_processes(writers, [](int w) {
        for (int i = 0; i < per_writer; ++i)
            history::detail::record("w" + std::to_string(w) + " " + std::to_string(i), "cli", true, "",
                                    {4000, 1'000'000});
    });
    const history::ReadResult r = history::read();
    std::set<std::string> commands;
    for (const Value& rec : r.records) commands.insert(rec["cmd"].as_text());
    // The set finds lost records; the count of all records below finds any written twice.
    EXPECT_EQ(commands.size(), std::size_t{writers * per_writer});
    EXPECT_EQ(r.records.size(), std::size_t{writers * per_writer});
}

// A cut whose temporary file cannot be written in full (here: the process
// may not write files that large) leaves the history whole and no
// temporary file beside it.
TEST_F(CommandHistory, AFailedCutLeavesNoTemporaryFile) {
    write(std::string(200, 'x') + "\n" + std::string(200, 'y') + "\n");
    // The limit is set in a child, since it would otherwise hold for the test process and its
    // later tests.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process; when it is ignored, the write past the limit
        // fails with an error that cut can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The two lines take 402 bytes and both are to be kept, so a limit of 100 stops the
        // writing of the new file partway.
        const rlimit small{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
        // The exit status carries the result to the parent: 0 when cut threw, 1 when it did not, 3
        // when the limit could not be set.
        try {
            history::detail::cut(file(), 10);
        } catch (...) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut did not fail";
    EXPECT_EQ(content(), std::string(200, 'x') + "\n" + std::string(200, 'y') + "\n");
    for (const auto& e : std::filesystem::directory_iterator(folder_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace kelvara::api
