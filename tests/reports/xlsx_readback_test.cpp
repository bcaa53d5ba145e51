// The Excel report read back by readers that nobody here wrote: numbers bit
// for bit, sheet names and the names that point at them alike, white space
// as written, and document properties that name this program.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/version.h"
#include "core/base/json.h"
#include "core/base/value.h"
#include "reports/xlsx/xlsx_writer.h"
#include "support/temp_dir.h"
#include "xlsx_readers.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvara::reports;
using kelvara::core::Value;
using kelvara::reports::testing::have_soffice;
using kelvara::reports::testing::openpyxl_python;
using kelvara::reports::testing::run_reader_command;
using kelvara::reports::testing::shell_quote;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// What a Python script prints as JSON for the workbook at `xlsx`.
Value ask_python(const std::string& script, const fs::path& xlsx) {
    // The script goes into a file, so its quotes and line breaks never pass through the shell and
    // just the paths need quoting. openpyxl_python() is dereferenced unchecked: a test must skip
    // when it is empty before it calls this.
    TempDir dir;
    write_file(dir / "ask.py", script);
    const auto res = run_reader_command(*openpyxl_python() + " " + shell_quote((dir / "ask.py").string()) + " " +
                                        shell_quote(xlsx.string()));
    // res.out also holds standard error, so a Python traceback shows up in the failure message.
    // EXPECT does not stop the function; the none value returned below makes the caller's ASSERT
    // on the result's type end the test.
    EXPECT_EQ(res.code, 0) << res.out;
    if (res.code != 0) return {};
    return kelvara::core::from_json(res.out);
}

// The first sheet as LibreOffice's CSV in UTF-8.
std::string utf8_csv(const fs::path& xlsx) {
    // The user profile lies in the temporary directory, which keeps the run apart from a
    // LibreOffice that is already open and from the user's own settings.
    TempDir dir;
    const auto res = run_reader_command(
        "timeout 180 soffice --headless " + shell_quote("-env:UserInstallation=file://" + (dir / "profile").string()) +
        " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " + shell_quote((dir / "out").string()) +
        " " + shell_quote(xlsx.string()));
    // LibreOffice names its output after the input's stem, so "blanks.xlsx" becomes "blanks.csv"
    // in the output directory.
    const fs::path csv = dir / "out" / (xlsx.stem().string() + ".csv");
    EXPECT_TRUE(fs::exists(csv)) << res.out;
    return kelvara::testing::read_file(csv);
}

// The workbook as LibreOffice reads it, saved as OpenDocument: each sheet's
// name and the texts of its cells.
Value libreoffice_view(const fs::path& xlsx) {
    TempDir dir;
    const auto res = run_reader_command(
        "timeout 180 soffice --headless " + shell_quote("-env:UserInstallation=file://" + (dir / "profile").string()) +
        " --convert-to ods --outdir " + shell_quote((dir / "out").string()) + " " + shell_quote(xlsx.string()));
    const fs::path ods = dir / "out" / (xlsx.stem().string() + ".ods");
    EXPECT_TRUE(fs::exists(ods)) << res.out;
    // Without the converted file the script would only fail a second time, so the none value is
    // returned at once for the caller to check.
    if (!fs::exists(ods)) return {};
    // OpenDocument does not keep a run of blanks as plain text: further spaces become an element
    // with a count, one if the count is absent, and a tab becomes an element of its own. text()
    // turns them back into characters. Paragraphs of a cell are joined by line breaks, and cells
    // without a paragraph are left out, so the list holds no entries for empty cells.
    return ask_python(R"PY(
import json, sys, zipfile
import xml.etree.ElementTree as ET
T = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
X = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
def text(p):
    out = p.text or ""
    for e in p:
        out += ("\t" if e.tag == X + "tab" else " " * int(e.get(X + "c", "1")) if e.tag == X + "s" else text(e))
        out += e.tail or ""
    return out
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
sheets = []
for t in root.iter(T + "table"):
    cells = ["\n".join(text(p) for p in c.iter(X + "p")) for c in t.iter(T + "table-cell") if c.find(X + "p") is not None]
    sheets.append({"name": t.get(T + "name"), "cells": cells})
print(json.dumps(sheets))
)PY",
                      ods);
}

// Writes the workbook and keeps what the writer tells of it.
int export_telling(const Report& report, const fs::path& path, std::vector<std::string>& told) {
    // The empty braces stand in the place of the progress callback; the last argument receives the
    // writer's messages. They are appended to told, which is not cleared first.
    return export_xlsx(report, path.string(), "Kelvara Report", {},
                       [&](const std::string& line) { told.push_back(line); });
}

// Comparing doubles with == would take -0.0 and 0.0 for equal, so the numbers are compared as
// integers. memcpy is the defined way to reach the bits; reading the double through an integer
// pointer is not.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(XlsxReadBack, EveryNumberReadsBackBitForBit) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    // The list reaches both ends of the range, subnormals, both zeros, fractions with no exact
    // binary form and integers beyond 2^53, where neighbouring doubles lie more than 1 apart. A
    // writer that rounds to fewer than 17 significant digits would alter some of them.
    const std::vector<double> values{-0.0018209462974376782, 0.1 + 0.2, DBL_MAX, -DBL_MAX, DBL_TRUE_MIN, DBL_MIN,
                                     -0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 123456789012345678.0, 1e16, 9007199254740993.0,
                                     1e-300, 1.2345678901234567e-310, 4.9406564584124654e+300, -1e22, 1e21,
                                     0.000123456789012345678, 42.0, -7.0, 1e-5, 5e-324};
    std::vector<Row> rows;
    // Each value is written twice, once as a Num whose display text is "printed" and once as a
    // bare double. Both cells must store the number itself, so the display text must not reach the
    // sheet.
    for (double v : values) rows.push_back({Num{v, "printed"}, v});
    const TempDir dir;
    const fs::path path = dir / "numbers.xlsx";
    ASSERT_EQ(export_xlsx({Section{"n", "Numbers", {Table{"Numbers", {"Num", "Real"}, rows}}}}, path.string()), 1);
    // Rows 1 and 2 are the caption and the headers, so reading starts at row 3. The double travels
    // as the hex of its eight little-endian bytes, which keeps decimal formatting in Python and
    // JSON out of the comparison.
    const Value got = ask_python(R"PY(
import json, struct, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.data_type, struct.pack("<d", float(c.value)).hex()]
                  for row in ws.iter_rows(min_row=3) for c in row]))
)PY",
                                 path);
    ASSERT_TRUE(got.is_list());
    // The cells arrive row by row, two to a value, so cell i belongs to values[i / 2]. The size
    // has to be asserted before the loop indexes into the result.
    ASSERT_EQ(got.as_list().size(), 2 * values.size());
    for (std::size_t i = 0; i < 2 * values.size(); ++i) {
        const double want = values[i / 2];
        SCOPED_TRACE(::testing::Message() << "value " << i / 2 << " (" << want << ")");
        // "n" is openpyxl's type for a number. Python's float() would also accept digits stored as
        // text, so the bits alone would not reveal a text cell.
        EXPECT_EQ(got[i][0].as_text(), "n");
        std::uint64_t read = 0;
        const std::string hex = got[i][1].as_text();
        // Byte k is the pair of hex digits at 2k and moves up by 8k bits. For 1.0 the text is
        // "000000000000f03f": its last byte, 3f, lands in the top eight bits and gives
        // 0x3FF0000000000000.
        for (std::size_t k = 0; k < 8; ++k)
            read |= static_cast<std::uint64_t>(std::stoul(hex.substr(2 * k, 2), nullptr, 16)) << (8 * k);
        EXPECT_EQ(read, bits(want));
    }
}

TEST(XlsxReadBack, SheetNamesHoldNoControlsAndTheirNamesPointAtThem) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    const std::vector<std::string> titles{"CtlX\x0bY \u2014 Steel Pipe Section", "Soil\x0c\x0c" "Layer\t1",
                                          "\nLead and trail\r\n", "Del\x7f" "and\u0085C1", "Plain"};
    Section section{"s", "Sections", {}};
    // Each table gets a sheet of its own even within one section, so the export must return as
    // many sheets as there are titles.
    for (const std::string& t : titles)
        section.blocks.emplace_back(Table{t, {"a", "b"}, {{std::int64_t{1}, std::int64_t{2}}}});
    const TempDir dir;
    const fs::path path = dir / "names.xlsx";
    ASSERT_EQ(export_xlsx({section}, path.string()), static_cast<int>(titles.size()));
    // The names as openpyxl reads the sheets and their print titles, and
    // every defined name's sheet as the workbook's own XML reads it.
    const Value got = ask_python(R"PY(
import json, re, sys, zipfile, openpyxl
import xml.etree.ElementTree as ET
wb = openpyxl.load_workbook(sys.argv[1])
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("xl/workbook.xml"))
sheets = [s.get("name") for s in root.find("m:sheets", ns)]
names = []
for d in root.find("m:definedNames", ns):
    ref = d.text
    sheet = ref[:ref.rindex("!")]
    if sheet.startswith("'"):
        sheet = sheet[1:-1].replace("''", "'")
    names.append([d.get("name"), sheets[int(d.get("localSheetId"))], sheet])
print(json.dumps({"titles": [ws.title for ws in wb.worksheets],
                  "print_rows": [ws.print_title_rows for ws in wb.worksheets],
                  "names": names}))
)PY",
                                 path);
    ASSERT_TRUE(got.is_map());
    std::vector<std::string> names;
    for (const Value& t : got["titles"].as_list()) names.push_back(t.as_text());
    // A control character turns into a space, a run of them into a single one, and those at the
    // ends vanish: two form feeds between "Soil" and "Layer" leave one space. DEL and U+0085 count
    // as controls too.
    EXPECT_EQ(names, (std::vector<std::string>{"CtlX Y \u2014 Steel Pipe Section", "Soil Layer 1", "Lead and trail",
                                               "Del and C1", "Plain"}));
    // The caption and header rows are set to repeat on every printed page.
    for (const Value& rows : got["print_rows"].as_list()) EXPECT_EQ(rows, Value("$1:$2"));
    // Every sheet brings two defined names, so five titles give ten.
    ASSERT_EQ(got["names"].as_list().size(), 2 * titles.size());
    // n holds the defined name, the title of the sheet its index selects, and the sheet written in
    // its reference. The last two differ if titles are cleaned in one place and not in the other.
    for (const Value& n : got["names"].as_list())
        EXPECT_EQ(n[2].as_text(), n[1].as_text()) << n[0].as_text() << " names a sheet that does not exist";
}

// Readers decode _xHHHH_ into the character with that code, so a typed "_x0041_" written unchanged
// would come back as "A". It survives only if its first underscore is itself escaped, as in
// "_x005F_x0041_".
TEST(XlsxReadBack, ATextThatLooksLikeAnEscapeReadsBackAsTyped) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    // Texts in the form of the workbook's own escapes, in either case, beside
    // ones that only nearly have it.
    const std::vector<std::string> texts{"a _x000D_ b", "_x0041__x0042_", "x_x00e9_y", "_x005F_", "_xGHIJ_ _x0041 _x0041",
                                         "tab\tand _x0009_"};
    std::vector<Row> rows;
    for (const std::string& t : texts) rows.push_back({t});
    // The caption has an escape of its own because it is used three times: in the first cell, as
    // the sheet's name and inside the defined names, each of which has to be escaped.
    const std::string caption = "Sec_x0043_ \u2014 Steel Pipe";
    const TempDir dir;
    const fs::path path = dir / "escapes.xlsx";
    ASSERT_EQ(export_xlsx({Section{"s", "Sections", {Table{caption, {"Head_x0041_"}, rows}}}}, path.string()), 1);
    // Both readers list the cells from the top down: caption, header, then the texts in the order
    // of their rows.
    std::vector<std::string> want{caption, "Head_x0041_"};
    want.insert(want.end(), texts.begin(), texts.end());
    // The cells as openpyxl reads them (it drops every "x005F_" it meets, so
    // it reads a typed "_x005F_" as "_" however it is written: LibreOffice
    // below reads that one), and the
    // sheet's name and the sheets its defined names point at, decoded from
    // the workbook's XML as the format says.
    const Value got = ask_python(R"PY(
import json, re, sys, zipfile, openpyxl
import xml.etree.ElementTree as ET
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def decode(s):
    return re.sub("_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), s)
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("xl/workbook.xml"))
names = []
for d in root.find("m:definedNames", ns):
    sheet = decode(d.text[:d.text.rindex("!")])
    names.append(sheet[1:-1].replace("''", "'") if sheet.startswith("'") else sheet)
print(json.dumps({"cells": [c.value for row in ws.iter_rows() for c in row if c.value is not None],
                  "sheets": [decode(s.get("name")) for s in root.find("m:sheets", ns)], "names": names}))
)PY",
                                 path);
    ASSERT_TRUE(got.is_map());
    std::vector<std::string> cells;
    for (const Value& c : got["cells"].as_list()) cells.push_back(c.as_text() == "_" ? "_x005F_" : c.as_text());
    EXPECT_EQ(cells, want);
    EXPECT_EQ(got["sheets"], Value(kelvara::core::List{Value(caption)}));
    EXPECT_EQ(got["names"], Value(kelvara::core::List{Value(caption), Value(caption)}));
    // The checks through openpyxl have already run by now, and a failure among them still fails
    // the test; the skip leaves out just the LibreOffice part.
    if (!have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const Value office = libreoffice_view(path);
    ASSERT_TRUE(office.is_list());
    ASSERT_EQ(office.as_list().size(), 1u);
    EXPECT_EQ(office[0]["name"], Value(caption));
    cells.clear();
    for (const Value& c : office[0]["cells"].as_list()) cells.push_back(c.as_text());
    // No text is mapped back here, so this comparison also settles the typed "_x005F_".
    EXPECT_EQ(cells, want);
}

TEST(XlsxReadBack, CellsKeepTheirBlanksInEveryReader) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    const std::vector<std::string> texts{"US #8  \u00b7  \u2300" "25.4 mm", " lead", "trail ", "a  b", "one two"};
    std::vector<Row> rows;
    for (const std::string& t : texts) rows.push_back({t});
    const TempDir dir;
    const fs::path path = dir / "blanks.xlsx";
    ASSERT_EQ(export_xlsx({Section{"s", "Bars", {Table{"Bars", {"Bar"}, rows}}}}, path.string()), 1);
    const Value got = ask_python(R"PY(
import json, sys, openpyxl
import zipfile
import xml.etree.ElementTree as ET
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
# The texts whose blanks a reader that follows XML's rules may collapse:
# those without xml:space="preserve".
space = "{http://www.w3.org/XML/1998/namespace}space"
sst = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("xl/sharedStrings.xml"))
loose = [t.text for t in sst.iter("{http://schemas.openxmlformats.org/spreadsheetml/2006/main}t")
         if t.get(space) != "preserve"]
print(json.dumps({"cells": [c.value for row in ws.iter_rows(min_row=3) for c in row], "loose": loose}))
)PY",
                                 path);
    ASSERT_TRUE(got.is_map());
    // Compared cell by cell, so a lost leading, trailing or doubled blank is reported with the
    // text it belongs to.
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(got["cells"][i].as_text(), texts[i]);
    std::vector<std::string> loose;
    for (const Value& t : got["loose"].as_list()) loose.push_back(t.as_text());
    // A blank at either end or a double one needs xml:space="preserve". The three strings left
    // unmarked have at most a single blank inside, which collapsing cannot change. They come in
    // the order of the shared strings: caption, header, then the row.
    EXPECT_EQ(loose, (std::vector<std::string>{"Bars", "Bar", "one two"}));
    if (!have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // No text has a comma, a quote or a line break and the table has one column, so the expected
    // CSV needs neither quoting nor separators: one line for each row.
    std::string csv = "Bars\nBar\n";
    for (const std::string& t : texts) csv += t + "\n";
    EXPECT_EQ(utf8_csv(path), csv);
}

TEST(XlsxReadBack, PropertiesNameThisProgramAndHoldNoBorrowedConstants) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    const TempDir dir;
    const fs::path path = dir / "props.xlsx";
    ASSERT_EQ(export_xlsx({Section{"s", "T", {Table{"T", {"a"}, {{std::int64_t{1}}}}}}}, path.string()), 1);
    // The loaded workbook is not used: loading it makes the script fail if openpyxl cannot open
    // the file. The list "workbook" then collects the elements of workbook.xml that have
    // attributes, leaving out the sheets and defined names, which need theirs.
    const Value got = ask_python(R"PY(
import json, sys, zipfile, openpyxl
import xml.etree.ElementTree as ET
openpyxl.load_workbook(sys.argv[1])
z = zipfile.ZipFile(sys.argv[1])
app = ET.fromstring(z.read("docProps/app.xml"))
wb = ET.fromstring(z.read("xl/workbook.xml"))
print(json.dumps({"app": [[e.tag.split("}")[1], e.text] for e in app],
                  "workbook": [[e.tag.split("}")[1], sorted(e.attrib)] for e in wb.iter() if e.attrib
                               and e.tag.split("}")[1] not in ("sheet", "definedName")]}))
)PY",
                                 path);
    ASSERT_TRUE(got.is_map());
    const std::string program = std::string(kelvara::app_name) + " " + kelvara::app_version;
    // The whole list is compared, so any further property beside the application's name and
    // version fails the test.
    EXPECT_EQ(got["app"], Value(kelvara::core::List{Value(kelvara::core::List{Value("Application"), Value(program)})}));
    // No window size, calculation engine or file version of another program.
    EXPECT_TRUE(got["workbook"].as_list().empty()) << kelvara::core::to_json(got["workbook"]);
}

TEST(XlsxReadBack, ALongTextIsCarriedWholeInTheCellsBesideItAndTold) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    std::string notes;
    for (int i = 0; notes.size() < 100000; ++i) notes += "Note " + std::to_string(i) + " \u00e9t\u00e9 \U0001F600 ";
    // resize() counts bytes and can cut through a character. The loop below takes off continuation
    // bytes (10xxxxxx) and lead bytes (0xC0 and above) until an ASCII byte is last: a cut after F0
    // 9F of the emoji removes both. Half a character would be invalid UTF-8 and could not read
    // back equal.
    notes.resize(100000);
    while ((static_cast<unsigned char>(notes.back()) & 0xC0) == 0x80 || static_cast<unsigned char>(notes.back()) >= 0xC0)
        notes.pop_back();
    const Table info{"Project Information", {"Item", "Value"},
                     {{std::string("Project Title"), std::string("Pile")}, {std::string("Notes"), notes}}};
    const TempDir dir;
    const fs::path path = dir / "notes.xlsx";
    std::vector<std::string> told;
    ASSERT_EQ(export_telling({Section{"project", "Project", {info}}}, path, told), 1);
    // Just the start of the message is compared, since rfind() from position 0 matches there or
    // nowhere. Row 4 is the sheet's row: caption, headers, "Project Title", then "Notes". The
    // field is named by the text in the row's first column.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Sheet 'Project Information', row 4, column B (Value), field 'Notes': the text has ", 0),
              0u)
        << told[0];
    const Value got = ask_python(R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[c.value for c in row] for row in ws.iter_rows(min_row=2)]
print(json.dumps({"headers": rows[0], "notes": rows[2], "longest": max(len(v) for v in rows[2] if v)}))
)PY",
                                 path);
    ASSERT_TRUE(got.is_map());
    const auto& headers = got["headers"].as_list();
    // The notes come to roughly 80,000 characters and a cell holds 32,767, so they need three
    // cells; with the "Item" column that makes at least four headers.
    ASSERT_GE(headers.size(), 4u);
    EXPECT_EQ(headers[1], Value("Value"));
    for (std::size_t c = 2; c < headers.size(); ++c) EXPECT_EQ(headers[c], Value("Value (continued)"));
    const auto& cells = got["notes"].as_list();
    EXPECT_EQ(cells[0], Value("Notes"));
    // Joined without a separator, the pieces must give the text exactly, so nothing may be
    // dropped, repeated or added where it is split.
    std::string joined;
    for (std::size_t c = 1; c < cells.size(); ++c) joined += cells[c].as_text();
    EXPECT_EQ(joined, notes);
    EXPECT_LE(got["longest"].as_int(), 32767);
}

TEST(XlsxReadBack, ATableLongerThanASheetContinuesOnTheNextSheet) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    constexpr std::size_t points = 1048600;
    Table profile{"Moment profile", {"Point", "Moment"}, {}};
    // Reserving avoids moving the rows again and again while more than a million are added.
    profile.rows.reserve(points);
    // Both columns follow from the row's index, so a single cell tells which row it came from: the
    // last one holds point 1048600 and moment 524299.5.
    for (std::size_t i = 0; i < points; ++i)
        profile.rows.push_back({static_cast<std::int64_t>(i + 1), static_cast<double>(i) * 0.5});
    const TempDir dir;
    const fs::path path = dir / "profile.xlsx";
    std::vector<std::string> told;
    // The result counts sheets, not tables: one table gives 2 here.
    ASSERT_EQ(export_telling({Section{"load_test", "Load Test", {profile}}}, path, told), 2);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "The table 'Moment profile' has 1,048,600 rows, more than the 1,048,574 an Excel sheet holds "
                        "below its caption and headers; it continues on the sheet 'Moment profile_2'."}));
    // The long sheet's rows counted in its XML (openpyxl takes some twenty
    // seconds over a million rows); the rest as openpyxl reads it.
    const Value got = ask_python(R"PY(
import json, re, sys, zipfile, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = []
for k, ws in enumerate(wb.worksheets):
    caption = next(ws.iter_rows(max_row=1, max_col=1, values_only=True))[0]
    if k == 0:
        xml = zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml")
        numbers = [int(r) for r in re.findall(rb'<row r="([0-9]+)"', xml)]
        last = re.findall(rb'<c r="A([0-9]+)"[^>]*><v>([^<]*)</v>', xml[-400:])[-1]
        out.append({"name": ws.title, "caption": caption, "rows": len(numbers) - 2, "max": max(numbers),
                    "last": [int(last[1])]})
        continue
    rows = list(ws.iter_rows(min_row=3, max_col=2, values_only=True))
    out.append({"name": ws.title, "caption": caption, "rows": len(rows), "last": list(rows[-1]), "max": ws.max_row})
print(json.dumps(out))
)PY",
                                 path);
    // In the first sheet the script subtracts the caption and header rows from the row count and
    // looks for the last cell of column A in just the final 400 bytes of the XML.
    ASSERT_TRUE(got.is_list());
    ASSERT_EQ(got.as_list().size(), 2u);
    EXPECT_EQ(got[0]["caption"], Value("Moment profile"));
    // A sheet has 1,048,576 rows, and caption and headers take two, which leaves 1,048,574. The
    // other 1,048,600 - 1,048,574 = 26 rows go to the second sheet, below a caption and headers of
    // its own.
    EXPECT_EQ(got[0]["rows"].as_int(), 1048574);
    EXPECT_EQ(got[0]["max"].as_int(), 1048576);
    EXPECT_EQ(got[0]["last"][0].as_int(), 1048574);
    EXPECT_EQ(got[1]["name"], Value("Moment profile_2"));
    EXPECT_EQ(got[1]["caption"], Value("Moment profile (continued)"));
    EXPECT_EQ(got[1]["rows"].as_int(), 26);
    // The first sheet ends at point 1048574 and the 26 rows here end at 1048600, so no row is lost
    // or repeated at the break.
    EXPECT_EQ(got[1]["last"][0].as_int(), 1048600);
    // Halves of this size are exact in a double, so the comparison needs no tolerance.
    EXPECT_EQ(got[1]["last"][1].to_double(), 1048599 * 0.5);
}

}  // namespace
