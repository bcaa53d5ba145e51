// Steel profiles as width primitives along the bending height.
//
// A Profil describes a steel section that is neither a plain pipe nor an H
// shape (channels, tees, boxes, tubes, angles, ...) for the fibre model: an
// ordered list of simple width primitives placed along z, where z runs from
// 0 at one extreme fibre to h at the other, perpendicular to the bending
// axis. Widths are measured parallel to the bending axis. All lengths are in
// the caller's base length unit; nothing here converts units. Unsymmetric
// shapes keep their true geometry, so the centroid is not in general at h/2.
//
// Profiles are made by the builders (builders.h) and never changed after.
// Readers use lebar(z), h(), b_py(), pejal() and sifat().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kelvara::core::profil_baja {

// Constant width b over the band z0 <= z < z1 (a plate or flat part).
struct Persegi {
    double z0 = 0.0;
    double z1 = 0.0;
    double b = 0.0;
    bool operator==(const Persegi&) const = default;
};

// A quarter of a ring (the bent corner of a plate): centre at zc, inner
// radius ri, outer radius ro, on side sisi of its centre: -1 for the part
// with z below zc, +1 for the part with z above. ri = 0 is a solid quarter
// disc.
struct Busur {
    double zc = 0.0;
    double ri = 0.0;
    double ro = 0.0;
    int sisi = 1;
    bool operator==(const Busur&) const = default;
};

// A full ring (circular tube) centred at zc; ri = 0 is a solid disc.
struct Cincin {
    double zc = 0.0;
    double ri = 0.0;
    double ro = 0.0;
    bool operator==(const Cincin&) const = default;
};

// Equality is numeric, item by item (0.0 == -0.0, a NaN equals nothing):
// the property memo compares keys this way.
using Primitif = std::variant<Persegi, Busur, Cincin>;

// The property quadruple, A first, then c, I, Z (structured bindings work:
// auto [A, c, I, Z] = p.sifat();).
struct Sifat {
    double A = 0.0;  // area (length²)
    double c = 0.0;  // centroid, distance from the fibre z = 0 (length)
    double I = 0.0;  // second moment about the centroid, axis parallel to the widths (length⁴)
    double Z = 0.0;  // plastic modulus about the line that halves the area (length³)
    bool operator==(const Sifat&) const = default;
};

// The strip count every caller uses.
inline constexpr int SIFAT_N_BAKU = 4000;

class Profil {
public:
    // Stores the arguments as given; validates and computes nothing.
    Profil(std::vector<Primitif> prims, double h, double b_py,
           std::shared_ptr<const Profil> pejal = nullptr);
    Profil(const Profil& other);
    Profil& operator=(const Profil& other);
    Profil(Profil&&) noexcept;
    Profil& operator=(Profil&&) noexcept;
    ~Profil();

    // The primitives in order; the order is the order of summation in lebar.
    const std::vector<Primitif>& prims() const { return prims_; }
    // Bending height: the distance between the two extreme fibres.
    double h() const { return h_; }
    // The width the section presents to the soil in the p-y analysis.
    double b_py() const { return b_py_; }
    // The solid outline of a hollow section (box, rectangular or circular
    // tube): the cavity is the outline minus the steel. Null for open shapes.
    const std::shared_ptr<const Profil>& pejal() const { return pejal_; }

    // Total steel width at distance z from the fibre z = 0. Defined for any
    // z; outside the primitives it is 0.0. A band includes its lower edge
    // and excludes its upper one, except that a band ending exactly at h
    // includes h, so that lebar(h) is not lost.
    double lebar(double z) const;

    // Area, centroid, inertia and plastic modulus from n midpoint strips.
    // Kept on the object per n and memoised process-wide by value (the
    // primitives, h and n), so a freshly built profile with the same
    // geometry costs one lookup. Safe to call from several threads.
    // n = 0 throws ZeroDivisionError. An empty or zero-width profile gives
    // (0, h/2, 0, 0).
    Sifat sifat(int n = SIFAT_N_BAKU) const;

private:
    struct Cache {
        int n;
        Sifat nilai;
    };

    std::vector<Primitif> prims_;
    double h_;
    double b_py_;
    std::shared_ptr<const Profil> pejal_;
    // Guarded by the memo store's lock.
    mutable std::optional<Cache> sifat_;
};

// Test hooks for the process-wide property memo.
namespace detail {
std::size_t sifat_memo_ukuran();
void sifat_memo_kosongkan();
// How many property computations (memo misses) have run in this process.
std::uint64_t sifat_jumlah_hitung();
}  // namespace detail

}  // namespace kelvara::core::profil_baja
