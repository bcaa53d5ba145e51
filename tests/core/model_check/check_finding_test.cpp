/*
 * Checks the value type that carries one result of the model check: a level, a code, a message and
 * an optional hint. The tests cover its text form, its factories, its conversion to an ordered
 * map, and equality and hashing over all four fields, on which comparing and collecting findings
 * depend.
 */
#include "core/model_check/check_finding.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace kelvara::core::model_check {
namespace {

TEST(CheckFinding, TextFormIsUpperLevelCodeAndMessageWithoutHint) {
    const CheckFinding t("error", "PILE-LENGTH-ZERO", "The total pile length must be greater than zero.",
                   "Enter the pile length.");
    EXPECT_EQ(t.str(), "[ERROR] PILE-LENGTH-ZERO: The total pile length must be greater than zero.");
    std::ostringstream os;
    os << CheckFinding("warning", "LIQ-DEPTH", "M");
    EXPECT_EQ(os.str(), "[WARNING] LIQ-DEPTH: M");
}

TEST(CheckFinding, HintDefaultsToEmptyAndFactoriesSetTheLevel) {
    const CheckFinding t("warning", "X-1", "m");
    EXPECT_EQ(t.advice(), "");
    EXPECT_EQ(CheckFinding::error("A", "b", "c"), CheckFinding("error", "A", "b", "c"));
    EXPECT_EQ(CheckFinding::warning("A", "b"), CheckFinding("warning", "A", "b", ""));
    EXPECT_TRUE(CheckFinding::error("A", "b").is_error());
    EXPECT_TRUE(CheckFinding::warning("A", "b").is_warning());
}

TEST(CheckFinding, RecordHasTheFourKeysInOrderAndAnEmptyHint) {
    // The hint key is written even when no hint was given, so a reader of the record can rely on
    // all four keys being there.
    const Map m = FindingRecord(CheckFinding("warning", "MPHI-EPS003", "msg"));
    ASSERT_EQ(m.keys(), (std::vector<std::string>{"level", "code", "message", "hint"}));
    EXPECT_EQ(m.at("level"), Value("warning"));
    EXPECT_EQ(m.at("code"), Value("MPHI-EPS003"));
    EXPECT_EQ(m.at("message"), Value("msg"));
    EXPECT_EQ(m.at("hint"), Value(""));
    EXPECT_EQ(FindingRecord(CheckFinding("error", "A", "b", "h")).at("hint"), Value("h"));
}

TEST(CheckFinding, EqualityAndHashCoverAllFourFields) {
    const CheckFinding a("error", "A", "m", "h1");
    const CheckFinding b("error", "A", "m", "h2");
    EXPECT_NE(a, b);
    // The second element equals a and is dropped; b differs in the hint alone and stays, which
    // leaves two.
    std::unordered_set<CheckFinding> set{a, CheckFinding("error", "A", "m", "h1"), b};
    EXPECT_EQ(set.size(), 2u);
    std::unordered_map<CheckFinding, int> map;
    map[a] = 1;
    // This separately built but equal key must reach the entry stored under a, so the value
    // becomes 1 + 1 = 2. If equal findings hashed differently, a could stay at 1.
    map[CheckFinding("error", "A", "m", "h1")] += 1;
    EXPECT_EQ(map.at(a), 2);
    // The fields are not interchangeable: moving a text to another field
    // makes another finding.
    EXPECT_NE(CheckFinding("error", "A", "B"), CheckFinding("error", "B", "A"));
}

TEST(CheckFinding, FieldsCannotBeAssigned) {
    const CheckFinding t("error", "A", "m");
    // Checked at compile time, and decltype never evaluates the call, so no finding is built here.
    // An accessor returning a plain std::string would break the build too, since a temporary
    // string accepts assignment; a const reference does not.
    static_assert(!std::is_assignable_v<decltype(CheckFinding("e", "k", "p").level()), std::string>);
    static_assert(!std::is_assignable_v<decltype(CheckFinding("e", "k", "p").code()), std::string>);
    static_assert(!std::is_assignable_v<decltype(CheckFinding("e", "k", "p").message()), std::string>);
    static_assert(!std::is_assignable_v<decltype(CheckFinding("e", "k", "p").advice()), std::string>);
    EXPECT_EQ(t.level(), "error");
}

}  // namespace
}  // namespace kelvara::core::model_check
