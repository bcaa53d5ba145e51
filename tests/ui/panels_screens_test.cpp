// Pictures of the step panels in the build's screens folder, for a person
// to look at after a build: every panel of this folder on an example
// project in SI and converted to US units, each read back and checked to
// hold a drawing.
#include <QTableWidget>
#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "core/convert/convert_project.h"
#include "panels_test_support.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/program_options/program_options_panel.h"
#include "ui/panels/project_info/project_info_panel.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::panels {
namespace {

using drawing::canvas::test::saved_and_drawn;

template <class Panel>
void shoot_panel(const core::Project& project, const QString& name, int row = 0) {
    test::PanelTestHost host;
    test::Built<Panel> built(host);
    host.open(project);
    if (auto* t = built.widget->template findChild<QTableWidget*>(); t != nullptr && t->rowCount() > row) t->setCurrentCell(row, 0);
    built.widget->resize(900, 520);
    test::settle();
    EXPECT_TRUE(saved_and_drawn(built.widget->grab().toImage(), name)) << name.toStdString();
}

TEST(PanelsScreens, EveryPanelOnAnExampleInSiAndUs) {
    core::Project si = test::example("layered_sand_clay.kelv");
    si.info.title = "Layered sand and clay";
    si.info.company = "Kelvara";
    si.info.notes = "A 30 m pipe pile through soft clay, sand and stiff clay.";
    core::Project us = core::convert::convert_project_copy(si, "US").project;
    for (const auto& [project, units] : {std::pair{&si, QStringLiteral("si")}, std::pair{&us, QStringLiteral("us")}}) {
        shoot_panel<ProjectInfoPanel>(*project, QStringLiteral("panel_project_") + units);
        shoot_panel<ProgramOptionsPanel>(*project, QStringLiteral("panel_options_") + units);
        shoot_panel<SectionsPanel>(*project, QStringLiteral("panel_sections_") + units);
        shoot_panel<GeometryPanel>(*project, QStringLiteral("panel_geometry_") + units);
        shoot_panel<SoilParamsPanel>(*project, QStringLiteral("panel_soilparams_") + units, 1);
        shoot_panel<AssignPanel>(*project, QStringLiteral("panel_assign_") + units);
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
