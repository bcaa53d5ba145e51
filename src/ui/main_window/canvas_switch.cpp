// The floating 2D/3D switch over the canvas and the 3D camera. The switch
// is a child of the canvas in no layout, so it never takes room from the
// drawing; it goes back to the canvas' top right corner on every resize.
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "ui/accessibility/default_button.h"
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

void MainWindow::build_view_switch() {
    auto* box = new QFrame(canvas_);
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
    frame_.view_switch_buttons.clear();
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
        frame_.view_switch_buttons.push_back(button);
    }
    // The state change, not the click: a screen reader's toggle action
    // checks a button without clicking it.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) set_canvas_3d(id != 0);
    });
    // The box floats over the canvas, outside its viewport, where a scroll
    // area's accessible children would never list it.
    canvas_->setProperty(accessibility::OVERLAY_CHILDREN_PROPERTY, true);

    auto* redraw = new QTimer(this);
    redraw->setObjectName(QString::fromLatin1(CAMERA_REDRAW));
    redraw->setSingleShot(true);
    redraw->setInterval(0);
    connect(redraw, &QTimer::timeout, this, [this] { draw(); });

    box->adjustSize();
    frame_.view_switch = box;
    box->raise();
    place_view_switch();
}

void MainWindow::place_view_switch() {
    QWidget* box = frame_.view_switch;
    if (box == nullptr || canvas_ == nullptr) {
        return;
    }
    box->adjustSize();
    box->move(switch_box_position(canvas_->width(), box->width()));
    box->raise();
}

void MainWindow::set_canvas_3d(bool on) {
    if (on == showing_3d_) {
        return;
    }
    showing_3d_ = on;
    fit_pending_ = true;
    draw();
    set_status(on ? QStringLiteral("3D view") : QStringLiteral("2D view"));
}

void MainWindow::rotate_3d(double dx, double dy) {
    if (!showing_3d_) {
        return;
    }
    const CameraAngles turned = turn_camera({camera_.yaw, camera_.pitch}, dx, dy);
    camera_.yaw = turned.yaw;
    camera_.pitch = turned.pitch;
    auto* redraw = findChild<QTimer*>(QString::fromLatin1(CAMERA_REDRAW), Qt::FindDirectChildrenOnly);
    if (redraw == nullptr) {
        draw();
    } else if (!redraw->isActive()) {
        redraw->start();
    }
}

}  // namespace kelvara::ui::main_window
