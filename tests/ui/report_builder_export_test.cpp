// The report builder's exports: the target asked for and completed, the
// file written beside it and put in place, the history line that replays
// the same report, the messages, and what a refusal, a failure or a cancel
// leaves.
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QProgressDialog>
#include <QPushButton>
#include <QRawFont>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/base/utf8.h"
#include "core/special/rows.h"
#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/export/session_report.h"
#include "api/session/session.h"
#include "support/load_test_levels.h"
#include "support/temp_dir.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

namespace fs = std::filesystem;
using test::fixture;
using test::TestHost;

// A character above U+FFFF that no font of this machine has, found among
// the blocks that few fonts cover (a desktop's fonts have some of them);
// U+0000 when every one has a font.
char32_t a_character_no_font_has() {
    std::vector<QRawFont> fonts;
    for (const QString& family : QFontDatabase::families())
        if (QRawFont raw = QRawFont::fromFont(QFont(family)); raw.isValid()) fonts.push_back(std::move(raw));
    for (const auto& [first, end] : {std::pair<char32_t, char32_t>{0x12000, 0x12400}, {0x30000, 0x3134B}, {0xF0000, 0xF1000}})
        for (char32_t c = first; c < end; ++c)
            if (std::none_of(fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(c); }))
                return c;
    return U'\0';
}

class ReportBuilderExport : public ::testing::Test {
protected:
    ReportBuilderExport() : host_(fixture("runs/soft_clay.json")) {
        host_.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
        // The PDF child is the program's own export worker, not this test.
        reports::detail::set_worker_executable(std::string(KELVARA_BINARY_DIR) + "/bin/kelvara-cli");
    }
    ~ReportBuilderExport() override { reports::detail::set_worker_executable({}); }
    // A builder whose save dialog answers `name` in the test's folder.
    std::unique_ptr<ReportBuilderDialog> builder(const std::string& name) {
        auto dlg = std::make_unique<ReportBuilderDialog>(host_);
        const QString answer = QString::fromStdString((dir_.path() / name).string());
        dlg->set_save_name_question([this, answer](QWidget*, const QString& caption, const QString& proposed,
                                                  const QString& filter) {
            asked.push_back({caption, proposed, filter});
            return answer;
        });
        return dlg;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

    TestHost host_;
    testing::TempDir dir_;
    test::KeptMessages boxes_;
    struct Asked {
        QString caption, proposed, filter;
    };
    std::vector<Asked> asked;
};

// The file is asked for before anything of the report is built: a choice
// of no file builds nothing, and the figures of a changed project are drawn
// only for a file chosen.
TEST_F(ReportBuilderExport, TheFileIsAskedForBeforeTheReportIsBuilt) {
    auto dlg = std::make_unique<ReportBuilderDialog>(host_);
    int drawn_when_asked = -1;
    dlg->set_save_name_question([&](QWidget*, const QString&, const QString&, const QString&) {
        drawn_when_asked = dlg->figures_drawn();
        return QString();
    });
    const int opened = dlg->figures_drawn();
    host_.project_.info.title = "Changed";
    host_.project_.pile_total_length = host_.project_.pile_total_length.value() + 1.0;
    dlg->export_word();
    EXPECT_EQ(drawn_when_asked, opened);
    EXPECT_EQ(dlg->figures_drawn(), opened);
    EXPECT_TRUE(files().empty());
}

TEST_F(ReportBuilderExport, AWordReportWithItsFiguresAndItsHistoryLine) {
    auto dlg = builder("Pile report");
    dlg->section_box("soils")->setChecked(false);
    dlg->print_increment_box()->setValue(5);
    dlg->narrow_box()->setChecked(true);
    dlg->export_word();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Export"));
    EXPECT_EQ(asked[0].proposed, QStringLiteral("kelvara_report.docx"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("Word document (*.docx)"));
    EXPECT_EQ(files(), std::vector<std::string>{"Pile report.docx"});
    EXPECT_GT(fs::file_size(at("Pile report.docx")), 10000u);
    ASSERT_EQ(host_.recorded.size(), 1u);
    EXPECT_EQ(host_.recorded[0], "export \"" + at("Pile report.docx") +
                                     "\" sections=loads,options,project,sections,special,validation "
                                     "figures=model2d,sections print_increment=5 narrow=yes");
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].first, QStringLiteral("Export"));
    EXPECT_EQ(boxes_.shown[0].second, QString::fromStdString("Saved:\n" + at("Pile report.docx")));
    EXPECT_EQ(host_.status, QString::fromStdString("Exported: " + at("Pile report.docx")));
}

// A PDF that shows a character as an empty box says so where the person
// looks: the message of the finished export and the status line.
TEST_F(ReportBuilderExport, APdfWithACharacterNoFontHasSaysWhichOne) {
    const char32_t none = a_character_no_font_has();
    ASSERT_NE(none, U'\0') << "every candidate has a font on this machine";
    std::string typed;
    core::append_utf8(typed, none);
    host_.project_.info.title = "Clay " + typed;
    auto dlg = builder("boxes.pdf");
    dlg->export_pdf();
    EXPECT_EQ(files(), std::vector<std::string>{"boxes.pdf"});
    const std::string warning = "Warning: no font on this machine has this character, which the PDF shows as empty "
                                "boxes: " + typed + " (U+" + QString::number(static_cast<uint>(none), 16).toUpper().toStdString() +
                                "). The Word report shows them.";
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].second, QString::fromStdString("Saved:\n" + at("boxes.pdf") + "\n\n" + warning));
    EXPECT_EQ(host_.status, QString::fromStdString("Exported: " + at("boxes.pdf") + " \u2014 " + warning));
    // The next export that shows every character says nothing of the last.
    host_.project_.info.title = "Clay";
    dlg->export_pdf();
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[1].second, QString::fromStdString("Saved:\n" + at("boxes.pdf")));
}

// A right-to-left run the PDF keeps in its drawn order (a mark no font
// draws, between two blanks, leaves a run of blanks alone) is told as the
// boxes are. The words on either side, each drawn with its own text layer,
// are named together, as pdf.js reads them run together.
TEST_F(ReportBuilderExport, APdfWhoseTextLayerSaysLessSaysWhat) {
    const std::string title = "\u05E9\u05DC\u05D5\u05DD \u061C \u05E2\u05D5\u05DC\u05DD";
    host_.project_.info.title = title;
    auto dlg = builder("layer.pdf");
    dlg->export_pdf();
    EXPECT_EQ(files(), std::vector<std::string>{"layer.pdf"});
    const std::string warning =
        reports::text_layer_warning({.unmarked_runs = 1}) + "\n" +
        reports::unsearchable_warning({{reports::pdf::PdfShortfalls::Unsearchable::Why::blank_drawn_apart, title}});
    ASSERT_TRUE(warning.starts_with("Warning: the PDF's text layer")) << warning;
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].second.toStdString(), "Saved:\n" + at("layer.pdf") + "\n\n" + warning);
    EXPECT_EQ(host_.status.toStdString(), "Exported: " + at("layer.pdf") + " \u2014 " + warning);
}

TEST_F(ReportBuilderExport, AnExportOfFiguresAloneReplaysAsFiguresAlone) {
    host_.file_ = QStringLiteral("/work/Pile A.kelv");
    auto dlg = builder("figs.pdf");
    dlg->set_all_sections(false);
    dlg->model_3d_box()->setChecked(true);
    dlg->export_pdf();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].proposed, QStringLiteral("Pile A.pdf"));
    ASSERT_EQ(host_.recorded.size(), 1u);
    EXPECT_EQ(host_.recorded[0],
              "export \"" + at("figs.pdf") + "\" sections=none figures=model2d,model3d,sections");
    EXPECT_EQ(files(), std::vector<std::string>{"figs.pdf"});
}

TEST_F(ReportBuilderExport, APartOfTheSpecialChartsIsRecordedChartByChart) {
    core::special::SpecialResult stiffness;
    const auto row = [](double a, double b, double c) {
        return core::special::SpecialResultRow(core::List{core::Value(a), core::Value(b), core::Value(c)});
    };
    stiffness.set("k22", std::vector<core::special::SpecialResultRow>{row(0.01, 5000.0, 20000.0)});
    stiffness.set("k23", std::vector<core::special::SpecialResultRow>{row(0.001, 700.0, 9000.0)});
    host_.results_.special = {{"stiffness", stiffness}};
    auto dlg = builder("k.docx");
    dlg->set_all_sections(false);
    dlg->section_box("special")->setChecked(true);
    dlg->model_2d_box()->setChecked(false);
    dlg->sections_box()->setChecked(false);
    dlg->export_word();
    ASSERT_EQ(host_.recorded.size(), 1u);
    EXPECT_EQ(host_.recorded[0], "export \"" + at("k.docx") + "\" sections=special figures=k22_y,k32_y,k23_r,k33_r");
    for (const char* key : {"k22_v", "k23_v", "k32_m", "k33_m"}) dlg->special_box(key)->setChecked(true);
    dlg->export_word();
    ASSERT_EQ(host_.recorded.size(), 2u);
    EXPECT_EQ(host_.recorded[1], "export \"" + at("k.docx") + "\" sections=special figures=special");
}

TEST_F(ReportBuilderExport, ExcelNeedsASectionAndCountsItsTables) {
    auto dlg = builder("tables");
    dlg->set_all_sections(false);
    dlg->export_excel();
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], (std::pair{QStringLiteral("Export Excel"),
                                          QStringLiteral("Select at least one report section first. Excel exports "
                                                         "tables only.")}));
    dlg->section_box("options")->setChecked(true);
    dlg->export_excel();
    EXPECT_EQ(files(), std::vector<std::string>{"tables.xlsx"});
    ASSERT_EQ(boxes_.shown.size(), 2u);
    // The options are one table.
    EXPECT_EQ(boxes_.shown[1].second, QString::fromStdString("Saved (1 table):\n" + at("tables.xlsx")));
}

// Every format the builder writes is recorded so that the console's export
// replays it: a workbook with figures ticked is recorded without them.
TEST_F(ReportBuilderExport, EveryFormatsRecordReplaysInTheConsole) {
    struct Export {
        const char* name;
        void (ReportBuilderDialog::*run)();
    };
    for (const Export& e : {Export{"r.docx", &ReportBuilderDialog::export_word},
                            Export{"r.pdf", &ReportBuilderDialog::export_pdf},
                            Export{"r.xlsx", &ReportBuilderDialog::export_excel}}) {
        host_.recorded.clear();
        auto dlg = builder(e.name);
        dlg->print_increment_box()->setValue(5);
        dlg->narrow_box()->setChecked(true);
        ((*dlg).*(e.run))();
        ASSERT_EQ(host_.recorded.size(), 1u) << e.name;
        const std::string line = host_.recorded[0];
        EXPECT_EQ(line.find("figures=") == std::string::npos, std::string(e.name) == "r.xlsx") << line;
        fs::remove(at(e.name));
        api::Session console{core::Project(host_.project_)};
        console.results() = host_.results_;
        reports::attach_report_layer(console);
        const api::Reply replayed = console.command(line);
        EXPECT_TRUE(replayed.ok) << line << "\n" << replayed.text;
        EXPECT_TRUE(fs::exists(at(e.name))) << line;
    }
}

TEST_F(ReportBuilderExport, AReplaceDeclinedOrAFolderThatIsNotThereWritesNothing) {
    std::ofstream(at("r.docx")) << "old";
    boxes_.answer = QMessageBox::No;
    auto dlg = builder("r");
    dlg->export_word();
    EXPECT_EQ(files(), std::vector<std::string>{"r.docx"});
    EXPECT_TRUE(host_.recorded.empty());

    auto missing = builder("gone/r.docx");
    boxes_.shown.clear();
    missing->export_word();
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].first, QStringLiteral("Export"));
    EXPECT_EQ(boxes_.shown[0].second, QString::fromStdString("The folder " + at("gone") + " does not exist."));
    EXPECT_EQ(files(), std::vector<std::string>{"r.docx"});
    EXPECT_TRUE(host_.recorded.empty());
}

// A link made at the temporary name the moment it is cleared, as another
// user may in a folder both can write in, is never written through: the
// file it points to keeps its content, and the target becomes the new
// report as a file of its own, not the link.
TEST_F(ReportBuilderExport, ALinkMadeAtTheTemporaryNameIsNotWrittenThrough) {
    struct Kind {
        std::string name;
        void (ReportBuilderDialog::*run)();
        std::string_view starts;
    };
    fs::create_directory(at("shared"));
    std::ofstream(at("mine.txt")) << "mine";
    for (const Kind& kind : {Kind{"r.docx", &ReportBuilderDialog::export_word, "PK"},
                             Kind{"r.pdf", &ReportBuilderDialog::export_pdf, "%PDF"},
                             Kind{"r.xlsx", &ReportBuilderDialog::export_excel, "PK"}}) {
        SCOPED_TRACE(kind.name);
        const std::string target = at("shared/" + kind.name);
        std::ofstream(target) << "old";
        auto dlg = builder("shared/" + kind.name);
        int cleared = 0;
        dlg->set_name_cleared_hook([&](const std::string& path) {
            if (cleared++ == 0) fs::create_symlink(at("mine.txt"), path);
        });
        boxes_.shown.clear();
        (dlg.get()->*kind.run)();
        ASSERT_GE(cleared, 1);
        EXPECT_TRUE(testing::read_file(at("mine.txt")) == "mine") << "the report was written through the link";
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_TRUE(testing::read_file(target).starts_with(kind.starts));
        ASSERT_FALSE(boxes_.shown.empty());
        const QString said = boxes_.shown.back().second;
        EXPECT_TRUE(said.startsWith(QStringLiteral("Saved"))) << said.toStdString();
    }
    std::vector<std::string> shared;
    for (const auto& e : fs::directory_iterator(at("shared"))) shared.push_back(e.path().filename().string());
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, (std::vector<std::string>{"r.docx", "r.pdf", "r.xlsx"}));
    EXPECT_EQ(files(), (std::vector<std::string>{"mine.txt", "shared"}));
}

// Cancel in the progress dialog ends the PDF child; the older file stays
// and no temporary file is left. The child is the report tests' stand-in,
// which for this title works until it is stopped, so the cancel always
// comes while the export runs, however fast the writer is.
TEST_F(ReportBuilderExport, ACancelledPdfLeavesTheOlderFile) {
    reports::detail::set_worker_executable(KELVARA_TEST_PDF_WORKER);  // the fixture puts the program's back
    host_.project_.info.title = "sleep";
    std::ofstream(at("big.pdf")) << "old";
    auto dlg = builder("big.pdf");
    QTimer poll;
    bool cancelled = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible() &&
                                                                   progress->windowTitle() == QStringLiteral("Export PDF"))
                if (QPushButton* cancel = progress->findChild<QPushButton*>()) {
                    cancel->click();
                    cancelled = true;
                }
    });
    poll.start(50);
    dlg->export_pdf();
    poll.stop();
    ASSERT_TRUE(cancelled) << "the export ended before its progress dialog showed";
    EXPECT_EQ(host_.status, QStringLiteral("Export cancelled"));
    EXPECT_EQ(testing::read_file(at("big.pdf")), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"big.pdf"});
    EXPECT_TRUE(host_.recorded.empty());
}

// A workbook of 60,000 sheets (two profiles for each of 30,000 load-test
// levels): the progress dialog counts the sheets packed, and Cancel pressed
// once it does stops the export; the older file stays and no temporary
// file is left.
TEST_F(ReportBuilderExport, AnExcelExportCountsItsSheetsAndACancelKeepsTheOlderFile) {
    core::Project p = fixture("runs/soft_clay.json");
    kelvara::testing::add_load_test_levels(p, 30000);
    host_.project_ = std::move(p);
    std::ofstream(at("levels.xlsx")) << "old";
    auto dlg = builder("levels.xlsx");
    dlg->set_all_sections(false);
    dlg->section_box("loads")->setChecked(true);
    QTimer poll;
    QString label;
    int value = 0, maximum = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w);
                progress && progress->isVisible() && progress->windowTitle() == QStringLiteral("Export XLSX") &&
                progress->value() > 0 && label.isEmpty())
                if (QPushButton* cancel = progress->findChild<QPushButton*>()) {
                    label = progress->labelText();
                    value = progress->value();
                    maximum = progress->maximum();
                    cancel->click();
                }
    });
    poll.start(50);
    dlg->export_excel();
    poll.stop();
    ASSERT_FALSE(label.isEmpty()) << "the export ended before its progress dialog counted a sheet";
    EXPECT_GT(maximum, 60000);  // the profiles and the Loading section's own tables
    EXPECT_EQ(label, QStringLiteral("Export XLSX \u2014 computing\u2026 writing sheet %1 of %2").arg(value).arg(maximum));
    EXPECT_EQ(host_.status, QStringLiteral("Export cancelled"));
    EXPECT_EQ(testing::read_file(at("levels.xlsx")), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"levels.xlsx"});
    EXPECT_TRUE(host_.recorded.empty());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
