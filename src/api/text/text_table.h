// Fixed-width text tables: the one layout every command reply with rows and
// columns uses (listings, profiles, curves, the project summary).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"

namespace kelvara::api {

// The text of one cell: a real in the general format with six significant
// digits ("nan", "inf", "-inf" for the non-finite ones), a truth value as
// "yes" or "no", none as an em dash, a whole number in decimal, a text as
// it stands but for its control characters, escaped as in the literal form
// (core::shown_text); a list or a map in its literal form.
std::string cell_text(const core::Value& v);

// The rows as a table of the given columns: the title and a line feed when
// a title is given, then the header (the column keys) and one line per row.
// Every cell is padded on the right to its column's width (in characters)
// and the cells are joined by two blanks, so the header and every row have
// the same length; a key a row lacks shows an em dash, keys not among the
// columns are not shown. No rows give "(none)" after the title; the text
// never ends in a line feed.
std::string text_table(const std::vector<core::Map>& rows, const std::vector<std::string>& columns,
                       std::string_view title = {});

}  // namespace kelvara::api
