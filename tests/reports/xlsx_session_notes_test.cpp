// The console's export of a project whose notes are longer than a cell:
// the workbook is written and the reply says how the text was carried.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/session/session.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

TEST(XlsxSessionNotes, LongNotesAreExportedAndTheReplySaysTheyWereSplit) {
    const kelvara::testing::TempDir dir;
    const std::string target = (dir / "notes.xlsx").string();
    api::Session session;
    attach_report_layer(session);
    std::string notes;
    while (notes.size() < 100000) notes += "soft clay over dense sand ";
    session.project_for_change().info.notes = notes;
    const api::Reply reply = session.command("export " + target + " sections=project");
    EXPECT_TRUE(reply.ok) << reply.text;
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_NE(reply.text.find("field 'Notes': the text has 100,022 characters, more than the 32,767 an Excel cell "
                              "holds, and continues in the cells beside it (columns C to E, headed \"(continued)\")."),
              std::string::npos)
        << reply.text;
}

}  // namespace
}  // namespace kelvara::reports
