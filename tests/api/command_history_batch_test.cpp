// Records written a batch at a time, as an edit of thousands of levels
// writes them: the file holds what record() one by one leaves, each batch
// is one write of whole lines, the cut follows the write that passes the
// limit, and a batch lost to a full disk loses no other. The reading of
// the last records only, which the window's log asks for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "api/history/command_history.h"
#include "core/base/json.h"
#include "history_test_folder.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;
namespace history = command_history;

using CommandHistoryBatch = testing_support::HistoryFolderTest;

// The records as read back, without the time each was written at.
List without_times(List records) {
    for (Value& r : records) r.as_map().erase("t");
    return records;
}

std::vector<history::HeldRecord> numbered(int count, const std::string& source = "gui") {
    std::vector<history::HeldRecord> out;
    for (int i = 1; i <= count; ++i) out.push_back({"set load_test.points[" + std::to_string(i) + "].x 0.5", source, true, ""});
    return out;
}

TEST_F(CommandHistoryBatch, HoldsWhatRecordsWrittenOneByOneHold) {
    const std::vector<history::HeldRecord> records = {
        {"  set info.title 'a'  ", "gui", true, ""},
        {"   ", "gui", true, "a blank command writes nothing"},
        {"run", "typed", false, "0 of 2 load case(s) converged"},
        {std::string(history::MAX_COMMAND_BYTES + 10, 'x'), "mcp", true, std::string(history::MAX_OUTPUT + 5, 'o')},
        {"set info.title '\xe5\xb1\xb1 \xf0\x9f\x8f\x97'", "gui", true, std::string(history::NOT_EXACT_OUTPUT)},
    };
    for (const history::HeldRecord& r : records) history::record(r.command, r.source, r.ok, r.output);
    const List one_by_one = without_times(history::read().records);
    write("");
    history::record_all(records);
    EXPECT_EQ(without_times(history::read().records), one_by_one);
    EXPECT_EQ(one_by_one.size(), 4u);
}

TEST_F(CommandHistoryBatch, EachBatchIsOneWriteOfWholeLines) {
    const history::HeldRecord one = numbered(1).front();
    history::record(one.command, one.source);
    const std::size_t line = content().size();  // a numbered record's line, or one byte less
    int writes = 0;
    history::detail::Limits counted;
    counted.write = [&writes](int fd, const char* data, std::size_t size) {
        ++writes;
        EXPECT_EQ(data[size - 1], '\n');
        return static_cast<long>(::write(fd, data, size));
    };
    const struct {
        const char* what;
        std::size_t batch_bytes;
        int writes;
    } cases[] = {
        {"a batch of all", 1 << 20, 1},
        {"three records a batch", 3 * line - 1, 4},
        {"a record a batch", 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("");
        writes = 0;
        history::detail::record_all(numbered(10), counted, c.batch_bytes);
        EXPECT_EQ(writes, c.writes);
        const List read = history::read().records;
        ASSERT_EQ(read.size(), 10u);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i]["cmd"], Value("set load_test.points[" + std::to_string(i + 1) + "].x 0.5"));
    }
}

TEST_F(CommandHistoryBatch, TheCutFollowsTheBatchThatPassesTheLimit) {
    history::record("help 0", "cli");
    const std::size_t before = content().size();
    write("");
    history::detail::Limits limits{4 * before, 3};
    // Two records a batch: the file reaches the limit with the second
    // batch, passes it with the third and is cut to its last three lines;
    // the last record is written after the cut.
    std::vector<history::HeldRecord> records;
    for (int i = 1; i <= 7; ++i) records.push_back({"help " + std::to_string(i), "cli", true, ""});
    history::detail::record_all(records, limits, 2 * before - 1);
    const List read = history::read().records;
    ASSERT_EQ(read.size(), 4u);
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i]["cmd"], Value("help " + std::to_string(i + 4)));
}

TEST_F(CommandHistoryBatch, ABatchLostToAFullDiskLosesNoOther) {
    int writes = 0;
    history::detail::Limits second_fails;
    second_fails.write = [&writes](int fd, const char* data, std::size_t size) {
        if (++writes == 2) {
            const long n = static_cast<long>(::write(fd, data, size / 2));
            errno = ENOSPC;
            return n;
        }
        return static_cast<long>(::write(fd, data, size));
    };
    history::detail::record_all(numbered(6), second_fails, 1);
    const List read = history::read().records;
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0]["cmd"], Value("set load_test.points[1].x 0.5"));
    EXPECT_EQ(read[1]["cmd"], Value("set load_test.points[3].x 0.5"));
    EXPECT_EQ(content().back(), '\n');
}

TEST_F(CommandHistoryBatch, UnderAHoldTheRecordsAreKeptInOrder) {
    std::vector<history::HeldRecord> kept;
    {
        history::Hold hold;
        history::record("help", "typed");
        history::record_all(numbered(3));
        kept = hold.take();
    }
    EXPECT_TRUE(history::read().records.empty());
    std::vector<history::HeldRecord> expected{{"help", "typed", true, ""}};
    for (const history::HeldRecord& r : numbered(3)) expected.push_back(r);
    EXPECT_EQ(kept, expected);
}

// The last records only are read, from the last line back, as the whole
// read would give them, whatever lies between them.
TEST_F(CommandHistoryBatch, TheLastRecordsAreTheWholeReadsLast) {
    write(
        "{\"cmd\": \"first\"}\n"
        "{\"cmd\": \"second\"}\n"
        "not json\n"
        "{\"cmd\": \"third\"}\r\n"
        "{\"out\": \"no command\"}\n"
        "\n"
        "{\"cmd\": \"fourth\"}\n"
        "[1, 2]\n"
        "{\"cmd\": \"half");
    const history::ReadResult whole = history::read();
    ASSERT_EQ(whole.records.size(), 4u);
    for (const std::size_t count : {0u, 1u, 2u, 3u, 4u, 9u}) {
        SCOPED_TRACE(count);
        const history::ReadResult last = history::read(count);
        EXPECT_EQ(last.end, whole.end);
        const std::size_t from = whole.records.size() - std::min(count, whole.records.size());
        EXPECT_EQ(last.records, List(whole.records.begin() + static_cast<std::ptrdiff_t>(from), whole.records.end()));
    }
}

}  // namespace
}  // namespace kelvara::api
