#include "reports/pdf/file/pdf_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "core/base/os_error.h"
#include "core/file_safety/target_file.h"
#include "reports/pdf/file/pdf_byte_edits.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "reports/pdf/file/pdf_subset_tags.h"
#include "reports/pdf/file/pdf_xref.h"

namespace kelvara::reports::pdf::file {
namespace {

// How a font names its map in its dictionary.
constexpr std::string_view MAP_REFERENCE = "/ToUnicode";
// A map larger than this is not one of the engine's (a font's map takes a
// few dozen bytes a glyph): it is handed on as it is.
constexpr std::size_t MAP_LIMIT = std::size_t{16} << 20;
// How much is kept before a map: its stream's dictionary, whose length a
// map that grows changes.
constexpr std::size_t STREAM_HEAD = 64;
// What the engine's first font descriptor holds: the fonts it writes
// after it are held, to be given their subsets' tags.
constexpr std::string_view FONT_DESCRIPTOR = "/Type /FontDescriptor";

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
std::string with_drawn_glyphs(const std::string& map, const std::string& font, const fonts::DrawnOutlines& drawn) {
    const auto keys = fonts::outline_keys(font);
    const auto mapped = fonts::mapped_glyphs(map);
    if (!keys || !mapped) return map;
    std::vector<std::pair<unsigned, char32_t>> entries;
    for (unsigned g = 1; g < keys->size(); ++g) {
        if (mapped->count(g) > 0 || (*keys)[g].empty()) continue;
        if (const char32_t c = fonts::drawn_character(drawn, (*keys)[g]); c != 0) entries.emplace_back(g, c);
    }
    return fonts::with_unicode_entries(map, entries);
}

}  // namespace

int PdfFileSink::open_file() {
    fd_ = core::file_safety::open_for_writer(path_, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY);
    if (fd_ < 0) return errno;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? 0 : EIO;
}

void PdfFileSink::open_memory() {
    in_memory_ = true;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

PdfFileSink::~PdfFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 PdfFileSink::readData(char*, qint64) { return -1; }

void PdfFileSink::write_out(const char* data, std::size_t len) {
    // After a refusal the rest is dropped: the file is lost anyway, and the
    // engine, which ignores answers, runs on to its end quietly.
    if (in_memory_) {
        bytes_.append(data, len);
        return;
    }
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
    if (fonts::unicode_map_needs_mending(grown, stand_ins_)) return false;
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
    return true;
}

void PdfFileSink::take_map(std::size_t stop) {
    std::string map = held_.substr(map_at_, stop - map_at_);
    ++maps_;
    // The map mended at its own length: what the file keeps should the rest
    // not be settled.
    std::string in_place = map;
    const bool mended_in_place = fonts::mend_unicode_map(in_place, stand_ins_);
    // The font's file came by just before its map: the glyphs it has of
    // characters above U+FFFF join the map.
    std::string whole = map;
    if (const std::optional<std::string> font = drawn_.empty() ? std::nullopt : font_files_.take())
        whole = with_drawn_glyphs(map, *font, drawn_);
    // Written a glyph a line, which every reader reads alike.
    if (const std::optional<std::string> single = fonts::single_code_unicode_map(whole, stand_ins_)) {
        if (*single == map) return;
        const std::size_t at = held_at_ + map_at_;
        if (grow_map(stop, *single)) {
            if (mended_in_place) fallback_edits_.push_back({at, in_place.size(), in_place});
            if (fonts::unicode_map_needs_mending(mended_in_place ? in_place : map, stand_ins_)) ++fallback_unmended_;
            return;
        }
    }
    if (whole != map && grow_map(stop, fonts::grown_unicode_map(whole, stand_ins_).value_or(whole))) {
        ++fallback_unmended_;
        return;
    }
    if (mended_in_place) {
        map = std::move(in_place);
        held_.replace(map_at_, map.size(), map);
    } else if (fonts::unicode_map_needs_mending(map, stand_ins_)) {
        const std::optional<std::string> grown = fonts::grown_unicode_map(map, stand_ins_);
        if (grown && grow_map(stop, *grown)) {
            ++fallback_unmended_;
            return;
        }
    }
    if (fonts::unicode_map_needs_mending(map, stand_ins_)) ++unmended_;
}

void PdfFileSink::pass_on() {
    for (;;) {
        if (in_map_) {
            const std::size_t end = held_.find(fonts::UNICODE_MAP_END, map_at_);
            if (end == std::string::npos) {
                if (held_.size() - map_at_ <= MAP_LIMIT) return;
                // Not a map after all: handed on, and counted as unmended
                // if it needed mending.
                in_map_ = false;
                ++maps_;
                if (fonts::unicode_map_needs_mending(std::string_view(held_).substr(map_at_), stand_ins_)) ++unmended_;
                hand_on(held_.size());
                continue;
            }
            const std::size_t stop = end + fonts::UNICODE_MAP_END.size();
            take_map(stop);
            in_map_ = false;
            hand_on(stop);
            continue;
        }
        const std::size_t start = held_.find(fonts::UNICODE_MAP_START);
        // What may begin a map or a reference stays held, and so does the
        // head of the stream a map may begin.
        const std::size_t keep = std::max(fonts::UNICODE_MAP_START.size(), MAP_REFERENCE.size()) - 1 + STREAM_HEAD;
        const std::size_t cut = start != std::string::npos ? (start > STREAM_HEAD ? start - STREAM_HEAD : 0)
                                                           : (held_.size() > keep ? held_.size() - keep : 0);
        if (cut > 0) hand_on(cut);
        if (start == std::string::npos) return;
        in_map_ = true;
        map_at_ = start - cut;
    }
}

void PdfFileSink::add_typed_run(TypedRun run) {
    // The page it is on is written later: from what is held now on, the
    // rest is held.
    if (!growing_) {
        growing_ = true;
        rest_at_ = held_at_;
    }
    runs_.push_back(std::move(run));
}

void PdfFileSink::settle_rest() {
    // The table the trailer's "startxref" names, every in-use offset in it
    // moved past the grown maps and the marked pages, the pointer moved
    // too, and the edits made. The engine writes one section: a file of
    // more, whose /Prev offsets would move as well, is written as it came.
    unmarked_ = runs_.size();
    std::vector<const TypedRun*> wrapped;
    const auto settled = [&]() -> std::optional<std::string> {
        const XrefReading xref = read_xref(rest_, rest_at_);
        if (!xref.table || xref.table->sections.size() != 1) return std::nullopt;
        const XrefPointer& pointer = xref.table->pointer;
        if (!runs_.empty()) {
            SpanEdits spans = span_edits(rest_, rest_at_, xref.table->offsets, runs_);
            unmarked_ -= spans.marked;
            wrapped = std::move(spans.wrapped);
            edits_.insert(edits_.end(), std::make_move_iterator(spans.edits.begin()),
                          std::make_move_iterator(spans.edits.end()));
        }
        std::vector<ByteEdit> tags = base_font_tags(rest_, rest_at_, xref.table->offsets);
        edits_.insert(edits_.end(), std::make_move_iterator(tags.begin()), std::make_move_iterator(tags.end()));
        std::stable_sort(edits_.begin(), edits_.end(),
                         [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
        std::string moved = rest_;
        const auto move = [&](std::size_t offset) { return moved_offset(offset, edits_); };
        if (!move_xref_offsets(moved, rest_at_, *xref.table, move)) return std::nullopt;
        edits_.push_back({pointer.from, pointer.to - pointer.from, std::to_string(move(pointer.table))});
        return with_edits(moved, rest_at_, edits_);
    }();
    if (settled) {
        write_out(settled->data(), settled->size());
    } else {
        // The grown maps mended at their own lengths where they can be,
        // which moves no offset.
        const std::string kept = with_edits(rest_, rest_at_, fallback_edits_);
        write_out(kept.data(), kept.size());
        unmended_ += fallback_unmended_;
        unmarked_ = runs_.size();
        wrapped.clear();
    }
    std::sort(wrapped.begin(), wrapped.end(), std::less<>());
    for (const TypedRun& run : runs_)
        if (!std::binary_search(wrapped.begin(), wrapped.end(), &run, std::less<>()))
            unmarked_texts_.push_back(run.text);
    rest_.clear();
    edits_.clear();
    fallback_edits_.clear();
    fallback_unmended_ = 0;
    runs_.clear();
    growing_ = false;
}

qint64 PdfFileSink::writeData(const char* data, qint64 len) {
    if (fd_ < 0 && !in_memory_) return -1;
    if (!drawn_.empty()) font_files_.feed(std::string_view(data, static_cast<std::size_t>(len)));
    const std::size_t seen = held_.size() > FONT_DESCRIPTOR.size() ? held_.size() - FONT_DESCRIPTOR.size() : 0;
    held_.append(data, static_cast<std::size_t>(len));
    // The fonts come last, after every page: what is held from the first
    // descriptor on is the file's end, settled with the tags.
    if (!growing_ && held_.find(FONT_DESCRIPTOR, seen) != std::string::npos) {
        growing_ = true;
        rest_at_ = held_at_;
    }
    pass_on();
    return len;
}

void PdfFileSink::finish() {
    if (in_map_) {
        // A map without its end: handed on as it is.
        ++maps_;
        if (fonts::unicode_map_needs_mending(std::string_view(held_).substr(map_at_), stand_ins_)) ++unmended_;
    }
    if (fd_ >= 0 || in_memory_) {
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
                   unmended_, logged_name_.empty() ? path_ : logged_name_);
    if (unmarked_ > 0)
        core::log::get("kelvara.reports.pdf")
            ->warn("{} of the PDF's right-to-left or shaped runs left as they are drawn: a reader may find their "
                   "letters reversed or out of order in {}",
                   unmarked_, logged_name_.empty() ? path_ : logged_name_);
    QIODevice::close();
    in_memory_ = false;
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR && error_ == 0) error_ = errno;
    if (error_ != 0) core::raise_os_error(error_, path_);
}

}  // namespace kelvara::reports::pdf::file
