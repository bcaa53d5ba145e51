#include "core/runs/runs_ei.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model/massive_rock.h"
#include "core/model/mphi_build_cache.h"
#include "core/model/mphi_service.h"
#include "core/runs/ei_user.h"
#include "core/runs/thrust_series.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/section_mphi.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::runs {

namespace sp = section_props;

namespace {

bool is_steel_type(std::string_view key) {
    return std::find(sp::STEEL_TYPES.begin(), sp::STEEL_TYPES.end(), key) != sp::STEEL_TYPES.end();
}

bool mode_lrfd(const Project& proj, const model::PileModel& model) {
    if (model.is_lrfd) return true;
    std::string m = proj.options.mode;
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return m == "lrfd";
}

// The position of section s in the project's list: ps (the record that
// covers the node's depth, or null) when s equals it, else the first equal
// record; none when the project does not hold s.
std::optional<std::int64_t> section_position(const Project& proj, const Section* ps, const Section& s) {
    if (ps && *ps == s) return ps - proj.sections.data();
    for (std::size_t k = 0; k < proj.sections.size(); ++k)
        if (proj.sections[k] == s) return static_cast<std::int64_t>(k);
    return std::nullopt;
}

// What one call needs of each distinct node section, worked out once: the
// nodes of a pile share their section objects, and comparing records or
// writing a section's content text per node costs more than the solve.
// Sections are neither edited nor freed during a call, so their addresses
// are fair keys here; nothing of this outlives the call.
class SectionMemo {
public:
    struct Traits {
        bool nonlinear = false;
        bool adaptive = false;  // capacity-capped or steel
    };

    SectionMemo(const Project& proj, const model::PileModel& model) : proj_(proj), model_(model) {}

    const Traits& traits(const Section& s) {
        auto [it, fresh] = traits_.try_emplace(&s);
        if (fresh) {
            it->second.nonlinear = model::is_nonlinear_section(s);
            it->second.adaptive = s.type_key == "elastic_mcap" || is_steel_type(s.type_key);
        }
        return it->second;
    }

    const std::string& contents(const Section& s) {
        auto it = contents_.find(&s);
        if (it == contents_.end()) it = contents_.emplace(&s, model::section_key(s)).first;
        return it->second;
    }

    // The cache identity of node i's section s: its position in the
    // project's list, the record that covers the node's depth first; a node
    // whose section the project does not hold gets a key of its own
    // (-1 - i), shared with nothing. Two equal records at different depths
    // keep their own positions, so the record at the depth is part of the
    // memo's key.
    std::int64_t identity(std::size_t i, const Section& s) {
        const Section* ps = i < model_.depth_below_head.size()
                                ? sp::section_at_depth(proj_, model_.depth_below_head[i])
                                : nullptr;
        auto [it, fresh] = identity_.try_emplace({&s, ps});
        if (fresh) it->second = section_position(proj_, ps, s);
        return it->second ? *it->second : -1 - static_cast<std::int64_t>(i);
    }

    // The function found in the model's cache for (identity, section): the
    // cache keeps the first entry of a key for good, so a later node of the
    // same pair would find the same one.
    EiFunctionPtr& function_slot(std::int64_t id, const Section& s, bool& fresh) {
        auto [it, f] = functions_.try_emplace({id, &s});
        fresh = f;
        return it->second;
    }

private:
    struct PairHash {
        template <class A, class B>
        std::size_t operator()(const std::pair<A, B>& p) const {
            return std::hash<A>()(p.first) * 31u ^ std::hash<B>()(p.second);
        }
    };

    const Project& proj_;
    const model::PileModel& model_;
    std::unordered_map<const Section*, Traits> traits_;
    std::unordered_map<const Section*, std::string> contents_;
    std::unordered_map<std::pair<const Section*, const Section*>, std::optional<std::int64_t>, PairHash> identity_;
    std::unordered_map<std::pair<std::int64_t, const Section*>, EiFunctionPtr, PairHash> functions_;
};

// The node EI from f at the seed curvature; an evaluation that fails leaves it.
void seed_ei(model::PileModel& model, std::size_t i, const soil_profile::EiFunction& f, bool allow_negative) {
    double f0 = 0.0;
    try {
        f0 = f(soil_profile::PHI_SEED.get());
    } catch (const std::exception&) {
        f0 = 0.0;
    }
    if (!std::isfinite(f0)) return;
    if (f0 > 0.0 || (allow_negative && f0 < 0.0 && soil_profile::NEGATIVE_EI_SEED_VORDA.get())) model.EI[i] = f0;
}

std::string series_text(const std::vector<double>& d) {
    std::string t;
    for (double x : d) {
        t += repr_float(x);
        t += ',';
    }
    return t;
}

EiFunctionPtr ei_function_of(const std::optional<model::MphiResult>& r) { return r ? r->ei_of_curvature : nullptr; }

}  // namespace

List detail::effective_mphi_thrusts(const List& thrusts, const std::vector<double>* glob) {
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

std::pair<EIPerNode, bool> build_ei_of_M(const Project& proj, model::PileModel& model, double Px,
                                            const model::MphiBuilder& section_ei) {
    const std::string units = model::unit_system(proj, model);
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(model.n_nodes, 0));
    auto pile_section = [&](std::size_t i) -> const Section* {
        return i < model.node_section.size() ? model.node_section[i].get() : nullptr;
    };

    SectionMemo memo(proj, model);
    bool adaptive = false, has_nonlinear = false;
    // Runs of nodes share one section: each run is looked up once.
    const Section* seen = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const Section* s = pile_section(i);
        if (!s || s == seen) continue;
        seen = s;
        const SectionMemo::Traits& t = memo.traits(*s);
        if (t.adaptive) adaptive = true;
        if (t.nonlinear) has_nonlinear = true;
    }
    if (!has_nonlinear) return {std::nullopt, adaptive};

    std::vector<EiFunctionPtr> ei_of_M(n);
    if (!model.mphi_build_cache) model.mphi_build_cache = std::make_shared<model::CacheMphiModel>();
    model::CacheMphiModel& cache = *model.mphi_build_cache;

    const std::vector<double> g0 = detail::global_usermphi_thrusts(proj);
    std::unordered_map<std::int64_t, std::vector<double>> thr_glob;
    std::optional<std::vector<double>> section_series;
    if (soil_profile::GLOBAL_THRUST_ALL_SECTIONS.get() && !g0.empty()) {
        section_series = detail::initial_thrust_series(proj, mode_lrfd(proj, model));
        std::vector<double> current = *section_series;
        for (std::size_t k = 0; k < proj.sections.size(); ++k) {
            const Section& s = proj.sections[k];
            const List* t = s.type_key == "user_nonlinear" ? detail::mphi_thrusts_of(s) : nullptr;
            if (t && !t->empty()) {
                std::vector<double> thrusts;
                for (const Value& e : *t) {
                    if (!e.is_list() || e.as_list().empty()) throw TypeError("thrust entry has no axial thrust");
                    thrusts.push_back(py_float(e.as_list()[0]));
                }
                current = std::move(thrusts);
            } else {
                thr_glob[static_cast<std::int64_t>(k)] = current;
            }
        }
    }

    const double Px9 = round_half_even(Px, 9);
    for (std::size_t i = 0; i < n; ++i) {
        const Section* s = pile_section(i);
        if (!s || !memo.traits(*s).nonlinear) continue;
        if (s->type_key == "elastic_mcap") {
            const double mcap = sp::mcap_at_depth(proj, model.depth_below_head.at(i), units);
            ei_of_M[i] = detail::mcap_ei_of_curv(model.EI.at(i), mcap);
            continue;
        }
        if (s->type_key == "user_nonlinear") {
            const List* t = detail::mphi_thrusts_of(*s);
            auto f = detail::usermphi_ei_of_curv(detail::effective_mphi_thrusts(*t, g0.empty() ? nullptr : &g0), Px);
            ei_of_M[i] = f;
            if (soil_profile::USERMPHI_TANGENT_SEED.get() && f) seed_ei(model, i, *f, false);
            continue;
        }
        const std::int64_t id = memo.identity(i, *s);
        bool fresh = false;
        EiFunctionPtr& known = memo.function_slot(id, *s, fresh);
        if (fresh) {
            const std::string& contents = memo.contents(*s);
            model::CacheMphiModel::LookupKey key{id, contents, false, Px9};
            if (section_series) {
                auto it = thr_glob.find(id);
                const std::vector<double>& section_thrusts = it != thr_glob.end() ? it->second : *section_series;
                // The interpolated function also depends on the two series it
                // was made on; they join its key so that a project whose load
                // cases or user curves changed never meets it.
                const model::CacheMphiModel::LookupKey kg{
                    id, contents + "|" + series_text(section_thrusts) + "|" + series_text(g0), true, Px9};
                if (!cache.search(kg).second) {
                    const Section sec = *s;
                    detail::CurveBuilder construct = [&cache, &section_ei, sec, id, contents,
                                                      units](double T) -> EiFunctionPtr {
                        const model::CacheMphiModel::LookupKey kt{id, contents, false, round_half_even(T, 9)};
                        auto [f, found] = cache.search(kt);
                        if (found) return f;
                        EiFunctionPtr newer;
                        try {
                            newer = ei_function_of(model::build_section_mphi(section_ei, sec, units, T));
                        } catch (const AxialCapacityError&) {
                            newer = nullptr;
                        }
                        return cache.store_entry(kt, std::move(newer));
                    };
                    cache.store_entry(kg, detail::ei_between_global_curves(construct, section_thrusts, g0, Px));
                }
                key = kg;
            } else if (!cache.search(key).second) {
                cache.store_entry(key, ei_function_of(model::build_section_mphi(section_ei, *s, units, Px)));
            }
            known = cache.search(key).first;
        }
        ei_of_M[i] = known;
        if (ei_of_M[i]) seed_ei(model, i, *ei_of_M[i], true);
    }
    return {std::move(ei_of_M), adaptive};
}

}  // namespace kelvara::core::runs
