#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/exception_reporter.h"

namespace kelvara::ui::main_window {
namespace {

struct KeyboardInterrupt {};

// A reporter on a hand-set clock that records what it hands on and shows.
class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(20);
        sink_->set_pattern("%l|%n|%v");
        core::log::configure_root({sink_}, spdlog::level::info);
    }
    void TearDown() override { core::log::configure_root({}, spdlog::level::info); }

    ExceptionReporter make() {
        ExceptionReporter::Seams s;
        s.previous = [this](const std::exception_ptr&) { ++handed_on; };
        s.clock = [this] { return now; };
        s.show_box = [this](const QString& title, const QString& text) { boxes.push_back(title + "|" + text); };
        s.log_file = QStringLiteral("/logs/kelvara.log");
        s.is_interrupt = [](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const KeyboardInterrupt&) {
                return true;
            } catch (...) {
                return false;
            }
        };
        return ExceptionReporter(std::move(s));
    }

    template <class E>
    void raise_at(ExceptionReporter& r, double t, E error) {
        now = t;
        r.report(std::make_exception_ptr(error));
        QCoreApplication::processEvents();  // the box comes from the event loop
    }

    std::vector<std::string> log_lines() const { return sink_->last_formatted(); }

    double now = 0.0;
    int handed_on = 0;
    std::vector<QString> boxes;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(ReporterTest, TheBoxNamesTheKindTheMessageAndTheLogFile) {
    ExceptionReporter r = make();
    raise_at(r, 100.0, core::ValueError("bad depth"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Unexpected error|The last action could not be completed:\nValueError: bad depth"
                                       "\n\nThe details were written to the log file:\n/logs/kelvara.log"));
    EXPECT_EQ(handed_on, 1);
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0], "error|kelvara.ui.main|Unhandled exception in the user interface\nValueError: bad depth\n");
}

TEST_F(ReporterTest, AtMostOneBoxPerFiveSecondsAndEveryExceptionLogged) {
    ExceptionReporter r = make();
    // 0 s boxes (the stored time starts at minus infinity); 4.9 s does not;
    // exactly 5.0 s after the last box does again; suppressed ones do not
    // move the stored time, so 7 s and 9.9 s stay quiet and 10 s boxes.
    const double times[] = {0.0, 4.9, 5.0, 7.0, 9.9, 10.0};
    for (double t : times) raise_at(r, t, std::runtime_error("again"));
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(handed_on, 6);
    EXPECT_EQ(log_lines().size(), 6u);
}

TEST_F(ReporterTest, ShortKindNamesForEveryKindOfException) {
    struct Case {
        std::exception_ptr error;
        std::string kind;
        std::string message;
    };
    const Case cases[] = {
        {std::make_exception_ptr(core::FileNotFoundError("no file")), "FileNotFoundError", "no file"},
        {std::make_exception_ptr(std::out_of_range("index 3")), "out_of_range", "index 3"},
        {std::make_exception_ptr(std::runtime_error("")), "runtime_error", ""},
        {std::make_exception_ptr(42), "unknown exception", ""},
    };
    for (const Case& c : cases) {
        const ExceptionText t = describe_exception(c.error);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.message, c.message);
    }
    // An empty message leaves the type and ": " alone on the line.
    EXPECT_TRUE(report_box_text({"runtime_error", ""}, "f").startsWith(
        QStringLiteral("The last action could not be completed:\nruntime_error: \n\n")));
}

// The box names the log only where one is kept; without one (no folder the
// user alone may write in) it says where the details went instead.
TEST_F(ReporterTest, TheBoxNamesTheLogFileOrSaysThatNoneIsKept) {
    EXPECT_EQ(report_box_text({"OSError", "disk full"}, QStringLiteral("/home/a/.local/share/Dravent/Kelvara/logs/kelvara.log")),
              QStringLiteral("The last action could not be completed:\nOSError: disk full\n\nThe details were written to "
                             "the log file:\n/home/a/.local/share/Dravent/Kelvara/logs/kelvara.log"));
    EXPECT_EQ(report_box_text({"OSError", "disk full"}, QString()),
              QStringLiteral("The last action could not be completed:\nOSError: disk full\n\nNo log file is kept: the "
                             "details were written to standard error only."));
}

TEST_F(ReporterTest, AnInterruptIsOnlyHandedOn) {
    ExceptionReporter r = make();
    raise_at(r, 0.0, KeyboardInterrupt{});
    EXPECT_EQ(handed_on, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(log_lines().empty());
    // The stored time did not move: the next failure boxes at once.
    raise_at(r, 1.0, std::runtime_error("x"));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ReporterTest, AFailingPreviousHandlerOrBoxIsSwallowed) {
    ExceptionReporter::Seams s;
    s.previous = [](const std::exception_ptr&) { throw std::runtime_error("previous failed"); };
    s.clock = [] { return 0.0; };
    s.show_box = [](const QString&, const QString&) { throw std::runtime_error("box failed"); };
    s.log_file = QStringLiteral("x");
    ExceptionReporter r(std::move(s));
    EXPECT_NO_THROW(r.report(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    EXPECT_EQ(log_lines().size(), 1u);
}

// What escapes an event handler reaches the process-wide reporter: logged,
// boxed through the dialog host, and the caller goes on.
TEST_F(ReporterTest, AnExceptionEscapingAnEventHandlerIsReportedAndTheCallerGoesOn) {
    struct Host : common::DialogHost {
        int exec_dialog(QDialog&) override { return 0; }
        QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
            shown.push_back(request.title + "|" + request.text.section('\n', 1, 1));
            return QMessageBox::Ok;
        }
        std::vector<QString> shown;
    } host;
    common::ScopedDialogHost scope(host);
    struct Probe : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw core::ValueError("from an event");
            return QObject::event(e);
        }
    } probe;
    QEvent user(QEvent::User);
    EXPECT_FALSE(deliver_reporting([&] { return QCoreApplication::sendEvent(&probe, &user); }));
    ASSERT_NE(exception_reporter(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], QStringLiteral("Unexpected error|ValueError: from an event"));
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().back(), "error|kelvara.ui.main|Unhandled exception in the user interface\nValueError: from an event\n");
}

}  // namespace
}  // namespace kelvara::ui::main_window
