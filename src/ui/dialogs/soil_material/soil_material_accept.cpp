// How the soil material dialog ends with OK, what it hands back, the
// colour button and the preview chart.
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/reflect.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"
#include "drawing/common/palette.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/preview_data.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {

using core::Map;
using core::Value;

namespace {

// A material's stored form as text: every field with its number kinds, and
// NaN written so that it equals itself.
std::string stored_text(const core::project::SoilMaterial& m) {
    return core::to_json(Value(core::project::record_to_map(core::project::ConstRecordRef(m))));
}

}  // namespace

bool SoilMaterialDialog::changed() const { return !(mat_ == original_) && stored_text(mat_) != stored_text(original_); }

bool SoilMaterialDialog::unit_weights_and_form_valid() {
    // One unit weight is marked per pass, γ unsat first; every form field is
    // marked in any case.
    const bool weights = e_gu_->validate_value(true) && e_gs_->validate_value(true);
    const bool form = form_ == nullptr || form_->validate(true);
    if (weights && form) return true;
    for (common::NumericLineEdit* field : {e_gu_, e_gs_}) {
        if (!field->validate_value(false)) {
            field->setFocus();
            field->selectAll();
            break;
        }
    }
    return false;
}

bool SoilMaterialDialog::store_user_points() {
    std::vector<std::array<double, 2>> points;
    try {
        points = user_points_from_table();
        if (points.size() < 2) throw core::ValueError(TOO_FEW_POINTS);
    } catch (const core::ValueError& e) {
        common::warning(this, QString::fromUtf8(USER_PY_TITLE), QString::fromStdString(e.what()));
        return false;
    }
    // Points left as they were stored keep the stored list itself.
    if (built_rows_complete_ && same_points(points, built_rows_) && built_points_value_.is_list()) {
        mat_.params.set("points", built_points_value_);
        return true;
    }
    core::List list;
    list.reserve(points.size());
    for (const auto& [y, p] : points) list.push_back(Value(core::List{Value(y), Value(p)}));
    mat_.params.set("points", Value(std::move(list)));
    return true;
}

std::vector<SoilMaterialDialog::Refusal> SoilMaterialDialog::refusals(bool only_numbers) const {
    std::vector<std::pair<common::NumericLineEdit*, QString>> fields = {{e_gu_, QStringLiteral("γ unsat")},
                                                                       {e_gs_, QStringLiteral("γ sat")}};
    if (form_ != nullptr) {
        for (const std::string& key : form_->keys()) {
            auto* field = qobject_cast<common::NumericLineEdit*>(form_->widget(key));
            if (field == nullptr) continue;
            const QLabel* label = form_->row_label(key);
            QString name = label != nullptr ? label->text() : QString::fromStdString(key);
            if (name.endsWith(u':')) name.chop(1);
            fields.emplace_back(field, name);
        }
    }
    std::vector<Refusal> out;
    for (const auto& [field, name] : fields) {
        // A field that does not apply never blocks.
        if (field == nullptr || !field->isEnabled()) continue;
        if (only_numbers && !field->numeric_value()) continue;
        const QString why = field->refusal_text();
        if (!why.isEmpty()) out.push_back({field, name + QStringLiteral(": ") + why});
    }
    return out;
}

void SoilMaterialDialog::show_refusals() {
    if (lbl_refusal_ == nullptr) return;
    // Said also to a screen reader, which would otherwise hear nothing of a
    // press of OK that did nothing.
    const std::vector<Refusal> refused = refusals();
    QString text;
    if (!refused.empty()) {
        text = QStringLiteral("Not saved. ") + refused.front().text;
        if (!text.endsWith(u'.')) text += u'.';
    }
    if (refused.size() > 1) {
        const qsizetype more = static_cast<qsizetype>(refused.size()) - 1;
        text += more == 1 ? QStringLiteral(" One more field is marked.")
                          : QStringLiteral(" %1 more fields are marked.").arg(more);
    }
    lbl_refusal_->say(text);
}

void SoilMaterialDialog::update_refusals() {
    if (lbl_refusal_ != nullptr && !lbl_refusal_->isHidden()) show_refusals();
}

void SoilMaterialDialog::on_ok() {
    const bool valid = unit_weights_and_form_valid();
    show_refusals();
    if (!valid) return;
    if (mat_.model_key == USER_PY_KEY && !store_user_points()) return;

    const Map edited = edited_form_values();
    Map candidate = mat_.params;
    for (const auto& [key, value] : edited) candidate.set(key, value);
    std::vector<core::soil_models::Finding> zero;
    if (model_known()) zero = core::soil_models::zero_strength_findings(mat_.model_key, candidate, units_);
    if (!zero.empty()) {
        QString text = QStringLiteral("These required values are still zero:\n\n");
        QStringList lines;
        for (const auto& finding : zero) lines << QStringLiteral("  \u2022 ") + QString::fromStdString(finding.second);
        text += lines.join(u'\n');
        text += QStringLiteral("\n\nThe model check will flag layers using this material before analysis. Save anyway?");
        common::MessageRequest request;
        request.kind = common::MessageKind::Warning;
        request.parent = this;
        request.title = QStringLiteral("Incomplete soil data");
        request.text = text;
        request.buttons = QMessageBox::Save | QMessageBox::Cancel;
        request.default_button = QMessageBox::Cancel;
        if (common::show_message(request) != QMessageBox::Save) return;
    }

    if (!e_name_->text().isEmpty()) mat_.name = e_name_->text().toStdString();
    // A unit weight left alone keeps its stored number, kind and all.
    if (e_gu_->text() != origins_.at(e_gu_).text) mat_.gamma_unsat = stored_value(e_gu_).value_or(0.0);
    if (e_gs_->text() != origins_.at(e_gs_).text) mat_.gamma_sat = stored_value(e_gs_).value_or(0.0);
    for (const auto& [key, value] : edited) mat_.params.set(key, value);
    accept();
}

void SoilMaterialDialog::set_swatch(const QString& hex) {
    QColor colour(hex);
    if (!colour.isValid()) colour = QColor(QString::fromUtf8(DEFAULT_SOIL_COLOUR));
    colour_ = colour;
    // The swatch's own border outranks the application's focus rule, so it
    // repeats the focus mark: 2 px, the second taken from the padding so that
    // the swatch keeps its size.
    static const QString focus_ring = QString::fromStdString(drawing::common::light_palette().at("focus_ring"));
    btn_color_->setStyleSheet(QStringLiteral("QPushButton{background:") + colour.name() +
                              QStringLiteral(";border:1px solid #6B6B6B;}QPushButton:focus{border:2px solid ") +
                              focus_ring + QStringLiteral(";padding:1px 9px;}"));
    refresh_preview();
}

void SoilMaterialDialog::choose_colour() {
    QColorDialog chooser(colour_, this);
    chooser.setWindowTitle(QStringLiteral("Soil colour"));
    if (common::dialog_host().exec_dialog(chooser) != QDialog::Accepted) return;
    const QColor picked = chooser.selectedColor().isValid() ? chooser.selectedColor() : chooser.currentColor();
    if (!picked.isValid()) return;
    set_swatch(picked.name());
    // The stored text changes only with the colour: the same colour picked
    // again keeps the spelling the material had.
    if (QColor(QString::fromStdString(mat_.color)) != picked) mat_.color = picked.name().toStdString();
}

void SoilMaterialDialog::refresh_preview() {
    if (preview_plot_ == nullptr) return;
    update_refusals();
    preview_plot_->clear_curve();
    // A parameter outside its field's range would draw a curve OK refuses.
    // (The unit weight's own rule comes below.)
    for (const Refusal& refused : refusals(true)) {
        if (refused.field == e_gu_ || refused.field == e_gs_) continue;
        lbl_preview_state_->setText(QString::fromUtf8(UNAVAILABLE_PREFIX) + refused.text + u'.');
        emit preview_refreshed();
        return;
    }
    PreviewOutcome outcome;
    try {
        const std::optional<double> gamma = stored_value(e_gu_, std::nullopt);
        std::optional<MaterialPlace> place;
        if (placed_in_) {
            const double gamma_sat = stored_value(e_gs_, static_cast<double>(mat_.gamma_sat)).value_or(0.0);
            place = MaterialPlace{&*placed_in_, soil_index_, gamma_sat};
        }
        outcome = build_preview(mat_.model_key, preview_parameters(), gamma, units_, place ? &*place : nullptr);
        if (outcome.has_curve()) {
            preview_plot_->show_curve(outcome.xs, outcome.ys,
                                      QString::fromStdString(core::soil_models::get(mat_.model_key).label), colour_);
        }
    } catch (const std::exception& e) {
        // Typing never meets an error box: what went wrong is told here.
        outcome.note = QString::fromUtf8(UNAVAILABLE_PREFIX) + QString::fromStdString(e.what()) + u'.';
    }
    lbl_preview_state_->setText(outcome.note);
    emit preview_refreshed();
}

}  // namespace kelvara::ui::dialogs::soil_material
