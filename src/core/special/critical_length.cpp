#include "core/special/critical_length.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/runs/acceptance.h"
#include "core/runs/runs.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {

namespace {

auto logger() { return log::get("kelvara.core.analysis"); }

// Puts the project's pile length back however the sweep ends.
class PulihkanPanjang {
public:
    explicit PulihkanPanjang(Project& proj) : proj_(proj), simpan_(proj.pile_total_length) {}
    ~PulihkanPanjang() { proj_.pile_total_length = simpan_; }
    PulihkanPanjang(const PulihkanPanjang&) = delete;
    PulihkanPanjang& operator=(const PulihkanPanjang&) = delete;

private:
    Project& proj_;
    Real simpan_;
};

Value nilai_atau_none(const std::optional<double>& x) { return x ? Value(*x) : Value(); }
Value nilai_atau_none(const std::optional<std::int64_t>& x) { return x ? Value(static_cast<long long>(*x)) : Value(); }

// The row of a length whose model or solution failed: NaN values, and the
// error text so that the table says why.
analysis::BarisKhusus baris_nan(double Lp, const char* pesan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    analysis::Ekstra ekstra;
    ekstra.emplace_back("error", Value(std::string(pesan)));
    return analysis::BarisKhusus(List{Lp, nan, nan, nan, false}, std::move(ekstra));
}

}  // namespace

std::vector<EntriTabel> hitung_critical_length(Project& proj, const ArgsSweep& arg) {
    const SpecialAnalyses& sp = proj.special;
    const std::int64_t mode = arg.mode ? *arg.mode : static_cast<std::int64_t>(sp.var_len_distribution);

    bool dari_blok_kontrol = false;
    PileHeadLoad load;
    if (arg.load) {
        load = *arg.load;
    } else if (const auto kontrol = hitung_beban_kontrol_varlen(sp)) {
        load.load_type = kontrol->kode;
        load.v1 = kontrol->v1;
        load.v2 = kontrol->v2;
        load.axial = kontrol->axial;
        dari_blok_kontrol = true;
    } else if (proj.pile_head_loads.empty()) {
        return {};
    } else {
        load = proj.pile_head_loads.front();
    }

    const std::int64_t lt = load.load_type == 0 ? 1 : load.load_type;
    if (lt != 1 && lt != 2 && lt != 3 && !dari_blok_kontrol) {
        throw ValueError(
            "Variable Pile Length requires a force-type pile-head condition (BC 1-3); deflection-type conditions "
            "(BC 4/5) prescribe the top deflection, so the length sweep would be meaningless.");
    }

    const double L_full = proj.pile_total_length;
    if (L_full <= 0.0) return {};

    const std::vector<double> lengths =
        hitung_var_len_lengths(nilai_atau_none(arg.top), nilai_atau_none(arg.bottom), nilai_atau_none(arg.increment),
                               L_full, arg.frac_min, arg.frac_step, nilai_atau_none(arg.count),
                               Value(static_cast<long long>(mode)), sp.var_len_lengths);
    const bool blok = (arg.top && *arg.top > 0.0) || mode == 2;
    const bool khusus = proj.options.compute_stiffness_matrix || proj.options.compute_pushover ||
                        sp.stiffness_enabled || sp.pushover_enabled;

    std::vector<EntriTabel> rows;
    PulihkanPanjang pulihkan(proj);
    analysis::PetaEqProyek memo(proj, analysis::_EQ_MEMO_VARLEN.get());

    for (const double Lp : lengths) {
        if (Lp <= 0.0) {
            if (khusus) break;
            continue;
        }
        proj.pile_total_length = Lp;
        if (arg.catat) arg.catat->set("L", Lp);
        try {
            analysis::PileModel model_baru;
            analysis::PileModel* model = nullptr;
            if (arg.model_per_L) {
                auto it = arg.model_per_L->find(Lp);
                if (it == arg.model_per_L->end()) it = arg.model_per_L->emplace(Lp, runs::pile_model(proj)).first;
                model = &it->second;
            } else {
                model_baru = runs::pile_model(proj);
                model = &model_baru;
            }
            auto res = std::make_shared<analysis::LoadCaseResult>(runs::run_load_case(proj, *model, load));
            const bool conv = res->solve.converged;
            const bool lewat = analysis::_BATAS_DEFL_TOPY.get() && !blok && conv &&
                               std::fabs(res->top_deflection) > runs::_deflection_limit(proj, *model);
            analysis::Ekstra ekstra;
            ekstra.emplace_back("slope", Value(res->top_slope));
            ekstra.emplace_back("z_mmax", Value(res->depth_max_moment));
            ekstra.emplace_back("z_vmax", Value(res->depth_max_shear));
            ekstra.emplace_back("iterasi", Value(static_cast<long long>(res->solve.iterations)));
            List nilai{Lp, res->top_deflection, res->max_moment, res->max_shear, conv && !lewat};
            ekstra.emplace_back("hasil", std::shared_ptr<const analysis::LoadCaseResult>(res));
            rows.emplace_back(analysis::BarisKhusus(std::move(nilai), std::move(ekstra)));
            if (!conv && !blok) break;
        } catch (const Dibatalkan&) {
            throw;
        } catch (const std::exception& e) {
            logger()->error("{}: {}", printf_float("critical_length: sweep gagal di L=%.4g", Lp), e.what());
            rows.push_back(baris_nan(Lp, e.what()));
        }
    }
    return rows;
}

}  // namespace kelvara::core::special
