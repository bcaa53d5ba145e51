// Bar and strand positions as text: the all-or-nothing parse with its
// messages, the copy and the reading of a positions file; and the strip
// under the tables in the dialog, whose View/Edit goes to the desktop.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/sections/registry.h"
#include "support/temp_dir.h"
#include "ui/dialogs/section_editor/params_rows.h"
#include "ui/dialogs/section_editor/position_text.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::List;
using core::Map;
using core::Value;

// Which of the two registry tables is passed decides the columns a text must have and how many
// rows it may hold: the tests below expect at most 300 bar rows and 150 strand rows.
const core::fieldspec::TableSpec& rebar_table() { return core::sections::REBAR_TABLE(); }
const core::fieldspec::TableSpec& strand_table() { return core::sections::STRAND_TABLE(); }

// The tail that ends every refusal of bar text. The refusal test appends it to each case's own
// reason, so the whole message is compared and not just its beginning.
const char* const BAR_EXPECTED =
    "\n\nExpected rows of: Bar Size, X Coordinate, Y Coordinate (the bar size may be omitted).\n\nThe table has not "
    "been changed.";

// Folds both outcomes into one string, so one comparison covers the rows and, when a good text is
// refused, prints the reason. The text form also keeps number types apart: a coordinate has to
// come back as 10.0, as a double is written.
std::string json(const LayoutParse& p) { return p.rows ? core::to_json(Value(*p.rows)) : "error: " + p.error; }

// Coordinates are doubles because the comparison is made on JSON text, where the parser's numbers
// appear with their decimal point.
Value bar(const char* size, double x, double y) { return Value(Map{{"bar_size", size}, {"x", x}, {"y", y}}); }

// Accepted rows come back normalised: a size cell may be short, in another case or a catalogue
// bar, and the row still holds the stored name. A row without a size gets US Std. #8.
TEST(SectionEditorPositionText, BarRowsTheParserAccepts) {
    core::catalog::CustomBarCatalog custom;
    custom.set("MyBar", 0.5, 0.8);
    struct Case {
        const char* what;
        std::string text;
        bool decimal_comma;
        List rows;
    };
    // With the decimal comma set, "#8;1,5;2,5" splits at the semicolons and 1,5 becomes 1.5;
    // without it, the comma in "#8, 1, 2" separates cells. In "10 20\n\n30   40\n" the blank line
    // is skipped and a run of blanks is one separator, which gives two rows of two cells, each
    // with the default size.
    const std::vector<Case> cases = {
        {"stored name", "US Std. #8\t10\t20", false, {bar("US Std. #8", 10.0, 20.0)}},
        {"short name", "#8\t10\t20", false, {bar("US Std. #8", 10.0, 20.0)}},
        {"lower case", "us std. #9\t10\t20", false, {bar("US Std. #9", 10.0, 20.0)}},
        {"custom bar", "mybar\t1\t2", false, {bar("MyBar", 1.0, 2.0)}},
        {"no size, blanks", "10 20\n\n30   40\n", false, {bar("US Std. #8", 10.0, 20.0), bar("US Std. #8", 30.0, 40.0)}},
        {"decimal comma, semicolons", "#8;1,5;2,5", true, {bar("US Std. #8", 1.5, 2.5)}},
        {"decimal comma, no size", "1,5\t2,5", true, {bar("US Std. #8", 1.5, 2.5)}},
        {"title row", "Bar Size\tX Coordinate\tY Coordinate\n#8\t1\t2", false, {bar("US Std. #8", 1.0, 2.0)}},
        {"wording row", "Size, X (mm), Y (mm)\n#8, 1, 2", false, {bar("US Std. #8", 1.0, 2.0)}},
        {"byte-order mark", "\xEF\xBB\xBF#8\t1\t2", false, {bar("US Std. #8", 1.0, 2.0)}},
    };
    for (const Case& c : cases) {
        const LayoutParse p = parse_layout_text(c.text, rebar_table(), custom, c.decimal_comma);
        EXPECT_EQ(json(p), core::to_json(Value(c.rows))) << c.what;
    }
}

// The catalogue stays empty here, so a size has to come from the standard list. A refusal leaves
// no rows at all, even when earlier lines of the text were good.
TEST(SectionEditorPositionText, RefusedTextsSayWhyAndWhatIsExpected) {
    const core::catalog::CustomBarCatalog custom;
    struct Case {
        const char* what;
        std::string text;
        bool decimal_comma;
        std::string error;
    };
    // Rows "0\t0" to "300\t0" use the form without a size and are valid one by one, so the count
    // of 301 is the sole reason to refuse them.
    std::string many;
    for (int i = 0; i < 301; ++i) many += std::to_string(i) + "\t0\n";
    // Two cells are enough in a text without sizes, but in "mixed forms" the first row has three,
    // so the second is refused for having two. "1,5\t2" also has two cells, yet 1,5 is no number
    // without the decimal comma and the row is refused by its column count. A text holding just
    // titles gets a different message from an empty one.
    const std::vector<Case> cases = {
        {"mixed forms", "#8\t1\t2\n3\t4", false, "Row 2: expected 3 columns, found 2."},
        {"too many columns", "1\t2\t3\t4", false, "Row 1: expected 3 columns, found 4."},
        {"comma without the decimal comma", "1,5\t2", false, "Row 1: expected 3 columns, found 2."},
        {"empty", "", false, "Clipboard is empty."},
        {"blank", " \n\t\n", false, "Clipboard is empty."},
        {"only titles", "Bar Size\tX Coordinate\tY Coordinate\n", false, "No data rows found in the clipboard."},
        {"unknown size", "#99\t1\t2", false, "Row 1, Bar Size: choose one of the listed values"},
        {"not a number", "#8\tten\t2", false, "Row 1, X Coordinate: 'ten' is not a number"},
        {"infinite", "#8\tinf\t2", false, "Row 1, X Coordinate: a finite number is required"},
        {"301 positions", many, false, "The text holds 301 positions; at most 300 are allowed."},
    };
    for (const Case& c : cases) {
        const LayoutParse p = parse_layout_text(c.text, rebar_table(), custom, c.decimal_comma);
        EXPECT_FALSE(p.rows) << c.what;
        EXPECT_EQ(p.error, c.error + BAR_EXPECTED) << c.what;
    }
    // The limit is inclusive: 300 rows pass, while one more is refused above.
    std::string ok;
    for (int i = 0; i < 300; ++i) ok += std::to_string(i) + "\t0\n";
    EXPECT_EQ(parse_layout_text(ok, rebar_table(), custom, false).rows->size(), 300u);
}

// The section's own custom bar is offered in the positions table only where
// the section, or one of its rows, already uses it.
TEST(SectionEditorPositionColumns, TheSectionsCustomBarIsOfferedOnlyWhereItIsUsed) {
    // Builds a round_concrete section holding just the given parameters and looks for the bar_size
    // column. The custom entry counts as offered when it is the last choice, so its place in the
    // list matters as well as its value; its label is checked only when it is there.
    const auto offers_custom = [](const Map& params) {
        core::Section section;
        section.type_key = "round_concrete";
        section.params = params;
        for (const form_kit::Column& c : table_columns(rebar_table(), section, {})) {
            if (c.attr != "bar_size") continue;
            const bool offered = !c.choices.empty() && c.choices.back().value == Value("custom");
            if (offered) {
                EXPECT_EQ(c.choices.back().label, "Custom (section bar)");
            }
            return offered;
        }
        // Reached only when no column has the attribute bar_size. The failure is recorded here;
        // the false that follows merely gives the lambda a result.
        ADD_FAILURE() << "no bar size column";
        return false;
    };
    struct Case {
        const char* what;
        Map params;
        bool offered;
    };
    // The last case stores the text "custom" where a list of rows belongs. It must be neither
    // walked as rows nor taken as a use of the section's bar.
    const std::vector<Case> cases = {
        {"nothing custom", Map{{"bar_size", "US Std. #8"}, {"rebar_layout", List{bar("US Std. #8", 1.0, 2.0)}}}, false},
        {"no bar size, no rows", Map{}, false},
        {"the section's bar", Map{{"bar_size", "custom"}}, true},
        {"one row's bar", Map{{"bar_size", "US Std. #8"}, {"rebar_layout", List{bar("US Std. #8", 1.0, 2.0), bar("custom", 3.0, 4.0)}}}, true},
        {"rows that are no list", Map{{"bar_size", ""}, {"rebar_layout", "custom"}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(offers_custom(c.params), c.offered) << c.what;
}

TEST(SectionEditorPositionText, StrandRowsAndCopyRoundTrip) {
    core::catalog::CustomBarCatalog custom;
    custom.set("MyBar", 0.5, 0.8);
    // Three cells fill the four strand fields from x onwards: the size stays empty, then x is 0, y
    // is 50 and the area is 0.153.
    const LayoutParse strands = parse_layout_text("0\t50\t0.153", strand_table(), custom, false);
    EXPECT_EQ(json(strands), R"([{"size": "", "x": 0.0, "y": 50.0, "area": 0.153}])");
    std::string many;
    for (int i = 0; i < 151; ++i) many += "0\t" + std::to_string(i) + "\t0.153\n";
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // message starts with this text. What follows it is not compared.
    EXPECT_EQ(parse_layout_text(many, strand_table(), custom, false).error.rfind("The text holds 151 positions; at "
                                                                                 "most 150 are allowed.",
                                                                                 0),
              0u);

    // The numbers try the written form: 1e-3 must come out as 0.001 and zero as 0.0. The copy uses
    // stored names, tabs between cells and no newline at the end, and parsing it again must give
    // equal rows.
    const List rows = {bar("US Std. #8", 10.0, -2.5), bar("MyBar", 1e-3, 2.0), bar("Metric D20", 0.0, 0.0)};
    const std::string text = copy_layout_text(rows, rebar_table(), custom);
    EXPECT_EQ(text, "US Std. #8\t10.0\t-2.5\nMyBar\t0.001\t2.0\nMetric D20\t0.0\t0.0");
    EXPECT_EQ(json(parse_layout_text(text, rebar_table(), custom, false)), core::to_json(Value(rows)));
    // Copying no rows gives an empty text, without a title row.
    EXPECT_EQ(copy_layout_text({}, rebar_table(), custom), "");
}

class SectionEditorPositionFile : public ::testing::Test {
protected:
    testing::TempDir folder;
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of its statement, so the content is on file before the path is returned and read.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
};

TEST_F(SectionEditorPositionFile, ReadsOnlySmallRegularUtf8Files) {
    EXPECT_EQ(read_position_file(write("bars.txt", "#8\t1\t2\n")).text, "#8\t1\t2\n");
    // An empty file is a successful read: text holds an empty string, which differs from the
    // missing text of a refusal.
    EXPECT_EQ(read_position_file(write("empty.txt", "")).text, "");

    // In UTF-8 the byte B5 may only continue a sequence; standing alone it makes the file invalid.
    // The message gives the file name without its folder.
    const FileText cp1252 = read_position_file(write("cp1252.txt", "#8\t1\xB5\t2"));
    EXPECT_FALSE(cp1252.text);
    EXPECT_EQ(cp1252.error, "cp1252.txt is not UTF-8 text.");
    EXPECT_TRUE(read_position_file(write("micro.txt", "# X (\xC2\xB5m) \xE2\x82\xAC \xF0\x9F\x98\x80")).text);
    // In order: a three-byte sequence cut short, an overlong form, a surrogate, a code point above
    // U+10FFFF and a byte that UTF-8 never uses. A check of lead and continuation bytes alone
    // would let some of these pass.
    for (const char* bytes : {"\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_FALSE(read_position_file(write("bad.txt", bytes)).text) << bytes;

    const std::string big = path("big.csv");
    { std::ofstream(big) << ""; }
    // Growing the file by resize avoids writing 50 MB in the test. The 52,428,800 bytes are
    // reported as 50.0 MB, so a megabyte here is 1024 * 1024 bytes.
    std::filesystem::resize_file(big, 50u * 1024 * 1024);
    EXPECT_EQ(read_position_file(big).error, "big.csv is too large for a positions file (50.0 MB; at most 1 MB is read).");
    // Exactly at the limit the file holds nothing but zero bytes, which are valid UTF-8, so the
    // error must not speak of the encoding.
    std::filesystem::resize_file(big, POSITION_FILE_LIMIT);
    EXPECT_TRUE(read_position_file(big).error.find("UTF-8") == std::string::npos);

    std::filesystem::create_directory(folder / "a folder");
    EXPECT_EQ(read_position_file(path("a folder")).error, "a folder is a folder, not a positions file.");
    // An ordinary blocking open of a pipe that has no writer would wait forever, so the reader
    // must find out the file type without one. A change that loses this would hang the test rather
    // than fail it.
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(read_position_file(path("pipe.txt")).error, "pipe.txt is not a regular file.");
    EXPECT_EQ(read_position_file(path("missing.txt")).error, "missing.txt could not be read: No such file or directory.");
}

// Records the dialogs run and the messages shown; runs nothing.
class Host : public ui::test::RecordingHost {
public:
    // The result 0 equals QDialog::Rejected, so a caller sees a cancelled dialog and the test
    // never waits in a modal loop.
    int exec_dialog(QDialog& dialog) override {
        dialogs.push_back(dialog.windowTitle());
        return 0;
    }
    QStringList dialogs;
};

// Returns the first button whose text matches exactly, so a changed label breaks the lookups
// below.
QPushButton* strip_button(QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST_F(SectionEditorPositionFile, TheStrandStripReadsPastesAndRefusesAsAWhole) {
    Host host;
    // Set before the dialog is built. Locals are destroyed in reverse order, so the dialog goes
    // first, then this scope, and the host it refers to last.
    const common::ScopedDialogHost scoped(host);
    core::Section s;
    s.type_key = "round_ps";
    s.params = core::sections::default_params("round_ps", "SI");
    s.params.set("ps_auto", false);
    // This starting row appears in none of the later results, which shows that a read replaces the
    // table instead of adding to it.
    s.params.set("strand_layout", List{Value(Map{{"size", "x"}, {"x", 1.0}, {"y", 1.0}, {"area", 0.1}})});
    EditorContext c;
    SectionEditorDialog d(c, s);
    auto* path_field = d.findChild<QLineEdit*>();
    QLineEdit* file_field = nullptr;
    // The dialog holds several input fields; the one for the file is recognised by sharing its
    // parent widget with the Browse button.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        if (e->parentWidget() == strip_button(d, QStringLiteral("Browse"))->parentWidget()) file_field = e;
    ASSERT_NE(path_field, nullptr);
    ASSERT_NE(file_field, nullptr);
    QPushButton* read = strip_button(d, QStringLiteral("Read values from File"));
    QPushButton* view = strip_button(d, QStringLiteral("View/Edit File"));
    EXPECT_FALSE(read->isEnabled());
    EXPECT_FALSE(view->isEnabled());

    file_field->setText(QString::fromStdString(write("strands.txt", "0\t50\t0.153\n10\t-50\t0.153\n")));
    // click() does nothing on a disabled button, so the test stops here if entering a path has not
    // enabled it.
    ASSERT_TRUE(read->isEnabled());
    read->click();
    EXPECT_EQ(core::to_json(d.result_section().params.at("strand_layout")),
              R"([{"size": "", "x": 0.0, "y": 50.0, "area": 0.153}, {"size": "", "x": 10.0, "y": -50.0, "area": 0.153}])");

    const std::string before = core::to_json(d.result_section().params.at("strand_layout"));
    // One bad cell refuses the whole file: a single message titled Import appears and the table
    // stays as it was.
    file_field->setText(QString::fromStdString(write("bad.txt", "0\tfifty\t0.153\n")));
    read->click();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("Import"));
    EXPECT_EQ(core::to_json(d.result_section().params.at("strand_layout")), before);

    QApplication::clipboard()->setText(QStringLiteral("5\t6\t0.2"));
    strip_button(d, QStringLiteral("Paste values from Clipboard (text)"))->click();
    EXPECT_EQ(core::to_json(d.result_section().params.at("strand_layout")),
              R"([{"size": "", "x": 5.0, "y": 6.0, "area": 0.2}])");
    strip_button(d, QStringLiteral("Copy values to Clipboard (tab separated)"))->click();
    // The size is empty, so the copied line begins with a tab and keeps all four columns in place.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\t5.0\t6.0\t0.2"));

    // View/Edit hands the file to the desktop's program for its type; the
    // program's viewer shows it, saying why, only when the desktop has none.
    host.requests.clear();
    test::RecordingOpener desktop;
    const common::ScopedDesktopOpener opener(desktop);
    const QString strands = QString::fromStdString(write("strands.csv", "0\t50\t0.153\n"));
    file_field->setText(strands);
    view->click();
    EXPECT_EQ(desktop.urls, std::vector<QUrl>{QUrl::fromLocalFile(strands)});
    EXPECT_EQ(d.findChild<text_viewer::TextViewerDialog*>(), nullptr);
    EXPECT_TRUE(host.requests.empty());

    // From here the opener reports failure. The desktop is still asked first, which makes two
    // recorded URLs, and then the viewer appears as a child of the dialog.
    desktop.answer = false;
    view->click();
    EXPECT_EQ(desktop.urls.size(), 2u);
    auto* viewer = d.findChild<text_viewer::TextViewerDialog*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->text(), QStringLiteral("0\t50\t0.153\n"));
    ASSERT_NE(viewer->note_label(), nullptr);
    EXPECT_EQ(viewer->note_label()->text(),
              QStringLiteral("The desktop has no program to open strands.csv. It is shown here, read-only."));
    // Deleting a child takes it off its parent's list, so the dialog will not delete it a second
    // time.
    delete viewer;
    EXPECT_TRUE(host.requests.empty());

    const QString gone = QString::fromStdString(path("gone.txt"));
    file_field->setText(gone);
    view->click();
    // The count is still 2: the missing file is noticed before the desktop is asked, and the user
    // gets a message instead.
    EXPECT_EQ(desktop.urls.size(), 2u);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, QStringLiteral("View/Edit File"));
    EXPECT_EQ(host.requests[0].text, gone + QStringLiteral("\n\nFile not found."));
    // The viewer did appear, yet no title was recorded, so it was not run through exec_dialog.
    EXPECT_TRUE(host.dialogs.empty());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
