// The pieces every report writer shares: text cleaning, the number test and
// column alignment, picture sizes, the logo file, the cancel test and the
// replacing write.
#include "reports/common/export_common.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <type_traits>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/base/utf8.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/target_file.h"

namespace kelvara::reports {

namespace {

constexpr std::string_view EM_DASH = "\u2014";

// --- The logo ------------------------------------------------------------

struct LogoState {
    // Guards configured, which logo_path and set_logo_path may touch from different threads.
    std::mutex lock;
    std::string configured;  // empty: beside the program
};

// Built on first use, which the language makes safe between threads and independent of the order
// in which other static objects start.
LogoState& logo_state() {
    static LogoState s;
    return s;
}

// Linux keeps a link to the running program's file here. A failed read gives an empty string
// rather than an exception, and default_logo_path then yields a path relative to the working
// directory.
std::string own_program_file() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// resources/images/logo.png beside the folder of the running program:
// /opt/kelvara/bin/kelvara gives /opt/kelvara/resources/images/logo.png.
const std::string& default_logo_path() {
    // Worked out once, on the first call, and kept for the life of the process, so the reference
    // handed out stays valid.
    static const std::string path = [] {
        const std::filesystem::path folder = std::filesystem::path(own_program_file()).parent_path();
        return (folder.parent_path() / "resources" / "images" / "logo.png").string();
    }();
    return path;
}

// --- Replacing write -------------------------------------------------------

// Six characters of the temporary name, as mkstemp chooses them.
std::string random_letters() {
    static constexpr std::string_view ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t r = 0;
    // GRND_NONBLOCK makes the call fail rather than wait when the system's random source is not
    // ready yet. The fallback mixes process id, clock and a counter, so that calls in the same
    // process at the same clock reading still differ.
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        static std::atomic<std::uint64_t> counter{0};
        r = (static_cast<std::uint64_t>(::getpid()) << 32) ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (++counter * 0x9E3779B97F4A7C15ull);
    }
    std::string out;
    // Takes the number apart in base 62, the size of ALPHABET, one character per remainder. Six
    // characters allow about 57 billion names, far fewer than 64 bits hold, so the number does not
    // run out of digits early.
    for (int i = 0; i < 6; ++i) {
        out.push_back(ALPHABET[r % ALPHABET.size()]);
        r /= ALPHABET.size();
    }
    return out;
}

// The target's name shortened, on a character boundary, so that the
// temporary name around it still fits the system's limit of 255 bytes.
std::string name_part(std::string name) {
    // 255 - 1 - 19 leaves 235 bytes for the name. The two literals stand for the fixed parts that
    // write_replacing_through puts round it, and the six X for random_letters; a change to either
    // must be made here too.
    constexpr std::size_t LIMIT = 255 - std::string_view(".").size() - std::string_view(".kelvara-XXXXXX.tmp").size();
    if (name.size() <= LIMIT) return name;
    name.resize(core::utf8_cut(name, LIMIT));
    return name;
}

// --- Text cleaning ---------------------------------------------------------

void clean_in_place(std::string& s) { s = xml_safe(s); }

// Of a Num only the printed text is cleaned; whole numbers, reals and empty cells hold no text and
// pass untouched.
void clean_cell(Cell& cell) {
    if (auto* text = std::get_if<std::string>(&cell)) clean_in_place(*text);
    else if (auto* num = std::get_if<Num>(&cell)) clean_in_place(num->text);
}

// One overload for each kind of block, chosen by std::visit in xml_safe. A new kind of block needs
// its own overload here, or the visit does not compile.
struct BlockCleaner {
    void operator()(Paragraph& p) const { clean_in_place(p.text); }
    void operator()(Heading& h) const { clean_in_place(h.text); }
    void operator()(Table& t) const {
        clean_in_place(t.title);
        for (std::string& h : t.headers) clean_in_place(h);
        for (Row& row : t.rows)
            for (Cell& c : row) clean_cell(c);
    }
    void operator()(Image& i) const { clean_in_place(i.caption); }
};

// Cells that say nothing about a column's type: column_alignment lets them stand among numbers
// without making the column text. A text of blanks alone does not count as empty.
bool blank_or_dash(const Cell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) return true;
    const auto* text = std::get_if<std::string>(&cell);
    return text != nullptr && (text->empty() || *text == EM_DASH);
}

}  // namespace

namespace detail {

// Width is tested before length, so a table of 8 headers and 40 rows gets 6.8pt, not 7.6pt.
std::string_view table_font_size(std::size_t header_count, std::size_t row_count) {
    if (header_count >= 8) return "6.8pt";
    if (row_count > 30) return "7.6pt";
    return "8.2pt";
}

}  // namespace detail

std::string logo_path() {
    LogoState& s = logo_state();
    {
        // The text is copied into the return value while the lock is held, so a set_logo_path on
        // another thread cannot change it halfway. The default path needs no lock, as it does not
        // change once made.
        std::lock_guard lk(s.lock);
        if (!s.configured.empty()) return s.configured;
    }
    return default_logo_path();
}

void set_logo_path(std::string path) {
    LogoState& s = logo_state();
    std::lock_guard lk(s.lock);
    s.configured = std::move(path);
}

void check_cancel() {
    if (core::CANCEL_EVENT.is_set()) throw core::ExportCancelled("The export was cancelled.");
}

std::string xml_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Moves on by whole characters, not bytes, so that a removed character leaves no stray bytes
    // behind. Control characters are single bytes and are settled before the decoder is asked.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20) {
            if (c == 0x0B || c == 0x0C) out.push_back('\n');
            else if (c == '\t' || c == '\n' || c == '\r') out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Encoded surrogates and U+FFFE, U+FFFF are removed whole; any other
        // byte, malformed ones included, stays.
        const core::Utf8Char ch = core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES);
        const bool surrogate = ch.value >= 0xD800 && ch.value <= 0xDFFF;
        if (!ch.ok() || !(surrogate || ch.value == 0xFFFE || ch.value == 0xFFFF)) out.append(text.substr(i, ch.size));
        i += ch.size;
    }
    return out;
}

Report xml_safe(const Report& report) {
    // Works on a full copy, picture bytes included, so the caller's report keeps its original
    // text. words_with_removed_characters needs that original: in a cleaned report it finds
    // nothing.
    Report out = report;
    for (Section& section : out) {
        clean_in_place(section.key);
        clean_in_place(section.title);
        for (Block& block : section.blocks) std::visit(BlockCleaner{}, block);
    }
    return out;
}

std::vector<std::string> words_with_removed_characters(std::string_view text) {
    // Must name the same characters as xml_safe drops, here by their bytes: ED followed by A0 or
    // more starts a surrogate, and EF BF BE and EF BF BF are U+FFFE and U+FFFF. Past the end next
    // gives 0, which matches none of them, so a cut-off sequence is not reported.
    const auto removed_at = [&](std::size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        if (c < 0x20) return c != '\t' && c != '\n' && c != '\r' && c != 0x0B && c != 0x0C;
        return (c == 0xED && next(1) >= 0xA0) || (c == 0xEF && next(1) == 0xBF && next(2) >= 0xBE);
    };
    std::vector<std::string> out;
    // A first pass over the bytes lets ordinary text leave early, before any word is copied.
    bool any = false;
    for (std::size_t i = 0; i < text.size() && !any; ++i) any = removed_at(i);
    if (!any) return out;
    // Vertical tab and form feed part words too, since xml_safe turns them into line feeds.
    const auto is_break = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x0B || c == 0x0C; };
    for (std::size_t from = 0; from < text.size();) {
        while (from < text.size() && is_break(text[from])) ++from;
        std::size_t to = from;
        bool holds = false;
        // Words are kept with the removed character still in them: "ab", U+0001, "c ok" gives one
        // word, the "ab", U+0001, "c" part.
        for (; to < text.size() && !is_break(text[to]); ++to) holds = holds || removed_at(to);
        std::string word(text.substr(from, to - from));
        if (holds && std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
        from = to;
    }
    return out;
}

std::vector<std::string> words_with_removed_characters(const Report& report, const std::string& title) {
    std::vector<std::string> out;
    // Each call returns a text's words without repeats; this second test drops those already found
    // in an earlier text of the report.
    const auto add = [&out](std::string_view text) {
        for (std::string& word : words_with_removed_characters(text))
            if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
    };
    add(title);
    for (const Section& section : report) {
        add(section.title);
        for (const Block& block : section.blocks)
            std::visit(
                [&add](const auto& b) {
                    using B = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<B, Table>) {
                        add(b.title);
                        for (const std::string& h : b.headers) add(h);
                        for (const Row& row : b.rows)
                            for (const Cell& cell : row) {
                                if (const auto* text = std::get_if<std::string>(&cell)) add(*text);
                                else if (const auto* num = std::get_if<Num>(&cell)) add(num->text);
                            }
                    } else if constexpr (std::is_same_v<B, Image>) {
                        // Kinds of block other than Table and Image fall to the last branch and
                        // must have a text member.
                        add(b.caption);
                    } else {
                        add(b.text);
                    }
                },
                block);
    }
    return out;
}

bool is_number(const Cell& cell) {
    return std::holds_alternative<Num>(cell) || std::holds_alternative<std::int64_t>(cell) ||
           std::holds_alternative<double>(cell);
}

// Decides each column by itself. In a table of five headers, 3.5, "—" and "" give "center"; one
// "n/a" among them gives "left", and so does a column of dashes alone, as it holds no number.
std::vector<std::string> column_alignment(const std::vector<std::string>& headers, const std::vector<Row>& rows) {
    // Wide tables right-align so magnitudes compare at a glance; in a narrow
    // table a number at the right edge reads as detached from its heading.
    const std::string numeric = headers.size() >= 8 ? "right" : "center";
    std::vector<std::string> out;
    out.reserve(headers.size());
    for (std::size_t c = 0; c < headers.size(); ++c) {
        bool any_number = false;
        bool all_fit = true;
        for (const Row& row : rows) {
            // Rows may be shorter than the headers; a missing cell has no say in the alignment.
            if (row.size() <= c) continue;
            const Cell& cell = row[c];
            if (is_number(cell)) any_number = true;
            else if (!blank_or_dash(cell)) {
                all_fit = false;
                break;
            }
        }
        out.push_back(all_fit && any_number ? numeric : "left");
    }
    return out;
}

std::pair<std::uint32_t, std::uint32_t> png_size(std::span<const std::uint8_t> data) {
    // A PNG opens with an 8-byte signature, then the IHDR chunk's length and name, 4 bytes each;
    // width and height follow at bytes 16 and 20, so 24 bytes are enough. The size test comes
    // first and keeps the reads below in bounds.
    if (data.size() < 24 || data[0] != 0x89 || data[1] != 'P' || data[2] != 'N' || data[3] != 'G') return {0, 0};
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
               (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    };
    return {be32(16), be32(20)};
}

std::pair<long long, long long> fit_picture(std::span<const std::uint8_t> png, double max_w, double max_h) {
    const auto [width, height] = png_size(png);
    // Also keeps the divisions below from dividing by zero.
    if (width == 0 || height == 0) {
        // A box that is no finite number has no width to fall back to.
        return {std::isfinite(max_w) ? static_cast<long long>(std::trunc(max_w)) : 0, 0};
    }
    const double w = width;
    const double h = height;
    // The tighter side decides and both sides share one scale, so the proportions hold: 800 x 400
    // in a box of 400 x 300 takes min(0.5, 0.75, 1) and becomes 400 x 200. The 1.0 keeps small
    // pictures at their own size.
    const double scale = std::min({max_w / w, max_h / h, 1.0});
    // nearbyint under the default rounding mode sends halves to the even side.
    const long long fitted_w = static_cast<long long>(std::nearbyint(w * scale));
    const long long fitted_h = static_cast<long long>(std::nearbyint(h * scale));
    // A very thin picture could round away: 2000 x 1 in 500 x 500 gives a height of 0.25, rounded
    // to 0 and raised to 1 here.
    return {std::max(1LL, fitted_w), std::max(1LL, fitted_h)};
}

void write_replacing(const std::string& path, const std::function<void(const std::string& temp_path)>& write) {
    // The descriptor is left out for writers that open the file by its path; everything else is
    // the same road.
    write_replacing_through(path, [&](int, const std::string& temp_path) { write(temp_path); });
}

void write_replacing_through(const std::string& path,
                             const std::function<void(int temp_fd, const std::string& temp_path)>& write) {
    namespace fs = core::file_safety;
    // For report.pdf this gives a name such as .report.pdf.kelvara-aB3xY9.tmp; the leading dot
    // hides it in ordinary folder listings.
    const auto new_name = [](const fs::TargetFile& target) {
        // The program's own temporary pattern, which a later write into the
        // folder recognises once no process writes the file any more.
        return "." + name_part(target.name()) + ".kelvara-" + random_letters() + ".tmp";
    };
    // The callback runs inside the replacement, so an exception from write, such as
    // check_cancel's, passes out through replace_through_temporary.
    fs::replace_through_temporary(path, new_name, [&](fs::Temporary& tmp) { write(tmp.fd(), tmp.writer_path()); });
}

}  // namespace kelvara::reports
