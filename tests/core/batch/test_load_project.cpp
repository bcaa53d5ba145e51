// Loading one project file of a batch: by name, by content, validated as
// opening the file would.
#include <gtest/gtest.h>

#include <string>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/batch/batch.h"
#include "core/input_validation/validated_read.h"
#include "core/project/same_saved.h"
#include "support/temp_dir.h"

namespace kelvara::core::batch {
namespace {

using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

const std::string REFERENCE = std::string(KELVARA_TEST_DATA) + "/project/reference.kelv";

// Turns the outcome of a load into text that can be compared: the kind and message of the error,
// or "(loaded)", so that a file accepted by mistake shows up plainly in the failed comparison.
std::string refusal(const std::string& path) {
    try {
        load_project(path);
    } catch (const Error& e) {
        return e.describe();
    }
    return "(loaded)";
}

TEST(LoadProject, TheNameDecidesBeforeAnythingIsOpened) {
    TempDir dir;
    const std::string content = read_file(REFERENCE);
    // Built from the same text without going through load_project, so each accepted name is
    // compared with an independent result.
    const Project expected = input_validation::from_dict(from_json(content), true);
    for (const char* name : {"a.kelv", "B.KELV", "c.Kelv", "d.vdx", "e.Vdx", "f.json", "g.JSON", "h.tar.kelv",
                             "i.\xE2\x84\xAA" "ELV"}) {  // the Kelvin sign lowers to k
        // Every name holds the same valid content, so only the extension can make a difference.
        // The last one counts, as in h.tar.kelv, and its case does not matter.
        write_file(dir / name, content);
        EXPECT_TRUE(core::project::same_saved(load_project((dir / name).string()), expected)) << name;
    }
    // Refused on the name alone, whether or not the file exists.
    write_file(dir / "real.kelv.bak", content);
    // A name without a dot has no extension, even if it reads "kelv", and a trailing space is not
    // trimmed away. The missing file gives the same TypeError as the existing one, not a
    // file-system error.
    for (const char* name : {"real.kelv.bak", "missing.txt", "kelv", "a.kelvx", "a.kel", "noext", "a.json "}) {
        try {
            load_project((dir / name).string());
            ADD_FAILURE() << name;
        } catch (const TypeError& e) {
            EXPECT_EQ(std::string(e.what()), "unsupported file type (Kelvara project files: *.kelv)") << name;
        }
    }
}

TEST(LoadProject, AByteOrderMarkLoadsLikeNone) {
    TempDir dir;
    const std::string content = read_file(REFERENCE);
    write_file(dir / "bom.kelv", "\xEF\xBB\xBF" + content);
    EXPECT_TRUE(core::project::same_saved(load_project((dir / "bom.kelv").string()), load_project(REFERENCE)));
}

TEST(LoadProject, EachFailureHasItsKind) {
    TempDir dir;
    // A lone FC byte is not valid UTF-8. The literal is split because the c that follows would
    // otherwise be read as part of the hex escape.
    write_file(dir / "latin1.kelv", "{\"info\": {\"title\": \"Br\xFC" "cke\"}}");
    write_file(dir / "broken.kelv", "{\"pile_total_length\": 12,,}");
    write_file(dir / "units.kelv", R"({"options": {"units": "XX"}})");
    write_file(dir / "version.kelv", R"({"format_version": "two"})");
    std::filesystem::create_directories(dir / "folder.kelv");

    const std::string missing = (dir / "missing.kelv").string();
    EXPECT_EQ(refusal(missing), "FileNotFoundError: [Errno 2] No such file or directory: '" + missing + "'");
    EXPECT_EQ(refusal((dir / "folder.kelv").string()).rfind("IsADirectoryError: ", 0), 0u);

    const std::string not_utf8 = refusal((dir / "latin1.kelv").string());
    EXPECT_EQ(not_utf8.rfind("UnicodeDecodeError: ", 0), 0u) << not_utf8;
    // Syntax and decoding errors stay on one line, whereas validation errors put a heading before
    // the first line break. A caller that splits the message into lines can tell them apart that
    // way.
    EXPECT_EQ(not_utf8.find('\n'), std::string::npos);

    const std::string not_json = refusal((dir / "broken.kelv").string());
    EXPECT_EQ(not_json.rfind("JSONDecodeError: ", 0), 0u) << not_json;
    EXPECT_EQ(not_json.find('\n'), std::string::npos);

    EXPECT_EQ(refusal((dir / "units.kelv").string()),
              "ValueError: Invalid project data:\noptions.units: 'XX' is not valid; must be one of: SI, US");
    const std::string version = refusal((dir / "version.kelv").string());
    EXPECT_EQ(version.rfind("ValueError: Invalid project data:\nformat_version: ", 0), 0u) << version;

    // Every error of these files is one the batch run words as a status:
    // the invalid-value kind for content, the file-system kind for reading.
    for (const char* name : {"latin1.kelv", "broken.kelv", "units.kelv", "version.kelv"})
        EXPECT_THROW(load_project((dir / name).string()), ValueError) << name;
    // EXPECT_THROW also accepts derived classes, so this holds as long as FileNotFoundError
    // remains a kind of OSError.
    EXPECT_THROW(load_project(missing), OSError);

    // A NUL would cut the path short and open another file.
    write_file(dir / "a", read_file(REFERENCE));
    // The explicit length of 6 keeps the NUL in the string. The whole name ends in .kelv and would
    // pass the extension test, while a path cut at the NUL would open the valid project "a" and
    // return "(loaded)".
    EXPECT_EQ(refusal((dir / "a").string() + std::string("\0.kelv", 6)), "ValueError: embedded null byte");
}

}  // namespace
}  // namespace kelvara::core::batch
