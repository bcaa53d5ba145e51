// The Tip & Side Resistance step: the point counts of its summary, and the
// curve tables it opens over the project's lists (columns, new rows,
// edits made one undo step, a pop-up closed unchanged that changes nothing,
// the chart's vertical axis title shown whole).
#include <ostream>

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <gtest/gtest.h>

#include "drawing/plots/plot_style.h"
#include "panels_test_support.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/resistance/resistance_panel.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// A scripted pop-up shown and active, so that its cells take typing.
void panels_resistance_show_active(QDialog& d) {
    // Typing into cells relies on the window being active. If activation times out, the
    // expectation fails but does not stop the script, so failures in later cells may have their
    // cause here.
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Only a count of exactly 1 takes the singular; 0 is plural. The cases put the 1 in different
// places, so that each list's plural is decided by its own count.
TEST(ResistanceSummary, CountsEachListWithItsPlural) {
    struct Case {
        std::size_t shear, moment, side;
        const char* want;
    };
    const Case cases[] = {
        {0, 0, 0, "Tip shear: 0 pts \u00B7 Tip moment: 0 pts \u00B7 Side resistance: 0 pts"},
        {1, 2, 1, "Tip shear: 1 pt \u00B7 Tip moment: 2 pts \u00B7 Side resistance: 1 pt"},
        {12, 1, 0, "Tip shear: 12 pts \u00B7 Tip moment: 1 pt \u00B7 Side resistance: 0 pts"},
    };
    for (const Case& c : cases) {
        core::Project p;
        // Default points are enough, as the summary depends on the sizes of the lists and not on
        // their values.
        p.tip_shear_curve.resize(c.shear);
        p.tip_moment_curve.resize(c.moment);
        p.side_resistance.resize(c.side);
        EXPECT_EQ(resistance_summary(p).toStdString(), c.want);
    }
}

class ResistancePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::Project p;
        p.options.units = "US";
        // One point in the first list only, so the summary starts at 1, 0, 0 and a mixed-up list
        // would show.
        p.tip_shear_curve = {{0.5, 100.0}};
        host.open(p);
        // Answers each pop-up the panel opens. The title and headers are recorded first; without a
        // `script` the dialog is then closed without being shown, which is the "closed unchanged"
        // case.
        dialogs.on_dialog = [this](QDialog& d) {
            auto& table = dynamic_cast<dialogs::input_data::CurveTableDialog&>(d);
            titles.push_back(table.windowTitle());
            headers.push_back(table.table()->header_labels());
            if (script) {
                panels_resistance_show_active(d);
                script(*table.table());
                d.hide();
            }
            // The answer is Rejected even after a script has edited the table, so the edits these
            // tests find in the project do not depend on the dialog being accepted.
            return QDialog::Rejected;
        };
    }
    PanelTestHost host;
    test::Built<ResistancePanel> built{host};
    test::ScriptedDialogs dialogs;
    // Declared after `dialogs`, and so destroyed before it. The handler captures `this`, which
    // ties it to the lifetime of the fixture.
    common::ScopedDialogHost scoped{dialogs};
    std::function<void(form_kit::DataTable&)> script;
    std::vector<QString> titles;
    std::vector<QStringList> headers;
};

TEST_F(ResistancePanelTest, TheButtonsOpenTheirListsWithTheirColumns) {
    EXPECT_EQ(built.panel.summary_label()->text().toStdString(),
              "Tip shear: 1 pt \u00B7 Tip moment: 0 pts \u00B7 Side resistance: 0 pts");
    EXPECT_EQ(built.panel.button(0)->text().toStdString(), "  Shear-Resistance Curve at Pile Tip\u2026");
    // The button's index chooses the list: 0 is tip shear, 1 tip moment and 2 side resistance. The
    // clicks run in this order, so `titles` and `headers` use the same indexes.
    for (int i = 0; i < 3; ++i) built.panel.button(i)->click();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], QStringLiteral("Shear-Resistance Curve at Pile Tip"));
    EXPECT_EQ(titles[1], QStringLiteral("Moment-Resistance Curve at Pile Tip"));
    EXPECT_EQ(titles[2], QStringLiteral("Side Resistance Along Pile"));
    EXPECT_EQ(headers[0], (QStringList{QStringLiteral("Tip Deflection (in)"), QStringLiteral("Shear Resistance (lbs)")}));
    EXPECT_EQ(headers[1], (QStringList{QStringLiteral("Tip Rotation (rad)"), QString::fromUtf8("Moment Resistance (in\u00B7lbs)")}));
    EXPECT_EQ(headers[2], (QStringList{QStringLiteral("Depth (ft)"), QStringLiteral("Unit Side Friction (psi)")}));
    // All three pop-ups have been opened and closed by now, so merely looking at a list must add
    // no undo step.
    EXPECT_EQ(host.undo_steps(), 0u) << "closed unchanged";
    EXPECT_FALSE(host.doc.modified());
}

TEST_F(ResistancePanelTest, AnEditedTableIsOneUndoStepAndRefillsTheSummary) {
    script = [](form_kit::DataTable& t) {
        t.add_row();
        t.add_row();
        // Row 0 is left as added and stays at 0, 0. In row 1 the depth is typed in feet and stored
        // in inches, 10 * 12 = 120, while the refused text leaves the second column at 0.
        test::type_into_cell(t.table(), 1, 0, QStringLiteral("10"));
        test::type_into_cell(t.table(), 1, 1, QStringLiteral("abc"));
    };
    built.panel.button(2)->click();
    // Taken after the click, so that it refers to the list as the edit left it.
    const auto& side = host.doc.project().side_resistance;
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side[0], (core::CurvePoint{0.0, 0.0}));
    EXPECT_EQ(side[1], (core::CurvePoint{120.0, 0.0})) << "feet typed, inches stored; the refused text kept out";
    // Two added rows and two typed cells, made in one pop-up, are undone together.
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_TRUE(host.doc.modified());
    EXPECT_EQ(built.panel.summary_label()->text().toStdString(),
              "Tip shear: 1 pt \u00B7 Tip moment: 0 pts \u00B7 Side resistance: 2 pts");
}

TEST_F(ResistancePanelTest, AfterANewProjectTheButtonsEditTheNewLists) {
    // The panel was built before this project was opened. The table must start with 0 rows; a
    // button still tied to the list from SetUp would show its one point.
    host.open(core::Project());
    script = [](form_kit::DataTable& t) { EXPECT_EQ(t.table()->rowCount(), 0); t.add_row(); };
    built.panel.button(0)->click();
    EXPECT_EQ(host.doc.project().tip_shear_curve.size(), 1u);
    EXPECT_EQ(host.doc.project().tip_shear_curve[0], (core::CurvePoint{0.0, 0.0}));
}

// Where the chart writes its vertical axis title: beside the plotting
// area, centred along it, as long as the title's text.
QRect panels_resistance_vertical_title(drawing::plots::PlotWidget& chart) {
    // The chart's layout is worked out during a replot, so without this the rectangles read below
    // could be out of date.
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QCPAxis* axis = chart.yAxis;
    // The title is drawn turned by a quarter, so the width of its text is the height it takes on
    // the chart.
    const int length = QFontMetrics(axis->labelFont()).horizontalAdvance(axis->label());
    const QRect area = chart.axisRect()->rect();
    const int left = chart.axisRect()->outerRect().left();
    // With the plotting area centred at y = 100 and a title 120 long, the rectangle starts at y =
    // 40 and ends near 160. A title longer than the chart starts above 0, and the containment
    // check then fails.
    return {left, area.center().y() - length / 2, area.left() - left, length};
}

struct TitleCase {
    const char* name;
    int button;
    const char* units;
    const char* title;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class ResistanceChartTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ResistanceChartTitle, TheVerticalAxisTitleLiesWhollyOnTheChart) {
    const TitleCase& c = GetParam();
    PanelTestHost host;
    core::Project p;
    p.options.units = c.units;
    p.tip_shear_curve = {{0.0, 0.0}, {0.5, 100.0}, {1.0, 150.0}};
    p.tip_moment_curve = {{0.0, 0.0}, {0.01, 2000.0}};
    p.side_resistance = {{0.0, 0.0}, {240.0, 12.0}};
    host.open(p);
    test::Built<ResistancePanel> built{host};
    test::ScriptedDialogs dialogs;
    common::ScopedDialogHost scoped{dialogs};
    // Set only once a chart has been found. Without it, the test would pass if the button opened
    // no dialog at all, because the checks sit inside the handler.
    bool seen = false;
    dialogs.on_dialog = [&](QDialog& d) {
        auto& table = dynamic_cast<dialogs::input_data::CurveTableDialog&>(d);
        panels_resistance_show_active(d);
        // Showing the dialog posts layout and resize events, and handling these can post more, so
        // several rounds run before anything is measured.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        drawing::plots::PlotWidget* chart = table.chart();
        EXPECT_NE(chart, nullptr);
        // The expectation above does not stop the handler, and an ASSERT cannot be used in a
        // function that returns a value, so the null chart is turned away by hand.
        if (chart == nullptr) return QDialog::Rejected;
        seen = true;
        EXPECT_EQ(chart->yAxis->label().toStdString(), c.title);
        const QRect title = panels_resistance_vertical_title(*chart);
        // True only when the whole rectangle lies inside the chart, so a title cut at either end
        // fails.
        EXPECT_TRUE(chart->rect().contains(title))
            << c.title << ": title from y " << title.top() << " to " << title.bottom() << " on a chart "
            << chart->height() << " high";
        EXPECT_GE(d.height(), d.layout()->totalMinimumSize().height()) << "the table keeps its least room";
        // Creates missing parent folders too and does nothing if the folder exists.
        QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
        d.grab().save(QStringLiteral(KELVARA_BINARY_DIR "/screens/resistance_curve_%1.png").arg(QLatin1String(c.name)));
        d.hide();
        return QDialog::Rejected;
    };
    built.panel.button(c.button)->click();
    EXPECT_TRUE(seen);
}

// Each of the three buttons appears once per unit system, since the unit changes the length of the
// title. The first field also names the test and its picture, so it must be unique and hold only
// letters, digits and underscores.
const TitleCase TITLE_CASES[] = {
    {"tip_shear_si", 0, "SI", "Shear Resistance (kN)"},
    {"tip_shear_us", 0, "US", "Shear Resistance (lbs)"},
    {"tip_moment_si", 1, "SI", "Moment Resistance (kN\u00B7m)"},
    {"tip_moment_us", 1, "US", "Moment Resistance (in\u00B7lbs)"},
    {"side_si", 2, "SI", "Unit Side Friction (kPa)"},
    {"side_us", 2, "US", "Unit Side Friction (psi)"},
};

INSTANTIATE_TEST_SUITE_P(EachCurve, ResistanceChartTitle, ::testing::ValuesIn(TITLE_CASES),
                         [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui::panels
