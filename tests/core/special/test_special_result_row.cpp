/*
 * Checks that a table row acts as a plain list of values while carrying named extra columns beside
 * it. Equality, hashing and ordering read the values only, so rows that differ just in their
 * extras are interchangeable in sets and comparisons. Extras are reached by name, and splitting a
 * row into parts and rebuilding it must preserve both halves.
 */
#include "core/special/special_result_row.h"

#include <gtest/gtest.h>

#include <array>
#include <unordered_set>

#include "core/base/errors.h"

namespace kelvara::core::special {
namespace {

TEST(SpecialRow, BehavesAsItsValues) {
    const SpecialResultRow a(List{1.0, 2.0, 3.0, 4.0});
    EXPECT_EQ(a.size(), 4u);
    EXPECT_TRUE(a.extras().empty());
    EXPECT_TRUE(a == (List{1.0, 2.0, 3.0, 4.0}));
    // The reference extends the life of the temporary array, so the bound names stay valid to the
    // end of the test.
    const auto& [l, y, m, v] = std::array{a[0], a[1], a[2], a[3]};
    EXPECT_EQ(l, Value(1.0));
    EXPECT_EQ(v, Value(4.0));

    auto case_result = std::make_shared<const runs::LoadCaseResult>(runs::LoadCaseResult{.index = 3});
    const SpecialResultRow b(List{1.0, 2.0, 3.0, 4.0}, {{"slope", Value(0.1)}, {"hasil", case_result}});
    const SpecialResultRow c(List{1.0, 2.0, 3.0, 4.0}, {{"vmax", Value(9.0)}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(std::hash<SpecialResultRow>{}(b), std::hash<SpecialResultRow>{}(c));
    std::unordered_set<SpecialResultRow> set{a, b, c};
    // The three rows collapse into one because equal rows also hash alike; hashing the extras
    // would break this.
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(a, SpecialResultRow(List{1.0, 2.0, 3.0, 5.0}));
    EXPECT_TRUE(a < SpecialResultRow(List{1.0, 2.0, 3.0, 5.0}));
    // When the leading values are equal, the shorter row sorts first.
    EXPECT_TRUE(SpecialResultRow(List{1.0, 2.0}) < a);
    // Text and numbers have no order between them, so the comparison throws.
    EXPECT_THROW((void)(SpecialResultRow(List{"a"}) < SpecialResultRow(List{1.0})), TypeError);

    ASSERT_TRUE(b.get_extra("hasil"));
    EXPECT_EQ(std::get<std::shared_ptr<const runs::LoadCaseResult>>(*b.get_extra("hasil"))->index, 3);
    EXPECT_EQ(std::get<Value>(*b.get_extra("slope")), Value(0.1));
    EXPECT_FALSE(b.get_extra("z_vmax"));
}

TEST(SpecialRow, CopiesKeepASeparateExtraMap) {
    const SpecialResultRow a(List{1.0, true, "x"}, {{"z_mmax", Value(2.5)}, {"converged", Value(true)}});
    auto [values, extras] = a.to_parts();
    SpecialResultRow b = special::detail::make_special_row(values, extras);
    EXPECT_EQ(b, a);
    // The extras keep their insertion order through the round trip.
    ASSERT_EQ(b.extras().size(), 2u);
    EXPECT_EQ(b.extras()[0].first, "z_mmax");
    EXPECT_EQ(b.extras()[1].first, "converged");
    SpecialResultRow c = a;
    c = special::detail::make_special_row(c.values(), {});
    EXPECT_TRUE(c.extras().empty());
    // Replacing the copy leaves the source row's extras in place.
    EXPECT_EQ(a.extras().size(), 2u);
    // A row without extra columns comes back with an empty map.
    auto [n2, e2] = SpecialResultRow(List{1.0}).to_parts();
    EXPECT_TRUE(special::detail::make_special_row(n2, e2).extras().empty());
}

}  // namespace
}  // namespace kelvara::core::special
