#include "reports/pdf/pdf_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "core/base/os_error.h"
#include "reports/pdf/pdf_text_map.h"

namespace kelvara::reports::pdf::detail {
namespace {

// How a font names its map in its dictionary.
constexpr std::string_view MAP_REFERENCE = "/ToUnicode";
// A map larger than this is not one of the engine's (a font's map takes a
// few dozen bytes a glyph): it is handed on as it is.
constexpr std::size_t MAP_LIMIT = std::size_t{16} << 20;
// How much is kept before a map: its stream's dictionary, whose length a
// map that grows changes.
constexpr std::size_t STREAM_HEAD = 64;

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of a stream's "/Length N >>" that ends right before `at`,
// where the stream's data begins: its place and digits, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> stream_length_before(std::string_view bytes, std::size_t at) {
    std::string_view head = bytes.substr(0, at);
    if (head.ends_with("\r\n")) head.remove_suffix(2);
    else if (head.ends_with("\n")) head.remove_suffix(1);
    else return std::nullopt;
    if (!head.ends_with("stream")) return std::nullopt;
    head.remove_suffix(6);
    while (!head.empty() && (head.back() == ' ' || head.back() == '\n' || head.back() == '\r')) head.remove_suffix(1);
    if (!head.ends_with(">>")) return std::nullopt;
    head.remove_suffix(2);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    std::size_t digits = head.size();
    while (digits > 0 && head[digits - 1] >= '0' && head[digits - 1] <= '9') --digits;
    if (digits == head.size() || !head.substr(0, digits).ends_with("/Length ")) return std::nullopt;
    return std::pair{digits, head.size() - digits};
}

// The map with a mapping for each glyph of the font file that it leaves
// out and that is the glyph of one drawn character.
std::string with_drawn_glyphs(const std::string& map, const std::string& font, const DrawnOutlines& drawn) {
    const auto keys = outline_keys(font);
    const auto mapped = mapped_glyphs(map);
    if (!keys || !mapped) return map;
    std::vector<std::pair<unsigned, char32_t>> entries;
    for (unsigned g = 1; g < keys->size(); ++g) {
        if (mapped->count(g) > 0 || (*keys)[g].empty()) continue;
        if (const auto it = drawn.find((*keys)[g]); it != drawn.end() && it->second != 0)
            entries.emplace_back(g, it->second);
    }
    return with_unicode_entries(map, entries);
}

std::string padded(std::size_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

int PdfFileSink::open_file() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) return errno;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? 0 : EIO;
}

PdfFileSink::~PdfFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 PdfFileSink::readData(char*, qint64) { return -1; }

void PdfFileSink::write_out(const char* data, std::size_t len) {
    // After a refusal the rest is dropped: the file is lost anyway, and the
    // engine, which ignores answers, runs on to its end quietly.
    std::size_t done = 0;
    while (error_ == 0 && done < len) {
        const ssize_t n = ::write(fd_, data + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
}

void PdfFileSink::count_references(std::string_view bytes, std::size_t before) {
    for (std::size_t at = bytes.find(MAP_REFERENCE); at != std::string_view::npos && at < before;
         at = bytes.find(MAP_REFERENCE, at + 1))
        ++references_;
}

void PdfFileSink::hand_on(std::size_t n) {
    // A reference that begins before the cut lies whole in what is handed
    // on; one that begins after it is counted with a later piece.
    count_references(held_, n);
    if (growing_) rest_.append(held_, 0, n);
    else write_out(held_.data(), n);
    held_.erase(0, n);
    held_at_ += n;
}

bool PdfFileSink::grow_map(std::size_t stop, const std::string& grown) {
    const std::string_view held(held_);
    if (unicode_map_needs_mending(grown, stand_ins_)) return false;
    const auto length = stream_length_before(held, map_at_);
    if (!length || length->second > 15) return false;
    const std::size_t old_length = std::stoull(held_.substr(length->first, length->second));
    if (old_length < stop - map_at_) return false;
    if (!growing_) {
        growing_ = true;
        rest_at_ = held_at_;
    }
    edits_.push_back({held_at_ + length->first, length->second,
                      std::to_string(old_length - (stop - map_at_) + grown.size())});
    edits_.push_back({held_at_ + map_at_, stop - map_at_, grown});
    ++grown_;
    return true;
}

void PdfFileSink::take_map(std::size_t stop) {
    std::string map = held_.substr(map_at_, stop - map_at_);
    ++maps_;
    // The font's file came by just before its map: the glyphs it has of
    // characters above U+FFFF join the map.
    if (const std::optional<std::string> font = drawn_.empty() ? std::nullopt : font_files_.take()) {
        const std::string gained = with_drawn_glyphs(map, *font, drawn_);
        if (gained != map && grow_map(stop, grown_unicode_map(gained, stand_ins_).value_or(gained))) return;
    }
    if (mend_unicode_map(map, stand_ins_)) {
        held_.replace(map_at_, map.size(), map);
    } else if (unicode_map_needs_mending(map, stand_ins_)) {
        const std::optional<std::string> grown = grown_unicode_map(map, stand_ins_);
        if (grown && grow_map(stop, *grown)) return;
    }
    if (unicode_map_needs_mending(map, stand_ins_)) ++unmended_;
}

void PdfFileSink::pass_on() {
    for (;;) {
        if (in_map_) {
            const std::size_t end = held_.find(UNICODE_MAP_END, map_at_);
            if (end == std::string::npos) {
                if (held_.size() - map_at_ <= MAP_LIMIT) return;
                // Not a map after all: handed on, and counted as unmended
                // if it needed mending.
                in_map_ = false;
                ++maps_;
                if (unicode_map_needs_mending(std::string_view(held_).substr(map_at_), stand_ins_)) ++unmended_;
                hand_on(held_.size());
                continue;
            }
            const std::size_t stop = end + UNICODE_MAP_END.size();
            take_map(stop);
            in_map_ = false;
            hand_on(stop);
            continue;
        }
        const std::size_t start = held_.find(UNICODE_MAP_START);
        // What may begin a map or a reference stays held, and so does the
        // head of the stream a map may begin.
        const std::size_t keep = std::max(UNICODE_MAP_START.size(), MAP_REFERENCE.size()) - 1 + STREAM_HEAD;
        const std::size_t cut = start != std::string::npos ? (start > STREAM_HEAD ? start - STREAM_HEAD : 0)
                                                           : (held_.size() > keep ? held_.size() - keep : 0);
        if (cut > 0) hand_on(cut);
        if (start == std::string::npos) return;
        in_map_ = true;
        map_at_ = start - cut;
    }
}

void PdfFileSink::settle_rest() {
    // Where a byte at `offset` of the engine's count lands.
    const auto moved_to = [&](std::size_t offset) {
        long long to = static_cast<long long>(offset);
        for (const Edit& e : edits_)
            if (e.at < offset) to += static_cast<long long>(e.text.size()) - static_cast<long long>(e.length);
        return static_cast<std::size_t>(std::max(to, 0LL));
    };
    // The table the trailer's "startxref" names, and every object offset
    // in it that lies after a grown map.
    const auto settled = [&]() -> bool {
        const std::size_t key = rest_.rfind("startxref");
        if (key == std::string::npos) return false;
        std::size_t from = key + 9;
        while (from < rest_.size() && (rest_[from] == '\r' || rest_[from] == '\n' || rest_[from] == ' ')) ++from;
        std::size_t to = from;
        while (to < rest_.size() && rest_[to] >= '0' && rest_[to] <= '9') ++to;
        if (!all_digits(std::string_view(rest_).substr(from, to - from)) || to - from > 15) return false;
        const std::size_t table = std::stoull(rest_.substr(from, to - from));
        if (table < rest_at_ || table - rest_at_ + 4 > key || rest_.compare(table - rest_at_, 4, "xref") != 0)
            return false;
        std::string moved = rest_;
        std::size_t at = table - rest_at_ + 4;
        const auto skip_line_end = [&] {
            while (at < key && (moved[at] == '\r' || moved[at] == '\n')) ++at;
        };
        skip_line_end();
        while (at < key && moved.compare(at, 7, "trailer") != 0) {
            const std::size_t eol = moved.find('\n', at);
            if (eol == std::string::npos || eol > key) return false;
            const std::string_view header = std::string_view(moved).substr(at, eol - at);
            const std::size_t space = header.find(' ');
            if (space == std::string_view::npos) return false;
            std::string_view count = header.substr(space + 1);
            while (count.ends_with('\r') || count.ends_with(' ')) count.remove_suffix(1);
            if (!all_digits(header.substr(0, space)) || !all_digits(count) || count.size() > 9) return false;
            at = eol + 1;
            for (std::size_t n = std::stoull(std::string(count)); n > 0; --n, at += 20) {
                if (at + 20 > key) return false;
                const std::string_view entry = std::string_view(moved).substr(at, 20);
                if (!all_digits(entry.substr(0, 10)) || entry[10] != ' ' || !all_digits(entry.substr(11, 5)) ||
                    entry[16] != ' ' || (entry[17] != 'n' && entry[17] != 'f'))
                    return false;
                if (entry[17] != 'n') continue;
                const std::size_t offset = std::stoull(std::string(entry.substr(0, 10)));
                const std::string new_offset = padded(moved_to(offset), 10);
                if (new_offset.size() != 10) return false;
                moved.replace(at, 10, new_offset);
            }
            skip_line_end();
        }
        edits_.push_back({rest_at_ + from, to - from, std::to_string(moved_to(table))});
        std::string out;
        std::size_t copied = 0;
        for (const Edit& e : edits_) {
            out.append(moved, copied, e.at - rest_at_ - copied);
            out += e.text;
            copied = e.at - rest_at_ + e.length;
        }
        out.append(moved, copied, std::string::npos);
        write_out(out.data(), out.size());
        return true;
    }();
    if (!settled) {
        write_out(rest_.data(), rest_.size());
        unmended_ += grown_;
    }
    rest_.clear();
    edits_.clear();
    growing_ = false;
}

qint64 PdfFileSink::writeData(const char* data, qint64 len) {
    if (fd_ < 0) return -1;
    if (!drawn_.empty()) font_files_.feed(std::string_view(data, static_cast<std::size_t>(len)));
    held_.append(data, static_cast<std::size_t>(len));
    pass_on();
    return len;
}

void PdfFileSink::finish() {
    if (in_map_) {
        // A map without its end: handed on as it is.
        ++maps_;
        if (unicode_map_needs_mending(std::string_view(held_).substr(map_at_), stand_ins_)) ++unmended_;
    }
    if (fd_ >= 0) {
        hand_on(held_.size());
        if (growing_) settle_rest();
    }
    held_.clear();
    in_map_ = false;
    // A font whose map never came by as one: written compressed or in a
    // shape of its own, so not mended.
    if (references_ > maps_) unmended_ += references_ - maps_;
    if (unmended_ > 0)
        core::log::get("kelvara.reports.pdf")
            ->warn("{} of the PDF's font character maps left unmended: a reader may find tabs for spaces and "
                   "ligatures for letters in {}",
                   unmended_, path_);
    QIODevice::close();
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR && error_ == 0) error_ = errno;
    if (error_ != 0) core::raise_os_error(error_, path_);
}

}  // namespace kelvara::reports::pdf::detail
