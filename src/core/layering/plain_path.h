// The layering's plain path, kept beside the ordinary one to prove it: each
// law's pu() asked at every depth instead of the law reading the material
// once, σ'v found by a binary search at every depth instead of from where
// the last depth was found, and every chunk of the sand search reckoned
// whole instead of up to its crossing. Both give the same bits.
#pragma once

namespace kelvara::core::layering::detail {

// Whether the calling thread takes the plain path.
bool plain_path();

// Holds the calling thread to the plain path for the scope.
class [[nodiscard]] PlainPathScope {
public:
    PlainPathScope();
    ~PlainPathScope();
    PlainPathScope(const PlainPathScope&) = delete;
    PlainPathScope& operator=(const PlainPathScope&) = delete;

private:
    bool previous_;
};

}  // namespace kelvara::core::layering::detail
