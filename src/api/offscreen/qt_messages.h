// Qt's own messages in a process that draws without a window. The toolkit
// tells on standard error of what it does on its own (each font it passes
// over for a script whose OpenType tables the font lacks, tens of times in
// a chart with a Devanagari name; a runtime folder not set), which a user
// of the console reads as the export's errors. They go to the program's
// log instead, named by their category, so that standard error keeps the
// program's own words.
#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

namespace kelvara::api::offscreen {

// Hands a message of Qt's to the log "kelvara.qt", a level below its own
// (a debug or an info message as debug, a warning as info, a critical as a
// warning), so that the console's threshold leaves out all but Qt's
// criticals. A fatal message is also printed on standard error, as the
// process ends with it.
void log_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Makes log_qt_message the handler of Qt's messages.
void route_qt_messages_to_log();

}  // namespace kelvara::api::offscreen
