// The live preview inside the dialog: what the chart and its note show for
// the fields as they stand, and that no typing, however wrong, ever brings
// up a message box or an exception.
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "soil_material_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/field_form.h"
#include "drawing/plots/chart_parts.h"
#include "ui/py_preview/py_preview_chart.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

TEST(SoilMaterialPreview, TheChartFollowsTheFieldsAsTheyStand) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}, {"eps50", Value(0.02)}}));
    ASSERT_TRUE(d.preview_plot()->series().has_value());
    const PreviewSeries first = *d.preview_plot()->series();
    EXPECT_EQ(first.xs.size(), 81u);
    EXPECT_EQ(first.label, "Soft Clay (Matlock)");
    EXPECT_EQ(first.colour.name(), "#e7c66b");
    EXPECT_EQ(d.preview_note()->text(), "Illustrative curve shape based on the current soil parameters.");

    type_into(d.gamma_unsat_edit(), QStringLiteral("0"));
    EXPECT_FALSE(d.preview_plot()->series().has_value());
    EXPECT_EQ(d.preview_note()->text(), "Complete the existing soil fields to display the curve preview.");
    type_into(d.gamma_unsat_edit(), QString());
    EXPECT_EQ(d.preview_note()->text(), "Complete the existing soil fields to display the curve preview.");

    type_into(d.gamma_unsat_edit(), QStringLiteral("18"));
    type_into(qobject_cast<QLineEdit*>(d.form()->widget("cu")), QStringLiteral("0"));
    EXPECT_FALSE(d.preview_plot()->series().has_value());
    EXPECT_EQ(d.preview_note()->text(),
              "To display the curve preview, enter a value greater than zero for: Undrained shear strength, cᵤ.");

    type_into(qobject_cast<QLineEdit*>(d.form()->widget("cu")), QStringLiteral("40"));
    ASSERT_TRUE(d.preview_plot()->series().has_value());
    EXPECT_GT(d.preview_plot()->series()->ys.back(), first.ys.back());
}

// Every numeric field of every model, with text that is no number, NaN,
// infinities, zero, negative and huge values: the note tells what it can,
// and nothing is ever asked.
TEST(SoilMaterialPreview, NoTypingEverRaisesAnErrorBox) {
    const QString entries[] = {"abc", "nan", "inf", "-inf", "0", "-5", "1e308", "1e999", "", "1,5", "1.000.000"};
    for (const auto& [model, params] : curve_giving_params()) {
        SCOPED_TRACE(model);
        AnsweringHostScope host;
        SoilMaterialDialog d(project_of("SI"), material(model, params));
        std::vector<QLineEdit*> fields{d.gamma_unsat_edit()};
        if (d.form() != nullptr) {
            for (const std::string& key : d.form()->keys()) {
                if (auto* line = qobject_cast<QLineEdit*>(d.form()->widget(key))) fields.push_back(line);
            }
        }
        for (QLineEdit* field : fields) {
            const QString kept = field->text();
            for (const QString& entry : entries) {
                EXPECT_NO_THROW(type_into(field, entry));
                EXPECT_FALSE(d.preview_note()->text().isEmpty());
            }
            type_into(field, kept);
        }
        EXPECT_TRUE(host->requests.empty());
        EXPECT_EQ(host->dialogs, 0);
        // Back to the values it opened with: the curve again.
        EXPECT_TRUE(d.preview_plot()->series().has_value()) << d.preview_note()->text().toStdString();
    }
}

TEST(SoilMaterialPreview, DefaultsInUseAreNamedUnderTheChart) {
    SoilMaterialDialog iso(project_of("US"), material("iso_clay", {{"cu", Value(5.0)}}, 0.06, 0.065));
    EXPECT_TRUE(iso.preview_note()->text().endsWith("TE/DSS = 0.9, z_rot = 30 ft.")) << iso.preview_note()->text().toStdString();
    SoilMaterialDialog sand(project_of("SI"),
                            material("sand_reese", {{"phi", Value(34.0)}, {"k", Value(20000.0)}, {"enhanced", Value(true)}}));
    EXPECT_TRUE(sand.preview_note()->text().contains("Zero means default \u2014 here α = 17°, K₀ = 0.4, m = 0.6, n = "))
        << sand.preview_note()->text().toStdString();
}

// A sand (k left at zero) 0–10 m or ft across the water table at half its
// depth, the material at its place in the project's list.
core::Project sand_across(const std::string& units, const core::SoilMaterial& sand) {
    core::Project p = project_of(units);
    p.soils = {sand};
    core::Layer layer;
    layer.thickness = units == "SI" ? 10.0 : 120.0;
    layer.soil_idx = 0;
    p.layers = {layer};
    p.water_table_depth = units == "SI" ? 5.0 : 60.0;
    return p;
}

// The note's numbers follow the dialog's fields where the layers put the
// material (γ sat too, which only they read), in display depth units; the
// chart stays that of the representative node.
TEST(SoilMaterialPreview, TheNoteGivesTheDefaultsWhereTheLayersPutTheMaterial) {
    const core::SoilMaterial si = material("sand_reese", {{"phi", Value(34.0)}, {"k", Value(0.0)}}, 18.0, 19.0);
    SoilMaterialDialogOptions placed;
    placed.soil_index = 0;
    SoilMaterialDialog d(sand_across("SI", si), si, nullptr, placed);
    EXPECT_TRUE(d.preview_note()->text().endsWith(QString::fromUtf8(
        "here k = 33087.5 kN/m³ above the water table (0–5 m), 20369.1 kN/m³ below it (5–10 m).")))
        << d.preview_note()->text().toStdString();
    SoilMaterialDialog unplaced(sand_across("SI", si), si);
    ASSERT_TRUE(d.preview_plot()->series().has_value());
    EXPECT_EQ(d.preview_plot()->series()->ys, unplaced.preview_plot()->series()->ys);

    // A saturated weight that leaves γ′ above 12.225 kN/m³ takes the dry
    // rule below the water table as well: one value.
    type_into(d.gamma_sat_edit(), QStringLiteral("23"));
    EXPECT_TRUE(d.preview_note()->text().endsWith(QString::fromUtf8("here k = 33087.5 kN/m³.")))
        << d.preview_note()->text().toStdString();
    QTest::keyClicks(d.gamma_sat_edit(), QStringLiteral("\b\b19"));
    EXPECT_TRUE(d.preview_timer()->isActive());

    const core::SoilMaterial us = material("sand_reese", {{"phi", Value(34.0)}, {"k", Value(0.0)}}, 0.0625, 0.07);
    SoilMaterialDialog feet(sand_across("US", us), us, nullptr, placed);
    EXPECT_TRUE(feet.preview_note()->text().endsWith(QString::fromUtf8(
        "here k = 121.893 pci above the water table (0–5 ft), 75.0388 pci below it (5–10 ft).")))
        << feet.preview_note()->text().toStdString();
}

// Without a chart of its own the dialog draws on the plot kit's: one line
// in the material's colour with markers, no legend, no menu, and nothing at
// all while no curve can be drawn.
TEST(SoilMaterialPreview, TheDefaultChartIsThePlotKits) {
    SoilMaterialDialog d(project_of("US"), material("soft_clay", {{"cu", Value(3.0)}}, 0.0694444, 0.0723));
    auto* preview = qobject_cast<py_preview::PyPreviewChart*>(d.preview_plot());
    ASSERT_NE(preview, nullptr);
    drawing::plots::PlotWidget* chart = preview->chart();
    EXPECT_FALSE(chart->menu_enabled());
    EXPECT_EQ(drawing::plots::x_title(chart), "Pile deflection, y (in)");
    EXPECT_EQ(drawing::plots::y_title(chart), "Soil resistance, p (lbs/in)");

    auto drawn = [&] { return drawing::plots::drawn_curves(chart); };
    auto check_curve = [&](const QColor& colour) {
        const std::vector<drawing::plots::DrawnCurve> curves = drawn();
        ASSERT_EQ(curves.size(), 2u);  // the line, and its thinned markers
        const drawing::plots::DrawnCurve& line = curves[0];
        const drawing::plots::DrawnCurve& markers = curves[1];
        EXPECT_TRUE(line.line);
        EXPECT_TRUE(line.name.isEmpty());
        EXPECT_EQ(line.color, colour);
        ASSERT_EQ(line.points.size(), 81u);
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            EXPECT_EQ(line.points[i].first, d.preview_plot()->series()->xs[i]);
            EXPECT_EQ(line.points[i].second, d.preview_plot()->series()->ys[i]);
        }
        EXPECT_FALSE(markers.line);
        EXPECT_TRUE(markers.marker.has_value());
        EXPECT_EQ(markers.color, colour);
        EXPECT_FALSE(markers.points.empty());
        EXPECT_FALSE(drawing::plots::legend_shown(chart));
    };
    check_curve(QColor("#e7c66b"));

    d.set_swatch(QStringLiteral("#3366cc"));
    check_curve(QColor("#3366cc"));

    type_into(d.gamma_unsat_edit(), QStringLiteral("0"));
    EXPECT_TRUE(drawn().empty());
    type_into(d.gamma_unsat_edit(), QStringLiteral("110"));
    check_curve(QColor("#3366cc"));
}

TEST(SoilMaterialPreview, APluggedInChartIsWhatTheDialogDrawsInto) {
    class CountingPlot : public PyPreviewPlot {
    public:
        using PyPreviewPlot::PyPreviewPlot;
        int draws = 0;

    protected:
        void redraw() override { ++draws; }
    };
    CountingPlot* made = nullptr;
    SoilMaterialDialogOptions options;
    options.make_plot = [&made](QWidget* parent) { return made = new CountingPlot(parent); };
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}), nullptr, options);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(d.preview_plot(), made);
    EXPECT_EQ(made->parentWidget()->parentWidget(), &d);
    EXPECT_TRUE(made->series().has_value());
    EXPECT_EQ(made->x_label(), "Pile deflection, y (mm)");
    const int before = made->draws;
    d.refresh_preview();
    EXPECT_EQ(made->draws, before + 2);  // emptied, then drawn
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
