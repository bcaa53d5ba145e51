// The load test's levels are shared by the project's copies until one is
// written, through the records' own access (the command language's paths,
// the file's reader) as well as the code that writes them directly.
#include "core/project/shared_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/project/project_file.h"
#include "core/project/records.h"
#include "core/project/reflect.h"
#include "core/project/same_saved.h"

namespace kelvara::core::project {
namespace {

Project with_levels(int n) {
    Project p;
    for (int i = 0; i < n; ++i) {
        LoadTestLevel level;
        level.x = 1.0 + i;
        level.moment.push_back({0.5, 2.0 * i});
        p.load_test.points.push_back(level);
    }
    return p;
}

TEST(SharedList, CopiesShareUntilOneIsWrittenAndTheWriterAloneChanges) {
    const Project original = with_levels(3);
    Project copy = original;
    EXPECT_TRUE(copy.load_test.points.shares_with(original.load_test.points));
    EXPECT_TRUE(same_saved(copy, original));

    copy.load_test.points.edit(1).x = 9.0;
    EXPECT_FALSE(copy.load_test.points.shares_with(original.load_test.points));
    EXPECT_EQ(static_cast<double>(original.load_test.points[1].x), 2.0);
    EXPECT_EQ(static_cast<double>(copy.load_test.points[1].x), 9.0);
    EXPECT_FALSE(same_saved(copy, original));

    // A list nobody else holds is written where it is.
    const LoadTestLevel* before = &copy.load_test.points[0];
    copy.load_test.points.edit(0).x = 7.0;
    EXPECT_EQ(&copy.load_test.points[0], before);

    copy.load_test.points.clear();
    EXPECT_TRUE(copy.load_test.points.empty());
    EXPECT_EQ(original.load_test.points.size(), 3u);
}

TEST(SharedList, ReadingThroughTheRecordsKeepsItSharedWritingMakesItTheWritersOwn) {
    const Project original = with_levels(2);
    Project copy = original;
    const FieldInfo& points = *Reflect<LoadTest>::info().field("points");

    const ConstRecordRef read(std::as_const(copy).load_test);
    EXPECT_EQ(points.count(read), 2u);
    const ConstRecordRef second = points.at(read, 1);
    EXPECT_EQ(Reflect<LoadTestLevel>::info().field("x")->get(second), Value(2.0));
    EXPECT_TRUE(points.get(read).is_list());
    EXPECT_TRUE(copy.load_test.points.shares_with(original.load_test.points));

    const RecordRef written = points.at(RecordRef(copy.load_test), 1);
    Reflect<LoadTestLevel>::info().field("x")->set(written, Value(5.0));
    EXPECT_FALSE(copy.load_test.points.shares_with(original.load_test.points));
    EXPECT_EQ(static_cast<double>(copy.load_test.points[1].x), 5.0);
    EXPECT_EQ(static_cast<double>(original.load_test.points[1].x), 2.0);
}

// Whether the levels were judged valid as they stand is the content's: the
// copies that share it share the mark, and any write forgets it.
TEST(SharedList, TheCheckedMarkGoesWithTheContentAndAWriteForgetsIt) {
    Project original = with_levels(2);
    EXPECT_FALSE(original.load_test.points.checked());
    const Project copy = original;
    copy.load_test.points.mark_checked();
    EXPECT_TRUE(original.load_test.points.checked());

    Project written = copy;
    written.load_test.points.edit(0).x = 3.0;  // shared: a list of its own, not judged
    EXPECT_FALSE(written.load_test.points.checked());
    EXPECT_TRUE(copy.load_test.points.checked());

    // A list nobody else holds forgets the mark when written in place.
    written.load_test.points.mark_checked();
    written.load_test.points.edit(1).x = 4.0;
    EXPECT_FALSE(written.load_test.points.checked());
    EXPECT_TRUE(Project{}.load_test.points.checked()) << "an empty list has nothing to judge";
}

TEST(SharedList, AProjectReadFromItsMapHoldsTheLevelsAsWritten) {
    const Project original = with_levels(4);
    const Project read = from_dict(Value(to_dict(original)));
    EXPECT_EQ(read.load_test.points.size(), 4u);
    EXPECT_EQ(read.load_test.points, original.load_test.points);
    EXPECT_EQ(project_to_text(read), project_to_text(original));
}

}  // namespace
}  // namespace kelvara::core::project
