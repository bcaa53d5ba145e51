#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/convert/converter.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::convert {
namespace {

// Every quantity the registries name must be one the converter knows: a new
// section or soil material converts without a single unclassified entry.
TEST(RegistryConversion, DefaultsConvertWithoutReports) {
    for (const char* units : {"SI", "US"}) {
        const char* to = units == std::string("SI") ? "US" : "SI";
        for (const TypeSpec& t : sections::SECTION_TYPES()) {
            Section sec;
            sec.type_key = t.key;
            sec.params = sections::default_params(t.key, units);
            Unclassified unc;
            ProjectConverter(units, to, unc).section(sec, "sections[0]");
            EXPECT_TRUE(unc.empty()) << t.key << ": " << unc.front();
        }
        for (const TypeSpec& m : soil_models::SOIL_MODELS()) {
            SoilMaterial s;
            s.model_key = m.key;
            s.params = soil_models::default_params(m.key);
            Unclassified unc;
            ProjectConverter(units, to, unc).soil(s, "soils[0]");
            EXPECT_TRUE(unc.empty()) << m.key << ": " << unc.front();
        }
    }
}

}  // namespace
}  // namespace kelvara::core::convert
