// The typed diagnostics the modules after the solver read carry exactly the
// figures printed in the info map, on every way a solve can end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "core/base/settings.h"
#include "core/solver/switches.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::make_pile;
using test::same_bits;

// The info entry as an optional number: none when the key is missing or None.
std::optional<double> real_entry(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    // A missing key and a stored None both come back as an empty optional, so the comparisons
    // below cannot tell one from the other.
    if (!v || v->is_none()) return std::nullopt;
    return v->to_double();
}

// The same reading for whole numbers such as a node index; it goes through as_int, where
// real_entry converts with to_double.
std::optional<std::int64_t> int_entry(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    if (!v || v->is_none()) return std::nullopt;
    return v->as_int();
}

// Two empty values match and an empty one never matches a number. The presence check comes first,
// so by the time both are dereferenced an engaged a implies an engaged b.
bool same_optional(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

std::vector<double> reals(const Value& list) {
    std::vector<double> out;
    for (const Value& v : list.as_list()) out.push_back(v.to_double());
    return out;
}

// Compares each typed field with its info entry. Reals go through same_bits rather than a
// tolerance, because the two are meant to be the same number and not two computations of it. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void expect_diagnostics_match_info(const SolveResult& r, const std::string& label) {
    SCOPED_TRACE(label);
    const SolveDiagnostics& d = r.diagnostics;
    const Map& info = r.info;
    EXPECT_TRUE(same_bits(d.convergence_tol, info.at("convergence_tol").as_real()));
    EXPECT_TRUE(same_optional(d.deflection_limit, real_entry(info, "deflection_limit")));
    EXPECT_EQ(d.max_iter, info.at("max_iter").as_int());
    EXPECT_TRUE(same_bits(d.R_matrix, reals(info.at("R_matriks"))));
    EXPECT_TRUE(same_optional(d.max_dy_previous, real_entry(info, "max_dy_previous")));
    EXPECT_TRUE(same_optional(d.max_dy_min, real_entry(info, "max_dy_min")));
    EXPECT_TRUE(same_optional(d.max_dy_min_all, real_entry(info, "max_dy_min_semua")));
    EXPECT_EQ(d.singular_node, int_entry(info, "singular_node"));
    EXPECT_TRUE(same_optional(d.singular_pivot, real_entry(info, "singular_pivot")));
    std::vector<std::int64_t> zero_nodes;
    // The key may be absent. The list then stays empty, and the diagnostics must hold no nodes
    // either.
    if (const Value* z = info.get("ei_nol_simpul"))
        for (const Value& v : z->as_list()) zero_nodes.push_back(v.as_int());
    EXPECT_EQ(d.zero_ei_nodes, zero_nodes);
    const List& rows = info.at("iter_akhir").as_list();
    // The sizes must agree before the loop, which indexes both sequences with the same k.
    ASSERT_EQ(d.history.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const List& row = rows[k].as_list();
        // A printed row is positional: pass number, y0, max_dy, row, delta. A change in that order
        // has to be followed in the indices below.
        ASSERT_EQ(row.size(), 5u);
        const IterationRecord& e = d.history[k];
        EXPECT_EQ(e.it, row[0].as_int()) << k;
        EXPECT_TRUE(same_bits(e.y0, row[1].as_real())) << k;
        EXPECT_TRUE(same_bits(e.max_dy, row[2].as_real())) << k;
        EXPECT_EQ(e.row, row[3].as_int()) << k;
        EXPECT_TRUE(same_bits(e.delta, row[4].as_real())) << k;
    }
}

TEST(SolveDiagnostics, MatchThePrintedInfoOnEveryPath) {
    const double beta = 0.05;
    struct Scenario {
        const char* name;
        // A factory rather than stored arguments, so that a scenario can be built afresh and
        // solved again after the loop.
        std::function<SolveArgs()> args;
        std::string abort_reason;
        bool converged;
        const char* shear_path = nullptr;  // the info's "geser_jalur"
    };
    // The checks after the loop pick scenarios by position (1, 4 and 5), so new entries belong at
    // the end.
    const std::vector<Scenario> scenarios = {
        {"converged",
         [] { return make_pile(20, 10.0, 3000.0, test::softening(800.0, 40.0), {1, 80.0, 20.0}); }, "", true},
        {"iteration limit",
         [] {
             SolveArgs a = make_pile(20, 10.0, 3000.0, test::softening(800.0, 40.0), {1, 80.0, 20.0});
             a.max_iter = 7;
             // With a zero tolerance the run is expected to use all 7 passes and end unconverged
             // with an empty abort reason.
             a.tol = 0.0;
             a.max_deflection = 5.0;
             return a;
         },
         "", false},
        {"excessive deflection",
         [] {
             SolveArgs a = make_pile(20, 10.0, 3000.0, test::softening(800.0, 40.0), {1, 80.0, 20.0});
             // A limit this small is exceeded by the ordinary deflection under the head load,
             // which forces the abort.
             a.max_deflection = 1e-6;
             return a;
         },
         "excessive_deflection", false},
        {"singular", [] { return make_pile(10, 5.0, 1000.0, linear_curve(0.0), {1, 10.0, 0.0}); }, "singular", false},
        {"zero stiffness",
         [] {
             SolveArgs a = make_pile(4, 10.0, 1000.0, linear_curve(100.0));
             // Four elements have five nodes. The entries not set below stay null, so only nodes 1
             // and 3 get the zero-stiffness function.
             a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(5);
             (*a.ei_of_M)[1] = soil_profile::zero_ei();
             (*a.ei_of_M)[3] = soil_profile::zero_ei();
             return a;
         },
         "ei_nol", false},
        {"element solve",
         [beta] {
             SolveArgs a = make_pile(12, 6.0, 3000.0, test::softening(800.0, 40.0), {1, 20.0, 0.0});
             a.EI[0] = 4000.0;  // the matrix copies the head's EI to the next node
             a.shear_flex = std::vector<double>(13, beta);
             return a;
         },
         "", true, "fem_timoshenko"},
        {"element solve at its iteration limit",
         [beta] {
             SolveArgs a = make_pile(12, 6.0, 3000.0, test::softening(800.0, 40.0), {1, 20.0, 0.0});
             a.shear_flex = std::vector<double>(13, beta);
             a.max_iter = 3;
             a.tol = 0.0;
             return a;
         },
         "", false, "fem_timoshenko"},
        {"outer shear layer",
         [] {
             SolveArgs a = make_pile(20, 8.0, 3000.0, test::softening(800.0, 40.0), {1, 20.0, 5.0});
             // All zeros, yet the flexibility is given: the solve is expected to report a
             // different path from the one with beta = 0.05.
             a.shear_flex = std::vector<double>(21, 0.0);
             return a;
         },
         "", true, "lapisan_luar"},
    };
    for (const Scenario& s : scenarios) {
        const SolveResult r = solve_pile(s.args());
        ASSERT_EQ(r.abort_reason, s.abort_reason) << s.name;
        ASSERT_EQ(r.converged, s.converged) << s.name;
        const Value* path = r.info.get("geser_jalur");
        // A missing path entry reads as empty text, which matches the scenarios whose shear_path
        // is null.
        ASSERT_EQ(path ? path->as_text() : std::string(), s.shear_path ? s.shear_path : "") << s.name;
        expect_diagnostics_match_info(r, s.name);
    }
    // Figures the readers rely on, known without the info map: the EI the
    // last system was assembled with (the element solve copies the head's EI
    // to the next node), the passes kept and the limits the solve ran with.
    const SolveResult limit = solve_pile(scenarios[1].args());
    EXPECT_EQ(limit.diagnostics.R_matrix, std::vector<double>(21, 3000.0));
    std::vector<std::int64_t> its;
    for (const IterationRecord& e : limit.diagnostics.history) its.push_back(e.it);
    // Of 7 passes only the last five are kept by default, so the history starts at pass 3.
    EXPECT_EQ(its, (std::vector<std::int64_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(limit.diagnostics.history.back().max_dy, limit.max_dy);
    EXPECT_EQ(limit.diagnostics.max_iter, 7);
    EXPECT_EQ(limit.diagnostics.convergence_tol, 0.0);
    EXPECT_EQ(limit.diagnostics.deflection_limit, 5.0);
    const SolveResult element = solve_pile(scenarios[5].args());
    // Thirteen nodes at 3000, with the head's 4000 repeated at node 1 as the element solve does.
    std::vector<double> twin(13, 3000.0);
    twin[0] = twin[1] = 4000.0;
    EXPECT_EQ(element.diagnostics.R_matrix, twin);
    for (const IterationRecord& e : element.diagnostics.history) EXPECT_EQ(e.row, 2);
    const SolveResult zero = solve_pile(scenarios[4].args());
    EXPECT_EQ(zero.diagnostics.zero_ei_nodes, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(zero.diagnostics.R_matrix, std::vector<double>(5, 1000.0));
    // This solve ends before any pass is recorded, so the smallest change is absent rather than
    // zero.
    EXPECT_TRUE(zero.diagnostics.history.empty());
    EXPECT_FALSE(zero.diagnostics.max_dy_min_all);

    // Set only now, since the check for passes 3 to 7 needs the shortened history. The override
    // lasts to the end of the test, and the same scenario then keeps all 7 passes.
    settings::ScopedOverride full(FULL_HISTORY, true);
    const SolveResult r = solve_pile(scenarios[1].args());
    ASSERT_EQ(r.diagnostics.history.size(), 7u);
    expect_diagnostics_match_info(r, "full history");
}

}  // namespace
}  // namespace kelvara::core::solver
