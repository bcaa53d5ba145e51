// Steel profiles as width primitives along the bending height.
//
// A Profile describes a steel section that is neither a plain pipe nor an H
// shape (channels, tees, boxes, tubes, angles, ...) for the fibre model: an
// ordered list of simple width primitives placed along z, where z runs from
// 0 at one extreme fibre to h at the other, perpendicular to the bending
// axis. Widths are measured parallel to the bending axis. All lengths are in
// the caller's base length unit; nothing here converts units. Unsymmetric
// shapes keep their true geometry, so the centroid is not in general at h/2.
//
// Profiles are made by the builders (builders.h) and never changed after.
// Readers use breadth(z), h(), b_py(), solid_outline() and properties().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kelvara::core::steel_profiles {

// Constant width b over the band z0 <= z < z1 (a plate or flat part).
struct Rect {
    double z0 = 0.0;
    double z1 = 0.0;
    double b = 0.0;
    bool operator==(const Rect&) const = default;
};

// A quarter of a ring (the bent corner of a plate): centre at zc, inner
// radius ri, outer radius ro, on side side of its centre: -1 for the part
// with z below zc, +1 for the part with z above. ri = 0 is a solid quarter
// disc.
struct Arc {
    double zc = 0.0;
    double ri = 0.0;
    double ro = 0.0;
    int side = 1;
    bool operator==(const Arc&) const = default;
};

// A full ring (circular tube) centred at zc; ri = 0 is a solid disc.
struct Ring {
    double zc = 0.0;
    double ri = 0.0;
    double ro = 0.0;
    bool operator==(const Ring&) const = default;
};

// Equality is numeric, item by item (0.0 == -0.0, a NaN equals nothing):
// the property memo compares keys this way.
using Primitive = std::variant<Rect, Arc, Ring>;

// The property quadruple, A first, then c, I, Z (structured bindings work:
// auto [A, c, I, Z] = p.properties();).
struct Properties {
    double A = 0.0;  // area (length²)
    double c = 0.0;  // centroid, distance from the fibre z = 0 (length)
    double I = 0.0;  // second moment about the centroid, axis parallel to the widths (length⁴)
    double Z = 0.0;  // plastic modulus about the line that halves the area (length³)
    bool operator==(const Properties&) const = default;
};

// The strip count every caller uses.
inline constexpr int DEFAULT_PROPERTY_STRIPS = 4000;

class Profile {
public:
    // Stores the arguments as given; validates and computes nothing.
    Profile(std::vector<Primitive> prims, double h, double b_py,
           std::shared_ptr<const Profile> solid_outline = nullptr);
    Profile(const Profile& other);
    Profile& operator=(const Profile& other);
    Profile(Profile&&) noexcept;
    Profile& operator=(Profile&&) noexcept;
    ~Profile();

    // The primitives in order; the order is the order of summation in breadth.
    const std::vector<Primitive>& prims() const { return prims_; }
    // Bending height: the distance between the two extreme fibres.
    double h() const { return h_; }
    // The width the section presents to the soil in the p-y analysis.
    double b_py() const { return b_py_; }
    // The solid outline of a hollow section (box, rectangular or circular
    // tube): the cavity is the outline minus the steel. Null for open shapes.
    const std::shared_ptr<const Profile>& solid_outline() const { return solid_outline_; }

    // Total steel width at distance z from the fibre z = 0. Defined for any
    // z; outside the primitives it is 0.0. A band includes its lower edge
    // and excludes its upper one, except that a band ending exactly at h
    // includes h, so that breadth(h) is not lost.
    double breadth(double z) const;

    // Area, centroid, inertia and plastic modulus from n midpoint strips.
    // Kept on the object per n and memoised process-wide by value (the
    // primitives, h and n), so a freshly built profile with the same
    // geometry costs one lookup. Safe to call from several threads.
    // n = 0 throws ZeroDivisionError. An empty or zero-width profile gives
    // (0, h/2, 0, 0).
    Properties properties(int n = DEFAULT_PROPERTY_STRIPS) const;

private:
    struct Cache {
        int n;
        Properties properties;
    };

    std::vector<Primitive> prims_;
    double h_;
    double b_py_;
    std::shared_ptr<const Profile> solid_outline_;
    // Guarded by the memo store's lock.
    mutable std::optional<Cache> properties_;
};

// Test hooks for the process-wide property memo.
namespace detail {
std::size_t properties_memo_size();
void clear_properties_memo();
// How many property computations (memo misses) have run in this process.
std::uint64_t properties_compute_count();
}  // namespace detail

}  // namespace kelvara::core::steel_profiles
