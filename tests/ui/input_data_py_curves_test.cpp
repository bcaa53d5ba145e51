// The generated p-y curves viewer on the soft clay example after its run,
// driven by typing and clicks: the list it starts from (the saved output
// depths, sorted and once), Add by button and by Enter (which never also
// presses OK), refused depths, Remove and Clear, the curves and their
// colours, markers and names, the list handed back on OK, and the curves
// computed on the background worker when many depths are listed.
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "core/convert/convert_project.h"
#include "core/runs/runs.h"
#include "drawing/common/number_text.h"
#include "support/run_hold.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/input_data/py_curves_dialog.h"
#include "ui/dialogs/input_data/py_curves_rules.h"
#include "drawing/plots/chart_parts.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::input_data {
namespace {

using drawing::plots::Marker;
using Results = PyCurvesDialog::Results;

// Runs the example project through the real analysis and puts viewers on top of its model and
// results. The SI run is made once and shared, and viewer gives each window a copy of the project
// with other saved depths, so edits in one test do not reach the next. Tests type and click as a
// user would, then compare three things that must agree: the rows of the list, the curves in the
// chart and the depths handed back on OK. The rules behind the list are also checked directly,
// without a window.
constexpr double InputDataPyCurvesNaN = std::numeric_limits<double>::quiet_NaN();

// The three parts belong to one run and one unit system, so they must be passed on together. The
// results are shared as const, which lets several viewers use them without copying.
struct Example {
    core::Project project;
    core::model::PileModel model;
    std::shared_ptr<const Results> results;
};

Example run_example(bool us = false) {
    core::Project p = core::batch::load_project(KELVARA_RESOURCES "/../examples/soft_clay_pile.kelv");
    // The conversion has to come before the run, so that the model and the results are in the same
    // units as the project.
    if (us) core::convert::convert_project(p, "US");
    core::runs::RunAllResult run = core::runs::run_all(p);
    return {p, run.model, std::make_shared<const Results>(std::move(run.results))};
}

const Example& si() {
    // A function-local static: the analysis runs on the first call and later calls get the same
    // object.
    static const Example e = run_example();
    return e;
}

// Replaces only the saved depths and does not run the analysis again. Depths are in the project's
// stored units, metres for the default example and inches for the US one.
std::unique_ptr<PyCurvesDialog> viewer(std::vector<double> saved, const Example& e = si()) {
    core::Project p = e.project;
    p.output_depths.clear();
    for (double d : saved) p.output_depths.push_back({d, 0.0});
    return std::make_unique<PyCurvesDialog>(p, e.model, e.results);
}

// Row texts in list order, as displayed, with the unit included.
QStringList rows_of(const PyCurvesDialog& d) {
    QStringList out;
    for (int i = 0; i < d.depth_list()->count(); ++i) out << d.depth_list()->item(i)->text();
    return out;
}

// Lines only, in drawing order; the function below collects the marker entries of the same chart.
std::vector<drawing::plots::DrawnCurve> input_data_py_curves_lines_of(PyCurvesDialog& d) {
    std::vector<drawing::plots::DrawnCurve> out;
    for (drawing::plots::DrawnCurve& c : drawing::plots::drawn_curves(d.chart()))
        if (c.line) out.push_back(std::move(c));
    return out;
}

std::vector<std::optional<Marker>> input_data_py_curves_markers_of(PyCurvesDialog& d) {
    std::vector<std::optional<Marker>> out;
    for (const drawing::plots::DrawnCurve& c : drawing::plots::drawn_curves(d.chart()))
        if (!c.line) out.push_back(c.marker);
    return out;
}

QColor input_data_py_curves_colour(std::size_t k) { return QColor(QString::fromLatin1(drawing::common::SERIES_COLORS[k].data(), 7)); }

// Clears the field first, so the text replaces what was there. An empty text leaves the field
// empty.
void type_depth(PyCurvesDialog& d, const QString& text) {
    d.depth_field()->clear();
    QTest::keyClicks(d.depth_field(), text);
}

// Keyboard focus needs an active window, so tests that set or check focus call this first. A
// failed assertion leaves only this helper, not the test that called it.
void input_data_py_curves_show_active(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Matches the whole button text and returns null when no button has it.
QPushButton* box_button(QDialog& d, const QString& text) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(PyCurvesRules, TheListKeepsRoundedDepthsAscendingAndOnce) {
    // Sorting and removing repeats: 10, 2, 2 becomes 2, 10.
    EXPECT_EQ(listed_depths({10.0, 2.0, 2.0}), (std::vector<double>{2.0, 10.0}));
    // Rounding to nine decimals comes before repeats are removed. 1.0000000004 becomes 1 and
    // merges with the other 1, and 0.1 + 0.2 becomes exactly the double 0.3.
    EXPECT_EQ(listed_depths({1.0000000004, 1.0, 0.1 + 0.2}), (std::vector<double>{0.3, 1.0}));
    // Only NaN and infinity are dropped here; a negative depth stays. 1e300 must survive too,
    // although multiplying it by 1e9 for rounding would overflow to infinity.
    EXPECT_EQ(listed_depths({-3.0, InputDataPyCurvesNaN, std::numeric_limits<double>::infinity(), 1e300}),
              (std::vector<double>{-3.0, 1e300}));
    // Ties go by the exact binary value: these two meet at 1e-9.
    EXPECT_EQ(listed_depths({0.0000000005, 0.0000000015, 0.0000000025}), (std::vector<double>{1e-9, 3e-9}));
    core::Project p;
    p.output_depths = {{10.0, 0.0}, {InputDataPyCurvesNaN, 0.0}, {2.0, 5.0}, {2.0, 0.0}};
    // Unlike the list, the saved depths keep their order and their repeats; only the NaN entry
    // goes. The second value of each stored point, here 5 or 0, plays no part.
    EXPECT_EQ(saved_depths(p), (std::vector<double>{10.0, 2.0, 2.0}));
    // The depth is scaled for display: 120 in times 1/12 gives 10 ft.
    EXPECT_EQ(depth_row_text(120.0, 1.0 / 12.0, "ft"), "10 ft");
    EXPECT_EQ(curve_name(2.5, 1.0, "m"), "z = 2.5 m");
    // The limit is inclusive, so the background is used from exactly that many depths upward.
    EXPECT_FALSE(curves_in_background(BACKGROUND_FROM_DEPTHS - 1));
    EXPECT_TRUE(curves_in_background(BACKGROUND_FROM_DEPTHS));
}

TEST(PyCurvesDialog, LayoutTitlesAndTheRangeOfTheDepthField) {
    auto d = viewer({});
    EXPECT_EQ(d->windowTitle(), "Generated p-y Curves");
    EXPECT_EQ(d->objectName(), "DialogBody");
    EXPECT_EQ(d->size(), QSize(920, 590));
    EXPECT_EQ(drawing::plots::x_title(d->chart()), "Lateral deflection y (m)");
    EXPECT_EQ(drawing::plots::y_title(d->chart()), "Soil reaction p (kN/m)");
    EXPECT_EQ(d->chart()->minimumSize(), QSize(600, 430));
    EXPECT_GE(d->depth_list()->minimumWidth(), 230);
    // The lower bound comes from the model and is not written out here, while the upper bound of
    // the example is fixed at 20 m below.
    const DepthRange range = typed_depth_range(si().model, 1.0);
    EXPECT_EQ(d->depth_field()->lower_bound(), range.lo);
    EXPECT_EQ(d->depth_field()->upper_bound(), range.hi);
    EXPECT_EQ(range.hi, 20.0);
    EXPECT_EQ(d->depth_field()->placeholderText(), drawing::common::fmt_num(range.lo) + QStringLiteral(" \u2013 20"));
    // A project without output depths opens empty, with an empty legend.
    EXPECT_TRUE(rows_of(*d).isEmpty());
    EXPECT_TRUE(input_data_py_curves_lines_of(*d).empty());
    // The legend is switched on even when there is nothing to name in it.
    EXPECT_TRUE(drawing::plots::legend_shown(d->chart()));
    EXPECT_TRUE(drawing::plots::legend_names(d->chart()).empty());
}

TEST(PyCurvesDialog, SavedDepthsOpenSortedOnceAndOkStoresTheCleanList) {
    auto d = viewer({10.0, 2.0, 2.0});
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "10 m"}));
    EXPECT_EQ(drawing::plots::legend_names(d->chart()), (std::vector<QString>{"z = 2 m", "z = 10 m"}));
    QTest::mouseClick(box_button(*d, "OK"), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The cleaned list 2, 10 differs from the saved 10, 2, 2, so OK has something to store even
    // though the user edited nothing.
    ASSERT_TRUE(d->new_output_depths());
    ASSERT_EQ(d->new_output_depths()->size(), 2u);
    EXPECT_EQ((*d->new_output_depths())[0], (core::CurvePoint{2.0, 0.0}));
    EXPECT_EQ((*d->new_output_depths())[1], (core::CurvePoint{10.0, 0.0}));

    // A clean list, a typed depth never added, and an entry that is no
    // number (which the list leaves out and OK leaves in the project):
    // nothing to store.
    auto clean = viewer({2.0, 7.25, InputDataPyCurvesNaN, 10.0});
    EXPECT_EQ(rows_of(*clean), (QStringList{"2 m", "7.25 m", "10 m"}));
    type_depth(*clean, QStringLiteral("4"));
    QTest::mouseClick(box_button(*clean, "OK"), Qt::LeftButton);
    // An empty optional means that nothing is to be stored. That differs from an optional holding
    // an empty list, which is what Clear followed by OK gives.
    EXPECT_FALSE(clean->new_output_depths());
}

TEST(PyCurvesDialog, AddByButtonMergesTheDepthAndClearsTheField) {
    auto d = viewer({10.0, 2.0});
    type_depth(*d, QStringLiteral("5"));
    QTest::mouseClick(d->add_button(), Qt::LeftButton);
    // The new depth goes to its sorted place between 2 and 10, not to the end.
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "5 m", "10 m"}));
    EXPECT_TRUE(d->depth_field()->text().isEmpty());
    EXPECT_EQ(d->listed(), (std::vector<double>{2.0, 5.0, 10.0}));
    const auto lines = input_data_py_curves_lines_of(*d);
    ASSERT_EQ(lines.size(), 3u);
    // Colours follow the depth order and not the order of adding, so 5 m takes the second colour
    // and 10 m moves on to the third.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(lines[k].color, input_data_py_curves_colour(k));
    EXPECT_EQ(input_data_py_curves_markers_of(*d), (std::vector<std::optional<Marker>>{Marker::triangle_down, Marker::triangle_up,
                                                                  Marker::square}));
    // The curves are the report's at exactly those depths.
    EXPECT_EQ(d->drawn()[1].first, 5.0);
    // The chart must hold all points of the computed curve, with none thinned out.
    EXPECT_EQ(lines[1].points.size(), d->drawn()[1].second.size());

    // The same depth after rounding to 9 decimals: no new row, field cleared.
    type_depth(*d, QStringLiteral("5.0000000001"));
    QTest::mouseClick(d->add_button(), Qt::LeftButton);
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "5 m", "10 m"}));
    EXPECT_TRUE(d->depth_field()->text().isEmpty());
}

TEST(PyCurvesDialog, EnterInTheDepthFieldAddsAndNeverAlsoPressesOk) {
    auto d = viewer({2.0});
    // open returns at once, where exec would block the test until the dialog closes.
    d->open();
    input_data_py_curves_show_active(*d);
    d->depth_field()->setFocus();
    QTest::keyClicks(d->depth_field(), QStringLiteral("6"));
    QTest::keyClick(d->depth_field(), Qt::Key_Return);
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "6 m"}));
    EXPECT_TRUE(d->isVisible());
    // Nothing is handed back while the dialog is still open, although the list has already
    // changed.
    EXPECT_FALSE(d->new_output_depths());
    QTest::keyClicks(d->depth_field(), QStringLiteral("8"));
    // The Enter key of the number pad has its own key code, so it is tested apart from Return.
    QTest::keyClick(d->depth_field(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "6 m", "8 m"}));
    EXPECT_TRUE(d->isVisible());
    // Outside the field, Enter is the dialog's OK as ever.
    box_button(*d, "OK")->setFocus();
    QTest::keyClick(box_button(*d, "OK"), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST(PyCurvesDialog, ARefusedDepthIsMarkedAndChangesNothing) {
    auto d = viewer({2.0});
    input_data_py_curves_show_active(*d);
    // Covers an empty field, text that is no number, NaN and infinity, values just outside either
    // end, a huge finite value and one too large for a double.
    for (const QString& typed : {QString(), QStringLiteral("abc"), QStringLiteral("nan"), QStringLiteral("inf"),
                                 QStringLiteral("-1"), QStringLiteral("20.5"), QStringLiteral("1e308"),
                                 QStringLiteral("1e400")}) {
        type_depth(*d, typed);
        QTest::mouseClick(d->add_button(), Qt::LeftButton);
        EXPECT_EQ(rows_of(*d), QStringList{"2 m"}) << typed.toStdString();
        EXPECT_TRUE(d->depth_field()->property(common::INVALID_PROPERTY).toBool()) << typed.toStdString();
        EXPECT_FALSE(d->depth_field()->toolTip().isEmpty());
        EXPECT_TRUE(d->depth_field()->hasFocus());
        // The refused text stays in the field, fully selected, so that the next typing replaces
        // it.
        EXPECT_EQ(d->depth_field()->selectedText(), typed) << typed.toStdString();
    }
    // Left over from the last text, 1e400: the message names the permitted range.
    EXPECT_TRUE(d->depth_field()->toolTip().startsWith("Enter between "));
    // The bounds themselves pass, zero among them where the soil starts at the head.
    type_depth(*d, QStringLiteral("20"));
    QTest::mouseClick(d->add_button(), Qt::LeftButton);
    type_depth(*d, drawing::common::fmt_num(typed_depth_range(si().model, 1.0).lo));
    QTest::mouseClick(d->add_button(), Qt::LeftButton);
    // Both bounds were accepted and joined the 2 m row, which makes three.
    EXPECT_EQ(d->depth_list()->count(), 3);
    // A successful Add also takes away the mark left by the refused texts.
    EXPECT_FALSE(d->depth_field()->property(common::INVALID_PROPERTY).toBool());
}

TEST(PyCurvesDialog, InUsUnitsTheDepthIsTypedInFeetAndStoredInInches) {
    // A second run, made in US units and kept for this test. The shared SI example cannot serve,
    // because its model and results are in metric units.
    static const Example us = run_example(true);
    auto d = viewer({}, us);
    type_depth(*d, QStringLiteral("10"));
    QTest::mouseClick(d->add_button(), Qt::LeftButton);
    // The typed 10 ft is stored as 10 * 12 = 120 in, while the row and the legend show feet again.
    EXPECT_EQ(d->listed(), std::vector<double>{120.0});
    EXPECT_EQ(rows_of(*d), QStringList{"10 ft"});
    EXPECT_EQ(drawing::plots::legend_names(d->chart()), std::vector<QString>{"z = 10 ft"});
    EXPECT_EQ(drawing::plots::x_title(d->chart()), "Lateral deflection y (in)");
    EXPECT_EQ(drawing::plots::y_title(d->chart()), "Soil reaction p (lbs/in)");
}

TEST(PyCurvesDialog, RemoveClearAndCancel) {
    auto d = viewer({2.0, 4.0, 6.0});
    QTest::mouseClick(d->remove_button(), Qt::LeftButton);  // nothing selected
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "4 m", "6 m"}));
    // Row 1 counts from zero, so this selects 4 m.
    d->depth_list()->setCurrentRow(1);
    QTest::mouseClick(d->remove_button(), Qt::LeftButton);
    EXPECT_EQ(rows_of(*d), (QStringList{"2 m", "6 m"}));
    EXPECT_EQ(input_data_py_curves_lines_of(*d).size(), 2u);
    QTest::mouseClick(box_button(*d, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Cancel hands back nothing, so the removal of 4 m is lost with the dialog.
    EXPECT_FALSE(d->new_output_depths());

    auto cleared = viewer({2.0, 4.0});
    QTest::mouseClick(cleared->clear_button(), Qt::LeftButton);
    EXPECT_TRUE(rows_of(*cleared).isEmpty());
    EXPECT_TRUE(input_data_py_curves_lines_of(*cleared).empty());
    QTest::mouseClick(box_button(*cleared, "OK"), Qt::LeftButton);
    // The optional holds a list without entries: the saved depths are to be replaced by none.
    ASSERT_TRUE(cleared->new_output_depths());
    EXPECT_TRUE(cleared->new_output_depths()->empty());
}

TEST(PyCurvesDialog, DepthsWithoutCurveStayListedAndTheDrawnOnesCountAmongThemselves) {
    // Above the pile head and below the tip no curve is built.
    auto d = viewer({25.0, 1.0, -0.5, 3.0, 30.0, 5.0, 7.0, 9.0, 11.0, 13.0, 15.0});
    // All eleven are listed, even those outside the range accepted for typing, because that range
    // applies to Add and not to saved depths.
    EXPECT_EQ(d->depth_list()->count(), 11);
    const auto lines = input_data_py_curves_lines_of(*d);
    // Of the eleven, -0.5, 25 and 30 m have no curve, which leaves eight.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(drawing::plots::legend_names(d->chart()).front(), "z = 1 m");
    // Sorted, the seventh curve drawn is the one at 13 m, although -0.5 m makes it the eighth row
    // of the list. Counting rows here would give the wrong colour.
    EXPECT_EQ(lines[6].color, input_data_py_curves_colour(0));  // the seventh takes the first colour again
    EXPECT_EQ(input_data_py_curves_markers_of(*d)[6], Marker::hexagon);
    QTest::mouseClick(box_button(*d, "OK"), Qt::LeftButton);
    ASSERT_TRUE(d->new_output_depths());
    // Depths without a curve are stored as well, in sorted order, so the first is -0.5.
    EXPECT_EQ(d->new_output_depths()->size(), 11u);
    EXPECT_EQ(d->new_output_depths()->front().x, -0.5);
}

TEST(PyCurvesDialog, ManyDepthsAreComputedOnTheWorkerAndABusyWorkerLeavesTheChartEmpty) {
    std::vector<double> many;
    // Depths from 1 m in steps of 1 m, just enough of them to reach the background limit.
    for (std::size_t i = 0; i < BACKGROUND_FROM_DEPTHS; ++i) many.push_back(1.0 + static_cast<double>(i));
    auto d = viewer(many);
    // Counted straight after construction, so the viewer must have waited for the worker and drawn
    // its curves by then.
    EXPECT_EQ(input_data_py_curves_lines_of(*d).size(), many.size());

    // Opened while another run is active: the list is there, the chart empty.
    std::size_t rows = 0, curves = 99;
    bool opened = false;
    kelvara::testing::RunHold hold;
    // The lambdas capture local variables by reference, and the checks below read what the second
    // one recorded, so the callback must have run before this call returns.
    runs::run_in_background(
        nullptr, QStringLiteral("Analysis"), [&hold] { hold.work(); },
        [&](QProgressDialog*) {
            // Declared before the busy viewer and therefore destroyed after it, also on the early
            // return. The worker thus stays held for as long as that viewer exists.
            const kelvara::testing::RunHold::LetGo go(hold);
            // The callback may come more than once; only its first call opens a viewer.
            if (opened) return;
            opened = true;
            auto busy = viewer(many);
            rows = static_cast<std::size_t>(busy->depth_list()->count());
            // The counts are copied out because the viewer is gone when the callback ends.
            curves = input_data_py_curves_lines_of(*busy).size();
        });
    // Without this check the test could not tell a callback that did not run from a viewer with
    // wrong counts.
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows, many.size());
    // The variable started at 99, so a zero was really read from the chart.
    EXPECT_EQ(curves, 0u);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::input_data
