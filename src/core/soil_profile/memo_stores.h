// The process-wide memo stores of the analysis. Each is safe to use from any
// number of threads at once, and a hit always returns exactly what the
// computation would give for that key.
//
// - The equivalent-depth memo map installed on the calling thread (one slot
//   per thread; a map installed on one thread is invisible to the others).
// - The shared store of such maps, one per project content and switch state,
//   at most 8 maps.
// - The single-entry memo of the effective-stress breakpoints.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/memo_key.h"

namespace kelvara::core::soil_profile {

// --- Equivalent-depth memo maps -------------------------------------------

// A memo map: byte key -> a stored value (a depth or an integral), none
// included. An entry once stored never changes; a map is emptied only whole.
class EqMap {
public:
    // The stored value: outer none for a miss.
    std::optional<std::optional<double>> search(const std::string& key) const;
    // Stores unless the key is already there (the first value stays).
    void store_entry(const std::string& key, std::optional<double> value);
    std::size_t size() const;
    void clear_entries();
    // The mark of a layer table, given as its key bytes (KeyBuilder::layers):
    // the same mark for the same bytes while the map holds them, and never
    // a mark once handed out for other bytes, also after the map is emptied
    // (a thread still holding an old mark stores entries no one else finds).
    std::int64_t table_mark(std::string table_bytes);

private:
    mutable std::mutex mu_;
    std::unordered_map<std::string, std::optional<double>> contents_;
    std::unordered_map<std::string, std::int64_t> tables_;
    std::int64_t next_mark_ = 0;
};
using EqMapPtr = std::shared_ptr<EqMap>;

// The calling thread's slot: the memo map installed for the computation in
// progress on this thread, or null. Every thread starts with none.
struct SlotEqMemo {
    EqMapPtr mapping;
};
SlotEqMemo& eq_memo();

// Installs a map (null: none) on the calling thread for the life of the
// object, and puts back what was installed before, also when the work in
// between fails.
class ScopedEqMap {
public:
    explicit ScopedEqMap(EqMapPtr mapping);
    ~ScopedEqMap();
    ScopedEqMap(const ScopedEqMap&) = delete;
    ScopedEqMap& operator=(const ScopedEqMap&) = delete;

private:
    EqMapPtr previous_;
};

// The installation a model build (or a whole sweep of pile lengths, with
// install_guard = EQ_MEMO_VARLEN) makes around its equivalent-depth work: when the
// calling thread has no map, the project's shared map (a fresh one while
// EQ_MEMO_GLOBAL is off) for the life of the object; a map installed by an
// outer caller stays in place. What was there before is put back, also when
// the work fails.
class ProjectEqMap {
public:
    explicit ProjectEqMap(const Project& proj, bool install_guard = true);
    ~ProjectEqMap();
    ProjectEqMap(const ProjectEqMap&) = delete;
    ProjectEqMap& operator=(const ProjectEqMap&) = delete;

private:
    EqMapPtr previous_;
};

// While alive, the keys built on the calling thread for the map installed
// on it at construction name the table by that map's mark of it instead of
// holding all its rows: a computation that builds one key per row would
// otherwise keep a copy of the whole table per entry, memory growing with
// the square of the row count. The table must not change meanwhile. Put
// back what was there before on destruction.
class ScopedTableMark {
public:
    explicit ScopedTableMark(const SoilLayers& layers);
    ~ScopedTableMark();
    ScopedTableMark(const ScopedTableMark&) = delete;
    ScopedTableMark& operator=(const ScopedTableMark&) = delete;

    struct Marked {
        const SoilLayers* layers = nullptr;
        // Held, so that no other map can come to stand at its address.
        EqMapPtr mapping;
        std::int64_t mark = 0;
    };

private:
    Marked previous_;
};

// Writes the table into a key: by its mark while a ScopedTableMark of this
// very table for the installed map is alive, else row by row.
void key_layers(KeyBuilder& k, const SoilLayers* layers);

// The value under key in the calling thread's map, computing and storing
// it on a miss; without an installed map it just computes. A failed
// computation stores nothing.
std::optional<double> eq_memo_compute(const std::string& key, const std::function<std::optional<double>()>& compute);

// The key of an equivalent-depth search: every argument by value (the
// layer table's own ISO memo left out).
std::string eq_depth_key(const SoilMaterial* mat, double b, double target, double gamma_w, std::optional<double> wt,
                           std::string_view loading, const SoilLayers* layers, std::string_view units);

namespace detail {
// The shared map of the project's content, from the store eq_global_store (sections, head height above the
// ground, unit system) under the current switch state. A new content while
// 8 maps are held empties the store first; a held map of more than 20000
// entries is emptied before it is handed out.
EqMapPtr global_eq_map(const Project& proj);
}  // namespace detail

// How many maps the shared store holds.
std::size_t eq_global_size();

// --- Effective-stress breakpoints ------------------------------------------

// The key of a breakpoint profile, compared by numeric equality.
struct SvKey {
    struct TableRow {
        double z_top = 0.0, z_bot = 0.0;
        std::optional<std::pair<double, double>> gamma;  // (unsat, sat); none without material
        bool operator==(const TableRow&) const = default;
    };
    std::vector<TableRow> layers;
    std::optional<double> wt;
    double gamma_w = 0.0;
    double max_search = 2000.0;
    bool operator==(const SvKey&) const = default;
};
SvKey sv_key(const SoilLayers& layers, std::optional<double> wt, double gamma_w, double max_search);

struct SvBreakpoints {
    std::vector<double> z_bs;
    std::vector<double> sv_bs;
    // z_bs rises strictly (no depth is not a number).
    bool rising = false;
    // sv_bs never falls and holds numbers from 0 to 1e18: so does every
    // stress interpolated between them.
    bool stress_rising = false;
};
using SvProfile = std::shared_ptr<const SvBreakpoints>;

// The profile of key k from the one-entry store SV_MEMO_STORE: the very same
// read-only arrays while k is the stored key, else computed and stored as
// the one entry.
SvProfile sv_memo(const SvKey& k, const std::function<SvBreakpoints()>& compute);

}  // namespace kelvara::core::soil_profile
