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
#include <string_view>

#include <QString>

#include "core/project/records.h"
#include "ui/canvas/draw_input.h"
#include "ui/common/steps.h"
#include "ui/form_kit/data_table.h"

class QGraphicsScene;
class QWidget;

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
    // Draws the step's picture onto scene from the window's const inputs
    // (a canvas scene builder), and hands back what the view is to do,
    // which the window applies.
    virtual canvas::DrawOutput draw(QGraphicsScene& scene, const canvas::DrawInput& in);
    // The step's pop-up has just been opened, or hidden.
    virtual void popup_opened() {}
    virtual void popup_hidden() {}
    // Applies the analysis mode's gates to the panel's own parts.
    virtual void apply_mode_gates() {}
    // The results changed under the panel (a run finished, a pop-up's
    // Cancel brought them back): a panel that shows them shows them anew.
    virtual void refresh_results() {}

protected:
    PanelHost& host() const { return host_; }
    document::ProjectDocument& document() const;

    // What the window does after an edit.
    enum class Then {
        redraw,  // draws the canvas again
        refill,  // refills every panel (and draws)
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

    // The text of a stored number in a field: empty for a blank project.
    QString number_text(double v) const;
    // The unit suffix of a quantity in the project's unit system ("m").
    QString units(std::string_view quantity) const;

private:
    Step step_;
    PanelHost& host_;
};

}  // namespace kelvara::ui::panels
