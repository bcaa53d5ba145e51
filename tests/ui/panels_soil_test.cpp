// The soil steps' panels: the layer table and the water table box of
// Geometry, the materials of Soil Parameters with their edits through the
// real soil material dialog, and the layer-to-material choices of Assign.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/soil_models/registry.h"
#include "panels_test_support.h"
#include "ui/common/cell_marks.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::panels {
namespace {

using core::project::SoilMaterial;
using test::PanelTestHost;

// Thicknesses are in the project's stored length unit, not the displayed one: metres for "SI",
// inches for "US", where 120 is shown as 10 ft. Names count from 1, while the indices used in the
// tests count from 0.
core::Project layered(const std::vector<double>& thicknesses, const std::string& units = "SI") {
    core::Project p;
    p.options.units = units;
    // Drops whatever layers a default project brings, so that the row numbers in the tests match
    // the thicknesses passed in.
    p.layers.clear();
    for (std::size_t i = 0; i < thicknesses.size(); ++i) {
        core::Layer l;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = thicknesses[i];
        p.layers.push_back(l);
    }
    return p;
}

// Builds a material that counts as complete with the default arguments, so a test only has to
// spoil the one value it is about. Both unit weights get the same gamma.
SoilMaterial material(const std::string& name, double gamma = 18.0, const std::string& model = "soft_clay") {
    SoilMaterial m;
    m.name = name;
    m.model_key = model;
    m.gamma_unsat = gamma;
    m.gamma_sat = gamma;
    m.params = core::soil_models::default_params(model);
    // A soft clay with zero cu is reported as Incomplete, so it gets a strength here. The check
    // leaves models without a cu parameter as their defaults are.
    if (m.params.contains("cu")) m.params.set("cu", 20.0);
    return m;
}

// The table's columns are layer number, thickness, top and bottom, counted from 0; the tests type
// into 1 and 3.
class GeometryTest : public ::testing::Test {
protected:
    GeometryPanel& panel() { return built.panel; }
    QTableWidget* table() { return panel().table(); }
    // Dereferences the item directly, so the row and column must already exist in the table.
    QString cell(int r, int c) { return table()->item(r, c)->text(); }
    PanelTestHost host;
    test::Built<GeometryPanel> built{host};
};

// Tops and bottoms are running sums of the thicknesses: 2, 3 and 5 give tops 0, 2, 5 and bottoms
// 2, 5, 10. The last bottom is also the total depth in the summary.
TEST_F(GeometryTest, RowsShowThicknessTopAndBottom) {
    host.open(layered({2.0, 3.0, 5.0}));
    const char* rows[3][4] = {{"1", "2.00", "0.00", "2.00"}, {"2", "3.00", "2.00", "5.00"}, {"3", "5.00", "5.00", "10.00"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(cell(r, c), QString::fromLatin1(rows[r][c])) << r << "," << c;
    EXPECT_EQ(panel().summary_label()->text(),
              QString::fromUtf8("<b>Summary:</b>&nbsp; 3 layers &nbsp;\u00B7&nbsp; total depth 10.00 m"));
    host.open(layered({2.0}));
    // The space and entity after "layer" matter: the plural "1 layers" would not contain this
    // text.
    EXPECT_TRUE(panel().summary_label()->text().contains(QStringLiteral(" 1 layer &nbsp;")));
}

TEST_F(GeometryTest, ABottomDepthMovesOnlyThatBoundary) {
    host.open(layered({2.0, 3.0, 5.0}));
    // The second layer starts at 2, so a bottom of 6 makes it 6 - 2 = 4 thick. The layer below
    // keeps its thickness of 5 and slides down, which moves its bottom from 10 to 11.
    test::type_into_cell(table(), 1, 3, QStringLiteral("6"));
    EXPECT_EQ(host.doc.project().layers[1].thickness, 4.0);
    EXPECT_EQ(host.doc.project().layers[2].thickness, 5.0);
    EXPECT_EQ(cell(2, 3), QStringLiteral("11.00"));
    EXPECT_EQ(host.undo_steps(), 1u);
    // A decimal comma is read as a point. The project keeps the full 2.3456 and only the cell is
    // rounded to two decimals, so the displayed text must not be taken for the stored value.
    test::type_into_cell(table(), 0, 1, QStringLiteral("2,3456"));
    EXPECT_EQ(host.doc.project().layers[0].thickness, 2.3456);
    EXPECT_EQ(cell(0, 1), QStringLiteral("2.35"));
}

TEST_F(GeometryTest, RefusedCellsAreMarkedAndTheProjectKeepsItsValue) {
    struct Case {
        int col;
        const char* text;
        const char* message;
    };
    // All rows aim at the second layer, which lies from 2 to 5. A bottom of 1.5 is therefore above
    // its own top, and the message quotes that top. An empty thickness is refused like a zero one.
    // 1e12 is a valid positive number and fails only on the upper limit, hence its different
    // message.
    const Case cases[] = {
        {1, "0", "Layer thickness must be greater than zero."},
        {1, "-1", "Layer thickness must be greater than zero."},
        {1, "abc", "Layer thickness must be greater than zero."},
        {1, "nan", "Layer thickness must be greater than zero."},
        {1, "inf", "Layer thickness must be greater than zero."},
        {1, "", "Layer thickness must be greater than zero."},
        {1, "1e12", "Enter a number less than or equal to 1000000."},
        {3, "1.5", "Bottom depth must be greater than the top of this layer (2.00 m)."},
        {3, "x", "Bottom depth must be greater than the top of this layer (2.00 m)."},
    };
    for (const Case& c : cases) {
        // Opening the project afresh for each row removes the previous row's error mark and gives
        // an undo count of 0 to compare with.
        host.open(layered({2.0, 3.0, 5.0}));
        test::type_into_cell(table(), 1, c.col, QString::fromLatin1(c.text));
        EXPECT_EQ(host.doc.project().layers[1].thickness, 3.0) << c.text;
        EXPECT_EQ(host.undo_steps(), 0u) << c.text;
        // The reason is stored on the cell itself, under its own data role, so the text must be on
        // the column that was typed into.
        EXPECT_EQ(table()->item(1, c.col)->data(drawing::common::CELL_ERROR_ROLE).toString(), QString::fromLatin1(c.message))
            << c.text;
    }
}

TEST_F(GeometryTest, UsLayersAndTheirUnits) {
    host.open(layered({120.0}, "US"));
    EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), QStringLiteral("Thickness t (ft)"));
    // 10 ft is 10 × 12 = 120 stored inches, the value already there. A slip in the conversion, in
    // either direction, would change the thickness.
    test::type_into_cell(table(), 0, 1, QStringLiteral("10"));
    EXPECT_EQ(host.doc.project().layers[0].thickness, 120.0);
    // A new layer is 1 stored unit thick whatever the unit system. Here that is one inch, 1 / 12 =
    // 0.083 ft, shown as 0.08; in an SI project it is one metre.
    panel().add_layer();
    EXPECT_EQ(cell(1, 1), QStringLiteral("0.08"));
}

TEST_F(GeometryTest, AddAndRemoveLayersWithoutALimit) {
    core::Project p = layered({1.0});
    p.soils.clear();
    host.open(p);
    panel().add_layer();
    EXPECT_FALSE(host.doc.project().layers[1].soil_idx.has_value()) << "no material to give";
    // With the first layer and the one added above, this makes 1 + 1 + 40 = 42 rows. Each is 1 m
    // thick, so the last bottom is 42.00.
    for (int i = 0; i < 40; ++i) panel().add_layer();
    EXPECT_EQ(table()->rowCount(), 42);
    EXPECT_EQ(cell(41, 3), QStringLiteral("42.00"));
    // remove_layer acts on the table's current row, so a cell has to be made current first.
    table()->setCurrentCell(5, 0);
    panel().remove_layer();
    EXPECT_EQ(host.doc.project().layers.size(), 41u);
    host.open(layered({1.0}));
    table()->setCurrentCell(0, 0);
    panel().remove_layer();
    EXPECT_EQ(host.doc.project().layers.size(), 1u) << "the last layer stays";
}

// The field holds an elevation and the project a depth, so the sign flips between them: -3.5 typed
// is 3.5 stored. An empty optional means no water table, which is what the ticked box stands for.
TEST_F(GeometryTest, TheWaterTableIsAnElevationAtOrBelowTheSoilTop) {
    host.open(layered({10.0}));
    EXPECT_TRUE(panel().no_water_box()->isChecked());
    EXPECT_FALSE(panel().water_edit()->isEnabled());
    panel().no_water_box()->click();
    EXPECT_EQ(panel().water_edit()->text(), QStringLiteral("0"));
    EXPECT_EQ(host.doc.project().water_table_depth, std::optional<double>(0.0));
    // Negating an elevation of 0 can give -0.0, which compares equal to 0.0 and so passes the
    // check above. Only the sign bit tells the two apart.
    EXPECT_FALSE(std::signbit(*host.doc.project().water_table_depth));
    test::type_into(panel().water_edit(), QStringLiteral("-3.5"));
    EXPECT_EQ(host.doc.project().water_table_depth, std::optional<double>(3.5));
    const std::size_t steps = host.undo_steps();
    test::type_into(panel().water_edit(), QStringLiteral("-3.50"));
    EXPECT_EQ(host.undo_steps(), steps) << "the same value written differently";
    // 2 lies above the soil top and -1e9 is below the lowest elevation allowed; the others are not
    // usable numbers. Unlike an angle box, an empty field is not read as zero here. Each refusal
    // leaves the stored 3.5 alone and adds no undo step.
    for (const char* bad : {"2", "abc", "", "nan", "-1e9"}) {
        test::type_into(panel().water_edit(), QString::fromLatin1(bad));
        EXPECT_EQ(host.doc.project().water_table_depth, std::optional<double>(3.5)) << bad;
        EXPECT_EQ(host.status, QString::fromLatin1(WATER_REFUSED)) << bad;
    }
    EXPECT_EQ(host.undo_steps(), steps);
    panel().no_water_box()->click();
    EXPECT_FALSE(host.doc.project().water_table_depth.has_value());
    host.open(layered({10.0}, "US"));
    panel().no_water_box()->click();
    // Both conversions apply at once: the sign flips and feet become inches, so -10 ft is stored
    // as a depth of 120.
    test::type_into(panel().water_edit(), QStringLiteral("-10"));
    EXPECT_EQ(host.doc.project().water_table_depth, std::optional<double>(120.0));
}

// The refusal says what the field holds, and its status line goes as soon
// as the error does: a valid text typed, the water table switched off, or
// the box filled again from the project.
TEST_F(GeometryTest, TheWaterTableRefusalNamesAnElevationAndGoesWithTheError) {
    const QString refused = QString::fromLatin1(WATER_REFUSED);
    host.open(layered({10.0}));
    panel().no_water_box()->click();
    QLineEdit* field = panel().water_edit();
    test::type_into(field, QStringLiteral("3"));
    // The elevation is reckoned from the soil top, which is not the pile
    // head when the head stands above the ground; a screen reader reads the
    // same text as the field's description.
    const QString rule = QStringLiteral("Enter an elevation between -1000000 and 0 (negative below the soil top, the "
                                        "ground surface). Current value: 3");
    EXPECT_EQ(field->toolTip(), rule);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
    // An ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Description), rule);
    EXPECT_EQ(host.status, refused);
    // Typing alone drops the mark once the text is valid, and the message with it.
    field->selectAll();
    // The keys replace the selected "3" one at a time. After "-" the text is still unusable and
    // the message stays; after "3" it reads -3, and mark and message go before Return has stored
    // anything.
    QTest::keyClicks(field, QStringLiteral("-"));
    EXPECT_EQ(host.status, refused) << "a lone minus is no number yet";
    QTest::keyClicks(field, QStringLiteral("3"));
    EXPECT_FALSE(field->property(common::INVALID_PROPERTY).toBool());
    EXPECT_TRUE(host.status.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(host.doc.project().water_table_depth, std::optional<double>(3.0));
    // Something reported since is not taken back.
    test::type_into(field, QStringLiteral("x"));
    // Another message has replaced the refusal. When the field becomes valid again, the panel may
    // clear only its own text, so "Saved" has to survive.
    host.set_status(QStringLiteral("Saved"));
    test::type_into(field, QStringLiteral("-4"));
    EXPECT_EQ(host.status, QStringLiteral("Saved"));
    // Leaves a refused 5 in the field. Ticking the box clears the message but not the text, so
    // unticking judges the same 5 again and brings the refusal back.
    test::type_into(field, QStringLiteral("5"));
    panel().no_water_box()->click();
    EXPECT_TRUE(host.status.isEmpty()) << "no water table, no error about it";
    panel().no_water_box()->click();
    EXPECT_EQ(host.status, refused) << "unticked, the field's 5 is refused again";
    host.open(layered({10.0}));
    EXPECT_TRUE(host.status.isEmpty()) << "filled from the project";
}

TEST_F(GeometryTest, UntickingNeverStoresWaterAboveTheSoilTop) {
    host.open(layered({10.0}));
    // Set by code while the box is still ticked. Unticking then meets an elevation of 2, above the
    // soil top, so the project stays without a water table and no step is recorded. Typing -2
    // afterwards is enough to store a depth of 2; the box needs no second click.
    panel().water_edit()->setText(QStringLiteral("2"));
    panel().no_water_box()->click();
    EXPECT_FALSE(host.doc.project().water_table_depth.has_value());
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_TRUE(panel().water_edit()->property(common::INVALID_PROPERTY).toBool());
    EXPECT_EQ(host.status, QString::fromLatin1(WATER_REFUSED));
    test::type_into(panel().water_edit(), QStringLiteral("-2"));
    EXPECT_EQ(host.doc.project().water_table_depth, std::optional<double>(2.0));
}

// The scope refers to the scripted dialogs, so it is declared after them: it is built once they
// exist and destroyed while they still do. Tests set on_dialog, on_message and answer to stand in
// for the user.
class SoilParamsTest : public ::testing::Test {
protected:
    SoilParamsPanel& panel() { return built.panel; }
    QTableWidget* table() { return panel().table(); }
    PanelTestHost host;
    test::Built<SoilParamsPanel> built{host};
    test::ScriptedDialogs dialogs;
    common::ScopedDialogHost scope{dialogs};
};

TEST_F(SoilParamsTest, StatusAndPreviewTexts) {
    core::Project p;
    // The name contains characters that are markup in rich text, so the preview card must escape
    // them to show the name as written.
    SoilMaterial clay = material("Clay <A&B>");
    clay.params.set("cu", 20.0);
    // A zero here does not make the material incomplete, because it stands for the default; the
    // card says so with an arrow.
    clay.params.set("eps50", 0.0);
    SoilMaterial weightless = material("New");
    // One missing unit weight is enough for Incomplete: the unsaturated one is still 18.
    weightless.gamma_sat = 0.0;
    SoilMaterial no_strength = clay;
    no_strength.params.set("cu", 0.0);
    // A weak rock whose initial mass modulus is left at zero resists nothing,
    // however strong it is.
    SoilMaterial rock = material("Rock", 22.0, "weak_rock");
    rock.params.set("qu", 5000.0);
    rock.params.set("rqd", 50.0);
    rock.params.set("Eir", 0.0);
    SoilMaterial stiff_rock = rock;
    stiff_rock.params.set("Eir", 500000.0);
    p.soils = {clay, weightless, no_strength, material("Liquefied", 18.0, "liquefied_sand"), rock, stiff_rock};
    host.open(p);
    // In the order of p.soils. The liquefied sand is OK with its default parameters alone, and the
    // two rocks differ only in Eir, which decides between Incomplete and OK.
    const char* statuses[] = {"OK", "Incomplete", "Incomplete", "OK", "Incomplete", "OK"};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(table()->item(r, 4)->text(), QString::fromLatin1(statuses[r])) << r;
    EXPECT_EQ(table()->item(1, 4)->foreground().color().name(), QStringLiteral("#8a5300"));
    // No row is current after opening, so the preview shows its hint and Edit is disabled until a
    // row is chosen.
    EXPECT_EQ(panel().preview_label()->text(), QString::fromLatin1(SOIL_PREVIEW_HINT));
    EXPECT_FALSE(panel().button(EDIT_SOIL)->isEnabled());
    table()->setCurrentCell(0, 0);
    const QString card = panel().preview_label()->text();
    EXPECT_TRUE(card.startsWith(QStringLiteral("<b>Clay &lt;A&amp;B&gt;</b>&nbsp;&nbsp;<span style='background:#e7c66b;")))
        << card.toStdString();
    EXPECT_TRUE(card.contains(QString::fromUtf8("<br><b>Unit weights</b><br>\u03B3 unsat: 18 kN/m\u00B3")))
        << card.toStdString();
    EXPECT_TRUE(card.contains(QString::fromUtf8(": 0 \u2192 default"))) << card.toStdString();
    EXPECT_TRUE(panel().button(EDIT_SOIL)->isEnabled());
    EXPECT_TRUE(panel().button(DELETE_SOIL)->isEnabled());
    table()->setCurrentCell(3, 0);
    EXPECT_FALSE(panel().preview_label()->text().contains(QStringLiteral("Model parameters")));
}

// Used chips are compared without regard to case: the lower-case "#c9a24b" still counts as taken
// and the other colour is returned.
TEST(SoilColours, ANewMaterialTakesTheFirstChipNoMaterialUses) {
    core::Project p;
    p.soils = {material("A")};
    p.soils[0].color = "#E7C66B";
    EXPECT_EQ(new_soil_colour(p), "#C9A24B");
    p.soils[0].color = "#c9a24b";
    EXPECT_EQ(new_soil_colour(p), "#E7C66B");
    p.soils.clear();
    // i % 10 runs from 0 to 9 and then gives 0 and 1 again, so the first two chips are each held
    // by two materials.
    for (std::size_t i = 0; i < 12; ++i) {
        p.soils.push_back(material("S"));
        p.soils.back().color = std::string(drawing::common::SOIL_CHIPS[i % 10]);
    }
    EXPECT_EQ(new_soil_colour(p), "#9FB87A");
}

TEST_F(SoilParamsTest, AddEditAndTheUnchangedTest) {
    core::Project p;
    p.soils = {material("Clay")};
    host.open(p);
    // Leaves no current row, so the new material starts from the model defaults. With row 0
    // current, as further down, it starts from that material, whose unit weights let OK succeed.
    table()->setCurrentCell(-1, -1);
    QString name;
    // The cast is unchecked and relies on the panel opening only the soil material dialog here.
    // The name is read before OK is pressed and is the suggested one, numbered after the single
    // existing material.
    dialogs.on_dialog = [&](QDialog& d) {
        name = static_cast<dialogs::soil_material::SoilMaterialDialog&>(d).name_edit()->text();
        return test::press_ok(d);
    };
    panel().add_material();
    EXPECT_EQ(name, QStringLiteral("Soil 2"));
    EXPECT_EQ(host.doc.project().soils.size(), 1u) << "the defaults have no unit weights: OK refuses them";
    table()->setCurrentCell(0, 0);
    panel().add_material();
    ASSERT_EQ(host.doc.project().soils.size(), 2u) << dialogs.asked();
    EXPECT_EQ(host.doc.project().soils[1].color, "#C9A24B");
    EXPECT_EQ(host.undo_steps(), 1u);

    table()->setCurrentCell(0, 0);
    panel().edit_material();
    EXPECT_EQ(host.undo_steps(), 1u) << "OK without a change";
    dialogs.on_dialog = [](QDialog& d) {
        static_cast<dialogs::soil_material::SoilMaterialDialog&>(d).name_edit()->setText(QStringLiteral("Soft"));
        return test::press_ok(d);
    };
    panel().edit_material();
    EXPECT_EQ(host.doc.project().soils[0].name, "Soft");
    EXPECT_EQ(host.undo_steps(), 2u);
}

TEST_F(SoilParamsTest, AChangeWhileTheDialogIsOpenIsNeverOverwritten) {
    core::Project p;
    p.soils = {material("Clay"), material("Sand")};
    host.open(p);
    table()->setCurrentCell(0, 0);
    // The edit began on index 0, which belongs to "Sand" once "Clay" has been erased. Writing back
    // by index alone would rename the wrong material, so the whole edit is dropped and the status
    // says why.
    dialogs.on_dialog = [this](QDialog& d) {
        // A command run in the window meanwhile removes the first material.
        host.doc.project_for_change().soils.erase(host.doc.project().soils.begin());
        static_cast<dialogs::soil_material::SoilMaterialDialog&>(d).name_edit()->setText(QStringLiteral("Edited"));
        return test::press_ok(d);
    };
    panel().edit_material();
    ASSERT_EQ(host.doc.project().soils.size(), 1u);
    EXPECT_EQ(host.doc.project().soils[0].name, "Sand");
    EXPECT_EQ(host.status, QString::fromLatin1(SOILS_CHANGED_MEANWHILE));

    // Starts again from the same two materials. This time one is inserted in front while the
    // delete question is open, so index 0 is now "Rock". Nothing may be deleted, which leaves 2 +
    // 1 = 3 materials with "Clay" at index 1.
    host.open(p);
    table()->setCurrentCell(0, 0);
    dialogs.on_message = [this] {
        host.doc.project_for_change().soils.insert(host.doc.project().soils.begin(), material("Rock"));
    };
    panel().delete_material();
    ASSERT_EQ(host.doc.project().soils.size(), 3u) << "nothing removed";
    EXPECT_EQ(host.doc.project().soils[1].name, "Clay");
}

// Edit Soil opens the dialog on the material where the project's layers
// put it: the note under the preview gives the subgrade modulus the run
// takes there (the submerged one below the water table, both with their
// depths across it), while a material no layer uses, and a new one, keep
// the note of the representative node above the water table.
TEST_F(SoilParamsTest, TheDialogsNoteGivesTheDefaultsWhereTheLayersPutTheMaterial) {
    SoilMaterial sand = material("Sand", 18.0, "sand_reese");
    sand.gamma_sat = 19.0;
    sand.params.set("phi", 34.0);
    // Zero asks for the default subgrade modulus, the value that the note has to spell out.
    sand.params.set("k", 0.0);
    const QString here = QString::fromUtf8("Zero means default \u2014 here k = ");
    struct Case {
        const char* name;
        std::vector<double> thicknesses;
        std::vector<std::int64_t> soils;
        double wt;
        QString note_end;
    };
    // In soils, 0 is the sand and 1 the clay, one entry per layer. In the first case the sand lies
    // from 2 to 6 m with water at 1 m, so it is wholly submerged. In the second it lies from 0 to
    // 6 m with water at 2 m, so both values appear, split at 2 m. In the third both layers are
    // clay, and the sand has no place of its own.
    const std::vector<Case> cases = {
        {"below the water table", {2.0, 4.0}, {1, 0}, 1.0, here + QString::fromUtf8("20369.1 kN/m³.")},
        {"across the water table", {6.0}, {0}, 2.0,
         here + QString::fromUtf8("33087.5 kN/m³ above the water table (0–2 m), 20369.1 kN/m³ below it (2–6 m).")},
        {"used by no layer", {2.0, 4.0}, {1, 1}, 1.0, here + QString::fromUtf8("33087.5 kN/m³.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = layered(c.thicknesses);
        p.soils = {sand, material("Clay")};
        for (std::size_t i = 0; i < c.soils.size(); ++i) p.layers[i].soil_idx = c.soils[i];
        p.water_table_depth = c.wt;
        host.open(p);
        table()->setCurrentCell(0, 0);
        QString note;
        // Reads the note and then cancels, so neither the edit nor the added material below
        // changes the project. The same handler serves both dialogs and overwrites note each time.
        dialogs.on_dialog = [&](QDialog& d) {
            note = static_cast<dialogs::soil_material::SoilMaterialDialog&>(d).preview_note()->text();
            return int(QDialog::Rejected);
        };
        panel().edit_material();
        EXPECT_TRUE(note.endsWith(c.note_end)) << note.toStdString();
        // A new material like the selected one is in no layer yet.
        panel().add_material();
        EXPECT_TRUE(note.endsWith(here + QString::fromUtf8("33087.5 kN/m³."))) << note.toStdString();
    }
}

TEST_F(SoilParamsTest, DeletingRelinksTheLayers) {
    // The four layers cover the different outcomes of deleting index 1. A link below it stays 0,
    // the link to it is cleared, the link above it drops from 2 to 1 so that it still means "C",
    // and an unset link stays unset.
    core::Project p = layered({1.0, 1.0, 1.0, 1.0});
    p.soils = {material("A"), material("B"), material("C")};
    p.layers[0].soil_idx = 0;
    p.layers[1].soil_idx = 1;
    p.layers[2].soil_idx = 2;
    p.layers[3].soil_idx.reset();
    host.open(p);
    table()->setCurrentCell(1, 0);
    panel().delete_material();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Delete soil material \"B\"?\n\nLayers using it will become UNASSIGNED (no soil "
                             "resistance): Layer 2."));
    const auto& layers = host.doc.project().layers;
    EXPECT_EQ(layers[0].soil_idx, std::optional<std::int64_t>(0));
    EXPECT_FALSE(layers[1].soil_idx.has_value());
    EXPECT_EQ(layers[2].soil_idx, std::optional<std::int64_t>(1));
    EXPECT_FALSE(layers[3].soil_idx.has_value());
    // The removal and the relinking form one step, so a single undo brings back the material and
    // its links together.
    EXPECT_EQ(host.undo_steps(), 1u);
    dialogs.answer = QMessageBox::Cancel;
    table()->setCurrentCell(0, 0);
    panel().delete_material();
    EXPECT_EQ(host.doc.project().soils.size(), 2u);
}

class AssignTest : public ::testing::Test {
protected:
    AssignPanel& panel() { return built.panel; }
    PanelTestHost host;
    test::Built<AssignPanel> built{host};
};

TEST_F(AssignTest, RowsShowTheDepthRangesAndTheMaterialChosen) {
    core::Project p = layered({2.0, 3.0, 0.0});
    p.soils = {material("A"), material("B"), material("C")};
    p.layers[0].soil_idx = 1;
    // There are only three materials, so index 5 points at none. The box shows the layer as not
    // assigned, but the stored 5 stays until the user makes a choice; merely displaying the
    // project must not repair it.
    p.layers[1].soil_idx = 5;
    p.layers[2].soil_idx.reset();
    host.open(p);
    EXPECT_TRUE(panel().empty_label()->isHidden());
    const char* details[] = {"z 0.00\u20132.00 m", "z 2.00\u20135.00 m", "z 5.00\u20135.00 m"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(panel().table()->item(r, 0)->text(), QStringLiteral("L") + QString::number(r + 1));
        EXPECT_EQ(panel().table()->item(r, 2)->text(), QString::fromUtf8(details[r]));
    }
    EXPECT_EQ(panel().material_box(0)->currentText(), QStringLiteral("B"));
    EXPECT_EQ(panel().material_box(1)->currentText(), QString::fromUtf8(NOT_ASSIGNED));
    EXPECT_EQ(host.doc.project().layers[1].soil_idx, std::optional<std::int64_t>(5)) << "a fill writes nothing";
    EXPECT_EQ(host.undo_steps(), 0u);
    // Entry 0 of the box is "not assigned" and material i is entry i + 1, so entry 3 stores index
    // 2 and entry 0 clears the link.
    panel().material_box(1)->setCurrentIndex(3);
    EXPECT_EQ(host.doc.project().layers[1].soil_idx, std::optional<std::int64_t>(2));
    panel().material_box(0)->setCurrentIndex(0);
    EXPECT_FALSE(host.doc.project().layers[0].soil_idx.has_value());
    EXPECT_EQ(host.undo_steps(), 2u);
    EXPECT_EQ(host.redraws, 2);

    // The name is changed directly in the project, not through a panel, so the box can only learn
    // of it from the refill. Rebuilding the entries must keep the layer's choice without recording
    // it as a new one.
    host.doc.project_for_change().soils[2].name = "C renamed";
    host.refill(false);
    EXPECT_EQ(panel().material_box(1)->currentText(), QStringLiteral("C renamed")) << "a refill shows the names anew";
    EXPECT_EQ(host.undo_steps(), 2u) << "and records nothing";

    host.open(layered({}));
    EXPECT_FALSE(panel().empty_label()->isHidden());
    // 24 stored inches are 2 ft, so the depth range is converted like the Geometry table.
    host.open(layered({24.0}, "US"));
    EXPECT_EQ(panel().table()->item(0, 2)->text(), QString::fromUtf8("z 0.00\u20132.00 ft"));
}

}  // namespace
}  // namespace kelvara::ui::panels

namespace kelvara::ui::panels {
namespace {

// The three panels share one host, so a single open fills them all from a project without
// sections, layers or soils. Adding a soil must stay possible, as it is the way out of this state.
TEST(EmptyProject, EveryPanelFillsWithoutRecordsAndRecordsNothing) {
    test::PanelTestHost host;
    test::Built<GeometryPanel> geometry(host);
    test::Built<SoilParamsPanel> soils(host);
    test::Built<AssignPanel> assign(host);
    core::Project empty;
    empty.sections.clear();
    empty.layers.clear();
    empty.soils.clear();
    host.open(empty);
    EXPECT_EQ(geometry.panel.table()->rowCount(), 0);
    EXPECT_TRUE(geometry.panel.summary_label()->text().contains(QStringLiteral(" 0 layers ")));
    EXPECT_EQ(soils.panel.table()->rowCount(), 0);
    EXPECT_FALSE(soils.panel.button(EDIT_SOIL)->isEnabled());
    EXPECT_FALSE(soils.panel.button(DELETE_SOIL)->isEnabled());
    EXPECT_TRUE(soils.panel.button(ADD_SOIL)->isEnabled());
    EXPECT_FALSE(assign.panel.empty_label()->isHidden());
    // With no rows there is nothing to act on, so these calls must return without touching the
    // project. No scripted dialogs are installed in this test, so no dialog or question may open
    // either.
    geometry.panel.remove_layer();
    soils.panel.edit_material();
    soils.panel.delete_material();
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
}

}  // namespace
}  // namespace kelvara::ui::panels
