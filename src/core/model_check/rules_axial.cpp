// Axial-capacity rule of the pre-run check: a pile-head load case, or in
// LRFD mode a combination, whose axial load the moment-curvature build of a
// section refuses, so that the run would stop there with
// AxialCapacityError. The rule asks exactly the run's questions: which load
// cases run, which sections the run builds a curve for at the load case's
// thrust (runs_ei.cpp build_ei_of_M), in LRFD mode which sections it reads
// a capacity of at the thrust over the resistance factor (lrfd_run.cpp),
// and the thrust test of that build (MphiService::thrust_test).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "core/model_check/check_model_internal.h"
#include "core/runs/ei_user.h"
#include "core/section_props/depth_queries.h"
#include "core/special/lrfd_checks.h"
#include "core/soil_profile/switches.h"
#include "core/units/units.h"

namespace kelvara::core::model_check::prerun {

namespace {

// A force as the findings on a load case's axial load print it, with the
// point as the decimal separator whatever the locale.
std::string force_text(double x, const std::string& units) {
    return display_number(x, "g", ".") + " " + units::u(units, "force");
}

// The sections the run's meshed pile holds at its nodes, as flags by
// position in the project's list; none when the model cannot be built from
// the project's numbers (the run then stops before any curve).
std::vector<bool> sections_at_nodes(const Project& proj) {
    std::vector<bool> at(proj.sections.size(), false);
    try {
        model::detail::check_model_input(proj);
        const model::PileMesh mesh = model::pile_mesh(proj);
        for (std::size_t i = 0; i < mesh.n_nodes; ++i)
            if (const Section* s = section_props::section_at_depth(proj, mesh.depth(i)))
                at[static_cast<std::size_t>(s - proj.sections.data())] = true;
    } catch (const Cancelled&) {
        throw;
    } catch (const Error&) {
        return std::vector<bool>(proj.sections.size(), false);
    }
    return at;
}

// The run builds the curve of a node's section at the load case's thrust
// for every nonlinear type but the capacity-capped elastic section and the
// user-defined curves, whose EI functions take no fibre section.
bool built_at_thrust(const CheckContext& k, const Section& sec) {
    return sec.type_key != "elastic_mcap" && sec.type_key != "user_nonlinear" && k.mphi.is_nonlinear_section(sec);
}

// With user-defined curves present every other section is put on their
// thrust series, where a refused thrust only leaves a curve out (EI zero):
// the run then never stops on an axial capacity.
bool global_thrust_series(const Project& proj) {
    if (!soil_profile::GLOBAL_THRUST_ALL_SECTIONS.get()) return false;
    try {
        return !runs::detail::global_usermphi_thrusts(proj).empty();
    } catch (const Cancelled&) {
        throw;
    } catch (const Error&) {
        // The run stops on the same error before it builds a curve.
        return true;
    }
}

struct TestedSection {
    std::size_t ordinal;  // counted from 1
    MphiThrustTest test;
};

// What the run analyses at one axial load: a load case, or in LRFD mode a
// combination, named as the findings name it.
struct AnalysedCase {
    std::string name;        // "Load case 2", "LRFD combination 1 (Strength I)"
    std::string lower_name;  // the same within a sentence
    std::int64_t load_case;  // 0 for a combination
    double axial;
    // A combination's resistance factor for flexure: its capacities are
    // read from every nonlinear section's curve at axial / phi.
    std::optional<double> phi = std::nullopt;
};

// The flexural resistance factor of a combination as the LRFD run takes it:
// the estimate of the first section that gives one, else the combination's.
double combination_phi(const CheckContext& k, const Map& combination, double axial) {
    const Value* given = combination.get("phi_flexure");
    double phi = given != nullptr && given->is_number() ? given->to_double() : 0.9;
    for (const Section& s : k.proj.sections) {
        try {
            if (const auto f = special::resistance_factor_aci(s, k.o.units, axial)) return f->first;
        } catch (const Cancelled&) {
            throw;
        } catch (const Error&) {
            // The run meets the same section error first, on its own word.
        }
    }
    return phi;
}

CheckFinding refusal_finding(const AnalysedCase& c, const TestedSection& s, const MphiThrustRefusal& r,
                             const std::string& units) {
    using Kind = MphiThrustRefusal::Kind;
    const double P = c.axial;
    const std::string initial = c.name + ": ";
    const std::string section = section_label(s.ordinal);
    const std::string load = force_text(P, units);
    const std::string capacity = force_text(r.capacity, units);
    const std::string stops = c.load_case > 0 ? "; the analysis would stop at this load case."
                                              : "; the analysis would stop at this combination.";
    const std::string reduce = "Reduce the axial load of " + c.lower_name + " or enlarge the section.";
    switch (r.kind) {
        case Kind::no_compressive_capacity:
            return CheckFinding::error(
                "LC-AXIAL-CAPACITY",
                initial + section + " has no axial compressive capacity (Pn = " + capacity +
                    "): the effective prestress exceeds what the concrete can carry, so the axial load (" + load +
                    ") cannot be carried" + stops,
                "Check the prestressing force per strand and the number of strands (and the section dimensions).");
        case Kind::no_axial_capacity:
            return CheckFinding::error(
                "LC-AXIAL-CAPACITY",
                initial + section + " (AISC Pipe shape) has no axial capacity, so the axial load (" + load +
                    ") cannot be carried" + stops,
                "Use zero axial load for " + c.lower_name + ", or model the pile as a Steel Pipe section.");
        case Kind::tension:
            return CheckFinding::error("LC-AXIAL-CAPACITY",
                                       initial + "the axial tension (" + load +
                                           ") is more than 1.02 times the nominal tensile capacity of " + section +
                                           " (Pn,t = -Ast*fy = " + capacity + ")" + stops,
                                       reduce);
        case Kind::squash_load:
            return CheckFinding::error("LC-AXIAL-CAPACITY",
                                       initial + "the axial load (" + load +
                                           ") is more than 1.02 times the steel squash load of " + section +
                                           " (A*fy = " + capacity + ")" + stops,
                                       reduce);
        case Kind::compression:
            break;
    }
    return CheckFinding::error("LC-AXIAL-CAPACITY",
                               initial + "the axial load (" + load +
                                   ") is more than 1.02 times the nominal axial compression capacity of " + section +
                                   " (Pn = " + capacity + ")" + stops,
                               reduce);
}

// The cases the run analyses with their axial loads: the load cases that
// run in every mode but LRFD (which runs its combinations, factored) and
// Nonlinear EI Only (which runs none).
std::vector<AnalysedCase> analysed_cases(const CheckContext& k) {
    std::vector<AnalysedCase> out;
    if (k.mode == K::MODE_NONLINEAR_EI) return out;
    if (!k.lrfd()) {
        for (std::size_t i = 0; i < k.lc().size(); ++i)
            if (k.lc()[i].run_analysis) {
                const std::string n = std::to_string(i + 1);
                out.push_back({"Load case " + n, "load case " + n, static_cast<std::int64_t>(i + 1), k.lc()[i].axial});
            }
        return out;
    }
    const std::optional<std::vector<Map>> formed = k.combinations();
    if (!formed) return out;
    const std::vector<Map>& combinations = *formed;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        const Value* axial = combinations[i].get("axial");
        const Value* name = combinations[i].get("name");
        if (axial == nullptr || !axial->is_number()) continue;
        std::string label = "LRFD combination " + std::to_string(i + 1);
        if (name != nullptr && name->is_text() && !name->as_text().empty()) label += " (" + name->as_text() + ")";
        const double P = axial->to_double();
        out.push_back({label, label, 0, P, std::isfinite(P) ? combination_phi(k, combinations[i], P) : 1.0});
    }
    return out;
}

// The thrust tests of the sections at `which`, each once for all cases.
std::vector<TestedSection> thrust_tests(const CheckContext& k, const std::vector<std::size_t>& which) {
    std::vector<TestedSection> tested;
    for (std::size_t j : which) {
        MphiThrustTest test;
        try {
            test = k.mphi.thrust_test(k.proj.sections[j], k.o.units);
        } catch (const Cancelled&) {
            throw;
        } catch (const Error&) {
            // Invalid section data stops the run with its own error, which
            // the section rules report.
            continue;
        }
        if (test) tested.push_back({j + 1, std::move(test)});
    }
    return tested;
}

}  // namespace

void axial_capacity_rule(CheckContext& k) {
    const std::vector<AnalysedCase> run_cases = analysed_cases(k);
    if (run_cases.empty()) return;

    const std::vector<Section>& sections = k.proj.sections;
    const std::vector<bool> at_nodes = sections_at_nodes(k.proj);
    std::vector<std::size_t> candidates, capacity_sections;
    for (std::size_t j = 0; j < sections.size(); ++j) {
        if (!built_at_thrust(k, sections[j])) continue;
        if (at_nodes[j]) candidates.push_back(j);
        capacity_sections.push_back(j);
    }
    // The run's curves along the pile; with user-defined curves present they
    // take the thrust series instead, where no thrust stops the run.
    const std::vector<TestedSection> tested =
        candidates.empty() || global_thrust_series(k.proj) ? std::vector<TestedSection>{} : thrust_tests(k, candidates);
    // An LRFD run reads the moment capacity of every nonlinear section at
    // each combination's axial load over its resistance factor.
    const std::vector<TestedSection> capacity_tested =
        k.lrfd() ? thrust_tests(k, capacity_sections) : std::vector<TestedSection>{};

    for (const AnalysedCase& c : run_cases) {
        // A load past any a pile carries is named as such (VALUE-PHYSICAL,
        // LRFD-FACTORED-VALUE); no curve is asked of it.
        if (!std::isfinite(c.axial)) continue;
        std::vector<std::size_t> refused;
        for (const TestedSection& s : tested)
            if (const auto r = s.test(c.axial)) {
                CheckFinding f = refusal_finding(c, s, *r, k.o.units);
                k.out.push_back(c.load_case > 0 ? f.about_load_case(c.load_case) : std::move(f));
                refused.push_back(s.ordinal);
            }
        if (!c.phi) continue;
        const double P = *c.phi != 0.0 ? c.axial / *c.phi : c.axial;
        AnalysedCase at_capacity = c;
        at_capacity.name += ", at its axial load over the resistance factor " + display_number(*c.phi, "g", ".");
        for (const TestedSection& s : capacity_tested) {
            if (std::find(refused.begin(), refused.end(), s.ordinal) != refused.end()) continue;
            at_capacity.axial = P;
            if (const auto r = s.test(P)) k.out.push_back(refusal_finding(at_capacity, s, *r, k.o.units));
        }
    }
}

}  // namespace kelvara::core::model_check::prerun
