// The records of the moment-curvature engine: the material laws Concrete,
// Steel and Strand, the fibre section FiberSection, and MPhiPoint.
//
// Each record is built from its fields (an aggregate *Fields struct, named
// with designated initialisers); building runs the record's derived-field
// step. Fields stay assignable afterwards, as the builders need, but a
// section must not change once it has been evaluated: its caches are never
// refreshed.
//
// Two copies: building from fields() of a record (with some fields changed)
// is the copy with changes, which derives again and carries no cache; the
// copy constructor is the shallow copy, which carries the caches the source
// holds at that moment, so that the two then share the same cache maps.
//
// Caches: every cache map is guarded by its own mutex and every slot that
// creates one by the record's lock, so that sections evaluated on several
// threads at once (also sections that share maps) stay safe. A fill
// computes outside the lock; when two threads fill one entry, the first
// stored value stays and both get it. Entries are keyed by the slice count
// and the settings generation (core/base/settings.h), so that a result
// computed under other switch values is never handed out.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/lookup.h"

namespace kelvara::core::moment_curvature {

// --- Width functions ----------------------------------------------------------

// One weighted circle of a width function: the width is the weighted sum of
// the chord widths of its circles.
struct WeightedCircle {
    double center_depth;  // centre depth
    double circle_radius;   // radius
    double weight;  // weight: 1.0 adds a circle, -1.0 removes one
};

// A function from depth to width, with the two optional descriptors that
// the band areas read: circles (exact band areas) and break depths.
struct WidthFn {
    std::function<double(double)> f;
    std::vector<WeightedCircle> circles;
    std::vector<double> break_depths;  // ascending, distinct

    WidthFn() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WidthFn> && std::is_invocable_r_v<double, F, double>)
    WidthFn(F fn) : f(std::move(fn)) {}
    double operator()(double d) const { return f(d); }
    // False for an absent function (none).
    explicit operator bool() const { return static_cast<bool>(f); }
};

// --- Concrete -------------------------------------------------------------------

struct ConcreteFields {
    double fc = 0.0;  // required: compressive strength, positive
    std::string units = "SI";
    bool prestressed = false;
    double Ec = 0.0;
    double eps0 = 0.0;
    double fr = 0.0;
    double eps_r = 0.0;
    double eps_term = 0.0038;
    bool confined = false;
    double fl = 0.0;
    double fcc = 0.0;
    double eps_cc = 0.0;
    double eps_cu = 0.0;
    bool spall = false;
    double r_mander = 0.0;
};

class Concrete : public ConcreteFields {
public:
    // Completes the record; ValueError when fc is not positive.
    explicit Concrete(const ConcreteFields& f);
    // Shallow copy: carries the spall-free copy the source holds now.
    Concrete(const Concrete& o);
    Concrete& operator=(const Concrete& o);
    ~Concrete();

    ConcreteFields fields() const { return *this; }

    // Stress for a strain, compression positive (kPa, or psi for "US").
    double stress(double eps, bool neglect_tension = false) const;

    // The spall-free copy slot (intact_copy): the held copy, or none.
    std::shared_ptr<const Concrete> intact_copy() const;
    // Stores `copy` unless a copy is held already; returns the held one.
    std::shared_ptr<const Concrete> store_intact_copy(std::shared_ptr<const Concrete> copy) const;

private:
    struct Slot;
    std::unique_ptr<Slot> intact_;
};

namespace detail {
// Residual stress of spalled or crushed concrete: 1.0 for "US" (psi),
// 0.001 (kPa) for any other text.
double residual_stress(std::string_view units);
}  // namespace detail

// --- Bars, strands and tubes --------------------------------------------------

class Steel;
class Strand;

// What a bar entry holds: a Steel or a Strand. Groups of bars are told apart
// by the identity of this object, never by equal values.
class BarMaterial {
public:
    enum class ErrorKind { Steel, Strand };
    ErrorKind kind_code() const { return kind_; }
    double stress(double eps) const;
    // The material text: "strand", "bar", "cfcc" (or another) for a Strand,
    // empty for a Steel.
    std::string_view material_spec() const;
    bool is_cfcc() const { return material_spec() == "cfcc"; }
    // The rupture strain of a cable (a Strand's knee); 0.0 for a Steel.
    double knee_of() const;

protected:
    explicit BarMaterial(ErrorKind j) : kind_(j) {}
    BarMaterial(const BarMaterial&) = default;
    BarMaterial& operator=(const BarMaterial&) = default;
    ~BarMaterial() = default;

private:
    ErrorKind kind_;
};

struct SteelFields {
    double fy = 0.0;  // required
    double Es = 200000000.0;
    std::string units = "SI";
    bool harden = false;
    double fu_fy = 1.25;
    double esh = 0.0125;
    double esu = 0.09;
    double eps_y = 0.0;
};

class Steel final : public BarMaterial, public SteelFields {
public:
    // Completes the record; ValueError when Es is zero.
    explicit Steel(const SteelFields& f);
    SteelFields fields() const { return *this; }
    double stress(double eps) const;
};

struct StrandFields {
    double grade = 250.0;
    std::string units = "SI";
    std::string material = "strand";
    double E = 0.0;
    double knee = 0.0;
    double A = 0.0;
    double B = 0.0;
    double conv = 1.0;
    double E_cfcc_ksi = 0.0;
    double breaking_fpu_ksi = 0.0;
};

class Strand final : public BarMaterial, public StrandFields {
public:
    explicit Strand(const StrandFields& f);
    StrandFields fields() const { return *this; }
    double stress(double eps) const;

    double E_ksi = 0.0;      // modulus in ksi behind E
    double E_law_ksi = 0.0;  // slope of the law's linear branch in ksi
};

using MaterialPtr = std::shared_ptr<const BarMaterial>;

// One bar group at one depth: total area, centre depth, material.
struct BarEntry {
    double area;
    double d;
    MaterialPtr mat;
};

// One steel tube (casing or core): its steel width by depth and its steel.
struct SteelTube {
    WidthFn width;
    std::shared_ptr<const Steel> steel;
};

// --- Cache maps ---------------------------------------------------------------

struct SliceKey {
    int nslices;
    std::uint64_t settings_generation;
    auto operator<=>(const SliceKey&) const = default;
};
// The key of a slice count under the current switch values.
SliceKey slice_key(int nslices);

template <class V>
class CacheMap {
public:
    std::shared_ptr<const V> find(const SliceKey& k) const {
        std::lock_guard lock(mu_);
        return value_or_null(m_, k);
    }
    // Stores v unless the key holds a value; returns the stored value.
    std::shared_ptr<const V> insert(const SliceKey& k, std::shared_ptr<const V> v) {
        std::lock_guard lock(mu_);
        return m_.emplace(k, std::move(v)).first->second;
    }
    // The stored value, computed by fill() outside the lock when absent.
    template <class F>
    std::shared_ptr<const V> get_or_fill(const SliceKey& k, F&& fill) {
        if (auto v = find(k)) return v;
        return insert(k, std::make_shared<const V>(fill()));
    }
    std::size_t size() const {
        std::lock_guard lock(mu_);
        return m_.size();
    }

private:
    mutable std::mutex mu_;
    std::map<SliceKey, std::shared_ptr<const V>> m_;
};

struct AreaTriple;
using SliceList = std::vector<std::pair<double, double>>;  // (slice-centre depth, area)
using PsBarSlices = std::vector<SliceList>;
struct ConfinedTable;
struct ManualBars;

using AreaCache = CacheMap<AreaTriple>;
using PsBarSliceCache = CacheMap<PsBarSlices>;
using ConfinedCache = CacheMap<ConfinedTable>;
using ManualBarCache = CacheMap<ManualBars>;
struct NbCache;  // the kernel route's arrays (kernels.h)

// --- FiberSection -------------------------------------------------------------

struct FiberSectionFields {
    double h = 0.0;  // required
    WidthFn width_of;  // required
    std::vector<BarEntry> bars;  // required
    double centroid = 0.0;
    double prestrain = 0.0;
    double strand_shift = 0.0;
    std::vector<double> strand_shift_bar;
    std::vector<double> strand_quant;
    double conc_prestrain = 0.0;
    double f_pc = 0.0;
    bool prestressed = false;
    double gross_I = 0.0;
    double c_tens = 0.0;
    double Ag = 0.0;
    std::vector<SteelTube> steel_tubes;
    double conc_tens_edge = 0.0;
    std::shared_ptr<const Concrete> confined_conc;
    WidthFn core_width_of;
    std::optional<std::pair<double, double>> rect_confined_slicing;  // (width, cover)
    bool rect_confined_full_residual = false;
    bool rect_confined_slicing_si = false;
    std::optional<double> round_confined_slicing;  // cover
    std::vector<double> bar_single_areas;
    bool manual_bars_sliced = false;
    bool rebar_sliced = false;
    std::vector<double> bar_shift;
    std::vector<long long> point_bar_indices;
};

class FiberSection : public FiberSectionFields {
public:
    // Builds and runs the derived-field step; no caches.
    explicit FiberSection(FiberSectionFields f);
    // Shallow copy: the same cache maps as the source holds now.
    FiberSection(const FiberSection& o);
    FiberSection& operator=(const FiberSection& o);

    FiberSectionFields fields() const { return *this; }

    // Set on the point solver's private copy of a section with carbon-fibre
    // strands under tensile thrust: the strand circles are cut about the
    // stored depth.
    bool cfcc_cut_at_stored_depth = false;

    // Drops the manual-bar map. The bar-free copy that map holds would
    // otherwise hold the map in turn, and neither would ever be freed; the
    // copy has no bars, so it never reads that map.
    void release_manual_bar_area_cache();

    // Cache maps: the map, created on first use when `create`; nullptr when
    // absent and not created.
    std::shared_ptr<AreaCache> area_cache(bool create = true) const;
    std::shared_ptr<PsBarSliceCache> ps_bar_slice_cache(bool create = true) const;
    std::shared_ptr<ConfinedCache> rect_confined_cache(bool create = true) const;
    std::shared_ptr<ManualBarCache> manual_bar_area_cache(bool create = true) const;
    // For builders that share one map among sections of identical content:
    // attaches `m` unless the section holds a map already; returns the held map.
    std::shared_ptr<AreaCache> attach(std::shared_ptr<AreaCache> m) const;
    std::shared_ptr<PsBarSliceCache> attach(std::shared_ptr<PsBarSliceCache> m) const;
    std::shared_ptr<ConfinedCache> attach(std::shared_ptr<ConfinedCache> m) const;
    std::shared_ptr<ManualBarCache> attach(std::shared_ptr<ManualBarCache> m) const;
    // The kernel route's arrays of this object, created on first use; never
    // carried to a copy, since a copy may change its bars before use.
    std::shared_ptr<NbCache> nb_cache() const;

private:
    struct Caches {
        std::shared_ptr<AreaCache> section_areas;
        std::shared_ptr<PsBarSliceCache> ps_bars;
        std::shared_ptr<ConfinedCache> rect_confined;
        std::shared_ptr<ManualBarCache> manual;
    };
    template <class M>
    std::shared_ptr<M> slot_(std::shared_ptr<M> Caches::*p, bool create, std::shared_ptr<M> install_guard) const;

    mutable std::mutex mu_;
    mutable Caches caches_;
    mutable std::shared_ptr<NbCache> nb_;
};

// --- Cache values ---------------------------------------------------------------

// The band areas of a section for one slice count.
struct AreaTriple {
    std::vector<double> concrete_part;               // concrete, the core included
    std::optional<std::vector<double>> core_part;  // confined core, or none
    std::vector<std::vector<double>> tube_areas;  // one list per steel tube
};

// Bars of one material object spread over the slices.
struct BarGroup {
    std::vector<double> total;
    MaterialPtr mat;
};

struct ConfinedRow {
    double d;
    double arm;
    double cover;
    double core;
    // (area in this slice, material) of every group with area here; the
    // materials are held by the table's groups.
    std::vector<std::pair<double, const BarMaterial*>> bars;
};

struct ConfinedTable {
    std::vector<ConfinedRow> rows;
    std::vector<BarGroup> groups;
};

struct ManualBars {
    std::shared_ptr<const FiberSection> duplicate;  // the bar-free copy
    std::vector<BarGroup> groups;
};

// --- MPhiPoint ------------------------------------------------------------------

struct MPhiPoint {
    double phi;
    double M;
    double EI;
    double c;
    double eps_comp;
    double eps_tens;
    bool converged = true;
    double eps_steel = 0.0;
    double sig_conc = 0.0;
    double sig_conf = 0.0;
    double sig_steel = 0.0;
    bool cracked = false;
};

// --- Argument checks shared by the slice routines -----------------------------
// ValueError naming the slice count unless it is at least 1.
void check_nslices(long long nslices);
// The material of a bar entry; ValueError when it has none.
const BarMaterial& material_of(const BarEntry& b);

}  // namespace kelvara::core::moment_curvature
