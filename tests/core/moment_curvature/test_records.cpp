/*
 * Pins the value and copy behaviour of the section, concrete, point and strand records. A section
 * built from its fields derives missing depths and starts without cached areas, whereas a direct
 * copy shares whatever maps its source holds at that moment. The order of copying and computing
 * therefore decides what is shared, and the concrete's held spall-free copy follows the same
 * split.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/slices.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

FiberSectionFields plain(double h) {
    FiberSectionFields f;
    f.h = h;
    f.width_of = WidthFn([](double) { return 1.0; });
    return f;
}

TEST(FiberSection, DerivedFieldsFillOnlyExactZeros) {
    const FiberSection a(plain(2.0));
    EXPECT_EQ(a.centroid, 1.0);
    EXPECT_EQ(a.c_tens, 1.0);
    EXPECT_EQ(a.conc_tens_edge, 2.0);
    FiberSectionFields f = plain(2.0);
    // Negative zero compares equal to zero, so it is replaced by h / 2 = 1.0, while 1e-12 stays:
    // the test for a missing value is exact, without a tolerance.
    f.centroid = -0.0;
    f.c_tens = 1e-12;
    f.conc_tens_edge = -1.0;
    const FiberSection b(f);
    EXPECT_EQ(b.centroid, 1.0);
    EXPECT_EQ(b.c_tens, 1e-12);
    EXPECT_EQ(b.conc_tens_edge, -1.0);
}

TEST(FiberSection, ListDefaultsAreNotShared) {
    FiberSection a(plain(1.0));
    const FiberSection b(plain(1.0));
    a.steel_tubes.push_back({});
    a.bar_shift.push_back(0.1);
    EXPECT_TRUE(b.steel_tubes.empty());
    EXPECT_TRUE(b.bar_shift.empty());
    EXPECT_TRUE(b.strand_shift_bar.empty());
}

// A shallow copy shares the maps its source holds; a copy with changes
// starts without any; a map created after the copy is not shared.
TEST(FiberSection, CopiesShareOrDropCaches) {
    const FiberSection src = rect_section(1.0, 2.0, {});
    const FiberSection early(src);
    // Computing areas attaches a map to src although src is const. The early copy must be made
    // before this line and the shallow one after it, or the checks below lose their meaning.
    const auto triple = slice_areas(src, 10);
    const FiberSection shallow(src);
    EXPECT_EQ(shallow.area_cache(false), src.area_cache(false));
    EXPECT_EQ(slice_areas(shallow, 10), triple);
    EXPECT_EQ(early.area_cache(false), nullptr);
    FiberSectionFields f = src.fields();
    f.prestrain = -0.005;
    const FiberSection changed(f);
    EXPECT_EQ(changed.area_cache(false), nullptr);
    EXPECT_EQ(changed.centroid, 1.0);
    // A builder may attach one map to sections of identical content.
    const FiberSection twin = rect_section(1.0, 2.0, {});
    // Attaching hands back the shared map itself, so the equality compares identity, not content.
    EXPECT_EQ(twin.attach(src.area_cache()), src.area_cache(false));
    EXPECT_EQ(slice_areas(twin, 10), triple);
}

TEST(FiberSection, PointFlagTravelsWithTheShallowCopyOnly) {
    FiberSection s = rect_section(1.0, 2.0, {});
    s.cfcc_cut_at_stored_depth = true;
    EXPECT_TRUE(FiberSection(s).cfcc_cut_at_stored_depth);
    // The flag lives on the section and not in its fields, so rebuilding from fields() resets it.
    EXPECT_FALSE(FiberSection(s.fields()).cfcc_cut_at_stored_depth);
}

TEST(Concrete, SpallFreeCopyIsMadeOnceAndHeld) {
    Concrete c = test::concrete(4000.0);
    c.spall = true;
    const auto u1 = moment_curvature::detail::unspalled(c);
    const auto u2 = moment_curvature::detail::unspalled(c);
    // These are pointers: the second call must return the held object, not an equal new one.
    EXPECT_EQ(u1, u2);
    EXPECT_FALSE(u1->spall);
    EXPECT_TRUE(c.spall);
    EXPECT_EQ(u1->eps_r, c.eps_r);
    const Concrete plain = test::concrete(4000.0);
    // Even this concrete, on which the test sets no spall, gets a separate object rather than a
    // pointer to the caller's own.
    EXPECT_NE(moment_curvature::detail::unspalled(plain).get(), &plain);
    // A shallow copy carries the held copy; a copy with changes does not.
    EXPECT_EQ(Concrete(c).intact_copy(), u1);
    EXPECT_EQ(Concrete(c.fields()).intact_copy(), nullptr);
}

TEST(MPhiPoint, TheLastFiveFieldsDefault) {
    const MPhiPoint p{1e-5, 100.0, 1e7, 3.0, 3e-5, -1e-5};
    EXPECT_TRUE(p.converged);
    EXPECT_EQ(p.eps_steel, 0.0);
    EXPECT_EQ(p.sig_conc, 0.0);
    EXPECT_EQ(p.sig_conf, 0.0);
    EXPECT_EQ(p.sig_steel, 0.0);
    EXPECT_FALSE(p.cracked);
}

TEST(Strand, ConvNeverStaysAtOne) {
    for (const char* u : {"SI", "US", "", "x"}) EXPECT_NE(test::strand(270.0, "strand", u)->conv, 1.0) << u;
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
