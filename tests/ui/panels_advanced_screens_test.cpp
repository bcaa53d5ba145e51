// Pictures of the advanced input steps in the build's screens folder, on an
// example project in SI and converted to US units, each read back and
// checked to hold a drawing.
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "core/convert/convert_project.h"
#include "panels_test_support.h"
#include "ui/panels/modifiers/modifiers_panel.h"
#include "ui/panels/output_depths/output_depths_panel.h"
#include "ui/panels/resistance/resistance_panel.h"
#include "ui/panels/slope/slope_panel.h"

namespace kelvara::ui::panels {
namespace {

using drawing::canvas::test::saved_and_drawn;

// Each call builds a new host and panel, so no picture depends on the one before. The host is
// declared first because the panel refers to it and must be destroyed before it. The project is
// opened only once the widgets exist, and grab() paints the widget into an image without a visible
// window.
template <class Panel>
void shoot(const core::Project& project, const QString& name) {
    test::PanelTestHost host;
    test::Built<Panel> built(host);
    host.open(project);
    built.widget->resize(760, 560);
    // Pending events are handled before the grab, so the picture has the layout of the new size
    // and the values of the opened project.
    test::settle();
    EXPECT_TRUE(saved_and_drawn(built.widget->grab().toImage(), name)) << name.toStdString();
}

TEST(AdvancedPanelsScreens, EveryAdvancedPanelOnAnExampleInSiAndUs) {
    // The example is given values for the four panels, so their fields, tables and drawings have
    // something to show.
    core::Project si = test::example("layered_sand_clay.kelv");
    si.ground_slope_angle = 15.0;
    si.slope_left_enabled = true;
    si.ground_slope_angle_left = -10.0;
    si.pile_batter_angle = 5.0;
    si.py_modifiers = {{0.0, 0.8, 1.0}, {3.0, 0.9, 1.0}, {6.0, 1.0, 1.2}};
    si.tip_shear_curve = {{0.0, 0.0}, {0.01, 50.0}};
    si.side_resistance = {{0.0, 0.0}};
    si.output_depths = {{1.0, 0.0}, {2.5, 0.0}, {5.0, 0.0}};
    si.pile_head_above_ground = 1.5;
    // The conversion works on a copy, so the SI project keeps its values for its own pictures. It
    // has to follow the assignments above, or the US project would lack them.
    core::Project us = core::convert::convert_project_copy(si, "US").project;
    // The pairs hold pointers, which avoids copying both projects into the list. Four panels in
    // two unit systems make eight pictures, and the unit suffix keeps the names apart, as in
    // panel_slope_si and panel_slope_us.
    for (const auto& [project, units] : {std::pair{&si, QStringLiteral("si")}, std::pair{&us, QStringLiteral("us")}}) {
        shoot<SlopePanel>(*project, QStringLiteral("panel_slope_") + units);
        shoot<ModifiersPanel>(*project, QStringLiteral("panel_modifiers_") + units);
        shoot<ResistancePanel>(*project, QStringLiteral("panel_resistance_") + units);
        shoot<OutputDepthsPanel>(*project, QStringLiteral("panel_outdepths_") + units);
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
