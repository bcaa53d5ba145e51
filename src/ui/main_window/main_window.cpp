#include "ui/main_window/main_window.h"

#include <stdexcept>
#include <string>

#include <QApplication>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/accessibility/default_button.h"
#include "ui/command_line/command_window.h"
#include "ui/common/icons.h"
#include "ui/common/number_text.h"
#include "ui/live/live_server.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/window_services.h"
#include "ui/panels/base/step_panel.h"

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
    if (canvas_ != nullptr) {
        canvas_->on_cursor = nullptr;
        canvas_->on_double_click = nullptr;
        canvas_->on_rotate = nullptr;
        canvas_->on_resize = nullptr;
    }
    // The panels never placed in a pop-up go first; then the pop-ups (with
    // the panels they hold) and the command window, before the panel
    // objects and the document they reach.
    delete_loose_panels();
    for (auto& [step, dialog] : popups_) delete dialog;
    popups_.clear();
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
    mono_font_ = QFont(QStringLiteral("Consolas"), 9);
    mono_font_.setStyleHint(QFont::Monospace);

    wheel_filter_ = install_wheel_filter(this);
    if (QCoreApplication* app = QCoreApplication::instance()) accessibility::install(app);

    scene_ = std::make_unique<QGraphicsScene>();
    canvas_ = new CanvasView(scene_.get());
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas_->setMinimumSize(320, 320);
    canvas_->on_cursor = [this](QPointF p) { on_cursor(p); };
    canvas_->on_double_click = [this](QPointF p) { on_canvas_double_click(p); };
    canvas_->on_rotate = [this](double dx, double dy) { rotate_3d(dx, dy); };
    canvas_->on_resize = [this] { place_view_switch(); };

    showing_3d_ = false;
    camera_ = Camera3d{CAMERA_YAW0, CAMERA_PITCH0};
    build_view_switch();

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
    build_statusbar();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ContentArea"));
    auto* content_lay = new QVBoxLayout(content);
    content_lay->setContentsMargins(8, 8, 8, 8);
    content_lay->setSpacing(0);
    content_lay->addWidget(canvas_, 1);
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
    connect(this, &MainWindow::closing, pipe, &live::LiveServer::close);

    resize(1280, 880);
    setWindowIcon(common::app_icon());

    popups_.clear();
    follow_document();
    apply_theme();
    refresh_all_from_project(true);
    set_active(Step::project, false);
    update_title();
}

void MainWindow::follow_document() {
    connect(&document_, &document::ProjectDocument::modified_changed, this, [this] { update_title(); });
    connect(&document_, &document::ProjectDocument::undo_history_changed, this, [this] { sync_edit_menu(); });
    connect(&document_, &document::ProjectDocument::results_changed, this, [this] { on_results_changed(); });
}

panels::StepPanel& MainWindow::panel(Step step) const { return *panels_.at(common::step_slot(step)); }

QWidget* MainWindow::panel_widget(Step step) const { return panel_widgets_.at(common::step_slot(step)); }

const common::Palette& MainWindow::theme_palette() const { return common::light_palette(); }

QString MainWindow::icon_tint() const { return QString::fromStdString(theme_palette().at("text")); }

QString MainWindow::units(std::string_view quantity) const {
    return QString::fromStdString(core::units::u(document_.project().options.units, quantity));
}

QString MainWindow::number_text(double v) const {
    return common::field_value_text(core::Value(v), document_.project().is_blank_project);
}

}  // namespace kelvara::ui::main_window
