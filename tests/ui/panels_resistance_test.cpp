// The Tip & Side Resistance step: the point counts of its summary, and the
// curve tables it opens over the project's lists (columns, new rows,
// edits made one undo step, a pop-up closed unchanged that changes nothing).
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/resistance/resistance_panel.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// A scripted pop-up shown and active, so that its cells take typing.
void panels_resistance_show_active(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
}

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
        p.tip_shear_curve = {{0.5, 100.0}};
        host.open(p);
        dialogs.on_dialog = [this](QDialog& d) {
            auto& table = dynamic_cast<dialogs::input_data::CurveTableDialog&>(d);
            titles.push_back(table.windowTitle());
            headers.push_back(table.table()->header_labels());
            if (script) {
                panels_resistance_show_active(d);
                script(*table.table());
                d.hide();
            }
            return QDialog::Rejected;
        };
    }
    PanelTestHost host;
    test::Built<ResistancePanel> built{host};
    test::ScriptedDialogs dialogs;
    common::ScopedDialogHost scoped{dialogs};
    std::function<void(form_kit::DataTable&)> script;
    std::vector<QString> titles;
    std::vector<QStringList> headers;
};

TEST_F(ResistancePanelTest, TheButtonsOpenTheirListsWithTheirColumns) {
    EXPECT_EQ(built.panel.summary_label()->text().toStdString(),
              "Tip shear: 1 pt \u00B7 Tip moment: 0 pts \u00B7 Side resistance: 0 pts");
    EXPECT_EQ(built.panel.button(0)->text().toStdString(), "  Shear-Resistance Curve at Pile Tip\u2026");
    for (int i = 0; i < 3; ++i) built.panel.button(i)->click();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], QStringLiteral("Shear-Resistance Curve at Pile Tip"));
    EXPECT_EQ(titles[1], QStringLiteral("Moment-Resistance Curve at Pile Tip"));
    EXPECT_EQ(titles[2], QStringLiteral("Side Resistance Along Pile"));
    EXPECT_EQ(headers[0], (QStringList{QStringLiteral("Tip Deflection (in)"), QStringLiteral("Shear Resistance (lbs)")}));
    EXPECT_EQ(headers[1], (QStringList{QStringLiteral("Tip Rotation (rad)"), QString::fromUtf8("Moment Resistance (in\u00B7lbs)")}));
    EXPECT_EQ(headers[2], (QStringList{QStringLiteral("Depth (ft)"), QStringLiteral("Unit Side Friction (psi)")}));
    EXPECT_EQ(host.undo_steps(), 0u) << "closed unchanged";
    EXPECT_FALSE(host.doc.modified());
}

TEST_F(ResistancePanelTest, AnEditedTableIsOneUndoStepAndRefillsTheSummary) {
    script = [](form_kit::DataTable& t) {
        t.add_row();
        t.add_row();
        test::type_into_cell(t.table(), 1, 0, QStringLiteral("10"));
        test::type_into_cell(t.table(), 1, 1, QStringLiteral("abc"));
    };
    built.panel.button(2)->click();
    const auto& side = host.doc.project().side_resistance;
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side[0], (core::CurvePoint{0.0, 0.0}));
    EXPECT_EQ(side[1], (core::CurvePoint{120.0, 0.0})) << "feet typed, inches stored; the refused text kept out";
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_TRUE(host.doc.modified());
    EXPECT_EQ(built.panel.summary_label()->text().toStdString(),
              "Tip shear: 1 pt \u00B7 Tip moment: 0 pts \u00B7 Side resistance: 2 pts");
}

TEST_F(ResistancePanelTest, AfterANewProjectTheButtonsEditTheNewLists) {
    host.open(core::Project());
    script = [](form_kit::DataTable& t) { EXPECT_EQ(t.table()->rowCount(), 0); t.add_row(); };
    built.panel.button(0)->click();
    EXPECT_EQ(host.doc.project().tip_shear_curve.size(), 1u);
    EXPECT_EQ(host.doc.project().tip_shear_curve[0], (core::CurvePoint{0.0, 0.0}));
}

}  // namespace
}  // namespace kelvara::ui::panels
