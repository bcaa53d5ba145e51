// The report builder's preview of a run project: built once on opening,
// its figures handed to the preview's document as drawn pictures (none
// decoded again from their PNG bytes), and the same document, summary line
// and export pictures as a report built for an export with the preview's
// trim and options.
#include <optional>

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include "drawing/common/qt_text.h"
#include "reports/figures/figure_rendering.h"
#include "reports/html/report_html.h"
#include "support/event_waits.h"
#include "support/load_test_levels.h"
#include "ui/dialogs/report_builder/builder_rules.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "report_builder_test_host.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

using test::fixture;
using test::TestHost;

TestHost run_host(int levels) {
    core::Project p = fixture("runs/soft_clay.json");
    if (levels > 0) kelvara::testing::add_load_test_levels(p, levels);
    TestHost host(std::move(p));
    host.check = [](const core::Project&) { return std::optional<Findings>(Findings{}); };
    host.results_ = test::run_results(host.project_);
    return host;
}

// The preview's HTML as the export's report of the same choices gives it,
// trimmed and laid out as the preview lays it out, with its summary line.
QString export_preview_html(ReportBuilderDialog& dlg, QString* summary) {
    std::optional<ReportBuilderDialog::Built> built = dlg.build(true);
    if (!built) return {};
    const TrimmedReport trimmed = trim_report(built->report);
    reports::HtmlOptions options;
    options.image_width = preview_image_width(dlg.preview()->viewport()->width());
    options.unbreakable_numbers = true;
    *summary = drawing::common::qtext(summary_line(built->report, trimmed.dropped_rows, trimmed.dropped_tables));
    return drawing::common::qtext(reports::report_html(trimmed.report, built->title, options));
}

// A document's HTML with its pictures' names left out, and the minute the
// report was made (the preview and the export's report may be made on
// either side of a minute's turn).
QString comparable_html(QString html) {
    static const QRegularExpression source(QStringLiteral("<img src=\"[^\"]*\""));
    static const QRegularExpression minute(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    return html.replace(source, QStringLiteral("<img src=\"\"")).replace(minute, QStringLiteral("(made)"));
}

// The preview's document, built again at the browser's present width, is
// the one that HTML makes in the same browser.
void expect_the_export_preview(ReportBuilderDialog& dlg) {
    dlg.refresh_preview();
    QString summary;
    const QString html = export_preview_html(dlg, &summary);
    ASSERT_FALSE(html.isEmpty());
    EXPECT_EQ(dlg.summary_label()->text(), summary);
    const QString shown = dlg.preview()->document()->toHtml();
    dlg.preview()->setHtml(html);
    // The preview names its pictures briefly, the export by their bytes.
    EXPECT_TRUE(comparable_html(dlg.preview()->document()->toHtml()) == comparable_html(shown));
    EXPECT_LT(shown.size(), html.size());
}

// The preview's whole document painted, every picture with it.
void paint_whole(ReportBuilderDialog& dlg) {
    QTextDocument* document = dlg.preview()->document();
    const QSize size = document->documentLayout()->documentSize().toSize();
    QImage canvas(size.boundedTo(QSize(2000, 100000)), QImage::Format_RGB32);
    QPainter painter(&canvas);
    document->drawContents(&painter);
}

class ReportBuilderPreviewPictures : public ::testing::TestWithParam<int> {};

TEST_P(ReportBuilderPreviewPictures, OnePreviewOnOpeningItsPicturesHandedOverAndTheExportsOwn) {
    TestHost host = run_host(GetParam());
    ReportBuilderDialog dlg(host);
    dlg.show();
    EXPECT_EQ(dlg.previews_built(), 1);
    const int drawn = dlg.figures_drawn();
    EXPECT_GT(drawn, 0);
    // Past the debounce, if opening started it, nothing builds it again.
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return !dlg.preview_timer()->isActive(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.previews_built(), 1);
    EXPECT_FALSE(dlg.preview_timer()->isActive());

    // Laid out and painted, the document asked for no picture of its own.
    paint_whole(dlg);
    EXPECT_EQ(dlg.preview_image_loads(), 0);

    // The export's report of the same choices has the preview's figures,
    // drawn no more, and shows as the preview does.
    expect_the_export_preview(dlg);
    EXPECT_EQ(dlg.figures_drawn(), drawn);

    // The bytes an export writes are the figure's own encoding.
    const reports::figures::FigureSource source{host.project_, host.results_};
    EXPECT_EQ(dlg.figure_bytes("model_2d"), reports::figures::figure_by_key(source, "model_2d"));
    EXPECT_EQ(dlg.figures_drawn(), drawn);
}

// Without load-test levels, and with more tables and rows than the preview
// shows.
INSTANTIATE_TEST_SUITE_P(Levels, ReportBuilderPreviewPictures, ::testing::Values(0, 60));

TEST(ReportBuilderPreviewPictures, AChangeOfChoiceBuildsOneMorePreviewWithItsNewFigureHandedOver) {
    TestHost host = run_host(0);
    ReportBuilderDialog dlg(host);
    dlg.show();
    ASSERT_NE(dlg.model_3d_box(), nullptr);
    dlg.model_3d_box()->setChecked(true);
    dlg.narrow_box()->setChecked(true);
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return !dlg.preview_timer()->isActive(); }));
    EXPECT_EQ(dlg.previews_built(), 2);
    paint_whole(dlg);
    EXPECT_EQ(dlg.preview_image_loads(), 0);
    expect_the_export_preview(dlg);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
