// Help ▸ Kelvara Manuals and Help ▸ About.
#include "ui/main_window/about.h"

#include <cmath>

#include <QGridLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QSpacerItem>

#include "config/constants.h"
#include "config/version.h"
#include "ui/common/dialogs.h"
#include "ui/common/icons.h"
#include "ui/main_window/main_window.h"
#include "ui/dialogs/manual/manual_dialog.h"

namespace kelvara::ui::main_window {

// Both values go in through one arg call, so a "%2" inside the name would stay plain text instead
// of taking the version. The name is passed with its length and so needs no terminating zero.
QString about_text() {
    return QStringLiteral("<h3>%1</h3><p>Version %2</p>"
                          "<p>Analysis of a single laterally loaded pile by the p-y method.</p>")
        .arg(QString::fromUtf8(config::APP_DISPLAY.data(), static_cast<qsizetype>(config::APP_DISPLAY.size())),
             QString::fromUtf8(kelvara::app_version));
}

QMessageBox* make_about_box(QWidget* parent, double device_pixel_ratio, const QString& logo_path) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(QStringLiteral("About Kelvara"));
    box->setTextFormat(Qt::RichText);
    box->setText(about_text());

    QPixmap logo(logo_path);
    if (!logo.isNull()) {
        // The picture is scaled in device pixels and then tagged with the ratio: at 1.5 it becomes
        // 300 pixels wide and is still laid out as 200. Without the tag it would take up 300.
        const double ratio = device_pixel_ratio == 0.0 ? 1.0 : device_pixel_ratio;
        // nearbyint under the default rounding mode: halves go to even.
        const int width = static_cast<int>(std::nearbyint(ABOUT_LOGO_WIDTH * ratio));
        QPixmap scaled = logo.scaledToWidth(width, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        box->setIconPixmap(scaled);
    }

    // An empty item of the minimum width, in a new row across all columns, makes the grid itself
    // hold the box open.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(ABOUT_MIN_WIDTH, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

// The manual is found by its type among win's direct children, with the empty name matching any,
// so no pointer to it is kept that could dangle.
QWidget* manual_of(const MainWindow& win) {
    return win.findChild<dialogs::manual::ManualDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

void show_help(MainWindow& win) {
    QWidget* manual = manual_of(win);
    if (manual == nullptr) {
        // win as parent is what lets manual_of find the viewer next time, and it deletes the
        // viewer along with the window.
        manual = new dialogs::manual::ManualDialog(&win);
    }
    // Non-modal: the manual stays open beside the window, and a second F1
    // brings back the same viewer where the user left it.
    manual->show();
    // show() does nothing for a manual that is already open, perhaps behind other windows; these
    // two calls bring it forward.
    manual->raise();
    manual->activateWindow();
}

void MainWindow::show_about() {
    common::run_modal(make_about_box(this, devicePixelRatioF(), common::image_path(QStringLiteral("logo.png"))));
}

}  // namespace kelvara::ui::main_window
