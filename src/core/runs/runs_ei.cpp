#include "core/runs/runs_ei.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model/massive_rock.h"
#include "core/model/mphi_service.h"
#include "core/runs/ei_user.h"
#include "core/runs/thrust_series.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/section_mphi.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::analysis {

std::pair<FungsiEIPtr, bool> CacheMphiModel::cari(const Kunci& k) const {
    std::lock_guard lock(mu_);
    auto it = isi_.find(k);
    if (it == isi_.end()) return {nullptr, false};
    return {it->second, true};
}

FungsiEIPtr CacheMphiModel::simpan(const Kunci& k, FungsiEIPtr f) {
    std::lock_guard lock(mu_);
    return isi_.try_emplace(k, std::move(f)).first->second;
}

std::size_t CacheMphiModel::size() const {
    std::lock_guard lock(mu_);
    return isi_.size();
}

}  // namespace kelvara::core::analysis

namespace kelvara::core::runs {

namespace an = analysis;
namespace sp = section_props;

namespace {

bool tipe_baja(std::string_view key) {
    return std::find(sp::_STEEL_TYPES.begin(), sp::_STEEL_TYPES.end(), key) != sp::_STEEL_TYPES.end();
}

std::string satuan_model(const Project& proj, const an::PileModel& model) {
    if (const Value* u = model.info.get("units"); u && u->is_text()) return u->as_text();
    return proj.options.units;
}

bool mode_lrfd(const Project& proj, const an::PileModel& model) {
    if (model._lrfd) return true;
    std::string m = proj.options.mode;
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return m == "lrfd";
}

// The position of node i's section in the project's list: the section that
// covers the node's depth when it is the node's own record, else the first
// equal record; a node whose section the project does not hold gets a key
// of its own (-1 - i), shared with nothing.
std::int64_t identitas_seksi(const Project& proj, const an::PileModel& model, std::size_t i, const Section& s) {
    if (i < model.depth_below_head.size()) {
        const Section* ps = sp::section_at_depth(proj, model.depth_below_head[i]);
        if (ps && *ps == s) return ps - proj.sections.data();
    }
    for (std::size_t k = 0; k < proj.sections.size(); ++k)
        if (proj.sections[k] == s) return static_cast<std::int64_t>(k);
    return -1 - static_cast<std::int64_t>(i);
}

// The node EI from f at the seed curvature; an evaluation that fails leaves it.
void semai(an::PileModel& model, std::size_t i, const an::FungsiEI& f, bool bertanda) {
    double f0 = 0.0;
    try {
        f0 = f(an::_PHI_SEED.get());
    } catch (const std::exception&) {
        f0 = 0.0;
    }
    if (!std::isfinite(f0)) return;
    if (f0 > 0.0 || (bertanda && f0 < 0.0 && an::_EI_SEED_NEGATIF_VORDA.get())) model.EI[i] = f0;
}

std::string teks_deret(const std::vector<double>& d) {
    std::string t;
    for (double x : d) {
        t += repr_float(x);
        t += ',';
    }
    return t;
}

an::FungsiEIPtr hasil_pertama(const std::optional<model::HasilMphi>& r) { return r ? r->ei_of_curvature : nullptr; }

}  // namespace

List _mphi_thrusts_efektif(const List& thrusts, const std::vector<double>* glob) {
    if (!glob || glob->empty() || thrusts.empty() || glob->size() != thrusts.size()) return thrusts;
    List out;
    out.reserve(thrusts.size());
    for (std::size_t k = 0; k < thrusts.size(); ++k) {
        const Value& e = thrusts[k];
        if (!e.is_list() || e.as_list().size() < 2) throw TypeError("thrust entry has no curve table");
        out.push_back(Value(List{Value((*glob)[k]), e.as_list()[1]}));
    }
    return out;
}

std::pair<EIPerSimpul, bool> _build_ei_of_M(const Project& proj, an::PileModel& model, double Px,
                                            const model::PembangunMphi& section_ei) {
    const std::string units = satuan_model(proj, model);
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(model.n_nodes, 0));
    auto seksi = [&](std::size_t i) -> const Section* {
        return (i < model.node_section.size() && model.node_section[i]) ? &*model.node_section[i] : nullptr;
    };

    bool adaptif = false, ada_nonlinier = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Section* s = seksi(i);
        if (!s) continue;
        if (s->type_key == "elastic_mcap" || tipe_baja(s->type_key)) adaptif = true;
        if (model::is_nonlinear_section(*s)) ada_nonlinier = true;
    }
    if (!ada_nonlinier) return {std::nullopt, adaptif};

    std::vector<an::FungsiEIPtr> ei_of_M(n);
    if (!model._mphi_build_cache) model._mphi_build_cache = std::make_shared<an::CacheMphiModel>();
    an::CacheMphiModel& cache = *model._mphi_build_cache;

    const std::vector<double> g0 = _thrust_global_usermphi(proj);
    std::unordered_map<std::int64_t, std::vector<double>> thr_glob;
    std::optional<std::vector<double>> deret_seksi;
    if (an::_THRUST_GLOBAL_SEMUA_SEKSI.get() && !g0.empty()) {
        deret_seksi = _deret_thrust_awal(proj, mode_lrfd(proj, model));
        std::vector<double> kini = *deret_seksi;
        for (std::size_t k = 0; k < proj.sections.size(); ++k) {
            const Section& s = proj.sections[k];
            const List* t = s.type_key == "user_nonlinear" ? mphi_thrusts_of(s) : nullptr;
            if (t && !t->empty()) {
                std::vector<double> deret;
                for (const Value& e : *t) {
                    if (!e.is_list() || e.as_list().empty()) throw TypeError("thrust entry has no axial thrust");
                    deret.push_back(py_float(e.as_list()[0]));
                }
                kini = std::move(deret);
            } else {
                thr_glob[static_cast<std::int64_t>(k)] = kini;
            }
        }
    }

    const double Px9 = round_half_even(Px, 9);
    for (std::size_t i = 0; i < n; ++i) {
        const Section* s = seksi(i);
        if (!s || !model::is_nonlinear_section(*s)) continue;
        if (s->type_key == "elastic_mcap") {
            const double mcap = sp::mcap_at_depth(proj, model.depth_below_head.at(i), units);
            ei_of_M[i] = _mcap_ei_of_curv(model.EI.at(i), mcap);
            continue;
        }
        if (s->type_key == "user_nonlinear") {
            const List* t = mphi_thrusts_of(*s);
            auto f = _usermphi_ei_of_curv(_mphi_thrusts_efektif(*t, g0.empty() ? nullptr : &g0), Px);
            ei_of_M[i] = f;
            if (an::_USERMPHI_SEED_TANGEN.get() && f) semai(model, i, *f, false);
            continue;
        }
        const std::int64_t id = identitas_seksi(proj, model, i, *s);
        const std::string isi = model::kunci_seksi(*s);
        an::CacheMphiModel::Kunci key{id, isi, false, Px9};
        if (deret_seksi) {
            auto it = thr_glob.find(id);
            const std::vector<double>& deret = it != thr_glob.end() ? it->second : *deret_seksi;
            // The interpolated function also depends on the two series it
            // was made on; they join its key so that a project whose load
            // cases or user curves changed never meets it.
            const an::CacheMphiModel::Kunci kg{id, isi + "|" + teks_deret(deret) + "|" + teks_deret(g0), true, Px9};
            if (!cache.cari(kg).second) {
                const Section sec = *s;
                PembangunKurva bangun = [&cache, &section_ei, sec, id, isi, units](double T) -> an::FungsiEIPtr {
                    const an::CacheMphiModel::Kunci kt{id, isi, false, round_half_even(T, 9)};
                    auto [f, ada] = cache.cari(kt);
                    if (ada) return f;
                    an::FungsiEIPtr baru;
                    try {
                        baru = hasil_pertama(model::build_section_mphi(section_ei, sec, units, T));
                    } catch (const AxialCapacityError&) {
                        baru = nullptr;
                    }
                    return cache.simpan(kt, std::move(baru));
                };
                cache.simpan(kg, _ei_antar_kurva_global(bangun, deret, g0, Px));
            }
            key = kg;
        } else if (!cache.cari(key).second) {
            cache.simpan(key, hasil_pertama(model::build_section_mphi(section_ei, *s, units, Px)));
        }
        ei_of_M[i] = cache.cari(key).first;
        if (ei_of_M[i]) semai(model, i, *ei_of_M[i], true);
    }
    return {std::move(ei_of_M), adaptif};
}

}  // namespace kelvara::core::runs
