// The list that a project's copies share is held in chunks: a write makes
// only the chunk it touches the writer's own, so that a copy differing from
// another by a record or two (an undo step) holds that chunk alone, while
// reading, comparing and judging see one list as a vector would show it.
#include "core/project/shared_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace kelvara::core::project {
namespace {

// Small chunks, so that a few dozen records cross many of them.
using Chunked = SharedList<int, 8>;
constexpr std::size_t MAX_CHUNK = Chunked::max_chunk;

std::vector<int> counting_from(int n, int from = 0) {
    std::vector<int> out(static_cast<std::size_t>(n));
    std::iota(out.begin(), out.end(), from);
    return out;
}

// Everything a reader sees of the list is the vector's.
void expect_reads_as_vector(const Chunked& list, const std::vector<int>& want) {
    ASSERT_EQ(list.size(), want.size());
    EXPECT_EQ(list.empty(), want.empty());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(list[i], want[i]) << "at " << i;
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), want);
    EXPECT_EQ(list.to_vector(), want);
    std::vector<int> backwards;
    for (auto it = list.end(); it != list.begin();) backwards.push_back(*--it);
    EXPECT_TRUE(std::equal(backwards.rbegin(), backwards.rend(), want.begin(), want.end()));
    EXPECT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(want.size()));
    if (want.empty()) return;
    EXPECT_EQ(list.front(), want.front());
    EXPECT_EQ(list.back(), want.back());
    for (std::size_t i = 0; i < want.size(); i += 3) EXPECT_EQ(list.begin()[static_cast<std::ptrdiff_t>(i)], want[i]);
    const std::vector<std::size_t> chunks = list.chunk_sizes();
    EXPECT_EQ(std::accumulate(chunks.begin(), chunks.end(), std::size_t{0}), want.size());
    for (std::size_t c : chunks) {
        EXPECT_GT(c, 0u) << "no empty chunk is kept";
        EXPECT_LE(c, MAX_CHUNK);
    }
}

struct ChunkWrite {
    std::string name;
    std::function<void(Chunked&)> on_list;
    std::function<void(std::vector<int>&)> on_vector;
};

ChunkWrite insert_one_at(std::size_t i, int v) {
    return {"insert at " + std::to_string(i), [=](Chunked& l) { l.insert(i, v); },
            [=](std::vector<int>& w) { w.insert(w.begin() + static_cast<std::ptrdiff_t>(i), v); }};
}
ChunkWrite erase_one_at(std::size_t i) {
    return {"erase at " + std::to_string(i), [=](Chunked& l) { l.erase(i); },
            [=](std::vector<int>& w) { w.erase(w.begin() + static_cast<std::ptrdiff_t>(i)); }};
}
ChunkWrite set_one_at(std::size_t i, int v) {
    return {"set at " + std::to_string(i), [=](Chunked& l) { l.set(i, v); },
            [=](std::vector<int>& w) { w[i] = v; }};
}
ChunkWrite append_one(int v) {
    return {"append", [=](Chunked& l) { l.push_back(v); }, [=](std::vector<int>& w) { w.push_back(v); }};
}

// 40 records in chunks of 8: places 0, 7 | 8 (a boundary), 20 (a middle),
// 39 (the end), and the size itself for an insert.
const std::vector<ChunkWrite>& one_chunk_writes() {
    static const std::vector<ChunkWrite> all = {
        insert_one_at(0, -1),  insert_one_at(7, -1),  insert_one_at(8, -1),  insert_one_at(20, -1), insert_one_at(39, -1),
        insert_one_at(40, -1), erase_one_at(0),       erase_one_at(7),       erase_one_at(8),       erase_one_at(20),
        erase_one_at(39),      set_one_at(0, -1),     set_one_at(8, -1),     set_one_at(39, -1),    append_one(-1),
    };
    return all;
}

TEST(ChunkedList, EachWriteReadsAsTheSameWriteOfAVector) {
    for (const ChunkWrite& w : one_chunk_writes()) {
        SCOPED_TRACE(w.name);
        Chunked list = counting_from(40);
        std::vector<int> want = counting_from(40);
        w.on_list(list);
        w.on_vector(want);
        expect_reads_as_vector(list, want);
    }
}

// A copy written once holds one chunk of its own (two where an erase joined
// a small chunk to its neighbour); the list it was copied from is as it was.
TEST(ChunkedList, ACopyWrittenOnceSharesAllButTheChunkItTouched) {
    for (const ChunkWrite& w : one_chunk_writes()) {
        SCOPED_TRACE(w.name);
        const Chunked original = counting_from(40);
        Chunked copy = original;
        EXPECT_EQ(copy.shared_elements_with(original), 40u);
        w.on_list(copy);
        expect_reads_as_vector(original, counting_from(40));
        EXPECT_FALSE(copy.shares_with(original));
        EXPECT_GE(copy.shared_elements_with(original) + 2 * MAX_CHUNK, copy.size());
        EXPECT_GE(copy.shared_elements_with(original), 40u - 2 * 8u);
    }
}

// Many writes at one place keep every chunk within the largest size, and
// split or join them so: a long run of inserts, then of erases, at the
// start, a boundary, the middle and the end.
TEST(ChunkedList, RunsOfInsertsAndErasesSplitAndJoinChunks) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{8}, std::size_t{21}, std::size_t{40}}) {
        SCOPED_TRACE("at " + std::to_string(at));
        Chunked list = counting_from(40);
        std::vector<int> want = counting_from(40);
        for (int k = 0; k < 50; ++k) {
            const std::size_t i = std::min(at, want.size());
            list.insert(i, 100 + k);
            want.insert(want.begin() + static_cast<std::ptrdiff_t>(i), 100 + k);
            // Copies along the way hold the chunks they share as they are.
            if (k % 7 == 0) {
                const Chunked copy = list;
                expect_reads_as_vector(copy, want);
            }
        }
        expect_reads_as_vector(list, want);
        EXPECT_GE(list.chunk_sizes().size(), want.size() / MAX_CHUNK);
        while (want.size() > 3) {
            const std::size_t i = std::min(at, want.size() - 1);
            list.erase(i);
            want.erase(want.begin() + static_cast<std::ptrdiff_t>(i));
            ASSERT_NO_FATAL_FAILURE(expect_reads_as_vector(list, want));
        }
        // Erased down to three records, it holds them in one chunk again.
        EXPECT_EQ(list.chunk_sizes(), std::vector<std::size_t>{3});
        while (!want.empty()) {
            list.erase(0);
            want.erase(want.begin());
        }
        expect_reads_as_vector(list, want);
    }
}

TEST(ChunkedList, AppendsFillChunksOneAfterAnotherAndAResizeCutsOrGrows) {
    Chunked list;
    for (int k = 0; k < 30; ++k) list.push_back(k);
    expect_reads_as_vector(list, counting_from(30));
    EXPECT_EQ(list.chunk_sizes(), (std::vector<std::size_t>{8, 8, 8, 6}));
    list.resize(11);
    expect_reads_as_vector(list, counting_from(11));
    list.resize(13);
    std::vector<int> want = counting_from(11);
    want.resize(13);
    expect_reads_as_vector(list, want);
    list.pop_back();
    want.pop_back();
    expect_reads_as_vector(list, want);
    // A vector of more than two chunks is laid out in whole chunks.
    const Chunked assigned = counting_from(30);
    EXPECT_EQ(assigned.chunk_sizes(), (std::vector<std::size_t>{8, 8, 14}));
}

// Content decides equality, whichever way the chunks were laid out; chunks
// two lists share at one place are not compared again.
TEST(ChunkedList, EqualityIsTheContentsAndSharedChunksAreNotVisited) {
    Chunked built;
    for (int k = 39; k >= 0; --k) built.insert(0, k);
    const Chunked assigned = counting_from(40);
    ASSERT_NE(built.chunk_sizes(), assigned.chunk_sizes());
    EXPECT_EQ(built, assigned);
    Chunked other = assigned;
    other.set(17, -5);
    EXPECT_NE(other, assigned);
    EXPECT_NE(built, other);
    Chunked shorter = assigned;
    shorter.pop_back();
    EXPECT_NE(shorter, assigned);
    EXPECT_EQ(Chunked(), Chunked(std::vector<int>{}));

    std::vector<std::size_t> visited;
    other.each_unshared(assigned, [&visited](std::size_t i, int, int) {
        visited.push_back(i);
        return true;
    });
    EXPECT_EQ(visited, (std::vector<std::size_t>{16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_TRUE(other.alike(assigned, [](int a, int b) { return a == b || a == -5; }));
}

// The judgement is the content's: copies sharing it share the mark, any
// write of any kind forgets it on the copy written alone, and a copy that
// gives way to another's chunks keeps its own.
TEST(ChunkedList, EveryWriteForgetsTheCheckedMarkOfTheCopyWrittenAlone) {
    for (const ChunkWrite& w : one_chunk_writes()) {
        SCOPED_TRACE(w.name);
        const Chunked original = counting_from(40);
        Chunked copy = original;
        copy.mark_checked();
        EXPECT_TRUE(original.checked());
        w.on_list(copy);
        EXPECT_FALSE(copy.checked());
        EXPECT_TRUE(original.checked());
        Chunked alone = counting_from(40);
        alone.mark_checked();
        w.on_list(alone);
        EXPECT_FALSE(alone.checked()) << "a list nobody else holds, written in place";
    }
    Chunked reserved;
    reserved.reserve(5);
    EXPECT_FALSE(reserved.checked());
    EXPECT_TRUE(Chunked().checked()) << "an empty list has nothing to judge";
}

bool same_int(int a, int b) { return a == b; }

// A list rebuilt wholesale beside the one it replaces (a set that read and
// wrote the whole list) ends sharing all but the chunk its change is in.
TEST(ChunkedList, ARebuiltListTakesTheChunksItHasAlikeFromTheOneItReplaces) {
    const Chunked from = counting_from(40);
    struct Case {
        std::string name;
        std::function<void(std::vector<int>&)> change;
        std::size_t least_shared;
    };
    const Case cases[] = {
        {"one record set", [](std::vector<int>& v) { v[20] = -1; }, 32},
        {"one inserted in the middle", [](std::vector<int>& v) { v.insert(v.begin() + 20, -1); }, 32},
        {"one appended", [](std::vector<int>& v) { v.push_back(-1); }, 32},
        {"the first deleted", [](std::vector<int>& v) { v.erase(v.begin()); }, 32},
        {"one deleted at a boundary", [](std::vector<int>& v) { v.erase(v.begin() + 16); }, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> want = counting_from(40);
        c.change(want);
        Chunked rebuilt = want;
        rebuilt.mark_checked();
        rebuilt.share_alike(from, same_int);
        expect_reads_as_vector(rebuilt, want);
        EXPECT_GE(rebuilt.shared_elements_with(from), c.least_shared);
        EXPECT_TRUE(rebuilt.checked()) << "alike, so judged alike";
    }
    Chunked same_records = counting_from(40);
    same_records.mark_checked();
    same_records.share_alike(from, same_int);
    EXPECT_TRUE(same_records.shares_with(from)) << "alike throughout: the list itself, and its judgement";
    EXPECT_FALSE(same_records.checked());

    Chunked nothing_alike = counting_from(40, 1000);
    const std::vector<std::size_t> layout = nothing_alike.chunk_sizes();
    nothing_alike.share_alike(from, same_int);
    EXPECT_EQ(nothing_alike.shared_elements_with(from), 0u);
    EXPECT_EQ(nothing_alike.chunk_sizes(), layout);
    expect_reads_as_vector(nothing_alike, counting_from(40, 1000));
}

}  // namespace
}  // namespace kelvara::core::project
