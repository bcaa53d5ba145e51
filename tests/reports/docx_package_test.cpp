// The Word package in the zip container it shares with the workbook: libzip
// opens it under its consistency check, each part reads back as the
// writer's builders make it, the markup deflated and the pictures stored,
// and every part carries the one fixed date, so that the same parts give the
// same bytes.
#include <gtest/gtest.h>
#include <zip.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/docx/docx_parts.h"
#include "reports/docx/docx_writer.h"
#include "reports/common/export_common.h"
#include "docx_test_util.h"

namespace kelvara::reports::detail::docx {
namespace {

using testing::make_png;
using testing::ScratchFolder;

Report pictured_report() {
    Report r;
    r.push_back({"soils",
                 "Soil Layers",
                 {Paragraph{"Lead & text."},
                  Table{"Soil Layers", {"Layer", "Top (m)"}, {{std::string("Clay"), Num{0.0, "0"}}}},
                  Image{"Model overview", make_png(320, 200)}}});
    r.push_back({"plots", "Plots", {Image{"Deflection", make_png(200, 460)}}});
    return r;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// No logo, here and in the parts the test makes to compare, and the setting
// back as it was afterwards.
struct NoLogo {
    NoLogo() { set_logo_path("/nonexistent/logo.png"); }
    ~NoLogo() { set_logo_path(""); }
};

TEST(DocxPackage, PassesLibzipsConsistencyCheckAndReadsBackPartByPart) {
    const NoLogo no_logo;
    const Report report = pictured_report();
    ScratchFolder dir;
    const std::string path = dir.file("report.docx");
    export_docx(report, path, "Pier <7>");

    int error = 0;
    const std::unique_ptr<zip_t, int (*)(zip_t*)> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                          zip_close);
    ASSERT_TRUE(archive) << "libzip error " << error;

    const Report clean = xml_safe(report);
    const std::string title = xml_safe(std::string("Pier <7>"));
    const std::string document = document_xml(build_document(clean, title).body);
    struct Part {
        std::string name;
        std::string text;  // empty: a fixed part whose text these tests read elsewhere
        bool stored;
    };
    const std::vector<Part> parts = {
        {"[Content_Types].xml", "", false},
        {"_rels/.rels", "", false},
        {"docProps/core.xml", "", false},
        {"docProps/app.xml", "", false},
        {"word/document.xml", document, false},
        {"word/_rels/document.xml.rels", "", false},
        {"word/styles.xml", styles_xml(), false},
        {"word/settings.xml", settings_xml(), false},
        {"word/header1.xml", header_xml(), false},
        {"word/footer1.xml", footer_xml(), false},
        {"word/media/image1.png", text_of(make_png(320, 200)), true},
        {"word/media/image2.png", text_of(make_png(200, 460)), true},
    };
    ASSERT_EQ(zip_get_num_entries(archive.get(), 0), static_cast<zip_int64_t>(parts.size()));

    // libzip reads the zip date as local time.
    std::tm dos_epoch{};
    dos_epoch.tm_year = 80;
    dos_epoch.tm_mday = 1;
    dos_epoch.tm_isdst = -1;
    const std::time_t fixed_date = std::mktime(&dos_epoch);

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        SCOPED_TRACE(part.name);
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(archive.get(), i, 0, &st), 0);
        EXPECT_EQ(std::string(st.name), part.name);
        EXPECT_EQ(st.comp_method, part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
        EXPECT_EQ(st.mtime, fixed_date);
        const std::optional<std::string> text = testing::read_part(path, part.name);
        ASSERT_TRUE(text.has_value());
        if (!part.text.empty()) {
            EXPECT_EQ(*text, part.text);
        } else {
            EXPECT_EQ(text->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::detail::docx
