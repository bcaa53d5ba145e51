// The menu bar and its two action factories. Every window-wide shortcut
// belongs to a menu action, so that each key is visible in a menu and no key
// is claimed twice (Qt fires neither of two shortcuts that share a key).
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "core/base/value.h"
#include "ui/common/icons.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/input_filters.h"
#include "ui/main_window/lrfd_combinations.h"
#include "ui/main_window/about.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/png_export.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/report_entries.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui::main_window {

// Builds the menu bar from two factories, one for plain entries and one for switches; a step's
// entry is a plain one that is also recorded in frame_.step_actions. The handlers hold the window
// and reach its parts when an entry is chosen, not when the menu is built. The window owns the
// actions, and those with an icon are listed in frame_.themed_actions too, from which apply_theme
// loads their icons again. An empty icon name gives a bare entry that stays off that list.
QAction* MainWindow::add_menu_action(QMenu* menu, const QString& text, const QString& icon_name, std::function<void()> slot,
                         const QString& shortcut, int size) {
    const QIcon icon = icon_name.isEmpty() ? QIcon() : common::load_icon(icon_name, icon_tint(), size);
    auto* action = new QAction(icon, text, this);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
    }
    // The window's keys work from its tool windows too (the Command Line,
    // the step pop-ups), where a focused control that wants the key still
    // takes it first; a modal dialog holds them back.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The checked flag that triggered carries is dropped.
    connect(action, &QAction::triggered, this, [slot = std::move(slot)](bool) {
        // Calling an empty std::function throws, so an entry made without a handler does nothing
        // instead.
        if (slot) slot();
    });
    menu->addAction(action);
    if (!icon_name.isEmpty()) {
        // The name and size are kept beside the action because a new tint means loading the icon
        // again; the finished icon does not tell how it was made.
        frame_.themed_actions.push_back({action, icon_name, size});
    }
    return action;
}

// The handler follows toggled rather than triggered, so it runs on a click and also when code
// changes the check mark with setChecked. Setting the state the action already has emits nothing,
// which ends a round trip between the switch and what it shows. Code that wants to move the mark
// alone has to block the action's signals.
QAction* MainWindow::add_menu_toggle(QMenu* menu, const QString& text, const QString& icon_name,
                                std::function<void(bool)> slot, bool checked, int size) {
    const QIcon icon = icon_name.isEmpty() ? QIcon() : common::load_icon(icon_name, icon_tint(), size);
    auto* action = new QAction(icon, text, this);
    action->setCheckable(true);
    action->setChecked(checked);
    // Connected only after the initial state is set, so building runs no handler.
    connect(action, &QAction::toggled, this, [slot = std::move(slot)](bool on) {
        if (slot) slot(on);
    });
    menu->addAction(action);
    if (!icon_name.isEmpty()) {
        frame_.themed_actions.push_back({action, icon_name, size});
    }
    return action;
}

void MainWindow::build_menubar() {
    // Underlines of the menu titles' mnemonics appear once Alt is pressed.
    install_mnemonic_style();
    QMenuBar* bar = menuBar();
    // Emptied first so that the map holds just the entries the builders below record; clearing it
    // drops the pointers, not the actions, which belong to the window.
    frame_.step_actions.clear();
    build_file_menu(bar);
    build_edit_menu(bar);
    build_view_menu(bar);
    build_model_menu(bar);
    build_loading_menu(bar);
    build_analysis_menu(bar);
    build_results_menu(bar);
    build_tools_menu(bar);
    build_window_menu(bar);
    build_help_menu(bar);
}

QAction* MainWindow::add_step_action(QMenu* menu, const QString& label, const QString& icon, Step shown) {
    QAction* action = add_menu_action(menu, label, icon, [this, shown] { step_popups_->set_active(shown); });
    // The map has room for one entry per step: a second menu entry for the same step would take
    // the place of the first here, and the first could no longer be reached through the map.
    frame_.step_actions[shown] = action;
    // A hidden step still gets its entry, recorded and then made invisible, so a lookup in the map
    // finds an action for it as for the others.
    if (hidden_steps().contains(shown)) {
        action->setVisible(false);
    }
    return action;
}

void MainWindow::build_file_menu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    add_menu_action(file, QStringLiteral("New"), QStringLiteral("file-plus"), [this] { file_actions_->new_project(); }, QStringLiteral("Ctrl+N"));
    add_menu_action(file, QStringLiteral("Open…"), QStringLiteral("folder-open"), [this] { file_actions_->open(); },
        QStringLiteral("Ctrl+O"));
    frame_.recent_menu = file->addMenu(QStringLiteral("Open Recent"));
    // Filled each time the submenu is about to open, so the list need not be kept up to date while
    // files are opened and saved.
    connect(frame_.recent_menu, &QMenu::aboutToShow, this, [this] { file_actions_->fill_recent_menu(); });
    file->addSeparator();
    add_menu_action(file, QStringLiteral("Save"), QStringLiteral("save"), [this] { file_actions_->save(); }, QStringLiteral("Ctrl+S"));
    add_menu_action(file, QStringLiteral("Save As…"), QStringLiteral("save"), [this] { file_actions_->save_as(); },
        QStringLiteral("Ctrl+Shift+S"));
    file->addSeparator();
    add_menu_action(file, QStringLiteral("Save LRFD Combos…"), QStringLiteral("save"), [this] { save_lrfd_combinations(*this); });
    add_menu_action(file, QStringLiteral("Load LRFD Combos…"), QStringLiteral("folder-open"),
        [this] { load_lrfd_combinations(*this); });
    file->addSeparator();
    add_menu_action(file, QStringLiteral("Export PNG…"), QStringLiteral("download"), [this] { export_png(*this); });
    file->addSeparator();
    // Exit closes the window instead of quitting the application, so it passes through closeEvent,
    // where the question about unsaved changes is asked.
    add_menu_action(file, QStringLiteral("Exit"), {}, [this] { close(); }, QStringLiteral("Ctrl+Q"));
}

void MainWindow::build_edit_menu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // Undo and Redo are kept in the frame because their state changes after the menu is built,
    // unlike that of the plain entries.
    frame_.undo_action = add_menu_action(edit, QStringLiteral("Undo"), QStringLiteral("undo-2"), [this] { undo_smart(*this); },
                   QStringLiteral("Ctrl+Z"));
    frame_.redo_action = add_menu_action(edit, QStringLiteral("Redo"), QStringLiteral("redo-2"), [this] { redo_smart(*this); });
    // Redo is made without a key and gets both here, since the factory takes a single one. The
    // shortcut context belongs to the action, so the application-wide reach set by the factory
    // holds for both keys.
    frame_.redo_action->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    // Brought up to date as the menu opens, before the user sees its entries.
    connect(edit, &QMenu::aboutToShow, this, [this] { sync_edit_menu(*this); });
}

void MainWindow::build_view_menu(QMenuBar* bar) {
    const auto zoom_in = [this] { view_->zoom(ZOOM_STEP); };
    // The factor is the reciprocal of the one for zooming in, so the two cancel out: with a step
    // of 1.25, in and then out would multiply by 1.25 and by 0.8, which is 1.
    const auto zoom_out = [this] { view_->zoom(1.0 / ZOOM_STEP); };
    const auto fit = [this] {
        // Without a canvas the entry does nothing.
        if (view_->canvas() != nullptr) view_->canvas()->fit_now();
    };
    QMenu* view_menu = bar->addMenu(QStringLiteral("&View"));
    QAction* zoom_in_action =
        add_menu_action(view_menu, QStringLiteral("Zoom In"), QStringLiteral("zoom-in"), zoom_in, QStringLiteral("Ctrl++"));
    // setShortcuts replaces the key given above, so Ctrl++ is named again, and first, as the menu
    // shows the first key of the list. Ctrl+= serves keyboards where plus is the shifted equals
    // key, so that zooming in needs no Shift.
    zoom_in_action->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    add_menu_action(view_menu, QStringLiteral("Zoom Out"), QStringLiteral("zoom-out"), zoom_out, QStringLiteral("Ctrl+-"));
    add_menu_action(view_menu, QStringLiteral("Fit to View"), QStringLiteral("maximize"), fit, QStringLiteral("Ctrl+0"));
    view_menu->addSeparator();
    // Draws again without marking a fit as pending, unlike a refill of the window that asks for
    // one.
    add_menu_action(view_menu, QStringLiteral("Redraw"), QStringLiteral("rotate-cw"), [this] { view_->draw(); }, QStringLiteral("F5"));
}

void MainWindow::build_model_menu(QMenuBar* bar) {
    QMenu* model_menu = bar->addMenu(QStringLiteral("&Model"));
    add_step_action(model_menu, QStringLiteral("Project Information"), QStringLiteral("info"), Step::project);
    add_step_action(model_menu, QStringLiteral("Pile Sections"), QStringLiteral("columns-3"), Step::sections);
    // This is no step of its own, so it is a plain entry: it is not in frame_.step_actions, and
    // hidden_steps() has no say over it.
    add_menu_action(model_menu, QStringLiteral("Axial Thrust Loads for Interaction Diagram"), QStringLiteral("spline"),
        [this] { open_axial_thrust(*this); });
    model_menu->addSeparator();
    add_step_action(model_menu, QStringLiteral("Soil Layer Geometry"), QStringLiteral("layers"), Step::geometry);
    add_step_action(model_menu, QStringLiteral("Soil Parameters"), QStringLiteral("flask-conical"), Step::soil_params);
    add_step_action(model_menu, QStringLiteral("Assign Materials to Layers"), QStringLiteral("square-stack"), Step::assign);
    model_menu->addSeparator();
    // The doubled ampersand shows as one; a single one would be taken as the mark of a mnemonic
    // and vanish from the label.
    add_step_action(model_menu, QStringLiteral("Slope && Batter"), QStringLiteral("mountain"), Step::slope);
    add_step_action(model_menu, QStringLiteral("p-y Modification Factors"), QStringLiteral("sliders-horizontal"), Step::modifiers);
    add_step_action(model_menu, QStringLiteral("Tip && Side Resistance"), QStringLiteral("anchor"), Step::resistance);
    add_step_action(model_menu, QStringLiteral("Output Depths for p-y"), QStringLiteral("move-vertical"), Step::output_depths);
}

// Each entry here is a step, so choosing one comes down to set_active on the step pop-ups, and the
// menu needs no handler of its own.
void MainWindow::build_loading_menu(QMenuBar* bar) {
    QMenu* loading = bar->addMenu(QStringLiteral("&Loading"));
    add_step_action(loading, QStringLiteral("Loading"), QStringLiteral("weight"), Step::loading);
    add_step_action(loading, QStringLiteral("Load Test Data"), QStringLiteral("scan"), Step::load_test);
    loading->addSeparator();
    add_step_action(loading, QStringLiteral("Load && Resistance Cases (LRFD)"), QStringLiteral("shield-check"), Step::lrfd);
}

void MainWindow::build_analysis_menu(QMenuBar* bar) {
    QMenu* analysis = bar->addMenu(QStringLiteral("&Analysis"));
    add_step_action(analysis, QStringLiteral("Program Options"), QStringLiteral("settings"), Step::options);
    // The options are reached in two ways: the entry above shows the step's pop-up, this one opens
    // a dialog. Only the one above is recorded under Step::options.
    add_menu_action(analysis, QStringLiteral("Edit Program Options…"), QStringLiteral("settings"),
        [this] { open_options_dialog(*this); });
    analysis->addSeparator();
    add_step_action(analysis, QStringLiteral("Model Summary"), QStringLiteral("clipboard-list"), Step::analysis);
    add_menu_action(analysis, QStringLiteral("Run Analysis"), QStringLiteral("play"), [this] { run_analysis(*this); },
        QStringLiteral("F9"));
    analysis->addSeparator();
    add_menu_action(analysis, QStringLiteral("View Input Text File"), QStringLiteral("file-text"), [this] { open_input_text(*this); });
    add_menu_action(analysis, QStringLiteral("View Processor Run Notes"), QStringLiteral("file-text"),
        [this] { open_run_notes(*this); });
}

void MainWindow::build_results_menu(QMenuBar* bar) {
    QMenu* results_menu = bar->addMenu(QStringLiteral("&Results"));
    add_step_action(results_menu, QStringLiteral("Results / Graphics"), QStringLiteral("chart-spline"), Step::results);
    results_menu->addSeparator();
    add_menu_action(results_menu, QStringLiteral("Export Report / Tables (Word · PDF · Excel)…"), QStringLiteral("file-text"),
        [this] { open_report_export(*this); });
    add_menu_action(results_menu, QStringLiteral("Text Viewer"), QStringLiteral("file"), [this] { open_text_viewer(*this); });
}

// None of the tools is a step, so these entries stay visible whatever hidden_steps() holds.
void MainWindow::build_tools_menu(QMenuBar* bar) {
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    add_menu_action(tools, QStringLiteral("Simple Calculator"), QStringLiteral("calculator"), [this] { open_calculator(*this); });
    add_menu_action(tools, QStringLiteral("Battered Pile Load Calculator"), QStringLiteral("calculator"),
        [this] { open_battered(*this); });
    add_menu_action(tools, QStringLiteral("Edit Custom Rebar Data…"), QStringLiteral("list-tree"),
        [this] { open_custom_rebar(*this); });
    tools->addSeparator();
    add_menu_action(tools, QStringLiteral("Multi-File Analysis (Batch Run)…"), QStringLiteral("batch-analysis"),
        [this] { open_batch(*this); });
}

void MainWindow::build_window_menu(QMenuBar* bar) {
    QMenu* window_menu = bar->addMenu(QStringLiteral("&Window"));
    frame_.sidebar_action = add_menu_toggle(window_menu, QStringLiteral("Data Sidebar"), {}, [this](bool on) { toggle_sidebar(on); },
                             true);
    // Starts unchecked because the command window is hidden at first. As the handler follows the
    // check mark, setting this action from code runs toggle_command_from_menu just as a click
    // does.
    frame_.command_line_action = add_menu_toggle(window_menu, QStringLiteral("Command Line"), {},
                               [this](bool on) { toggle_command_from_menu(*this, on); }, false);
    window_menu->addSeparator();
    add_menu_action(window_menu, QStringLiteral("Reset Layout"), QStringLiteral("grid-2x2"), [this] { reset_layout(*this); });
}

void MainWindow::build_help_menu(QMenuBar* bar) {
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    // As F1 is an application-wide key, the manuals open from a step pop-up too, unless the
    // control in focus takes the key.
    add_menu_action(help, QStringLiteral("Kelvara Manuals"), QStringLiteral("circle-help"), [this] { show_help(*this); },
        QStringLiteral("F1"));
    add_menu_action(help, QStringLiteral("About"), QStringLiteral("info"), [this] { show_about(); });
}

}  // namespace kelvara::ui::main_window
