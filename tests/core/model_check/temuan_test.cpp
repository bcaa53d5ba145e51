/*
 * Checks a finding of four texts (level, code, message, hint) as a plain value: how it prints, how
 * it turns into a record, how it compares and hashes, and that its fields cannot be assigned.
 * Findings from the constructor are held against what the error and warning factories, the record
 * function and the stream operator give. The tests share no state, so their order does not matter.
 */
#include "core/model_check/temuan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace kelvara::core::model_check {
namespace {

TEST(Temuan, TextFormIsUpperLevelCodeAndMessageWithoutHint) {
    const Temuan t("error", "PILE-LENGTH-ZERO", "The total pile length must be greater than zero.",
                   "Enter the pile length.");
    EXPECT_EQ(t.str(), "[ERROR] PILE-LENGTH-ZERO: The total pile length must be greater than zero.");
    std::ostringstream os;
    os << Temuan("warning", "LIQ-DEPTH", "M");
    EXPECT_EQ(os.str(), "[WARNING] LIQ-DEPTH: M");
}

TEST(Temuan, HintDefaultsToEmptyAndFactoriesSetTheLevel) {
    const Temuan t("warning", "X-1", "m");
    EXPECT_EQ(t.saran(), "");
    EXPECT_EQ(Temuan::error("A", "b", "c"), Temuan("error", "A", "b", "c"));
    EXPECT_EQ(Temuan::warning("A", "b"), Temuan("warning", "A", "b", ""));
    EXPECT_TRUE(Temuan::error("A", "b").is_error());
    EXPECT_TRUE(Temuan::warning("A", "b").is_warning());
}

TEST(Temuan, RecordHasTheFourKeysInOrderAndAnEmptyHint) {
    const Map m = FindingRecord(Temuan("warning", "MPHI-EPS003", "msg"));
    ASSERT_EQ(m.keys(), (std::vector<std::string>{"level", "code", "message", "hint"}));
    EXPECT_EQ(m.at("level"), Value("warning"));
    EXPECT_EQ(m.at("code"), Value("MPHI-EPS003"));
    EXPECT_EQ(m.at("message"), Value("msg"));
    EXPECT_EQ(m.at("hint"), Value(""));
    EXPECT_EQ(FindingRecord(Temuan("error", "A", "b", "h")).at("hint"), Value("h"));
}

TEST(Temuan, EqualityAndHashCoverAllFourFields) {
    const Temuan a("error", "A", "m", "h1");
    const Temuan b("error", "A", "m", "h2");
    EXPECT_NE(a, b);
    // The first two entries are equal and b differs by its hint alone, so two remain of three; a
    // hash or comparison that left out the hint's difference would give one.
    std::unordered_set<Temuan> set{a, Temuan("error", "A", "m", "h1"), b};
    EXPECT_EQ(set.size(), 2u);
    std::unordered_map<Temuan, int> map;
    map[a] = 1;
    // An equal key built anew must find the entry that a made, which turns its 1 into 2.
    map[Temuan("error", "A", "m", "h1")] += 1;
    EXPECT_EQ(map.at(a), 2);
    // The fields are not interchangeable: moving a text to another field
    // makes another finding.
    EXPECT_NE(Temuan("error", "A", "B"), Temuan("error", "B", "A"));
}

TEST(Temuan, FieldsCannotBeAssigned) {
    const Temuan t("error", "A", "m");
    // The accessor is called on a temporary on purpose: a std::string returned by value would
    // still accept an assignment, so it would fail this check just as a mutable reference would.
    static_assert(!std::is_assignable_v<decltype(Temuan("e", "k", "p").level()), std::string>);
    static_assert(!std::is_assignable_v<decltype(Temuan("e", "k", "p").kode()), std::string>);
    static_assert(!std::is_assignable_v<decltype(Temuan("e", "k", "p").pesan()), std::string>);
    static_assert(!std::is_assignable_v<decltype(Temuan("e", "k", "p").saran()), std::string>);
    EXPECT_EQ(t.level(), "error");
}

}  // namespace
}  // namespace kelvara::core::model_check
