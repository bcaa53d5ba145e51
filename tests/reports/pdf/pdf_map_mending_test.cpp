// The mending of the fonts' glyph-to-character maps once the engine has
// written its file: every map is mended whatever layout the file takes (as
// the engine writes it, its maps compressed, its objects in object
// streams), and a map left unmended (one written in a form that is not
// understood) is counted, never passed over in silence, and logged under
// the name its user knows the file by.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "cmap_fixture.h"
#include "core/base/log.h"
#include "engine_fixture.h"
#include "pdf_file_fixture.h"
#include "pdf_objects.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_writer_detail.h"

namespace kelvara::reports::pdf {
namespace {

using testing::cmap_of;
using testing::file_bytes;
using testing::Sunk;
using testing::through_mending;

// Each map of the file: none still needs mending, and the space glyph reads
// as a space.
void expect_mended(const std::string& pdf, std::size_t maps, const char* what) {
    const std::vector<std::string> found = testing::unicode_maps(pdf);
    EXPECT_EQ(found.size(), maps) << what;
    for (const std::string& map : found) {
        EXPECT_FALSE(fonts::unicode_map_needs_mending(map)) << what << "\n" << map;
        EXPECT_FALSE(fonts::has_glyph_ranges(map)) << what << "\n" << map;
        EXPECT_NE(map.find("<0020>"), std::string::npos) << what << "\n" << map;
    }
}

// The engine names the space glyph by the tab; its maps come uncompressed.
// Rewritten with compressed streams and object streams, no map can be
// found in the file's bytes: only reading the objects finds them.
TEST(PdfMapMending, EveryMapIsMendedWhateverLayoutTheEnginesFileTakes) {
    const std::string engine =
        testing::engine_file({{"Spaced words here"}, {"Bold words there", QFont::Bold}}, QStringLiteral("Maps"));
    ASSERT_FALSE(testing::unicode_maps(engine).empty());
    for (const std::string& map : testing::unicode_maps(engine))
        ASSERT_TRUE(fonts::unicode_map_needs_mending(map)) << "the engine's maps name the space glyph a tab";
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {{"as the engine writes it", engine}};
    if (have("qpdf")) {
        cases.push_back({"its maps compressed", testing::rewritten_by_qpdf(engine, "--compress-streams=y")});
        cases.push_back({"its objects in object streams, the table a stream",
                         testing::rewritten_by_qpdf(engine, "--object-streams=generate")});
    }
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        const Sunk out = through_mending(c.bytes);
        EXPECT_EQ(out.unmended, 0u) << c.what;
        expect_mended(out.bytes, 2, c.what);
        EXPECT_TRUE(testing::pdf_is_whole(out.bytes)) << c.what;
    }
}

// A font's dictionary naming its map, and the map's stream.
std::vector<std::string> font_objects(const std::string& cmap) {
    return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
            "<< /Type /Font /Subtype /Type0 /BaseFont /X /ToUnicode 4 0 R >>",
            "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"};
}

TEST(PdfMapMending, AMapLeftUnmendedIsCounted) {
    struct Case {
        const char* what;
        std::string cmap;
        std::size_t unmended;
    };
    const std::vector<Case> cases = {
        {"a map that needs nothing", cmap_of("1 beginbfrange\n<0001> <0002> [<0041> <0042> ]\nendbfrange\n"), 0},
        {"ligatures on lines of one glyph each", cmap_of("1 beginbfrange\n<1><1><FB03>\n<2><2><FB04>\nendbfrange\n"),
         0},
        // A target the mending does not read, beside one it must mend.
        {"a form not understood", cmap_of("1 beginbfrange\n<0001> <0002> [<0009> /Other ]\nendbfrange\n"), 1},
    };
    for (const Case& c : cases) {
        const Sunk out = through_mending(testing::pdf_of(font_objects(c.cmap)));
        EXPECT_EQ(out.unmended, c.unmended) << c.what;
    }
}

// What a PDF's text layer lacks is logged as a warning naming the file as
// its user knows it: a file written through a descriptor (/proc/self/fd/N)
// is named by the name the caller hands the module.
TEST(PdfMapMending, TheLogNamesTheFileAsItsUserKnowsIt) {
    const kelvara::testing::TempDir dir;
    const std::string path = (dir.path() / "out.pdf").string();
    const std::string shown = (dir.path() / "report.pdf").string();
    EXPECT_EQ(detail::logged_name(path), path);
    kelvara_report_pdf_name_in_log(path.c_str(), shown.c_str());
    EXPECT_EQ(detail::logged_name(path), shown);
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
    log->set_pattern("%l %n: %v");
    const spdlog::level::level_enum threshold = core::log::threshold();
    core::log::configure_root({log}, spdlog::level::info);
    detail::log_text_layer(1, 2, path);
    detail::log_text_layer(0, 0, path);
    core::log::configure_root({}, threshold);
    kelvara_report_pdf_name_in_log(path.c_str(), nullptr);
    EXPECT_EQ(detail::logged_name(path), path);
    EXPECT_EQ(log->last_formatted(),
              (std::vector<std::string>{"warning kelvara.reports.pdf: 1 of the PDF's font character maps left "
                                        "unmended: a reader may find tabs for spaces and ligatures for letters in " +
                                            shown + "\n",
                                        "warning kelvara.reports.pdf: 2 of the PDF's right-to-left or shaped runs "
                                        "left as they are drawn: a reader may find their letters reversed or out of "
                                        "order in " +
                                            shown + "\n"}));
}

TEST(PdfMapMending, EveryMapOfAWrittenReportIsMended) {
    testing::ensure_gui_application();
    const kelvara::testing::TempDir dir;
    const std::string path = (dir.path() / "report.pdf").string();
    // Spaces and "fi" in the regular and the bold face.
    const Report report{Section{"soils",
                                "Profile of the final field",
                                {Paragraph{"The first fine profile, with tabs\tand spaces."},
                                 Table{"", {"Field", "Flow"}, {{Cell{std::string("fifty fluffy")}, Cell{std::string("x")}}}}}}};
    kelvara_report_pdf_writer()(report, path, "Fine files", {});
    expect_mended(file_bytes(path), 2, "the regular and the bold face");
}

}  // namespace
}  // namespace kelvara::reports::pdf
