// The PDF writer end to end: a real report laid out, printed and read back
// by poppler (page size, metadata, embedded font, the contents' page
// numbers against the pages the headings are printed on, no heading left at
// a page foot, a page that renders), and the writer's own failures.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <QBuffer>
#include <QImage>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "api/session/session.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "layout_fixture.h"
#include "pdf_readback.h"
#include "pdf_readers.h"
#include "reports/content/build_report.h"
#include "reports/content/report_plan.h"
#include "pdf_objects.h"
#include "reports/pdf/pdf_module.h"
#include "reports/pdf/pdf_parts.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using kelvara::testing::TempDir;

std::vector<std::uint8_t> png_of(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The soft-clay example's whole report after a run, with a section of
// figures (one without picture data) and a long section of numbered tables
// so that headings, tables and figures meet many page ends.
const Report& example_report() {
    static const Report report = [] {
        api::Session s;
        s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
        s.run();
        ReportSeams seams;
        seams.decimal_point = ".";
        const api::SessionResults& r = s.results();
        const SpecialResults special(r.special.begin(), r.special.end());
        Report out = build_report(s.project(), &*r.load_cases, &*r.model, std::nullopt, 10, false, &special,
                                  nullptr, seams);
        Section tables{"extra", "Extra Tables", {}};
        for (int t = 0; t < 12; ++t) {
            Table table{"Table " + std::to_string(t), {"Depth", "Value"}, {}};
            for (int row = 0; row < 9 + 7 * t; ++row)
                table.rows.push_back({Cell{std::int64_t{row}}, Cell{std::string("v") + std::to_string(row * t)}});
            tables.blocks.emplace_back(std::move(table));
        }
        out.push_back(std::move(tables));
        out.push_back(Section{"figures", "Figures",
                              {Image{"Deflection", png_of(1600, 1200, Qt::blue)}, Image{"No data", {}},
                               Image{"Moment", png_of(900, 1300, Qt::red)}}});
        return out;
    }();
    return report;
}

class PdfWriterOnExample : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::ensure_gui_application();
        dir_ = new TempDir;
        path_ = (dir_->path() / "report.pdf").string();
        kelvara_report_pdf_writer()(example_report(), path_, "Soft Clay <Pile> & Co", {});
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
            if (!have(program)) GTEST_SKIP() << program << " (poppler-utils) is not installed";
    }
    static std::string page_text(int page) {
        return run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path_ + "' -")
            .value_or("");
    }
    static int page_count() {
        std::smatch m;
        const std::string info = run("pdfinfo '" + path_ + "'").value_or("");
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
    }
    static inline TempDir* dir_ = nullptr;
    static inline std::string path_;
};

TEST_F(PdfWriterOnExample, IsAnA4DocumentWithTitleAndCreator) {
    const std::string info = run("pdfinfo '" + path_ + "'").value_or("");
    EXPECT_NE(info.find("Title:           Soft Clay <Pile> & Co\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Kelvara\n"), std::string::npos) << info;
    // A4 is 595.28 x 841.89 pt; this Qt writes the page box in whole points.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)"))) << info;
    EXPECT_NEAR(std::stod(m[1]), 595.28, 0.5);
    EXPECT_NEAR(std::stod(m[2]), 841.89, 0.5);
    EXPECT_GT(page_count(), 5);
}

// The cover's lines of letters set apart read as their words in every
// reader, in poppler's layout and raw modes too: poppler and pdf.js took
// the letters so set for words of their own ("L AT E R A L LY").
TEST_F(PdfWriterOnExample, TheCoversSpacedLinesReadAsTheirWordsInEveryReader) {
    std::vector<testing::Reader> all = testing::all_readers();
    all.push_back({"pdftotext -layout", "pdftotext -layout -enc UTF-8 %s -"});
    all.push_back({"pdftotext -raw", "pdftotext -raw -enc UTF-8 %s -"});
    for (const testing::Reader& reader : all) {
        SCOPED_TRACE(reader.name);
        std::string text = testing::read_with(reader, path_);
        text = text.substr(0, text.find("Program"));
        text = std::regex_replace(text, std::regex("[ \t]+"), " ");
        for (const char* words : {"LATERALLY LOADED PILE ANALYSIS", "ANALYSIS REPORT"})
            EXPECT_NE(text.find(words), std::string::npos) << words << " in:\n" << text;
    }
    if (!testing::pdfjs_missing().empty()) {
        if (testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
        GTEST_SKIP() << "read without pdf.js: " << testing::pdfjs_missing();
    }
}

TEST_F(PdfWriterOnExample, EmbedsTheStandInFont) {
    const std::string fonts = run("pdffonts '" + path_ + "'").value_or("");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
}

TEST_F(PdfWriterOnExample, ContentsNumbersNameThePagesTheHeadingsArePrintedOn) {
    const std::vector<ContentsEntry> entries = contents_entries(plan_report(example_report()).body);
    ASSERT_FALSE(entries.empty());
    const int pages = page_count();
    std::vector<std::vector<std::string>> text(pages + 1);
    for (int p = 1; p <= pages; ++p) text[p] = lines_of(page_text(p));
    // The contents follow the cover; each row is its label, blanks, number.
    std::size_t checked = 0;
    for (const ContentsEntry& entry : entries) {
        int listed = 0;
        for (int p = 2; p <= pages && !listed; ++p)
            for (const std::string& line : text[p])
                if (line.rfind(entry.label, 0) == 0) {
                    std::smatch m;
                    const std::string rest = line.substr(entry.label.size());
                    if (std::regex_match(rest, m, std::regex("\\s+(\\d+)"))) listed = std::stoi(m[1]);
                    if (listed) break;
                }
        ASSERT_GT(listed, 2) << entry.label;
        ASSERT_LE(listed, pages) << entry.label;
        bool printed_there = false;
        for (const std::string& line : text[listed]) printed_there = printed_there || line == entry.label;
        EXPECT_TRUE(printed_there) << entry.label << " listed on page " << listed;
        ++checked;
    }
    EXPECT_EQ(checked, entries.size());
}

TEST_F(PdfWriterOnExample, NoHeadingIsTheLastLineOfAPage) {
    std::vector<std::string> labels;
    for (const ContentsEntry& e : contents_entries(plan_report(example_report()).body)) labels.push_back(e.label);
    for (int p = 3; p <= page_count(); ++p) {
        const std::vector<std::string> lines = lines_of(page_text(p));
        if (lines.empty()) continue;
        for (const std::string& label : labels) EXPECT_NE(lines.back(), label) << "page " << p;
    }
}

TEST_F(PdfWriterOnExample, FirstPageRenders) {
    const std::string prefix = (dir_->path() / "cover").string();
    ASSERT_TRUE(run("pdftoppm -r 30 -png -f 1 -l 1 '" + path_ + "' '" + prefix + "'"));
    bool rendered = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_->path()))
        if (e.path().filename().string().rfind("cover", 0) == 0 && e.path().extension() == ".png")
            rendered = std::filesystem::file_size(e.path()) > 0;
    EXPECT_TRUE(rendered);
}

Report small_report() {
    return {Section{"project", "Project Data", {Paragraph{"A pile."}}},
            Section{"soil", "Soil Layers", {Paragraph{"Soft clay."}}}};
}

TEST(PdfWriterFailures, MissingFolderCancelAndUnwrittenFile) {
    testing::ensure_gui_application();
    TempDir dir;
    const std::string missing = (dir.path() / "no such folder").string();
    try {
        write_pdf(small_report(), missing + "/r.pdf", "T");
        FAIL() << "no error for a missing folder";
    } catch (const core::OSError& e) {
        EXPECT_EQ(std::string(e.what()), "Output folder does not exist:\n" + missing);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    core::CANCEL_EVENT.set();
    const std::string cancelled = (dir.path() / "cancelled.pdf").string();
    EXPECT_THROW(write_pdf(small_report(), cancelled, "T"), core::ExportCancelled);
    core::CANCEL_EVENT.clear();
    EXPECT_FALSE(std::filesystem::exists(cancelled));

    // A folder where the file should be: the writer cannot open it, and
    // that must not pass for success.
    const std::string occupied = (dir.path() / "occupied.pdf").string();
    std::filesystem::create_directory(occupied);
    try {
        write_pdf(small_report(), occupied, "T");
        FAIL() << "no error for a path the writer could not write";
    } catch (const core::OSError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "PDF was not written — the file may be open in another application (close it and retry) or the "
                  "location is not writable:\n" +
                      occupied);
    }
}

// Eight tables of sixty rows: a report that parts of forty cells cut.
Report eight_tables() {
    Report report;
    Section tables{"tables", "Tables", {}};
    for (int t = 0; t < 8; ++t) {
        Table table{"Table " + std::to_string(t), {"Depth", "Value"}, {}};
        for (int row = 0; row < 60; ++row)
            table.rows.push_back({Cell{std::int64_t{row}}, Cell{std::string("v") + std::to_string(row * t)}});
        tables.blocks.emplace_back(std::move(table));
    }
    report.push_back(std::move(tables));
    return report;
}

// Cuts every report into parts so for its life, and gives exports their
// own limits back however the test leaves: a write that throws, a failed
// assertion.
class PartLimitsForTest {
public:
    explicit PartLimitsForTest(detail::PartLimits limits) { detail::set_part_limits(limits); }
    ~PartLimitsForTest() { detail::set_part_limits({}); }
    PartLimitsForTest(const PartLimitsForTest&) = delete;
    PartLimitsForTest& operator=(const PartLimitsForTest&) = delete;
};

// The example cut into parts drawn on several threads: the one file they
// make has the whole report's title, creator and pages, every picture,
// and a structure that reads without repair.
TEST_F(PdfWriterOnExample, ItsPartsMakeOneSoundFile) {
    const std::string parts = (dir_->path() / "parts.pdf").string();
    {
        const PartLimitsForTest in_parts({4, 40});
        kelvara_report_pdf_writer()(example_report(), parts, "Soft Clay <Pile> & Co", {});
    }
    const std::string info = run("pdfinfo '" + parts + "'").value_or("");
    EXPECT_NE(info.find("Title:           Soft Clay <Pile> & Co\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Kelvara\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(page_count()) + "\n"), std::string::npos) << info;
    const std::string whole_images = run("pdfimages -list '" + path_ + "'").value_or("");
    const std::string parts_images = run("pdfimages -list '" + parts + "'").value_or("");
    EXPECT_EQ(lines_of(parts_images).size(), lines_of(whole_images).size()) << parts_images;
    std::ifstream in(parts, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(pdf_is_whole(bytes));
    const std::string prefix = (dir_->path() / "parts_page").string();
    const auto rendered = run("pdftoppm -r 8 -png '" + parts + "' '" + prefix + "' 2>&1");
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->find("rror"), std::string::npos) << *rendered;
}

// A long report of like tables drawn in parts, whose every part writes
// its fonts as the others do: each font program has a name of its own, as
// each of the report drawn on one thread has, and the same fonts are
// embedded.
TEST(PdfWriterInParts, EachFontProgramHasANameOfItsOwn) {
    testing::ensure_gui_application();
    TempDir dir;
    const Report report = eight_tables();
    const std::string whole = (dir.path() / "whole.pdf").string();
    write_pdf(report, whole, "T");
    const std::string parts = (dir.path() / "parts.pdf").string();
    {
        const PartLimitsForTest limits({4, 40});
        write_pdf(report, parts, "T");
    }
    const auto untagged = [](const std::string& name) { return name.size() > 8 && name[7] == '+' ? name.substr(8) : name; };
    const auto fonts_of = [&](const std::string& pdf) {
        std::multiset<std::string> fonts;
        for (const auto& [name, objects] : font_programs_by_name(kelvara::testing::read_file(pdf))) {
            EXPECT_EQ(objects.size(), 1u) << name << " names " << objects.size() << " font programs";
            fonts.insert(untagged(name));
        }
        return fonts;
    };
    const std::multiset<std::string> joined = fonts_of(parts);
    const std::multiset<std::string> drawn_whole = fonts_of(whole);
    EXPECT_GT(joined.size(), drawn_whole.size());
    EXPECT_EQ(std::set<std::string>(joined.begin(), joined.end()),
              std::set<std::string>(drawn_whole.begin(), drawn_whole.end()));
}

// A long report's parts are joined, not left to be drawn again on one
// thread: the joiner is asked and the log tells no fallback.
TEST_F(PdfWriterOnExample, ALongReportsPartsAreJoinedNotDrawnAgainOnOneThread) {
    const std::string parts = (dir_->path() / "joined.pdf").string();
    std::ostringstream log;
    core::log::configure_root({std::make_shared<spdlog::sinks::ostream_sink_mt>(log)}, spdlog::level::warn);
    static std::atomic<int> joins{0};
    joins = 0;
    {
        const PartLimitsForTest limits({4, 40});
        detail::set_part_joiner([](std::vector<file::MendedPdf>& files) {
            ++joins;
            return file::join_pdf_parts(files);
        });
        kelvara_report_pdf_writer()(example_report(), parts, "Soft Clay <Pile> & Co", {});
        detail::set_part_joiner(nullptr);
    }
    core::log::configure_root({}, spdlog::level::warn);
    EXPECT_EQ(joins.load(), 1);
    EXPECT_EQ(log.str().find("could not be joined"), std::string::npos) << log.str();
    EXPECT_EQ(pdf_page_count(parts), page_count());
}

// Parts that cannot be joined leave the report drawn on one thread, the
// same pages, and a warning in the log naming why and the file.
TEST_F(PdfWriterOnExample, PartsThatCannotBeJoinedAreDrawnOnOneThreadAndLogged) {
    const std::string parts = (dir_->path() / "unjoined.pdf").string();
    std::ostringstream log;
    core::log::configure_root({std::make_shared<spdlog::sinks::ostream_sink_mt>(log)}, spdlog::level::warn);
    {
        const PartLimitsForTest limits({4, 40});
        detail::set_part_joiner([](std::vector<file::MendedPdf>&) {
            return file::JoinedPdf{{}, file::PdfDamage{17, "part 1: a page tree root without its /Kids"}};
        });
        kelvara_report_pdf_writer()(example_report(), parts, "Soft Clay <Pile> & Co", {});
        detail::set_part_joiner(nullptr);
    }
    core::log::configure_root({}, spdlog::level::warn);
    EXPECT_NE(log.str().find("the PDF's parts could not be joined (part 1: a page tree root without its /Kids, at "
                             "its byte 17): the report is drawn on one thread instead into " + parts),
              std::string::npos)
        << log.str();
    ASSERT_EQ(pdf_page_count(parts), page_count());
    for (int page = 1; page <= page_count(); ++page)
        EXPECT_EQ(pdf_page_text(parts, page), page_text(page)) << "page " << page;
    EXPECT_TRUE(pdf_is_whole(kelvara::testing::read_file(parts)));
}

// A cancel while the runs are measured or the parts drawn, each on threads
// of their own, ends the export as a cancel.
TEST(PdfWriterFailures, CancelWhileLaidOutOrDrawnInParts) {
    testing::ensure_gui_application();
    TempDir dir;
    const Report report = eight_tables();
    const PartLimitsForTest in_parts({4, 40});
    for (const std::string step : {"layout 1", "printing"}) {
        SCOPED_TRACE(step);
        const std::string path = (dir.path() / "cancelled.pdf").string();
        const api::ProgressSteps cancel_at = [&](const std::string& now) {
            if (now.rfind(step, 0) == 0) core::CANCEL_EVENT.set();
        };
        EXPECT_THROW(write_pdf(report, path, "T", cancel_at), core::ExportCancelled);
        core::CANCEL_EVENT.clear();
    }
    // Not cancelled, the same report is written whole.
    const std::string path = (dir.path() / "written.pdf").string();
    write_pdf(report, path, "T");
    EXPECT_GT(pdf_page_count(path), 3);
}

}  // namespace
}  // namespace kelvara::reports::pdf
