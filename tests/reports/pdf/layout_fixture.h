// What the PDF layout tests share: the one off-screen GUI application a
// process may hold, and small documents laid out on pages of a chosen
// height from hand-made HTML.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QUrl>
#include <QSizeF>
#include <QString>
#include <QTextDocument>

#include <cstdlib>
#include <memory>

namespace kelvara::reports::pdf::testing {

inline void ensure_gui_application() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test_reports_pdf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The report HTML's forced page-break paragraph.
inline const QString BREAK = QStringLiteral("<p style='page-break-before:always;margin:0;font-size:1pt'>&nbsp;</p>");

// `n` forced breaks: what follows starts on page index n.
inline QString breaks(int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += BREAK;
    return out;
}

// A content paragraph forced to the top of the next page.
inline QString on_next_page(const QString& text) {
    return QStringLiteral("<p style='page-break-before:always'>") + text + QStringLiteral("</p>");
}

// A picture `height` units high in a block of its own (the resource every
// test document has).
inline QString picture(int height) {
    return QStringLiteral("<p style='margin:0'><img width='100' height='%1' src='test-pic:1'/></p>").arg(height);
}

inline std::unique_ptr<QTextDocument> laid_out(const QString& body, double page_height, double width = 600) {
    ensure_gui_application();
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setPageSize(QSizeF(width, page_height));
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("test-pic:1")), picture);
    doc->setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
    return doc;
}

}  // namespace kelvara::reports::pdf::testing
