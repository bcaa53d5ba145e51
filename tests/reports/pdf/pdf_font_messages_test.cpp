// An export whose text needs shaping that some fonts of the machine have no
// tables for (Indic scripts, Khmer): Qt's lines about the fonts it passes
// over ("OpenType support missing for ...") do not reach standard error, as
// they say nothing of the document, and every other message still does.
#include <gtest/gtest.h>

#include <QMessageLogContext>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfFontMessages = testing::SessionPdf;

std::mutex seen_mutex;
QStringList seen;

void keep(QtMsgType, const QMessageLogContext&, const QString& message) {
    const std::lock_guard<std::mutex> lock(seen_mutex);
    seen.push_back(message);
}

// The messages seen while `run` runs.
template <typename F>
QStringList messages_while(F run) {
    {
        const std::lock_guard<std::mutex> lock(seen_mutex);
        seen.clear();
    }
    const QtMessageHandler before = qInstallMessageHandler(&keep);
    run();
    qInstallMessageHandler(before);
    const std::lock_guard<std::mutex> lock(seen_mutex);
    return seen;
}

// Words in scripts that Qt shapes with a font's OpenType tables.
const std::vector<const char*> NOTES = {
    "\u0915\u0930\u094D\u092E \u0927\u0930\u094D\u092E",                 // Devanagari
    "\u0995\u09CD\u09B7\u09AE\u09BE",                                    // Bengali
    "\u0D2E\u0D32\u0D2F\u0D3E\u0D33\u0D02",                              // Malayalam
    "\u0C24\u0C46\u0C32\u0C41\u0C17\u0C41",                              // Telugu
    "\u1781\u17D2\u1798\u17C2\u179A",                                    // Khmer
    "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u0A2A\u0A70\u0A1C\u0A3E\u0A2C\u0A40",  // Tamil, Gurmukhi
};

TEST_F(PdfFontMessages, QtsLinesAboutFontsPassedOverAreNotPrintedAndOtherMessagesAre) {
    for (const char* notes : NOTES) {
        SCOPED_TRACE(notes);
        const QStringList messages = messages_while([&] {
            command(std::string("set info.notes \"") + notes + "\"");
            command("export " + path("scripts.pdf"));
            qWarning("after the export");
        });
        for (const QString& m : messages)
            EXPECT_FALSE(m.contains(QLatin1String("OpenType support missing"))) << m.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("after the export")));
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
