// The Word and Excel writers open the file they are handed without
// following a link there: the name of an export's temporary file in a
// folder another user may write in can have been made a link to any file
// of this user's between its making and the writer's open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "api/files/report_temporary.h"
#include "core/base/errors.h"
#include "reports/content/report_model.h"
#include "reports/docx/docx_writer.h"
#include "reports/xlsx/xlsx_writer.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::TempDir;

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExportWriterLinks, NothingIsWrittenThroughALinkAtTheTemporaryName) {
    const Report report{Section{"project", "Project Data", {Paragraph{"A pile."}}}};
    struct Writer {
        const char* ext;
        std::function<void(const std::string& file)> write;
    };
    const Writer writers[] = {
        {".docx", [&](const std::string& file) { write_docx_file(report, file); }},
        {".xlsx", [&](const std::string& file) { write_xlsx_file(report, file, file); }},
    };
    for (const Writer& w : writers) {
        // A link to a file of the user's, and one to a name where nothing
        // is yet, which the writer must not make.
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(w.ext) + (existing ? ", link to a file" : ", link to no file"));
            const TempDir dir;
            const fs::path elsewhere = dir / "notes.txt";
            if (existing) std::ofstream(elsewhere) << "the user's work";
            const fs::path temporary = dir / api::ReportTemporary::zero_tag_name("pile" + std::string(w.ext), w.ext);
            fs::create_symlink(elsewhere, temporary);
            EXPECT_THROW(w.write(temporary.string()), core::OSError);
            EXPECT_TRUE(fs::is_symlink(temporary));
            if (existing) EXPECT_EQ(file_text(elsewhere), "the user's work");
            else EXPECT_FALSE(fs::exists(elsewhere));
        }
    }
}

}  // namespace
}  // namespace kelvara::reports
