// The document's markup streamed while it is packed: the stream hands out
// exactly the text made in one piece, whatever the number of workers and
// the size of the reads, stops at a table on cancel with its workers
// joined, and the written package holds that same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "reports/docx/docx_parts.h"
#include "reports/docx/docx_writer.h"
#include "reports/common/export_common.h"
#include "docx_test_util.h"

namespace kelvara::reports::detail::docx {
namespace {

struct CancelReset {
    ~CancelReset() { core::CANCEL_EVENT.clear(); }
};

// A table whose markup shows its place: a title cell, striped rows of
// numbers and texts that need escaping, and a ragged last row.
Table numbered_table(int n, int rows) {
    Table t{"T" + std::to_string(n), {"No", "Text", "Value"}, {}};
    for (int r = 0; r < rows; ++r)
        t.rows.push_back({std::int64_t{n}, std::string("a<b>&\t" + std::to_string(r)), Num{r * 0.5, std::to_string(r)}});
    if (rows > 0) t.rows.push_back({std::string(" last ")});
    return t;
}

std::string read_all(DocumentStream& stream, std::size_t step) {
    std::string out;
    std::string buffer(step, '\0');
    for (std::size_t n; (n = stream.read(buffer.data(), step)) > 0;) out.append(buffer, 0, n);
    return out;
}

struct Fixture {
    std::vector<Table> tables;
    Body body;
};

// Bodies that differ in how tables and markup follow one another.
Fixture body_of(const std::string& shape) {
    Fixture f;
    if (shape == "markup only") f.body.push_back({"<w:p/><w:p/>", nullptr});
    if (shape == "tables back to back" || shape == "tables between markup") {
        for (int n = 0; n < 40; ++n) f.tables.push_back(numbered_table(n, n % 7 == 0 ? 0 : 3 + n % 5));
        for (const Table& t : f.tables) {
            if (shape == "tables between markup") f.body.push_back({"<w:p>" + t.title + "</w:p>", nullptr});
            f.body.push_back({"", &t});
        }
    }
    return f;
}

TEST(DocxDocumentStream, HandsOutTheDocumentMadeInOnePiece) {
    for (const std::string shape : {"empty", "markup only", "tables back to back", "tables between markup"}) {
        const Fixture f = body_of(shape);
        const std::string whole = document_xml(f.body);
        for (unsigned workers : {0u, 1u, 3u, 16u})
            for (std::size_t step : {std::size_t{1}, std::size_t{97}, std::size_t{1} << 20}) {
                SCOPED_TRACE(shape + ", workers " + std::to_string(workers) + ", reads of " + std::to_string(step));
                DocumentStream stream(f.body, workers);
                EXPECT_EQ(read_all(stream, step), whole);
                char spare = 0;
                EXPECT_EQ(stream.read(&spare, 1), 0u);  // stays at its end
            }
    }
}

TEST(DocxDocumentStream, CancelStopsAtTheNextTable) {
    CancelReset reset;
    const Fixture f = body_of("tables between markup");
    const std::string whole = document_xml(f.body);
    for (unsigned workers : {0u, 4u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        // Set before the export: the head and the first markup go out, the
        // first table does not.
        core::CANCEL_EVENT.set();
        {
            DocumentStream stream(f.body, workers);
            const std::size_t before_table = document_head().size() + f.body[0].markup.size();
            std::string out(before_table, '\0');
            ASSERT_EQ(stream.read(out.data(), out.size()), before_table);
            EXPECT_EQ(out, whole.substr(0, before_table));
            char next = 0;
            EXPECT_THROW(stream.read(&next, 1), core::ExportCancelled);
        }
        core::CANCEL_EVENT.clear();
        // Set halfway through: the reads stop with ExportCancelled before
        // the end, and what came out is the document's beginning.
        {
            DocumentStream stream(f.body, workers);
            std::string out(whole.size() / 2, '\0');
            ASSERT_EQ(stream.read(out.data(), out.size()), out.size());
            EXPECT_EQ(out, whole.substr(0, out.size()));
            core::CANCEL_EVENT.set();
            std::string rest(whole.size(), '\0');
            EXPECT_THROW(stream.read(rest.data(), rest.size()), core::ExportCancelled);
        }
        core::CANCEL_EVENT.clear();
    }
}

TEST(DocxDocumentStream, WorkersNeverOutnumberTheTables) {
    EXPECT_EQ(markup_workers(body_of("empty").body), 0u);
    EXPECT_EQ(markup_workers(body_of("markup only").body), 0u);
    const Fixture many = body_of("tables back to back");
    EXPECT_LE(markup_workers(many.body), 8u);
}

// The written package against the simple path: the same walk of the
// report, its tables made one after another into one string.
TEST(DocxDocumentStream, WrittenDocumentEqualsTheOneMadeInOnePiece) {
    set_logo_path("/nonexistent/logo.png");
    Report report;
    for (int s = 0; s < 6; ++s) {
        Section section{"s" + std::to_string(s), "Section\x01 " + std::to_string(s), {}};
        section.blocks.push_back(Paragraph{"Lead & text"});
        for (int n = 0; n < 12; ++n) {
            section.blocks.push_back(Heading{"Case " + std::to_string(n)});
            section.blocks.push_back(numbered_table(s * 12 + n, 20 + n));
        }
        section.blocks.push_back(Table{"", {}, {}});
        report.push_back(std::move(section));
    }
    testing::ScratchFolder dir;
    const std::string path = dir.file("report.docx");
    export_docx(report, path, "Streamed <title>");
    const Report clean = xml_safe(report);
    const std::string expected = document_xml(build_document(clean, xml_safe(std::string("Streamed <title>"))).body);
    const std::string written = testing::read_part(path, "word/document.xml").value_or("");
    EXPECT_EQ(written, expected);
    set_logo_path("");
}

}  // namespace
}  // namespace kelvara::reports::detail::docx
