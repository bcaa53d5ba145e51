// The layer table: the engine's view of the soil profile. Rows of depths
// below the ground surface (base length unit; the first layer starts at the
// ground surface, not at the pile head), each naming the soil material that
// fills it, plus the layer bottoms exactly as the project file stores them.
//
// Rows refer to materials through shared pointers: every row of one soil
// index shares one material record, and a material changed by a soil query
// is always a new record, so a table never changes once built.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::soil_profile {

using MatRef = std::shared_ptr<const SoilMaterial>;

struct LayerRow {
    double z_top = 0.0;
    double z_bot = 0.0;
    MatRef material;  // null: the layer names no material
};

class IsoMemo;
class StressColumn;
struct SvBreakpoints;

class SoilLayers {
public:
    std::vector<LayerRow> rows;
    // Per row, the layer bottom as written in the file, or none; empty when
    // the table carries no file values.
    std::vector<std::optional<double>> zb_file;

    SoilLayers() = default;
    explicit SoilLayers(std::vector<LayerRow> r, std::vector<std::optional<double>> zb = {})
        : rows(std::move(r)), zb_file(std::move(zb)) {}
    // A plain run of rows cut from another table: no file values, no memo.
    static SoilLayers ordinary(std::vector<LayerRow> r);

    // Copies are of the rows and file values only; a memo stays with its table.
    SoilLayers(const SoilLayers& o) : rows(o.rows), zb_file(o.zb_file), plain_(o.plain_) {}
    SoilLayers& operator=(const SoilLayers& o);

    std::size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
    const LayerRow& operator[](std::size_t i) const { return rows[i]; }
    const LayerRow& back() const { return rows.back(); }
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }

    bool is_plain() const { return plain_; }
    // The ISO clay memo of this table, made on first request; null for a
    // plain table, which cannot take one.
    std::shared_ptr<IsoMemo> iso_memo() const;
    // Whether a memo has been made for this table.
    bool has_iso_memo() const;

    // The effective-stress breakpoints kept with this table for the water
    // table, unit weight of water and search depth given (compared by
    // numeric equality), or null. The layering correction asks for them
    // once per layer: kept here, a request costs nothing, where comparing
    // the table with the last one asked for costs as many rows as it has.
    std::shared_ptr<const SvBreakpoints> kept_sv_profile(std::optional<double> wt, double gamma_w,
                                                         double max_search) const;
    void keep_sv_profile(std::optional<double> wt, double gamma_w, double max_search,
                         std::shared_ptr<const SvBreakpoints> profile) const;

    // The running stress sums kept with this table for the water table and
    // unit weight of water given (the same bits), made by `make` on the
    // first request; a few are kept. Every depth's stress asks for them:
    // kept, they cost a table its rows once instead of at every depth.
    std::shared_ptr<const StressColumn> stress_column(
        std::optional<double> wt, double gamma_w,
        const std::function<std::shared_ptr<const StressColumn>()>& make) const;

    // The row tops and bottoms and the water table (when given), each value
    // once, rising; kept with the table for the last few water tables asked
    // for (the same bits). An equivalent-depth search stops at them, and
    // asks once per layer. Null when a depth is not a number, which has no
    // order: the caller then orders them itself.
    std::shared_ptr<const std::vector<double>> distinct_depths(std::optional<double> wt) const;

    // The rows [first, last) among which every row that holds depth z
    // (top at or above it, bottom below it) lies: the rows before first all
    // end at or above z and, the tops rising in order, the rows from last on
    // all start below it. Every row when the tops do not rise in order or a
    // depth is not a number. Kept with the table: a search of the rows that
    // hold a depth costs what the rows around it do.
    std::pair<std::size_t, std::size_t> rows_around(double z) const;

    // A fact of the whole table kept under a key (the ISO clay's gap
    // estimate, which walks the rows): `make` on the first request.
    bool kept_fact(const std::string& key, const std::function<bool()>& make) const;

private:
    struct RowReach {
        bool in_order = false;
        std::vector<double> deepest_bottom;  // after rows 0..k
        std::vector<double> tops;
    };
    const RowReach& row_reach() const;

    struct KeptDepths {
        std::optional<double> wt;
        std::shared_ptr<const std::vector<double>> depths;
    };
    struct KeptColumn {
        std::optional<double> wt;
        double gamma_w = 0.0;
        std::shared_ptr<const StressColumn> column;
    };
    struct KeptSv {
        std::optional<double> wt;
        double gamma_w = 0.0;
        double max_search = 0.0;
        std::shared_ptr<const SvBreakpoints> profile;
    };
    bool plain_ = false;
    mutable std::mutex memo_mu_;
    mutable std::shared_ptr<IsoMemo> iso_memo_;
    mutable std::optional<KeptSv> kept_sv_;
    mutable std::vector<KeptColumn> kept_columns_;
    mutable std::vector<KeptDepths> kept_depths_;
    mutable std::shared_ptr<const RowReach> row_reach_;
    mutable std::vector<std::pair<std::string, bool>> kept_facts_;
};

using LayerTablePtr = std::shared_ptr<const SoilLayers>;

// The markers an outside pile-group host puts on the projects it builds in
// memory. They are not fields of the stored project; a project without them
// has none.
struct HostMarkers {
    std::optional<Value> stickup_along_axis;
    std::optional<Value> group_source_unit;
};

// The project's layers as a table, one row per layer in order.
LayerTablePtr layer_table(const Project& proj);

// The copy used to choose node materials: row boundaries moved onto the
// bottoms written in the file.
LayerTablePtr node_selection_table(const LayerTablePtr& layers);

// The row that contains the water table split there into two rows of the
// same material; the input itself when no row contains it.
LayerTablePtr split_layers_at_wt(const LayerTablePtr& layers, double wt, double tol = 1e-09);

// The rows whose top lies above the pile tip; the input itself when none is
// dropped. The first row always stays.
LayerTablePtr layers_within_pile(const LayerTablePtr& layers, std::optional<double> z_tip, double tol = 1e-09);

// Whether the project came from the outside pile-group host, for which the
// water-table split is not made.
bool built_by_group_host(const HostMarkers& host_markers);

}  // namespace kelvara::core::soil_profile
