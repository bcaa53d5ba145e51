// The mending of the fonts' glyph-to-character maps on their way to the
// file: a map is mended in whatever pieces the engine writes it, and a map
// left unmended (one that cannot be mended, or one written in a form that
// is not seen) is counted, never passed over in silence. A written report
// is read back from its bytes, without any tool that could be missing.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "cmap_fixture.h"
#include "core/base/log.h"
#include "layout_fixture.h"
#include "reports/pdf/file/pdf_file_sink.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "sink_fixture.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using testing::cmap_of;
using testing::file_bytes;
using testing::Sunk;
using testing::through_sink;

// A font's dictionary naming its map, and the map's stream.
std::string font_objects(const std::string& cmap) {
    return "7 0 obj\n<< /Type /Font /Subtype /Type0 /ToUnicode 9 0 R >>\nendobj\n9 0 obj\n<< /Length " +
           std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream\nendobj\n";
}

TEST(PdfMapMending, AMapIsMendedInWhateverPiecesItArrives) {
    const kelvara::testing::TempDir dir;
    const std::string path = (dir.path() / "out.pdf").string();
    const std::string more = "<0010> <0019> [<0041> <0041> <0041> <0041> <0041> <0041> <0041> <0041> <0041> <0041> ]\n";
    const std::string cmap =
        cmap_of("2 beginbfrange\n<0001> <0004> [<0050> <0009> <FB01> <0065> ]\n" + more + "endbfrange\n");
    std::string mended = cmap;
    ASSERT_TRUE(fonts::mend_unicode_map(mended));
    ASSERT_FALSE(fonts::unicode_map_needs_mending(mended));
    const std::string head = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n";
    const std::string tail = "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    const std::string original = head + font_objects(cmap) + font_objects(cmap) + tail;
    const std::string expected = head + font_objects(mended) + font_objects(mended) + tail;
    for (const std::size_t piece : {original.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{36},
                                    std::size_t{100}, cmap.size() / 2}) {
        const Sunk out = through_sink(original, piece, path);
        EXPECT_EQ(out.bytes, expected) << "pieces of " << piece;
        EXPECT_EQ(out.unmended, 0u) << "pieces of " << piece;
    }
}

TEST(PdfMapMending, AMapLeftUnmendedIsCounted) {
    const kelvara::testing::TempDir dir;
    const std::string path = (dir.path() / "out.pdf").string();
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t unmended;
    };
    // Three ligatures on lines of one glyph each: no blanks to spare.
    const std::string tight = cmap_of("1 beginbfrange\n<1><1><FB03>\n<2><2><FB04>\nendbfrange\n");
    const std::string fine = cmap_of("1 beginbfrange\n<0001> <0002> [<0041> <0042> ]\nendbfrange\n");
    const std::string whole = cmap_of("1 beginbfrange\n<0001> <0001> <0009>\nendbfrange\n");
    const std::string cut_off = whole.substr(0, whole.find("endcmap"));
    const std::vector<Case> cases = {
        {"a map that needs nothing", font_objects(fine), 0},
        {"a map the mending cannot fit", font_objects(tight), 1},
        // A map that never comes by as text: compressed, say.
        {"a font whose map is not seen", "7 0 obj\n<< /Type /Font /ToUnicode 9 0 R >>\nendobj\n9 0 obj\n<< /Length 4 "
                                         "/Filter /FlateDecode >>\nstream\nx\x9c\x03\x00\nendstream\nendobj\n",
         1},
        {"a map cut off before its end", "7 0 obj\n<< /ToUnicode 9 0 R >>\nendobj\n" + cut_off, 1},
    };
    // Each unmended map is told in the log, as a warning naming the file.
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    log->set_pattern("%l %n: %v");
    const spdlog::level::level_enum threshold = core::log::threshold();
    core::log::configure_root({log}, spdlog::level::info);
    for (const Case& c : cases)
        for (const std::size_t piece : {c.bytes.size(), std::size_t{5}}) {
            const std::size_t before = log->last_formatted().size();
            const Sunk out = through_sink(c.bytes, piece, path);
            EXPECT_EQ(out.unmended, c.unmended) << c.what << ", pieces of " << piece;
            EXPECT_EQ(out.bytes.size(), c.bytes.size()) << c.what;
            const std::vector<std::string> lines = log->last_formatted();
            ASSERT_EQ(lines.size(), before + (c.unmended > 0 ? 1 : 0)) << c.what;
            if (c.unmended > 0) {
                EXPECT_EQ(lines.back(), "warning kelvara.reports.pdf: 1 of the PDF's font character maps left unmended: "
                                        "a reader may find tabs for spaces and ligatures for letters in " + path + "\n");
            }
        }
    core::log::configure_root({}, threshold);
}

// A file written through a descriptor (/proc/self/fd/N) is named in the
// log by the name its user knows, which the caller hands the module.
TEST(PdfMapMending, TheLogNamesTheFileAsItsUserKnowsIt) {
    const kelvara::testing::TempDir dir;
    const std::string path = (dir.path() / "out.pdf").string();
    const std::string shown = (dir.path() / "report.pdf").string();
    EXPECT_EQ(detail::logged_name(path), path);
    kelvara_report_pdf_name_in_log(path.c_str(), shown.c_str());
    EXPECT_EQ(detail::logged_name(path), shown);
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
    log->set_pattern("%v");
    const spdlog::level::level_enum threshold = core::log::threshold();
    core::log::configure_root({log}, spdlog::level::info);
    const std::string tight = cmap_of("1 beginbfrange\n<1><1><FB03>\n<2><2><FB04>\nendbfrange\n");
    const std::string bytes = font_objects(tight);
    file::PdfFileSink sink(path);
    sink.set_logged_name(detail::logged_name(path));
    ASSERT_EQ(sink.open_file(), 0);
    sink.write(bytes.data(), static_cast<qint64>(bytes.size()));
    sink.finish();
    core::log::configure_root({}, threshold);
    kelvara_report_pdf_name_in_log(path.c_str(), nullptr);
    EXPECT_EQ(detail::logged_name(path), path);
    const std::vector<std::string> lines = log->last_formatted();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.back().ends_with(" in " + shown + "\n")) << lines.back();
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
    const std::string pdf = file_bytes(path);
    std::size_t references = 0, maps = 0;
    for (std::size_t at = pdf.find("/ToUnicode"); at != std::string::npos; at = pdf.find("/ToUnicode", at + 1))
        ++references;
    for (std::size_t at = pdf.find(fonts::UNICODE_MAP_START); at != std::string::npos;
         at = pdf.find(fonts::UNICODE_MAP_START, at + 1)) {
        const std::size_t end = pdf.find(fonts::UNICODE_MAP_END, at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_FALSE(fonts::unicode_map_needs_mending(pdf.substr(at, end - at))) << pdf.substr(at, end - at);
        ++maps;
    }
    EXPECT_EQ(references, 2u);  // the regular and the bold face
    EXPECT_EQ(maps, references);
}

}  // namespace
}  // namespace kelvara::reports::pdf
