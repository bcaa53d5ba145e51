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
    QStringList entries() {
        fill_recent_menu(*win);
        QStringList out;
        for (QAction* a : win->menu_recent->actions()) out << a->text() + (a->isEnabled() ? "" : " (off)");
        return out;
    }
};

TEST_F(RecentMenuTest, OnlyExistingFilesAreListed) {
    ASSERT_NE(win->menu_recent, nullptr);
    const QString a = write_file("a.kelv", project_text());
    const QString gone = in_dir("gone.kelv");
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
    EXPECT_EQ(win->menu_recent->actions().at(1)->toolTip(), a);
}

TEST_F(RecentMenuTest, AnEntryOpensItsFile) {
    const QString a = write_file("a.kelv", project_text(19.0));
    store(QStringList{a});
    fill_recent_menu(*win);
    win->menu_recent->actions().at(0)->trigger();
    EXPECT_EQ(win->current_file, a);
    EXPECT_EQ(static_cast<double>(win->proj.pile_total_length), 19.0);
}

TEST_F(RecentMenuTest, ClosingKeepsTheGeometryUnlessCancelled) {
    PipeServerStandIn pipe;
    win->live_server = &pipe;
    edit(4.0);
    host.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(win->close());
    EXPECT_TRUE(win->modified);
    EXPECT_EQ(static_cast<double>(win->proj.pile_total_length), 4.0);
    EXPECT_FALSE(open_settings()->contains("win/geometry"));
    EXPECT_EQ(pipe.closed, 0);

    host.answers = {QMessageBox::Discard};
    EXPECT_TRUE(win->close());
    EXPECT_EQ(open_settings()->value("win/geometry").toByteArray(), win->saveGeometry());
    EXPECT_EQ(pipe.closed, 1);
    win->live_server = nullptr;
}

}  // namespace
}  // namespace kelvara::ui::main_window

#include "documents_recent_test.moc"
