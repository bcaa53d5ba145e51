/*
 * Writes the traits of each law as one line of text and compares it with a table of expected
 * lines, so a trait gained or lost shows up as a text difference. held() builds the line from the
 * traits that differ from their defaults, and ROWS holds the expected one for each model in list
 * order. Optional limits enter the line by name alone, which is why a separate test reads their
 * numbers. A trait newly added to LawTraits needs its own line in held() before the table can
 * notice it. The remaining tests cover keys outside the list and the law that stands in for others
 * in layering.
 */
#include "core/soil_models/traits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models {

namespace {

// Every trait a law holds, by name, in declaration order; a field set to its
// default is left out, so the list is the whole row.
std::string held(const LawTraits& t) {
    std::vector<std::string> out;
    // Appends to out by reference, so the order of the calls below is the order of the words in
    // the result. Moving a call changes the text and breaks the rows that hold both words.
    auto yes = [&out](bool b, const char* name) {
        if (b) out.emplace_back(name);
    };
    yes(t.is_rock, "is_rock");
    yes(t.strength_is_hoek_brown, "strength_is_hoek_brown");
    // A trait that carries text is written as name=value, so a wrong value fails as well as a
    // missing one: weak_rock must give "rock_boundary_strength=qu", massive_rock
    // "rock_boundary_strength=sci".
    if (!t.rock_boundary_strength.empty()) out.push_back("rock_boundary_strength=" + std::string(t.rock_boundary_strength));
    yes(t.ends_layering, "ends_layering");
    yes(t.keeps_actual_top, "keeps_actual_top");
    yes(t.omitted_from_layering_sum, "omitted_from_layering_sum");
    // The enumerators are tested one by one. LayeringProxy::none matches neither line and so
    // leaves no word, like any other default.
    yes(t.layering_proxy == LayeringProxy::strengthless_silt, "layering_proxy=strengthless_silt");
    yes(t.layering_proxy == LayeringProxy::silt_from_rock, "layering_proxy=silt_from_rock");
    yes(t.equivalent_depth_vectorised, "equivalent_depth_vectorised");
    yes(t.is_linear_elastic, "is_linear_elastic");
    yes(t.is_liquefied, "is_liquefied");
    yes(t.liquefied_by_depth_only, "liquefied_by_depth_only");
    yes(t.is_frictional, "is_frictional");
    yes(t.friction_with_cohesion, "friction_with_cohesion");
    yes(t.sand_friction_family, "sand_friction_family");
    yes(t.stiffness_from_shear_modulus, "stiffness_from_shear_modulus");
    yes(t.wedge_reads_mean_unit_weight, "wedge_reads_mean_unit_weight");
    yes(t.takes_wedge_cohesion, "takes_wedge_cohesion");
    yes(t.averages_at_boundary, "averages_at_boundary");
    yes(t.is_layering_proxy, "is_layering_proxy");
    yes(t.boundary_cohesion_from_qu, "boundary_cohesion_from_qu");
    yes(t.xr_from_rock_stack_top, "xr_from_rock_stack_top");
    yes(t.initial_modulus_from_pile_ei, "initial_modulus_from_pile_ei");
    yes(t.takes_profile_context, "takes_profile_context");
    yes(t.pi_given_as_class, "pi_given_as_class");
    yes(t.is_user_curve, "is_user_curve");
    yes(t.multipliers_keep_basis, "multipliers_keep_basis");
    yes(t.unmoved_by_soil_movement, "unmoved_by_soil_movement");
    yes(t.movement_without_force, "movement_without_force");
    // For the optional limits only their presence is written; the numbers inside are compared in
    // CheckLimitsAreExact.
    yes(t.soft_clay_cu_maximum.has_value(), "soft_clay_cu_maximum");
    yes(t.soft_clay_warning_watches_strong_cu, "soft_clay_warning_watches_strong_cu");
    yes(t.strong_cu_draws_soft_clay_warning.has_value(), "strong_cu_draws_soft_clay_warning");
    yes(t.qu_vuggy_test_data_range.has_value(), "qu_vuggy_test_data_range");
    yes(t.qu_calcareous_limits.has_value(), "qu_calcareous_limits");
    yes(t.at_most_ten_cycles, "at_most_ten_cycles");
    yes(t.lacks_initial_stiffness, "lacks_initial_stiffness");
    // The words and the code form one entry joined by a colon, as in "API sand:API-KPHI". The code
    // is written only when the words are there.
    if (!t.default_k_soil_words.empty())
        out.push_back("default_k_soil_words=" + std::string(t.default_k_soil_words) + ":" + std::string(t.default_k_phi_code));
    if (!t.name_over_massive_rock.empty()) out.push_back("name_over_massive_rock=" + std::string(t.name_over_massive_rock));
    // Writes a list as one entry with commas and no spaces, in stored order: the keys e, alpha and
    // Cu become "archived_param_keys=e,alpha,Cu". An empty list writes nothing.
    auto listed = [&out](const std::vector<std::string_view>& keys, const char* name) {
        if (keys.empty()) return;
        std::string s = std::string(name) + "=";
        // The comma goes before each key but the first, so none trails at the end.
        for (std::size_t i = 0; i < keys.size(); ++i) s += (i ? "," : "") + std::string(keys[i]);
        out.push_back(s);
    };
    listed(t.advisory_limit_fields, "advisory_limit_fields");
    listed(t.archived_param_keys, "archived_param_keys");
    // Joins the entries with single spaces. Some values contain spaces themselves, such as
    // "liquefied sand (hybrid)", so the line is meant to be compared whole and not split back into
    // words.
    std::string s;
    for (const auto& n : out) s += (s.empty() ? "" : " ") + n;
    return s;
}

// The traits text must match the output of held() character for character, including word order
// and single spaces.
struct Row {
    const char* key;
    const char* traits;
};

// The truth the layering, the model building, the runs, the conversion and
// the model check rely on, one row per model in list order.
// clang-format off
const Row ROWS[] = {
    {"soft_clay",             "wedge_reads_mean_unit_weight averages_at_boundary soft_clay_cu_maximum"},
    {"api_soft_clay_j",       "wedge_reads_mean_unit_weight averages_at_boundary soft_clay_warning_watches_strong_cu"},
    {"stiff_clay_fw",         "wedge_reads_mean_unit_weight takes_wedge_cohesion averages_at_boundary strong_cu_draws_soft_clay_warning"},
    {"stiff_clay_nfw",        "wedge_reads_mean_unit_weight averages_at_boundary"},
    {"mod_stiff_clay_nfw",    "wedge_reads_mean_unit_weight averages_at_boundary"},
    {"iso_clay",              "averages_at_boundary takes_profile_context pi_given_as_class"},
    {"sand_reese",            "equivalent_depth_vectorised is_frictional sand_friction_family wedge_reads_mean_unit_weight averages_at_boundary default_k_soil_words=sand:SAND-KPHI"},
    {"api_sand",              "is_frictional sand_friction_family wedge_reads_mean_unit_weight averages_at_boundary default_k_soil_words=API sand:API-KPHI"},
    {"small_strain_sand",     "is_frictional stiffness_from_shear_modulus wedge_reads_mean_unit_weight averages_at_boundary advisory_limit_fields=a,b archived_param_keys=e,alpha,Cu"},
    {"liquefied_sand",        "keeps_actual_top is_liquefied liquefied_by_depth_only multipliers_keep_basis"},
    {"liquefied_sand_hybrid", "keeps_actual_top is_liquefied averages_at_boundary multipliers_keep_basis name_over_massive_rock=liquefied sand (hybrid)"},
    {"weak_rock",             "is_rock rock_boundary_strength=qu ends_layering xr_from_rock_stack_top multipliers_keep_basis advisory_limit_fields=krm"},
    {"strong_rock",           "is_rock ends_layering unmoved_by_soil_movement qu_vuggy_test_data_range"},
    {"piedmont",              "ends_layering keeps_actual_top movement_without_force name_over_massive_rock=Piedmont residual soil"},
    {"massive_rock",          "is_rock strength_is_hoek_brown rock_boundary_strength=sci ends_layering initial_modulus_from_pile_ei movement_without_force"},
    {"loess",                 "keeps_actual_top omitted_from_layering_sum movement_without_force at_most_ten_cycles lacks_initial_stiffness"},
    {"silt_cemented",         "is_frictional friction_with_cohesion wedge_reads_mean_unit_weight averages_at_boundary is_layering_proxy"},
    {"calcareous_rock",       "layering_proxy=silt_from_rock boundary_cohesion_from_qu qu_calcareous_limits"},
    {"calcareous_sand",       "keeps_actual_top layering_proxy=strengthless_silt"},
    {"elastic_subgrade",      "is_linear_elastic"},
    {"user_py",               "keeps_actual_top is_user_curve"},
};
// clang-format on

TEST(SoilLawTraits, EachModelAnswersItsRowInListOrder) {
    const auto& models = SOIL_MODELS();
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(models.size(), std::size(ROWS));
    for (std::size_t i = 0; i < models.size(); ++i) {
        SCOPED_TRACE(ROWS[i].key);
        EXPECT_EQ(models[i].key, ROWS[i].key);
        // Traits are looked up by the row's key and not by position, so a model out of place fails
        // on its key above while its traits are still compared with the right row.
        EXPECT_EQ(held(traits(ROWS[i].key)), ROWS[i].traits);
    }
}

// The limits the model check's soil warnings read from the laws, to the last
// bit: the soft-clay cohesion maximum, the 200 kPa stiff-clay cohesion beside
// an API soft clay, the vuggy limestone and the calcareous rock qu ranges.
TEST(SoilLawTraits, CheckLimitsAreExact) {
    struct Case {
        const char* name;
        double got, want;
    };
    const LawTraits& soft = traits("soft_clay");
    const LawTraits& fw = traits("stiff_clay_fw");
    const LawTraits& vuggy = traits("strong_rock");
    const LawTraits& calc = traits("calcareous_rock");
    // Reading through an empty optional is undefined, so all four are tested first and a missing
    // limit ends the test here.
    ASSERT_TRUE(soft.soft_clay_cu_maximum && fw.strong_cu_draws_soft_clay_warning && vuggy.qu_vuggy_test_data_range &&
                calc.qu_calcareous_limits);
    // The two unit systems are stored as separate numbers and not always converted from each
    // other. The upper vuggy limit, 5000 psi, is the full conversion 34473.786 kPa, but the lower
    // one, 1000 psi, is rounded from 6894.757 to 6895. Likewise 500 kPa is about 72.5 psi and is
    // held as 72. Computing one side from the other would break these rows.
    const Case cases[] = {
        {"soft cu max SI", soft.soft_clay_cu_maximum->at("SI"), 59.850323725},
        {"soft cu max US", soft.soft_clay_cu_maximum->at("US"), 8.680555555555555},
        {"strong stiff cu SI", fw.strong_cu_draws_soft_clay_warning->at("SI"), 200.0},
        {"strong stiff cu US", fw.strong_cu_draws_soft_clay_warning->at("US"), 29.007547546041845},
        {"vuggy SI lo", vuggy.qu_vuggy_test_data_range->at("SI").lo, 6895.0},
        {"vuggy SI hi", vuggy.qu_vuggy_test_data_range->at("SI").hi, 34473.786465841804},
        {"vuggy US lo", vuggy.qu_vuggy_test_data_range->at("US").lo, 1000.0},
        {"vuggy US hi", vuggy.qu_vuggy_test_data_range->at("US").hi, 5000.0},
        {"calcareous SI lo", calc.qu_calcareous_limits->at("SI").lo, 500.0},
        {"calcareous SI hi", calc.qu_calcareous_limits->at("SI").hi, 5000.0},
        {"calcareous US lo", calc.qu_calcareous_limits->at("US").lo, 72.0},
        {"calcareous US hi", calc.qu_calcareous_limits->at("US").hi, 726.0},
    };
    // EXPECT_EQ on doubles allows no tolerance; a difference in the last bit fails.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    // Unit names are case-sensitive, and a name that is not stored throws instead of falling back
    // to a default system.
    EXPECT_THROW((void)soft.soft_clay_cu_maximum->at("si"), KeyError);
}

// The model list falls back to its first model for a key it does not know;
// the traits must not, or every unknown key would answer as soft clay.
TEST(SoilLawTraits, AKeyThatNamesNoModelHasNoTrait) {
    // Near misses on purpose: wrong capitals, a trailing space and a shortened form of
    // "silt_cemented". None may be trimmed, folded or matched by prefix.
    for (const char* key : {"", "unknown", "Sand_Reese", "sand_reese ", "silt"}) {
        SCOPED_TRACE(key);
        // An empty line means that held() found no trait away from its default.
        EXPECT_EQ(held(traits(key)), "");
    }
}

// The layering proxy is a model of the list, not one that answers the proxy
// question again.
TEST(SoilLawTraits, TheLayeringProxyIsAListedModelWithoutAProxy) {
    const SoilLaw& proxy = layering_proxy_law();
    // Compares addresses, so the proxy has to be the very object the registry hands out for that
    // key and not a second instance.
    EXPECT_EQ(law(proxy.key()), &proxy);
    // If the proxy named a proxy of its own, one replacement would not settle which law to use.
    EXPECT_EQ(proxy.traits().layering_proxy, LayeringProxy::none);
}

}  // namespace

}  // namespace kelvara::core::soil_models
