#include "ui/panels/soil_params/soil_params_panel.h"

#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/base/numtext.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "drawing/common/shown_text.h"
#include "ui/common/reflow_row.h"
#include "ui/common/table_look.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/cell_editing.h"
#include "ui/form_kit/field_form.h"
#include "ui/form_kit/field_widgets.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

namespace {

// The summary card: its wrapped lines narrower where the pop-up is narrow,
// so its least height is that of all its lines at the width it has, which
// the pop-up then grows to, or scrolls down to, rather than cut the last
// parameters at the card's foot.
class SummaryCard final : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        QSize least = QLabel::minimumSizeHint();
        if (wordWrap() && width() > 0) least.setHeight(std::max(least.height(), heightForWidth(width())));
        return least;
    }

protected:
    void resizeEvent(QResizeEvent* ev) override {
        QLabel::resizeEvent(ev);
        if (ev->size().width() != ev->oldSize().width()) updateGeometry();
    }
};

QString escaped(const QString& s) {
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
            case '&': out += QStringLiteral("&amp;"); break;
            case '<': out += QStringLiteral("&lt;"); break;
            case '>': out += QStringLiteral("&gt;"); break;
            case '"': out += QStringLiteral("&quot;"); break;
            case '\'': out += QStringLiteral("&#x27;"); break;
            default: out += c;
        }
    }
    return out;
}

QString escaped(const std::string& s) { return escaped(QString::fromStdString(s)); }

}  // namespace

bool soil_material_complete(const core::project::SoilMaterial& m, std::string_view units) {
    if (!(m.gamma_unsat > 0.0) || !(m.gamma_sat > 0.0)) return false;
    // A soil whose inputs give no resistance is as incomplete as one without
    // its strength.
    return core::soil_models::zero_strength_findings(m.model_key, m.params, units).empty() &&
           core::soil_models::zero_resistance_findings(m.model_key, m.params).empty();
}

QString soil_material_preview(const core::Project& project, std::size_t index) {
    const core::project::SoilMaterial& m = project.soils.at(index);
    const std::string& units = project.options.units;
    const core::fieldspec::TypeSpec& model = core::soil_models::get(m.model_key);
    const QString chip = QColor(drawing::common::soil_color(m.color, static_cast<long long>(index))).name();
    const QString uw = QString::fromStdString(core::units::u(units, "unit_weight_soil"));
    const auto weight = [&](double v) {
        return drawing::common::fmt_num(core::units::to_display(units, "unit_weight_soil", v)) + QStringLiteral(" ") + uw;
    };
    QStringList lines;
    // A name far longer than the card is wide would wrap into thousands of
    // lines: the card shows its beginning.
    const QString name = escaped(drawing::common::shown_text(std::string_view(m.name)));
    lines << QStringLiteral("<b>") + name + QStringLiteral("</b>&nbsp;&nbsp;<span style='background:") +
                 chip + QStringLiteral(";border:1px solid #6B6B6B;'>&nbsp;&nbsp;&nbsp;</span>");
    lines << escaped(model.label);
    lines << QStringLiteral("<br><b>Unit weights</b>");
    lines << QString::fromUtf8("\u03B3 unsat: ") + weight(m.gamma_unsat);
    lines << QString::fromUtf8("\u03B3 sat: ") + weight(m.gamma_sat);
    if (!model.fields.empty()) lines << QStringLiteral("<br><b>Model parameters</b>");
    const std::vector<std::string>& zeros = core::soil_models::default_zero_fields(m.model_key);
    for (const core::fieldspec::FieldSpec& f : model.fields) {
        const core::Value* raw = m.params.get(f.key);
        const bool zero_default = raw != nullptr && std::find(zeros.begin(), zeros.end(), f.key) != zeros.end() &&
                                  (raw->is_number() || raw->is_bool()) && !(raw->to_double() > 0.0);
        if (zero_default) {
            lines << escaped(f.label) + QString::fromUtf8(": 0 \u2192 default");
            continue;
        }
        std::string value;
        if (raw == nullptr) {
            value = "\u2014";
        } else if (raw->is_number() || raw->is_bool()) {
            value = drawing::common::fmt_num(core::units::to_display(units, f.unit, core::Value(raw->to_double()))).toStdString();
        } else if (raw->is_text()) {
            value = raw->as_text();
        } else {
            value = core::repr(*raw);
        }
        const QString suffix = form_kit::unit_suffix(units, f.unit);
        if (!suffix.isEmpty()) value += " " + suffix.toStdString();
        lines << escaped(f.label) + QStringLiteral(": ") + escaped(value);
    }
    return lines.join(QStringLiteral("<br>"));
}

SoilParamsPanel::SoilParamsPanel(PanelHost& host) : StepPanel(Step::soil_params, host) {}

QWidget* SoilParamsPanel::build() {
    auto* panel = new QWidget;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    outer->addWidget(form_kit::section_header(
        QStringLiteral("Soil Parameters"),
        QStringLiteral("Define soil materials (p-y model + TOTAL unit weight + model parameters). Parameters shown "
                       "depend on the selected p-y model.")));
    // The card beside the table, or under it on a screen too narrow for
    // both, where beside it the card was pushed past the pop-up's edge.
    auto* body = new common::ReflowRow(panel);
    QBoxLayout* body_lay = body->row();
    body_lay->setContentsMargins(12, 4, 12, 8);
    body_lay->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, void (SoilParamsPanel::*)()> actions[] = {
        {ADD_SOIL, &SoilParamsPanel::add_material},
        {EDIT_SOIL, &SoilParamsPanel::edit_material},
        {DELETE_SOIL, &SoilParamsPanel::delete_material},
    };
    for (const auto& [text, named_action] : actions) {
        const auto action = named_action;
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setMinimumWidth(90);
        QObject::connect(b, &QPushButton::clicked, b, [this, action] { (this->*action)(); });
        buttons->addWidget(b);
        buttons_[text] = b;
    }
    buttons->addStretch(1);
    left->addLayout(buttons);
    auto* box = new QGroupBox(QStringLiteral("Soil Materials"));
    auto* box_lay = new QVBoxLayout(box);
    box_lay->setContentsMargins(8, 6, 8, 8);
    table_ = new QTableWidget(0, 5);
    table_->setHorizontalHeaderLabels({QStringLiteral("No"), QString(), QStringLiteral("Name"),
                                       QStringLiteral("p-y Model"), QStringLiteral("Status")});
    // The colour column shows only a chip; a screen reader still says what it is.
    table_->horizontalHeaderItem(1)->setData(Qt::AccessibleTextRole, QStringLiteral("Colour"));
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_DATA);
    common::keep_table_empty_mark(table_);
    table_->horizontalHeader()->setStretchLastSection(false);
    const int widths[] = {40, 28, 140, 172, 88};
    for (int c = 0; c < 5; ++c) table_->setColumnWidth(c, widths[c]);
    table_->setMaximumWidth(520);
    form_kit::CellEditing::install(table_);
    QObject::connect(table_, &QTableWidget::doubleClicked, table_, [this](const QModelIndex&) { edit_material(); });
    QObject::connect(table_, &QTableWidget::itemSelectionChanged, table_, [this] {
        fill_preview();
        update_actions();
    });
    box_lay->addWidget(table_);
    left->addWidget(box);
    left->addStretch(1);
    body_lay->addLayout(left, 1);
    preview_ = new SummaryCard(QString::fromLatin1(SOIL_PREVIEW_HINT));
    preview_->setObjectName(QStringLiteral("ResultCard"));
    preview_->setWordWrap(true);
    preview_->setAlignment(Qt::AlignTop);
    // Beside a table as wide as its soils' names, on a screen a little
    // narrow for both the card wraps its lines narrower rather than be
    // pushed past the pop-up's right edge, where a value reads as its
    // first digits.
    preview_->setMinimumWidth(150);
    preview_->setMaximumWidth(310);
    body_lay->addWidget(preview_);
    outer->addWidget(body, 1);
    return panel;
}

void SoilParamsPanel::fill() {
    if (table_ == nullptr) return;
    const core::Project& p = document().project();
    const drawing::common::Palette& pal = drawing::common::light_palette();
    table_->setRowCount(static_cast<int>(p.soils.size()));
    for (std::size_t i = 0; i < p.soils.size(); ++i) {
        const core::project::SoilMaterial& m = p.soils[i];
        const int row = static_cast<int>(i);
        auto* no = new QTableWidgetItem(QString::number(row + 1));
        no->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, 0, no);
        auto* chip = new QTableWidgetItem(QString());
        const QColor colour(drawing::common::soil_color(m.color, static_cast<long long>(i)));
        chip->setBackground(colour);
        chip->setData(Qt::AccessibleTextRole, colour.name());
        table_->setItem(row, 1, chip);
        // A name longer than any column shows its beginning, and the column
        // is fitted to that; a screen reader still reads it whole.
        auto* name = new QTableWidgetItem(drawing::common::shown_text(std::string_view(m.name)));
        if (drawing::common::cut_when_shown(m.name)) name->setData(Qt::AccessibleTextRole, QString::fromStdString(m.name));
        table_->setItem(row, 2, name);
        table_->setItem(row, 3, new QTableWidgetItem(QString::fromStdString(core::soil_models::get(m.model_key).label)));
        const bool ok = soil_material_complete(m, p.options.units);
        auto* status = new QTableWidgetItem(ok ? QStringLiteral("OK") : QStringLiteral("Incomplete"));
        status->setForeground(QColor(QString::fromStdString(pal.at(ok ? "success" : "warning"))));
        status->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, 4, status);
    }
    host().fit_table(table_);
    // The names' column as wide as its title and its names need, not its
    // first width: kept at that beside the long name of a model, the table
    // came out a few pixels wider than a laptop's screen at twice the scale
    // leaves the pop-up, which then scrolled sideways.
    table_->setColumnWidth(2, table_->horizontalHeader()->sectionSizeHint(2));
    common::fit_columns_to_texts(*table_, {2, 3});
    fill_preview();
    update_actions();
}

int SoilParamsPanel::selected_row() const {
    const int r = table_ != nullptr ? table_->currentRow() : -1;
    return r >= 0 && r < static_cast<int>(document().project().soils.size()) ? r : -1;
}

void SoilParamsPanel::fill_preview() {
    if (preview_ == nullptr) return;
    const int r = selected_row();
    const core::project::SoilMaterial* m = r < 0 ? nullptr : &document().project().soils[static_cast<std::size_t>(r)];
    const QString card = m == nullptr ? QString::fromLatin1(SOIL_PREVIEW_HINT)
                                      : soil_material_preview(document().project(), static_cast<std::size_t>(r));
    preview_->setText(card);
    // A screen reader reads the card's text; a name the card shows only the
    // beginning of is read whole, then the rest of the card.
    if (m != nullptr && drawing::common::cut_when_shown(m->name)) {
        preview_->setAccessibleName(QString::fromStdString(m->name));
        preview_->setAccessibleDescription(QTextDocumentFragment::fromHtml(card).toPlainText());
    } else {
        preview_->setAccessibleName(QString());
        preview_->setAccessibleDescription(QString());
    }
}

void SoilParamsPanel::update_actions() {
    if (buttons_.empty()) return;
    const bool current = table_->currentRow() >= 0;
    buttons_[EDIT_SOIL]->setEnabled(current);
    buttons_[DELETE_SOIL]->setEnabled(current && document().project().soils.size() > 1);
}

QPushButton* SoilParamsPanel::button(const char* text) const {
    const auto it = buttons_.find(text);
    return it != buttons_.end() ? it->second : nullptr;
}

drawing::canvas::DrawOutput SoilParamsPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    return host().draw_model(scene, in);
}

}  // namespace kelvara::ui::panels
