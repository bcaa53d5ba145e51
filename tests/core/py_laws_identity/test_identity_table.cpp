// The comparison of the identity tables with their golden files: each kind
// of disagreement is named with its label and quantity, so a failing table
// says which law and setting moved.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "identity_table.h"

namespace kelvara::core::identity_table {
namespace {

// The golden profile table read back as records.
std::vector<Record> golden_records() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/py_laws_identity/profiles.tsv");
    std::vector<Record> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        Record r{line.substr(0, tab), {}};
        std::istringstream fields(line.substr(tab + 1));
        std::string item;
        while (fields >> item) {
            const auto eq = item.find('=');
            r.quantities.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
        out.push_back(std::move(r));
    }
    return out;
}

TEST(IdentityTableCompare, NamesEveryDisagreementByLabelAndQuantity) {
    std::vector<Record> records = golden_records();
    ASSERT_GE(records.size(), 3u);
    EXPECT_TRUE(compare_with_golden(records, "profiles.tsv").empty());

    const std::string changed = records[0].label, dropped = records[1].label;
    records[0].quantities[2].second += "0";
    records[0].quantities.pop_back();
    records[0].quantities.emplace_back("extra", "00000000");
    records.erase(records.begin() + 1);
    records.push_back(Record{"unknown setting", {{"pu", "00000000"}}});

    const std::vector<std::string> diffs = compare_with_golden(records, "profiles.tsv");
    const std::vector<std::string> expected{
        changed + ": " + golden_records()[0].quantities[2].first + " differs",
        changed + ": extra is new (not in the golden line)",
        changed + ": " + golden_records()[0].quantities.back().first + " is no longer produced",
        "unknown setting: no golden line",
        dropped + ": golden line without a record",
    };
    EXPECT_EQ(diffs, expected);
}

TEST(IdentityTableCompare, HashesTellBitPatternsApart) {
    // +0.0 and -0.0 compare equal as doubles; the table must still see the sign.
    EXPECT_NE(Hasher{}.add(0.0).hex(), Hasher{}.add(-0.0).hex());
    EXPECT_NE(Hasher{}.add(1.0).hex(), Hasher{}.add(std::nextafter(1.0, 2.0)).hex());
    EXPECT_EQ(Hasher{}.add(0.1 + 0.2).hex(), Hasher{}.add(0.30000000000000004).hex());
    // Text is length-prefixed: the split between two texts counts.
    EXPECT_NE(Hasher{}.add(std::string_view("ab")).add(std::string_view("c")).hex(),
              Hasher{}.add(std::string_view("a")).add(std::string_view("bc")).hex());
}

}  // namespace
}  // namespace kelvara::core::identity_table
