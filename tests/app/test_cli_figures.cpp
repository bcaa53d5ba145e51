// Pictures and report figures as a user makes them on a machine without a
// display: kelvara-cli opens every example, runs it and exports a Word and a
// PDF report with every figure and a PNG of the model, with DISPLAY unset.
// Independent readers open the results: Python decodes the PNG and counts
// and decodes the pictures of the Word package, poppler lists those of the
// PDF and renders the pages that hold them into the build's screens folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "reports/common/export_common.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

std::string in_quotes(const fs::path& p) { return "'" + p.string() + "'"; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// Decodes a PNG as far as its pixel rows: every chunk's checksum, the
// image data inflated to exactly one filter byte and one row of pixels per
// line of the header's size; prints "<width> <height>".
constexpr const char* PNG_DECODE = R"py(
import struct, zlib
def decoded_size(data):
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, head = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        assert zlib.crc32(kind + body) == struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0], kind
        if kind == b'IHDR': head = struct.unpack('>IIBBBBB', body)
        if kind == b'IDAT': idat += body
        pos += 12 + n
        if kind == b'IEND': break
    w, h, depth, colour = head[:4]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    assert len(zlib.decompress(idat)) == h * (1 + (w * channels * depth + 7) // 8)
    return w, h
)py";

// The pictures of a Word package in document order, as "<width> <height>"
// of each decoded PNG, and then the figure captions, each on a line of its
// own after a line "captions".
constexpr const char* DOCX_PICTURES = R"py(
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
doc = z.read('word/document.xml').decode('utf-8')
rels = dict(re.findall(r'Id="(rId\d+)"[^>]*Target="([^"]+)"', z.read('word/_rels/document.xml.rels').decode()))
for rid in re.findall(r'r:embed="(rId\d+)"', doc):
    print(*decoded_size(z.read('word/' + rels[rid])))
print('captions')
for caption in re.findall(r'>(Figure \d+\. [^<]*)<', doc):
    print(caption)
)py";

// The long side a figure's caption says it has: scene pictures follow the
// drawing (1500, section drawings 1000), chart pictures are 1500 x 1020.
bool size_fits(const std::string& caption, int w, int h) {
    const int longer = std::max(w, h);
    if (caption.find("model overview") != std::string::npos) return longer == 1500;
    if (caption.find("Cross-section of ") != std::string::npos) return longer == 1000;
    if (caption.find("versus depth") != std::string::npos) return longer == 1500;
    return w == 1500 && h == 1020;
}

class FiguresWithoutADisplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FiguresWithoutADisplay, EveryExampleExportsItsFiguresAndAPicture) {
#ifndef KELVARA_HAVE_FIGURES
    GTEST_SKIP() << "built without the drawing modules";
#endif
    if (!have("pdfimages") || !have("pdftoppm") || !have("python3")) GTEST_SKIP() << "poppler-utils or python3 missing";
    const std::string name = GetParam();
    TempDir dir;
    const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
    const std::string example = std::string(KELVARA_EXAMPLES) + "/" + name + ".kelv";
    // No display of any kind, and no platform chosen: the console draws on
    // the off-screen platform by itself.
    const Captured r = shell("cd " + in_quotes(dir.path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                             in_quotes(exe) + " exec \"open '" + example +
                             "'\" run \"export r.docx figures=all\" \"export r.pdf figures=all\" "
                             "\"export m.png view=model2d\"");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* file : {"r.docx", "r.pdf", "m.png"}) EXPECT_TRUE(fs::is_regular_file(dir.path() / file)) << file;

    // The model picture decodes, its long side 1500 pixels.
    const fs::path decode = dir.path() / "decode.py";
    write_file(decode, std::string(PNG_DECODE) + "import sys\nprint(*decoded_size(open(sys.argv[1], 'rb').read()))\n");
    const Captured picture = shell("python3 " + in_quotes(decode) + " " + in_quotes(dir.path() / "m.png"));
    ASSERT_EQ(picture.code, 0) << picture.out;
    int w = 0, h = 0;
    std::istringstream(picture.out) >> w >> h;
    EXPECT_EQ(std::max(w, h), 1500) << picture.out;

    // The Word package: the cover logo, then one picture per figure, each
    // decoded at its size.
    const fs::path script = dir.path() / "pictures.py";
    write_file(script, std::string(PNG_DECODE) + DOCX_PICTURES);
    const Captured docx = shell("python3 " + in_quotes(script) + " " + in_quotes(dir.path() / "r.docx"));
    ASSERT_EQ(docx.code, 0) << docx.out;
    const std::vector<std::string> lines = lines_of(docx.out);
    const auto split = std::find(lines.begin(), lines.end(), "captions");
    ASSERT_NE(split, lines.end());
    const std::vector<std::string> sizes(lines.begin(), split);
    const std::vector<std::string> captions(split + 1, lines.end());
    ASSERT_GE(captions.size(), 4u);
    EXPECT_EQ(captions[0], "Figure 1. Two-dimensional pile and soil model overview");
    EXPECT_EQ(captions[1], "Figure 2. Three-dimensional pile and soil model overview");
    EXPECT_EQ(captions[2].rfind("Figure 3. Cross-section of ", 0), 0u) << captions[2];
    ASSERT_EQ(sizes.size(), captions.size() + 1) << docx.out;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        int pw = 0, ph = 0;
        std::istringstream(sizes[i + 1]) >> pw >> ph;
        EXPECT_TRUE(size_fits(captions[i], pw, ph)) << captions[i] << ": " << pw << " x " << ph;
    }

    // The PDF holds the same pictures, and its pages with pictures are
    // rendered for a look.
    const Captured listed = shell("pdfimages -list " + in_quotes(dir.path() / "r.pdf"));
    ASSERT_EQ(listed.code, 0) << listed.out;
    std::set<int> pages;
    std::size_t images = 0;
    for (const std::string& line : lines_of(listed.out)) {
        std::istringstream in(line);
        int page = 0, num = 0;
        std::string type;
        if (!(in >> page >> num >> type) || type != "image") continue;
        ++images;
        pages.insert(page);
    }
    EXPECT_EQ(images, captions.size() + 1) << listed.out;
    const fs::path screens = fs::path(KELVARA_BIN_DIR).parent_path() / "screens";
    fs::create_directories(screens);
    for (const int page : pages) {
        if (page == 1) continue;  // the cover's logo
        const fs::path base = screens / ("cli_figures_" + name + "_page" + std::to_string(page));
        const Captured rendered = shell("pdftoppm -r 40 -png -singlefile -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " " + in_quotes(dir.path() / "r.pdf") + " " + in_quotes(base));
        ASSERT_EQ(rendered.code, 0) << rendered.out;
        const std::string page_png = read_file(base.string() + ".png");
        const auto [pw, ph] =
            reports::png_size({reinterpret_cast<const std::uint8_t*>(page_png.data()), page_png.size()});
        // An A4 page at 40 dpi, more than a blank page's few bytes.
        EXPECT_EQ(pw, 331u);
        EXPECT_EQ(ph, 468u);
        EXPECT_GT(page_png.size(), 5000u) << base;
    }
    // Nothing is left beside the files but the scripts.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"decode.py", "m.png", "pictures.py", "r.docx", "r.pdf"}));
}

// A refused picture or figure export says why and leaves nothing at the
// target or beside it: unknown words, a chart before a run, a folder that
// is not there or a target that is a folder, and drawings that fail on a
// pile far too long to draw.
TEST(FiguresWithoutADisplay, ARefusedExportSaysWhyAndWritesNothing) {
#ifndef KELVARA_HAVE_FIGURES
    GTEST_SKIP() << "built without the drawing modules";
#endif
    struct Case {
        std::vector<std::string> commands;
        std::string message;
        bool too_long = false;
    };
    const Case cases[] = {
        {{"export r.docx figures=model2d,bogus,zz"}, "Unknown figure 'bogus'. Figures: all, model2d, model3d,"},
        {{"export m.png view=moment"}, "Unknown view 'moment'. Views: model2d, model3d (charts need results: run first)."},
        {{"export nope/r.pdf figures=all"}, "Folder does not exist: "},
        {{"export folder.docx figures=all"}, "Is a directory"},
        {{"export r.docx figures=model3d"}, "The 3D model is not drawn: ", true},
        {{"export r.pdf figures=all"}, "The model is not drawn: ", true},
        {{"export m.png view=model2d"}, "The model is not drawn: ", true},
    };
    const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
    const std::string example = std::string(KELVARA_EXAMPLES) + "/soft_clay_pile.kelv";
    // A pile past any physical length, which set refuses: read from a file,
    // where only the model check would name it.
    TempDir long_dir;
    const std::string too_long = (long_dir.path() / "too_long.kelv").string();
    {
        std::ifstream in(example, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string section_length = "\"length\": 20.0";
        const std::size_t at = text.find(section_length);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, section_length.size(), "\"length\": 1e308");
        std::ofstream(too_long, std::ios::binary) << text;
    }
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.path() / "folder.docx");
        std::string line = "cd " + in_quotes(dir.path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                           in_quotes(exe) + " exec \"open '" + (c.too_long ? too_long : example) + "'\"";
        for (const std::string& command : c.commands) line += " \"" + command + "\"";
        const Captured r = shell(line);
        EXPECT_EQ(r.code, 1) << c.commands.back() << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.commands.back() << "\n" << r.out;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"folder.docx"}) << c.commands.back();
        EXPECT_TRUE(fs::is_empty(dir.path() / "folder.docx")) << c.commands.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, FiguresWithoutADisplay,
                         ::testing::Values("layered_sand_clay", "lrfd_pipe", "rc_pile_nonlinear", "soft_clay_pile",
                                           "special_analyses"));

}  // namespace
}  // namespace kelvara::testing
