// The report builder's live preview and its figures: the debounce, the
// nothing-chosen text, the summary line, figures drawn once per state of the
// project and its results, and a report whose figures and tables come from
// one state while the window changes meanwhile.
#include <optional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/base/lenient.h"
#include "reports/figures/figure_rendering.h"
#include "support/event_waits.h"
#include "support/load_test_levels.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"
#include "tools_test_support.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

using test::fixture;
using test::TestHost;

TestHost report_builder_preview_quick_host(core::Project p = fixture("runs/soft_clay.json")) {
    TestHost host(std::move(p));
    host.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
    return host;
}

const reports::Image* image_in(const reports::Report& report, const std::string& section, std::size_t i = 0) {
    for (const reports::Section& s : report)
        if (s.key == section) {
            std::size_t n = 0;
            for (const reports::Block& b : s.blocks)
                if (const auto* image = std::get_if<reports::Image>(&b))
                    if (n++ == i) return image;
        }
    return nullptr;
}

TEST(ReportBuilderPreview, OpensBuiltAndRefreshesOnceAfterABurstOfChanges) {
    TestHost host = report_builder_preview_quick_host();
    ReportBuilderDialog dlg(host);
    // Seven sections and the model's, the 2D model and the one section
    // drawing.
    EXPECT_TRUE(dlg.summary_label()->text().startsWith(QStringLiteral("8 sections \u00B7 2 figures \u00B7 ")))
        << dlg.summary_label()->text().toStdString();
    EXPECT_FALSE(dlg.preview_timer()->isActive());
    const QString first = dlg.summary_label()->text();
    for (const char* key : {"project", "options", "sections", "soils", "loads"}) dlg.section_box(key)->setChecked(false);
    EXPECT_TRUE(dlg.preview_timer()->isActive());
    EXPECT_EQ(dlg.preview_timer()->interval(), PREVIEW_DELAY_MS);
    EXPECT_EQ(dlg.summary_label()->text(), first);
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return !dlg.preview_timer()->isActive(); }));
    // The drawing of the section went with its section: a section of its own.
    EXPECT_TRUE(dlg.summary_label()->text().startsWith(QStringLiteral("4 sections \u00B7 2 figures \u00B7 ")))
        << dlg.summary_label()->text().toStdString();
}

// A load test of many levels brings more tables than the preview shows, and
// the summary line says what it leaves out, at length: the line wraps, the
// dialog stays within the screen and every export button keeps its width.
TEST(ReportBuilderPreview, ALongSummaryLineKeepsTheDialogAndItsButtonsOnTheScreen) {
    core::Project p = fixture("runs/soft_clay.json");
    kelvara::testing::add_load_test_levels(p, 40);
    TestHost host = report_builder_preview_quick_host(std::move(p));
    ReportBuilderDialog dlg(host);
    ASSERT_TRUE(dlg.summary_label()->text().contains(QStringLiteral("and the first 20 tables")))
        << dlg.summary_label()->text().toStdString();
    dlg.show();
    QCoreApplication::processEvents();
    const QRect available = dlg.screen()->availableGeometry();
    EXPECT_LE(dlg.minimumSizeHint().width(), available.width());
    EXPECT_LE(dlg.frameGeometry().width(), available.width());
    int buttons = 0;
    for (const QPushButton* b : dlg.findChildren<QPushButton*>()) {
        if (!b->text().startsWith(QStringLiteral("Export "))) continue;
        ++buttons;
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_LE(b->mapTo(&dlg, QPoint(b->width(), 0)).x(), dlg.width()) << b->text().toStdString();
    }
    EXPECT_EQ(buttons, 3);
}

TEST(ReportBuilderPreview, NothingChosenBuildsNothing) {
    TestHost host = report_builder_preview_quick_host();
    test::KeptMessages boxes;
    ReportBuilderDialog dlg(host);
    dlg.set_all_sections(false);
    dlg.model_2d_box()->setChecked(false);
    dlg.sections_box()->setChecked(false);
    EXPECT_FALSE(dlg.has_selection());
    dlg.refresh_preview();
    EXPECT_TRUE(dlg.preview()->toPlainText().contains(
        QStringLiteral("No section selected and no figure selected — nothing would be exported.")));
    EXPECT_TRUE(dlg.summary_label()->text().isEmpty());
    EXPECT_FALSE(dlg.build(true));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(dlg.build(false));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], (std::pair{QStringLiteral("Export"),
                                         QStringLiteral("Select at least one report section or figure first.")}));
    // Choosing again brings the preview back.
    dlg.section_box("project")->setChecked(true);
    dlg.refresh_preview();
    EXPECT_TRUE(dlg.summary_label()->text().startsWith(QStringLiteral("1 section")));
}

TEST(ReportBuilderPreview, AFigureIsDrawnOncePerStateOfTheProjectAndItsResults) {
    core::Project p = fixture("runs/soft_clay.json");
    TestHost host = report_builder_preview_quick_host(p);
    ReportBuilderDialog dlg(host);
    const int opened = dlg.figures_drawn();  // the first preview's two figures
    EXPECT_EQ(opened, 2);
    const reports::Picture first = dlg.figure_bytes("model_2d");
    dlg.refresh_preview();
    EXPECT_EQ(dlg.figure_bytes("model_2d"), first);
    EXPECT_EQ(dlg.figures_drawn(), opened);
    // The window's project changes while the builder is open: its pictures
    // are drawn again, from the project as it is now.
    host.project_.sections[0].params.set("diameter", 2.0 * core::py_float(*p.sections[0].params.get("diameter")));
    const reports::Picture changed = dlg.figure_bytes("model_2d");
    EXPECT_EQ(dlg.figures_drawn(), opened + 1);
    EXPECT_NE(changed, first);
    // So do its results, the project as it was.
    host.results_ = test::run_results(host.project_);
    dlg.figure_bytes("model_2d");
    EXPECT_EQ(dlg.figures_drawn(), opened + 2);
    dlg.figure_bytes("model_2d");
    EXPECT_EQ(dlg.figures_drawn(), opened + 2);
}

// The tables are built on the worker while the window goes on; an edit that
// arrives meanwhile (a typed command, an assistant's call) reaches neither
// the tables nor the figures of that build. Whether the window's loop turns
// before a short build ends is up to the scheduler, so a build the edit did
// not reach in time is tried again.
TEST(ReportBuilderPreview, FiguresAndTablesOfABuildComeFromOneState) {
    core::Project p = fixture("runs/soft_clay.json");
    p.info.title = "Before";
    TestHost host = report_builder_preview_quick_host(p);
    // With results the tables take long enough for the loop to turn.
    host.results_ = test::run_results(p);
    ReportBuilderDialog dlg(host);
    const reports::Picture before = reports::figures::render_model_view({p, host.results_}, false);
    std::optional<ReportBuilderDialog::Built> built;
    bool edited_during_build = false;
    for (int attempt = 0; attempt < 50 && !edited_during_build; ++attempt) {
        host.project_ = p;
        bool building = true;
        QTimer::singleShot(0, &dlg, [&] {
            edited_during_build = building;
            host.project_.info.title = "After";
            host.project_.sections[0].params.set("diameter",
                                                 3.0 * core::py_float(*p.sections[0].params.get("diameter")));
        });
        built = dlg.build(true);
        building = false;
        QCoreApplication::processEvents();
        ASSERT_TRUE(built);
    }
    ASSERT_TRUE(edited_during_build) << "no build lasted until the window's loop turned";
    EXPECT_EQ(host.project_.info.title, "After");
    EXPECT_EQ(built->title, "Before");
    const reports::Image* model = image_in(built->report, "model_figures");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->png, before);
    // The next build is of the new state, its figures drawn anew.
    const auto again = dlg.build(true);
    EXPECT_EQ(again->title, "After");
    EXPECT_NE(image_in(again->report, "model_figures")->png, before);
}

TEST(ReportBuilderPreview, TheTitleOfTheReport) {
    core::Project p = fixture("runs/soft_clay.json");
    struct Case {
        std::string title, name, want;
    };
    for (const Case& c : {Case{"T", "N", "T"}, Case{"", "N", "N"}, Case{"", "", "Kelvara Report"}}) {
        p.info.title = c.title;
        p.info.project_name = c.name;
        TestHost host = report_builder_preview_quick_host(p);
        ReportBuilderDialog dlg(host);
        EXPECT_EQ(dlg.build(true)->title, c.want);
    }
}

// Every cell of the tables of a document, with whether it is in a header row.
struct DocumentCell {
    QTextTableCell cell;
    bool header = false;
};

std::vector<DocumentCell> table_cells(QTextFrame* frame) {
    std::vector<DocumentCell> out;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            const int header_rows = table->format().headerRowCount();
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) out.push_back({table->cellAt(r, c), r < header_rows});
        }
        for (DocumentCell& inner : table_cells(child)) out.push_back(inner);
    }
    return out;
}

QString cell_text(const QTextTableCell& cell) {
    QString text;
    for (auto it = cell.begin(); !it.atEnd(); ++it) text += it.currentBlock().text();
    return text;
}

// Where a laid-out block breaks its lines: the text of each line.
QStringList lines_of(const QTextBlock& block) {
    QStringList lines;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    return lines;
}

// The preview of a run project's report laid out far narrower than its
// tables want: the tables' header texts wrap, but only between words, and
// no number is split across lines; the HTML marks every number cell as
// unbreakable.
TEST(ReportBuilderPreview, ANarrowPreviewSplitsNoNumberAndNoHeaderWord) {
    TestHost host = report_builder_preview_quick_host();
    host.results_ = test::run_results(host.project_);
    ReportBuilderDialog dlg(host);
    QTextDocument* doc = dlg.preview()->document();
    const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9.,]*([eE][-+]?[0-9]+)?$"));
    for (const int width : {320, 480}) {
        doc->setTextWidth(width);
        doc->documentLayout()->documentSize();
        int numbers = 0, wrapped_headers = 0;
        for (const DocumentCell& dc : table_cells(doc->rootFrame())) {
            const QString text = cell_text(dc.cell);
            for (auto it = dc.cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                const QStringList lines = lines_of(block);
                if (dc.header) {
                    if (lines.size() > 1) ++wrapped_headers;
                    // A line ends where a word does (a blank, a hyphen, a
                    // slash), never between two of a word's letters.
                    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                        EXPECT_FALSE(lines[i].back().isLetterOrNumber() && lines[i + 1].front().isLetterOrNumber())
                            << width << ": " << lines.join(u'|').toStdString();
                } else if (number.match(text).hasMatch()) {
                    ++numbers;
                    EXPECT_TRUE(block.blockFormat().nonBreakableLines()) << text.toStdString();
                    EXPECT_EQ(lines.size(), 1) << width << ": " << lines.join(u'|').toStdString();
                }
            }
        }
        EXPECT_GT(numbers, 500) << width;
        EXPECT_GT(wrapped_headers, 10) << width << ": the width must be narrow enough to wrap";
    }
    // The preview on its widest table, written to
    // build/screens/report_builder_table.png for a look.
    dlg.show();
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return !dlg.preview_timer()->isActive(); }));
    dlg.refresh_preview();
    QTextTable* widest = nullptr;
    for (const DocumentCell& dc : table_cells(doc->rootFrame()))
        if (QTextTable* t = dc.cell.row() == 0 ? qobject_cast<QTextTable*>(doc->frameAt(dc.cell.firstPosition())) : nullptr)
            if (widest == nullptr || t->columns() > widest->columns()) widest = t;
    ASSERT_NE(widest, nullptr);
    dlg.preview()->verticalScrollBar()->setValue(
        static_cast<int>(doc->documentLayout()->frameBoundingRect(widest).top()) - 40);
    EXPECT_TRUE(ui::test::save_screen(dlg, QStringLiteral("report_builder_table")));
}

// The builder of a run project as it opens, with its preview, written to
// build/screens/report_builder.png for a look.
TEST(ReportBuilderPreview, TheBuilderOfARunProjectOnScreen) {
    TestHost host = report_builder_preview_quick_host();
    host.results_ = test::run_results(host.project_);
    ReportBuilderDialog dlg(host);
    dlg.show();
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return !dlg.preview_timer()->isActive(); }));
    EXPECT_FALSE(dlg.preview()->toPlainText().isEmpty());
    EXPECT_TRUE(ui::test::save_screen(dlg, QStringLiteral("report_builder")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
