// PDF exports under font sets of the test's own, as users meet them: a
// server with no font at all, and a fresh machine whose fonts have no
// OpenType support for the scripts Qt shapes (Devanagari, Tamil, Khmer,
// ...). The program runs as a child under each, so that its fonts are the
// set's alone.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/export/session_report.h"
#include "api/session/session.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

// A private fontconfig that reads only `folders`.
fs::path font_config(const fs::path& dir, const std::vector<std::string>& folders) {
    std::string conf = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>";
    for (const std::string& f : folders) conf += "<dir>" + f + "</dir>";
    conf += "<cachedir>" + (dir / "font-cache").string() + "</cachedir></fontconfig>";
    write_file(dir / "fonts.conf", conf);
    return dir / "fonts.conf";
}

// The fonts the install script brings, the only ones of a fresh machine.
const std::vector<std::string> INSTALLED_FONTS = {"/usr/share/fonts/truetype/dejavu",
                                                  "/usr/share/fonts/truetype/wqy"};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

Finished export_under(const fs::path& conf, const std::vector<std::string>& commands, const fs::path& dir) {
    const ScopedEnv fonts("FONTCONFIG_FILE", conf.c_str());
    std::vector<std::string> args{"exec", "open " + std::string(KELVARA_EXAMPLES) + "/layered_sand_clay.kelv"};
    args.insert(args.end(), commands.begin(), commands.end());
    return run_cli(args, dir);
}

TEST(PdfWithoutFonts, TheExportIsRefusedNamingWhatToInstallAndTheOtherExportsAreWritten) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    TempDir dir;
    const fs::path conf = font_config(dir.path(), {});
    std::vector<std::string> commands{"run", "export a.docx", "export a.xlsx", "export a.json"};
    commands.push_back("export a.pdf");
    commands.push_back("export after.docx");
    const Finished f = export_under(conf, commands, dir.path());
    // Refused as any export is: the command fails, the ones after it are
    // not run, and no signal ended the program.
    EXPECT_EQ(f.code, 1) << f.out << f.err;
    EXPECT_NE(f.err.find("No font is installed, so the PDF report cannot be drawn: install fonts-dejavu-core"),
              std::string::npos)
        << f.out << f.err;
    for (const char* written : {"a.docx", "a.xlsx", "a.json"}) EXPECT_TRUE(fs::exists(dir / written)) << written;
    EXPECT_FALSE(fs::exists(dir / "a.pdf"));
    EXPECT_FALSE(fs::exists(dir / "after.docx"));
}

#ifdef KELVARA_HAVE_FIGURES
// A picture without a font is all boxes, "Tip (20 m)" too: refused as the
// PDF is, naming what to install, and nothing written.
TEST(PicturesWithoutFonts, ThePngExportIsRefusedNamingWhatToInstall) {
    TempDir dir;
    const fs::path conf = font_config(dir.path(), {});
    const Finished f = export_under(conf, {"export a.png view=model2d", "export after.docx"}, dir.path());
    EXPECT_EQ(f.code, 1) << f.out << f.err;
    EXPECT_NE(f.err.find("No font is installed, so the picture cannot be drawn: install fonts-dejavu-core"),
              std::string::npos)
        << f.out << f.err;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
    EXPECT_FALSE(fs::exists(dir / "after.docx"));
}

// Under the installed fonts a Javanese soil name is drawn as boxes: the
// picture is written, and the reply names them as the PDF's does; a name
// the fonts have says nothing.
TEST(PicturesUnderTheInstalledFonts, TheCharactersDrawnAsBoxesAreNamed) {
    for (const std::string& folder : INSTALLED_FONTS)
        if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not installed";
    TempDir dir;
    const fs::path conf = font_config(dir.path(), INSTALLED_FONTS);
    const Finished f = export_under(conf,
                                    {"edit soils 1 name=" + quoted("Clay \uA9AD\uA9BC"), "export m.png view=model2d",
                                     "edit soils 1 name=" + quoted("Clay"), "export plain.png view=model3d"},
                                    dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    EXPECT_TRUE(fs::exists(dir / "m.png"));
    EXPECT_NE(f.out.find("Exported " + (dir / "m.png").string() +
                         "\nWarning: no font on this machine has these characters, which the picture shows as "
                         "empty boxes: \uA9AD (U+A9AD), \uA9BC (U+A9BC).\n"),
              std::string::npos)
        << f.out;
    EXPECT_NE(f.out.find("Exported " + (dir / "plain.png").string() + "\n"), std::string::npos) << f.out;
    EXPECT_EQ(f.out.find("Warning", f.out.find("plain.png")), std::string::npos) << f.out;
}

// A Devanagari name under the installed fonts, none of which has the
// script's OpenType tables: Qt passes over each font for it and tells of
// every one, in the charts too. A PDF with its figures, a picture and a
// PDF without figures each leave standard error to the program's own
// words, and it has none to say.
TEST(PicturesUnderTheInstalledFonts, QtsLinesAboutTheFontsItPassesOverStayOffStandardError) {
    for (const std::string& folder : INSTALLED_FONTS)
        if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not installed";
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    TempDir dir;
    const fs::path conf = font_config(dir.path(), INSTALLED_FONTS);
    const std::string name = quoted("Clay \u0915 \u092E\u093F\u091F\u094D\u091F\u0940");
    for (const std::string& export_command :
         {std::string("export charts.pdf figures=all"), std::string("export m.png view=model2d"),
          std::string("export plain.pdf")}) {
        SCOPED_TRACE(export_command);
        const Finished f = export_under(conf,
                                        {"edit soils 1 name=" + name, "set info.title " + name, "run", export_command},
                                        dir.path());
        ASSERT_EQ(f.code, 0) << f.out << f.err;
        EXPECT_NE(f.out.find("Exported "), std::string::npos) << f.out;
        EXPECT_EQ(f.err, "");
    }
}

// A name with characters no document may hold (U+FFFE, U+FFFF, a control
// character), read from a project file: the picture and the workbook each
// name the word in their reply, as the PDF and the Word report do, and the
// picture names none of them as an empty box.
TEST(PicturesUnderTheInstalledFonts, CharactersNoDocumentMayHoldAreNamedByEachExport) {
    for (const std::string& folder : INSTALLED_FONTS)
        if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not installed";
    TempDir dir;
    std::string project = read_file(fs::path(KELVARA_EXAMPLES) / "layered_sand_clay.kelv");
    for (std::size_t at = 0; (at = project.find("\"name\": \"Soft clay\"", at)) != std::string::npos;)
        project.replace(at, 19, "\"name\": \"Clay\\uFFFEx\\uFFFFy\\u0001z\"");
    write_file(dir / "odd.kelv", project);
    const fs::path conf = font_config(dir.path(), INSTALLED_FONTS);
    const ScopedEnv fonts("FONTCONFIG_FILE", conf.c_str());
    const Finished f = run_cli({"exec", "open " + (dir / "odd.kelv").string(), "export m.png view=model2d",
                                "export w.xlsx sections=soils"},
                               dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    const std::string word = "\"Clay<U+FFFE>x<U+FFFF>y<U+0001>z\"";
    EXPECT_NE(f.out.find("Exported " + (dir / "m.png").string() +
                         "\nWarning: the picture does not show characters no document may hold (NUL and the other "
                         "control characters, unpaired surrogates, U+FFFE and U+FFFF) in " + word + ".\n"),
              std::string::npos)
        << f.out;
    EXPECT_EQ(f.out.find("(U+FFFE)"), std::string::npos) << f.out;
    EXPECT_NE(f.out.find("Exported " + (dir / "w.xlsx").string() +
                         "\nWarning: the workbook leaves out characters no document may hold (NUL and the other "
                         "control characters, unpaired surrogates, U+FFFE and U+FFFF) from " + word + "."),
              std::string::npos)
        << f.out;
}
#endif

// The window writes its PDF through a child: the refusal comes back from it
// in the same words, the older file kept.
TEST(PdfWithoutFonts, TheChildsRefusalReachesTheCaller) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    TempDir dir;
    const fs::path conf = font_config(dir.path(), {});
    api::Session session;
    session.open(std::string(KELVARA_EXAMPLES) + "/layered_sand_clay.kelv");
    const reports::Report report = reports::session_report(session, api::ReportRequest{});
    reports::detail::set_worker_executable(std::string(KELVARA_BIN_DIR) + "/kelvara-cli");
    const fs::path target = dir.path() / "report.pdf";
    write_file(target, "an older report");
    std::string message;
    {
        const ScopedEnv fonts("FONTCONFIG_FILE", conf.c_str());
        try {
            reports::export_pdf_process(report, target.string(), "No fonts");
        } catch (const std::exception& e) {
            message = e.what();
        }
    }
    reports::detail::set_worker_executable("");
    EXPECT_NE(message.find("No font is installed"), std::string::npos) << message;
    EXPECT_EQ(read_file(target), "an older report");
}

// The folder of a desktop's font package (its fonts below `fonts`, one of
// them `file`): installed, or unpacked into `dir` from the package the
// desktop font set fetches (see with-desktop-fonts); none when neither is
// there.
std::optional<std::string> desktop_font_folder(const fs::path& dir, const std::string& package,
                                               const std::string& fonts, const std::string& file) {
    if (fs::exists("/" + fonts + "/" + file)) return "/" + fonts;
    // The user's own home, which the tests' environment replaces in HOME.
    const passwd* user = ::getpwuid(::getuid());
    const char* debs = std::getenv("DESKTOP_FONT_DEBS");
    const fs::path cache = debs ? fs::path(debs) : fs::path(user ? user->pw_dir : "/") / ".cache/desktop-font-debs";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cache, ec)) {
        if (!entry.path().filename().string().starts_with(package + "_")) continue;
        const fs::path into = dir / package;
        if (shell("dpkg -x '" + entry.path().string() + "' '" + into.string() + "'").code != 0) return std::nullopt;
        if (fs::exists(into / fonts / file)) return (into / fonts).string();
    }
    return std::nullopt;
}

std::optional<std::string> noto_cjk_folder(const fs::path& dir) {
    return desktop_font_folder(dir, "fonts-noto-cjk", "usr/share/fonts/opentype/noto", "NotoSansCJK-Regular.ttc");
}

// On a machine of Noto fonts alone, neither of the report font's stand-ins
// is there: a character no font has (an emoji, a private-use letter) is
// drawn as its box and named, and changes nothing else. The bold faces
// stay, and every word reads back as often as without the box.
TEST(PdfUnderNotoAlone, ACharacterNoFontHasChangesNothingButItsBox) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    if (!have("pdftotext") || !have("pdffonts")) GTEST_SKIP() << "poppler-utils not installed";
    TempDir dir;
    const std::optional<std::string> noto =
        desktop_font_folder(dir.path(), "fonts-noto-core", "usr/share/fonts/truetype/noto", "NotoSans-Bold.ttf");
    if (!noto) GTEST_SKIP() << "fonts-noto-core is neither installed nor fetched (../shared/tools/with-desktop-fonts)";
    const fs::path conf = font_config(dir.path(), {*noto});
    const Finished f = export_under(
        conf, {"export plain.pdf", "set info.client " + quoted("Clay \U0001F9EA \uE000"), "export boxed.pdf"},
        dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    // The console shows a private-use letter by its escape, as it shows
    // every character it cannot print.
    EXPECT_NE(f.out.find("(U+1F9EA), \\ue000 (U+E000)"), std::string::npos) << f.out;
    const auto fonts_of = [&](const char* name) {
        std::set<std::string> out;
        std::istringstream lines(shell("pdffonts '" + (dir / name).string() + "'").out);
        std::string line;
        for (int header = 0; std::getline(lines, line); ++header)
            if (header >= 2 && line.find("KelvaraMissingGlyphs") == std::string::npos) {
                // The face, past its subset's tag, which each file gives
                // its subsets afresh.
                const std::string name = line.substr(0, line.find(' '));
                out.insert(name.size() > 7 && name[6] == '+' ? name.substr(7) : name);
            }
        return out;
    };
    const std::set<std::string> plain = fonts_of("plain.pdf");
    EXPECT_TRUE(plain.count("NotoSans-Bold") == 1) << f.out;
    EXPECT_EQ(fonts_of("boxed.pdf"), plain);
    const std::string plain_text = shell("pdftotext '" + (dir / "plain.pdf").string() + "' -").out;
    const std::string boxed_text = shell("pdftotext '" + (dir / "boxed.pdf").string() + "' -").out;
    for (const std::string word : {"Soil", "Pile", "Layer"}) {
        std::size_t plain_count = 0, boxed_count = 0;
        for (std::size_t at = plain_text.find(word); at != std::string::npos; at = plain_text.find(word, at + 1))
            ++plain_count;
        for (std::size_t at = boxed_text.find(word); at != std::string::npos; at = boxed_text.find(word, at + 1))
            ++boxed_count;
        EXPECT_GT(plain_count, 0u) << word;
        EXPECT_EQ(boxed_count, plain_count) << word;
    }
}

// On a machine of Noto fonts alone, the blank between two right-to-left
// words of a title or a profile's heading is drawn apart from them, as a
// run of its own: pdf.js, as a browser reads the PDF, runs the words
// together. The export names each such pair of words, as the README says
// it names what a reader does not read back as typed.
TEST(PdfUnderNotoAlone, RightToLeftWordsPdfjsRunsTogetherAreNamed) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    const fs::path reader = fs::path(KELVARA_BIN_DIR).parent_path() / "pdfjs" / "read.mjs";
    if (!have("node") || !fs::exists(fs::path(KELVARA_BIN_DIR).parent_path() / "pdfjs" / "node_modules"))
        GTEST_SKIP() << "pdf.js is not installed in the build folder (the PdfjsInstall test installs it)";
    TempDir dir;
    const std::optional<std::string> noto =
        desktop_font_folder(dir.path(), "fonts-noto-core", "usr/share/fonts/truetype/noto", "NotoSans-Bold.ttf");
    if (!noto) GTEST_SKIP() << "fonts-noto-core is neither installed nor fetched (../shared/tools/with-desktop-fonts)";
    const fs::path conf = font_config(dir.path(), {*noto});
    const std::string hebrew = "\u05E8\u05D0\u05E9\u05D5\u05DF \u05E9\u05E0\u05D9";
    const std::string arabic = "\u0623\u0648\u0644\u0649 \u062B\u0627\u0646\u064A\u0629";
    const ScopedEnv fonts("FONTCONFIG_FILE", conf.c_str());
    const Finished f = run_cli({"exec", "open " + std::string(KELVARA_EXAMPLES) + "/lrfd_pipe.kelv",
                                "set info.title " + quoted(hebrew), "edit lrfdcases 1 name=" + quoted(arabic),
                                "edit lrfdcases 2 name=" + quoted(hebrew), "run", "export a.pdf"},
                               dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    const std::string text = shell("node '" + reader.string() + "' '" + (dir / "a.pdf").string() + "'").out;
    ASSERT_FALSE(text.empty());
    const std::size_t warning = f.out.find("Warning: a search or a copy of the PDF finds some of its text otherwise "
                                           "than typed: ");
    for (const std::string& words : {hebrew, arabic}) {
        SCOPED_TRACE(words);
        std::string together = words;
        together.erase(together.find(' '), 1);
        if (text.find(together) == std::string::npos) continue;
        ASSERT_NE(warning, std::string::npos) << f.out;
        EXPECT_NE(f.out.find("\"" + words + "\" (the blank between these right-to-left words is drawn apart from "
                             "them, so pdf.js and MuPDF read them run together)", warning),
                  std::string::npos)
            << f.out;
    }
}

// DejaVu and Noto Sans CJK alone, as on a stock Ubuntu desktop: the font
// configuration in a folder of the test's own, or the test skipped, saying
// what this machine lacks.
class PdfUnderNotoCjk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
        if (!fs::is_directory("/usr/share/fonts/truetype/dejavu")) GTEST_SKIP() << "DejaVu is not installed";
        if (!have("pdftotext") || !have("mutool")) GTEST_SKIP() << "poppler-utils or mupdf-tools not installed";
        const std::optional<std::string> noto = noto_cjk_folder(dir.path());
        if (!noto)
            GTEST_SKIP() << "Noto Sans CJK is neither installed nor fetched (../shared/tools/with-desktop-fonts)";
        conf = font_config(dir.path(), {"/usr/share/fonts/truetype/dejavu", *noto});
    }

    TempDir dir;
    fs::path conf;
};

// Under DejaVu and Noto Sans CJK alone, as on a stock Ubuntu desktop, the
// ideographs whose glyphs the font shares with a radical (一 二 日 文) read
// back in poppler and MuPDF in the title, a heading and a table cell, and
// the export names no word as read otherwise than typed.
TEST_F(PdfUnderNotoCjk, IdeographsSharingARadicalsGlyphReadBackAsTyped) {
    const std::string title = "\u65E5\u672C\u8A9E \u6587\u66F8 \u4E09";
    const std::string name = "\u7D44\u5408\u305B\u4E00 \u4E8C \u65E5 \u6587";
    const Finished f = export_under(
        conf, {"set info.title " + quoted(title), "edit soils 1 name=" + quoted(name), "run", "export a.pdf"},
        dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    EXPECT_EQ(f.out.find("Warning: a search"), std::string::npos) << f.out;
    const std::string pdf = (dir / "a.pdf").string();
    for (const std::string& command : {"pdftotext '" + pdf + "' -", "mutool draw -F txt '" + pdf + "' 2>/dev/null"}) {
        const std::string text = shell(command).out;
        EXPECT_NE(text.find(title), std::string::npos) << command << "\n" << text.substr(0, 400);
        EXPECT_NE(text.find(name), std::string::npos) << command;
    }
}

// Under DejaVu and Noto Sans CJK alone, a CJK radical (U+2F00) is drawn
// with the glyph of its ideograph, which the text map names by the
// ideograph: the PDF has no text of the radical, actual or in the maps.
// The reply says of each word it names only what the readers do: one it
// says poppler finds by the actual text, poppler finds; one it says no
// reader finds, neither poppler nor MuPDF finds.
TEST_F(PdfUnderNotoCjk, TheReplySaysOnlyWhatTheReadersFindOfARadical) {
    const std::string radicals = "\u2F00\u2F06", sun = "\u2F47";
    const Finished f =
        export_under(conf, {"set info.title " + quoted(radicals + " \u4E00\u4E8C " + sun), "export a.pdf"}, dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    const std::string pdf = (dir / "a.pdf").string();
    const std::string poppler = shell("pdftotext '" + pdf + "' -").out;
    const std::string mupdf = shell("mutool draw -F txt '" + pdf + "' 2>/dev/null").out;
    const std::string by_actual_text = "(its shaped letters are found only by readers that take the PDF's actual text";
    const std::string by_none = "(the fonts' character maps do not name its shaped letters, and the PDF gives no "
                                "actual text for them, so no reader finds them as typed)";
    for (const std::string& word : {radicals, sun}) {
        SCOPED_TRACE(word);
        const std::string named = "\"" + word + "\" ";
        const bool found_by_poppler = poppler.find(word) != std::string::npos;
        EXPECT_EQ(f.out.find(named + by_actual_text) != std::string::npos,
                  found_by_poppler && mupdf.find(word) == std::string::npos)
            << f.out << "\n" << poppler.substr(0, 300);
        EXPECT_EQ(f.out.find(named + by_none) != std::string::npos,
                  !found_by_poppler && mupdf.find(word) == std::string::npos)
            << f.out << "\n" << poppler.substr(0, 300);
    }
}

struct ShapedScript {
    const char* name;
    const char* sample;
};

// One word or two of each script that Qt shapes only with a font listing
// it; none of them has a font among the installed ones.
const ShapedScript SHAPED_SCRIPTS[] = {
    {"Devanagari", "\u0915 \u092E\u093F\u091F\u094D\u091F\u0940"},
    {"Bengali", "\u09AE\u09BE\u099F\u09BF"},
    {"Gurmukhi", "\u0A2E\u0A3F\u0A71\u0A1F\u0A40"},
    {"Gujarati", "\u0AAE\u0ABE\u0A9F\u0AC0"},
    {"Oriya", "\u0B2E\u0B3E\u0B1F\u0B3F"},
    {"Tamil", "\u0BAE\u0BA3\u0BCD"},
    {"Telugu", "\u0C2E\u0C1F\u0C4D\u0C1F\u0C3F"},
    {"Kannada", "\u0CAE\u0CA3\u0CCD\u0CA3\u0CC1"},
    {"Malayalam", "\u0D2E\u0D23\u0D4D\u0D23\u0D4D"},
    {"Sinhala", "\u0DB4\u0DC3"},
    {"Khmer", "\u178A\u17B8"},
    {"Syriac", "\u0710\u0729\u0710"},
    {"Thaana", "\u0789\u07AC\u0791\u07A8"},
};

void PrintTo(const ShapedScript& script, std::ostream* out) { *out << script.name; }

class PdfShapedScripts : public ::testing::TestWithParam<ShapedScript> {};

// Each field a report shows carries the script; the export is written, each
// character boxed and named in the warning, and the text layer holds it.
TEST_P(PdfShapedScripts, EveryFieldExportsWithBoxesTheWarningAndTheText) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    for (const std::string& folder : INSTALLED_FONTS)
        if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not installed";
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
    const std::string sample = GetParam().sample;
    TempDir dir;
    const fs::path conf = font_config(dir.path(), INSTALLED_FONTS);
    const std::string text = quoted("Pile " + sample);
    const Finished f = export_under(conf,
                                    {"set info.title " + text, "set info.client " + text, "set info.notes " + text,
                                     "edit soils 1 name=" + text, "edit layers 1 name=" + text,
                                     "edit sections 1 name=" + text, "export a.pdf", "export after.docx"},
                                    dir.path());
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    EXPECT_NE(f.out.find("Exported " + (dir / "a.pdf").string()), std::string::npos) << f.out;
    EXPECT_TRUE(fs::exists(dir / "after.docx"));
    const std::size_t warning = f.out.find("Warning: no font on this machine has");
    ASSERT_NE(warning, std::string::npos) << f.out;
    const std::string layer = shell("pdftotext '" + (dir / "a.pdf").string() + "' -").out;
    for (std::size_t at = 0; at < sample.size();) {
        std::size_t size = 1;
        while (at + size < sample.size() && (static_cast<unsigned char>(sample[at + size]) & 0xC0) == 0x80) ++size;
        const std::string c = sample.substr(at, size);
        at += size;
        if (c == " ") continue;
        EXPECT_NE(f.out.find(c, warning), std::string::npos) << GetParam().name << ": " << c << " is not named";
        EXPECT_NE(layer.find(c), std::string::npos) << GetParam().name << ": " << c << " is not in the text";
    }
    EXPECT_NE(shell("pdffonts '" + (dir / "a.pdf").string() + "'").out.find("KelvaraMissingGlyphs"),
              std::string::npos);
}

// An export whose name holds the test tube emoji, which only a colour font
// has: a clean exit, the emoji named as a colour font's (and as no font the
// machine lacks), kept in the text layer and drawn as the empty box.
void expect_boxed_as_colour(const Finished& f, const fs::path& pdf, const std::string& name) {
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    EXPECT_NE(f.out.find("Warning: the PDF draws no colour glyphs, so this character, which only a colour font on "
                         "this machine has, shows as an empty box: \U0001F9EA (U+1F9EA). The Word report has it."),
              std::string::npos)
        << f.out;
    EXPECT_EQ(f.out.find("Warning: no font on this machine has"), std::string::npos) << f.out;
    const std::string layer = shell("pdftotext '" + pdf.string() + "' -").out;
    EXPECT_NE(layer.find(name), std::string::npos) << layer.substr(0, 600);
    const std::string fonts = shell("pdffonts '" + pdf.string() + "'").out;
    EXPECT_NE(fonts.find("KelvaraMissingGlyphs"), std::string::npos) << fonts;
}

// A colour emoji font draws its emoji as pictures, without outlines: the
// PDF, which embeds outlines, would draw them blank and lose them from its
// text. Such a font is no font for the PDF: its emoji are boxed, kept in
// the text layer, beside the faces an outline font draws, and named in a
// warning that says the PDF draws no colour glyphs (no font to install
// would help).
TEST(PdfColourFonts, AnEmojiOnlyAColourFontHasIsBoxedNamedAndKept) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    const fs::path colour = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    ASSERT_TRUE(fs::exists(colour)) << "the install script brings fonts-noto-color-emoji";
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
    TempDir dir;
    fs::create_directories(dir / "colour");
    fs::create_symlink(colour, dir / "colour" / colour.filename());
    std::vector<std::string> folders = INSTALLED_FONTS;
    folders.push_back((dir / "colour").string());
    const fs::path conf = font_config(dir.path(), folders);
    const std::string name = "Clay 🧪 test 😀 中文";
    const Finished f = export_under(conf, {"edit soils 1 name=" + quoted(name), "export a.pdf"}, dir.path());
    expect_boxed_as_colour(f, dir / "a.pdf", name);
    EXPECT_EQ(shell("pdffonts '" + (dir / "a.pdf").string() + "'").out.find("NotoColorEmoji"), std::string::npos);
}

// A desktop has more font families than Qt falls back to (its first 255),
// and fontconfig lists the colour emoji font last: the layout does not
// reach it. Its emoji are still no font the machine lacks: boxed, kept in
// the text layer and named as characters only a colour font has. The many
// families are one installed font under as many names.
TEST(PdfColourFonts, AnEmojiOfAColourFontPastTheFamiliesQtReachesIsNamedAsColour) {
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    const fs::path colour = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    ASSERT_TRUE(fs::exists(colour)) << "the install script brings fonts-noto-color-emoji";
    for (const std::string& folder : INSTALLED_FONTS)
        if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not installed";
    const fs::path filler = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!fs::exists(filler)) GTEST_SKIP() << filler << " is not installed";
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
    TempDir dir;
    fs::create_directories(dir / "colour");
    fs::create_symlink(colour, dir / "colour" / colour.filename());
    fs::create_directories(dir / "many");
    std::string conf = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>";
    for (const std::string& f : INSTALLED_FONTS) conf += "<dir>" + f + "</dir>";
    conf += "<dir>" + (dir / "colour").string() + "</dir><dir>" + (dir / "many").string() + "</dir>";
    constexpr int FAMILIES = 300;
    for (int i = 0; i < FAMILIES; ++i) {
        const fs::path named = dir / "many" / ("filler" + std::to_string(i) + ".ttf");
        fs::create_symlink(filler, named);
        conf += "<match target=\"scan\"><test name=\"file\"><string>" + named.string() +
                "</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Filler " +
                std::to_string(i) + "</string></edit></match>";
    }
    conf += "<cachedir>" + (dir / "font-cache").string() + "</cachedir></fontconfig>";
    write_file(dir / "fonts.conf", conf);
    const std::string name = "Clay \U0001F9EA test";
    const Finished f = export_under(dir / "fonts.conf", {"edit soils 1 name=" + quoted(name), "export a.pdf"}, dir.path());
    expect_boxed_as_colour(f, dir / "a.pdf", name);
}

INSTANTIATE_TEST_SUITE_P(Scripts, PdfShapedScripts, ::testing::ValuesIn(SHAPED_SCRIPTS),
                         [](const ::testing::TestParamInfo<ShapedScript>& info) { return info.param.name; });

}  // namespace
}  // namespace kelvara::testing
