/*
 * Holds the registry to one law object per key, with a fixed class at a fixed place. LAW_FILES is
 * the expected order, and the first test walks it in step with laws() and SOIL_MODELS(), so one
 * index must mean the same law in all three. The second test looks up the field keys of each law's
 * strength rules in that law's own spec, then passes an empty parameter map to the registry's
 * check and to the law's. The last test fixes the answers for keys outside the list, where law(),
 * get() and traits() behave differently from one another.
 */
#include "core/soil_models/soil_law.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/soil_models/laws/api_sand.h"
#include "core/soil_models/laws/api_soft_clay_j.h"
#include "core/soil_models/laws/calcareous_rock.h"
#include "core/soil_models/laws/calcareous_sand.h"
#include "core/soil_models/laws/elastic_subgrade.h"
#include "core/soil_models/laws/iso_clay.h"
#include "core/soil_models/laws/liquefied_sand.h"
#include "core/soil_models/laws/liquefied_sand_hybrid.h"
#include "core/soil_models/laws/loess.h"
#include "core/soil_models/laws/massive_rock.h"
#include "core/soil_models/laws/mod_stiff_clay_nfw.h"
#include "core/soil_models/laws/piedmont.h"
#include "core/soil_models/laws/sand_reese.h"
#include "core/soil_models/laws/silt_cemented.h"
#include "core/soil_models/laws/small_strain_sand.h"
#include "core/soil_models/laws/soft_clay.h"
#include "core/soil_models/laws/stiff_clay_fw.h"
#include "core/soil_models/laws/stiff_clay_nfw.h"
#include "core/soil_models/laws/strong_rock.h"
#include "core/soil_models/laws/user_py.h"
#include "core/soil_models/laws/weak_rock.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models {

namespace {

using namespace law_classes;

struct LawRow {
    // A reference, because std::type_info cannot be copied; the object typeid yields lives until
    // the program ends, so the reference stays valid.
    const char* key;
    const std::type_info& cls;
};

// Each law file's class, in the order of the model list.
const LawRow LAW_FILES[] = {
    {"soft_clay", typeid(SoftClayLaw)},
    {"api_soft_clay_j", typeid(ApiSoftClayJLaw)},
    {"stiff_clay_fw", typeid(StiffClayFreeWaterLaw)},
    {"stiff_clay_nfw", typeid(StiffClayNoFreeWaterLaw)},
    {"mod_stiff_clay_nfw", typeid(ModifiedStiffClayLaw)},
    {"iso_clay", typeid(IsoClayLaw)},
    {"sand_reese", typeid(SandReeseLaw)},
    {"api_sand", typeid(ApiSandLaw)},
    {"small_strain_sand", typeid(SmallStrainSandLaw)},
    {"liquefied_sand", typeid(LiquefiedSandLaw)},
    {"liquefied_sand_hybrid", typeid(LiquefiedSandHybridLaw)},
    {"weak_rock", typeid(WeakRockLaw)},
    {"strong_rock", typeid(StrongRockLaw)},
    {"piedmont", typeid(PiedmontLaw)},
    {"massive_rock", typeid(MassiveRockLaw)},
    {"loess", typeid(LoessLaw)},
    {"silt_cemented", typeid(SiltCementedLaw)},
    {"calcareous_rock", typeid(CalcareousRockLaw)},
    {"calcareous_sand", typeid(CalcareousSandLaw)},
    {"elastic_subgrade", typeid(ElasticSubgradeLaw)},
    {"user_py", typeid(UserPyLaw)},
};

bool declares(const SoilLaw& l, const std::string& field_key) {
    const auto& fs = l.spec().fields;
    return std::any_of(fs.begin(), fs.end(), [&](const auto& f) { return f.key == field_key; });
}

// True for exactly one occurrence: a key entered twice answers false, just as a missing key does.
bool listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::count(keys.begin(), keys.end(), key) == 1;
}

// Every law file's class is registered once, at its place in the list, and
// the registry's answers for its key are the law object's own.
TEST(SoilLaws, EachLawClassRegisteredOnceInListOrder) {
    const auto& all = laws();
    // Both size checks stop the test on failure, because the loop uses one index for all three
    // lists and would read past the end of a shorter one.
    ASSERT_EQ(all.size(), std::size(LAW_FILES));
    ASSERT_EQ(SOIL_MODELS().size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const LawRow& r = LAW_FILES[i];
        SCOPED_TRACE(r.key);
        const SoilLaw& l = *all[i];
        // typeid on the reference gives the class of the object behind it; applied to the pointer
        // all[i] it would give the same pointer type for each law.
        EXPECT_TRUE(typeid(l) == r.cls);
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const SoilLaw* x) { return typeid(*x) == r.cls; }), 1);
        EXPECT_EQ(l.key(), r.key);
        EXPECT_EQ(law(r.key), &l);
        // From here on addresses are compared where references come back, so an equal copy of a
        // spec or trait set fails too.
        EXPECT_EQ(&l.spec(), &SOIL_MODELS()[i]);
        EXPECT_EQ(&get(r.key), &l.spec());
        EXPECT_EQ(&traits(r.key), &l.traits());
        EXPECT_EQ(&default_zero_fields(r.key), &l.default_zero_fields());
        EXPECT_EQ(listed(VORDA_NUMBERED_STRENGTHS(), r.key), l.zero_strength_is_error());
        // Counts entries where key and field list both agree. A law with such fields needs exactly
        // one; a law without them must not be stored with an empty list.
        const auto zeros = std::count_if(DEFAULT_ZEROS().begin(), DEFAULT_ZEROS().end(),
                                         [&](const auto& e) { return e.first == r.key && e.second == l.default_zero_fields(); });
        EXPECT_EQ(zeros, l.default_zero_fields().empty() ? 0 : 1);
    }
}

// The strength rules name fields by key: a key the law does not declare
// would be checked under its bare key as label, or never defaulted. An empty
// params map lacks every required strength, so the registry's check and the
// law's both name them all, in order.
TEST(SoilLaws, StrengthRulesNameDeclaredFields) {
    for (const SoilLaw* l : laws()) {
        SCOPED_TRACE(l->key());
        for (const auto& key : l->required_strengths()) EXPECT_TRUE(declares(*l, key)) << key;
        for (const auto& key : l->default_zero_fields()) EXPECT_TRUE(declares(*l, key)) << key;
        if (l->zero_strength_is_error()) {
            // A law that treats zero strength as an error must have at least one strength to
            // report.
            EXPECT_FALSE(l->required_strengths().empty());
        }
        const Map empty;
        const auto zero = zero_strength_findings(l->key(), empty);
        EXPECT_EQ(zero, l->zero_strength_findings(empty, "SI"));
        // Skipped only after the two checks have been compared, so this law still has to give the
        // same findings both ways; just the comparison with required_strengths() is left out.
        if (dynamic_cast<const PiedmontLaw*>(l)) continue;  // its strength is the field test's modulus
        std::vector<std::string> named;
        for (const auto& [key, label] : zero) named.push_back(key);
        EXPECT_EQ(named, l->required_strengths());
    }
}

TEST(SoilLaws, UnknownKeyHasNoLaw) {
    // The lookup is exact and case-sensitive, so "Soft_Clay" finds nothing although "soft_clay" is
    // listed.
    EXPECT_EQ(law("no_such_model"), nullptr);
    EXPECT_EQ(law(""), nullptr);
    EXPECT_EQ(law("Soft_Clay"), nullptr);
    // get() returns a reference and has no null to give, so it falls back to the first spec;
    // callers that must detect an unknown key need law() instead.
    EXPECT_EQ(&get("no_such_model"), &laws().front()->spec());
    EXPECT_NE(&traits("no_such_model"), &laws().front()->traits());
}

}  // namespace
}  // namespace kelvara::core::soil_models
