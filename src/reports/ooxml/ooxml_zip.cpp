/*
 * Writes a zip archive strictly forward, never seeking back. Each part is packed, or taken as it
 * is, before its header is written; ZipWriter then sends header and data through one buffer and
 * notes where the header began, and finish turns these notes into the central directory. ZipWriter
 * only borrows its descriptor, while PackageFile owns one. The order is parts, finish, then
 * flush_to_disk and close on the file: without finish the archive has no directory and buffered
 * bytes are lost.
 */
#include "reports/ooxml/ooxml_zip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <limits>

#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/file_safety/target_file.h"

namespace kelvara::reports::detail::ooxml {

namespace {

// The year since 1980 starts at bit 9, the month at bit 5 and the day at bit 0, which gives 33
// here.
constexpr std::uint16_t DOS_DATE_1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
// In a zip field this value also means that the real one is in a zip64 record, so the limits below
// are tested with >=.
constexpr std::uint32_t MAX32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t BUFFER = std::size_t{1} << 20;

// Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12. Higher bits are
// dropped, so the value must fit the field.
void le16(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void le32(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void le64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

DeflatedStream deflate_part(std::string_view text, std::string_view document) {
    z_stream z{};
    // Negative window bits select raw deflate, the form a zip entry holds, without zlib's header
    // and checksum.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw core::ValueError("The " + std::string(document) + " cannot be packed: the compressor did not start.");
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    DeflatedStream out;
    out.size = text.size();
    out.crc32 = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<z_size_t>(text.size())));
    // Sized for the worst case up front, so the loop never has to grow the output.
    out.bytes.resize(deflateBound(&z, static_cast<uLong>(text.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
    std::size_t in_left = text.size();
    std::size_t out_left = out.bytes.size();
    int rc = Z_OK;
    // Anything but Z_OK ends the loop, so a call that makes no progress (Z_BUF_ERROR) becomes a
    // failure and not an endless loop.
    while (rc == Z_OK) {
        // zlib counts in 32 bits: a part past 4 GiB goes in by pieces.
        const auto in_step = static_cast<uInt>(std::min<std::size_t>(in_left, MAX32));
        const auto out_step = static_cast<uInt>(std::min<std::size_t>(out_left, MAX32));
        z.avail_in = in_step;
        z.avail_out = out_step;
        // Z_FINISH may be given only with the last piece. Of 5 GiB, the first call takes
        // 4,294,967,295 bytes without it and the next the remaining 1,073,741,825 with it. Empty
        // text finishes at once.
        rc = deflate(&z, in_step == in_left ? Z_FINISH : Z_NO_FLUSH);
        in_left -= in_step - z.avail_in;
        out_left -= out_step - z.avail_out;
    }
    if (rc != Z_STREAM_END)
        throw core::ValueError("The " + std::string(document) + " cannot be packed: the compressor failed.");
    out.bytes.resize(out.bytes.size() - out_left);
    return out;
}

PackageFile::PackageFile(const std::string& file, std::string shown)
    : fd_(core::file_safety::open_for_writer(file, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY)), shown_(std::move(shown)) {
    if (fd_ < 0) core::raise_os_error(errno, shown_);
}

// Covers the paths that never reached close(); an error here goes unreported, so a writer that
// must know calls close() itself.
PackageFile::~PackageFile() {
    if (fd_ >= 0) ::close(fd_);
}

void PackageFile::flush_to_disk() {
    if (const int err = core::file_safety::flush_to_disk(fd_); err != 0) core::raise_os_error(err, shown_);
}

void PackageFile::close() {
    const int fd = fd_;
    // Given up before the call, so the destructor cannot close the number again, even when this
    // throws; by then it may belong to another file.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) core::raise_os_error(errno, shown_);
}

ZipWriter::ZipWriter(int fd, std::string shown, std::string document)
    : fd_(fd), shown_(std::move(shown)), document_(std::move(document)) {
    buffer_.reserve(BUFFER);
}

void ZipWriter::put(std::string_view bytes) {
    // Counts bytes as they are queued, so offset_ is the archive position of the next byte,
    // written out or not.
    offset_ += bytes.size();
    if (buffer_.size() + bytes.size() > BUFFER) flush();
    // The buffer is empty here: had it held anything, the sum above would have passed BUFFER and
    // flushed it. So assign loses nothing.
    if (bytes.size() >= BUFFER) {
        buffer_.assign(bytes);
        flush();
    } else {
        buffer_ += bytes;
    }
}

void ZipWriter::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t w = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (w < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, and the loop carries on from there. A result of
        // 0 sets no errno, so it is reported as a full disk.
        if (w <= 0) core::raise_os_error(w < 0 ? errno : ENOSPC, shown_);
        done += static_cast<std::size_t>(w);
    }
    buffer_.clear();
}

void ZipWriter::add(std::string_view name, const DeflatedStream& part) {
    entry(name, true, part.crc32, part.size, part.bytes);
}

void ZipWriter::store(std::string_view name, std::span<const std::uint8_t> bytes) {
    const auto crc = static_cast<std::uint32_t>(crc32_z(0, bytes.data(), static_cast<z_size_t>(bytes.size())));
    entry(name, false, crc, bytes.size(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void ZipWriter::entry(std::string_view name, bool deflated, std::uint32_t crc, std::uint64_t size,
                      std::string_view packed) {
    // Checked before anything is recorded or written, so a refused part leaves the archive as it
    // was. It also keeps both sizes within 32 bits, which leaves the offset as the one entry field
    // that can need zip64.
    if (size >= MAX32 || packed.size() >= MAX32)
        throw core::ValueError("The " + document_ + " cannot be written: its part " + std::string(name) +
                               " is larger than 4 GiB.");
    // Must come before the puts, as offset_ is still the start of this header. A first part with a
    // 19-byte name and 400 packed bytes starts at 0, and the next at 30 + 19 + 400 = 449.
    entries_.push_back({std::string(name), deflated, crc, packed.size(), size, offset_});
    std::string head;
    le32(head, 0x04034b50);
    le16(head, deflated ? 20 : 10);  // version needed
    le16(head, 0);                   // flags
    le16(head, deflated ? 8 : 0);    // deflate, or stored
    le16(head, 0);                   // 00:00
    le16(head, DOS_DATE_1980);
    le32(head, crc);
    le32(head, packed.size());
    le32(head, size);
    le16(head, name.size());
    le16(head, 0);
    head += name;
    put(head);
    put(packed);
}

void ZipWriter::finish() {
    // Taken before the first record, since put moves offset_.
    const std::uint64_t directory_at = offset_;
    for (const Entry& e : entries_) {
        const bool far = e.offset >= MAX32;
        std::string rec;
        le32(rec, 0x02014b50);
        le16(rec, far ? 45 : 0);                     // made by (MS-DOS)
        le16(rec, far ? 45 : e.deflated ? 20 : 10);  // needed
        le16(rec, 0);
        le16(rec, e.deflated ? 8 : 0);
        le16(rec, 0);
        le16(rec, DOS_DATE_1980);
        le32(rec, e.crc32);
        le32(rec, e.packed);
        le32(rec, e.size);
        le16(rec, e.name.size());
        // The 12 bytes are a 2-byte tag, a 2-byte length and the 8-byte offset; the ordinary
        // offset field then holds MAX32.
        le16(rec, far ? 12 : 0);  // extra
        le16(rec, 0);             // comment
        le16(rec, 0);             // disk
        le16(rec, e.deflated ? 1 : 0);  // internal attributes: text, or a picture
        le32(rec, 0);             // external attributes
        le32(rec, far ? MAX32 : e.offset);
        rec += e.name;
        if (far) {
            le16(rec, 0x0001);
            le16(rec, 8);
            le64(rec, e.offset);
        }
        put(rec);
    }
    const std::uint64_t directory_size = offset_ - directory_at;
    const std::uint64_t count = entries_.size();
    // A count of exactly 65,535 already needs zip64, because 0xFFFF is the marker in the count
    // field.
    const bool zip64 = count >= 0xFFFF || directory_at >= MAX32 || directory_size >= MAX32;
    std::string tail;
    if (zip64) {
        // The zip64 record comes first in tail, so it starts at the present offset_; the locator
        // after it points back there.
        const std::uint64_t record_at = offset_;
        le32(tail, 0x06064b50);
        // Counts what follows this field: 2 + 2 + 4 + 4 and four fields of 8.
        le64(tail, 44);  // size of the rest of the record
        le16(tail, 45);
        le16(tail, 45);
        le32(tail, 0);
        le32(tail, 0);
        le64(tail, count);
        le64(tail, count);
        le64(tail, directory_size);
        le64(tail, directory_at);
        le32(tail, 0x07064b50);
        le32(tail, 0);
        le64(tail, record_at);
        le32(tail, 1);
    }
    le32(tail, 0x06054b50);
    le16(tail, 0);
    le16(tail, 0);
    le16(tail, zip64 ? 0xFFFF : count);
    le16(tail, zip64 ? 0xFFFF : count);
    le32(tail, zip64 ? MAX32 : directory_size);
    le32(tail, zip64 ? MAX32 : directory_at);
    le16(tail, 0);
    put(tail);
    // The class has no destructor to write out what is left, so the last bytes depend on this
    // call.
    flush();
}

}  // namespace kelvara::reports::detail::ooxml
