/*
 * Packs generated markup with deflate_blocks and unpacks it with zlib itself, so the joined blocks
 * are judged by an independent reader. The text is handed over in short reads, and size, checksum
 * and bytes are compared across block boundaries and worker counts. A source that throws midway
 * must pass its error on to the caller.
 */
#include <zlib.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "reports/ooxml/block_deflate.h"

namespace kelvara::reports::detail {
namespace {

std::string inflate_raw(const std::string& packed, std::size_t size) {
    z_stream z{};
    // Negative window bits mean raw deflate with a 32 KB window: no zlib header or trailer is
    // expected.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out(size + 1, '\0');  // one spare byte shows data beyond the end
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END) << "the joined blocks are not one complete deflate stream";
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the final block";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

// Markup-like text: repetitive, with a counter so that blocks differ.
std::string sample(std::size_t size) {
    std::string s;
    // 37 and 1001 share no factor, so the numbers (0, 37, 74, ...) repeat only after 1001 cells.
    for (int i = 0; s.size() < size; ++i) s += "<w:tc><w:p><w:r><w:t>" + std::to_string(i * 37 % 1001) + "</w:t></w:r></w:p></w:tc>";
    s.resize(size);
    return s;
}

// Hands `text` out in reads of at most `piece` bytes, as the markup stream does.
auto reader(const std::string& text, std::size_t piece) {
    // The text is held by reference and must outlive the reader; the offset is the reader's own.
    // At the end of the text it returns 0.
    return [&text, piece, at = std::size_t{0}](char* out, std::size_t n) mutable {
        const std::size_t k = std::min({n, piece, text.size() - at});
        text.copy(out, k, at);
        at += k;
        return k;
    };
}

TEST(BlockDeflate, RoundTripsWithTheStreamsCrcAtEveryBlockBoundary) {
    constexpr std::size_t block = 64 * 1024;
    const struct {
        const char* what;
        std::size_t size;
    } cases[] = {
        {"empty", 0},
        {"shorter than the dictionary", 1000},
        {"one block", block},
        {"one block and a byte", block + 1},
        {"several blocks, ragged end", 5 * block + 12345},
    };
    for (const auto& c : cases) {
        const std::string text = sample(c.size);
        // Reads of 7000 bytes do not divide a block evenly (65536 = 9 × 7000 + 2536), so filling
        // one takes a partial read.
        const DeflatedStream d = deflate_blocks(reader(text, 7000), 1, 4, block);
        EXPECT_EQ(d.size, text.size()) << c.what;
        EXPECT_EQ(d.crc32, crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size())) << c.what;
        EXPECT_EQ(inflate_raw(d.bytes, text.size()), text) << c.what;
    }
}

TEST(BlockDeflate, TheBytesDependOnTheBlockSizeOnlyNotOnTheThreads) {
    const std::string text = sample(700 * 1024);
    const DeflatedStream alone = deflate_blocks(reader(text, 4096), 1, 0, 64 * 1024);
    for (unsigned workers : {1u, 3u, 8u}) {
        const DeflatedStream d = deflate_blocks(reader(text, 100000), 1, workers, 64 * 1024);
        EXPECT_EQ(d.bytes, alone.bytes) << workers << " workers";
    }
    // Priming each block with the text before it keeps the whole nearly as
    // small as one stream.
    const DeflatedStream one = deflate_blocks(reader(text, 4096), 1, 0, 1 << 30);
    // Blocks of 1 << 30 bytes hold the whole text in one; 64 KB blocks may cost under 5% more.
    // Multiplying before dividing matters, as 105 / 100 alone is 1 in integers.
    EXPECT_LT(alone.bytes.size(), one.bytes.size() * 105 / 100);
}

TEST(BlockDeflate, AFailingReadReachesTheCaller) {
    const std::string text = sample(300 * 1024);
    std::size_t at = 0;
    auto failing = [&](char* out, std::size_t n) -> std::size_t {
        // Throws after three full 64 KB blocks (196608 bytes) have been handed out, and well
        // before the text ends, so the copy below needs no check of what remains.
        if (at >= 200 * 1024) throw std::runtime_error("markup failed");
        const std::size_t k = std::min(n, std::size_t{5000});
        text.copy(out, k, at);
        at += k;
        return k;
    };
    EXPECT_THROW(deflate_blocks(failing, 1, 4, 64 * 1024), std::runtime_error);
}

}  // namespace
}  // namespace kelvara::reports::detail
