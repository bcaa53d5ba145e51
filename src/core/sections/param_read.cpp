#include "core/sections/param_read.h"

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::core::sections::detail {


std::string text_or(const Map& p, std::string_view key, std::string_view if_empty) {
    const Value* v = p.get(key);
    if (is_blank(v)) return std::string(if_empty);
    return str(*v);
}

}  // namespace kelvara::core::sections::detail
