// The program's main window: the frame around the project document. It
// holds the document (project, file, modified flag, undo history,
// results), makes one panel per data step from the step table, and keeps
// the frame: menus, toolbar, step sidebar, and its four parts, each a class
// of its own that the window owns and wires: the status bar, the canvas
// with its 2D/3D switch and what it shows, the registry of the step pop-ups
// that hold the panels with the active step and its switch, and the file
// actions with the title, the modified mark, undo and redo. What such a part
// does is asked of the part (step_popups(), file_actions(), view()); the
// runs' refresh of the results is the services'. The panels own their
// widgets; the command window and the window pipe reach the window through
// its services and listen to the document.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "drawing/common/palette.h"
#include "ui/common/steps.h"
#include "ui/dialogs/batter_loads/batter_forces.h"
#include "ui/document/project_document.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/refresh_scope.h"
#include "ui/main_window/status_bar.h"
#include "ui/main_window/step_popups.h"
#include "ui/main_window/step_table.h"
#include "ui/main_window/view_state.h"
#include "ui/main_window/window_services.h"
#include "ui/panels/base/panel_registry.h"
#include "ui/panels/base/unit_labels.h"

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace kelvara::ui::command_line {
class CommandWindow;
}
namespace kelvara::ui::panels {
class StepPanel;
}

namespace kelvara::ui::main_window {

// An action that carries an icon, re-tinted whenever the theme is applied.
struct ThemedAction {
    QAction* action = nullptr;
    QString icon_name;
    int size = 16;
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
    // The menus' and the toolbar's actions with icons, re-tinted by the theme.
    std::vector<ThemedAction> themed_actions;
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
    // The panel of step as it stands; the non-const one shows the project,
    // filled first when a change it shows came while it was off screen.
    panels::StepPanel& panel(Step step) const;
    panels::StepPanel& panel(Step step);
    // The panel's widget, in its step's pop-up once that exists; the
    // non-const one filled first as panel() is.
    QWidget* panel_widget(Step step) const;
    QWidget* panel_widget(Step step);
    panels::UnitLabels& unit_labels() { return unit_labels_; }
    StatusBar& status_bar() { return *status_bar_; }
    ViewState& view() { return *view_; }
    StepPopups& step_popups() { return *step_popups_; }
    FileActions& file_actions() { return *file_actions_; }
    // The command window, hidden until the status bar's switch shows it.
    command_line::CommandWindow* command_window() const { return command_window_; }
    // What the battered pile load calculator remembers between openings,
    // as long as the window lives (New and Open keep it).
    dialogs::batter_loads::BatterMemory& batter_memory() { return batter_memory_; }

    // ---- main_window_draw.cpp: theme ----------------------------------------
    void apply_theme();

    // ---- main_window_documents.cpp: refill ----------------------------------
    void refresh_all_from_project(bool fit = true);
    // Puts snapshot in the project (an undo, a redo, a pop-up's Cancel) and
    // refills the panels that show what it changed.
    void restore(const core::Project& snapshot, bool fit = true);

    // ---- main_window_toolbar.cpp ---------------------------------------------
    // Makes the toolbar's actions afresh (every refill does).
    void rebuild_toolbar();

signals:
    // The window closes: its changes were saved or let go. The window pipe
    // gives up listening.
    void closing();

protected:
    void resizeEvent(QResizeEvent* ev) override;  // main_window_draw.cpp
    void showEvent(QShowEvent* ev) override;      // sidebar.cpp
    void moveEvent(QMoveEvent* ev) override;      // sidebar.cpp
    // Asks about unsaved changes, keeps the geometry.
    void closeEvent(QCloseEvent* ev) override;

private:
    void construct();
    // Fills step's panel when a change it shows came while it was not on
    // screen, before it is shown or read again.
    void refill_if_stale(Step step);
    // The panels that show what restore changed: those on screen (the open
    // step pop-up, the active step's) are filled now, the others are marked
    // and filled as they are next shown; the gates and, unless nothing
    // changed and no fit is asked, the canvas follow. A change of every part
    // is a refill of the whole window.
    void refresh_changed(const ChangedParts& changed, bool fit = true);
    void toggle_sidebar(bool on);
    // One panel's fill hook, its failure logged.
    void fill_panel(const StepRow& row);
    bool on_screen(Step step) const;
    void show_about();
    void delete_loose_panels();
    // The document's notices: the title and the edit menu follow its flag
    // and history, the status bar its results.
    void follow_document();

    // ---- main_window_menus.cpp and main_window_toolbar.cpp ----
    QAction* add_menu_action(QMenu* menu, const QString& text, const QString& icon_name, std::function<void()> slot,
                             const QString& shortcut = {}, int size = 16);
    QAction* add_menu_toggle(QMenu* menu, const QString& text, const QString& icon_name,
                             std::function<void(bool)> slot, bool checked = true, int size = 16);
    // The bar's menus in the order they are shown, one builder each.
    void build_menubar();
    // A menu entry that shows a step's pop-up, kept in frame_.step_actions.
    QAction* add_step_action(QMenu* menu, const QString& label, const QString& icon, Step shown);
    void build_file_menu(QMenuBar* bar);
    void build_edit_menu(QMenuBar* bar);
    void build_view_menu(QMenuBar* bar);
    void build_model_menu(QMenuBar* bar);
    void build_loading_menu(QMenuBar* bar);
    void build_analysis_menu(QMenuBar* bar);
    void build_results_menu(QMenuBar* bar);
    void build_tools_menu(QMenuBar* bar);
    void build_window_menu(QMenuBar* bar);
    void build_help_menu(QMenuBar* bar);
    QAction* add_toolbar_action(QToolBar* toolbar, const QString& icon_name, const QString& tip,
                                std::function<void()> slot, int size = 18, bool checkable = false);
    void build_toolbar();
    QWidget* build_sidebar();

    WindowParts parts_;
    document::ProjectDocument document_;
    std::unique_ptr<WindowServices> services_;
    panels::UnitLabels unit_labels_;
    std::vector<std::unique_ptr<panels::StepPanel>> panels_;
    std::vector<QWidget*> panel_widgets_;
    // Per step: a change its panel shows came while it was not on screen.
    std::array<bool, STEP_COUNT> stale_{};
    FrameWidgets frame_;
    std::unique_ptr<StepPopups> step_popups_;
    std::unique_ptr<FileActions> file_actions_;
    std::unique_ptr<StatusBar> status_bar_;
    std::unique_ptr<ViewState> view_;
    command_line::CommandWindow* command_window_ = nullptr;
    dialogs::batter_loads::BatterMemory batter_memory_;
};

// The unit of quantity in the document's unit system.
QString units(const document::ProjectDocument& doc, std::string_view quantity);
// The text of a stored number in a field: empty for a blank project.
QString number_text(const document::ProjectDocument& doc, double v);

// The application-wide wheel and Alt filter, a child of parent, installed on
// the application object (input_filters.cpp).
QObject* install_wheel_filter(QObject* parent);

}  // namespace kelvara::ui::main_window
