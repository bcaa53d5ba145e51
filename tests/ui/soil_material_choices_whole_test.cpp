// The soil material dialog shows its choices whole for a material of each
// p-y model: the model's box shows "Stiff Clay with Free Water (Reese)"
// and every other name to its end. Each shown box's text is measured
// against the room its text field has.
#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

#include "soil_material_test_support.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "text_room.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

TEST(SoilMaterialChoices, EveryShownChoiceIsWholeForEachModel) {
    const ui::test::ProgramStyleSheet style;
    int models = 0;
    for (const auto& [model, params] : test::curve_giving_params()) {
        SoilMaterialDialog d(test::project_of("SI"), test::material(model, params));
        d.show();
        QApplication::processEvents();
        ++models;
        for (QComboBox* box : d.findChildren<QComboBox*>()) {
            if (!box->isVisible() || box->currentText().isEmpty()) continue;
            const int need = box->fontMetrics().horizontalAdvance(box->currentText());
            EXPECT_GE(ui::test::text_room(*box), need) << model << ": \"" << box->currentText().toStdString() << "\" in a box "
                                              << box->width() << " px wide";
        }
    }
    EXPECT_GT(models, 0);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
