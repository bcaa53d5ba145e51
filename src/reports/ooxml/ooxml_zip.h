// The zip container of an Office Open XML package, the Word document's and
// the workbook's alike: parts deflated on their own (any thread may deflate
// one) or stored as they are, then written in order, with the central
// directory at the end. Every part carries the date 1980-01-01 00:00, so the
// same parts give the same bytes; a package of more than 65,534 parts, or
// past 4 GiB, gets the zip64 end records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/ooxml/block_deflate.h"

namespace kelvara::reports::detail::ooxml {

// Deflates `text` at the level office writers use (zlib's default); a
// failure of the compressor names the `document` ("workbook").
DeflatedStream deflate_part(std::string_view text, std::string_view document);

// The file a package is written into, opened (created or emptied) at once
// and closed at the end; its errors name `shown`.
class PackageFile {
public:
    PackageFile(const std::string& file, std::string shown);
    ~PackageFile();
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;
    int fd() const { return fd_; }
    const std::string& shown() const { return shown_; }
    // Forces what was written to the disk.
    void flush_to_disk();
    void close();

private:
    int fd_;
    std::string shown_;
};

// Writes a package into an open file descriptor; each refused write raises
// the operating-system error naming `shown`, and a part too large for the
// container is refused in words naming the `document`.
class ZipWriter {
public:
    ZipWriter(int fd, std::string shown, std::string document);

    void add(std::string_view name, const DeflatedStream& part);
    void add(std::string_view name, std::string_view text) { add(name, deflate_part(text, document_)); }
    // A part kept as it is: a picture, compressed already.
    void store(std::string_view name, std::span<const std::uint8_t> bytes);
    // The central directory and end records; then the buffered bytes.
    void finish();

private:
    struct Entry {
        std::string name;
        bool deflated;
        std::uint32_t crc32;
        std::uint64_t packed, size, offset;
    };
    void entry(std::string_view name, bool deflated, std::uint32_t crc, std::uint64_t size, std::string_view packed);
    void put(std::string_view bytes);
    void flush();

    int fd_;
    std::string shown_;
    std::string document_;
    std::string buffer_;
    std::uint64_t offset_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace kelvara::reports::detail::ooxml
