// The window's file dialogs on a small desktop, with a project opened from
// a folder of its own: the Open, Save As and Export dialogs show the size,
// type and date of each file in their list whole (none elided: "5....iB",
// "pl...nt", "4 Jan ...:16:14"), and the exports (the report's Word, PDF
// and Excel, the canvas' picture) open in the project's folder, the name
// they propose filled in. Part of the dialog-fit program, so it runs at
// each of its screens and scales.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"

#include "ui/common/dialogs.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/png_export.h"
#include "ui/main_window/report_entries.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::example;
using desktop::standing_frame;
using desktop::wait_for;

using FileDialogsOnDesktop = desktop::MainWindowTest<>;

// The files of the project's folder, of a few sizes, one of them large,
// and one of each kind the exports write, so that every dialog lists some.
void lay_out(const QTemporaryDir& folder) {
    QFile::copy(example("soft_clay_pile.kelv"), folder.filePath(QStringLiteral("Pile A.kelv")));
    QFile::copy(example("layered_sand_clay.kelv"), folder.filePath(QStringLiteral("layered_sand_clay.kelv")));
    for (const char* name : {"an earlier report.docx", "an earlier report.pdf", "an earlier report.xlsx",
                             "site photo.png"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(2500000, 'x'));
    }
}

// The texts of the detailed list's size, type and date that its columns
// cut, once the list has read the folder.
QStringList cut_details(QFileDialog& d) {
    QStringList cut;
    auto* list = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr || !list->isVisible()) return {QStringLiteral("no detailed list")};
    QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    wait_for([&] { return model->rowCount(root) > 0; }, 10000);
    desktop::answered();
    const int pad = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int row = 0; row < model->rowCount(root); ++row)
        for (int c = 1; c < model->columnCount(root); ++c) {
            if (list->isColumnHidden(c)) continue;
            const QString text = model->index(row, c, root).data().toString();
            const int need = list->fontMetrics().horizontalAdvance(text) + pad;
            if (need > list->columnWidth(c))
                cut << QStringLiteral("\"%1\" in %2 px of %3").arg(text).arg(list->columnWidth(c)).arg(need);
        }
    return cut;
}

struct Looked {
    QString title;
    QString folder;
    QString name;
    QStringList cut;
};

// Runs each file dialog until framed, notes what it shows and cancels it.
struct FileDialogHost : desktop::FramingHost {
    std::vector<Looked> looked;
    FileDialogHost() {
        inside = [this](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                const auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                looked.push_back({d.windowTitle(), QDir(files->directory()).canonicalPath(),
                                  name != nullptr ? name->text() : QString(), cut_details(*files)});
                return;
            }
            // The report builder: its exports' dialogs.
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text().startsWith(QStringLiteral("Export ")) && b->isEnabled()) b->click();
        };
    }
};

TEST_F(FileDialogsOnDesktop, TheOpenSaveAndExportDialogsShowTheirFilesWholeInTheProjectsFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    lay_out(folder);
    const QString project = folder.filePath(QStringLiteral("Pile A.kelv"));
    ASSERT_TRUE(win->file_actions().open(project));
    standing_frame(*win);
    FileDialogHost host;
    const common::ScopedDialogHost scoped(host);
    win->file_actions().open();
    win->file_actions().save_as();
    export_png(*win);
    open_report_export(*win);
    const QString there = QDir(folder.path()).canonicalPath();
    ASSERT_GE(host.looked.size(), 6U) << "the Open, Save As, picture and three report dialogs";
    int exports = 0;
    for (const Looked& l : host.looked) {
        SCOPED_TRACE(l.title.toStdString());
        for (const QString& c : l.cut) ADD_FAILURE() << "cut: " << c.toStdString();
        if (l.title.startsWith(QStringLiteral("Export"))) {
            ++exports;
            EXPECT_EQ(l.folder, there) << "an export opened elsewhere than in the project's folder";
            EXPECT_FALSE(l.name.isEmpty()) << "no name proposed";
        }
    }
    EXPECT_EQ(exports, 4);
}

}  // namespace
}  // namespace kelvara::ui::main_window
