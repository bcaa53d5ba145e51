/*
 * Builds the complete set of soil laws and gives two further orders in which some of them are
 * listed. make_laws() creates a fresh object per law and hands ownership to the caller, whereas
 * the two order functions return references to lists that live as long as the program. The three
 * sequences are independent: iso_clay is sixth among the laws, ninth in the default-zeros order
 * and last in the numbered-strengths order.
 */
#include "core/soil_models/laws/law_list.h"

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

namespace kelvara::core::soil_models::law_classes {

// The position of a push_back is the law's place in the model list, so moving a line reorders that
// list. A new law needs its header above and one line here.
std::vector<std::unique_ptr<SoilLaw>> make_laws() {
    // The elements are pushed one by one because unique_ptr cannot be copied out of an initializer
    // list.
    std::vector<std::unique_ptr<SoilLaw>> out;
    out.push_back(std::make_unique<SoftClayLaw>());
    out.push_back(std::make_unique<ApiSoftClayJLaw>());
    out.push_back(std::make_unique<StiffClayFreeWaterLaw>());
    out.push_back(std::make_unique<StiffClayNoFreeWaterLaw>());
    out.push_back(std::make_unique<ModifiedStiffClayLaw>());
    out.push_back(std::make_unique<IsoClayLaw>());
    out.push_back(std::make_unique<SandReeseLaw>());
    out.push_back(std::make_unique<ApiSandLaw>());
    out.push_back(std::make_unique<SmallStrainSandLaw>());
    out.push_back(std::make_unique<LiquefiedSandLaw>());
    out.push_back(std::make_unique<LiquefiedSandHybridLaw>());
    out.push_back(std::make_unique<WeakRockLaw>());
    out.push_back(std::make_unique<StrongRockLaw>());
    out.push_back(std::make_unique<PiedmontLaw>());
    out.push_back(std::make_unique<MassiveRockLaw>());
    out.push_back(std::make_unique<LoessLaw>());
    out.push_back(std::make_unique<SiltCementedLaw>());
    out.push_back(std::make_unique<CalcareousRockLaw>());
    out.push_back(std::make_unique<CalcareousSandLaw>());
    out.push_back(std::make_unique<ElasticSubgradeLaw>());
    out.push_back(std::make_unique<UserPyLaw>());
    return out;
}

// clang-format off
const std::vector<std::string_view>& default_zeros_order() {
    // Built on the first call and shared afterwards, so callers may keep the reference. The keys
    // must be spelt as in each law's law_spec, for example "mod_stiff_clay_nfw" and not the class
    // name.
    static const std::vector<std::string_view> keys{
        "soft_clay", "api_soft_clay_j", "stiff_clay_fw", "stiff_clay_nfw", "mod_stiff_clay_nfw", "sand_reese",
        "api_sand", "silt_cemented", "iso_clay", "calcareous_rock", "calcareous_sand",
    };
    return keys;
}

const std::vector<std::string_view>& numbered_strengths_order() {
    // Not a reordering of the list above: small_strain_sand and weak_rock appear here alone, and
    // mod_stiff_clay_nfw appears there alone. sand_reese is third here and sixth there.
    static const std::vector<std::string_view> keys{
        "api_sand", "small_strain_sand", "sand_reese", "soft_clay", "api_soft_clay_j", "stiff_clay_nfw",
        "stiff_clay_fw", "weak_rock", "silt_cemented", "calcareous_rock", "calcareous_sand", "iso_clay",
    };
    return keys;
}
// clang-format on

}  // namespace kelvara::core::soil_models::law_classes
