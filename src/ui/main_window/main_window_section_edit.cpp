// A double-click on a section drawn on the canvas edits exactly that section.
#include <QGraphicsItem>
#include <QGraphicsScene>

#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::main_window {

void MainWindow::on_canvas_double_click(QPointF scene_pos) {
    // Topmost first; labels and loads drawn over a section do not hide it.
    for (QGraphicsItem* item : scene_->items(scene_pos)) {
        if (const std::optional<int> idx = section_index_of(*item)) {
            edit_section_from_canvas(*idx);
            return;
        }
    }
}

void MainWindow::edit_section_from_canvas(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= document_.project().sections.size()) return;
    // Another step's pop-up holds a snapshot for its Cancel, which would
    // silently undo a section edit made behind it.
    if (StepPopup* other = fencing_popup(Step::sections)) {
        other->raise();
        other->activateWindow();
        set_status(fence_text(other->step()));
        return;
    }
    if (auto* sections = dynamic_cast<panels::SectionsPanel*>(&panel(Step::sections))) sections->edit_section(i);
}

}  // namespace kelvara::ui::main_window
