// Files as Qt's PDF engine writes them, page by page, and the same files
// in the other layouts a PDF may take, as qpdf rewrites them: for the tests
// of the mending and the joining of the engine's files.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_readback.h"
#include "sink_fixture.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf::testing {

// What a page draws: its text, in a weight of its own, and on some an
// image with alpha, which the engine writes with a soft mask.
struct EnginePage {
    std::string text;
    QFont::Weight weight = QFont::Normal;
    bool image = false;
};

inline std::string engine_file(const std::vector<EnginePage>& pages, const QString& title) {
    ensure_gui_application();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        QPainter painter(&writer);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, pages[i].weight));
            painter.drawText(QPointF(600, 900), QString::fromStdString(pages[i].text));
            if (!pages[i].image) continue;
            QImage image(24, 24, QImage::Format_ARGB32);
            image.fill(QColor(30, 90, 160, 110));
            painter.drawImage(QPointF(600, 1500), image);
        }
    }
    return bytes.toStdString();
}

// The file as qpdf rewrites it with `options`, or empty where qpdf is not
// installed.
inline std::string rewritten_by_qpdf(const std::string& pdf, const std::string& options) {
    const kelvara::testing::TempDir dir;
    const std::string in = (dir / "in.pdf").string(), out = (dir / "out.pdf").string();
    kelvara::testing::write_file(in, pdf);
    if (!run("qpdf " + options + " '" + in + "' '" + out + "'")) return {};
    return file_bytes(out);
}

}  // namespace kelvara::reports::pdf::testing
