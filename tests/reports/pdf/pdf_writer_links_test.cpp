// The PDF writer opens the file it is handed without following a link
// there, as the Word and Excel writers do (export_writer_links_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "api/files/report_temporary.h"
#include "core/base/errors.h"
#include "layout_fixture.h"
#include "reports/content/report_model.h"
#include "reports/pdf/pdf_module.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::TempDir;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened yields an empty string rather than an error, so a lost target
    // still fails the comparison in the test.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PdfWriterLinks, NothingIsWrittenThroughALinkAtTheTemporaryName) {
    pdf::testing::ensure_gui_application();
    const auto write_pdf = kelvara_report_pdf_writer();
    const Report report{Section{"project", "Project Data", {Paragraph{"A pile."}}}};
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "link to a file" : "link to no file");
        // A fresh folder for both rounds: create_symlink throws when the name is already taken, as
        // it would be by the first round's link.
        const TempDir dir;
        const fs::path elsewhere = dir / "notes.txt";
        if (existing) std::ofstream(elsewhere) << "the user's work";
        const fs::path temporary = dir / api::ReportTemporary::zero_tag_name("pile.pdf", ".pdf");
        // The target need not exist. In the second round the link dangles, and an ordinary open
        // for writing would create notes.txt through it.
        fs::create_symlink(elsewhere, temporary);
        EXPECT_THROW(write_pdf(report, temporary.string(), "T", {}), core::OSError);
        // is_symlink looks at the link itself, so this fails if the writer deleted it or put a
        // regular file there.
        EXPECT_TRUE(fs::is_symlink(temporary));
        if (existing) EXPECT_EQ(read_file(elsewhere), "the user's work");
        else EXPECT_FALSE(fs::exists(elsewhere));
    }
}

}  // namespace
}  // namespace kelvara::reports
