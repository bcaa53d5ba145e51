/*
 * Decides where file dialogs start and widens their detailed list. The project folder comes from
 * one process-wide callback, consulted only while its owner lives. The list layout is applied by
 * an event filter on the application object, each time a file dialog is shown.
 */
#include "ui/common/file_dialogs.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

namespace kelvara::ui::common {

namespace {

struct FolderSource {
    // Clears itself when the owner is destroyed, which retires the callback without any
    // unregistering.
    QPointer<const QObject> owner;
    std::function<QString()> source;
};

FolderSource& folder_source() {
    static FolderSource kept;
    return kept;
}

// The detailed list of a file dialog Qt draws (its tree view, which Qt
// names so), its columns the name, size, type and date.
void lay_out_details(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // A dialog without this tree view, such as a native one, is left as it is.
    if (list == nullptr || list->header() == nullptr) return;
    QHeaderView* header = list->header();
    // Otherwise the last column would also stretch and take width from the name.
    header->setStretchLastSection(false);
    for (int c = 0; c < header->count(); ++c)
        header->setSectionResizeMode(c, c == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

class DetailsKeeper final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (ev->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) lay_out_details(*dialog);
        // The filter only watches: returning true would swallow events for the whole application.
        return false;
    }
};

constexpr const char* KEEPER_PROPERTY = "kelvara_file_details_kept";

}  // namespace

QString folder_of(const std::optional<QString>& project_file) {
    if (!project_file || project_file->isEmpty()) return {};
    const QFileInfo file(*project_file);
    // Only the folder has to exist, not the file: "/work/a/plan" gives "/work/a" even before plan
    // is first saved.
    return file.absoluteDir().exists() ? file.absolutePath() : QString();
}

void open_in(QFileDialog& dialog, const QString& folder) {
    if (!folder.isEmpty()) dialog.setDirectory(folder);
}

void set_project_folder_source(const QObject* owner, std::function<QString()> source) {
    FolderSource& kept = folder_source();
    kept.owner = owner;
    kept.source = std::move(source);
}

QString project_folder() {
    const FolderSource& kept = folder_source();
    // The owner is tested before the call, since the callback may use the object that registered
    // it.
    return kept.owner && kept.source ? kept.source() : QString();
}

void keep_file_details_whole(QObject* app) {
    // The property marks the application as served, so a repeated call does not install a second
    // filter.
    if (app == nullptr || app->property(KEEPER_PROPERTY).toBool()) return;
    app->setProperty(KEEPER_PROPERTY, true);
    app->installEventFilter(new DetailsKeeper(app));
}

}  // namespace kelvara::ui::common
