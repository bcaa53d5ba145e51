// A reader on the accessibility bus, as a screen reader is one: a
// connection of its own to the bus, registered for the window, focus and
// object events a reader listens to (which has the program's bridge send
// them), and asking from a thread of its own, so that its questions wait
// for the program's thread as a reader's do. It asks the program's
// accessible tree for a window of a given title on show; the time the
// answer came is when the window reached the bus.
//
// It needs the program's bridge on: a session bus (dbus-run-session) and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 before the application is made.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVector>
#include <unistd.h>

namespace kelvara::bench {

class BusReader {
public:
    using Clock = std::chrono::steady_clock;

    BusReader() {
        const QDBusMessage asked = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress")));
        if (asked.type() != QDBusMessage::ReplyMessage || asked.arguments().isEmpty()) return;
        bus_ = QDBusConnection::connectToBus(asked.arguments().constFirst().toString(), QStringLiteral("bench-reader"));
        if (!bus_.isConnected()) return;
        for (const char* event : {"window:", "focus:", "object:"}) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            call << QString::fromLatin1(event);
            bus_.call(call);
        }
    }
    ~BusReader() {
        stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-reader"));
    }
    BusReader(const BusReader&) = delete;
    BusReader& operator=(const BusReader&) = delete;

    // Whether the program is on the bus (its bridge is on): its bridge
    // registers a moment after the application starts.
    bool usable() {
        if (!bus_.isConnected()) return false;
        const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
        while (app_.isEmpty() && !asked_ && Clock::now() < give_up) {
            app_ = own_application();
            if (app_.isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        asked_ = true;
        return !app_.isEmpty();
    }

    // Asks, from a thread of its own, until a window titled `title` shows.
    void watch_for(const QString& title) {
        stop();
        seen_at_ = 0;
        stopping_ = false;
        thread_ = std::thread([this, title] {
            while (!stopping_) {
                if (window_showing(title)) {
                    seen_at_ = Clock::now().time_since_epoch().count();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    std::optional<Clock::time_point> seen_at() const {
        const std::int64_t at = seen_at_.load();
        if (at == 0) return std::nullopt;
        return Clock::time_point(Clock::duration(at));
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    // The (name, path) pairs of an array of object references.
    static QVector<std::pair<QString, QString>> references(const QDBusMessage& reply) {
        QVector<std::pair<QString, QString>> out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
        const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString name;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> name >> path;
            arg.endStructure();
            out.push_back({name, path.path()});
        }
        arg.endArray();
        return out;
    }

    QDBusMessage ask(const QString& service, const QString& path, const QString& interface, const QString& method,
                     const QVariantList& args = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
        call.setArguments(args);
        return bus_.call(call, QDBus::Block, 60000);
    }

    QString accessible_name(const QString& service, const QString& path) const {
        const QDBusMessage reply =
            ask(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

    // The program's own application on the bus.
    QString own_application() const {
        const QDBusMessage reply =
            ask(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
                QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        for (const auto& [service, path] : references(reply)) {
            const QDBusReply<uint> pid = bus_.interface()->servicePid(service);
            if (pid.isValid() && pid.value() == static_cast<uint>(::getpid())) return service;
        }
        return {};
    }

    bool window_showing(const QString& title) const {
        constexpr int SHOWING = 25;
        const QDBusMessage windows = ask(app_, QStringLiteral("/org/a11y/atspi/accessible/root"),
                                         QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        for (const auto& [service, path] : references(windows)) {
            if (accessible_name(service, path) != title) continue;
            const QDBusMessage state =
                ask(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
            if (state.type() != QDBusMessage::ReplyMessage || state.arguments().isEmpty()) continue;
            QList<uint> bits;
            state.arguments().constFirst().value<QDBusArgument>() >> bits;
            if (!bits.isEmpty() && (bits.constFirst() & (1u << SHOWING)) != 0) return true;
        }
        return false;
    }

    QDBusConnection bus_{QStringLiteral("bench-reader-none")};
    QString app_;
    bool asked_ = false;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> seen_at_{0};
};

}  // namespace kelvara::bench
