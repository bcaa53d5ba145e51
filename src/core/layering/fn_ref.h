// A non-owning reference to a callable double(double): the width function,
// the depth map and the stress function handed down the ultimate-resistance
// evaluations. Calling it costs one indirect call and never allocates; an
// empty reference stands for "none".
#pragma once

#include <memory>
#include <type_traits>

namespace kelvara::core::layering {

class FnRef {
public:
    FnRef() = default;
    FnRef(std::nullptr_t) {}
    // The callable must outlive every call made through the reference.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FnRef> &&
                                                std::is_invocable_r_v<double, F&, double>>>
    FnRef(F& f)  // NOLINT(google-explicit-constructor)
        : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, double z) -> double { return (*static_cast<F*>(o))(z); }) {
        if constexpr (requires { static_cast<bool>(f); }) {
            if (!static_cast<bool>(f)) obj_ = nullptr, call_ = nullptr;
        }
    }

    explicit operator bool() const { return call_ != nullptr; }
    double operator()(double z) const { return call_(obj_, z); }

private:
    void* obj_ = nullptr;
    double (*call_)(void*, double) = nullptr;
};

}  // namespace kelvara::core::layering
