#include "reports/ooxml/block_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <deque>
#include <future>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace kelvara::reports::detail {

namespace {

constexpr std::size_t WINDOW = 32768;

struct Block {
    std::string input;
    std::string primer;  // the window's worth of input before this block
    bool last = false;
};

struct Packed {
    std::string bytes;
    std::uint32_t crc = 0;
    std::size_t size = 0;
};

Packed deflate_block(const Block& b, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate could not start");
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    if (!b.primer.empty() &&
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.primer.data()),
                             static_cast<uInt>(b.primer.size())) != Z_OK)
        throw std::runtime_error("deflate refused its dictionary");
    Packed out;
    out.size = b.input.size();
    out.crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(b.input.data()), static_cast<z_size_t>(b.input.size())));
    out.bytes.resize(deflateBound(&z, static_cast<uLong>(b.input.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.input.data()));
    z.avail_in = static_cast<uInt>(b.input.size());
    z.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
    z.avail_out = static_cast<uInt>(out.bytes.size());
    // A block that is not the last ends on a byte boundary without the
    // final-block bit, so the next block's data can follow it directly.
    const int rc = deflate(&z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
    if (rc != (b.last ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
        throw std::runtime_error("deflate did not finish a block");
    out.bytes.resize(out.bytes.size() - z.avail_out);
    return out;
}

}  // namespace

DeflatedStream deflate_blocks(const std::function<std::size_t(char*, std::size_t)>& read, int level,
                              unsigned workers, std::size_t block) {
    block = std::max(block, WINDOW);
    DeflatedStream result;
    std::deque<std::future<Packed>> pending;
    const std::size_t in_flight = std::max(1u, workers) + 1;
    auto take_front = [&] {
        Packed p = pending.front().get();
        pending.pop_front();
        result.bytes += p.bytes;
        result.crc32 = result.size == 0 ? p.crc
                                        : static_cast<std::uint32_t>(crc32_combine(
                                              result.crc32, p.crc, static_cast<z_off_t>(p.size)));
        result.size += p.size;
    };
    auto fill = [&](std::string& buffer) {
        // Grown as the data comes, so a large block size costs only what the
        // stream holds.
        std::size_t have = 0;
        while (have < block) {
            if (buffer.size() == have) buffer.resize(std::min(block, std::max<std::size_t>(2 * have, WINDOW)));
            const std::size_t got = read(buffer.data() + have, buffer.size() - have);
            if (got == 0) break;
            have += got;
        }
        buffer.resize(have);
    };

    try {
        std::string next;
        fill(next);
        std::string primer;
        for (;;) {
            auto b = std::make_shared<Block>();
            b->input = std::move(next);
            b->primer = primer;
            next = std::string();
            if (!b->input.empty()) fill(next);
            b->last = next.empty();
            const std::string_view tail(b->input);
            primer = std::string(tail.substr(tail.size() - std::min(tail.size(), WINDOW)));
            if (workers != 0) {
                try {
                    pending.push_back(std::async(std::launch::async, [b, level] { return deflate_block(*b, level); }));
                } catch (const std::system_error&) {
                    // The system would start no thread (its limit of them, or
                    // no room for a stack under an address-space cap): this
                    // block and the rest are packed here, as they would be
                    // with no worker.
                    workers = 0;
                }
            }
            if (workers == 0)
                pending.push_back(std::async(std::launch::deferred, [b, level] { return deflate_block(*b, level); }));
            while (pending.size() >= in_flight) take_front();
            if (b->last) break;
        }
        while (!pending.empty()) take_front();
    } catch (...) {
        // Blocks under way read their own copies; let them end before leaving.
        for (auto& f : pending)
            if (f.valid()) f.wait();
        throw;
    }
    return result;
}

}  // namespace kelvara::reports::detail
