// The pieces of the report HTML that stand alone: escaping, picture
// elements and sources, and the data table. Internal to the HTML writer;
// declared here for its tests.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "reports/content/report_model.h"

namespace kelvara::reports::detail {

// Ampersand first, then "<", ">", the double quotation mark, the apostrophe.
std::string escape_html(std::string_view text);

// "data:image/png;base64," and the Base64 text of the bytes.
std::string data_source(std::span<const std::uint8_t> png);

// One image element fitted into the box: width always, height only when
// the PNG's size was readable; the source is written as it is.
std::string img_tag(std::string_view source, std::span<const std::uint8_t> png, double max_w, double max_h);

// The data table's fragments: the opening with its header row, one
// fragment per row, the closing.
void add_data_table(const Table& table, const std::function<void(std::string)>& add);

}  // namespace kelvara::reports::detail
