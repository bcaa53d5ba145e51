// What a step panel may ask of the window it sits in. A panel reads and
// changes the project only through the document; the window refills and
// redraws after a change and gives the status bar and the dialogs' parent.
#pragma once

#include <QString>

#include "drawing/canvas/draw_input.h"

class QGraphicsScene;
class QTableView;
class QWidget;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::panels {

class UnitLabels;

class PanelHost {
public:
    virtual ~PanelHost() = default;

    virtual document::ProjectDocument& document() = 0;
    virtual const document::ProjectDocument& document() const = 0;
    // Refills every panel from the project (fit: the next drawing fits
    // the view to the model).
    virtual void refill(bool fit) = 0;
    // Draws the canvas again.
    virtual void redraw() = 0;
    // Draws the canvas again for the result kinds just chosen: only what
    // follows them where the canvas can keep the rest.
    virtual void redraw_result_kinds() { redraw(); }
    // The model's drawing (the window's 2D schematic builder) onto scene:
    // the picture of a step that shows the model.
    virtual drawing::canvas::DrawOutput draw_model(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) = 0;
    // One line in the status bar.
    virtual void set_status(const QString& text) = 0;
    // Takes a message back once what it reported is gone: the status line
    // is emptied when it still shows text, and kept when something else has
    // been reported since.
    virtual void withdraw_status(const QString& text) = 0;
    // The headers and labels that carry a unit and are re-titled at every
    // refill.
    virtual UnitLabels& unit_labels() = 0;
    // The parent of the panel's dialogs and message boxes.
    virtual QWidget* dialog_parent() = 0;
    // Fixes a table's height to its header and rows (the window's table
    // fit); a host without one leaves the table as it is.
    virtual void fit_table(QTableView* table) { (void)table; }
    // Opens the program options editor; the options panel refills itself
    // afterwards.
    virtual void edit_program_options() {}
};

}  // namespace kelvara::ui::panels
