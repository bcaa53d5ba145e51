// Raw deflate of a long stream in fixed blocks compressed side by side, the
// way parallel gzip tools do: each block is primed with the last 32 KiB of
// the block before it, so the result is nearly as small as one stream, and
// the blocks are joined at byte boundaries into one valid deflate stream.
// The output depends on the block size only, never on the thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvara::reports::detail {

struct DeflatedStream {
    std::string bytes;        // raw deflate data (no zlib or gzip wrapper)
    std::uint32_t crc32 = 0;  // of the uncompressed stream
    std::uint64_t size = 0;   // uncompressed length
};

inline constexpr std::size_t DEFLATE_BLOCK = std::size_t{1} << 20;

// Reads `read` (copies up to n bytes into its buffer, 0 at the end) to its
// end and deflates it at `level` with up to `workers` threads besides the
// caller. An exception of `read` or of the compressor reaches the caller
// once the blocks under way are done.
DeflatedStream deflate_blocks(const std::function<std::size_t(char*, std::size_t)>& read, int level,
                              unsigned workers, std::size_t block = DEFLATE_BLOCK);

}  // namespace kelvara::reports::detail
