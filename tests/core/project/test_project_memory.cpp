// What a large project holds while it is read, written and kept: the value
// tree of its file and the records built from it stay within a small
// multiple of the file's size (a project of many load-test levels once took
// twenty times its file to open and save).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/records.h"
#include "support/heap_in_use.h"
#include "support/load_test_levels.h"

namespace kelvara::core::project {
namespace {

using kelvara::testing::heap_in_use;

struct Large {
    Large() {
        kelvara::testing::add_load_test_levels(project, 600);
        text = project_to_text(project);
    }
    Project project;
    std::string text;
};

double per_file_byte(double before, double after, const std::string& text) {
    return (after - before) / static_cast<double>(text.size());
}

TEST(ProjectMemory, TheValueTreeOfAFileHoldsAFewTimesItsText) {
    const Large large;
    const double before = heap_in_use();
    const Value read = from_json(large.text);
    const double held = per_file_byte(before, heap_in_use(), large.text);
    ASSERT_TRUE(read.is_map());
    EXPECT_LT(held, 4.0) << "bytes held by the parsed tree per byte of the file";
}

TEST(ProjectMemory, TheMapAProjectIsWrittenFromHoldsAFewTimesItsText) {
    const Large large;
    const double before = heap_in_use();
    const Value written(to_dict(large.project));
    const double held = per_file_byte(before, heap_in_use(), large.text);
    ASSERT_TRUE(written.is_map());
    EXPECT_LT(held, 4.0) << "bytes held by the project map per byte of the file";
}

TEST(ProjectMemory, AProjectBuiltFromItsFileHoldsLessThanTheFile) {
    const Large large;
    const Value read = from_json(large.text);
    const double before = heap_in_use();
    const Project built = from_dict(read);
    const double held = per_file_byte(before, heap_in_use(), large.text);
    ASSERT_EQ(built.load_test.points.size(), 600u);
    EXPECT_LT(held, 1.0) << "bytes held by the built project per byte of the file";
}

}  // namespace
}  // namespace kelvara::core::project
