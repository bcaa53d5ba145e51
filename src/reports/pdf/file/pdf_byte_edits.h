// Changes to a file's bytes made after they were counted: where an old
// offset lands once they are made, the cross-reference table's offsets
// moved to match in their own digits, and the edits made. The file sink
// settles the end of a file by them once a map or a page before it has
// changed length.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/pdf/file/pdf_xref.h"

namespace kelvara::reports::pdf::file {

// A change of a file's bytes from `at` (an offset of the file as it came),
// `length` of them, to `text`.
struct ByteEdit {
    std::size_t at = 0;
    std::size_t length = 0;
    std::string text;
};

// Where the byte at `offset` of the file as it came lands once `edits`
// are made: moved by the change of length of each edit that begins before
// it.
std::size_t moved_offset(std::size_t offset, const std::vector<ByteEdit>& edits);

// Rewrites in place, in `text` (the file from its byte `base` on), each
// in-use offset of the sections of `table` as `move` gives it, in the same
// ten digits: false, and the text as far as it went, when a moved offset
// needs more digits or a section lies outside the text.
bool move_xref_offsets(std::string& text, std::size_t base, const CrossReference& table,
                       const std::function<std::size_t(std::size_t)>& move);

// `text`, whose first byte is the file's byte `base`, with `edits` made
// (in order, each after the one before and within the text).
std::string with_edits(std::string_view text, std::size_t base, const std::vector<ByteEdit>& edits);

}  // namespace kelvara::reports::pdf::file
