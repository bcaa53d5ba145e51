// The report builder's Excel export of notes longer than a cell: the
// workbook is saved, and the message and the status line say that the
// notes continue in the cells beside them.
#include <QApplication>
#include <QCheckBox>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

TEST(ReportBuilderExcelNotes, LongNotesAreSavedAndTheSplitIsTold) {
    test::TestHost host(test::fixture("runs/soft_clay.json"));
    host.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
    std::string notes;
    while (notes.size() < 40000) notes += "stiff clay below ";
    host.project_.info.notes = notes;
    const testing::TempDir dir;
    const std::string path = (dir.path() / "notes.xlsx").string();
    test::KeptMessages boxes;
    ReportBuilderDialog dlg(host);
    dlg.set_save_name_question(
        [&](QWidget*, const QString&, const QString&, const QString&) { return QString::fromStdString(path); });
    dlg.set_all_sections(false);
    dlg.section_box("project")->setChecked(true);
    dlg.export_excel();
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString told = QStringLiteral("field 'Notes': the text has 40,001 characters, more than the 32,767 an "
                                        "Excel cell holds, and continues in the cells beside it (column C");
    EXPECT_TRUE(boxes.shown[0].second.startsWith(QString::fromStdString("Saved (1 table):\n" + path + "\n\n")))
        << boxes.shown[0].second.toStdString();
    EXPECT_TRUE(boxes.shown[0].second.contains(told)) << boxes.shown[0].second.toStdString();
    EXPECT_TRUE(host.status.contains(told)) << host.status.toStdString();
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
