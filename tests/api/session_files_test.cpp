// New, open and save: the refusals of unreadable files, which leave the
// session as it was, the atomic save, and the document commands.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A temporary folder that is also the current folder during the test.
class SessionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override { fs::current_path(old_cwd_); }

    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

    // The project file text of a fresh session, changed by `edit` as data.
    template <class Edit>
    static std::string project_text(Edit edit) {
        core::Value data(core::project::to_dict(Session().project()));
        edit(data.as_map());
        core::JsonWriteOptions opts;
        opts.indent = 2;
        return core::to_json(data, opts);
    }
    static std::string project_text() {
        return project_text([](core::Map&) {});
    }

    TempDir dir_;
    fs::path old_cwd_;
};

std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    return "(no error)";
}

// A session with an edit on its undo stack and a title, to show that a
// refused open changes none of it.
void make_edited(Session& s) {
    s.before_change();
    s.project_for_change().info.title = "kept";
    s.after_change();
}

TEST_F(SessionFiles, UnreadableFilesAreRefusedWithTheirMessage) {
    fs::create_directory(at("folder.kelv"));
    write_file(at("notes.txt"), project_text());
    write_file(at("empty.kelv"), "");
    write_file(at("utf16.kelv"), std::string("\xFF\xFE{\0}\0", 6));
    write_file(at("late_bad_byte.kelv"), "{\"a\" 1, \"b\": \"\xFF\"}");
    write_file(at("crlf.kelv"), "{\r\n  \"a\": 1,\r\n  \"b\" 2\r\n}");
    write_file(at("list.json"), "[1, 2]");
    write_file(at("deep.kelv"), std::string(2000, '[') + std::string(2000, ']'));
    write_file(at("surrogate.kelv"), project_text([](core::Map& d) {
                   d["sections"][0]["name"] = core::Value(std::string("A\xED\xA0\x80"));
               }));
    write_file(at("bad_value.kelv"), project_text([](core::Map& d) { d["soils"] = core::Value("many"); }));
    // A key given twice: which value was meant cannot be told.
    write_file(at("twice.kelv"), "{\"soils\": [{\"model_key\": \"soft_clay\",\n  \"model_key\": \"api_sand\"}]}");
    write_file(at("twice_nested.kelv"), "{\"soils\": [{\"params\": {\"cu\": 20.0, \"cu\": 200.0}}]}");

    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {"notes.txt", "Kelvara opens project files (*.kelv)."},
        {"missing.kelv", "File not found: " + at("missing.kelv")},
        // Something that is there but no ordinary file is not "not found".
        {"folder.kelv", "Cannot read " + at("folder.kelv") + ": Is a directory"},
        {"empty.kelv",
         "Cannot read empty.kelv: it is not a Kelvara project file (invalid JSON at line 1, column 1: Expecting value)."},
        {"utf16.kelv",
         "Cannot read utf16.kelv: it is not UTF-8 text (byte 0xff at line 1, column 1; Kelvara project files are "
         "UTF-8 JSON)."},
        // The whole text is judged as UTF-8 before any of it as JSON.
        {"late_bad_byte.kelv",
         "Cannot read late_bad_byte.kelv: it is not UTF-8 text (byte 0xff at line 1, column 15, in b; Kelvara "
         "project files are UTF-8 JSON)."},
        // Any line end counts as one line.
        {"crlf.kelv",
         "Cannot read crlf.kelv: it is not a Kelvara project file (invalid JSON at line 3, column 7: Expecting ':' "
         "delimiter)."},
        {"list.json", "Cannot read list.json: it is not a Kelvara project file (a JSON object is expected)."},
        {"deep.kelv",
         "Cannot read deep.kelv: the data is nested too deeply for a Kelvara project file (at line 1, column 1001)."},
        {"twice.kelv",
         "Cannot read twice.kelv: a key is given twice (Duplicate key 'model_key' at line 2, column 3, in soils[0]); "
         "give each key once."},
        {"twice_nested.kelv",
         "Cannot read twice_nested.kelv: a key is given twice (Duplicate key 'cu' at line 1, column 36, in "
         "soils[0].params); give each key once."},
        {"surrogate.kelv",
         "Invalid project data: sections[0].name: the text contains an invalid character (an unpaired surrogate, "
         "U+D800)."},
    };
    for (const auto& c : cases) {
        Session s;
        make_edited(s);
        const core::Value before(core::project::to_dict(s.project()));
        EXPECT_EQ(message_of([&] { s.open(c.path); }), c.message) << c.path;
        EXPECT_EQ(core::Value(core::project::to_dict(s.project())), before) << c.path;
        EXPECT_FALSE(s.file()) << c.path;
        EXPECT_TRUE(s.modified()) << c.path;
        EXPECT_EQ(s.undo_count(), 1u) << c.path;
    }
    Session s;
    const std::string invalid = message_of([&] { s.open("bad_value.kelv"); });
    EXPECT_EQ(invalid.rfind("Invalid project data", 0), 0u) << invalid;
    EXPECT_EQ(invalid.find("Invalid project data", 1), std::string::npos) << invalid;
}

// A file of format 1 in SI units held its soil movements in metres; opening
// converts them to millimetres and says so, since the numbers shown are no
// longer the file's. Other files, and files with no movement to convert,
// open without that word.
TEST_F(SessionFiles, OpeningAnOldFormatTellsOfItsConvertedSoilMovements) {
    struct Case {
        const char* name;
        const char* units;
        core::Value version;  // none: no format_version key
        double movement;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {"unversioned.kelv", "SI", core::Value(), 0.012,
         "The file is of format 1, which held soil movements in metres: 2 soil movement(s) were converted to mm "
         "(times 1000); check them before a run."},
        {"one.kelv", "SI", core::Value(1), 0.012,
         "The file is of format 1, which held soil movements in metres: 2 soil movement(s) were converted to mm "
         "(times 1000); check them before a run."},
        {"two.kelv", "SI", core::Value(2), 12.0, nullptr},
        {"us.kelv", "US", core::Value(), 0.5, nullptr},
        {"still.kelv", "SI", core::Value(), 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(at(c.name), project_text([&](core::Map& d) {
            d["options"].as_map().set("units", c.units);
            const core::Value point(core::Map{{"depth", core::Value(1.0)}, {"movement", core::Value(c.movement)}});
            d["soil_movements"] = core::List{point};
            core::Map load(core::project::record_to_map(core::project::ConstRecordRef(core::PileHeadLoad{})));
            load.set("soil_move_points", core::List{point});
            d["pile_head_loads"] = core::List{core::Value(load)};
            if (c.version.is_none()) d.erase("format_version");
            else d["format_version"] = c.version;
        }));
        Session s;
        const core::Map status = s.open(at(c.name));
        if (c.warning) EXPECT_EQ(status.at("warning"), core::Value(c.warning));
        else EXPECT_FALSE(status.contains("warning"));
    }
}

TEST_F(SessionFiles, OpenReplacesTheDocumentAndWarnsOfNewerFormats) {
    write_file(at("PLAN.KELV"), "\xEF\xBB\xBF" + project_text([](core::Map& d) { d["info"]["title"] = "Pier 7"; }));
    write_file(at("newer.kelv"), project_text([](core::Map& d) { d["format_version"] = 4; }));
    write_file(at("unversioned.vdx"), project_text([](core::Map& d) { d.erase("format_version"); }));
    fs::create_directory(at("sub"));

    Session s;
    make_edited(s);
    // A byte-order mark, an upper-case extension and a path to normalise.
    core::Map status = s.open("sub/.././/PLAN.KELV");
    EXPECT_EQ(s.project().info.title, "Pier 7");
    EXPECT_EQ(status.at("file"), core::Value(at("PLAN.KELV")));
    EXPECT_EQ(status.at("undo"), core::Value(0));
    EXPECT_EQ(status.at("redo"), core::Value(0));
    EXPECT_EQ(status.at("modified"), core::Value(false));
    EXPECT_FALSE(status.contains("warning"));
    EXPECT_EQ(s.file(), at("PLAN.KELV"));

    status = s.open(at("newer.kelv"));
    EXPECT_EQ(status.at("warning"),
              core::Value("Saved by a newer Kelvara (format 4); unknown data is dropped when saved."));
    EXPECT_EQ(status.keys().back(), "warning");
    EXPECT_FALSE(s.open("unversioned.vdx").contains("warning"));

    // The home-folder mark.
    const std::string home = std::getenv("HOME");
    fs::create_directories(home);
    write_file(home + "/at_home.json", project_text());
    EXPECT_EQ(s.open("~/at_home.json").at("file"), core::Value(home + "/at_home.json"));

    std::unique_ptr<Session> opened = Session::open_file(at("PLAN.KELV"));
    EXPECT_EQ(opened->project().info.title, "Pier 7");
    EXPECT_EQ(message_of([&] { Session::open_file("nothing.kelv"); }), "File not found: " + at("nothing.kelv"));
}

TEST_F(SessionFiles, NewProjectEmptiesTheHistoryOrChangesNothing) {
    Session s;
    make_edited(s);
    EXPECT_EQ(message_of([&] { s.new_project("metric"); }), "Units must be SI or US.");
    EXPECT_EQ(s.project().info.title, "kept");
    EXPECT_EQ(s.undo_count(), 1u);

    const core::Map status = s.new_project("us");
    EXPECT_EQ(status.at("units"), core::Value("US"));
    EXPECT_EQ(s.project().info.title, "");
    EXPECT_EQ(s.undo_count(), 0u);
    EXPECT_FALSE(s.modified());
    EXPECT_FALSE(s.file());
}

TEST_F(SessionFiles, SaveNamesTheFileAndWritesTheProjectText) {
    Session s;
    EXPECT_EQ(message_of([&] { s.save(); }), "No file name: use save <file.kelv>.");
    const struct {
        const char* given;
        const char* written;
    } names[] = {{"out", "out.kelv"}, {"plan.txt", "plan.txt.kelv"}, {"Old.VDX", "Old.VDX"}, {"d.Json", "d.Json"}};
    for (const auto& n : names) EXPECT_EQ(s.save(std::string_view(n.given)), at(n.written)) << n.given;

    s.before_change();
    s.project_for_change().info.title = "Pfahl \u00fc";
    s.after_change();
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.save(), at("d.Json"));  // the current file
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(s.undo_count(), 1u);
    const std::string text = read_file(at("d.Json"));
    EXPECT_EQ(text, core::project::project_to_text(s.project()));
    EXPECT_NE(text.find("\"title\": \"Pfahl \u00fc\""), std::string::npos);
    EXPECT_NE(text.back(), '\n');
}

TEST_F(SessionFiles, SaveBringsTheLoadFlagsInLineFirst) {
    Session s;
    s.project_for_change().options.use_dist_load_single = true;  // no shared distributed loads
    s.save(std::string_view("flags"));
    EXPECT_FALSE(s.project().options.use_dist_load_single);
    EXPECT_EQ(read_file(at("flags.kelv")).find("\"use_dist_load_single\": true"), std::string::npos);
}

TEST_F(SessionFiles, AFailedSaveKeepsTheOldFileAndTheSessionState) {
    Session s;
    s.save(std::string_view("kept.kelv"));
    const std::string old = read_file(at("kept.kelv"));
    s.before_change();
    s.project_for_change().info.title = "A\xED\xB0\x81";  // a lone low surrogate
    s.after_change();
    EXPECT_EQ(message_of([&] { s.save(std::string_view("other")); }),
              "Cannot save: info.title contains an invalid character (an unpaired surrogate, U+DC01); change that "
              "text first.");
    EXPECT_FALSE(fs::exists(at("other.kelv")));
    EXPECT_EQ(s.file(), at("kept.kelv"));
    EXPECT_TRUE(s.modified());

    s.project_for_change().info.title = "plain again";
    EXPECT_EQ(message_of([&] { s.save(std::string_view("no/such/folder/x.kelv")); })
                  .rfind("Cannot write " + at("no/such/folder/x.kelv") + ": ", 0),
              0u);

    // A write that fails part-way (the file size limit of the process)
    // leaves the old file whole and no temporary file behind.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = message_of([&] { s.save(); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    // The writer's own sentence has no system text of its own, so all of it is shown.
    EXPECT_EQ(message, "Cannot write " + at("kept.kelv") + ": kept.kelv could not be written: File too large.");
    EXPECT_EQ(read_file(at("kept.kelv")), old);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(s.file(), at("kept.kelv"));
    EXPECT_TRUE(s.modified());
}

// The largest file a save writes is the largest that opening takes: one
// byte past it the save, and the project copy of export, are refused,
// naming the limit, before the file already there is touched; at the limit
// the project is saved and opens.
TEST_F(SessionFiles, ASaveNeverWritesAFileThatOpeningRefuses) {
    constexpr std::size_t LIMIT = std::size_t{256} << 20;
    Session s;
    s.save(std::string_view("big.kelv"));
    const std::string old = read_file(at("big.kelv"));
    const auto notes_of = [&](std::size_t file_bytes) {
        s.before_change();
        s.project_for_change().info.notes = std::string(file_bytes - old.size(), 'x');
        s.after_change();
    };

    notes_of(LIMIT + 1);
    EXPECT_EQ(message_of([&] { s.save(); }),
              "Cannot save: the project's file would take 256.1 MB, more than the 256 MB that a project file may hold, "
              "so it could not be opened again. Nothing was written.");
    EXPECT_EQ(message_of([&] { s.export_file(at("copy.kelv")); }),
              "Cannot save: the project's file would take 256.1 MB, more than the 256 MB that a project file may hold, "
              "so it could not be opened again. Nothing was written.");
    EXPECT_EQ(read_file(at("big.kelv")), old);
    EXPECT_EQ(s.file(), at("big.kelv"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(s.modified());

    notes_of(LIMIT);
    EXPECT_EQ(s.save(), at("big.kelv"));
    EXPECT_EQ(fs::file_size(at("big.kelv")), LIMIT);
    Session reopened;
    reopened.open(at("big.kelv"));
    EXPECT_EQ(reopened.project().info.notes.size(), LIMIT - old.size());
}

// Lists nested `depth` deep around a 0: two bytes a level written
// compactly, a line and its indent at either end of each level in the
// program's own form, so a file of a few kilobytes is megabytes saved.
core::Value nested_lists(int depth) {
    core::Value v(0);
    for (int i = 0; i < depth; ++i) {
        core::List outer;
        outer.push_back(std::move(v));
        v = core::Value(std::move(outer));
    }
    return v;
}

// The project map of a fresh session whose extra holds `chains` such lists,
// written compactly, as another program or a hand may write it.
std::string compact_project_text(int chains) {
    core::Value data(core::project::to_dict(Session().project()));
    core::Map extra;
    for (int i = 0; i < chains; ++i) extra.set("chain " + std::to_string(i), nested_lists(900));
    data.as_map()["extra"] = core::Value(std::move(extra));
    core::JsonWriteOptions compact;
    compact.item_separator = ",";
    compact.key_separator = ":";
    return core::to_json(data, compact);
}

// Whatever opens is saved and opens again, though the program's own form
// of a file written compactly takes many times its bytes; a project whose
// own form reading would refuse is told so as it opens, and its save is
// refused without a file, all measured on the form the program writes.
TEST_F(SessionFiles, WhatOpensIsSavedAndOpensAgainOrIsToldAtOnce) {
    constexpr std::size_t MB = std::size_t{1} << 20;
    {
        // Some 100 MB in the program's form: past what a file read held
        // once, well within what it may hold.
        const std::string compact = compact_project_text(60);
        ASSERT_LT(compact.size(), MB);
        write_file(at("compact.kelv"), compact);
        Session s;
        const core::Map opened = s.open(at("compact.kelv"));
        EXPECT_EQ(opened.get("warning"), nullptr);
        s.before_change();
        s.project_for_change().info.title = "Edited";
        s.after_change();
        EXPECT_EQ(s.save(), at("compact.kelv"));
        EXPECT_GT(fs::file_size(at("compact.kelv")), 90 * MB);
        Session reopened;
        reopened.open(at("compact.kelv"));
        EXPECT_EQ(reopened.project().info.title, "Edited");
        EXPECT_EQ(reopened.project().extra, s.project().extra);
    }
    {
        // Some 270 MB in the program's form.
        write_file(at("huge.kelv"), compact_project_text(165));
        const std::string old = read_file(at("huge.kelv"));
        Session s;
        const core::Map opened = s.open(at("huge.kelv"));
        const core::Value* warning = opened.get("warning");
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->as_text().rfind("This project cannot be saved as it stands: its file would take ", 0), 0u)
            << warning->as_text();
        EXPECT_NE(warning->as_text().find(" MB, more than the 256 MB that a project file may hold."), std::string::npos);
        const std::string refused = message_of([&] { s.save(); });
        EXPECT_EQ(refused.rfind("Cannot save: the project's file would take ", 0), 0u) << refused;
        EXPECT_EQ(read_file(at("huge.kelv")), old);
    }
}

TEST_F(SessionFiles, DocumentCommands) {
    Session s;
    const struct {
        const char* command;
        bool ok;
        std::string text;
    } cases[] = {
        {"new", true, "New SI project."},
        {"new us", true, "New US project."},
        {"new units=US", true, "New US project."},
        {"new US units=SI", true, "New US project."},
        {"new metric", false, "Units must be SI or US."},
        {"open", false, "open <file.kelv>"},
        {"open load=100kN.kelv", false,
         "open <file.kelv> (put a file name that contains '=' in quotes, e.g. \"load=100kN.kelv\")"},
        {"save", false, "No file name: use save <file.kelv>."},
        {"save name=x", false,
         "save [file.kelv]: nothing was saved (put a file name that contains '=' in quotes, e.g. "
         "\"load=100kN.kelv\")."},
        {"open missing.kelv", false, "File not found: " + at("missing.kelv")},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.command);
        EXPECT_EQ(r.ok, c.ok) << c.command;
        EXPECT_EQ(r.text, c.text) << c.command;
    }
    EXPECT_TRUE(fs::is_empty(dir_.path()));

    // Four load cases in SI, opened by name from another folder.
    s.command("new");
    for (int i = 0; i < 3; ++i) s.project_for_change().pile_head_loads.push_back(s.project_for_change().pile_head_loads.front());
    Reply saved = s.command("save a");
    EXPECT_EQ(saved.text, "Saved " + at("a.kelv"));
    EXPECT_EQ(saved.data, core::Value(core::Map{{"file", at("a.kelv")}}));
    Session other;
    Reply opened = other.command("open \"" + at("a.kelv") + "\"");
    EXPECT_EQ(opened.text, "Opened a.kelv (SI, 4 load case(s)).");
    EXPECT_EQ(opened.data, core::Value(other.status()));
    EXPECT_EQ(other.command("save").text, "Saved " + at("a.kelv"));

    write_file(at("newer.kelv"), project_text([](core::Map& d) { d["format_version"] = 5; }));
    EXPECT_EQ(other.command("open newer.kelv").text,
              "Opened newer.kelv (SI, 1 load case(s)).\nSaved by a newer Kelvara (format 5); unknown data is "
              "dropped when saved.");
}

}  // namespace
}  // namespace kelvara::api
