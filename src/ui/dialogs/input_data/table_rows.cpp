/*
 * Reads and writes a combination's load factor through a text field name, and holds the shared
 * compiled copy of the record lists. Both accessors resolve the name first and report a miss,
 * after which the caller tries the declared fields.
 */
#include "ui/dialogs/input_data/table_rows.h"

namespace kelvara::ui::dialogs::input_data::detail {

namespace {

// The category index of a field named "f_" followed by a load category.
std::optional<std::size_t> category_of(std::string_view attr) {
    if (!attr.starts_with("f_")) return std::nullopt;
    attr.remove_prefix(2);
    const auto& types = core::project::LRFD_LOAD_TYPES;
    // The place in the type list is the index factor_at and set_factor_at take, so their orders
    // must agree.
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == attr) return i;
    return std::nullopt;
}

}  // namespace

std::optional<core::Value> lrfd_factor_field(const core::LRFDCase& c, std::string_view attr) {
    const std::optional<std::size_t> i = category_of(attr);
    if (!i) return std::nullopt;
    return core::Value(c.factor_at(*i));
}

bool set_lrfd_factor_field(core::LRFDCase& c, std::string_view attr, const core::Value& v) {
    const std::optional<std::size_t> i = category_of(attr);
    if (!i) return false;
    c.set_factor_at(*i, v);
    return true;
}

}  // namespace kelvara::ui::dialogs::input_data::detail

namespace kelvara::ui::dialogs::input_data {

// Pairs with the extern template lines of the header; a type declared there needs its line here to
// link.
template class RecordRows<core::CurvePoint>;
template class RecordRows<core::DistLoadSegment>;
template class RecordRows<core::LRFDLoad>;
template class RecordRows<core::LRFDCase>;

}  // namespace kelvara::ui::dialogs::input_data
