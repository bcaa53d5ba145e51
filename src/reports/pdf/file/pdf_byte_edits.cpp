/*
 * Carries offsets and bytes through edits that change length, all placed by offsets of the old
 * file. Subtracting base turns such an offset into an index of text.
 */
#include "reports/pdf/file/pdf_byte_edits.h"

#include <algorithm>

namespace kelvara::reports::pdf::file {

std::size_t moved_offset(std::size_t offset, const std::vector<ByteEdit>& edits) {
    long long to = static_cast<long long>(offset);
    // An edit at the offset itself does not move it: with 5 bytes at 100 replaced by 8, 100 stays
    // and 101 becomes 104.
    for (const ByteEdit& e : edits)
        if (e.at < offset) to += static_cast<long long>(e.text.size()) - static_cast<long long>(e.length);
    return static_cast<std::size_t>(std::max(to, 0LL));
}

bool move_xref_offsets(std::string& text, std::size_t base, const CrossReference& table,
                       const std::function<std::size_t(std::size_t)>& move) {
    for (const XrefSection& section : table.sections)
        for (const XrefEntry& entry : section.entries) {
            if (!entry.in_use) continue;
            if (entry.field < base || entry.field - base + 10 > text.size()) return false;
            const std::string digits = std::to_string(move(entry.offset));
            if (digits.size() > 10) return false;
            // Zeros keep the width, 1234 becoming 0000001234, so no later field shifts.
            text.replace(entry.field - base, 10, std::string(10 - digits.size(), '0') + digits);
        }
    return true;
}

std::string with_edits(std::string_view text, std::size_t base, const std::vector<ByteEdit>& edits) {
    std::string out;
    std::size_t copied = 0;
    for (const ByteEdit& e : edits) {
        // The count is unsigned: an edit beginning before the last one's end would wrap it.
        out.append(text.substr(copied, e.at - base - copied));
        out += e.text;
        copied = e.at - base + e.length;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace kelvara::reports::pdf::file
