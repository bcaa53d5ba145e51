// Helpers of the Word report tests: valid PNG pictures made on the spot,
// reading a part of a written package back with libzip, scratch folders,
// and running the independent readers of the machine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara::reports::testing {

namespace png_detail {
// The register goes in and comes out without the final inversion, so the caller must XOR the
// result with 0xFFFFFFFF before storing it.
inline std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}
// Most significant byte first, as PNG wants its numbers: 800 is 0x320 and becomes 00 00 03 20.
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
// The length counts the data alone, while the checksum covers the type and the data. `type` must
// point to at least four characters.
inline void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}
}  // namespace png_detail

// A grey PNG of w x h pixels (uncompressed deflate blocks); with
// `pixels_per_metre` a pHYs chunk states its resolution.
inline std::vector<std::uint8_t> make_png(std::uint32_t w, std::uint32_t h,
                                          std::optional<std::uint32_t> pixels_per_metre = std::nullopt) {
    using namespace png_detail;
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8-bit grey
    chunk(out, "IHDR", ihdr);
    // The resolution has to stand before IDAT. The same value serves both axes, and the unit byte
    // 1 means metres.
    if (pixels_per_metre) {
        std::vector<std::uint8_t> phys;
        put32(phys, *pixels_per_metre);
        put32(phys, *pixels_per_metre);
        phys.push_back(1);
        chunk(out, "pHYs", phys);
    }
    // Each row is one filter byte and w grey values between 40 and 239, so 800 x 600 makes 600 *
    // 801 = 480,600 bytes.
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (std::uint32_t x = 0; x < w; ++x) raw.push_back(static_cast<std::uint8_t>((x + y) % 200 + 40));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // A stored block holds at most 65,535 bytes, so 480,600 bytes take eight blocks. Each has a
    // flag that is 1 on the last, then its length and the length's complement, low byte first.
    // Running the body before the test gives even an empty picture its final block.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the unpacked bytes, which closes the zlib stream. The sum b must take in the a
    // just updated, so the order of the two assignments matters.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    put32(z, (b << 16) | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

// One part of a zip package as text; nullopt when the package or the part
// cannot be read.
inline std::optional<std::string> read_part(const std::string& package, const std::string& name) {
    int err = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &err);
    if (z == nullptr) return std::nullopt;
    std::optional<std::string> out;
    if (zip_file_t* f = zip_fopen(z, name.c_str(), 0)) {
        std::string text;
        std::array<char, 65536> buf{};
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buf.data(), buf.size())) > 0) text.append(buf.data(), static_cast<std::size_t>(n));
        zip_fclose(f);
        // Zero means the part was read to its end and a negative count means a read error, so a
        // part that breaks off is not returned as if whole. An empty part gives an empty string.
        if (n == 0) out = std::move(text);
    }
    zip_discard(z);
    return out;
}

// Names come in the order the archive stores them, which lets a test check what stands first. A
// package that cannot be opened gives an empty list.
inline std::vector<std::string> part_names(const std::string& package) {
    std::vector<std::string> names;
    int err = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &err);
    if (z == nullptr) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.emplace_back(zip_get_name(z, i, 0));
    zip_discard(z);
    return names;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How often `needle` occurs in `text`.
inline std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-docx-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, hence the writable buffer.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() {
        std::error_code ec;
        // A test may have taken away write permission, and the contents could then not be removed.
        // The error code keeps both calls from throwing out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The output and exit status of a shell command.
inline std::pair<int, std::string> run_command(const std::string& command) {
    // The shell interprets the command, so callers quote paths that may hold blanks. Output is
    // drained before pclose, as a child with a full pipe would otherwise wait. Status -1 means
    // that the pipe could not be opened or the shell did not exit normally.
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return {-1, out};
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A Python 3 that has python-docx, or nullopt.
inline std::optional<std::string> python_with_docx() {
    // Importing the module is the test: the exit status is zero only when both the interpreter and
    // python-docx are there.
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (run_command(std::string(candidate) + " -c 'import docx'").first == 0) return std::string(candidate);
    return std::nullopt;
}

}  // namespace kelvara::reports::testing
