// Inputs of the parameter form that count only under a condition: the
// Piedmont field tests, one of which may give the initial modulus Esi, and
// the enhanced-sand inputs behind their check box.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/soil_physics/piedmont_esi.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/field_tests.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {

namespace {

constexpr const char* TEST_KEY = PIEDMONT_TEST_KEY;
constexpr const char* ESI_KEY = PIEDMONT_ESI_KEY;
constexpr const char* ENHANCED_KEY = "enhanced";

// Enables a field's editor and its label, where the form has them.
void enable_field(form_kit::FieldForm& form, std::string_view key, bool on) {
    const std::string k(key);
    if (QWidget* w = form.widget(k)) w->setEnabled(on);
    if (QLabel* label = form.row_label(k)) label->setEnabled(on);
}

std::string chosen_test(const QComboBox* box) {
    const std::string method = box->currentData().toString().toStdString();
    return method.empty() ? std::string(DIRECT_TEST) : method;
}

}  // namespace

void SoilMaterialDialog::attach_correlation() {
    lbl_korelasi_ = nullptr;
    if (mat_.model_key != "piedmont" || form_ == nullptr) return;
    auto* test = qobject_cast<QComboBox*>(form_->widget(TEST_KEY));
    auto* esi = qobject_cast<QLineEdit*>(form_->widget(ESI_KEY));
    if (test == nullptr || esi == nullptr) return;

    lbl_korelasi_ = new QLabel;
    lbl_korelasi_->setObjectName(QStringLiteral("Caption"));
    lbl_korelasi_->setWordWrap(true);
    par_lay_->addWidget(lbl_korelasi_);

    connect(test, &QComboBox::currentIndexChanged, this, &SoilMaterialDialog::update_correlation);
    for (const PiedmontTest& t : PIEDMONT_TESTS) {
        if (auto* input = qobject_cast<QLineEdit*>(form_->widget(std::string(t.input_key)))) {
            connect(input, &QLineEdit::textChanged, this, &SoilMaterialDialog::update_correlation);
        }
    }
    // textEdited comes from the user's typing only, never from the
    // correlation writing the box.
    connect(esi, &QLineEdit::textEdited, this, &SoilMaterialDialog::esi_typed);
    update_correlation();
}

void SoilMaterialDialog::update_correlation() {
    if (form_ == nullptr || lbl_korelasi_ == nullptr) return;
    auto* test = qobject_cast<QComboBox*>(form_->widget(TEST_KEY));
    auto* esi = qobject_cast<common::NumericLineEdit*>(form_->widget(ESI_KEY));
    if (test == nullptr) return;
    const std::string method = chosen_test(test);
    for (const PiedmontTest& t : PIEDMONT_TESTS) enable_field(*form_, t.input_key, t.test == method);

    const bool correlated = piedmont_test(method) != nullptr;
    // The modulus the analysis will take: from the stored values of the
    // fields left alone, the typed ones of the others.
    const double result = correlated ? core::soil_physics::piedmont_esi_from_params(preview_parameters(), units_) : 0.0;
    if (correlated && esi != nullptr && esi_needs_update(esi->numeric_value(std::nullopt), result)) {
        esi->setText(esi_text(result));
    }
    lbl_korelasi_->setText(correlation_caption(method, result, units_));
    preview_timer_->start();
}

void SoilMaterialDialog::esi_typed() {
    if (form_ == nullptr) return;
    auto* test = qobject_cast<QComboBox*>(form_->widget(TEST_KEY));
    if (test == nullptr || chosen_test(test) == DIRECT_TEST) return;
    const int direct = test->findData(QString::fromUtf8(DIRECT_TEST.data(), static_cast<qsizetype>(DIRECT_TEST.size())));
    if (direct >= 0) test->setCurrentIndex(direct);
}

void SoilMaterialDialog::attach_enhanced() {
    if (form_ == nullptr) return;
    auto* box = qobject_cast<QCheckBox*>(form_->widget(ENHANCED_KEY));
    if (box == nullptr) return;
    connect(box, &QCheckBox::toggled, this, &SoilMaterialDialog::sync_enhanced);
    sync_enhanced();
}

void SoilMaterialDialog::sync_enhanced() {
    if (form_ == nullptr) return;
    auto* box = qobject_cast<QCheckBox*>(form_->widget(ENHANCED_KEY));
    if (box == nullptr) return;
    for (std::string_view key : ENHANCED_INPUTS) enable_field(*form_, key, box->isChecked());
}

}  // namespace kelvara::ui::dialogs::soil_material
