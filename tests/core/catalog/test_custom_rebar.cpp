/*
 * Checks how custom bars are stored as JSON and read back. load_custom_rebar gives the raw rows,
 * custom_bar_catalog the usable bars and custom_rebar_error the reason a file was rejected; each
 * reads the file again, so a test can rewrite it between two calls and see the change at once. A
 * damaged file reads as empty with a message, and save_custom_rebar refuses rows that a later read
 * would reject, leaving the file as it was. The fixture also collects log lines in memory so that
 * warnings can be counted.
 */
#include "core/catalog/custom_rebar.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <filesystem>

#include "core/base/json.h"
#include "core/base/log.h"
#include "core/catalog/settings_dir.h"
#include "support/file_modes.h"

namespace kelvara::core::catalog {
namespace {

class CustomRebar : public testing::SettingsDirTest {
protected:
    void SetUp() override {
        // The base class must run first: it creates the folder and sets dir_, which file() and
        // prefix() use.
        SettingsDirTest::SetUp();
        // The sink keeps the last 100 messages, far more than a test here produces.
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100);
        // The pattern is logger name, level and message. It has no time stamp, so a whole line can
        // be compared with a fixed string.
        sink_->set_pattern("%n|%l|%v");
        log::configure_root({sink_}, spdlog::level::info);
    }
    void TearDown() override {
        // Logging lets go of the test's sink before the folder is taken down.
        log::configure_root({}, spdlog::level::info);
        SettingsDirTest::TearDown();
    }
    std::vector<std::string> logged() { return sink_->last_formatted(); }
    // Must match the start of the text from custom_rebar_error exactly; the tests cut it off by
    // its length to get the bare failure.
    std::string prefix() const { return "Custom rebar catalog could not be read (" + file() + "): "; }

    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// The order of the members matters: a save writes them in the order they are listed.
Value bar(const char* name, double od, double id, double area, bool manual) {
    return Value(Map{{"name", name}, {"od_in", od}, {"id_in", id}, {"area_in2", area}, {"area_manual", manual}});
}

TEST_F(CustomRebar, PathFollowsTheSettingsFolder) {
    const std::string nested = dir_ + "/not/yet/there";
    ::setenv("KELVARA_SETTINGS_DIR", nested.c_str(), 1);
    EXPECT_EQ(catalog::detail::custom_rebar_path(), nested + "/custom_rebar.json");
    // Asking for the path already creates the missing folders, though not the file itself.
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    // An empty setting means the data folder.
    const std::string data = dir_ + "/appdata";
    ::setenv("KELVARA_SETTINGS_DIR", "", 1);
    const char* old = std::getenv("APPDATA");
    // The value is copied because the next setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("APPDATA", data.c_str(), 1);
    EXPECT_EQ(catalog::detail::custom_rebar_path(), data + "/Dravent/Kelvara/custom_rebar.json");
    // A variable that was not set before is removed again instead of being left empty.
    if (old) ::setenv("APPDATA", saved.c_str(), 1);
    else ::unsetenv("APPDATA");
}

// Every folder the catalogue's path makes is the user's alone, whatever
// the umask: a folder open to all would let another user delete the
// catalogue and the history beside it.
TEST_F(CustomRebar, TheFoldersItMakesAre0700UnderAnyUmask) {
    const std::string home = dir_ + "/home";
    struct Case {
        const char* what;
        const char* settings;  // KELVARA_SETTINGS_DIR, nullptr for none
        std::vector<std::string> made;
    };
    const Case cases[] = {
        {"a settings folder whose parents are missing", "/named/a/b", {"/named", "/named/a", "/named/a/b"}},
        {"the data folder of a fresh home", nullptr,
         {"/home/.local", "/home/.local/share", "/home/.local/share/Dravent", "/home/.local/share/Dravent/Kelvara"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string named = c.settings ? dir_ + c.settings : std::string();
        const kelvara::testing::ScopedEnv settings("KELVARA_SETTINGS_DIR", c.settings ? named.c_str() : nullptr);
        const kelvara::testing::ScopedEnv h("HOME", home.c_str());
        // With APPDATA and XDG_DATA_HOME both out of the way, the second case has to fall back to
        // .local/share below HOME.
        const kelvara::testing::ScopedEnv a("APPDATA", nullptr);
        const kelvara::testing::ScopedEnv x("XDG_DATA_HOME", nullptr);
        {
            // A umask of 0 removes no permission bits, so a result of 0700 can only come from the
            // mode the code asks for. The block keeps the open umask to this one call.
            const kelvara::testing::ScopedUmask mask(0);
            catalog::detail::custom_rebar_path();
        }
        // Each new level is checked, not just the last: write access to a parent is enough to
        // rename or delete what lies in it.
        for (const std::string& level : c.made) EXPECT_EQ(kelvara::testing::permission_bits(dir_ + level), 0700u) << level;
    }
}

// A missing file is the normal first state, not damage, so there is neither a message nor a
// warning.
TEST_F(CustomRebar, NoFileIsAnEmptyCatalogue) {
    EXPECT_TRUE(load_custom_rebar().empty());
    EXPECT_FALSE(custom_rebar_error().has_value());
    EXPECT_TRUE(custom_bar_catalog().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(CustomRebar, SaveAndReadBack) {
    const List rows = {
        bar("B1", 1.5, 0.5, 1.5707963267948966, false),
        Value(Map{{"name", "Caf\u00e9 \U0001F600"}, {"od_in", 1}, {"id_in", 0}, {"area_in2", 0.75},
                  {"area_manual", true}, {"note", "kept"}}),
    };
    save_custom_rebar(rows);
    EXPECT_EQ(read_file(),
              "[\n {\n  \"name\": \"B1\",\n  \"od_in\": 1.5,\n  \"id_in\": 0.5,\n  \"area_in2\": 1.5707963267948966,\n"
              "  \"area_manual\": false\n },\n {\n  \"name\": \"Caf\\u00e9 \\ud83d\\ude00\",\n  \"od_in\": 1,\n"
              "  \"id_in\": 0,\n  \"area_in2\": 0.75,\n  \"area_manual\": true,\n  \"note\": \"kept\"\n }\n]");
    EXPECT_EQ(load_custom_rebar(), rows);
    EXPECT_FALSE(custom_rebar_error().has_value());
    const CustomBarCatalog cat = custom_bar_catalog();
    ASSERT_EQ(cat.size(), 2u);
    // CustomBar lists the area before the diameter, the reverse of the file. The area here is that
    // of the ring, pi / 4 * (1.5² - 0.5²) = 1.5708.
    EXPECT_EQ(cat.bars()[0], (CustomBar{"B1", 1.5707963267948966, 1.5}));
    EXPECT_EQ(cat.bars()[1], (CustomBar{"Caf\u00e9 \U0001F600", 0.75, 1.0}));
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));

    save_custom_rebar(List{});
    EXPECT_EQ(read_file(), "[]");
    EXPECT_TRUE(load_custom_rebar().empty());
    EXPECT_FALSE(custom_rebar_error().has_value());
}

TEST_F(CustomRebar, ChangesOnDiskShowAtTheNextLookup) {
    save_custom_rebar(List{bar("A", 1.0, 0.0, 0.785, false)});
    ASSERT_EQ(custom_bar_catalog().size(), 1u);
    // Another process replaces the file (same size, so only its identity tells).
    write_file("[{\"name\": \"Z\", \"area_in2\": 0.5, \"od_in\": 0.8}]");
    ASSERT_EQ(custom_bar_catalog().size(), 1u);
    EXPECT_EQ(custom_bar_catalog().bars()[0].name, "Z");
    // Removing the file empties the catalogue at once; bars from the read before are not kept.
    std::filesystem::remove(file());
    EXPECT_TRUE(custom_bar_catalog().empty());
}

TEST_F(CustomRebar, DamagedFilesReadAsEmptyWithAMessage) {
    struct Case {
        const char* content;
        const char* failure;  // nullptr: only the prefix is fixed
    };
    // The first seven are valid JSON of the wrong kind, and the message names the kind in Python's
    // terms, so null is NoneType. The others fail while the text is decoded or parsed, and there
    // only the prefix is fixed. The last case shows that an empty file is damage, unlike a missing
    // one.
    const Case cases[] = {
        {"{\"name\": \"x\"}", "katalog bukan list JSON (got dict)"},
        {"\"text\"", "katalog bukan list JSON (got str)"},
        {"12", "katalog bukan list JSON (got int)"},
        {"1.5", "katalog bukan list JSON (got float)"},
        {"NaN", "katalog bukan list JSON (got float)"},
        {"true", "katalog bukan list JSON (got bool)"},
        {"null", "katalog bukan list JSON (got NoneType)"},
        {"[{\"name\": ", nullptr},
        {"not json", nullptr},
        {"\xEF\xBB\xBF[]", nullptr},
        {"[\"\xff\"]", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        write_file(c.content);
        // A new sink for each case starts the count of records from zero; with the old one, the
        // check for three would fail from the second case on.
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100);
        sink_->set_pattern("%n|%l|%v");
        log::configure_root({sink_}, spdlog::level::info);
        EXPECT_TRUE(load_custom_rebar().empty()) << c.content;
        const std::optional<std::string> err = custom_rebar_error();
        ASSERT_TRUE(err.has_value()) << c.content;
        if (c.failure) {
            EXPECT_EQ(*err, prefix() + c.failure);
        } else {
            // rfind with start 0 can only match at the beginning, so this tests that the message
            // starts with the prefix.
            EXPECT_EQ(err->rfind(prefix(), 0), 0u) << *err;
        }
        EXPECT_TRUE(custom_bar_catalog().empty());
        // One warning per read: load, error and catalogue each read the file.
        const auto records = logged();
        ASSERT_EQ(records.size(), 3u) << c.content;
        const std::string failure = err->substr(prefix().size());
        // The warning and the error message open differently but end in the same failure text.
        EXPECT_EQ(records[0], "kelvara.core.sections|warning|custom rebar catalog corrupt (" + file() + "): " + failure + "\n");
    }
    // Reading never repairs or replaces a damaged file.
    write_file("{\"name\": 1}");
    load_custom_rebar();
    EXPECT_EQ(read_file(), "{\"name\": 1}");
}

TEST_F(CustomRebar, AFolderInPlaceOfTheFileIsDamage) {
    // Something exists at the path but cannot be read as a file, so this counts as damage and not
    // as a missing catalogue.
    std::filesystem::create_directory(file());
    EXPECT_TRUE(load_custom_rebar().empty());
    const auto err = custom_rebar_error();
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->rfind(prefix(), 0), 0u);
}

TEST_F(CustomRebar, ASaveClearsTheFailure) {
    // An object where a list belongs is damage. The save below still succeeds, because only the
    // new rows are checked and not the file they replace.
    write_file("{}");
    ASSERT_TRUE(custom_rebar_error().has_value());
    save_custom_rebar(List{bar("A", 1.0, 0.0, 0.785, false)});
    EXPECT_FALSE(custom_rebar_error().has_value());
    EXPECT_EQ(custom_bar_catalog().size(), 1u);
}

TEST_F(CustomRebar, RowsAndTheNameMap) {
    write_file(R"([
        1, "x", null, [], {"od_in": 1.0}, {"name": ""}, {"name": false}, {"name": 0}, {"name": null},
        {"name": "  Padded  ", "area_in2": 0.5, "od_in": 1.0},
        {"name": "Texty", "area_in2": " 0.25 ", "od_in": "1_0"},
        {"name": "Zero", "area_in2": 0},
        {"name": "NoSize", "area_in2": null, "od_in": ""},
        {"name": "NoOd", "area_in2": 0.3},
        {"name": 7, "area_in2": 0.7},
        {"name": "Twice", "area_in2": 1.0, "od_in": 1.2},
        {"name": " Twice", "area_in2": 2.0, "od_in": 2.0},
        {"name": "Big", "area_in2": 1e58, "od_in": 123456789012345678901234567890},
        {"name": "Huge", "area_in2": 1e300, "od_in": 2e150}
    ])");
    const List rows = load_custom_rebar();
    EXPECT_FALSE(custom_rebar_error().has_value());
    // 10 of the 19 entries remain. The first nine are dropped without counting as damage: they are
    // not objects, or their name is missing, empty, false, 0 or null.
    ASSERT_EQ(rows.size(), 10u);
    // The loaded rows keep the name as written, spaces included; trimming happens only when the
    // catalogue is built.
    EXPECT_EQ(rows[0], Value(Map{{"name", "  Padded  "}, {"area_in2", 0.5}, {"od_in", 1.0}}));

    const CustomBarCatalog cat = custom_bar_catalog();
    // Seven bars come from the ten rows. Zero and NoSize have no area and are left out, and "
    // Twice" trims to the same name as Twice, so the later values win. Text is read as a number ("
    // 0.25 " is 0.25, "1_0" is 10.0), the name 7 becomes "7", and a missing diameter becomes 0.0.
    std::vector<CustomBar> expected = {
        {"Padded", 0.5, 1.0}, {"Texty", 0.25, 10.0}, {"NoOd", 0.3, 0.0},
        {"7", 0.7, 0.0},      {"Twice", 2.0, 2.0},   {"Big", 1e58, 1.2345678901234568e+29}, {"Huge", 1e300, 2e150},
    };
    EXPECT_EQ(cat.bars(), expected);
}

// A size the catalogue cannot take as the file gives it (no number, a
// truth value, negative, infinite, NaN, or so large that a project in SI
// units could not hold it) makes the file damaged, naming the row, the
// member and the value; a save of such a row is refused and leaves the
// file as it was.
TEST_F(CustomRebar, SizesThatAreNoBarSizeAreRefusedReadingAndWriting) {
    struct Case {
        std::string member;
        std::string value;  // as written in the file
        std::string shown;
    };
    // A whole number of 401 digits, too large for a double. The message shows its first 37
    // characters and an ellipsis, whereas 1e400 is read as a floating-point number and shows as
    // inf.
    const std::string beyond_doubles = "1" + std::string(400, '0');
    // The limit is 1e+300, so 1e308 is refused although a double can hold it. Values are shown in
    // Python's style: True, nan, and text in single quotes.
    const Case cases[] = {
        {"od_in", "NaN", "nan"},
        {"od_in", "-Infinity", "-inf"},
        {"od_in", "Infinity", "inf"},
        {"od_in", "1e400", "inf"},
        {"od_in", "1e308", "1e+308"},
        {"od_in", "-1", "-1"},
        {"od_in", "-0.5", "-0.5"},
        {"od_in", "[]", "[]"},
        {"od_in", "{}", "{}"},
        {"od_in", "[1]", "[1]"},
        {"od_in", "true", "True"},
        {"od_in", "false", "False"},
        {"od_in", "\"abc\"", "'abc'"},
        {"od_in", "\"-inf\"", "'-inf'"},
        {"od_in", beyond_doubles, beyond_doubles.substr(0, 37) + "\u2026"},
        {"area_in2", "NaN", "nan"},
        {"area_in2", "-1", "-1"},
        {"area_in2", "\"abc\"", "'abc'"},
        {"area_in2", "true", "True"},
        {"area_in2", "1e301", "1e+301"},
    };
    const std::string good = R"({"name": "A", "od_in": 1.0, "area_in2": 0.79})";
    for (const Case& c : cases) {
        // Only the member under test gets the bad value; the other is a plain 1.0, so the message
        // can name just one culprit.
        const std::string od = c.member == "od_in" ? c.value : "1.0";
        const std::string area = c.member == "area_in2" ? c.value : "1.0";
        const std::string text =
            "[" + good + R"(, 3, {"name": "T32", "od_in": )" + od + R"(, "area_in2": )" + area + "}]";
        // T32 is the third entry but row 2: rows count from 1, and the bare 3 before it is dropped
        // and not counted.
        const std::string fault =
            "row 2 ('T32'), " + c.member + ": " + c.shown + " is not a number from 0 to 1e+300";
        write_file(text);
        // One bad row empties the whole catalogue, the good row A included.
        EXPECT_TRUE(load_custom_rebar().empty()) << text;
        EXPECT_EQ(custom_rebar_error().value_or(""), prefix() + fault) << text;
        EXPECT_TRUE(custom_bar_catalog().empty()) << text;

        // Puts a valid file in place of the damaged one, so there is something to compare after
        // the refused save.
        save_custom_rebar(from_json("[" + good + "]").as_list());
        const std::string before = read_file();
        try {
            save_custom_rebar(from_json(text).as_list());
            // ADD_FAILURE records the failure and carries on, so the remaining cases still run;
            // FAIL would leave the test here.
            ADD_FAILURE() << "saved: " << text;
        } catch (const InvalidCustomBar& e) {
            EXPECT_EQ(std::string(e.what()), "The custom rebar catalog was not saved: " + fault +
                                                 ", and a catalog holding it could not be read back.");
        }
        // The rows are checked before anything is written, so the old file is still there byte for
        // byte.
        EXPECT_EQ(read_file(), before) << text;
        EXPECT_EQ(custom_bar_catalog().size(), 1u) << text;
    }
}

// Diameters that make no bar (an inner one not below the outer, one too
// small to be a slip of anything but the keyboard) and a value given twice
// make the file damaged as a size that is no number does, naming the row
// or the place; a save of such rows is refused.
TEST_F(CustomRebar, RowsThatMakeNoBarAreRefusedReadingAndWriting) {
    struct Case {
        const char* row;
        const char* fault;
    };
    // Equal diameters are refused too, since the inner one must be strictly smaller. A missing
    // od_in counts as 0.0, so any inner diameter above zero fails against it. An area may exceed
    // the geometry only a little: a 0.5 in circle holds pi / 4 * 0.25 = 0.1963 in² and up to
    // 0.2112 is taken; with a bore, the ring's area is used instead of the circle's.
    const Case cases[] = {
        {R"({"name": "T32", "od_in": 0.75, "id_in": 0.9, "area_in2": 0.44})",
         "row 2 ('T32'), id_in: 0.9 is not below the outer diameter od_in 0.75"},
        {R"({"name": "T32", "od_in": 0.75, "id_in": 0.75, "area_in2": 0.44})",
         "row 2 ('T32'), id_in: 0.75 is not below the outer diameter od_in 0.75"},
        {R"({"name": "T32", "id_in": 0.5, "area_in2": 0.44})",
         "row 2 ('T32'), id_in: 0.5 is not below the outer diameter od_in 0.0"},
        {R"({"name": "T32", "od_in": 5e-324, "area_in2": 0.44})",
         "row 2 ('T32'), od_in: 5e-324 is below the least diameter of a bar, 4e-05 in"},
        {R"({"name": "T32", "od_in": 0.75, "id_in": 1e-300, "area_in2": 0.44})",
         "row 2 ('T32'), id_in: 1e-300 is below the least diameter of a bar, 4e-05 in"},
        {R"({"name": "T32", "od_in": 0.75, "id_in": NaN, "area_in2": 0.44})",
         "row 2 ('T32'), id_in: nan is not a number from 0 to 1e+300"},
        // More steel than the bar's circle holds: 100 in² typed for 0.196.
        {R"({"name": "T32", "od_in": 0.5, "area_in2": 100})",
         "row 2 ('T32'), area_in2: 100.0 is more than a bar of outer diameter 0.5 in holds: its circle holds "
         "0.1963 in\u00b2, and a listed area may be at most 0.2112 in\u00b2"},
        {R"({"name": "T32", "od_in": 1.0, "id_in": 0.8, "area_in2": 0.5})",
         "row 2 ('T32'), area_in2: 0.5 is more than a bar of outer diameter 1.0 and inner diameter 0.8 in holds: "
         "its ring holds 0.2827 in\u00b2, and a listed area may be at most 0.3019 in\u00b2"},
    };
    const std::string good = R"({"name": "A", "od_in": 1.0, "id_in": 0.5, "area_in2": 0.58})";
    for (const Case& c : cases) {
        const std::string text = "[" + good + ", " + c.row + "]";
        write_file(text);
        EXPECT_TRUE(load_custom_rebar().empty()) << text;
        EXPECT_EQ(custom_rebar_error().value_or(""), prefix() + c.fault) << text;
        save_custom_rebar(from_json("[" + good + "]").as_list());
        EXPECT_THROW(save_custom_rebar(from_json(text).as_list()), InvalidCustomBar) << text;
        EXPECT_EQ(custom_bar_catalog().size(), 1u) << text;
    }
    // A bar given its outer diameter twice is not taken at the second.
    write_file("[\n " + good + ",\n {\"name\": \"T32\", \"od_in\": 0.75, \"od_in\": 7.5, \"area_in2\": 0.44}\n]");
    EXPECT_TRUE(load_custom_rebar().empty());
    EXPECT_EQ(custom_rebar_error().value_or(""), prefix() + "Duplicate key 'od_in': line 3 column 33 (char 96)");
}

// The areas of bar tables are rounded, some above what their circles hold
// (a #4 bar of 0.500 in is listed at 0.20 in², its circle holds 0.196):
// such rows are bars like any other.
TEST_F(CustomRebar, TabulatedAreasRoundedAboveTheirCirclesAreTaken) {
    // Each area is slightly above its geometry yet within the allowance: #5 lists 0.31 where its
    // circle holds 0.3068, and H lists 0.6 where its ring holds 0.589.
    const std::string rows = R"([{"name": "#2", "od_in": 0.25, "area_in2": 0.05},)"
                             R"( {"name": "#4", "od_in": 0.5, "area_in2": 0.2},)"
                             R"( {"name": "#5", "od_in": 0.625, "area_in2": 0.31},)"
                             R"( {"name": "#10", "od_in": 1.27, "area_in2": 1.27},)"
                             R"( {"name": "H", "od_in": 1.0, "id_in": 0.5, "area_in2": 0.6}])";
    write_file(rows);
    EXPECT_EQ(load_custom_rebar().size(), 5u) << custom_rebar_error().value_or("");
    EXPECT_FALSE(custom_rebar_error().has_value());
    // Saving must allow the same margin as reading, or a catalogue that loads could not be saved
    // again.
    EXPECT_NO_THROW(save_custom_rebar(from_json(rows).as_list()));
}

}  // namespace
}  // namespace kelvara::core::catalog
