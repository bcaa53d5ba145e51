// The model list, in the order of the model drop-down list. A field named
// with a leading underscore comes from the shared builders; the others are
// declared by their model.
#include <utility>

#include "core/soil_models/models_table.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models::detail {

namespace {

// Packs the arguments into one row. The strings and fields are taken by value and moved in, so
// temporaries from the table below are not copied. The category arrives as a view and is copied,
// so the row does not depend on the storage behind it. A model without a note gets an empty one.
ModelRow model(std::string key, std::string label, std::string_view cat, std::string shape,
               std::vector<FieldSpec> fields, LawTraits traits, std::string note = {}) {
    ModelRow row;
    row.traits = traits;
    // A reference, so the assignments below fill the spec inside the row itself.
    TypeSpec& t = row.spec;
    t.key = std::move(key);
    t.label = std::move(label);
    t.category = std::string(cat);
    t.shape = std::move(shape);
    t.fields = std::move(fields);
    t.note = std::move(note);
    return row;
}

// Appends the tail after the head and keeps the order of both, so phi and k stay ahead of the
// enhanced fields in the sand rows. Both lists are taken by value, which makes moving the tail's
// elements harmless to the caller.
std::vector<FieldSpec> join(std::vector<FieldSpec> head, std::vector<FieldSpec> tail) {
    for (auto& f : tail) head.push_back(std::move(f));
    return head;
}

// clang-format off
std::vector<FieldSpec> iso_clay_fields() {
    // The third argument of each choice is the key of its default and has to match one of the
    // listed options; it need not be the first, as PI shows with le30. For te_ratio and z_rot a
    // zero means the program default, so their lower limit must stay at 0. By the help text, a
    // pile with D = 2 and z_rot = 0 rotates at depth 30.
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

// This list repeats the one of the small strain sand law class, so a changed limit, default or
// label belongs in both. G0 acts as the switch between the two ways of input: above zero it is
// used as entered, at zero e and Cu take over.
std::vector<FieldSpec> small_strain_fields() {
    const char* option2 = "With G₀ = 0, Gmax, a and b come from e and Cu (Wichtmann & Triantafyllidis 2010).";
    return {
        phi_field(),
        k_field(),
        num("G0", "Small-strain shear modulus, G₀",        "stress", 0.0, 0, none),
        num("a",  "Constant a",                            "",       0.8, 0, 5.0),
        num("b",  "Constant b",                            "",       1.0, 0, 5.0),
        num("e",  "Option 2 · void ratio, e",              "",       0.0, 0, none, option2),
        num("Cu", "Option 2 · uniformity coefficient, Cu", "",       0.0, 0, none, option2),
    };
}

// pu_res holds a shear strength in cohesion units, despite its key. eps50 is declared here, not
// taken from the shared builder, because it has its own residual label and a default of 0.02. Its
// lower limit of 0.0005 rules out a zero entry.
std::vector<FieldSpec> liquefied_hybrid_fields() {
    return {
        num("pu_res", "Residual undrained shear strength, S_ur", "cohesion", 0.0,  0,      none),
        num("n160cs", "(N₁)₆₀-cs",                               "",         0.0,  0,      60),
        num("eps50",  "ε₅₀ (residual)",                          "",         0.02, 0.0005, 0.5),
    };
}

// The test choice decides which one of the five numbers below counts; with the default, direct, it
// is Em. The help texts state the conversions to Esi: N₆₀ = 10 gives 59718 kN/m³, or 220 lb/in³.
// The cone factors agree through the length of an inch, 0.81358 / 0.0254 = 32.03.
std::vector<FieldSpec> piedmont_fields() {
    return {
        choice("piedmont_test", "Field-test input", "direct",
               {{"direct", "Enter Esi directly"}, {"spt", "SPT N₆₀ correlation"},
                {"cpt", "Cone penetration tip resistance, qc"}, {"dmt", "Dilatometer modulus, Edmt"},
                {"pmt", "Menard pressuremeter modulus, Epmt"}}),
        num("Em",      "Initial p-y modulus, Esi",           "unit_weight", 0.0, 0, none,
            "Used directly when Field-test input is 'Enter Esi directly'."),
        num("spt_n60", "Corrected SPT blow count, N₆₀",      "",            0.0, 0, none,
            "SPT: Esi = 5971.8·N₆₀ kN/m³ (22·N₆₀ lb/in³)."),
        num("cpt_qc",  "Cone tip resistance, qc",            "stress",      0.0, 0, none,
            "CPT: Esi = 32.0308·qc per metre (0.81358·qc per inch)."),
        num("dmt_ed",  "Dilatometer modulus, Edmt",          "stress",      0.0, 0, none,
            "Dilatometer: Esi = 0.076·Edmt per inch."),
        num("pmt_ep",  "Menard pressuremeter modulus, Epmt", "stress",      0.0, 0, none,
            "Pressuremeter: Esi = 0.235·Epmt per inch."),
    };
}

// Erm selects the option: at 0 the rock mass modulus is computed with the help of Ei_intact, above
// 0 it is used and Ei_intact is ignored. Zero must therefore stay inside its limits. The upper
// limit 0.5 of nu is the value of an incompressible material.
std::vector<FieldSpec> massive_rock_fields() {
    return {
        num("sci",       "Uniaxial compressive strength, σ_ci", "stress", 0.0,  0, none),
        num("mi",        "Hoek-Brown index, mᵢ",                "",       10.0, 4, 32),
        num("nu",        "Poisson's ratio, ν",                  "",       0.25, 0, 0.5),
        num("gsi",       "Geologic strength index, GSI",        "",       50.0, 0, 100),
        num("Ei_intact", "Intact rock modulus, Eᵢ",             "stress", 0.0,  0, none,
            "used in Option 1 (Rock Mass Modulus = 0)"),
        num("Erm",       "Rock mass modulus, E_rm",             "stress", 0.0,  0, none,
            "0 → program computes (Opt 1); >0 → ignores intact modulus (Opt 2)"),
    };
}

// Shared by the loess and calcareous sand rows, which thus both store the cone resistance under
// qc. The Piedmont list has its own cone field under the key cpt_qc.
FieldSpec cpt_qc() { return num("qc", "CPT cone tip resistance, q_c", "stress", 0.0, 0, none); }

// A zero f_drop stands for 0.1, so a peak at a displacement of 5 mm reaches the residual curve at
// 5.5 mm.
std::vector<FieldSpec> calcareous_rock_fields() {
    return {
        num("phi_res", "Residual friction angle, φᵣ",    "°", 0.0, 0, 60, "Typically 24-33° for carbonate materials."),
        qu_field(),
        num("f_drop",  "Displacement factor after peak", "",  0.0, 0, 1.0,
            "0 = 0.1: residual curve reached 10 % beyond the peak displacement."),
    };
}

// The defaults 0.9 and 15·D also stand in the help texts of te_ratio and z_rot; a change to either
// has to reach both places.
const char* ISO_CLAY_NOTE =
    "Zero TE/DSS ratio or depth of rotation = program default (0.9; 15·D).  * Used when gapping is considered.  "
    "** Used for the cyclic model.";
const char* LIQUEFIED_NOTE =
    "No strength parameters are needed: this is an empirical p-y curve for fully liquefied sand (Rollins et al. "
    "2005), and it depends only on depth and pile diameter. The unit weights set the equivalent depth when the "
    "liquefied layer lies below other soil. Recommended down to 6 m (20 ft). If you have SPT or residual strength "
    "data, use the Liquefied Sand Hybrid model instead.";
// The user p-y law class holds the same text in a constant of its own, so the two must be edited
// together.
const char* USER_PY_NOTE =
    "Enter at least two p-y points. Rows are evaluated in the entered order; starting at y = 0 with increasing y "
    "is recommended.";

}  // namespace

// Each call builds a fresh list and returns it by value. The position of a push_back decides the
// place in the list, so a new model goes in where it should appear. The designated initialisers of
// LawTraits have to follow the order in which its members are declared, or the code does not
// compile; traits not named keep their defaults.
std::vector<ModelRow> build_soil_models() {
    std::vector<ModelRow> m;
    m.push_back(model("soft_clay",             "Soft Clay (Matlock)",                    CLAY,    "clay", {cu_field(), eps50_field()},
                      LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    // Differs from the soft clay row by the J field only. Its default of 0.5 is the value the
    // plain model always uses, so an untouched J gives the same coefficient.
    m.push_back(model("api_soft_clay_j",       "API Soft Clay (user-defined J)",         CLAY,    "clay",
                      {cu_field(), eps50_field(), num("J", "Empirical constant, J", "", 0.5, 0, 1.0)},
                      LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    // The one row that sets takes_wedge_cohesion: its law can read a cohesion for the wedge apart
    // from that of the flow around.
    m.push_back(model("stiff_clay_fw",         "Stiff Clay with Free Water (Reese)",     CLAY,    "clay", {cu_field(), eps50_field(), k_field()},
                      LawTraits{.wedge_reads_mean_unit_weight = true, .takes_wedge_cohesion = true, .averages_at_boundary = true}));
    m.push_back(model("stiff_clay_nfw",        "Stiff Clay without Free Water (Reese)",  CLAY,    "clay", {cu_field(), eps50_field()},
                      LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    // The k field sets this row apart from the one above; in the curve code without free water, a
    // k above zero selects the modified form.
    m.push_back(model("mod_stiff_clay_nfw",    "Modified Stiff Clay without Free Water", CLAY,    "clay", {cu_field(), eps50_field(), k_field()},
                      LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    // Unlike the other clay rows, this one leaves wedge_reads_mean_unit_weight unset, and it alone
    // takes the profile context.
    m.push_back(model("iso_clay",              "ISO Clay (ISO 19901-4)",                 CLAY,    "clay", iso_clay_fields(),
                      LawTraits{.averages_at_boundary = true, .takes_profile_context = true, .pi_given_as_class = true}, ISO_CLAY_NOTE));
    // The two sand rows that follow each other here form the sand friction family. Small strain
    // sand and cemented silt are frictional too but stay outside it, so a test of is_frictional
    // reaches more models than one of sand_friction_family.
    m.push_back(model("sand_reese",            "Sand (Reese)",                           SAND,    "sand", join({phi_field(), k_field()}, enhanced_fields(0.33)),
                      LawTraits{.equivalent_depth_vectorised = true, .is_frictional = true, .sand_friction_family = true, .wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    m.push_back(model("api_sand",              "API Sand (O'Neill)",                     SAND,    "sand", join({phi_field(), k_field()}, enhanced_fields(0.5)),
                      LawTraits{.is_frictional = true, .sand_friction_family = true, .wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    // The archived keys include alpha, for which the field list has no entry.
    m.push_back(model("small_strain_sand",     "Small Strain Sand",                      SAND,    "sand", small_strain_fields(),
                      LawTraits{.is_frictional = true, .stiffness_from_shear_modulus = true, .wedge_reads_mean_unit_weight = true, .averages_at_boundary = true,
                                .advisory_limit_fields = {"a", "b"}, .archived_param_keys = {"e", "alpha", "Cu"}}));
    // There are no fields, since the curve depends on depth and diameter only. The hybrid row
    // below is liquefied as well but has strength inputs, and so lacks liquefied_by_depth_only and
    // averages at the boundary.
    m.push_back(model("liquefied_sand",        "Liquefied Sand (Rollins)",               SAND,    "sand", {},
                      LawTraits{.keeps_actual_top = true, .is_liquefied = true, .liquefied_by_depth_only = true, .multipliers_keep_basis = true}, LIQUEFIED_NOTE));
    m.push_back(model("liquefied_sand_hybrid", "Liquefied Sand Hybrid Model",            SAND,    "sand", liquefied_hybrid_fields(),
                      LawTraits{.keeps_actual_top = true, .is_liquefied = true, .averages_at_boundary = true, .multipliers_keep_basis = true}));
    // rock_boundary_strength repeats a field key as text, here qu and in the massive rock row sci.
    // The compiler does not check the match, so a renamed field needs the trait changed with it.
    m.push_back(model("weak_rock",             "Weak Rock (Reese)",                      ROCK,    "rock", {qu_field(), erm_field(), rqd_field(), krm_field()},
                      LawTraits{.is_rock = true, .rock_boundary_strength = "qu", .ends_layering = true, .xr_from_rock_stack_top = true, .multipliers_keep_basis = true,
                                .advisory_limit_fields = {"krm"}}));
    m.push_back(model("strong_rock",           "Strong Rock (Vuggy Limestone)",          ROCK,    "rock", {qu_field()},
                      LawTraits{.is_rock = true, .ends_layering = true, .unmoved_by_soil_movement = true}));
    m.push_back(model("piedmont",              "Piedmont Residual",                      SPECIAL, "soil", piedmont_fields(),
                      LawTraits{.ends_layering = true, .keeps_actual_top = true, .movement_without_force = true}));
    m.push_back(model("massive_rock",          "Massive rock",                           ROCK,    "rock", massive_rock_fields(),
                      LawTraits{.is_rock = true, .strength_is_hoek_brown = true, .rock_boundary_strength = "sci", .ends_layering = true, .initial_modulus_from_pile_ei = true, .movement_without_force = true}));
    m.push_back(model("loess",                 "Loess",                                  SPECIAL, "soil", {cpt_qc()},
                      LawTraits{.keeps_actual_top = true, .omitted_from_layering_sum = true, .movement_without_force = true}));
    m.push_back(model("silt_cemented",         "Silt (Cemented Soils)",                  SPECIAL, "soil", {cu_field(), phi_field(), eps50_field(), k_field()},
                      LawTraits{.is_frictional = true, .friction_with_cohesion = true, .wedge_reads_mean_unit_weight = true, .averages_at_boundary = true}));
    // The category is ROCK but is_rock stays unset, so code that tests the trait does not count
    // this model among the rocks. Its layering goes through a silt proxy instead.
    m.push_back(model("calcareous_rock",       "Calcareous Rock (weak carbonate rock)",  ROCK,    "rock", calcareous_rock_fields(),
                      LawTraits{.layering_proxy = LayeringProxy::silt_from_rock, .boundary_cohesion_from_qu = true}));
    // A zero sf stands for 12. With qc = 5000 kPa and b = 0.5 m the help text gives Es = 60000 kPa
    // and pu = 0.045 · 5000 · 0.5 = 112.5 kN/m.
    m.push_back(model("calcareous_sand",       "Calcareous Sand (CPT)",                  SAND,    "sand",
                      {cpt_qc(), num("sf", "Stiffness factor Es/q_c", "", 0.0, 0, none,
                                     "0 = 12. Bilinear p-y: Es = SF·qc, pu = 0.045·qc·b.")},
                      LawTraits{.keeps_actual_top = true, .layering_proxy = LayeringProxy::strengthless_silt}));
    // Es is force per volume, a pressure per unit of deflection, hence the unit_weight dimension.
    m.push_back(model("elastic_subgrade",      "Elastic Subgrade",                       SPECIAL, "soil",
                      {num("Es", "Subgrade reaction modulus, Es", "unit_weight", 0.0, 0, none)},
                      LawTraits{.is_linear_elastic = true}));
    // The field list is empty because the input is a table, which the law reads from the map under
    // the key points.
    m.push_back(model("user_py",               "User-input p-y curves",                  SPECIAL, "soil", {},
                      LawTraits{.keeps_actual_top = true, .is_user_curve = true}, USER_PY_NOTE));
    return m;
}
// clang-format on

}  // namespace kelvara::core::soil_models::detail
