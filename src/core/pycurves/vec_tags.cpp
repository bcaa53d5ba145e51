/*
 * Checks a curve function's tag against its family's traits and flattens it into a kernel row.
 * set_tag runs both steps in that order, since pack_tag reads parameters by position and relies on
 * the counts already checked.
 */
#include "core/pycurves/vec_tags.h"

#include <cmath>

#include "core/pycurves/families.h"

namespace kelvara::core::pycurves {

namespace family {
const Exponents EXPONENTS{0.3333333333333333, 0.25, 0.5, 1.25, 2.5};
}  // namespace family

bool tag_is_valid(const VecTag& t) {
    const FamilyTraits& tr = family_traits(t.family);
    if (t.prm.size() != tr.n_params || t.sub.size() != tr.n_sub) return false;
    for (const CurveFnPtr& s : t.sub)
        if (!s) return false;
    for (std::size_t k = 0; k < t.prm.size(); ++k) {
        if (std::isnan(t.prm[k])) return false;
        // Bit k stands for parameter k: div_bits({0, 3}) is 9, so a zero is refused at positions 0
        // and 3 and accepted elsewhere.
        if (((tr.divisors >> k) & 1u) && t.prm[k] == 0.0) return false;
    }
    return true;
}

namespace {
PackedRow row_of(const VecTag& t, std::int64_t wrap, double wv) {
    PackedRow r;
    r.code = family_traits(t.family).compiled_code;
    r.wrap = wrap;
    r.wv = wv;
    for (std::size_t k = 0; k < t.prm.size(); ++k) r.p[k] = t.prm[k];
    return r;
}
}  // namespace

std::optional<PackedRow> pack_tag(const VecTag& t) {
    if (family_traits(t.family).compiled_code >= 0) return row_of(t, 0, 0.0);
    if (t.family == TagFamily::minline && t.sub.size() == 1 && t.sub[0]) {
        const VecTag* inner = t.sub[0]->valid_tag();
        if (inner && family_traits(inner->family).compiled_code >= 0) return row_of(*inner, 1, t.prm[0]);
    }
    return std::nullopt;
}

void CurveFn::set_tag(VecTag t) {
    tag_ = std::move(t);
    tag_valid_ = tag_is_valid(*tag_);
    // Clearing first means that an invalid tag leaves no row behind from an earlier one.
    row_.reset();
    if (tag_valid_) row_ = pack_tag(*tag_);
}

}  // namespace kelvara::core::pycurves
