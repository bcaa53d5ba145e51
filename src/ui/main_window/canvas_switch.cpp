// The floating 2D/3D switch over the canvas and the 3D camera. The switch
// is a child of the canvas in no layout, so it never takes room from the
// drawing; it goes back to the canvas' top right corner on every resize.
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// The zero-delay timer that gathers the camera turns of one event-loop turn
// into one redraw: a drag reports every pointer move, and drawing the whole
// 3D model for each would lag behind the pointer.
constexpr const char* CAMERA_REDRAW = "CameraRedraw";

}  // namespace

void MainWindow::build_dimension_box() {
    auto* box = new QFrame(view);
    box->setObjectName(QStringLiteral("KotakDimensi"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    struct Choice {
        int id;
        const char* text;
        const char* tip;
    };
    const Choice choices[] = {
        {0, "2D", "Plan/section view (2D)"},
        {1, "3D", "3D view — drag the MIDDLE mouse button to rotate"},
    };
    dimension_buttons.clear();
    for (const Choice& c : choices) {
        auto* button = new QPushButton(QString::fromUtf8(c.text), box);
        button->setObjectName(QStringLiteral("SegButton"));
        button->setCheckable(true);
        button->setChecked(c.id == 0);
        button->setFixedSize(30, 21);
        // The application sheet gives every push button a minimum width and
        // height of its own, which would win over the fixed size once the
        // sheet polishes the button; the button's own sheet keeps it 30 × 21
        // (content plus the 1 px 4 px padding the switch's buttons have).
        button->setStyleSheet(QStringLiteral(
            "padding: 1px 4px; min-width: 22px; max-width: 22px; min-height: 19px; max-height: 19px;"));
        button->setToolTip(QString::fromUtf8(c.tip));
        layout->addWidget(button);
        group->addButton(button, c.id);
        dimension_buttons.push_back(button);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { set_canvas_3d(id); });

    auto* redraw = new QTimer(this);
    redraw->setObjectName(QString::fromLatin1(CAMERA_REDRAW));
    redraw->setSingleShot(true);
    redraw->setInterval(0);
    connect(redraw, &QTimer::timeout, this, [this] { draw(); });

    box->adjustSize();
    dimension_box = box;
    box->raise();
    place_dimension_box();
}

void MainWindow::place_dimension_box() {
    if (dimension_box == nullptr || view == nullptr) {
        return;
    }
    dimension_box->adjustSize();
    dimension_box->move(switch_box_position(view->width(), dimension_box->width()));
    dimension_box->raise();
}

void MainWindow::set_canvas_3d(int idx) {
    const bool wanted = idx != 0;
    if (wanted == canvas_3d) {
        return;
    }
    canvas_3d = wanted;
    fit_pending = true;
    draw();
    set_status(wanted ? QStringLiteral("3D view") : QStringLiteral("2D view"));
}

void MainWindow::rotate_3d(double dx, double dy) {
    if (!canvas_3d) {
        return;
    }
    const CameraAngles turned = turn_camera({k3d.yaw, k3d.pitch}, dx, dy);
    k3d.yaw = turned.yaw;
    k3d.pitch = turned.pitch;
    auto* redraw = findChild<QTimer*>(QString::fromLatin1(CAMERA_REDRAW), Qt::FindDirectChildrenOnly);
    if (redraw == nullptr) {
        draw();
    } else if (!redraw->isActive()) {
        redraw->start();
    }
}

}  // namespace kelvara::ui::main_window
