// The sample projects shipped in examples/: each opens through a session,
// passes the model check without errors and runs with every load case
// converged, and the README describes each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/numtext.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;

// KELVARA_TEST_DATA is taken to lie two levels below the folder that holds examples/: with
// /src/tests/data, the two parent_path() steps give /src and the result is /src/examples. A
// trailing slash on the macro would use up one of those steps and lead to the wrong folder.
const fs::path EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

std::vector<fs::path> example_files() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(EXAMPLES))
        if (e.path().extension() == ".kelv") out.push_back(e.path());
    // directory_iterator yields entries in no specified order, so the sort keeps the order of
    // failures the same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

struct Example {
    const char* file;
    std::size_t load_cases;
    std::vector<std::string> special;  // the special analyses its run stores
};

TEST(Examples, EachOpensChecksCleanAndConvergesInEveryLoadCase) {
    const Example examples[] = {
        {"soft_clay_pile.kelv", 5, {}},
        {"layered_sand_clay.kelv", 3, {}},
        {"rc_pile_nonlinear.kelv", 5, {}},
        {"lrfd_pipe.kelv", 10, {"lrfd"}},
        {"special_analyses.kelv", 2, {"buckling", "pushover", "stiffness", "topy_lc"}},
    };
    // A new .kelv file in examples/ fails here until it gets a row in the table, so no sample goes
    // unrun.
    ASSERT_EQ(example_files().size(), std::size(examples));
    for (const Example& ex : examples) {
        SCOPED_TRACE(ex.file);
        std::unique_ptr<Session> s = Session::open_file((EXAMPLES / ex.file).string());
        // Only findings of level "error" fail the test; a sample may carry findings of other
        // levels.
        for (const FindingRecord& f : s->check()) EXPECT_NE(f.level, "error") << f.code << ": " << f.message;

        const Reply r = s->command("run");
        ASSERT_TRUE(r.ok) << r.text;
        const core::List& rows = r.data.as_map().at("summary").as_list();
        EXPECT_EQ(rows.size(), ex.load_cases);
        for (const core::Value& row : rows)
            EXPECT_TRUE(row.as_map().at("converged").as_bool()) << "load case " << core::str(row.as_map().at("lc"));
        std::vector<std::string> kinds;
        // Each special outcome is a variant, and the alternative that holds a Map is the failed
        // one, so its content is printed as the reason.
        for (const auto& [kind, outcome] : s->results().special) {
            kinds.push_back(kind);
            if (const auto* failure = std::get_if<core::Map>(&outcome))
                ADD_FAILURE() << kind << ": " << core::str(core::Value(*failure));
        }
        // The table lists the kinds alphabetically, so a new row must do so too.
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, ex.special);
    }
}

// The batch run holds the LRFD capacity check as well: every example is OK.
TEST(Examples, BatchAnalysesAllWithoutFailure) {
    Session s;
    // The pattern is expanded by the batch command itself, as no shell is involved.
    const Reply r = s.command("batch " + (EXAMPLES / "*.kelv").string());
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "5/5 files OK") << r.text;
}

TEST(Examples, TheReadmeDescribesEveryExample) {
    const std::string readme = testing::read_file(EXAMPLES / "README.md");
    // The name must stand between backticks, so a bare mention in the README does not count.
    for (const fs::path& f : example_files())
        EXPECT_NE(readme.find("`" + f.filename().string() + "`"), std::string::npos) << f.filename();
}

}  // namespace
}  // namespace kelvara::api
