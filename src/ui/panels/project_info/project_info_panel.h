// The Project Information step: the title, company and description that
// the report prints, edited on the panel itself, each committed field one
// edit of the project's information record.
#pragma once

#include <functional>

#include <QPlainTextEdit>

#include "ui/panels/base/step_panel.h"

class QLineEdit;

namespace kelvara::ui::panels {

// A multi-line box that commits when it loses the focus: it has no
// finished-editing signal, and Enter types a line break.
class DescriptionEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> on_commit;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

class ProjectInfoPanel : public StepPanel {
public:
    explicit ProjectInfoPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;

    QLineEdit* title_edit() const { return title_; }
    QLineEdit* company_edit() const { return company_; }
    DescriptionEdit* description_edit() const { return description_; }

private:
    void commit_description();

    QLineEdit* title_ = nullptr;
    QLineEdit* company_ = nullptr;
    DescriptionEdit* description_ = nullptr;
};

}  // namespace kelvara::ui::panels
