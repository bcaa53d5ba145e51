/*
 * Builds a column of action buttons and a set of result labels, and keeps pointers to the labels
 * so that later refreshes only change their text. The figures come from the dialog's section
 * parameters, not from the form, so a change must reach d_.sec_ before refresh() can show it.
 * build() also hands refresh() to the dialog as a hook. forget() drops the pointers along with the
 * tabs, and until the next build() a refresh does nothing.
 */
#include "ui/dialogs/section_editor/prestress_box.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "drawing/common/number_text.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using core::Value;

namespace {

using drawing::common::qtext;

}  // namespace

QWidget* PrestressBox::build() {
    auto* box = new QGroupBox(QStringLiteral("Prestress Force and Stress"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);
    // Returns the new button so that the caller can name it or keep it. The dialog is the context
    // object, so the connection ends with it.
    auto add_button = [&](const QString& text, auto action) {
        auto* button = new QPushButton(text);
        QObject::connect(button, &QPushButton::clicked, &d_, action);
        column->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };
    add_button(QStringLiteral("Update Prestress Force and Stress"), [this] { refresh(); })
        ->setObjectName(QStringLiteral("PrimaryButton"));
    add_button(QStringLiteral("Compute 70% Prestress Force and Stress"), [this] { compute_70(); });
    add_button(QStringLiteral("View Advice on Prestressing"), [this] {
        d_.info(QStringLiteral("Advice on Prestressing"),
                QString::fromUtf8("Fraction of loss of prestress is typically 0.10\u20130.20; obtain from the pile "
                                  "supplier. Prestress after losses should fall within 600\u20131200 psi "
                                  "(4.14\u20138.27 MPa)."));
    });
    edit_button_ = add_button(QStringLiteral("Edit Strand Sizes and Positions"), [this] { go_to_strand_tab(); });

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(3);
    labels_.clear();
    // The second text of a pair is the key under which refresh() and value_label() find the label;
    // the keys here and there must agree.
    const std::pair<const char*, const char*> rows[] = {{"70% Breaking Force/Strand =", "brk"},
                                                        {"70% Prestressing Force =", "force"},
                                                        {"Effective Force After Losses =", "eff"},
                                                        {"Prestress After Losses =", "stress"}};
    for (const auto& [text, key] : rows) {
        auto* value = new QLabel(QString::fromUtf8("\u2014"));
        value->setObjectName(QStringLiteral("Caption"));
        form->addRow(QString::fromUtf8(text), value);
        labels_[key] = value;
    }
    status_ = new QLabel;
    form->addRow(QStringLiteral("Status:"), status_);
    column->addLayout(form);
    // The hook captures this object and no widget, so a call after forget() ends at the empty-map
    // test in refresh().
    d_.ps_refresh_ = [this] { refresh(); };
    refresh();
    return box;
}

void PrestressBox::forget() {
    labels_.clear();
    status_ = nullptr;
    edit_button_ = nullptr;
}

// Gives null for an unknown key and when no box is built.
QLabel* PrestressBox::value_label(const std::string& key) const {
    const auto it = labels_.find(key);
    return it != labels_.end() ? it->second : nullptr;
}

void PrestressBox::refresh() {
    // An empty map stands for "no box". status_ is set and cleared along with the labels, so this
    // one test covers it too.
    if (labels_.empty()) return;
    const PrestressUnits& u = prestress_units(d_.units_);
    const PrestressFigures f = prestress_figures(d_.sec_, d_.units_);
    const QString force_unit = QStringLiteral(" ") + qtext(u.force);
    labels_["brk"]->setText(drawing::common::fmt_num(f.breaking_70, ".0f") + force_unit);
    labels_["force"]->setText(drawing::common::fmt_num(f.force, ".0f") + force_unit);
    labels_["eff"]->setText(drawing::common::fmt_num(f.effective, ".0f") + force_unit);
    labels_["stress"]->setText(drawing::common::fmt_num(f.stress, ".1f") + QStringLiteral(" ") + qtext(u.stress));
    status_->setText(QString::fromStdString(f.status));
    // An empty colour clears the style sheet; otherwise the colour of an earlier verdict would
    // stay on the new text.
    status_->setStyleSheet(f.colour.empty() ? QString()
                                            : QString::fromStdString("color:" + f.colour + ";font-weight:600;"));
}

void PrestressBox::compute_70() {
    const double force = seventy_percent_force(d_.sec_, d_.units_);
    // The parameters come first because refresh() computes from them; the forms get the same
    // number so that the field does not go on showing the old force.
    d_.sec_.params.set("ps_force", Value(force));
    for (form_kit::FieldForm* form : d_.access_.forms())
        if (d_.access_.has(*form, "ps_force")) d_.access_.set_in(*form, "ps_force", Value(force));
    refresh();
}

void PrestressBox::go_to_strand_tab() {
    for (int i = 0; i < d_.opt_tabs_->count(); ++i) {
        // The tab is found by its caption: the first one containing "Strand" is taken, and with
        // none the current tab stays. A new caption must keep that word.
        if (d_.opt_tabs_->tabText(i).contains(QStringLiteral("Strand"))) {
            d_.opt_tabs_->setCurrentIndex(i);
            return;
        }
    }
}

void PrestressBox::show_edit_button(bool visible) {
    if (edit_button_ != nullptr) edit_button_->setVisible(visible);
}

}  // namespace kelvara::ui::dialogs::section_editor
