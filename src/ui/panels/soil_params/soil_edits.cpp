// Adding, editing and deleting soil materials. Layers refer to materials
// by position, so an append and an in-place replacement keep every layer's
// material, and a deletion renumbers the references behind it.
//
// The dialog and the question are modal, and a command run in the window
// meanwhile may change the list: edit and delete act only on the material
// they were opened on, found where it was and as it was.
#include <algorithm>
#include <cctype>

#include <QStringList>
#include <QTableWidget>

#include "core/project/same_saved.h"
#include "core/soil_models/registry.h"
#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "drawing/common/shown_text.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/record_compare.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::panels {

using core::project::SoilMaterial;

namespace {

// Lets colours match whatever the case of their letters. The cast to unsigned char is needed
// because std::tolower is undefined for a negative char other than EOF.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// index: the material's place in the list, when it edits one there.
std::optional<SoilMaterial> run_dialog(const core::Project& project, const SoilMaterial& m, QWidget* parent,
                                       std::optional<std::size_t> index = std::nullopt) {
    dialogs::soil_material::SoilMaterialDialogOptions options;
    options.soil_index = index;
    auto* dialog = new dialogs::soil_material::SoilMaterialDialog(project, m, parent, std::move(options));
    // The result is read after the modal run, so the dialog must still exist when run_modal
    // returns. Any outcome but Accepted gives no material, which the callers take as nothing to
    // do.
    if (common::run_modal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->result_material();
}

}  // namespace

// Tries the chips in their palette order and compares them in lower case, so a stored "#AABBCC"
// counts as a use of "#aabbcc".
std::string new_soil_colour(const core::Project& project) {
    std::vector<std::string> used;
    for (const SoilMaterial& m : project.soils) used.push_back(lower(m.color));
    for (std::string_view chip : drawing::common::SOIL_CHIPS) {
        if (std::find(used.begin(), used.end(), lower(std::string(chip))) == used.end()) return std::string(chip);
    }
    // With every chip in use the colours repeat by the number of materials: were there 8 chips, a
    // project of 10 materials would give chip 10 % 8 = 2.
    return std::string(drawing::common::SOIL_CHIPS[project.soils.size() % drawing::common::SOIL_CHIPS.size()]);
}

// A missing material on either side counts as changed. The model keys are compared first because
// the defaults looked up below belong to one model and serve both sides.
bool soil_material_unchanged(const SoilMaterial* edited, const SoilMaterial* stored) {
    if (edited == nullptr || stored == nullptr) return false;
    if (edited->model_key != stored->model_key) return false;
    core::Map defaults;
    try {
        defaults = core::soil_models::default_params(edited->model_key);
    } catch (const std::exception&) {
        // A model whose defaults cannot be had leaves none to discount, so a param found only in
        // the edited material is not excused as an added default.
        defaults = core::Map();
    }
    // Unit weights are compared exactly, with no tolerance, so the smallest change counts as an
    // edit.
    return edited->name == stored->name && edited->gamma_unsat == stored->gamma_unsat &&
           edited->gamma_sat == stored->gamma_sat && edited->color == stored->color &&
           edited->split_continuation == stored->split_continuation &&
           core::project::same_saved(without_added_defaults(edited->params, stored->params, defaults), stored->params,
                                     core::project::Alike::by_value);
}

// Finds the affected layers by the same position test that delete_material uses to clear them, so
// the question names the layers that will lose their soil. An index beyond the list throws from
// at().
QString delete_soil_question(const core::Project& project, std::size_t index) {
    QStringList names;
    for (std::size_t i = 0; i < project.layers.size(); ++i) {
        const core::Layer& l = project.layers[i];
        if (l.soil_idx && *l.soil_idx == static_cast<std::int64_t>(index)) {
            // An unnamed layer is called by its place counted from one: i = 2 reads "Layer 3".
            names << (l.name.empty() ? QStringLiteral("Layer ") + QString::number(i + 1) : QString::fromStdString(l.name));
        }
    }
    // A name of thousands of characters would make the question as tall:
    // it is named by its beginning.
    QString text = QStringLiteral("Delete soil material \"") +
                   drawing::common::shown_text(std::string_view(project.soils.at(index).name)) + QStringLiteral("\"?");
    if (!names.isEmpty()) {
        text += QStringLiteral("\n\nLayers using it will become UNASSIGNED (no soil resistance): ") +
                names.join(QStringLiteral(", ")) + QStringLiteral(".");
    }
    return text;
}

void SoilParamsPanel::add_material() {
    const core::Project& project = document().project();
    SoilMaterial fresh;
    // Numbered from the count of materials: a project with 3 offers "Soil 4".
    fresh.name = "Soil " + std::to_string(project.soils.size() + 1);
    // A current row serves as the template: its model, unit weights and params are copied, while
    // the name and the colour stay the new material's own.
    if (const int r = selected_row(); r >= 0) {
        const SoilMaterial& ref = project.soils[static_cast<std::size_t>(r)];
        fresh.model_key = ref.model_key;
        fresh.gamma_unsat = ref.gamma_unsat;
        fresh.gamma_sat = ref.gamma_sat;
        fresh.params = ref.params;
    } else {
        // Without a current row the unit weights keep the values a new SoilMaterial starts with.
        fresh.model_key = "soft_clay";
        fresh.params = core::soil_models::default_params("soft_clay");
    }
    fresh.color = new_soil_colour(project);
    const std::optional<SoilMaterial> result = run_dialog(project, fresh, host().dialog_parent());
    if (!result) return;
    // An append uses no row number, so the list need not be compared with its state before the
    // dialog. The result is captured by reference, so the change must run before this function
    // returns.
    edit([&result](core::Project& p) { p.soils.push_back(*result); }, Then::refill);
}

void SoilParamsPanel::edit_material() {
    const int r = selected_row();
    if (r < 0) return;
    // A copy, not a reference: the list may change or move in memory while the dialog is open, and
    // the copy is what the row is compared with afterwards.
    const SoilMaterial stored = document().project().soils[static_cast<std::size_t>(r)];
    const std::optional<SoilMaterial> result =
        run_dialog(document().project(), stored, host().dialog_parent(), static_cast<std::size_t>(r));
    // Accepting the dialog without a real change makes no edit, even if the dialog filled in
    // missing params with their defaults.
    if (!result || soil_material_unchanged(&*result, &stored)) return;
    const auto& soils = document().project().soils;
    // The size is tested first so that the index is valid: row 3 in a list shrunk to 3 stops here.
    // Changes to other rows are tolerated, since only this position is written.
    if (static_cast<std::size_t>(r) >= soils.size() || !(soils[static_cast<std::size_t>(r)] == stored)) {
        host().set_status(QString::fromLatin1(SOILS_CHANGED_MEANWHILE));
        return;
    }
    edit([r, &result](core::Project& p) { p.soils[static_cast<std::size_t>(r)] = *result; }, Then::refill);
}

void SoilParamsPanel::delete_material() {
    const int r = selected_row();
    // The last material is never deleted. The button is disabled in that case too, but this method
    // is public and can be called without it.
    if (r < 0 || document().project().soils.size() <= 1) return;
    const SoilMaterial stored = document().project().soils[static_cast<std::size_t>(r)];
    const std::size_t count = document().project().soils.size();
    const QMessageBox::StandardButton answer =
        common::question(host().dialog_parent(), QStringLiteral("Delete soil"),
                         delete_soil_question(document().project(), static_cast<std::size_t>(r)),
                         QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) return;
    // The layers' references count positions: the list must be the one the
    // question was asked about.
    const auto& soils = document().project().soils;
    // Stricter than the test in edit_material, as the length must match too. An equal length also
    // keeps the row within range for the comparison after it.
    if (soils.size() != count || !(soils[static_cast<std::size_t>(r)] == stored)) {
        host().set_status(QString::fromLatin1(SOILS_CHANGED_MEANWHILE));
        return;
    }
    edit([r](core::Project& p) {
        p.soils.erase(p.soils.begin() + r);
        // The erasure and the renumbering belong to one edit, so the references stay in step with
        // the list. Deleting material 2 turns references 1, 2 and 3 into 1, none and 2.
        for (core::Layer& l : p.layers) {
            if (!l.soil_idx) continue;
            if (*l.soil_idx == r) {
                l.soil_idx.reset();
            } else if (*l.soil_idx > r) {
                *l.soil_idx -= 1;
            }
        }
    }, Then::refill);
}

}  // namespace kelvara::ui::panels
