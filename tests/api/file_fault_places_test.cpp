// A project or combinations file that cannot be read is refused with the
// place of its fault: the line and column, the byte that is not UTF-8, and
// the member or element it lies in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using testing::TempDir;
using testing::write_file;

// One refused file: its name inside the temporary directory, the raw bytes written to it, and the
// whole message expected back. The content is plain bytes, so a case can hold text that is not
// valid UTF-8.
struct FaultCase {
    const char* file;
    std::string content;
    std::string message;
};

TEST(FileFaultPlaces, ProjectFilesNameTheLineColumnAndField) {
    TempDir dir;
    const std::vector<FaultCase> cases = {
        {"latin1.kelv", "{\n  \"soils\": [\n    {\"name\": \"Argile \xE9paisse\"}\n  ]\n}",
         "Cannot read latin1.kelv: it is not UTF-8 text (byte 0xe9 at line 3, column 22, in soils[0].name; Kelvara "
         "project files are UTF-8 JSON)."},
        {"tab.kelv", "{\"info\": {\"title\": \"Pier\t7\"}}",
         "Cannot read tab.kelv: it is not a Kelvara project file (invalid JSON at line 1, column 25, in info.title: "
         "Invalid control character)."},
        {"open_text.kelv", "{\"layers\": [{\"name\": \"Clay",
         "Cannot read open_text.kelv: it is not a Kelvara project file (invalid JSON at line 1, column 22, in "
         "layers[0].name: Unterminated string)."},
        {"no_value.kelv", "{\"options\": {\n  \"n_increments\": ,\n  \"units\": \"SI\"}}",
         "Cannot read no_value.kelv: it is not a Kelvara project file (invalid JSON at line 2, column 19, in "
         "options.n_increments: Expecting value)."},
        {"top.kelv", "{\"a\": 1} 2",
         "Cannot read top.kelv: it is not a Kelvara project file (invalid JSON at line 1, column 10: Extra data)."},
    };
    for (const FaultCase& c : cases) {
        write_file(dir.path() / c.file, c.content);
        // A new session for each case keeps one refused open from influencing the next.
        Session s;
        EXPECT_EQ(testing::refusal([&] { s.open((dir.path() / c.file).string()); }), c.message) << c.file;
    }
}

TEST(FileFaultPlaces, CombinationsFilesNameTheLineAndMember) {
    TempDir dir;
    // Common start of the replies to files that parse as JSON but lack the shape of a combinations
    // list.
    const std::string invalid = "File does not contain a valid list of LRFD combinations. ";
    const std::vector<FaultCase> cases = {
        {"latin.lrfdc", "{\"lrfd_combinations\": [\n  {\"name\": \"Fa\xE7" "ade\"}\n]}",
         "latin.lrfdc is not UTF-8 text (byte 0xe7 at line 2, column 15, in lrfd_combinations[0].name)."},
        {"broken.lrfdc", "{\"lrfd_combinations\": [\n  {\"name\": \"A\", \"factor\": }\n]}",
         "broken.lrfdc is not JSON text: Expecting value at line 2, column 27, in lrfd_combinations[0].factor."},
        {"nokey.lrfdc", "\n{\"combinations\": [{\"name\": \"A\"}]}",
         invalid + "The object at line 2 has no member \"lrfd_combinations\"."},
        {"text.lrfdc", "{\"lrfd_combinations\":\n  \"A\"}",
         invalid + "lrfd_combinations (line 2) is a text, not a list of combination objects."},
        {"number.lrfdc", "[{\"name\": \"A\"},\n 3]", invalid + "[1] (line 2) is a number, not a combination object."},
        {"scalar.lrfdc", "\n\n7", invalid + "The top level (line 3) is a number, not a list of combination objects."},
        {"factor.lrfdc", "{\"lrfd_combinations\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\",\n   \"factor\": \"x\"}]}",
         "factor.lrfdc holds values that no LRFD combination can take:\n"
         "lrfd_combinations[1].factor (line 4): a finite number is required"},
        {"twelve.lrfdc",
         "{\"lrfd_combinations\": [\n  {\"name\": \"A\",\n   \"factors\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}]}",
         "twelve.lrfdc holds values that no LRFD combination can take:\n"
         "lrfd_combinations[0].factors (line 3): 13 load factors are required (one per load category)"},
    };
    for (const FaultCase& c : cases) {
        write_file(dir.path() / c.file, c.content);
        Session s(testing::fixture("runs/soft_clay.json"));
        // The quotes keep the path a single argument of the command.
        const Reply r = s.command("combos load \"" + (dir.path() / c.file).string() + "\"");
        EXPECT_FALSE(r.ok) << c.file;
        EXPECT_EQ(r.text, c.message) << c.file;
        // factor.lrfdc has a good object before the bad one, so the empty list also shows that a
        // refused file is not loaded in part.
        EXPECT_TRUE(s.project().lrfd_cases.empty()) << c.file;
    }
}

}  // namespace
}  // namespace kelvara::api
