#include "core/fieldspec/fieldspec.h"

namespace kelvara::core {

Map default_params_for(const TypeSpec& spec) {
    Map out;
    for (const auto& f : spec.fields) out.set(f.key, f.default_value);
    for (const auto& t : spec.tables) out.set(t.key, List{});
    return out;
}

}  // namespace kelvara::core
