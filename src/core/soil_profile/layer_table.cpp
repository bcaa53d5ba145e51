/*
 * Builds the layer table from a project, derives adjusted tables from it, and keeps results
 * computed on demand with each table. layer_table sums thicknesses downward from 0; the functions
 * after it return a new table or, where nothing changes, sometimes the input itself. The kept
 * results are mutable members guarded by memo_mu_, and they describe the rows as they stood when
 * first asked for. The rows are public, so they must be complete before the first such query; only
 * assignment clears what was kept.
 */
#include "core/soil_profile/layer_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <cmath>
#include <limits>

#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

SoilLayers SoilLayers::ordinary(std::vector<LayerRow> r) {
    SoilLayers t(std::move(r));
    t.plain_ = true;
    return t;
}

SoilLayers& SoilLayers::operator=(const SoilLayers& o) {
    if (this != &o) {
        rows = o.rows;
        zb_file = o.zb_file;
        plain_ = o.plain_;
        std::lock_guard lock(memo_mu_);
        // What was kept describes the old rows; a stale row reach, for example, would send
        // rows_around to the wrong range. The source's kept results are not taken over.
        iso_memo_.reset();
        kept_sv_.reset();
        kept_columns_.clear();
        kept_depths_.clear();
        row_reach_.reset();
        kept_facts_.clear();
    }
    return *this;
}

std::shared_ptr<const SvBreakpoints> SoilLayers::kept_sv_profile(std::optional<double> wt, double gamma_w,
                                                                 double max_search) const {
    std::lock_guard lock(memo_mu_);
    // Only one profile is kept, so the next keep_sv_profile replaces it. A NaN argument never
    // matches.
    if (kept_sv_ && kept_sv_->wt == wt && kept_sv_->gamma_w == gamma_w && kept_sv_->max_search == max_search)
        return kept_sv_->profile;
    return nullptr;
}

void SoilLayers::keep_sv_profile(std::optional<double> wt, double gamma_w, double max_search,
                                 std::shared_ptr<const SvBreakpoints> profile) const {
    std::lock_guard lock(memo_mu_);
    kept_sv_ = KeptSv{wt, gamma_w, max_search, std::move(profile)};
}

namespace {

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match the same NaN, so such a key is found
// again.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same_bits(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

// Enough for the water tables one analysis asks about (the project's, none
// for a dry column), few enough to look through at every depth.
constexpr std::size_t KEPT_COLUMNS = 4;

}  // namespace

std::shared_ptr<const StressColumn> SoilLayers::stress_column(
    std::optional<double> wt, double gamma_w, const std::function<std::shared_ptr<const StressColumn>()>& make) const {
    std::lock_guard lock(memo_mu_);
    for (const KeptColumn& k : kept_columns_)
        if (same_bits(k.wt, wt) && same_bits(k.gamma_w, gamma_w)) return k.column;
    // The entry added first is dropped, however recently it was used.
    if (kept_columns_.size() == KEPT_COLUMNS) kept_columns_.erase(kept_columns_.begin());
    // make runs with memo_mu_ held, and the mutex is not recursive: it must not call back into a
    // method of this table that takes the lock.
    kept_columns_.push_back(KeptColumn{wt, gamma_w, make()});
    return kept_columns_.back().column;
}

std::shared_ptr<const std::vector<double>> SoilLayers::distinct_depths(std::optional<double> wt) const {
    std::lock_guard lock(memo_mu_);
    for (const KeptDepths& k : kept_depths_)
        if (same_bits(k.wt, wt)) return k.depths;
    std::vector<double> depths;
    depths.reserve(2 * rows.size() + 1);
    for (const LayerRow& r : rows) {
        depths.push_back(r.z_top);
        depths.push_back(r.z_bot);
    }
    if (wt) depths.push_back(*wt);
    std::shared_ptr<const std::vector<double>> made;
    // std::sort needs a consistent order, which NaN breaks. The null result is kept too, so the
    // rows are not scanned again for the same water table.
    if (std::none_of(depths.begin(), depths.end(), [](double z) { return std::isnan(z); })) {
        std::sort(depths.begin(), depths.end());
        // Numerically equal depths count once (0.0 and -0.0 among them).
        depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
        made = std::make_shared<const std::vector<double>>(std::move(depths));
    }
    if (kept_depths_.size() == KEPT_COLUMNS) kept_depths_.erase(kept_depths_.begin());
    kept_depths_.push_back(KeptDepths{wt, made});
    return made;
}

// The reference outlives the lock because the record, once made, is replaced only after an
// assignment to the table.
const SoilLayers::RowReach& SoilLayers::row_reach() const {
    std::lock_guard lock(memo_mu_);
    if (row_reach_) return *row_reach_;
    auto made = std::make_shared<RowReach>();
    made->in_order = true;
    // The comparison is negated so that anything but a proven rise ends the ordered case; equal
    // tops are allowed.
    for (std::size_t i = 0; i < rows.size() && made->in_order; ++i)
        if (std::isnan(rows[i].z_top) || std::isnan(rows[i].z_bot) || (i > 0 && !(rows[i - 1].z_top <= rows[i].z_top)))
            made->in_order = false;
    if (made->in_order) {
        double deepest = -std::numeric_limits<double>::infinity();
        made->deepest_bottom.reserve(rows.size());
        made->tops.reserve(rows.size());
        for (const LayerRow& r : rows) {
            // The running maximum never falls, which the binary search in rows_around relies on:
            // bottoms 3, 8, 5 are stored as 3, 8, 8.
            deepest = std::max(deepest, r.z_bot);
            made->deepest_bottom.push_back(deepest);
            made->tops.push_back(r.z_top);
        }
    }
    row_reach_ = std::move(made);
    return *row_reach_;
}

std::pair<std::size_t, std::size_t> SoilLayers::rows_around(double z) const {
    const RowReach& reach = row_reach();
    if (!reach.in_order || std::isnan(z)) return {0, rows.size()};
    // For rows 0 to 2, 2 to 5 and 5 to 9 and z = 5, two bottoms are at or above z, so first is 2;
    // all three tops are, so last is 3, and only the third row remains.
    const auto first = std::upper_bound(reach.deepest_bottom.begin(), reach.deepest_bottom.end(), z) -
                       reach.deepest_bottom.begin();
    const auto last = std::upper_bound(reach.tops.begin(), reach.tops.end(), z) - reach.tops.begin();
    // A row whose bottom lies above its top could put first beyond last; max then gives an empty
    // range.
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(first, last))};
}

bool SoilLayers::kept_fact(const std::string& key, const std::function<bool()>& make) const {
    {
        std::lock_guard lock(memo_mu_);
        for (const auto& [k, v] : kept_facts_)
            if (k == key) return v;
    }
    // Made outside the lock: `make` may ask the table for what it keeps.
    const bool v = make();
    // Another thread may have added the same key meanwhile. The duplicate takes up a slot, and the
    // search returns the earlier one.
    std::lock_guard lock(memo_mu_);
    if (kept_facts_.size() == KEPT_COLUMNS) kept_facts_.erase(kept_facts_.begin());
    kept_facts_.emplace_back(key, v);
    return v;
}

std::shared_ptr<IsoMemo> SoilLayers::iso_memo() const {
    if (plain_) return nullptr;
    std::lock_guard lock(memo_mu_);
    if (!iso_memo_) iso_memo_ = std::make_shared<IsoMemo>();
    return iso_memo_;
}

bool SoilLayers::has_iso_memo() const {
    std::lock_guard lock(memo_mu_);
    return iso_memo_ != nullptr;
}

LayerTablePtr layer_table(const Project& proj) {
    auto t = std::make_shared<SoilLayers>();
    const bool read_from_file = proj.options.units == "SI" || US_FILE_BOTTOMS.get();
    // One shared record per soil, so that rows of one material share it;
    // kept by the soils the layers name, so that the table costs what the
    // layers do however many soils the project lists (a report asks for it
    // once per soil).
    std::unordered_map<std::size_t, MatRef> mats;
    mats.reserve(proj.layers.size());
    double z = 0.0;
    for (const Layer& lay : proj.layers) {
        const double layer_thickness = lay.thickness;
        MatRef m;
        // A missing, negative or too large soil index leaves the material null, but the row is
        // still added so that depths stay continuous.
        if (lay.soil_idx && *lay.soil_idx >= 0 && static_cast<std::size_t>(*lay.soil_idx) < proj.soils.size()) {
            auto i = static_cast<std::size_t>(*lay.soil_idx);
            MatRef& shared = mats[i];
            if (!shared) shared = std::make_shared<const SoilMaterial>(proj.soils[i]);
            m = shared;
        }
        const double zb = z + layer_thickness;
        t->rows.push_back({z, zb, m});
        std::optional<double> file_bottom;
        if (read_from_file && lay.z_bot) {
            const double f = *lay.z_bot;
            // The file's bottom is accepted only when it differs from the summed one by rounding:
            // a stored 0.3 against 0.1 + 0.2 is kept as 0.3, a stored 0.31 is not. The row itself
            // keeps the sum.
            if (std::fabs(f - zb) <= std::max(1e-12 * std::max(std::fabs(f), std::fabs(zb)), 1e-12)) file_bottom = f;
        }
        t->zb_file.push_back(file_bottom);
        z = zb;
    }
    return t;
}

LayerTablePtr node_selection_table(const LayerTablePtr& layers) {
    const auto& zbf = layers->zb_file;
    std::vector<LayerRow> work_rows = layers->rows;
    for (std::size_t k = 0; k < work_rows.size(); ++k) {
        // zb_file may be shorter than the rows or empty, so the index is checked first.
        if (k < zbf.size() && zbf[k]) {
            work_rows[k].z_bot = *zbf[k];
            // The next top moves along with this bottom, so no gap or overlap opens between the
            // rows.
            if (k + 1 < work_rows.size()) work_rows[k + 1].z_top = *zbf[k];
        }
    }
    return std::make_shared<const SoilLayers>(std::move(work_rows), zbf);
}

LayerTablePtr split_layers_at_wt(const LayerTablePtr& layers, double wt, double tol) {
    // A water table within tol of a row's end does not split it, which avoids slivers of almost no
    // thickness.
    auto contains_wt = [&](const LayerRow& r) { return r.z_top + tol < wt && wt < r.z_bot - tol; };
    if (std::none_of(layers->begin(), layers->end(), contains_wt)) return layers;
    std::vector<std::optional<double>> zbf = layers->zb_file;
    // Padded with none so that zbf[k] exists for each row of a table without file values.
    zbf.resize(std::max(zbf.size(), layers->size()));
    std::vector<LayerRow> rows;
    std::vector<std::optional<double>> fb;
    for (std::size_t k = 0; k < layers->size(); ++k) {
        const LayerRow& r = (*layers)[k];
        if (contains_wt(r)) {
            rows.push_back({r.z_top, wt, r.material});
            // The cut is not a bottom from the file, so the upper part gets none and the lower
            // part keeps the row's own: a row 0 to 6 with water at 2 becomes 0 to 2 with none and
            // 2 to 6 with the old value.
            fb.push_back(std::nullopt);
            rows.push_back({wt, r.z_bot, r.material});
        } else {
            rows.push_back(r);
        }
        fb.push_back(zbf[k]);
    }
    return std::make_shared<const SoilLayers>(std::move(rows), std::move(fb));
}

LayerTablePtr layers_within_pile(const LayerTablePtr& layers, std::optional<double> z_tip, double tol) {
    if (layers->empty() || !z_tip || *z_tip <= 0.0) return layers;
    // Rows are dropped from the bottom up: with tops 0, 5, 10 and a tip at 10, the third goes. The
    // last row kept is not shortened and may reach below the tip. A shortened table is plain, so
    // it has no file bottoms and no ISO memo.
    std::size_t n = layers->size();
    while (n > 1 && (*layers)[n - 1].z_top >= *z_tip - tol) --n;
    if (n == layers->size()) return layers;
    return std::make_shared<const SoilLayers>(
        SoilLayers::ordinary(std::vector<LayerRow>(layers->begin(), layers->begin() + n)));
}

bool built_by_group_host(const HostMarkers& host_markers) {
    // The stickup marker must be truthy, while group_source_unit counts by its mere presence,
    // whatever its value.
    if (host_markers.stickup_along_axis && truthy(*host_markers.stickup_along_axis)) return true;
    return host_markers.group_source_unit.has_value();
}

}  // namespace kelvara::core::soil_profile
