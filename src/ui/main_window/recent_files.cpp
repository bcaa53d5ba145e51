// File ▸ Open Recent, and closing the window.
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>

#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/settings_store.h"

namespace kelvara::ui::main_window {

// Rebuilt from the store before every showing, so that it lists what other
// windows opened or saved too; paths that are gone stay stored but are
// hidden until they exist again.
void fill_recent_menu(MainWindow& win) {
    QMenu* menu = win.frame().recent_menu;
    if (menu == nullptr) return;
    menu->clear();
    QStringList existing;
    for (const QString& path : recent_files_from(*open_settings())) {
        if (QFileInfo::exists(path)) existing << path;
    }
    if (existing.isEmpty()) {
        menu->addAction(QStringLiteral("(no recent files)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < existing.size() && i < RECENT_FILES_KEPT; ++i) {
        const QString path = existing[i];
        QAction* entry =
            menu->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setToolTip(path);
        QObject::connect(entry, &QAction::triggered, &win, [&win, path] { win.open_project(path); });
    }
}

void MainWindow::closeEvent(QCloseEvent* ev) {
    if (!maybe_save_changes()) {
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

}  // namespace kelvara::ui::main_window
