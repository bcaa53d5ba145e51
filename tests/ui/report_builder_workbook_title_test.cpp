// The title a workbook's properties carry: the same whichever door wrote
// it, the window's report builder or the console's export command.
#include <QApplication>
#include <QCheckBox>
#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <filesystem>

#include "reports/export/session_report.h"
#include "support/temp_dir.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

// The document title of a written package, read back with libzip.
std::string package_title(const std::string& package) {
    // A package that cannot be opened and one without a title come back as marker texts, which
    // then show up in the failed comparison.
    int err = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &err);
    if (z == nullptr) return "(no package)";
    std::string text;
    // A missing entry gives a null handle and leaves text empty, so the search below ends in "(no
    // title)".
    if (zip_file_t* f = zip_fopen(z, "docProps/core.xml", 0)) {
        std::array<char, 4096> buf{};
        // The count is signed because zip_fread returns 0 at the end and -1 on failure; either one
        // ends the loop.
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buf.data(), buf.size())) > 0) text.append(buf.data(), static_cast<std::size_t>(n));
        zip_fclose(f);
    }
    zip_discard(z);
    const std::size_t open = text.find("<dc:title>");
    const std::size_t close = text.find("</dc:title>");
    if (open == std::string::npos || close == std::string::npos) return "(no title)";
    // The opening tag is 10 characters long: with it at 100, "Pier P-3" starts at 110, the closing
    // tag stands at 118, and 118 - 100 - 10 gives the 8 characters.
    return text.substr(open + 10, close - open - 10);
}

struct WorkbookTitleCase {
    const char* title;
    const char* project_name;
    const char* expected;
};

TEST(ReportBuilderWorkbookTitle, TheWindowAndTheConsoleGiveTheSameTitle) {
    // The title wins over the project name, the project name stands in for an empty title, and the
    // fixed text serves when both are empty.
    const WorkbookTitleCase cases[] = {
        {"Pier P-3", "Harbour", "Pier P-3"},
        {"", "Pier P-3", "Pier P-3"},
        {"", "", "Kelvara Report"},
    };
    for (const WorkbookTitleCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.project_name);
        core::Project project = test::fixture("runs/soft_clay.json");
        project.info.title = c.title;
        project.info.project_name = c.project_name;
        const testing::TempDir dir;

        test::TestHost host(project);
        // An engaged result with no findings makes the host answer at once instead of running the
        // full check on the worker.
        host.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
        test::KeptMessages boxes;
        const std::string window_path = (dir.path() / "window.xlsx").string();
        ReportBuilderDialog dlg(host);
        dlg.set_save_name_question(
            [&](QWidget*, const QString&, const QString&, const QString&) { return QString::fromStdString(window_path); });
        // The boxes are cleared first and the one ticked afterwards, so the selection matches the
        // console's sections=project; the other order would leave nothing chosen.
        dlg.set_all_sections(false);
        dlg.section_box("project")->setChecked(true);
        dlg.export_excel();

        api::Session session(project);
        reports::attach_report_layer(session);
        const std::string console_path = (dir.path() / "console.xlsx").string();
        const api::Reply reply = session.command("export \"" + console_path + "\" sections=project");
        ASSERT_TRUE(reply.ok) << reply.text;

        // Each file is held against the expected title and not against the other, so two
        // unreadable packages cannot pass as equal.
        EXPECT_EQ(package_title(window_path), c.expected);
        EXPECT_EQ(package_title(console_path), c.expected);
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
