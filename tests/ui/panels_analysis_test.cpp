// The Analysis step's model summary: the exact rich text for each analysis
// mode, the water table in display units or "none", and hooks that do
// nothing before the panel is built. The Run button hands over to the
// window's run.
#include <QPushButton>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "ui/panels/analysis/analysis_panel.h"

namespace kelvara::ui::panels {
namespace {

// The load lists have different lengths on purpose: 4 pile-head loads, 5 LRFD loads and 6
// combinations. A summary that counted the wrong list for its mode would therefore show a wrong
// number.
core::Project counted(const std::string& units, const std::string& mode) {
    core::Project p;
    p.is_blank_project = false;
    p.options.units = units;
    p.options.mode = mode;
    p.sections.resize(2);
    p.soils.resize(3);
    p.layers.resize(3);
    p.pile_head_loads.resize(4);
    p.lrfd_loads.resize(5);
    p.lrfd_cases.resize(6);
    return p;
}

// The panel is built before the project is opened, so the text comes from the fill that opening
// causes. The label's text is returned by value and stays valid after the panel and host are gone.
QString summary_of(const core::Project& p) {
    test::PanelTestHost host;
    test::Built<AnalysisPanel> built(host);
    host.open(p);
    return built.panel.summary_label()->text();
}

TEST(AnalysisSummary, TheRichTextOfEachModeAndWaterTable) {
    struct Case {
        const char* name;
        core::Project project;
        QString expected;
    };
    // Each block below has its own project, so a setting made for one case cannot leak into the
    // next.
    std::vector<Case> cases;
    {
        core::Project p = counted("SI", "conventional");
        p.water_table_depth = 2.5;
        cases.push_back({"conventional SI, water at 2.5 m", p,
                         "<b>Mode:</b> Conventional Analysis &nbsp; <b>Units:</b> SI<br><b>Sections:</b> 2 &nbsp; "
                         "<b>Soil materials:</b> 3 &nbsp; <b>Layers:</b> 3<br><b>Water table:</b> 2.5 m<br>"
                         "<b>Pile-head load cases:</b> 4<br><b>Loading:</b> static"});
    }
    {
        // The water table depth is left unset here, and the summary writes "none" for it.
        core::Project p = counted("SI", "conventional");
        p.options.loading_type = "cyclic";
        cases.push_back({"no water table, cyclic as stored", p,
                         "<b>Mode:</b> Conventional Analysis &nbsp; <b>Units:</b> SI<br><b>Sections:</b> 2 &nbsp; "
                         "<b>Soil materials:</b> 3 &nbsp; <b>Layers:</b> 3<br><b>Water table:</b> none<br>"
                         "<b>Pile-head load cases:</b> 4<br><b>Loading:</b> cyclic"});
    }
    {
        core::Project p = counted("SI", "lrfd");
        // A depth of 0 is a value and not the lack of one: the text must read "0 m", where an
        // unset depth reads "none".
        p.water_table_depth = 0.0;
        cases.push_back({"LRFD counts loads and combinations; water at 0 is a water table", p,
                         "<b>Mode:</b> LRFD Analysis &nbsp; <b>Units:</b> SI<br><b>Sections:</b> 2 &nbsp; "
                         "<b>Soil materials:</b> 3 &nbsp; <b>Layers:</b> 3<br><b>Water table:</b> 0 m<br>"
                         "<b>LRFD unfactored loads:</b> 5 &nbsp; <b>Combinations:</b> 6<br><b>Loading:</b> static"});
    }
    {
        core::Project p = counted("US", "nonlinear_ei");
        // An empty list still gets its line, with the count 0.
        p.nonlinear_ei.axial_thrusts.clear();
        // US depths are stored in inches and shown in feet: 120 / 12 = 10 ft.
        p.water_table_depth = 120.0;
        cases.push_back({"nonlinear EI with no thrusts; US water at 120 in", p,
                         "<b>Mode:</b> Nonlinear EI Only &nbsp; <b>Units:</b> US<br><b>Sections:</b> 2 &nbsp; "
                         "<b>Soil materials:</b> 3 &nbsp; <b>Layers:</b> 3<br><b>Water table:</b> 10 ft<br>"
                         "<b>Axial thrust values:</b> 0<br><b>Loading:</b> static"});
    }
    {
        // A mode the panel does not know gives an empty mode name, and the load line falls back to
        // the pile-head load cases, here 4.
        core::Project p = counted("SI", "mystery");
        cases.push_back({"an unknown mode", p,
                         "<b>Mode:</b>  &nbsp; <b>Units:</b> SI<br><b>Sections:</b> 2 &nbsp; "
                         "<b>Soil materials:</b> 3 &nbsp; <b>Layers:</b> 3<br><b>Water table:</b> none<br>"
                         "<b>Pile-head load cases:</b> 4<br><b>Loading:</b> static"});
    }
    for (const Case& c : cases) EXPECT_EQ(summary_of(c.project), c.expected) << c.name;
}

TEST(AnalysisSummary, FollowsTheProjectWhenTheStepOpensAndRunsThroughTheWindow) {
    test::PanelTestHost host;
    int runs = 0;
    // The callback stands in for the window's run and counts its calls. It refers to the local
    // counter, which is declared before the panel and so outlives it.
    AnalysisPanel panel(host, [&runs] { ++runs; });
    // Before the panel is built both hooks do nothing.
    panel.fill();
    panel.show();
    EXPECT_EQ(panel.summary_label(), nullptr);
    // The test takes ownership of the built widget. The label exists from here on and holds a dash
    // until a project is shown.
    std::unique_ptr<QWidget> widget(panel.build());
    EXPECT_EQ(panel.summary_label()->text(), QString::fromUtf8("\u2014"));
    host.doc.replace(counted("SI", "conventional"));
    // The test calls show() itself after each change to the document, as happens when the step is
    // opened, and the summary is then read from the current project.
    panel.show();
    EXPECT_TRUE(panel.summary_label()->text().contains(QStringLiteral("<b>Sections:</b> 2 &nbsp;")));
    // The section count is changed behind the panel's back, from 2 to 3, so only a summary written
    // anew by show() can pass.
    host.doc.project_for_change().sections.resize(3);
    panel.show();
    EXPECT_TRUE(panel.summary_label()->text().contains(QStringLiteral("<b>Sections:</b> 3 &nbsp;")));
    EXPECT_EQ(panel.run_button()->text(), QStringLiteral("  Run Analysis"));
    // click() runs the connected callback before it returns, so the count can be checked at once.
    panel.run_button()->click();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kelvara::ui::panels
