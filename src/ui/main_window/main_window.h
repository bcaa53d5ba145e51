// The program's one main window: it owns the open project, the active data
// step, the undo history, the model canvas and the results of the last run,
// and every panel, dialog and frame piece reads and writes those fields on
// it directly. Its members are spread over several files of this folder;
// each group below names the file that implements it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "ui/common/palette.h"
#include "ui/main_window/step_table.h"

class QAbstractButton;
class QAction;
class QDialog;
class QGraphicsScene;
class QLabel;
class QMenu;
class QTableWidget;
class QToolBar;
class QWidget;

namespace kelvara::core::model {
struct PileModel;
}
namespace kelvara::core::runs {
struct LoadCaseResult;
}

namespace kelvara::ui::main_window {

class CanvasView;
class MainWindow;

// The pop-up of one data step as the window sees it. The step dialog
// (step_dialog.h) is the one implementation; the window's registry and the
// flows that close or validate every open pop-up use only this face.
class StepPopup : public QDialog {
public:
    using QDialog::QDialog;
    // The step index, 0 to 14.
    virtual int step_index() const = 0;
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
    double yaw = K3D_YAW0;
    double pitch = K3D_PITCH0;
};

// The disk stamp of the open file when this window last opened or saved it.
struct FileStamp {
    long long mtime_ns = 0;
    long long size = 0;
    bool operator==(const FileStamp&) const = default;
};

// The canvas shift the Loading panel made to keep the loads beside its pop-up.
struct LoadShift {
    QPointF origin;
    std::optional<QPointF> target;
    double zoom = 1.0;
};

// Step gate: entry i is true when step i can be used.
using GateMap = std::array<bool, STEP_COUNT>;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    using LoadResults = std::vector<core::runs::LoadCaseResult>;
    using Findings = std::vector<core::model_check::CheckFinding>;

    // Builds the whole window, hidden, with the standard panels and drawings.
    MainWindow();
    // The same with other hooks (tests and later panel sets).
    explicit MainWindow(WindowHooks hooks);
    ~MainWindow() override;

    // ---- main_window.cpp: construction and the small accessors -------------
    const common::Palette& pal() const;
    QString icon_col() const;
    QString units(std::string_view quantity) const;
    const WindowHooks& hooks() const { return hooks_; }

    // ---- main_window_draw.cpp: theme, draw dispatch, zoom, load flags -----
    void apply_theme();
    void draw();
    void zoom(double factor);
    void sync_load_flags();
    // The standard 2D schematic and 3D view until their drawings exist:
    // clear the scene, draw, fit when fit_pending.
    void draw_geometry();
    void draw_3d();

    // ---- main_window_steps.cpp: gating, switching, the pop-up registry ----
    GateMap gate_map() const;
    void apply_gating();
    void set_active(int idx, bool open = true);
    StepPopup* step_dialog(int idx);
    void close_step_dialogs(bool discard = false);
    bool validate_open_drafts();
    // The pop-up registry in the order the pop-ups were made.
    const std::vector<std::pair<int, StepPopup*>>& step_dialogs() const { return dialogs_; }
    // The first visible pop-up of a step other than idx, or null.
    StepPopup* fencing_dialog(int idx) const;

    // ---- main_window_section_edit.cpp: editing a section from the canvas --
    void on_canvas_double_click(QPointF scene_pos);
    void edit_section_from_canvas(int i);

    // ---- main_window_documents.cpp: refresh, title, modified, undo --------
    // ---- main_window_files.cpp: New, Open, Save, unsaved changes -----------
    void refresh_all_from_project(bool fit = true);
    void update_title();
    void mark_modified(bool flag = true);
    void push_undo();
    // True when the snapshot became a new undo step (not a repeat of the top).
    bool record_undo(const core::Project& snapshot);
    void restore(const core::Project& snapshot, bool fit = true);
    // Puts another project in proj and counts the replacement; every path
    // that replaces the project as a whole (new, open, a restored snapshot,
    // a command's published change) goes through here.
    void replace_project(core::Project project);
    void undo();
    void redo();
    void sync_edit_menu();
    // Takes the open project as the state its file holds (after New, Open
    // and Save), so that undoing or redoing back to it reads as saved.
    void remember_saved_state();
    // Whether the project is the state last opened, saved or made new.
    bool at_saved_state() const;
    // Drops the results; a status text that reported them goes with them.
    void clear_results();
    // Re-titles every unit-bearing header and label the panels have made.
    void refresh_unit_labels();
    // False when the user cancelled at the unsaved-changes question.
    bool new_project(const QString& units_system = QStringLiteral("SI"));
    // Opens path, or asks for a file when path is empty. True when the file
    // was opened; false when the user cancelled or the file could not be
    // read, which an "Open failed" box has then said.
    bool open_project(const QString& path = {});
    bool save_project(bool save_as = false, const QString& path = {});
    bool maybe_save_changes();
    void setup_shortcuts();
    // The disk stamp of path (modification time in nanoseconds, size), or
    // none when the path cannot be examined.
    static std::optional<FileStamp> disk_stamp(const QString& path);
    // False when the target is the open file, it changed on disk since this
    // window opened or saved it, and the user chose to keep the disk's version.
    bool may_overwrite(const QString& target);

    // ---- history_recording: window edits in the shared command history ----
    // Appends the project's change since the history baseline as equivalent
    // commands (force: now; otherwise after it stayed the same for a tick).
    void history_sync(bool force = true);
    // Records one window action as its command, after syncing first.
    void history_action(const QString& command, bool ok = true, const QString& output = {},
                        bool sync_first = true);
    // Shows the history entries that arrived since the last look in the
    // command log.
    void history_show_new();
    // Takes the open project as the new history baseline, so that a change
    // a command or an assistant's call made is not recorded again as an edit.
    void history_renew_base();
    // ---- command window: the command log ---------------------------------
    // Writes one entry to the command log (with force_warning every line of
    // it in the warning colour), whether or not the command window is shown.
    void command_log(const QString& text, bool force_warning = false);
    // Number of the last command echoed in the log (typed or from an
    // assistant); 0 after building and after "clear".
    int command_number = 0;

    // ---- F3: main_window_menus.cpp -----------------------------------------
    QString pf(double v) const;
    QAction* act(QMenu* menu, const QString& text, const QString& icon_name, std::function<void()> slot,
                 const QString& shortcut = {}, int size = 16);
    QAction* act_toggle(QMenu* menu, const QString& text, const QString& icon_name, std::function<void(bool)> slot,
                        bool checked = true, int size = 16);
    void build_menubar();
    // ---- F3: main_window_toolbar.cpp ---------------------------------------
    QAction* tb_action(QToolBar* tb, const QString& icon_name, const QString& tip, std::function<void()> slot,
                       int size = 18, bool checkable = false);
    void build_toolbar();
    void rebuild_toolbar();
    // ---- F3: status_bar.cpp ------------------------------------------------
    QWidget* sb_sep();
    void build_statusbar();
    void set_status(const QString& text);
    // The status text that reports a run's results: shown, and taken back
    // once the results are dropped.
    void set_results_status(const QString& text);
    void on_cursor(QPointF scene_pos);
    void update_mode_status();
    // ---- F3: sidebar.cpp ---------------------------------------------------
    void toggle_sidebar(bool on);
    void reset_layout();
    void follow_canvas_edge();
    QWidget* build_sidebar();
    // ---- F3: canvas_switch.cpp ---------------------------------------------
    void build_dimension_box();
    void place_dimension_box();
    void set_canvas_3d(int idx);
    void rotate_3d(double dx, double dy);
    // ---- F3: about.cpp -----------------------------------------------------
    void show_help();
    void show_about();

    // ---- Fields (38.110): the state the window shares ----------------------
    core::Project proj;
    // Goes up each time replace_project puts another project in proj, so
    // that a finished run can tell a replaced project from one merely saved
    // under a new name.
    std::uint64_t project_replacements = 0;
    int current_step = 0;
    std::optional<QString> current_file;
    std::optional<FileStamp> file_stamp;
    bool modified = false;
    // The project as its file holds it (or as New made it), and how many
    // times that state was taken; none before the window's first project.
    std::optional<core::Project> saved_state;
    std::uint64_t saved_states_taken = 0;
    bool filling = false;
    bool restoring = false;
    bool fit_pending = true;
    std::vector<core::Project> undo_stack;
    std::vector<core::Project> redo_stack;
    int undo_cap = 50;
    std::vector<ThemedAction> themed_actions;
    QFont mono;
    QObject* wheel_filter = nullptr;
    std::unique_ptr<QGraphicsScene> scene;
    CanvasView* view = nullptr;
    bool canvas_3d = false;
    Camera3d k3d;
    std::vector<QWidget*> panel_widgets;
    // Subsystem 37 (command window, window pipe) comes later; null until then.
    QWidget* command_window = nullptr;
    QObject* live_server = nullptr;

    // Made by the menu bar.
    QMenu* menu_recent = nullptr;
    QAction* act_undo = nullptr;
    QAction* act_redo = nullptr;
    std::map<int, QAction*> data_actions;
    QAction* act_sidebar = nullptr;
    QAction* act_cmd_panel = nullptr;
    // Made by the toolbar.
    QToolBar* toolbar = nullptr;
    std::map<int, QAction*> tb_data_actions;
    // Made by the status bar.
    QLabel* status_msg = nullptr;
    QLabel* status_coord = nullptr;
    QLabel* status_units = nullptr;
    QLabel* status_mode = nullptr;
    QLabel* status_zoom = nullptr;
    QLabel* status_mod = nullptr;
    QAbstractButton* tgl_cmd = nullptr;
    // Made by the sidebar.
    std::vector<QAbstractButton*> nav_btns;
    QWidget* sidebar = nullptr;
    // Made by the 2D/3D switch: the floating box and its two buttons.
    QWidget* dimension_box = nullptr;
    std::vector<QAbstractButton*> dimension_buttons;
    // Made by the panels: the sections table (null until a panel makes it).
    QTableWidget* t_sec = nullptr;
    // Results of the last run (null before the first run and after New/Open).
    std::shared_ptr<const LoadResults> results;
    std::shared_ptr<const core::model::PileModel> model;
    std::optional<std::vector<std::string>> result_kinds;
    Findings findings_before_run;
    Findings findings_after_run;
    Findings result_findings;
    core::Map special_results;
    // What set_results_status last showed; empty once the results are gone.
    QString results_status;
    // The Loading panel's canvas shift, when it made one.
    std::optional<LoadShift> load_shift;
    // The user manual, null until first opened.
    QWidget* manual_dlg = nullptr;
    // ---- main_window_documents.cpp: panel widgets the refill re-titles and
    // dropping results resets; each stays null until its panel makes it.
    QPointer<QTableWidget> t_geom;
    QPointer<QLabel> lbl_wt_unit;
    std::vector<std::pair<QPointer<QLabel>, std::string>> unit_row_labels;
    QPointer<QGraphicsScene> result_scene;
    QPointer<QLabel> lbl_result_plot;
    QPointer<QLabel> lbl_result_summary;
    QPointer<QAbstractButton> btn_result_summary;
    QPointer<QAbstractButton> btn_py_curves;
    QPointer<QAbstractButton> btn_export_report;
    std::vector<QPointer<QAbstractButton>> plot_buttons;

protected:
    void resizeEvent(QResizeEvent* ev) override;  // main_window_draw.cpp
    void showEvent(QShowEvent* ev) override;      // F3: sidebar.cpp
    void moveEvent(QMoveEvent* ev) override;      // F3: sidebar.cpp
    // recent_files.cpp: asks about unsaved changes, keeps the geometry.
    void closeEvent(QCloseEvent* ev) override;

private:
    void construct();
    void delete_loose_panels();
    WindowHooks hooks_;
    std::vector<std::pair<int, StepPopup*>> dialogs_;
};

// The status text that takes back a run's report once its results are gone.
inline constexpr const char* RESULTS_CLEARED_TEXT = "Results cleared \u2014 the project changed since the analysis";

// The status text that refuses a switch while step's pop-up is open:
// Close “<label>” first.
QString fence_text(int step);

// ---- F4: step_dialog.cpp ----------------------------------------------------
// The pop-up of step idx holding panel, made by the window's registry.
StepPopup* create_step_dialog(MainWindow& win, int idx, QWidget* panel);

// ---- F1: input_filters.cpp ----------------------------------------------------
// The application-wide wheel and Alt filter, a child of parent, installed on
// the application object.
QObject* install_wheel_filter(QObject* parent);

}  // namespace kelvara::ui::main_window
