// An assistant's call that asks the person a question, while the assistant
// goes away: the window waits in the question's own event loop, the
// client's socket closes meanwhile, and the window must live on and serve
// the next call.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "support/time_bounds.h"
#include "ui/common/dialogs.h"
#include "ui/live/live_server.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

// The person at the screen: reads the question in a loop of its own, as a
// question box does, and meanwhile the assistant's client goes away.
class LeavingClientHost : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        if (request.kind != common::MessageKind::Question) return QMessageBox::Ok;
        ++questions;
        if (client != nullptr) client->abort();
        QEventLoop loop;
        QTimer tick;
        int settled = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            bool gone = true;
            for (const QLocalSocket* s : server->findChildren<QLocalSocket*>())
                gone = gone && s->state() == QLocalSocket::UnconnectedState;
        // What was deleted later inside this loop goes inside it, as in a
        // dialog's loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (gone && ++settled > 5) loop.quit();
        });
        tick.start(10);
        loop.exec();
        sockets_in_call = server->findChildren<QLocalSocket*>().size();
        return QMessageBox::Cancel;
    }
    QLocalSocket* client = nullptr;
    LiveServer* server = nullptr;
    int questions = 0;
    qsizetype sockets_in_call = -1;
};

std::string whole_reply(QLocalSocket& socket) {
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (!got.endsWith('\n') && clock.elapsed() < kelvara::testing::HANG_BOUND.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForReadyRead(5);
        got += socket.readAll();
    }
    return got.toStdString();
}

// Runs an event loop, as the window's own loop runs, until done() holds
// (the hang bound at most).
void serve_window_until(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > kelvara::testing::HANG_BOUND.count()) loop.quit();
    });
    tick.start(10);
    loop.exec();
}

class LiveQuestionDisconnect : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("run"));
        ::chmod(dir.filePath("run").toUtf8().constData(), 0700);
        win = std::make_unique<main_window::MainWindow>();
    }
    void TearDown() override { win.reset(); }

    QTemporaryDir dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.filePath("run").toUtf8()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", QByteArray("kelvara-question-") + QByteArray::number(::getpid())};
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    ScopedEnv history{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    ScopedEnv data{"XDG_DATA_HOME", dir.path().toUtf8()};
    LeavingClientHost person;
    common::ScopedDialogHost scoped{person};
    std::unique_ptr<main_window::MainWindow> win;
};

TEST_F(LiveQuestionDisconnect, TheWindowLivesOnWhenTheClientLeavesDuringAQuestion) {
    auto* live = win->findChild<LiveServer*>();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->listening());
    person.server = live;
    win->file_actions().mark_modified(true);

    QLocalSocket first;
    person.client = &first;
    first.connectToServer(QString::fromStdString(api::socket_path()));
    ASSERT_TRUE(first.waitForConnected(5000));
    // A new project on unsaved changes asks whether to save them first.
    first.write("{\"tool\": \"kelvara_project\", \"args\": {\"action\": \"new\"}, \"pid\": 1}\n");
    first.flush();
    serve_window_until(
        [&] { return person.questions > 0 && !live->busy() && live->findChildren<QLocalSocket*>().isEmpty(); });
    EXPECT_EQ(person.questions, 1);
    EXPECT_EQ(person.sockets_in_call, 1) << "the socket lives until its call has answered";
    EXPECT_FALSE(live->busy());
    EXPECT_TRUE(live->findChildren<QLocalSocket*>().isEmpty()) << "the socket goes once its call has answered";
    EXPECT_TRUE(win->document().modified()) << "the question was cancelled: the changes stay";

    QLocalSocket next;
    person.client = nullptr;
    next.connectToServer(QString::fromStdString(api::socket_path()));
    ASSERT_TRUE(next.waitForConnected(5000));
    next.write("{\"tool\": \"kelvara_status\", \"args\": {}, \"pid\": 1}\n");
    next.flush();
    const core::Value reply = core::from_json(whole_reply(next));
    ASSERT_TRUE(reply.is_map());
    EXPECT_EQ(*reply.get("ok"), core::Value(true)) << core::to_json(reply);
}

}  // namespace
}  // namespace kelvara::ui::live
