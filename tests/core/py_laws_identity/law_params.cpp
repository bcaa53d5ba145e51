/*
 * Supplies the material inputs of the law table as fixed literals in SI units, and converts them
 * for the runs in US units. A caller looks up the sets by model key, passes each set's map through
 * to_us when it needs US units, scales the two weights itself, and calls the set's context, if
 * there is one, on the geometry it has filled. Since the results are compared by bit pattern,
 * changing a literal here can change golden hashes, and changing a set's name changes the labels.
 */
#include "law_params.h"

#include <set>
#include <string_view>

namespace kelvara::core::identity_table {

namespace {

using pycurves::PyGeom;

// All seven keys are written even when left at their defaults, so a plain sand carries explicit
// zeros and enhanced = false.
Map sand(double phi, double k, bool enhanced = false, double alpha = 0.0, double K0 = 0.0, double m = 0.0,
         double n = 0.0) {
    return Map{{"phi", phi}, {"k", k}, {"enhanced", enhanced}, {"alpha", alpha}, {"K0", K0}, {"m", m}, {"n", n}};
}

List points(std::initializer_list<std::pair<double, double>> pts) {
    List l;
    for (const auto& [y, p] : pts) l.emplace_back(List{y, p});
    return l;
}

}  // namespace

std::vector<ParamSet> param_sets(const std::string& key) {
    // Each set lists name, map, dry weight, saturated weight and context in that order. Set A
    // stops after the map and so keeps the default weights of 18 and 19.
    if (key == "soft_clay")
        return {{"A", Map{{"cu", 25.0}, {"eps50", 0.02}}},
                {"B", Map{{"cu", 60.0}, {"eps50", 0.0}}, 16.0, 17.0}};
    if (key == "api_soft_clay_j")
        return {{"A", Map{{"cu", 25.0}, {"eps50", 0.02}, {"J", 0.5}}},
                {"B", Map{{"cu", 15.0}, {"eps50", 0.0}, {"J", 0.25}}, 16.0, 17.0}};
    // The context converts its own value because to_us sees only the map: 150 kPa becomes about
    // 21.76 psi.
    if (key == "stiff_clay_fw")
        return {{"A", Map{{"cu", 100.0}, {"eps50", 0.005}, {"k", 135000.0}}, 19.0, 20.0},
                {"B", Map{{"cu", 220.0}, {"eps50", 0.0}, {"k", 0.0}}, 20.0, 21.0,
                 [](PyGeom& g, bool us) { g.cu_wedge = us ? 150.0 / KPA_PER_PSI : 150.0; }}};
    if (key == "stiff_clay_nfw")
        return {{"A", Map{{"cu", 100.0}, {"eps50", 0.005}}, 19.0, 20.0},
                {"B", Map{{"cu", 150.0}, {"eps50", 0.0}, {"k", 50000.0}}, 19.0, 20.0}};
    if (key == "mod_stiff_clay_nfw")
        return {{"A", Map{{"cu", 100.0}, {"eps50", 0.005}, {"k", 135000.0}}, 19.0, 20.0},
                {"B", Map{{"cu", 300.0}, {"eps50", 0.004}, {"k", 0.0}}, 20.0, 21.0}};
    if (key == "iso_clay")
        return {{"A", Map{{"cu", 50.0}, {"test_type", "dss"}, {"gapping", "auto"}, {"pi_class", "le30"}, {"OCR", 1.0},
                          {"te_ratio", 0.0}, {"z_rot", 0.0}, {"design", "gom"}}},
                {"B", Map{{"cu", 80.0}, {"test_type", "tc"}, {"gapping", "no_gap"}, {"pi_class", "gt30"}, {"OCR", 4.0},
                          {"te_ratio", 0.8}, {"z_rot", 5.0}, {"design", "ns_soft"},
                          {"_iso", Map{{"alpha_ave", 0.3}, {"su0", 20.0}, {"su1", 2.0}, {"gap", false}}}}}};
    if (key == "sand_reese")
        return {{"A", sand(35.0, 24400.0), 18.0, 20.0},
                {"B", sand(38.0, 0.0, true, 20.0, 0.5, 0.7, 0.4), 10.0, 20.0}};
    // Set B turns enhanced on with alpha, K0, m and n all zero, where the sand_reese set above
    // gives them values.
    if (key == "api_sand")
        return {{"A", sand(35.0, 24400.0), 18.0, 20.0},
                {"B", sand(30.0, 0.0, true, 0.0, 0.0, 0.0, 0.0), 10.0, 20.0}};
    if (key == "small_strain_sand")
        return {{"A", Map{{"phi", 35.0}, {"k", 24400.0}, {"G0", 80000.0}, {"a", 0.8}, {"b", 1.0}, {"e", 0.0}, {"Cu", 0.0}},
                 18.0, 20.0},
                {"B", Map{{"phi", 32.0}, {"k", 0.0}, {"G0", 0.0}, {"a", 0.8}, {"b", 1.0}, {"e", 0.7}, {"Cu", 2.5}},
                 10.0, 20.0}};
    // Both maps are empty and the weights equal, so only the context tells B from A. It places the
    // layer at 2.0 m, or about 78.74 in.
    if (key == "liquefied_sand")
        return {{"A", Map{}, 18.0, 19.0},
                {"B", Map{}, 18.0, 19.0, [](PyGeom& g, bool us) {
                     g.liq_buried = true;
                     g.x_layer = us ? 2.0 * IN_PER_M : 2.0;
                     g.x_layer_axis = us ? 1.5 * IN_PER_M : 1.5;
                 }}};
    if (key == "liquefied_sand_hybrid")
        return {{"A", Map{{"pu_res", 10.0}, {"n160cs", 10.0}, {"eps50", 0.02}}, 18.0, 19.0},
                {"B", Map{{"pu_res", 0.0}, {"n160cs", 18.0}, {"eps50", 0.0}}, 18.0, 19.0}};
    if (key == "weak_rock")
        return {{"A", Map{{"qu", 5000.0}, {"Eir", 500000.0}, {"rqd", 50.0}, {"krm", 0.0005}}, 22.0, 23.0},
                {"B", Map{{"qu", 1500.0}, {"Eir", 0.0}, {"rqd", 95.0}, {"krm", 0.0001}}, 21.0, 22.0}};
    if (key == "strong_rock")
        return {{"A", Map{{"qu", 20000.0}}, 24.0, 25.0}, {"B", Map{{"qu", 60000.0}}, 25.0, 26.0}};
    // The test type goes with the reading that is filled in: A gives spt_n60 and B gives cpt_qc,
    // with the other readings left at zero. B also gives Em directly.
    if (key == "piedmont")
        return {{"A", Map{{"piedmont_test", "spt"}, {"Em", 0.0}, {"spt_n60", 15.0}, {"cpt_qc", 0.0}, {"dmt_ed", 0.0},
                          {"pmt_ep", 0.0}}},
                {"B", Map{{"piedmont_test", "cpt"}, {"Em", 30000.0}, {"spt_n60", 0.0}, {"cpt_qc", 8000.0},
                          {"dmt_ed", 0.0}, {"pmt_ep", 0.0}}}};
    // Each set leaves one of Ei_intact and Erm at zero, so the two sets cover both ways round.
    if (key == "massive_rock")
        return {{"A", Map{{"sci", 20000.0}, {"mi", 10.0}, {"nu", 0.25}, {"gsi", 50.0}, {"Ei_intact", 5000000.0}, {"Erm", 0.0}},
                 24.0, 25.0},
                {"B", Map{{"sci", 60000.0}, {"mi", 20.0}, {"nu", 0.3}, {"gsi", 75.0}, {"Ei_intact", 0.0}, {"Erm", 1000000.0}},
                 25.0, 26.0, [](PyGeom& g, bool us) { g.ep_ip = us ? 1.0e6 * 348459.0 : 1.0e6; }}};
    if (key == "loess")
        return {{"A", Map{{"qc", 3000.0}}, 16.0, 18.0}, {"B", Map{{"qc", 1500.0}, {"k", 30000.0}}, 15.0, 18.0}};
    if (key == "silt_cemented")
        return {{"A", Map{{"cu", 50.0}, {"phi", 30.0}, {"eps50", 0.01}, {"k", 40000.0}}},
                {"B", Map{{"cu", 0.0}, {"phi", 35.0}, {"eps50", 0.0}, {"k", 0.0}}, 17.0, 20.0}};
    if (key == "calcareous_rock")
        return {{"A", Map{{"phi_res", 28.0}, {"qu", 2000.0}, {"f_drop", 0.0}}, 20.0, 21.0},
                {"B", Map{{"phi_res", 33.0}, {"qu", 800.0}, {"f_drop", 0.3}}, 19.0, 20.0}};
    if (key == "calcareous_sand")
        return {{"A", Map{{"qc", 5000.0}, {"sf", 0.0}}}, {"B", Map{{"qc", 15000.0}, {"sf", 20.0}}, 17.0, 20.0}};
    if (key == "elastic_subgrade")
        return {{"A", Map{{"Es", 20000.0}}}, {"B", Map{{"Es", 0.0}}}};
    // A rises to 150 and stays flat. B starts away from the origin and lists y = 0.03 before y =
    // 0.01; in order of y it peaks at 70 and falls to 45.
    if (key == "user_py")
        return {{"A", Map{{"points", points({{0.0, 0.0}, {0.005, 50.0}, {0.02, 100.0}, {0.05, 150.0}, {0.1, 150.0}})}}},
                {"B", Map{{"points", points({{0.001, 10.0}, {0.004, 60.0}, {0.03, 45.0}, {0.01, 70.0}})}}}};
    // The law table reports a test failure for a registry model that gets no sets, so a new model
    // needs an entry above.
    return {};
}

// Keeps every key and changes only values, choosing the factor by key name. A new parameter with a
// unit must be added to a set or branch here, or its SI number passes through unchanged. Zeros
// stay exactly zero, so a set that leaves a value at zero does so in both unit systems.
Map to_us(const Map& si) {
    // Matching is case-sensitive: cu is converted, 25 kPa to about 3.626 psi, while the Cu of
    // small_strain_sand is not in the set and keeps its 2.5.
    static const std::set<std::string, std::less<>> stress{"cu",  "qu", "sci",    "Ei_intact", "Erm",   "Eir",
                                                           "G0",  "qc", "cpt_qc", "dmt_ed",    "pmt_ep"};
    // Divided by KNM3_PER_PCI, so k = 24400 becomes about 89.89.
    static const std::set<std::string, std::less<>> modulus{"k", "Es", "Em"};
    Map us;
    for (const auto& [k, v] : si) {
        if (k == "points") {
            List pts;
            for (const Value& row : v.as_list()) {
                const List& r = row.as_list();
                // Each row needs at least two numbers, y then p, and row order is kept: (0.005,
                // 50) becomes about (0.197, 285.5).
                pts.emplace_back(List{r[0].to_double() * IN_PER_M, r[1].to_double() * LBIN_PER_KNM});
            }
            us.set(k, pts);
        } else if (k == "z_rot") {
            us.set(k, v.to_double() * IN_PER_M);
        } else if (stress.count(k) && v.is_number()) {
            us.set(k, v.to_double() / KPA_PER_PSI);
        } else if (modulus.count(k) && v.is_number()) {
            us.set(k, v.to_double() / KNM3_PER_PCI);
        } else {
            // Ratios, angles, flags and text such as test_type arrive here and are copied as they
            // are.
            us.set(k, v);
        }
    }
    return us;
}

}  // namespace kelvara::core::identity_table
