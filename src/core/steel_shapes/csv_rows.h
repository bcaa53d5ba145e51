// The text layer of the shape table's data file: UTF-8 checked, then cut
// into rows of cells in the common spreadsheet dialect (commas between
// cells, double quotes around a cell with a doubled quote for one inside,
// lines ending in LF, CR LF or CR).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"

namespace kelvara::core::steel_shapes {

// Bytes that are not UTF-8. Its kind name is the one users know for it.
class UnicodeDecodeError : public UnicodeError {
public:
    using UnicodeError::UnicodeError;
    const char* kind_name() const override { return "UnicodeDecodeError"; }
    bool is_kind(std::string_view name) const override {
        return name == "UnicodeDecodeError" || UnicodeError::is_kind(name);
    }
};

// Throws UnicodeDecodeError at the first byte that does not begin a valid
// UTF-8 sequence (overlong forms, surrogates and code points beyond
// U+10FFFF are not valid), naming the byte and its position.
void check_utf8(std::string_view bytes);

// The records of the text, in order; a blank line is no record. A line
// break inside quotes belongs to the cell; a quote in the middle of an
// unquoted cell, or after a closing quote, is taken as a character; a cell
// still open at the end of the text ends there.
std::vector<std::vector<std::string>> read_csv(std::string_view text);

}  // namespace kelvara::core::steel_shapes
