/*
 * Checks the recent-files menu and what closing the main window writes to the settings store. The
 * menu tests put a value under recent_files, rebuild the menu with fill_recent_menu() and read its
 * actions back. The closing tests script the message box answers, call close() and then look at
 * the store, one of them at the raw bytes of its ini file.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <gtest/gtest.h>

#include "documents_test_host.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/settings_store.h"

namespace kelvara::ui::main_window {
namespace {

using testing_support::DocumentsFixture;

// Stands in for the window pipe server, which closing the window stops.
class PipeServerStandIn : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void close() { ++closed; }
    int closed = 0;
};

class RecentMenuTest : public DocumentsFixture {
protected:
    void store(const QVariant& value) { open_settings()->setValue("recent_files", value); }
    // Refills the menu first, so the result reflects the store at this call. A disabled action
    // gets " (off)", which lets one string comparison cover both text and state.
    QStringList entries() {
        win->file_actions().fill_recent_menu();
        QStringList out;
        for (QAction* a : win->frame().recent_menu->actions()) out << a->text() + (a->isEnabled() ? "" : " (off)");
        return out;
    }
};

TEST_F(RecentMenuTest, OnlyExistingFilesAreListed) {
    ASSERT_NE(win->frame().recent_menu, nullptr);
    const QString a = write_file("a.kelv", project_text());
    const QString gone = in_dir("gone.kelv");
    // A bare string counts as a list of one. Numbers are given after missing files drop out:
    // {gone, a} shows a.kelv as &1, not &2.
    const struct {
        QVariant value;
        QStringList expected;
    } cases[] = {
        {QVariant(a), {"&1  a.kelv"}},
        {QVariant(QStringList{gone, a}), {"&1  a.kelv"}},
        {QVariant(QStringList{gone, "  "}), {"(no recent files) (off)"}},
        {QVariant(7), {"(no recent files) (off)"}},
    };
    for (const auto& c : cases) {
        store(c.value);
        EXPECT_EQ(entries(), c.expected) << c.value.toString().toStdString();
    }
    write_file("gone.kelv", project_text());  // restored: listed again
    store(QStringList{gone, a});
    EXPECT_EQ(entries(), (QStringList{"&1  gone.kelv", "&2  a.kelv"}));
    // The entry's text has only the file name, so the tooltip is where the full path shows.
    EXPECT_EQ(win->frame().recent_menu->actions().at(1)->toolTip(), a);
}

TEST_F(RecentMenuTest, AnEntryOpensItsFile) {
    const QString a = write_file("a.kelv", project_text(19.0));
    store(QStringList{a});
    win->file_actions().fill_recent_menu();
    win->frame().recent_menu->actions().at(0)->trigger();
    EXPECT_EQ(win->document().file(), a);
    EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 19.0);
}

TEST_F(RecentMenuTest, ClosingKeepsTheGeometryUnlessCancelled) {
    PipeServerStandIn pipe;
    QObject::connect(win.get(), &MainWindow::closing, &pipe, &PipeServerStandIn::close);
    edit(4.0);
    // The edit makes close() ask. After Cancel, neither the geometry nor the closing signal may
    // have gone out.
    host.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(win->close());
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 4.0);
    EXPECT_FALSE(open_settings()->contains("win/geometry"));
    EXPECT_EQ(pipe.closed, 0);

    // Cancel left the window open and still modified, so the same window can be closed again.
    host.answers = {QMessageBox::Discard};
    EXPECT_TRUE(win->close());
    EXPECT_EQ(open_settings()->value("win/geometry").toByteArray(), win->saveGeometry());
    EXPECT_EQ(pipe.closed, 1);
}

TEST_F(RecentMenuTest, ClosingKeepsARecentListThatAnotherWindowChanged) {
    // Eight names of one length, so that the change below keeps the
    // store's size.
    for (int i = 1; i <= RECENT_FILES_KEPT; ++i) push_recent_file(in_dir(QString("f%1.kelv").arg(i)));
    const QString ini = settings_dir.filePath("Kelvara.ini");
    ASSERT_EQ(recent_files_from(*open_settings()).size(), RECENT_FILES_KEPT);  // this process now holds a copy
    // Another window changes the list within the same tick of the file's
    // clock: same size, same time stamp.
    struct stat before {};
    ASSERT_EQ(::stat(ini.toLocal8Bit().constData(), &before), 0);
    std::string text = read_bytes(ini);
    const std::size_t at = text.find("f1.kelv");
    ASSERT_NE(at, std::string::npos);
    // Seven characters replace seven, which keeps the file size.
    text.replace(at, 7, "f9.kelv");
    // The temporary stream is flushed and closed at the end of this statement. A later flush would
    // move the time stamp again after utimensat has put it back.
    std::ofstream(ini.toStdString(), std::ios::binary | std::ios::trunc) << text;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, ini.toLocal8Bit().constData(), times, 0), 0);

    EXPECT_TRUE(win->close());
    const std::string after = read_bytes(ini);
    EXPECT_NE(after.find("f9.kelv"), std::string::npos) << after;
    // If f1.kelv came back, closing would have written this process's older copy over the other
    // window's list.
    EXPECT_EQ(after.find("f1.kelv"), std::string::npos) << after;
    EXPECT_NE(after.find("geometry"), std::string::npos) << after;
}

}  // namespace
}  // namespace kelvara::ui::main_window

#include "documents_recent_test.moc"
