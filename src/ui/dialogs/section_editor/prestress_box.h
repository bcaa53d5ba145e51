// The "Prestress Force and Stress" box under the prestressing fields: it
// fills the force with 70 % of the breaking force of all strands on request,
// shows the breaking force of one strand, the force before and after
// losses and the prestress on the gross concrete section, and judges that
// prestress against the advice band.
#pragma once

#include <map>
#include <string>

class QLabel;
class QPushButton;
class QWidget;

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class PrestressBox {
public:
    explicit PrestressBox(SectionEditorDialog& dialog) : d_(dialog) {}

    // Builds the box (once per build of the tabs of a prestressed type).
    QWidget* build();
    // The labels of the last box go with its tabs.
    void forget();

    void refresh();
    void compute_70();
    void go_to_strand_tab();
    void show_edit_button(bool visible);

    QLabel* value_label(const std::string& key) const;
    QLabel* status_label() const { return status_; }

private:
    SectionEditorDialog& d_;
    std::map<std::string, QLabel*> labels_;
    QLabel* status_ = nullptr;
    QPushButton* edit_button_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::section_editor
