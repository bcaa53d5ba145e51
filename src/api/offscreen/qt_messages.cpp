/*
 * Trims each Qt message, puts its category in front unless that is missing or "default", and
 * passes it to the program's log once the handler is installed.
 */
#include "api/offscreen/qt_messages.h"

#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/log.h"

namespace kelvara::api::offscreen {

void log_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string text = message.trimmed().toStdString();
    const char* category = context.category;
    // The null test comes first because strcmp must not be given a null pointer. Text "x" in
    // category "qt.fonts" becomes "qt.fonts: x".
    const std::string named = category == nullptr || std::strcmp(category, "default") == 0
                                  ? text
                                  : std::string(category) + ": " + text;
    const auto log = core::log::get("kelvara.qt");
    switch (type) {
        case QtDebugMsg:
        case QtInfoMsg:
            log->debug("{}", named);
            break;
        case QtWarningMsg:
            log->info("{}", named);
            break;
        case QtCriticalMsg:
            log->warn("{}", named);
            break;
        case QtFatalMsg:
            log->critical("{}", named);
            // Qt ends the process after this handler returns, so buffered log lines are written
            // out now.
            log->flush();
            std::fprintf(stderr, "%s\n", named.c_str());
            std::fflush(stderr);
            break;
    }
}

void route_qt_messages_to_log() { qInstallMessageHandler(&log_qt_message); }

}  // namespace kelvara::api::offscreen
