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
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::analysis {

using MatRef = std::shared_ptr<const SoilMaterial>;

struct BarisLapisan {
    double z_top = 0.0;
    double z_bot = 0.0;
    MatRef material;  // null: the layer names no material
};

class IsoMemo;

class TabelLapisan {
public:
    std::vector<BarisLapisan> rows;
    // Per row, the layer bottom as written in the file, or none; empty when
    // the table carries no file values.
    std::vector<std::optional<double>> zb_berkas;

    TabelLapisan() = default;
    explicit TabelLapisan(std::vector<BarisLapisan> r, std::vector<std::optional<double>> zb = {})
        : rows(std::move(r)), zb_berkas(std::move(zb)) {}
    // A plain run of rows cut from another table: no file values, no memo.
    static TabelLapisan polos(std::vector<BarisLapisan> r);

    // Copies are of the rows and file values only; a memo stays with its table.
    TabelLapisan(const TabelLapisan& o) : rows(o.rows), zb_berkas(o.zb_berkas), polos_(o.polos_) {}
    TabelLapisan& operator=(const TabelLapisan& o);

    std::size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
    const BarisLapisan& operator[](std::size_t i) const { return rows[i]; }
    const BarisLapisan& back() const { return rows.back(); }
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }

    bool is_polos() const { return polos_; }
    // The ISO clay memo of this table, made on first request; null for a
    // plain table, which cannot take one.
    std::shared_ptr<IsoMemo> _iso_memo() const;
    // Whether a memo has been made for this table.
    bool has_iso_memo() const;

private:
    bool polos_ = false;
    mutable std::mutex memo_mu_;
    mutable std::shared_ptr<IsoMemo> iso_memo_;
};

using Tabel = std::shared_ptr<const TabelLapisan>;

// The markers an outside pile-group host puts on the projects it builds in
// memory. They are not fields of the stored project; a project without them
// has none.
struct PenandaHost {
    std::optional<Value> _tonjolan_sepanjang_sumbu;
    std::optional<Value> _group_source_unit;
};

// The project's layers as a table, one row per layer in order.
Tabel _layer_table(const Project& proj);

// The copy used to choose node materials: row boundaries moved onto the
// bottoms written in the file.
Tabel _tabel_pilih_node(const Tabel& layers);

// The row that contains the water table split there into two rows of the
// same material; the input itself when no row contains it.
Tabel _pecah_lapis_di_mat(const Tabel& layers, double wt, double tol = 1e-09);

// The rows whose top lies above the pile tip; the input itself when none is
// dropped. The first row always stays.
Tabel _layers_dalam_tiang(const Tabel& layers, std::optional<double> z_tip, double tol = 1e-09);

// Whether the project came from the outside pile-group host, for which the
// water-table split is not made.
bool _pemanggil_mirtuska(const PenandaHost& penanda);

}  // namespace kelvara::core::analysis
