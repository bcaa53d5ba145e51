// A grid of layered profiles for every soil model: materials of defaults,
// strong, weak, missing and unreadable parameters, by turns with another
// material of the model and under and over other models, with and without a
// water table, on a straight and a tapered pile, loaded statically and
// cyclically, in both unit systems. Each case's outcome is its equivalent
// tops bit for bit, or the text of what the run threw.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/layering/equiv_tops.h"
#include "core/project/records.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering::grid {

// The tops bit for bit, or the text of the failure.
struct Outcome {
    std::vector<std::uint64_t> bits;
    std::string failure;
    bool operator==(const Outcome&) const = default;
};

struct Case {
    std::string name;
    SoilLayers layers;
    std::optional<double> wt;
    bool us = false;
    bool tapered = false;
    bool same_type = true;
    std::string loading;
    std::optional<double> z_tip;
};

// A strength for each field a model requires, in SI or US base units.
inline double strength(const std::string& field, bool us) {
    if (field == "phi" || field == "phi_res") return 33.0;
    const double kpa = field == "cu" ? 40.0 : field == "qu" ? 3000.0 : field == "qc" ? 8000.0
                     : field == "Es" ? 20000.0 : field == "sci" ? 30000.0 : field == "pu_res" ? 400.0 : 1.0;
    return us && field != "pu_res" ? kpa / 6.894757 : kpa;
}

// The law's defaults with a strength in every required field, scaled.
inline Map base_params(const soil_models::SoilLaw& law, double scale, bool us) {
    Map m = soil_models::default_params(law.key());
    for (const std::string& f : law.required_strengths()) m.set(f, Value(strength(f, us) * scale));
    return m;
}

// Variations of the base: the fields the laws read, set, cleared or made
// unreadable.
inline std::vector<Map> variations(const soil_models::SoilLaw& law, bool us) {
    const Map base = base_params(law, 1.0, us);
    const auto with = [&base](std::initializer_list<std::pair<const char*, Value>> set) {
        Map m = base;
        for (const auto& [k, v] : set) m.set(k, v);
        return m;
    };
    return {
        base,
        soil_models::default_params(law.key()),
        with({{"phi", Value(0.0)}}),
        with({{"cu", Value(0.0)}, {"k", Value(1.0)}}),
        with({{"k", Value(25000.0)}, {"J", Value(0.25)}, {"eps50", Value(0.01)}}),
        with({{"G0", Value(40000.0)}, {"a", Value(0.6)}, {"b", Value(1.4)}, {"enhanced", Value(true)}}),
        with({{"e", Value(0.7)}, {"Cu", Value(2.5)}, {"test_type", Value("tc")}, {"OCR", Value(5.0)}}),
        with({{"gapping", Value("no_gap")}, {"pi_class", Value("gt30")}, {"design", Value("ns_stiff")},
              {"z_rot", Value(3.0)}}),
        with({{"Es", Value(-5.0)}, {"k", Value("stiff")}}),
        with({{"phi", Value("loose")}, {"cu", Value("firm")}, {"qu", Value("hard")}}),
    };
}

inline MatRef material(const std::string& model, Map params, double scale, bool us) {
    // kN/m³ in lb/in³.
    const double per = us ? 1.0 / 271.4471375 : 1.0;
    return testkit::mat(model, std::move(params), (17.0 * per) * scale, (19.5 * per) * scale);
}

// Rows from (bottom, material) pairs, depths scaled to the unit system.
inline SoilLayers rows(const std::vector<std::pair<double, MatRef>>& pairs, bool us) {
    std::vector<std::pair<double, MatRef>> scaled;
    for (const auto& [zb, m] : pairs) scaled.emplace_back(us ? zb * 39.37007874015748 : zb, m);
    return testkit::layers_from(scaled);
}

// The cases of the grid for one law, in a fixed order.
inline std::vector<Case> cases(const soil_models::SoilLaw* law) {
    std::vector<Case> out;
    int turn = 0;
    {
        const std::string& key = law->key();
        for (const bool us : {false, true}) {
            const MatRef clay = material("soft_clay", Map{{"cu", Value(us ? 3.6 : 25.0)}}, 1.0, us);
            const MatRef sand = material("sand_reese", Map{{"phi", Value(32.0)}}, 1.05, us);
            const MatRef strong = material(key, base_params(*law, 1.3, us), 1.1, us);
            // Lighter under water than water: its effective stress falls with depth.
            auto light = std::make_shared<SoilMaterial>(*material(key, base_params(*law, 0.8, us), 1.0, us));
            light->gamma_sat = us ? 7.0 / 271.4471375 : 7.0;
            int v = -1;
            for (Map& params : variations(*law, us)) {
                ++v;
                // The ISO clay's curve is the slowest of the plain path: its
                // base, another test type and OCR, no gap with a cyclic
                // design, and what cannot be read.
                if (key == "iso_clay" && !(v == 0 || v == 6 || v == 7 || v == 9)) continue;
                const MatRef m = material(key, std::move(params), 1.0, us);
                const std::vector<std::vector<std::pair<double, MatRef>>> profiles = {
                    {{0.7, m}, {1.4, strong}, {2.1, m}, {2.8, strong}, {3.5, m}, {4.9, strong}, {6.3, m}},
                    {{2.0, clay}, {5.0, m}, {7.0, sand}, {11.0, strong}, {12.5, m}},
                    {{0.05, m}, {0.1, strong}, {0.3, m}, {1.0, clay}, {2.0, m}, {5.0, strong}, {9.0, m}},
                    {{3.0, sand}, {4.5, m}, {4.6, m}, {8.0, clay}, {15.0, strong}},
                    {{1.5, m}, {3.0, light}, {4.0, m}, {6.0, light}, {9.0, strong}},
                };
                // Two profiles a material, by turns.
                for (const int p : {v % 5, (v + 3) % 5}) {
                    const auto& profile = profiles[static_cast<std::size_t>(p)];
                    for (const char* loading : {"static", "cyclic"}) {
                        Case c;
                        c.name = key + (us ? " US" : " SI") + " material " + std::to_string(v) + " profile " +
                                 std::to_string(p) + " " + loading;
                        c.layers = rows(profile, us);
                        c.us = us;
                        c.loading = loading;
                        c.tapered = turn % 2 == 1;
                        c.same_type = turn % 5 != 3;
                        if (turn % 3 != 0 || p == 4)
                            c.wt = (p == 4 ? 1.0 : turn % 3 == 1 ? 2.1 : 4.5) * (us ? 39.37007874015748 : 1.0);
                        if (turn % 7 == 2) c.z_tip = c.layers[c.layers.size() - 2].z_top;
                        c.name += c.tapered ? " tapered" : "";
                        c.name += c.same_type ? "" : " continuing";
                        c.name += c.wt ? " wt " + std::to_string(*c.wt) : "";
                        c.name += c.z_tip ? " tip" : "";
                        out.push_back(std::move(c));
                        ++turn;
                    }
                }
            }
        }
    }
    return out;
}

// Every case of the grid, law by law.
inline std::vector<Case> cases() {
    std::vector<Case> out;
    for (const soil_models::SoilLaw* law : soil_models::laws())
        for (Case& c : cases(law)) out.push_back(std::move(c));
    return out;
}

// The run of one case.
inline Outcome outcome(const Case& c) {
    Project proj;
    proj.options.units = c.us ? "US" : "SI";
    proj.options.use_layering_same_type = c.same_type;
    const double b0 = c.us ? 36.0 : 0.9;
    const std::function<double(double)> width = [&](double z) { return c.tapered ? b0 * (1.2 - 0.01 * z / (c.us ? 39.37 : 1.0)) : b0; };
    try {
        const std::vector<double> tops = equivalent_top_depths(proj, c.layers, c.wt, c.us ? 0.0361 : 9.81,
                                                               FnRef(width), c.loading, c.z_tip);
        Outcome o;
        for (double t : tops) o.bits.push_back(std::bit_cast<std::uint64_t>(t));
        return o;
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

}  // namespace kelvara::core::layering::grid
