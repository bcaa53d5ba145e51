// The Soil Parameters step: the project's soil materials in a read-only
// table with a completeness status, a card with the stored values of the
// current material, and the add, edit and delete of materials through the
// soil material dialog.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <QString>

#include "core/project/records.h"
#include "ui/panels/base/step_panel.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvara::ui::panels {

inline constexpr const char* ADD_SOIL = "Add Soil";
inline constexpr const char* EDIT_SOIL = "Edit Soil";
inline constexpr const char* DELETE_SOIL = "Delete Soil";
inline constexpr const char* SOIL_PREVIEW_HINT = "Select a soil to preview its parameters.";
// Said when the materials changed under an open dialog or question (a
// command run in the window meanwhile), so the answer applies to nothing.
inline constexpr const char* SOILS_CHANGED_MEANWHILE =
    "The soil materials changed while the dialog was open; nothing was changed.";

// Whether a material has both unit weights above zero and every strength
// its model requires.
bool soil_material_complete(const core::project::SoilMaterial& m, std::string_view units = "SI");
// The preview card's rich text for material index of the project; a name
// far longer than the card is wide is named by its beginning.
QString soil_material_preview(const core::Project& project, std::size_t index);
// The colour a new material takes: the first chip no material uses.
std::string new_soil_colour(const core::Project& project);
// Whether an edited material is the stored one, the params the dialog
// only added with their defaults left out.
bool soil_material_unchanged(const core::project::SoilMaterial* edited, const core::project::SoilMaterial* stored);
// The question before deleting material index.
QString delete_soil_question(const core::Project& project, std::size_t index);

class SoilParamsPanel : public StepPanel {
public:
    explicit SoilParamsPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    bool has_drawing() const override { return true; }
    bool draws_the_model() const override { return true; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;

    // The edits (soil_edits.cpp), on the table's current row.
    void add_material();
    void edit_material();
    void delete_material();

    QTableWidget* table() const { return table_; }
    QLabel* preview_label() const { return preview_; }
    QPushButton* button(const char* text) const;

private:
    void fill_preview();
    void update_actions();
    int selected_row() const;

    QTableWidget* table_ = nullptr;
    QLabel* preview_ = nullptr;
    std::map<std::string, QPushButton*> buttons_;
};

}  // namespace kelvara::ui::panels
