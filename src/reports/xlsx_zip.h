// The zip container of a workbook: parts deflated on their own (any thread
// may deflate one) and then written in order, with the central directory at
// the end. Every part carries the date 1980-01-01 00:00, so the same parts
// give the same bytes; a package of more than 65,534 parts, or past 4 GiB,
// gets the zip64 end records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::reports::detail::xlsx {

struct DeflatedPart {
    std::string bytes;  // raw deflate data
    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;  // uncompressed
};

// Deflates `text` at the level spreadsheet writers use (zlib's default).
DeflatedPart deflate_part(std::string_view text);

// Writes a package into an open file descriptor; each refused write raises
// the operating-system error naming `shown`.
class ZipWriter {
public:
    ZipWriter(int fd, std::string shown);

    void add(std::string_view name, const DeflatedPart& part);
    void add(std::string_view name, std::string_view text) { add(name, deflate_part(text)); }
    // The central directory and end records; then the buffered bytes.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc32;
        std::uint64_t packed, size, offset;
    };
    void put(std::string_view bytes);
    void flush();

    int fd_;
    std::string shown_;
    std::string buffer_;
    std::uint64_t offset_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace kelvara::reports::detail::xlsx
