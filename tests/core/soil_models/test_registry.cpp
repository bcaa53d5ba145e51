/*
 * Pins the soil model registry: the list of models, the records of their fields, and the lookups
 * get, category, labels and default_params built on it. Expected tables are written out by hand
 * and compared with SOIL_MODELS(), partly by content and partly by address, because callers rely
 * on the identity of the records. Further tests walk the whole list and hold rules that a new
 * model must also keep, on units, limits, kinds and ownership. Order matters throughout, so moving
 * a model or field fails here even if its content is unchanged.
 */
#include "core/soil_models/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/units/units.h"

namespace kelvara::core::soil_models {

using fieldspec::Choice;
using fieldspec::FieldKind;
using fieldspec::FieldSpec;
using fieldspec::field_kind_from;

namespace {

// Joins the keys in stored order, so one string comparison covers both which fields exist and
// their order. A model without fields gives "".
std::string field_keys(const TypeSpec& t) {
    std::string out;
    for (const auto& f : t.fields) out += (out.empty() ? "" : ",") + f.key;
    return out;
}

// Returns a reference into the registry, not a copy, so its address can be compared. An unknown
// field throws and fails the test, but an unknown model does not: get() falls back to soft clay,
// and the search then runs over that model's fields.
const FieldSpec& field(std::string_view model, std::string_view key) {
    for (const auto& f : get(model).fields)
        if (f.key == key) return f;
    throw std::runtime_error("no field " + std::string(key) + " in " + std::string(model));
}

TEST(SoilRegistry, EveryModelInListOrder) {
    struct Row {
        const char* key;
        const char* label;
        std::string_view category;
        const char* shape;
        const char* fields;
        bool note;
    };
    const Row rows[] = {
        {"soft_clay", "Soft Clay (Matlock)", CLAY, "clay", "cu,eps50", false},
        {"api_soft_clay_j", "API Soft Clay (user-defined J)", CLAY, "clay", "cu,eps50,J", false},
        {"stiff_clay_fw", "Stiff Clay with Free Water (Reese)", CLAY, "clay", "cu,eps50,k", false},
        {"stiff_clay_nfw", "Stiff Clay without Free Water (Reese)", CLAY, "clay", "cu,eps50", false},
        {"mod_stiff_clay_nfw", "Modified Stiff Clay without Free Water", CLAY, "clay", "cu,eps50,k", false},
        {"iso_clay", "ISO Clay (ISO 19901-4)", CLAY, "clay", "cu,test_type,gapping,pi_class,OCR,te_ratio,z_rot,design",
         true},
        {"sand_reese", "Sand (Reese)", SAND, "sand", "phi,k,enhanced,alpha,K0,m,n", false},
        {"api_sand", "API Sand (O'Neill)", SAND, "sand", "phi,k,enhanced,alpha,K0,m,n", false},
        {"small_strain_sand", "Small Strain Sand", SAND, "sand", "phi,k,G0,a,b,e,Cu", false},
        {"liquefied_sand", "Liquefied Sand (Rollins)", SAND, "sand", "", true},
        {"liquefied_sand_hybrid", "Liquefied Sand Hybrid Model", SAND, "sand", "pu_res,n160cs,eps50", false},
        {"weak_rock", "Weak Rock (Reese)", ROCK, "rock", "qu,Eir,rqd,krm", false},
        {"strong_rock", "Strong Rock (Vuggy Limestone)", ROCK, "rock", "qu", false},
        {"piedmont", "Piedmont Residual", SPECIAL, "soil", "piedmont_test,Em,spt_n60,cpt_qc,dmt_ed,pmt_ep", false},
        {"massive_rock", "Massive rock", ROCK, "rock", "sci,mi,nu,gsi,Ei_intact,Erm", false},
        {"loess", "Loess", SPECIAL, "soil", "qc", false},
        {"silt_cemented", "Silt (Cemented Soils)", SPECIAL, "soil", "cu,phi,eps50,k", false},
        {"calcareous_rock", "Calcareous Rock (weak carbonate rock)", ROCK, "rock", "phi_res,qu,f_drop", false},
        {"calcareous_sand", "Calcareous Sand (CPT)", SAND, "sand", "qc,sf", false},
        {"elastic_subgrade", "Elastic Subgrade", SPECIAL, "soil", "Es", false},
        {"user_py", "User-input p-y curves", SPECIAL, "soil", "", true},
    };
    const auto& models = SOIL_MODELS();
    // Fatal, because the loop indexes rows by the position in models.
    ASSERT_EQ(models.size(), std::size(rows));
    for (std::size_t i = 0; i < models.size(); ++i) {
        const TypeSpec& t = models[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.key);
        EXPECT_EQ(t.key, r.key);
        EXPECT_EQ(t.label, r.label);
        EXPECT_EQ(t.category, r.category);
        EXPECT_EQ(t.shape, r.shape);
        EXPECT_EQ(field_keys(t), r.fields);
        // Only the presence of a note is compared here; the wording is checked in ChoicesAndNotes.
        EXPECT_EQ(!t.note.empty(), r.note);
        EXPECT_TRUE(t.tables.empty());
        // Compares addresses: get() must hand out the record in the list itself, not an equal
        // copy.
        EXPECT_EQ(&get(r.key), &t);
    }
    EXPECT_EQ(MAX_LAYERS, 40);
}

TEST(SoilRegistry, FieldRecordsExactly) {
    struct Row {
        const char* model;
        FieldSpec want;
    };
    // Builds the expected record for a field without choices. Members not named here keep the
    // FieldSpec defaults, and kind must be a name that field_kind_from knows, since its result is
    // dereferenced at once.
    auto F = [](const char* key, const char* label, const char* unit, Value dflt, const char* kind,
                std::optional<double> lo, std::optional<double> hi, const char* hint) {
        FieldSpec f;
        f.key = key, f.label = label, f.unit = unit, f.default_value = std::move(dflt), f.kind = *field_kind_from(kind);
        f.lo = lo, f.hi = hi, f.hint = hint;
        return f;
    };
    // Stands for an open limit; a limit of 0 is a real bound and not the same thing.
    const auto none = std::nullopt;
    // A sample of fields, chosen by model and key. In several of them zero is a valid entry that
    // means "use the default", so the lower limit has to admit it: alpha runs from 0 to 45, and 0
    // stands for φ/2, at most 30 for the largest φ of 60. For krm the default 0.0005 is also the
    // upper limit, and zero lies outside its range. The field n needs a row for each sand, as its
    // hint differs.
    const std::vector<Row> rows = {
        {"soft_clay", F("cu", "Undrained shear strength, cᵤ", "cohesion", 0.0, "float", 0, none,
                        "≈ ½ × unconfined compressive strength")},
        {"soft_clay", F("eps50", "Strain factor, ε₅₀", "", 0.0, "float", 0, 0.2, "strain at 50% of max stress")},
        {"api_soft_clay_j", F("J", "Empirical constant, J", "", 0.5, "float", 0, 1.0, "")},
        {"sand_reese", F("phi", "Friction angle, φ′", "°", 0.0, "float", 0, 60, "")},
        {"sand_reese", F("k", "Subgrade modulus, k (Es = k·x)", "unit_weight", 0.0, "float", 0, none, "")},
        {"sand_reese", F("enhanced", "Enhanced sand option", "", false, "bool", none, none, "")},
        {"sand_reese", F("alpha", "Wedge angle, α", "°", 0.0, "float", 0.0, 45.0,
                         "Enhanced option. 0 = φ/2 (original criteria).")},
        {"sand_reese", F("n", "Diameter exponent of Epy, n", "", 0.0, "float", 0.0, 3.0,
                         "Enhanced option. 0 = 0.33. A value of 0 cannot be used as an exponent.")},
        {"api_sand", F("n", "Diameter exponent of Epy, n", "", 0.0, "float", 0.0, 3.0,
                       "Enhanced option. 0 = 0.5. A value of 0 cannot be used as an exponent.")},
        {"weak_rock", F("Eir", "Initial mass modulus, Eᵢᵣ", "stress", 0.0, "float", 0, none, "")},
        {"weak_rock", F("krm", "Strain factor, k_rm", "", 0.0005, "float", 5e-05, 0.0005, "")},
        {"weak_rock", F("rqd", "Rock quality designation, RQD", "%", 0.0, "float", 0, 100, "")},
        {"iso_clay", F("cu", "Undrained cohesion, c", "cohesion", 0.0, "float", 0, none,
                       "Converted internally to the DSS strength according to the type of soil test.")},
        {"iso_clay", F("OCR", "Over-consolidation ratio (OCR)", "", 1.0, "float", 1.0, 100.0, "")},
        {"iso_clay", F("z_rot", "Depth of rotation **", "depth", 0.0, "float", 0, none,
                       "** Used for the cyclic model. 0 = default 15·D.")},
        {"small_strain_sand", F("e", "Option 2 · void ratio, e", "", 0.0, "float", 0, none,
                                "With G₀ = 0, Gmax, a and b come from e and Cu (Wichtmann & Triantafyllidis 2010).")},
        {"liquefied_sand_hybrid", F("n160cs", "(N₁)₆₀-cs", "", 0.0, "float", 0, 60, "")},
        {"liquefied_sand_hybrid", F("eps50", "ε₅₀ (residual)", "", 0.02, "float", 0.0005, 0.5, "")},
        {"piedmont", F("spt_n60", "Corrected SPT blow count, N₆₀", "", 0.0, "float", 0, none,
                       "SPT: Esi = 5971.8·N₆₀ kN/m³ (22·N₆₀ lb/in³).")},
        {"massive_rock", F("sci", "Uniaxial compressive strength, σ_ci", "stress", 0.0, "float", 0, none, "")},
        {"massive_rock", F("nu", "Poisson's ratio, ν", "", 0.25, "float", 0, 0.5, "")},
        {"massive_rock", F("Erm", "Rock mass modulus, E_rm", "stress", 0.0, "float", 0, none,
                           "0 → program computes (Opt 1); >0 → ignores intact modulus (Opt 2)")},
        {"calcareous_rock", F("phi_res", "Residual friction angle, φᵣ", "°", 0.0, "float", 0, 60,
                              "Typically 24-33° for carbonate materials.")},
        {"calcareous_sand", F("sf", "Stiffness factor Es/q_c", "", 0.0, "float", 0, none,
                              "0 = 12. Bilinear p-y: Es = SF·qc, pu = 0.045·qc·b.")},
        {"elastic_subgrade", F("Es", "Subgrade reaction modulus, Es", "unit_weight", 0.0, "float", 0, none, "")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.model) + "." + r.want.key);
        EXPECT_EQ(field(r.model, r.want.key), r.want);
    }
}

TEST(SoilRegistry, ChoicesAndNotes) {
    // Flattens the choices into "value=label;" in stored order, so a changed value, label or
    // position shows up in one comparison.
    auto values = [](const FieldSpec& f) {
        std::string out;
        for (const auto& c : f.choices) out += c.value.as_text() + "=" + c.label + ";";
        return out;
    };
    EXPECT_EQ(values(field("iso_clay", "test_type")),
              "dss=DSS test;tc=Triaxial Compression test;te=Triaxial Extension test;uu=UU test;uc=UC test;spt=SPT test;");
    EXPECT_EQ(values(field("iso_clay", "gapping")), "auto=Estimated by program;no_gap=No gapping;gap=Gapping considered;");
    // The default of this field is le30, the second choice, so a default cannot be taken to be the
    // first entry of its list.
    EXPECT_EQ(values(field("iso_clay", "pi_class")), "gt30=PI > 30 %;le30=PI ≤ 30 %;");
    EXPECT_EQ(values(field("iso_clay", "design")),
              "gom=Gulf of Mexico clay;ns_soft=North Sea soft clay;ns_stiff=North Sea stiff clay;");
    EXPECT_EQ(values(field("piedmont", "piedmont_test")),
              "direct=Enter Esi directly;spt=SPT N₆₀ correlation;cpt=Cone penetration tip resistance, qc;"
              "dmt=Dilatometer modulus, Edmt;pmt=Menard pressuremeter modulus, Epmt;");
    EXPECT_EQ(field("iso_clay", "pi_class").hint, "Selects the normalised p-y table for PI > 30 % or PI ≤ 30 %.");
    EXPECT_EQ(get("iso_clay").note,
              "Zero TE/DSS ratio or depth of rotation = program default (0.9; 15·D).  * Used when gapping is "
              "considered.  ** Used for the cyclic model.");
    EXPECT_EQ(get("user_py").note,
              "Enter at least two p-y points. Rows are evaluated in the entered order; starting at y = 0 with "
              "increasing y is recommended.");
    // The first 40 characters, trailing space included, and one later sentence are checked, which
    // leaves the rest of this long note free to change.
    EXPECT_EQ(get("liquefied_sand").note.substr(0, 40), "No strength parameters are needed: this ");
    EXPECT_NE(get("liquefied_sand").note.find("Recommended down to 6 m (20 ft)."), std::string::npos);
}

// Dimensioned fields must convert between unit systems without per-system
// defaults or limits; only known quantity keys or the fixed marks may appear.
TEST(SoilRegistry, UnitsAndKindsAreConsistent) {
    // The quantities that soil fields may use, a narrower set than units::quantity_keys(). A field
    // with a new quantity lands in the else branch and fails there unless its unit is a fixed mark
    // such as "°" or "%".
    const std::set<std::string> quantities{"cohesion", "stress", "unit_weight", "depth"};
    const auto& known = units::quantity_keys();
    for (const TypeSpec& t : SOIL_MODELS()) {
        for (const FieldSpec& f : t.fields) {
            SCOPED_TRACE(t.key + "." + f.key);
            // No soil model uses groups, top and bottom values or an alternative field.
            EXPECT_TRUE(f.group.empty());
            EXPECT_FALSE(f.top_bottom);
            EXPECT_FALSE(f.alt);
            if (quantities.count(f.unit)) {
                EXPECT_NE(std::find(known.begin(), known.end(), f.unit), known.end());
                // Zero is the same number in either unit system, so a zero default and a zero
                // lower limit need no conversion. A nonzero default or an upper limit would mean
                // different quantities in SI and US, hence the demand that hi be absent.
                EXPECT_EQ(f.default_value, Value(0.0));
                // An empty optional is unequal to 0.0, so this also requires that a lower limit is
                // set.
                EXPECT_EQ(f.lo, 0.0);
                EXPECT_FALSE(f.hi.has_value());
            } else {
                EXPECT_TRUE(units::no_convert(f.unit)) << f.unit;
            }
            // A default outside the choices would leave a new layer with a value that the list
            // does not offer.
            if (f.kind == FieldKind::Choice) {
                EXPECT_TRUE(std::any_of(f.choices.begin(), f.choices.end(),
                                        [&](const Choice& c) { return c.value == f.default_value; }));
            } else {
                EXPECT_TRUE(f.choices.empty());
                // Any kind other than Choice and Float must have a bool default here, so adding a
                // numeric kind means extending this line.
                EXPECT_TRUE(f.kind == FieldKind::Float ? f.default_value.is_real() : f.default_value.is_bool());
            }
        }
    }
}

// Later code finds the owner of a field by its address, so no two models may
// share a record, even where the contents are equal.
TEST(SoilRegistry, EveryModelOwnsItsFields) {
    // Holds addresses, not contents: insert reports false in second when the same record turns up
    // again, in this model or another.
    std::set<const FieldSpec*> seen;
    for (const TypeSpec& t : SOIL_MODELS())
        for (const FieldSpec& f : t.fields) EXPECT_TRUE(seen.insert(&f).second) << t.key << "." << f.key;
    // Equal content at two addresses, which is the case the loop above has to accept.
    EXPECT_EQ(field("loess", "qc"), field("calcareous_sand", "qc"));
    // The list must be one object for the whole run; a list rebuilt on each call would make stored
    // field addresses useless.
    EXPECT_EQ(&SOIL_MODELS(), &SOIL_MODELS());
    EXPECT_EQ(&get("loess").fields[0], &get("loess").fields[0]);

    // The enhanced-sand fields of the two sand models differ only in the hint of n.
    for (const char* key : {"enhanced", "alpha", "K0", "m"}) EXPECT_EQ(field("sand_reese", key), field("api_sand", key));
    // A copy, so that changing its hint below leaves the registry as it is for the other tests.
    FieldSpec n = field("sand_reese", "n");
    EXPECT_NE(n, field("api_sand", "n"));
    // With the hint made equal, the records must match completely, which proves that nothing else
    // differs.
    n.hint = field("api_sand", "n").hint;
    EXPECT_EQ(n, field("api_sand", "n"));
}

TEST(SoilRegistry, UnknownKeysFallBackToSoftClay) {
    // Matching is exact: an empty key, a capital letter and a trailing space each miss. None of
    // them throws, whereas build_curve refuses an unknown key.
    for (const char* key : {"", "sand", "Soft_clay", "soft_clay "}) {
        SCOPED_TRACE(key);
        // The fallback is the first entry itself, by address, so soft_clay has to stay at the head
        // of the list.
        EXPECT_EQ(&get(key), &SOIL_MODELS().front());
        EXPECT_EQ(category(key), "Clay");
        // The derived lookups follow the same fallback, so an unknown key yields soft clay's two
        // fields and not an empty map.
        EXPECT_EQ(default_params(key), (Map{{"cu", 0.0}, {"eps50", 0.0}}));
    }
    EXPECT_EQ(category("weak_rock"), "Rock");
    EXPECT_EQ(category("loess"), "Special");
}

TEST(SoilRegistry, LabelsInListOrder) {
    const auto l = labels();
    // Fatal, because front(), back() and l[7] below need a filled list.
    ASSERT_EQ(l.size(), 21u);
    EXPECT_EQ(l.front(), std::make_pair(std::string("soft_clay"), std::string("Soft Clay (Matlock)")));
    EXPECT_EQ(l.back(), std::make_pair(std::string("user_py"), std::string("User-input p-y curves")));
    EXPECT_EQ(l[7].first, "api_sand");
}

TEST(SoilRegistry, DefaultParams) {
    // Models without fields give an empty map. Choice fields store the text of their value,
    // enhanced stores a bool, and the rest are reals. Not all defaults are zero: krm, OCR, mi and
    // gsi, for example, start at usable numbers, while a zero k or te_ratio leaves the value to be
    // computed later.
    const std::vector<std::pair<const char*, Map>> rows = {
        {"liquefied_sand", Map{}},
        {"user_py", Map{}},
        {"sand_reese",
         Map{{"phi", 0.0}, {"k", 0.0}, {"enhanced", false}, {"alpha", 0.0}, {"K0", 0.0}, {"m", 0.0}, {"n", 0.0}}},
        {"iso_clay", Map{{"cu", 0.0},
                         {"test_type", "dss"},
                         {"gapping", "auto"},
                         {"pi_class", "le30"},
                         {"OCR", 1.0},
                         {"te_ratio", 0.0},
                         {"z_rot", 0.0},
                         {"design", "gom"}}},
        {"weak_rock", Map{{"qu", 0.0}, {"Eir", 0.0}, {"rqd", 0.0}, {"krm", 0.0005}}},
        {"massive_rock",
         Map{{"sci", 0.0}, {"mi", 10.0}, {"nu", 0.25}, {"gsi", 50.0}, {"Ei_intact", 0.0}, {"Erm", 0.0}}},
        {"liquefied_sand_hybrid", Map{{"pu_res", 0.0}, {"n160cs", 0.0}, {"eps50", 0.02}}},
        {"small_strain_sand",
         Map{{"phi", 0.0}, {"k", 0.0}, {"G0", 0.0}, {"a", 0.8}, {"b", 1.0}, {"e", 0.0}, {"Cu", 0.0}}},
        {"piedmont", Map{{"piedmont_test", "direct"},
                         {"Em", 0.0},
                         {"spt_n60", 0.0},
                         {"cpt_qc", 0.0},
                         {"dmt_ed", 0.0},
                         {"pmt_ep", 0.0}}},
    };
    for (const auto& [key, want] : rows) {
        SCOPED_TRACE(key);
        const Map got = default_params(key);
        EXPECT_EQ(got, want);
        // Checks the keys in the sequence keys() returns them, beside the equality of the maps.
        EXPECT_EQ(got.keys(), want.keys());
    }
    // A new map each time: the caller may change it.
    Map p = default_params("soft_clay");
    // Changes only the caller's map; the next call must still give 0.0, so no shared map may be
    // handed out.
    p.set("cu", 5.0);
    EXPECT_EQ(default_params("soft_clay").at("cu"), Value(0.0));
}

}  // namespace
}  // namespace kelvara::core::soil_models
