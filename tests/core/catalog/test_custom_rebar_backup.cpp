// A change that may replace a damaged catalogue: the damaged bytes are
// moved to a backup beside it first, earlier backups are never overwritten,
// and a readable catalogue reaches the change as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/catalog/custom_rebar.h"
#include "core/catalog/settings_dir.h"

namespace kelvara::core::catalog {
namespace {

// Adds a reader that takes any path, so that backups can be compared byte for byte; the inherited
// file(), write_file() and read_file() deal with the catalogue itself.
class CustomRebarBackup : public testing::SettingsDirTest {
protected:
    std::string read(const std::string& path) const {
        // Binary mode keeps line ends as stored. A file that cannot be opened reads as an empty
        // string, so a lost backup fails the comparison.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

Value custom_rebar_backup_bar(const char* name, double area) {
    return Value(Map{{"name", name}, {"od_in", 1.0}, {"id_in", 0.0}, {"area_in2", area}, {"area_manual", true}});
}

TEST_F(CustomRebarBackup, ReadableCatalogueReachesTheChangeWithoutBackup) {
    save_custom_rebar(List{custom_rebar_backup_bar("A", 0.5)});
    // Starts as true, so a change that is never called fails the check below as surely as one told
    // of damage.
    bool seen_damaged = true;
    const CatalogueReplacement r = update_custom_rebar_keeping_damaged([&](List rows, bool damaged) {
        seen_damaged = damaged;
        EXPECT_EQ(rows.size(), 1u);
        rows.push_back(custom_rebar_backup_bar("B", 0.7));
        return rows;
    });
    EXPECT_FALSE(seen_damaged);
    EXPECT_FALSE(r.backup_path);
    EXPECT_EQ(load_custom_rebar().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file() + ".damaged"));
}

TEST_F(CustomRebarBackup, DamagedBytesAreKeptAndNeverOverwritten) {
    write_file("[{\"name\": \"A\", broken");
    const CatalogueReplacement first = update_custom_rebar_keeping_damaged([](List rows, bool damaged) {
        EXPECT_TRUE(damaged);
        EXPECT_TRUE(rows.empty());
        return List{custom_rebar_backup_bar("New", 0.2)};
    });
    // ASSERT stops the test here, because reading an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(first.backup_path);
    EXPECT_EQ(*first.backup_path, file() + ".damaged");
    EXPECT_EQ(read(*first.backup_path), "[{\"name\": \"A\", broken");
    EXPECT_EQ(load_custom_rebar().size(), 1u);
    EXPECT_FALSE(custom_rebar_error());

    // Damages the file a second time while ".damaged" is taken: the new bytes must go to
    // ".damaged-2" and the first backup must keep its own.
    write_file("not json either");
    const CatalogueReplacement second =
        update_custom_rebar_keeping_damaged([](List, bool) { return List{custom_rebar_backup_bar("Newer", 0.3)}; });
    ASSERT_TRUE(second.backup_path);
    EXPECT_EQ(*second.backup_path, file() + ".damaged-2");
    EXPECT_EQ(read(file() + ".damaged"), "[{\"name\": \"A\", broken");
    EXPECT_EQ(read(*second.backup_path), "not json either");
}

TEST_F(CustomRebarBackup, ARefusedChangeLeavesTheDamagedFileInPlace) {
    write_file("{\"not\": \"a list\"}");
    // The lambda only throws, so its return type has to be written out. No backup may exist
    // afterwards: a change that fails must not move the damaged file.
    EXPECT_THROW(update_custom_rebar_keeping_damaged([](List, bool) -> List { throw ValueError("refused"); }),
                 ValueError);
    EXPECT_EQ(read_file(), "{\"not\": \"a list\"}");
    EXPECT_FALSE(std::filesystem::exists(file() + ".damaged"));
}

}  // namespace
}  // namespace kelvara::core::catalog
