#include "reports/pdf/pdf_searchable.h"

#include <QChar>

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "reports/common/export_common.h"
#include "reports/pdf/fonts/pdf_coverage.h"
#include "reports/pdf/layout/pdf_items_detail.h"

namespace kelvara::reports::pdf::detail {
namespace {

using Why = Unsearchable::Why;

bool is_variation_selector(char32_t c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); }

// A right-to-left letter, not the direction mark, which draws nothing.
bool is_right_to_left_letter(char32_t c) {
    const QChar::Direction d = QChar::direction(c);
    return (d == QChar::DirR || d == QChar::DirAL) && QChar::category(c) != QChar::Other_Format;
}

bool is_format(char32_t c) { return QChar::category(c) == QChar::Other_Format || is_variation_selector(c); }

using layout::detail::is_combining_mark;

// The right-to-left letters the readers know as such: Hebrew, Arabic,
// Syriac, Thaana and their presentation forms.
bool is_known_right_to_left(char32_t c) {
    return (c >= 0x0590 && c <= 0x07BF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// What ends a right-to-left stretch: a letter written from left to right,
// a break between paragraphs or a tab.
bool ends_stretch(QChar::Direction d) {
    return d == QChar::DirL || d == QChar::DirB || d == QChar::DirS || d == QChar::DirLRE || d == QChar::DirLRO ||
           d == QChar::DirLRI;
}

std::string utf8(const std::u32string& text, std::size_t from, std::size_t to) {
    return QString::fromUcs4(text.data() + from, static_cast<qsizetype>(to - from)).toStdString();
}

void add_stretch(const std::u32string& chars, std::size_t from, std::size_t to, bool begun_by_letter,
                 bool ended_by_letter, std::vector<Unsearchable>& out) {
    // From its first right-to-left letter or Arabic number to its last
    // letter, number or mark, with the punctuation that clings to either
    // end.
    std::size_t first = to, last = to;
    bool right_to_left = false, unknown = false;
    for (std::size_t i = from; i < to; ++i) {
        const QChar::Direction d = QChar::direction(chars[i]);
        const bool letter = is_right_to_left_letter(chars[i]);
        right_to_left = right_to_left || letter;
        unknown = unknown || (letter && !is_known_right_to_left(chars[i]));
        if (first == to && (letter || d == QChar::DirAN)) first = i;
        // A European number takes the direction of the letter before it:
        // with no left-to-right letter in the stretch, one after a
        // right-to-left letter is among them.
        const bool number = d == QChar::DirAN || (d == QChar::DirEN && right_to_left);
        if (first != to && (letter || number || is_combining_mark(chars[i]))) last = i;
    }
    if (!right_to_left || first == to) return;
    // The punctuation that clings to either end is read out of its place,
    // but on a side where a letter written from left to right stands: the
    // readers read what comes before the first right-to-left letter where
    // it stands, and the PDF ends the right-to-left text after the last
    // one (see TypedRun::left_to_right_after), so that the dash of "أولى —
    // response profile" and the brackets of "x (طين) y" stay in place.
    if (!begun_by_letter)
        while (first > from && !QChar::isSpace(chars[first - 1])) --first;
    if (!ended_by_letter)
        while (last + 1 < to && !QChar::isSpace(chars[last + 1])) ++last;
    bool among = false;
    for (std::size_t i = first; i <= last && !among; ++i)
        among = !is_right_to_left_letter(chars[i]) && !is_combining_mark(chars[i]) && !QChar::isSpace(chars[i]) &&
                !is_format(chars[i]);
    const std::string piece = utf8(chars, first, last + 1);
    if (unknown) out.push_back({Why::right_to_left_not_known, piece});
    else if (among) out.push_back({Why::number_among_right_to_left, piece});
    else if (is_combining_mark(chars[last])) out.push_back({Why::mark_ends_right_to_left, piece});
}

}  // namespace

std::vector<Unsearchable> unsearchable_pieces(const QString& text) {
    std::vector<Unsearchable> out;
    const std::u32string chars = text.toStdU32String();
    // The stretches without a left-to-right letter that hold a right-to-left
    // one.
    for (std::size_t from = 0; from < chars.size();) {
        std::size_t to = from;
        while (to < chars.size() && !ends_stretch(QChar::direction(chars[to]))) ++to;
        add_stretch(chars, from, to, from > 0 && QChar::direction(chars[from - 1]) == QChar::DirL,
                    to < chars.size() && QChar::direction(chars[to]) == QChar::DirL, out);
        from = to + 1;
    }
    // The words with an invisible format character and something to see
    // (one of format characters alone is nothing a search looks for).
    for (std::size_t from = 0; from < chars.size();) {
        while (from < chars.size() && QChar::isSpace(chars[from])) ++from;
        std::size_t to = from;
        bool format = false, shown = false;
        for (; to < chars.size() && !QChar::isSpace(chars[to]); ++to) {
            const bool invisible = is_format(chars[to]);
            format = format || invisible;
            shown = shown || !invisible;
        }
        if (format && shown) out.push_back({Why::format_characters, utf8(chars, from, to)});
        from = to;
    }
    return out;
}

std::vector<Unsearchable> boxed_right_to_left_words(const QString& text, const std::u32string& missing) {
    std::vector<Unsearchable> out;
    if (missing.empty()) return out;
    const std::u32string chars = text.toStdU32String();
    for (std::size_t from = 0; from < chars.size();) {
        while (from < chars.size() && QChar::isSpace(chars[from])) ++from;
        std::size_t to = from;
        bool boxed = false, drawn = false, right_to_left = false;
        for (; to < chars.size() && !QChar::isSpace(chars[to]); ++to) {
            const bool box = missing.find(chars[to]) != std::u32string::npos;
            boxed = boxed || box;
            drawn = drawn || !box;
            right_to_left = right_to_left || is_right_to_left_letter(chars[to]);
        }
        // A word of boxes alone is drawn by the one box font, and read
        // whole: only boxes among characters a font draws split it.
        if (boxed && drawn && right_to_left) out.push_back({Why::split_by_box, utf8(chars, from, to)});
        from = to;
    }
    return out;
}

std::vector<Unsearchable> unsearchable_texts(const Report& report, const std::string& title,
                                             const std::u32string& missing) {
    std::vector<Unsearchable> out;
    std::set<std::pair<Unsearchable::Why, std::string>> seen;
    fonts::for_each_text(report, title, [&](const std::string& text) {
        // The words that hold what no document may hold (NUL among them,
        // ASCII as it is), which the report leaves out.
        for (std::string& word : words_with_removed_characters(text))
            if (seen.emplace(Why::removed_characters, word).second)
                out.push_back({Why::removed_characters, std::move(word)});
        // A text in ASCII alone has neither a right-to-left letter nor a
        // format character; most are.
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
        const QString typed = QString::fromStdString(text);
        for (Unsearchable& piece : unsearchable_pieces(typed))
            if (seen.emplace(piece.why, piece.text).second) out.push_back(std::move(piece));
        for (Unsearchable& word : boxed_right_to_left_words(typed, missing))
            if (seen.emplace(word.why, word.text).second) out.push_back(std::move(word));
    });
    return out;
}

}  // namespace kelvara::reports::pdf::detail
