/*
 * Builds the form for the project's title, company and description and keeps it in step with the
 * project. build() makes the widgets and sets how each commits, and fill() copies the stored
 * record into them, so build() has to come first. The two single-line fields go through bind_text
 * with a getter and a setter, while the description commits through on_commit when it loses the
 * focus and is stored as notes.
 */
#include "ui/panels/project_info/project_info_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/document/project_document.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::panels {

void DescriptionEdit::focusOutEvent(QFocusEvent* event) {
    // The base handling first: it closes a completer and clears the selection.
    QPlainTextEdit::focusOutEvent(event);
    // A box with no handler set just loses the focus, since calling an empty std::function would
    // throw.
    if (on_commit) on_commit();
}

ProjectInfoPanel::ProjectInfoPanel(PanelHost& host) : StepPanel(Step::project, host) {}

QWidget* ProjectInfoPanel::build() {
    auto* panel = new QWidget;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    outer->addWidget(form_kit::section_header(
        QStringLiteral("Project Information"),
        QString::fromUtf8("Identify this project (optional \u2014 written to the output report).")));
    auto* body = new QWidget(panel);
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(8);
    auto [box, box_lay] = group_box(QStringLiteral("Project"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(7);
    grid->setColumnStretch(1, 1);

    title_ = new QLineEdit;
    title_->setMinimumWidth(280);
    bind_text(title_, [](const core::Project& p) { return p.info.title; },
              [](core::Project& p, const std::string& t) { p.info.title = t; });
    company_ = new QLineEdit;
    company_->setMinimumWidth(280);
    bind_text(company_, [](const core::Project& p) { return p.info.company; },
              [](core::Project& p, const std::string& t) { p.info.company = t; });
    description_ = new DescriptionEdit;
    description_->setFixedHeight(74);
    description_->on_commit = [this] { commit_description(); };

    const QString captions[] = {QStringLiteral("Title"), QStringLiteral("Company"), QStringLiteral("Description")};
    QWidget* fields[] = {title_, company_, description_};
    // Captions and fields are paired by index, so a new row needs an entry at the same place in
    // both arrays and a higher bound here.
    for (int r = 0; r < 3; ++r) {
        auto* caption = new QLabel(captions[r] + QStringLiteral(":"));
        caption->setObjectName(QStringLiteral("FieldLabel"));
        // The description box is 74 pixels high, so its caption sits level with the first line
        // rather than halfway down.
        caption->setAlignment(Qt::AlignRight | (r == 2 ? Qt::AlignTop : Qt::AlignVCenter));
        grid->addWidget(caption, r, 0);
        grid->addWidget(fields[r], r, 1);
    }
    box_lay->addLayout(grid);
    lay->addWidget(box);
    lay->addStretch(1);
    outer->addWidget(body, 1);
    return panel;
}

void ProjectInfoPanel::commit_description() {
    // A focus loss during a fill or a restore is no edit by the user: the box may still hold the
    // old text, which would overwrite the project's newer value.
    if (document().filling() || document().restoring()) return;
    const std::string text = description_->toPlainText().toStdString();
    // Tabbing through the box without typing makes no edit.
    if (document().project().info.notes == text) return;
    edit([&text](core::Project& p) { p.info.notes = text; }, Then::nothing);
}

void ProjectInfoPanel::fill() {
    // build() sets the three fields together, so one null test covers them all.
    if (title_ == nullptr) return;
    const core::ProjectInfo& info = document().project().info;
    // setText leaves the cursor at the end, which scrolls the start of a
    // long title out of a field it does not fit.
    title_->setText(QString::fromStdString(info.title));
    title_->setCursorPosition(0);
    company_->setText(QString::fromStdString(info.company));
    company_->setCursorPosition(0);
    description_->setPlainText(QString::fromStdString(info.notes));
}

}  // namespace kelvara::ui::panels
