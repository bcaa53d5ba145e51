#include "ui/main_window/main_window.h"

#include <stdexcept>
#include <string>

#include <QApplication>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/model/pile_model.h"
#include "core/new_project/blank_project.h"
#include "core/runs/load_case_result.h"
#include "core/units/units.h"
#include "ui/accessibility/default_button.h"
#include "ui/command_line/command_window.h"
#include "ui/common/icons.h"
#include "ui/live/live_server.h"
#include "ui/main_window/canvas_view.h"

namespace kelvara::ui::main_window {

MainWindow::MainWindow() : MainWindow(default_window_hooks()) {}

MainWindow::MainWindow(WindowHooks hooks) : QMainWindow(nullptr), hooks_(std::move(hooks)) {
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
    if (view != nullptr) {
        view->on_cursor = nullptr;
        view->on_double_click = nullptr;
        view->on_rotate = nullptr;
        view->on_resize = nullptr;
    }
    delete_loose_panels();
}

// A panel lives in its step's pop-up once that exists (and goes with it);
// the panels of steps never opened have no parent and are deleted here.
void MainWindow::delete_loose_panels() {
    for (QWidget*& panel : panel_widgets) {
        if (panel != nullptr && panel->parent() == nullptr) delete panel;
        panel = nullptr;
    }
}

void MainWindow::construct() {
    proj = core::new_project::blank_project();
    remember_saved_state();
    mono = QFont(QStringLiteral("Consolas"), 9);
    mono.setStyleHint(QFont::Monospace);

    wheel_filter = install_wheel_filter(this);
    if (QCoreApplication* app = QCoreApplication::instance()) accessibility::install(app);

    scene = std::make_unique<QGraphicsScene>();
    view = new CanvasView(scene.get());
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setMinimumSize(320, 320);
    view->on_cursor = [this](QPointF p) { on_cursor(p); };
    view->on_double_click = [this](QPointF p) { on_canvas_double_click(p); };
    view->on_rotate = [this](double dx, double dy) { rotate_3d(dx, dy); };
    view->on_resize = [this] { place_dimension_box(); };

    canvas_3d = false;
    k3d = Camera3d{K3D_YAW0, K3D_PITCH0};
    build_dimension_box();

    for (std::size_t i = 0; i < PANELS.size(); ++i) {
        const auto& build = hooks_.steps[i].build;
        if (!build) {
            throw std::logic_error("MainWindow has no panel builder " + std::string(PANELS[i].builder));
        }
        QWidget* panel = build(*this);
        if (panel == nullptr) throw std::logic_error("panel builder " + std::string(PANELS[i].builder) + " gave nothing");
        panel_widgets.push_back(panel);
        panel->setObjectName(QStringLiteral("StepPanel"));
    }

    build_menubar();
    build_toolbar();
    build_statusbar();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ContentArea"));
    auto* content_lay = new QVBoxLayout(content);
    content_lay->setContentsMargins(8, 8, 8, 8);
    content_lay->setSpacing(0);
    content_lay->addWidget(view, 1);
    auto* body = new QWidget;
    auto* body_lay = new QHBoxLayout(body);
    body_lay->setContentsMargins(0, 0, 0, 0);
    body_lay->setSpacing(0);
    body_lay->addWidget(build_sidebar(), 0);
    body_lay->addWidget(content, 1);
    setCentralWidget(body);
    command_window = new command_line::CommandWindow(*this);
    // The pipe on which an assistant's tool calls reach this window.
    live_server = live::start_live_server(*this);

    resize(1280, 880);
    setWindowIcon(common::app_icon());

    dialogs_.clear();
    apply_theme();
    setup_shortcuts();
    refresh_all_from_project(true);
    set_active(0, false);
    update_title();
}

const common::Palette& MainWindow::pal() const { return common::light_palette(); }

QString MainWindow::icon_col() const { return QString::fromStdString(pal().at("text")); }

QString MainWindow::units(std::string_view quantity) const {
    return QString::fromStdString(core::units::u(proj.options.units, quantity));
}

}  // namespace kelvara::ui::main_window
