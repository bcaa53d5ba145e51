// The frame of the soil material dialog: its widget tree, the numeric
// fields that give their stored values back exactly, and the model switch.
#include "ui/dialogs/soil_material/soil_material_dialog.h"

#include <algorithm>

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "core/soil_models/registry.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/form_kit/field_form.h"
#include "drawing/common/qt_text.h"
#include "ui/py_preview/py_preview_chart.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::soil_material {

using core::Map;
using core::Value;

namespace {

using drawing::common::qtext;

constexpr int SIDE_BY_SIDE_LEAST_HEIGHT = 560;

QString suffix(const std::string& units, std::string_view quantity) { return qtext(core::units::u(units, quantity)); }

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Caption"));
    label->setWordWrap(true);
    return label;
}

}  // namespace

SoilMaterialDialog::SoilMaterialDialog(const core::project::Project& project,
                                       const core::project::SoilMaterial& material, QWidget* parent, Options options)
    : QDialog(parent),
      units_(project.options.units),
      placed_in_(options.soil_index && *options.soil_index < project.soils.size()
                     ? std::optional<core::project::Project>(project)
                     : std::nullopt),
      soil_index_(options.soil_index.value_or(0)),
      original_(material),
      mat_(material),
      make_plot_(options.make_plot ? std::move(options.make_plot)
                                   : PyPreviewPlotFactory(py_preview::make_py_preview_chart)) {
    setWindowTitle(QStringLiteral("Soil Material"));
    setObjectName(QStringLiteral("DialogBody"));
    resize(1050, 620);
    setMinimumSize(900, SIDE_BY_SIDE_LEAST_HEIGHT);

    build_frame(mat_.color.empty() ? QString::fromUtf8(DEFAULT_SOIL_COLOUR) : qtext(mat_.color));

    preview_timer_ = new QTimer(this);
    preview_timer_->setSingleShot(true);
    preview_timer_->setInterval(PREVIEW_DELAY_MS);
    connect(preview_timer_, &QTimer::timeout, this, &SoilMaterialDialog::refresh_preview);

    build_params();

    connect(e_gu_, &QLineEdit::editingFinished, this, &SoilMaterialDialog::refresh_preview);
    connect(e_gu_, &QLineEdit::textChanged, preview_timer_, qOverload<>(&QTimer::start));
    // Below the water table the run's defaults read the saturated weight,
    // which the note then gives.
    if (placed_in_) {
        connect(e_gs_, &QLineEdit::editingFinished, this, &SoilMaterialDialog::refresh_preview);
        connect(e_gs_, &QLineEdit::textChanged, preview_timer_, qOverload<>(&QTimer::start));
    }
    for (QLineEdit* weight : {static_cast<QLineEdit*>(e_gu_), static_cast<QLineEdit*>(e_gs_)}) {
        connect(weight, &QLineEdit::textChanged, this, &SoilMaterialDialog::update_refusals);
    }

    refresh_preview();

    e_name_->setText(qtext(mat_.name));
    stack_where_narrow();
}

void SoilMaterialDialog::stack_where_narrow() {
    // Side by side on 1280 px scaled by 1.5 the dialog would scroll both
    // ways, the preview's axis and note cut at the edge of the view; one
    // above the other it scrolls down only. It stays stacked once stacked:
    // a model switch does not rearrange the dialog under the person.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr || body_->direction() == QBoxLayout::TopToBottom) return;
    const QMargins frame = window_keeper::expected_frame_margins(*this);
    const int room = window_keeper::screen_free_area(*screen).width() - frame.left() - frame.right() -
                     window_keeper::scroll_bar_width(*this);
    if (layout()->totalMinimumSize().width() <= room) return;
    body_->setDirection(QBoxLayout::TopToBottom);
    // One above the other the content is taller than the least height set
    // for the two side by side: the layout's least height rules from here.
    setMinimumSize(minimumWidth(), 0);
}

bool SoilMaterialDialog::content_in_place() const { return body_ != nullptr && body_->parentWidget() == this; }

void SoilMaterialDialog::hold_content_heights() {
    // Qt's least size of a layout counts each wrapped note at its widest,
    // on one line: at the width they are given, the parameters and the
    // preview need more, and the dialog would be drawn with its fields
    // squeezed and the chart over its note. Each is held at its least
    // height for its width, which the dialog's least size then counts, so
    // that a short screen scrolls it. Once the content is in a scroll area
    // the area lays it out.
    if (!content_in_place()) return;
    for (int i = 0; i < body_->count(); ++i) {
        QWidget* part = body_->itemAt(i)->widget();
        if (part == nullptr || part->layout() == nullptr || !part->layout()->hasHeightForWidth()) continue;
        const int need = part->layout()->totalMinimumHeightForWidth(part->width());
        if (need != part->minimumHeight()) part->setMinimumHeight(need);
    }
}

bool SoilMaterialDialog::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::LayoutRequest) hold_content_heights();
    return handled;
}

void SoilMaterialDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    hold_content_heights();
}

SoilMaterialDialog::~SoilMaterialDialog() {
    // A child going away may still report an edit (a field that had the
    // focus finishes its edit when the dialog hides). Everything they report
    // is ignored from here on, and they go now, while the dialog's own
    // state still exists, rather than from the base class afterwards.
    preview_plot_ = nullptr;
    lbl_refusal_ = nullptr;
    form_ = nullptr;
    user_table_ = nullptr;
    lbl_korelasi_ = nullptr;
    hide();
    while (!children().isEmpty()) delete children().constFirst();
}

void SoilMaterialDialog::build_frame(const QString& colour) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 10);
    root->setSpacing(10);
    auto* body = new QHBoxLayout;
    body_ = body;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    root->addLayout(body, 1);

    auto* left_widget = new QWidget;
    auto* left = new QVBoxLayout(left_widget);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(10);
    body->addWidget(left_widget, 4);

    left->addWidget(build_identity_box(colour));

    gb_par_ = new QGroupBox(QStringLiteral("Soil Parameters"));
    par_lay_ = new QVBoxLayout(gb_par_);
    par_lay_->setContentsMargins(8, 10, 8, 8);
    left->addWidget(gb_par_);
    left->addStretch(1);

    PyPreviewPlot* plot = nullptr;
    body->addWidget(build_preview_box(plot), 6);

    auto* foot = new QHBoxLayout;
    QDialogButtonBox* buttons = build_foot(foot);
    root->addLayout(foot);

    connect(btn_color_, &QPushButton::clicked, this, &SoilMaterialDialog::choose_colour);
    connect(cb_model_, &QComboBox::currentTextChanged, cb_model_, &QComboBox::setToolTip);
    connect(cb_model_, &QComboBox::currentIndexChanged, this, &SoilMaterialDialog::model_changed);
    connect(buttons, &QDialogButtonBox::accepted, this, &SoilMaterialDialog::on_ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &SoilMaterialDialog::reject);

    // Made last, so that nothing above draws into a half-built dialog.
    preview_plot_ = plot;
}

QGroupBox* SoilMaterialDialog::build_identity_box(const QString& colour) {
    auto* identity = new QGroupBox(QStringLiteral("Material && p-y Curve Model"));
    auto* form = new QFormLayout(identity);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    // A name may be far longer than the field shows (a soil named by
    // 100,000 characters): the field lays out only what it shows.
    const QString name = qtext(mat_.name);
    e_name_ = new common::LongLineEdit;
    e_name_->setMinimumWidth(240);
    e_name_->setMaximumWidth(320);
    e_name_->setMaxLength(std::max<int>(64, static_cast<int>(name.size())));
    form->addRow(QStringLiteral("Name:"), e_name_);

    auto* colour_row = new QWidget;
    auto* colour_lay = new QHBoxLayout(colour_row);
    colour_lay->setContentsMargins(0, 0, 0, 0);
    colour_lay->setSpacing(6);
    btn_color_ = new QPushButton;
    btn_color_->setFixedSize(60, 23);
    btn_color_->setCursor(Qt::PointingHandCursor);
    btn_color_->setToolTip(QStringLiteral("Click to choose the fill colour used on the canvas"));
    btn_color_->setAccessibleName(QStringLiteral("Colour"));
    colour_lay->addWidget(btn_color_);
    colour_lay->addStretch();
    form->addRow(QStringLiteral("Colour:"), colour_row);
    set_swatch(colour);

    form->addRow(QStringLiteral("p-y Curve Model:"), build_model_choice());

    const QString weight = suffix(units_, "unit_weight_soil");
    e_gu_ = number_field(mat_.gamma_unsat.to_value(), "unit_weight_soil");
    form->addRow(QStringLiteral("γ unsat (") + weight + QStringLiteral("):"), e_gu_);
    e_gs_ = number_field(mat_.gamma_sat.to_value(), "unit_weight_soil");
    form->addRow(QStringLiteral("γ sat (") + weight + QStringLiteral("):"), e_gs_);
    form->addRow(QString(), caption(QStringLiteral("Enter total unit weight. Effective submerged weight is derived "
                                                   "automatically from the project water table.")));
    return identity;
}

QComboBox* SoilMaterialDialog::build_model_choice() {
    cb_model_ = new QComboBox;
    for (const auto& [key, label] : core::soil_models::labels()) cb_model_->addItem(qtext(label), qtext(key));
    const int at = cb_model_->findData(qtext(mat_.model_key));
    if (at >= 0) {
        cb_model_->setCurrentIndex(at);
    } else {
        // A model this version does not know (a file from a newer one) gets
        // an item of its own: the combo shows what the material holds, and
        // every listed model can be chosen instead.
        cb_model_->addItem(qtext(mat_.model_key) + QStringLiteral(" (not available in this version)"),
                           qtext(mat_.model_key));
        cb_model_->setCurrentIndex(cb_model_->count() - 1);
    }
    cb_model_->setMinimumWidth(260);
    cb_model_->setMaximumWidth(360);
    // Every model's name whole, the longest too ("Stiff Clay without Free
    // Water (Reese)"), whichever is chosen.
    form_kit::widen_to_choices(*cb_model_);
    cb_model_->setToolTip(cb_model_->currentText());
    return cb_model_;
}

QGroupBox* SoilMaterialDialog::build_preview_box(PyPreviewPlot*& plot) {
    auto* preview_box = new QGroupBox(QStringLiteral("p-y Curve Preview"));
    preview_box->setMinimumWidth(455);
    auto* preview_lay = new QVBoxLayout(preview_box);
    preview_lay->setContentsMargins(9, 11, 9, 8);
    preview_lay->setSpacing(7);
    plot = make_plot_(preview_box);
    plot->set_axis_labels(QStringLiteral("Pile deflection, y (") + suffix(units_, "length_small") + u')',
                          QStringLiteral("Soil resistance, p (") + suffix(units_, "p") + u')');
    plot->setMinimumSize(430, 350);
    preview_lay->addWidget(plot, 1);
    lbl_preview_state_ = caption(QString());
    lbl_preview_state_->setMinimumHeight(30);
    preview_lay->addWidget(lbl_preview_state_);
    return preview_box;
}

QDialogButtonBox* SoilMaterialDialog::build_foot(QHBoxLayout* foot) {
    foot->setSpacing(10);
    // Beside OK, where a person looks when it does nothing.
    lbl_refusal_ = new form_kit::RefusalLine;
    foot->addWidget(lbl_refusal_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    foot->addWidget(buttons, 0, Qt::AlignRight | Qt::AlignVCenter);
    return buttons;
}

common::NumericLineEdit* SoilMaterialDialog::number_field(const Value& v, const std::string& quantity) {
    Value shown = v;
    if (!quantity.empty() && v.is_number()) shown = core::units::to_display(units_, quantity, v);
    QString text;
    if (!shown.is_none() && !(shown.is_text() && shown.as_text().empty())) text = drawing::common::fmt_num(shown);
    auto* field = new common::NumericLineEdit(text, nullptr, 0.000001, std::nullopt, false);
    field->setMaximumWidth(110);
    origins_[field] = NumberOrigin{text, v, quantity};
    return field;
}

std::optional<double> SoilMaterialDialog::stored_value(const common::NumericLineEdit* field,
                                                       std::optional<double> fallback) const {
    const auto it = origins_.find(field);
    const NumberOrigin* origin = it != origins_.end() ? &it->second : nullptr;
    const bool scaled = origin != nullptr && !origin->quantity.empty();
    // Untouched: the stored number itself, never a conversion of the six
    // digits on screen.
    if (scaled && field->text() == origin->text && origin->value.is_number()) {
        try {
            return origin->value.to_double();
        } catch (const core::Error&) {
            // An integer beyond the range of a double: read as typed.
        }
    }
    const std::optional<double> typed = field->numeric_value(fallback);
    if (!scaled || !typed) return typed;
    return core::units::from_display(units_, origin->quantity, *typed);
}

bool SoilMaterialDialog::model_known() const { return core::soil_models::law(mat_.model_key) != nullptr; }

void SoilMaterialDialog::model_changed() {
    const std::string key = cb_model_->currentData().toString().toStdString();
    if (key != mat_.model_key) {
        if (!params_by_model_) params_by_model_.emplace();
        if (mat_.model_key == USER_PY_KEY) sync_user_points();
        (*params_by_model_)[mat_.model_key] = mat_.params;
        mat_.model_key = key;
        const auto kept = params_by_model_->find(key);
        if (kept != params_by_model_->end() && !kept->second.empty()) {
            mat_.params = kept->second;
        } else {
            mat_.params = core::soil_models::default_params(key);
        }
    }
    build_params();
    stack_where_narrow();
    refresh_preview();
}

}  // namespace kelvara::ui::dialogs::soil_material
