// One data step's panel: the form in the step's pop-up, owning its widgets.
// The window makes one panel per step from its step table, calls build()
// once, places the widget it returns in the step's pop-up, and afterwards
// calls the other members when the project is refilled, the step is
// shown, the canvas is drawn, the pop-up opens or hides, the analysis mode
// changes, or new results arrive. A panel reads no other
// panel and changes the project only through edit(); its forms are the form
// kit's data tables and field forms.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "core/project/records.h"
#include "drawing/canvas/draw_input.h"
#include "ui/common/steps.h"
#include "ui/form_kit/data_table.h"

class QComboBox;
class QGraphicsScene;
class QGroupBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace kelvara::ui::common {
class NumericLineEdit;
}

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::panels {

class PanelHost;
using common::Step;

class StepPanel {
public:
    StepPanel(Step step, PanelHost& host);
    virtual ~StepPanel();
    StepPanel(const StepPanel&) = delete;
    StepPanel& operator=(const StepPanel&) = delete;

    Step step() const { return step_; }

    // Builds the panel's widgets under one widget, which the window takes
    // for the step's pop-up. Called once, right after the panel is made.
    virtual QWidget* build() = 0;
    // Brings the widgets in line with the project. The document's filling
    // guard is up meanwhile, so the widgets' echoes make no edit.
    virtual void fill() {}
    // The step became the active one.
    virtual void show() {}
    // Whether the step has a picture of its own on the canvas; the window
    // draws the model for a step without one.
    virtual bool has_drawing() const { return false; }
    // Whether the step's picture is the model's, drawn from the window's
    // inputs alone (its draw hands them on unchanged): two such steps show
    // the same picture, and the canvas need not be drawn anew between them.
    virtual bool draws_the_model() const { return !has_drawing(); }
    // Draws the step's picture onto scene from the window's const inputs
    // (a canvas scene builder), and hands back what the view is to do,
    // which the window applies.
    virtual drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in);
    // The step's pop-up has just been opened, or hidden.
    virtual void popup_opened() {}
    virtual void popup_hidden() {}
    // Applies the analysis mode's gates to the panel's own parts.
    virtual void apply_mode_gates() {}
    // The results changed under the panel (a run finished, a pop-up's
    // Cancel brought them back): a panel that shows them shows them anew.
    virtual void refresh_results() {}

    // The text a field bound by bind_text or bind_number shows of project p
    // (its stored value as the field shows it); none for any other box.
    std::optional<QString> bound_text(const QLineEdit* box, const core::Project& p) const;

protected:
    PanelHost& host() const { return host_; }
    document::ProjectDocument& document() const;

    // What the window does after an edit.
    enum class Then {
        redraw,   // draws the canvas again
        refill,   // refills every panel (and draws)
        nothing,  // the canvas does not show what changed
    };
    // The one way a panel changes the project: the document's edit entry
    // (undo snapshot, the change, the modified mark that drops the
    // results), then the window's redraw or refill. False, and nothing
    // done, while the document is filling or restoring.
    bool edit(const std::function<void(core::Project&)>& change, Then then = Then::redraw);
    // The options of a form-kit data table over rows of the project: each
    // accepted edit of the table is the same edit entry in two halves, the
    // undo snapshot before the table writes the rows and the modified mark
    // with the window's redraw after. A form-kit field form reports its
    // edits through its change callback, in which the panel calls edit().
    form_kit::DataTableOptions table_options(QWidget* parent = nullptr) const;
    // A form-kit table over rows of the project, wired as table_options
    // says, registered for re-titling when the unit system changes, and
    // sized to its rows unless stretch_rows. pre_commit runs first in each
    // commit (a panel that writes the edited rows back somewhere).
    form_kit::DataTable* data_table(std::vector<form_kit::Column> columns, std::unique_ptr<form_kit::RowList> rows,
                                    int min_rows = 2, std::function<void()> pre_commit = {},
                                    bool stretch_rows = false);

    // ---- Fields bound to the project (field_bindings.cpp) ----------------
    // A number field of the project read and written in stored units; an
    // absent value is std::nullopt.
    struct NumberField {
        std::function<std::optional<double>(const core::Project&)> get;
        std::function<void(core::Project&, std::optional<double>)> set;
        // Quantity key shown in display units ("depth"); empty for none.
        std::string dim;
        // What an emptied box stores; none stores the absent value.
        std::optional<double> empty;
    };
    // Commits box into field when its editing finishes: a refused text
    // marks the box and says so in the status bar, a text that still shows
    // the stored value or an unchanged value does nothing, else one edit
    // and a redraw. An emptied box shows the empty value afterwards.
    void bind_number(common::NumericLineEdit* box, NumberField field);
    // Commits a text box when its editing finishes: nothing when the text
    // equals the stored one, else one edit without a redraw.
    void bind_text(QLineEdit* box, std::function<std::string(const core::Project&)> get,
                   std::function<void(core::Project&, const std::string&)> set);
    // A choice box over (stored value, label) pairs, showing the stored
    // value (its first entry when the value is not among them); each change
    // of the selected entry is one edit, without a redraw.
    QComboBox* combo(const std::vector<std::pair<std::string, QString>>& choices,
                     std::function<std::string(const core::Project&)> get,
                     std::function<void(core::Project&, const std::string&)> set, int width = 200);
    // The text of a stored number shown in display units of dim: empty
    // for a blank project.
    QString display_text(double stored, std::string_view dim) const;
    // A row of a caption ("label:"), widget and, for a quantity with a
    // unit, its suffix, which every refill re-titles.
    QWidget* field_row(const QString& label, QWidget* widget, std::string_view unit_key = {});
    // A titled group box and its layout (margins 9, spacing 6).
    static std::pair<QGroupBox*, QVBoxLayout*> group_box(const QString& title);
    // A number box at least 104 pixels wide that accepts a blank.
    static common::NumericLineEdit* number_box(const QString& value = {}, int width = 120,
                                               const QString& placeholder = {});

    // The text of a stored number in a field: empty for a blank project.
    QString number_text(double v) const;
    // The unit suffix of a quantity in the project's unit system ("m").
    QString units(std::string_view quantity) const;

private:
    Step step_;
    PanelHost& host_;
    // Each bound field's reading of the project, as the field shows it.
    std::vector<std::pair<const QLineEdit*, std::function<QString(const core::Project&)>>> bound_;
};

}  // namespace kelvara::ui::panels
