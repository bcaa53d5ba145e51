// The status bar: the message field on the left, the one channel for the
// window's one-line messages, and on the right the command toggle and five
// read-outs (mode, elevation under the pointer, units, zoom, modified
// marker), each after a thin separator.
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "core/units/units.h"
#include "ui/common/number_text.h"
#include "ui/common/palette.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// Keeps the zoom read-out on the canvas' real scale. Every change of the
// view's transform (the zoom steps, the wheel, a fit) repaints the
// viewport, so the read-out is brought up to date as the viewport paints.
class ZoomReadout : public QObject {
public:
    ZoomReadout(CanvasView& view, QLabel& label) : QObject(&label), view_(view), label_(label) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QString text = zoom_text(view_.zoom_factor());
            if (label_.text() != text) {
                label_.setText(text);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CanvasView& view_;
    QLabel& label_;
};

}  // namespace

QWidget* MainWindow::sb_sep() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(QString::fromStdString(pal().at("border"))));
    return line;
}

void MainWindow::build_statusbar() {
    QStatusBar* bar = statusBar();
    status_msg = new QLabel(QStringLiteral("Ready"), this);
    status_coord = new QLabel(QStringLiteral("z = –"), this);
    status_coord->setMinimumWidth(120);
    status_coord->setFont(mono);
    // The application sheet sets one font family on every widget, which
    // would win over the font set here; the field's own sheet keeps the
    // read-out monospaced, so its digits do not jitter as the pointer moves.
    status_coord->setStyleSheet(QStringLiteral("font-family: %1; font-size: %2pt;")
                                    .arg(QString::fromUtf8(common::FONT_MONO.data(),
                                                           static_cast<qsizetype>(common::FONT_MONO.size())))
                                    .arg(mono.pointSize()));
    status_units = new QLabel(QString::fromStdString(core::units::units_label(proj.options.units)), this);
    status_mode = new QLabel(QString(), this);
    status_zoom = new QLabel(QStringLiteral("Zoom 100%"), this);
    status_zoom->setMinimumWidth(86);
    status_mod = new QLabel(QString(), this);

    bar->addWidget(status_msg, 1);

    auto* toggle = new QToolButton(this);
    toggle->setText(QStringLiteral("Command"));
    toggle->setObjectName(QStringLiteral("StatusToggle"));
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setCursor(Qt::PointingHandCursor);
    connect(toggle, &QToolButton::toggled, this, [this](bool on) { toggle_command(*this, on); });
    tgl_cmd = toggle;
    bar->addPermanentWidget(toggle);

    for (QLabel* field : {status_mode, status_coord, status_units, status_zoom, status_mod}) {
        bar->addPermanentWidget(sb_sep());
        bar->addPermanentWidget(field);
    }

    if (view != nullptr) {
        view->viewport()->installEventFilter(new ZoomReadout(*view, *status_zoom));
    }
}

void MainWindow::set_status(const QString& text) {
    if (status_msg != nullptr) {
        status_msg->setText(text);
    }
}

void MainWindow::set_results_status(const QString& text) {
    set_status(text);
    results_status = text;
}

void MainWindow::on_cursor(QPointF scene_pos) {
    if (status_coord != nullptr) {
        status_coord->setText(elevation_text(scene_pos.y(), proj.options.units, common::display_decimal_point()));
    }
}

void MainWindow::update_mode_status() {
    if (status_mode != nullptr) {
        status_mode->setText(mode_status_text(proj.options.mode));
    }
    if (status_units != nullptr) {
        status_units->setText(QString::fromStdString(core::units::units_label(proj.options.units)));
    }
    if (view != nullptr) {
        view->ruler_unit = units("depth");
        view->viewport()->update();
    }
}

}  // namespace kelvara::ui::main_window
