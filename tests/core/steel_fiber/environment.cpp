// Every test of this program reads the shipped shape table, whichever runs
// alone: a section of any AISC type looks its name up, even an empty one.
#include <gtest/gtest.h>

#include <string>

#include "core/steel_shapes/shape_table.h"

namespace {

class ShapeTableEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        kelvara::core::steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
    }
};

[[maybe_unused]] ::testing::Environment* const kShapeTable = ::testing::AddGlobalTestEnvironment(new ShapeTableEnvironment);

}  // namespace
