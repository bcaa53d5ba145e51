// The steps by which the end of a PDF file is settled once bytes before it
// have changed length: where each old offset lands, the trailer's pointer
// to the cross-reference table, the table's offsets moved, and the edits
// made. Each works on the bytes alone and refuses (nullopt or false) a
// file not in the form the PDF engine writes, which is then written as it
// came.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::reports::pdf::detail {

// A change of a file's bytes from `at` (an offset of the file as it came),
// `length` of them, to `text`.
struct ByteEdit {
    std::size_t at = 0;
    std::size_t length = 0;
    std::string text;
};

// Whether `s` is one or more decimal digits.
bool all_digits(std::string_view s);

// Where the byte at `offset` of the file as it came lands once `edits`
// are made: moved by the change of length of each edit that begins before
// it.
std::size_t moved_offset(std::size_t offset, const std::vector<ByteEdit>& edits);

// The number after the last "startxref" of `text`: where the keyword and
// the number's digits are, and the offset it names.
struct XrefPointer {
    std::size_t key = 0;   // where "startxref" begins
    std::size_t from = 0;  // the number's digits, [from, to)
    std::size_t to = 0;
    std::size_t table = 0;
};
std::optional<XrefPointer> find_startxref(std::string_view text);

// Rewrites in place each in-use offset of the cross-reference table whose
// "xref" keyword begins at `table` and whose sections end before `end` (at
// "trailer"), as `move` gives it, in the same ten digits: false, and the
// text as far as it went, when a line is not in the table's form or a
// moved offset needs more digits.
bool move_xref_offsets(std::string& text, std::size_t table, std::size_t end,
                       const std::function<std::size_t(std::size_t)>& move);

// Each object's offset by its number, npos for a free or missing one, from
// the cross-reference table whose "xref" keyword begins at `table` of
// `text` and which ends at "trailer": nothing when it is not in that form.
std::optional<std::vector<std::size_t>> xref_offsets(std::string_view text, std::size_t table);

// `text`, whose first byte is the file's byte `base`, with `edits` made
// (in order, each after the one before and within the text).
std::string with_edits(std::string_view text, std::size_t base, const std::vector<ByteEdit>& edits);

}  // namespace kelvara::reports::pdf::detail
