// Evaluation functions of p-y curves.
//
// A curve's branch is an immutable function object from a deflection
// magnitude to a reaction magnitude. Each model builds its own function type
// capturing the values it needs, so evaluating a branch is one virtual call
// with no allocation and no look-up. The vector tag names the family and
// the parameter values the function was built from, so that grouped and
// vectorised evaluators can reproduce it bit for bit; a wrapper around a
// tagged function is a new function and carries no tag.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelvara::core::pycurves {

class CurveFn;
using CurveFnPtr = std::shared_ptr<const CurveFn>;

// The family codes of vector tags; tag_family_name gives each one's text.
enum class TagFamily : std::uint8_t {
    zero_case, soft_s, soft_c, soft_ct, fw_s, fw_c, lin_fw, nfw, sand, api, elastic,
    // the special models
    lin3, silt1, silt2, silt3, silt_lin, liq, weak, strong, minp2, p1,
    // known to the vectorised evaluation only
    grollins, line_only, minline,
};
std::string_view tag_family_name(TagFamily f);
std::optional<TagFamily> tag_family_from(std::string_view name);
std::ostream& operator<<(std::ostream& os, TagFamily f);

// A tag's parameter values, held in the tag itself: building a curve
// allocates nothing for them.
class TagParams {
public:
    static constexpr std::size_t MAX = 12;
    TagParams() = default;
    // More than MAX values is a programming error (std::length_error).
    TagParams(std::initializer_list<double> values);
    explicit TagParams(std::span<const double> values);

    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    double operator[](std::size_t i) const { return v_[i]; }
    const double* begin() const { return v_.data(); }
    const double* end() const { return v_.data() + n_; }
    std::vector<double> to_vector() const { return {begin(), end()}; }
    bool operator==(const TagParams& o) const { return n_ == o.n_ && std::equal(begin(), end(), o.begin()); }

private:
    std::array<double, MAX> v_{};
    std::uint8_t n_ = 0;
};

// The vector tag: family code, parameters in the family's order, and the
// sub-functions a composite family combines.
struct VecTag {
    TagFamily family;
    TagParams prm;
    std::vector<CurveFnPtr> sub;
};

// Parameter columns of a packed row: the largest parameter count (silt1).
inline constexpr std::size_t N_PACKED_PARAM = 11;

// One curve function as the vectorised all-family kernel reads it: the code
// of the family it evaluates, the wrap flag and slope of a minline row (the
// result is then limited by the line wv*x), and the parameters padded with
// 0.0 (see vec_tags.h).
struct PackedRow {
    std::int64_t code = 0;
    std::int64_t wrap = 0;
    double wv = 0.0;
    std::array<double, N_PACKED_PARAM> p{};
    bool operator==(const PackedRow&) const = default;
};

class CurveFn {
public:
    virtual ~CurveFn() = default;
    // The reaction for a deflection magnitude (> 0); may throw.
    virtual double operator()(double y) const = 0;

    const std::optional<VecTag>& tag() const { return tag_; }
    // Sets (or replaces) the vector tag; tags are set while the curve is
    // built. The tag is validated and packed here, once (vec_tags.h).
    void set_tag(VecTag t);

    // The tag when it is valid for the vectorised evaluation, else null.
    const VecTag* valid_tag() const { return tag_valid_ ? &*tag_ : nullptr; }
    // The tag's row of the all-family kernel, or null.
    const PackedRow* packed_row() const { return row_ ? &*row_ : nullptr; }

private:
    std::optional<VecTag> tag_;
    bool tag_valid_ = false;
    std::optional<PackedRow> row_;
};

// A branch defined by a callable; for wrappers and one-off shapes.
class LambdaFn final : public CurveFn {
public:
    explicit LambdaFn(std::function<double(double)> f) : f_(std::move(f)) {}
    double operator()(double y) const override { return f_(y); }

private:
    std::function<double(double)> f_;
};

// The zero branch (family "zero_case").
class ZeroFn final : public CurveFn {
public:
    double operator()(double) const override { return 0.0; }
};

// Builds a function of type F and tags it with the family and parameters.
template <class F, class... Args>
std::shared_ptr<F> make_fn(Args&&... args) {
    return std::make_shared<F>(std::forward<Args>(args)...);
}

namespace detail {
// Attaches the vector tag to fn and returns fn.
template <class F>
std::shared_ptr<F> tag_fn(std::shared_ptr<F> fn, TagFamily family, std::initializer_list<double> prm = {},
                          std::vector<CurveFnPtr> sub = {}) {
    fn->set_tag(VecTag{family, TagParams(prm), std::move(sub)});
    return fn;
}
}  // namespace detail

// A zero branch tagged "zero_case".
CurveFnPtr zero_fn();

namespace detail {
// The product a*b, except that a zero factor beside an infinite one gives
// that zero where the plain product would be NaN: a line of zero slope, or a
// zero p-multiplier, stays at zero however far a deflection or a value of
// huge parameters runs, and an infinite slope still starts from zero.
inline double zero_wins(double a, double b) {
    if (a == 0.0 && std::isinf(b)) return a;
    if (b == 0.0 && std::isinf(a)) return b;
    return a * b;
}
}  // namespace detail

// The initial line es*y at a scaled deflection y = deflection / y_mult. A
// very small multiplier can carry y past the largest double; a zero
// modulus (a node at the surface) then still gives the zero it gives at
// every finite deflection.
inline double initial_line(double es, double y) { return detail::zero_wins(es, y); }

}  // namespace kelvara::core::pycurves
