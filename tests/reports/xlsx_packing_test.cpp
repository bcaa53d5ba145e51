// Workbooks of many sheets: the sheets told as they are packed, a cancel
// that comes once every table is written, and a package of more parts than
// a plain zip directory can count, read back by libzip.
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "reports/xlsx/xlsx_writer.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvara::reports;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// `tables` tables of one row each, in one section.
Report many_tables(std::size_t tables) {
    Section section{"levels", "Levels", {}};
    for (std::size_t i = 0; i < tables; ++i)
        section.blocks.emplace_back(Table{"Level " + std::to_string(i + 1), {"Depth", "Moment"},
                                          {{Num{0.5, "0.5"}, Num{static_cast<double>(i), std::to_string(i)}}}});
    return {section};
}

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

TEST(XlsxPacking, TellsTheSheetsPackedUpToTheLast) {
    const TempDir dir;
    std::vector<std::pair<std::size_t, std::size_t>> told;
    const int sheets = export_xlsx(many_tables(450), (dir / "levels.xlsx").string(), "Levels",
                                   [&](std::size_t written, std::size_t total) { told.emplace_back(written, total); });
    EXPECT_EQ(sheets, 450);
    // Some two hundred steps for a progress bar, each further on, the last
    // one the whole workbook.
    ASSERT_EQ(told.size(), 225u);
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], std::pair(2 * (i + 1), std::size_t{450}));
}

TEST(XlsxPacking, ACancelOnceEveryTableIsWrittenStillStopsTheExport) {
    const TempDir dir;
    const fs::path path = dir / "levels.xlsx";
    write_file(path, "the previous workbook");
    try {
        export_xlsx(many_tables(300), path.string(), "Levels", [](std::size_t written, std::size_t total) {
            if (written == total) kelvara::core::CANCEL_EVENT.set();
        });
        ADD_FAILURE() << "no ExportCancelled";
    } catch (const kelvara::core::ExportCancelled& e) {
        EXPECT_STREQ(e.what(), "The export was cancelled.");
    }
    kelvara::core::CANCEL_EVENT.clear();
    EXPECT_EQ(read_file(path), "the previous workbook");
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"levels.xlsx"});
}

TEST(XlsxPacking, MoreThan65535PartsAreAllFound) {
    const TempDir dir;
    const fs::path path = dir / "levels.xlsx";
    constexpr std::size_t tables = 65600;
    ASSERT_EQ(export_xlsx(many_tables(tables), path.string(), "Levels"), static_cast<int>(tables));
    int error = 0;
    const std::unique_ptr<zip_t, int (*)(zip_t*)> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                          zip_close);
    ASSERT_TRUE(archive) << "libzip error " << error;
    // The sheets and the nine parts of every workbook.
    EXPECT_EQ(zip_get_num_entries(archive.get(), 0), static_cast<zip_int64_t>(tables + 9));
    for (const std::string name : {"xl/worksheets/sheet65600.xml", "xl/workbook.xml"}) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat(archive.get(), name.c_str(), 0, &st), 0) << name;
        std::string text(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), st.index, 0);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(zip_fread(file, text.data(), st.size), static_cast<zip_int64_t>(st.size)) << name;
        zip_fclose(file);
        EXPECT_NE(text.find(name == "xl/workbook.xml" ? "<sheet name=\"Level 65600\" sheetId=\"65600\"" : "<v>65599</v>"),
                  std::string::npos)
            << name;
    }
}

}  // namespace
