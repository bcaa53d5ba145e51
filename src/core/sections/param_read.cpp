#include "core/sections/param_read.h"

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::core::sections::detail {


bool flag(const Map& p, std::string_view key) { return !is_blank(p.get(key)); }

double real_or_zero(const Map& p, std::string_view key) { return num_nonzero_or(p, key, 0.0); }

std::string text_or(const Map& p, std::string_view key, std::string_view if_empty) {
    const Value* v = p.get(key);
    if (is_blank(v)) return std::string(if_empty);
    return str(*v);
}

}  // namespace kelvara::core::sections::detail
