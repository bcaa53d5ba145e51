/*
 * Defines the ISO clay law: its input fields, its zero-value defaults, the full p-y curve at a
 * node and a quicker path to the ultimate resistance pu alone. The curve goes straight from the
 * material map to the pycurves routine. The pu path parses the map once into an IsoRead through
 * read_once, then answers each PuInput from that read. Both take their material values from the
 * same map, and the pu path must give what the curve would report, including 0.0 where the curve
 * has no finite pu.
 */
#include "core/soil_models/laws/iso_clay.h"

#include <limits>

#include "core/base/lenient.h"
#include "core/base/real_memo.h"
#include "core/pycurves/iso_clay.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> iso_clay_fields() {
    // The numbers after the unit kind are default, lower limit and upper limit: OCR starts at 1.0
    // and may run from 1.0 to 100.0. The keys are what the parameter map is read by, so "te_ratio"
    // and "z_rot" here must match the strength rules and default_values().
    return {
        num("cu", "Undrained cohesion, c", "cohesion", 0.0, 0, none,
            "Converted internally to the DSS strength according to the type of soil test."),
        choice("test_type", "Type of soil test for shear strength", "dss",
               {{"dss", "DSS test"}, {"tc", "Triaxial Compression test"}, {"te", "Triaxial Extension test"},
                {"uu", "UU test"}, {"uc", "UC test"}, {"spt", "SPT test"}}),
        choice("gapping", "Gapping effect", "auto",
               {{"auto", "Estimated by program"}, {"no_gap", "No gapping"}, {"gap", "Gapping considered"}}),
        choice("pi_class", "Plasticity index (PI)", "le30",
               {{"gt30", "PI > 30 %"}, {"le30", "PI ≤ 30 %"}},
               "Selects the normalised p-y table for PI > 30 % or PI ≤ 30 %."),
        num("OCR",      "Over-consolidation ratio (OCR)", "",      1.0, 1.0, 100.0),
        num("te_ratio", "TE/DSS ratio *",                 "",      0.0, 0,   2.0,
            "* Used when gapping is considered. 0 = default 0.9 (very soft and soft clays)."),
        num("z_rot",    "Depth of rotation **",           "depth", 0.0, 0,   none,
            "** Used for the cyclic model. 0 = default 15·D."),
        choice("design", "Design condition **", "gom",
               {{"gom", "Gulf of Mexico clay"}, {"ns_soft", "North Sea soft clay"},
                {"ns_stiff", "North Sea stiff clay"}}),
    };
}
// clang-format on

const char* ISO_CLAY_NOTE =
    "Zero TE/DSS ratio or depth of rotation = program default (0.9; 15·D).  * Used when gapping is considered.  "
    "** Used for the cyclic model.";

}  // namespace

// cu is the one required strength, while te_ratio and z_rot may stay zero because zero asks for
// the program default.
IsoClayLaw::IsoClayLaw()
    : SoilLaw(
          law_spec("iso_clay", "ISO Clay (ISO 19901-4)", CLAY, "clay",
                   iso_clay_fields(), ISO_CLAY_NOTE),
          LawTraits{.averages_at_boundary = true, .takes_profile_context = true, .pi_given_as_class = true},
          StrengthRules{.required = {"cu"}, .default_zeros = {"te_ratio", "z_rot"}, .zero_is_error = true}) {}

Map IsoClayLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    Map out;
    if (counts_as_zero(params, "te_ratio")) out.set("te_ratio", soil_physics::ISO_TE_DSS);
    if (counts_as_zero(params, "z_rot")) out.set("z_rot", 15.0 * g.b);
    return out;
}

pycurves::PyCurve IsoClayLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    return pycurves::iso_clay(g, p);
}

namespace {

// What the curve reads of the material, and its nodes.
struct IsoRead {
    pycurves::IsoClayPu iso;
    // Mutable because the stored read reaches the lambda as a const reference, while looking up
    // nodes may change this member.
    mutable PuNodes nodes;
};

}  // namespace

// The read is made for the loading and the other fixed inputs of this call, so the object must be
// used for those alone. If parsing throws, read_once falls back to pu() at each input and the
// error appears there. The lambda keeps this and a reference to p, so the law and the map must
// both outlive the returned object.
std::unique_ptr<const MaterialPu> IsoClayLaw::material_pu(const Map& p, const PuInput& fixed) const {
    const auto read = [&] {
        return IsoRead{pycurves::IsoClayPu(p, pycurves::loading_from(fixed.loading)), PuNodes(traits(), fixed)};
    };
    return read_once(*this, p, read, [this, &p](const IsoRead& r, const PuInput& in) {
        // A width the curve factory refuses is refused by it.
        if (!(in.b > 0)) return SoilLaw::pu(p, in);
        // The search asks each layer's material at the same grid depths;
        // a finer pass's own depths would only push those out.
        thread_local RealMemo kept;
        // The memo is one per thread and survives between calls, shared by the ISO clay materials
        // evaluated on that thread. Inputs that are not both inverse and on the shared grid pass
        // nullptr and leave it untouched.
        const double pu = r.iso.pu(r.nodes.at(in), in.inverse && in.on_shared_grid ? &kept : nullptr);
        // The factory's reading of an endless pu: the curve's info holds
        // neither "pu" nor "pc".
        return pu != std::numeric_limits<double>::infinity() ? pu : 0.0;
    });
}

}  // namespace kelvara::core::soil_models::law_classes
