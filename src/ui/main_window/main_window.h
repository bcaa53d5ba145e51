// The program's main window: the frame around the project document. It
// holds the document (project, file, modified flag, undo history,
// results), makes one panel per data step from the step table, and keeps
// the frame: menus, toolbar, status bar, step sidebar, the model canvas
// with its 2D/3D switch, and the step pop-ups that hold the panels. The
// panels own their widgets; the command window and the window pipe reach
// the window through its services and listen to the document.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QMainWindow>
#include <QPointF>
#include <QString>

#include "ui/canvas/draw_input.h"
#include "ui/canvas/schematic.h"
#include "ui/canvas/three_d/model_3d.h"
#include "ui/common/palette.h"
#include "ui/common/steps.h"
#include "ui/dialogs/batter_loads/batter_forces.h"
#include "ui/document/project_document.h"
#include "ui/main_window/step_table.h"
#include "ui/main_window/window_services.h"
#include "ui/panels/base/panel_registry.h"
#include "ui/panels/base/unit_labels.h"

class QAbstractButton;
class QAction;
class QGraphicsScene;
class QLabel;
class QMenu;
class QToolBar;
class QWidget;

namespace kelvara::ui::command_line {
class CommandWindow;
}
namespace kelvara::ui::panels {
class StepPanel;
}
namespace kelvara::ui::canvas {
class CanvasView;
}

namespace kelvara::ui::main_window {

using canvas::CanvasView;
class MainWindow;

// The pop-up of one data step as the window sees it. The step pop-up
// (step_popup.h) is the one implementation; the window's registry and the
// flows that close or validate every open pop-up use only this face.
class StepPopup : public QDialog {
public:
    using QDialog::QDialog;
    virtual Step step() const = 0;
    // Opens the pop-up: a hidden one first snapshots the project; then it is
    // shown, raised and given the focus.
    virtual void open_popup() = 0;
    // Takes a fresh snapshot, so that a later Cancel keeps what is in the
    // project now.
    virtual void take_snapshot() = 0;
    // True when no invalid unfinished entry is left; otherwise the faulty
    // field stays on show for correction.
    virtual bool validate_draft() = 0;
    // Forgets the size the user dragged the pop-up to, so that its next
    // showing starts from its size hint again (Window ▸ Reset Layout).
    virtual void forget_size() {}
};

// An action that carries an icon, re-tinted whenever the theme is applied.
struct ThemedAction {
    QAction* action = nullptr;
    QString icon_name;
    int size = 16;
};

// The 3D camera: yaw and pitch in degrees.
struct Camera3d {
    double yaw = CAMERA_YAW0;
    double pitch = CAMERA_PITCH0;
};

// A drawing of the canvas: a scene builder that draws onto the scene from
// const inputs (the project, the results, the step and the view's facts)
// and hands back what the view is to do (fit, section items).
using SceneBuilder = std::function<canvas::DrawOutput(QGraphicsScene& scene, const canvas::DrawInput& in)>;

// The model drawings of the canvas: the 2D schematic and the 3D view.
struct ModelDrawings {
    SceneBuilder model_2d = canvas::draw_schematic;
    SceneBuilder model_3d = canvas::draw_model_3d;
};

// What a window is built from: the panel of every step and the model
// drawings. Tests hand in their own.
struct WindowParts {
    panels::PanelRegistry panels = standard_panels();
    ModelDrawings drawings;
};

// The frame's widgets: made by the menu bar, the toolbar, the status bar,
// the sidebar and the canvas' 2D/3D switch, and living as long as the window.
struct FrameWidgets {
    // Menu bar.
    QMenu* recent_menu = nullptr;
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;
    std::map<Step, QAction*> step_actions;
    QAction* sidebar_action = nullptr;
    QAction* command_line_action = nullptr;
    // Toolbar.
    QToolBar* toolbar = nullptr;
    // Status bar: the message field, the command window's switch and the
    // read-outs.
    QLabel* status_message = nullptr;
    QAbstractButton* command_toggle = nullptr;
    QLabel* mode_readout = nullptr;
    QLabel* elevation_readout = nullptr;
    QLabel* units_readout = nullptr;
    QLabel* zoom_readout = nullptr;
    QLabel* modified_marker = nullptr;
    // Sidebar: one button per step.
    QWidget* sidebar = nullptr;
    std::vector<QAbstractButton*> step_buttons;
    // The floating 2D/3D switch over the canvas and its two buttons.
    QWidget* view_switch = nullptr;
    std::vector<QAbstractButton*> view_switch_buttons;
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the whole window, hidden, with the standard panels and drawings.
    MainWindow();
    explicit MainWindow(WindowParts parts);
    ~MainWindow() override;

    // ---- main_window.cpp: the document, the parts and small accessors ------
    document::ProjectDocument& document() { return document_; }
    const document::ProjectDocument& document() const { return document_; }
    // What the panels, the runs, the command line and the pipe ask of the
    // window.
    WindowServices& services() { return *services_; }
    const FrameWidgets& frame() const { return frame_; }
    panels::StepPanel& panel(Step step) const;
    // The panel's widget, in its step's pop-up once that exists.
    QWidget* panel_widget(Step step) const;
    panels::UnitLabels& unit_labels() { return unit_labels_; }
    const common::Palette& theme_palette() const;
    QString icon_tint() const;
    QString units(std::string_view quantity) const;
    // The text of a stored number in a field: empty for a blank project.
    QString number_text(double v) const;
    const QFont& mono_font() const { return mono_font_; }
    QObject* wheel_filter() const { return wheel_filter_; }
    const std::vector<ThemedAction>& themed_actions() const { return themed_actions_; }
    void add_themed_action(const ThemedAction& action) { themed_actions_.push_back(action); }

    // ---- main_window_draw.cpp: theme, draw dispatch, zoom, load flags -----
    void apply_theme();
    // Draws the canvas: the 3D view, or the active step's picture (the 2D
    // model for a step without one of its own).
    void draw();
    void zoom(double factor);
    void sync_load_flags();
    const ModelDrawings& drawings() const { return parts_.drawings; }
    CanvasView* canvas() const { return canvas_; }
    QGraphicsScene& scene() const { return *scene_; }
    // Whether the next model drawing fits the view to the model.
    bool fit_pending() const { return fit_pending_; }
    void set_fit_pending(bool pending) { fit_pending_ = pending; }

    // ---- main_window_steps.cpp: gating, switching, the pop-up registry ----
    Step current_step() const { return current_step_; }
    GateMap gate_map() const;
    void apply_gating();
    void set_active(Step step, bool open = true);
    StepPopup* step_popup(Step step);
    void close_step_popups(bool discard = false);
    bool validate_open_drafts();
    // The pop-up registry in the order the pop-ups were made.
    const std::vector<std::pair<Step, StepPopup*>>& step_popups() const { return popups_; }
    // The panels that show the results show the new ones (after a run, or
    // a pop-up's Cancel that brought them back).
    void refresh_results();

    // ---- main_window_section_edit.cpp: editing a section from the canvas --
    void on_canvas_double_click(QPointF scene_pos);
    void edit_section_from_canvas(int i);

    // ---- main_window_documents.cpp: refill, title, modified, undo ----------
    void refresh_all_from_project(bool fit = true);
    void update_title();
    // The document's modified mark, with a redraw of the Results step when
    // it dropped the results shown there.
    void mark_modified(bool flag = true);
    void push_undo();
    void restore(const core::Project& snapshot, bool fit = true);
    void undo();
    void redo();
    void sync_edit_menu();

    // ---- main_window_files.cpp: New, Open, Save, unsaved changes -----------
    // False when the user cancelled at the unsaved-changes question.
    bool new_project(const QString& units_system = QStringLiteral("SI"));
    // Opens path, or asks for a file when path is empty. True when the file
    // was opened; false when the user cancelled or the file could not be
    // read, which an "Open failed" box has then said.
    bool open_project(const QString& path = {});
    bool save_project(bool save_as = false, const QString& path = {});

    // ---- png_export.cpp ----------------------------------------------------
    // File ▸ Export PNG…: writes a picture of the scene to the file the user
    // names, or to `path` when one is given (completed and checked alike).
    void export_png(const QString& path = {});

    // ---- main_window_toolbar.cpp ---------------------------------------------
    // Makes the toolbar's actions afresh (every refill does).
    void rebuild_toolbar();

    // ---- status_bar.cpp ------------------------------------------------------
    void set_status(const QString& text);
    // Empties the status line when it still shows text.
    void withdraw_status(const QString& text);
    // The status text that reports a run's results: shown, and taken back
    // once the results are dropped.
    void set_results_status(const QString& text);
    // The results are back with the status text that reported them (a step
    // pop-up's Cancel): shown again where the drop's notice stands.
    void restore_results_status(const QString& text);
    const QString& results_status() const { return results_status_; }
    void on_cursor(QPointF scene_pos);
    void update_mode_status();

    // ---- sidebar.cpp: the sidebar, the layout reset, the command window ----
    void reset_layout();
    void follow_canvas_edge();
    // The command window, hidden until the status bar's switch shows it.
    command_line::CommandWindow* command_window() const { return command_window_; }

    // ---- canvas_switch.cpp: the 2D/3D switch and the 3D camera ---------------
    // Puts the switch back at the canvas' top right corner.
    void place_view_switch();
    bool showing_3d() const { return showing_3d_; }
    void set_canvas_3d(bool on);
    void rotate_3d(double dx, double dy);
    const Camera3d& camera() const { return camera_; }

    // ---- about.cpp -------------------------------------------------------------
    void show_help();
    // The user manual, made at its first opening.
    QWidget* manual() const { return manual_; }

    // What the battered pile load calculator remembers between openings,
    // as long as the window lives (New and Open keep it).
    dialogs::batter_loads::BatterMemory& batter_memory() { return batter_memory_; }

signals:
    // The window closes: its changes were saved or let go. The window pipe
    // gives up listening.
    void closing();

protected:
    void resizeEvent(QResizeEvent* ev) override;  // main_window_draw.cpp
    void showEvent(QShowEvent* ev) override;      // sidebar.cpp
    void moveEvent(QMoveEvent* ev) override;      // sidebar.cpp
    // recent_files.cpp: asks about unsaved changes, keeps the geometry.
    void closeEvent(QCloseEvent* ev) override;

private:
    void construct();
    // What every drawing of the canvas reads: the document's project and
    // results, the active step, the camera and the view's facts.
    canvas::DrawInput drawing_input() const;
    // The model drawings onto the canvas, their output applied to the view.
    void draw_model_2d();
    void draw_model_3d();
    // Marks the drawn sections for the double-click edit and fits the view
    // when a fit is pending and the drawing asks for one.
    void apply_drawing(const canvas::DrawOutput& out);
    // The first visible pop-up of a step other than step, or null.
    StepPopup* fencing_popup(Step step) const;
    // False when the user cancelled at the unsaved-changes question.
    bool maybe_save_changes();
    // False when the target is the open file, it changed on disk since this
    // window opened or saved it, and the user chose to keep the disk's version.
    bool may_overwrite(const QString& target);
    void toggle_sidebar(bool on);
    void show_about();
    void delete_loose_panels();
    // The document's notices: the title and the edit menu follow its flag
    // and history, the status bar its results.
    void follow_document();
    void on_results_changed();

    // ---- main_window_menus.cpp and main_window_toolbar.cpp ----
    QAction* add_menu_action(QMenu* menu, const QString& text, const QString& icon_name, std::function<void()> slot,
                             const QString& shortcut = {}, int size = 16);
    QAction* add_menu_toggle(QMenu* menu, const QString& text, const QString& icon_name,
                             std::function<void(bool)> slot, bool checked = true, int size = 16);
    void build_menubar();
    QAction* add_toolbar_action(QToolBar* toolbar, const QString& icon_name, const QString& tip,
                                std::function<void()> slot, int size = 18, bool checkable = false);
    void build_toolbar();
    // ---- status_bar.cpp, sidebar.cpp, canvas_switch.cpp ----
    QWidget* status_separator();
    void build_statusbar();
    QWidget* build_sidebar();
    void build_view_switch();

    WindowParts parts_;
    document::ProjectDocument document_;
    std::unique_ptr<WindowServices> services_;
    panels::UnitLabels unit_labels_;
    std::vector<std::unique_ptr<panels::StepPanel>> panels_;
    std::vector<QWidget*> panel_widgets_;
    std::vector<std::pair<Step, StepPopup*>> popups_;
    FrameWidgets frame_;
    Step current_step_ = Step::project;
    bool fit_pending_ = true;
    std::vector<ThemedAction> themed_actions_;
    QFont mono_font_;
    QObject* wheel_filter_ = nullptr;
    std::unique_ptr<QGraphicsScene> scene_;
    CanvasView* canvas_ = nullptr;
    bool showing_3d_ = false;
    Camera3d camera_;
    command_line::CommandWindow* command_window_ = nullptr;
    QWidget* manual_ = nullptr;
    dialogs::batter_loads::BatterMemory batter_memory_;
    // What set_results_status last showed; empty once the results are gone.
    QString results_status_;
};

// The status text that takes back a run's report once its results are gone.
inline constexpr const char* RESULTS_CLEARED_TEXT = "Results cleared \u2014 the project changed since the analysis";

// The status text that refuses a switch while step's pop-up is open:
// Close “<label>” first.
QString fence_text(Step step);

// The pop-up of step holding panel, made by the window's registry
// (step_popup.cpp).
StepPopup* create_step_popup(MainWindow& win, Step step, QWidget* panel);

// The application-wide wheel and Alt filter, a child of parent, installed on
// the application object (input_filters.cpp).
QObject* install_wheel_filter(QObject* parent);

}  // namespace kelvara::ui::main_window
