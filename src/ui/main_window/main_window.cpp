#include "ui/main_window/main_window.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/base/log.h"
#include "core/log_setup/log_setup.h"
#include "core/log_setup/settings_place.h"
#include "core/units/units.h"
#include "ui/accessibility/default_button.h"
#include "ui/accessibility/reading_order.h"
#include "ui/command_line/command_window.h"
#include "ui/common/file_dialogs.h"
#include "ui/common/icons.h"
#include "drawing/common/number_text.h"
#include "ui/live/live_server.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/settings_store.h"
#include "ui/main_window/window_services.h"
#include "ui/panels/base/step_panel.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::main_window {

MainWindow::MainWindow() : MainWindow(WindowParts{}) {}

MainWindow::MainWindow(WindowParts parts)
    : QMainWindow(nullptr), parts_(std::move(parts)), services_(std::make_unique<WindowServices>(*this)) {
    try {
        construct();
    } catch (...) {
        delete_loose_panels();
        throw;
    }
}

MainWindow::~MainWindow() {
    // The view lives until the base class deletes its children; its
    // callbacks must not reach this half-destroyed window.
    if (CanvasView* canvas = view_ != nullptr ? view_->canvas() : nullptr) {
        canvas->on_cursor = nullptr;
        canvas->on_double_click = nullptr;
        canvas->on_rotate = nullptr;
        canvas->on_resize = nullptr;
    }
    // The panels never placed in a pop-up go first; then the pop-ups (with
    // the panels they hold) and the command window, before the panel
    // objects and the document they reach.
    delete_loose_panels();
    if (step_popups_ != nullptr) step_popups_->delete_all();
    delete command_window_;
    command_window_ = nullptr;
}

// A panel lives in its step's pop-up once that exists (and goes with it);
// the panels of steps never opened have no parent and are deleted here.
void MainWindow::delete_loose_panels() {
    for (QWidget*& panel : panel_widgets_) {
        if (panel != nullptr && panel->parent() == nullptr) delete panel;
        panel = nullptr;
    }
}

void MainWindow::construct() {
    step_popups_ = std::make_unique<StepPopups>(*this);
    file_actions_ = std::make_unique<FileActions>(*this);
    status_bar_ = std::make_unique<StatusBar>(*this);
    view_ = std::make_unique<ViewState>(*this, parts_.drawings);

    install_wheel_filter(this);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        accessibility::install(app);
        common::keep_file_details_whole(app);
    }
    // A file dialog that does not know the project opens in its folder.
    common::set_project_folder_source(this, [this] { return common::folder_of(document().file()); });
    // Watching the typing from the start: a window that comes up under it
    // as work ends takes none of it.
    runs::ArrivingWindows::instance();
    // A key typed for a field that closed before it could take it is not
    // lost unheard.
    connect(&runs::RunEndKeys::instance(), &runs::RunEndKeys::not_taken, this,
            [this] { status_bar_->set_message(QString::fromUtf8(runs::KEY_NOT_TAKEN_TEXT)); });

    view_->build(frame_);
    CanvasView* canvas = view_->canvas();
    canvas->on_cursor = [this](QPointF p) { status_bar_->show_elevation(p); };
    canvas->on_double_click = [this](QPointF p) { view_->on_double_click(p); };
    canvas->on_rotate = [this](double dx, double dy) { view_->rotate_3d(dx, dy); };
    canvas->on_resize = [this] { view_->place_switch(); };

    for (const StepRow& row : STEPS) {
        const panels::PanelFactory& make = parts_.panels[row.step];
        if (!make) throw std::logic_error("MainWindow has no panel builder " + std::string(row.builder));
        std::unique_ptr<panels::StepPanel> panel = make(*services_);
        QWidget* widget = panel != nullptr ? panel->build() : nullptr;
        if (widget == nullptr) throw std::logic_error("panel builder " + std::string(row.builder) + " gave nothing");
        panels_.push_back(std::move(panel));
        panel_widgets_.push_back(widget);
        widget->setObjectName(QStringLiteral("StepPanel"));
    }

    build_menubar();
    build_toolbar();
    status_bar_->build(frame_, canvas);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ContentArea"));
    auto* content_lay = new QVBoxLayout(content);
    content_lay->setContentsMargins(8, 8, 8, 8);
    content_lay->setSpacing(0);
    content_lay->addWidget(canvas, 1);
    auto* body = new QWidget;
    auto* body_lay = new QHBoxLayout(body);
    body_lay->setContentsMargins(0, 0, 0, 0);
    body_lay->setSpacing(0);
    body_lay->addWidget(build_sidebar(), 0);
    body_lay->addWidget(content, 1);
    setCentralWidget(body);
    command_window_ = new command_line::CommandWindow(*services_);
    // The pipe on which an assistant's tool calls reach this window; it
    // stops listening and removes its marker file as the window closes.
    live::LiveServer* pipe = live::start_live_server(*services_);
    file_actions_->set_pipe(pipe);
    connect(this, &MainWindow::closing, pipe, &live::LiveServer::close);

    resize(1280, 880);
    setWindowIcon(common::app_icon());

    follow_document();
    apply_theme();
    refresh_all_from_project(true);
    step_popups_->set_active(Step::project, false);
    file_actions_->update_title();
    // Tab reads the window as it is laid out, and the keyboard starts on the
    // first step: the status bar's toggle, built before the sidebar, would
    // otherwise take the focus unseen, for a stray Space to open the
    // command window.
    accessibility::chain_in_reading_order(*this);
    frame_.step_buttons.front()->setFocus(Qt::OtherFocusReason);
    // Each panel moves into its pop-up now, while it shows the blank
    // project: moved at the first opening, after a large project filled
    // it, Qt would restyle every control it then holds.
    for (const StepRow& row : STEPS) step_popups_->make_ahead(row.step);
    // Said once, where the person looks: a log kept elsewhere than in the
    // data folder or none at all, a pipe that assistants cannot reach, and
    // a folder of the history where another user may move it aside, which
    // the log carries too and the command window's log keeps to be read
    // again once the status bar has moved on.
    const std::string place_warning = core::log_setup::settings_place_warning();
    if (!place_warning.empty()) {
        core::log::get("kelvara.ui.main_window")->warn("{}", place_warning);
        command_window_->write_log(QStringLiteral("Warning: ") + QString::fromStdString(place_warning), true);
    }
    QStringList notices;
    for (const std::string& notice : {core::log_setup::log_notice(), pipe->notice(), place_warning})
        if (!notice.empty()) notices << QString::fromStdString(notice);
    if (!notices.isEmpty()) status_bar_->set_message(notices.join(QStringLiteral("  ")));
}

void MainWindow::follow_document() {
    connect(&document_, &document::ProjectDocument::modified_changed, this, [this] { file_actions_->update_title(); });
    connect(&document_, &document::ProjectDocument::undo_history_changed, this, [this] { sync_edit_menu(*this); });
    connect(&document_, &document::ProjectDocument::results_changed, this, [this] { status_bar_->follow_results(); });
}

void MainWindow::closeEvent(QCloseEvent* ev) {
    if (!file_actions_->maybe_save_changes()) {
        ev->ignore();
        return;
    }
    const QByteArray geometry = saveGeometry();
    change_settings([&geometry](QSettings& settings) {
        settings.setValue(QString::fromLatin1(GEOMETRY_KEY), geometry);
    });
    emit closing();
    QMainWindow::closeEvent(ev);
}

panels::StepPanel& MainWindow::panel(Step step) const { return *panels_.at(common::step_slot(step)); }

panels::StepPanel& MainWindow::panel(Step step) {
    refill_if_stale(step);
    return std::as_const(*this).panel(step);
}

QWidget* MainWindow::panel_widget(Step step) const { return panel_widgets_.at(common::step_slot(step)); }

QWidget* MainWindow::panel_widget(Step step) {
    refill_if_stale(step);
    return std::as_const(*this).panel_widget(step);
}

QString units(const document::ProjectDocument& doc, std::string_view quantity) {
    return QString::fromStdString(core::units::u(doc.project().options.units, quantity));
}

QString number_text(const document::ProjectDocument& doc, double v) {
    return drawing::common::field_value_text(core::Value(v), doc.project().is_blank_project);
}

}  // namespace kelvara::ui::main_window
