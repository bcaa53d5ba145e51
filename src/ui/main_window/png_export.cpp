// File ▸ Export PNG…: a picture of the whole drawing on the window's scene,
// rendered from the scene (never grabbed from the view, so neither zoom,
// pan, grid nor rulers reach it), made and encoded in memory before the
// file is touched, then written atomically and recorded as its command.
#include "ui/main_window/png_export.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "api/text/value_token.h"
#include "ui/canvas/canvas_view.h"
#include "core/base/errors.h"
#include "core/base/value.h"
#include "core/file_safety/file_safety.h"
#include "drawing/canvas/label_spacing.h"
#include "drawing/common/boxed_text.h"
#include "drawing/common/palette.h"
#include "reports/common/export_common.h"
#include "reports/export/pdf_export.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialogs.h"
#include "ui/common/save_names.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

const QString TITLE = QStringLiteral("Export PNG");

QString ask_png_name(MainWindow& win) {
    auto* dialog = new QFileDialog(&win, TITLE, QString(), QStringLiteral("PNG image (*.png)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    common::open_in(*dialog, common::folder_of(win.document().file()));
    dialog->selectFile(QStringLiteral("kelvara_diagram.png"));
    if (common::run_modal(dialog) != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
}

// The picture of `picture` on the scene at `size`, on the canvas colour;
// a null image when it cannot be had.
QImage render_picture(QGraphicsScene& scene, const QRectF& picture, QSize size) {
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    image.fill(QColor(QString::fromStdString(drawing::common::light_palette().at("canvas"))));
    // The labels spaced for the picture's scale, which is not the canvas',
    // and kept whole inside it.
    const double scale = size.width() / picture.width();
    drawing::canvas::space_labels(scene, scale, 1.0, {}, QRectF(picture.topLeft() * scale, QSizeF(size)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    scene.render(&painter, QRectF(image.rect()), picture);
    painter.end();
    return image;
}

}  // namespace

QRectF png_picture_rect(const QRectF& bounds) { return bounds.adjusted(-20, -30, 20, 30); }

QSize png_image_size(const QRectF& picture) {
    const double w = picture.width();
    const double h = picture.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return {};
    // Two pixels per scene unit, unless that passes a limit: a water table
    // or a layer far below the tip must not ask for gigabytes.
    const double limit = std::min(PNG_MAX_SIDE / std::max(w, h), std::sqrt(PNG_MAX_PIXELS / (w * h)));
    const bool capped = limit < PNG_PX_PER_UNIT;
    const double scale = capped ? limit : PNG_PX_PER_UNIT;
    // The sizes are cut, not rounded; a picture scaled down keeps at least
    // one pixel across, however thin the drawing.
    double iw = std::trunc(scale * w);
    double ih = std::trunc(scale * h);
    if (capped) {
        iw = std::max(iw, 1.0);
        ih = std::max(ih, 1.0);
    }
    if (!(iw >= 1) || !(ih >= 1)) return {};
    return {static_cast<int>(iw), static_cast<int>(ih)};
}

QString png_export_command(const QString& path, bool results_step) {
    const std::optional<std::string> token = api::value_token(core::Value(path.toStdString()));
    if (!token) return {};
    QString command = QStringLiteral("export ") + QString::fromStdString(*token);
    if (!results_step) command += QStringLiteral(" view=model2d");
    return command;
}

void export_png(MainWindow& win, const QString& chosen) {
    const QRectF bounds = win.view().scene().itemsBoundingRect();
    if (!(bounds.width() > 0) || !(bounds.height() > 0)) {
        common::information(&win, TITLE, QStringLiteral("Nothing to export yet."));
        return;
    }
    // Without a font every label would be a box: refused, as the PDF is.
    if (!drawing::common::fonts_installed()) {
        common::warning(&win, TITLE, QString::fromUtf8(drawing::common::NO_FONT_FOR_PICTURES));
        return;
    }
    const QRectF picture = png_picture_rect(bounds);
    const std::optional<QString> named =
        common::complete_save_name(&win, chosen.isEmpty() ? ask_png_name(win) : chosen, QStringLiteral(".png"), TITLE);
    if (!named) return;
    const QString path = *named;
    const bool results_step = win.step_popups().current_step() == Step::results;
    // The history must be able to replay what it records: a name that no
    // command can spell is refused before anything is made or written.
    const QString command = png_export_command(path, results_step);
    if (command.isEmpty()) {
        common::warning(&win, TITLE,
                        QStringLiteral("The file name cannot be written in a command (it holds both ' and \"):\n") +
                            path + QStringLiteral("\nChoose another name."));
        return;
    }
    const QImage image = render_picture(win.view().scene(), picture, png_image_size(picture));
    if (CanvasView* canvas = win.view().canvas(); canvas != nullptr) canvas->respace_labels();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        // A null image encodes to nothing, which would pass for a picture.
        if (image.isNull() || !writer.write(image) || bytes.isEmpty()) {
            common::warning(&win, TITLE, QStringLiteral("Could not save image:\n") + path);
            return;
        }
    }
    try {
        core::file_safety::write_atomically(
            QFile::encodeName(path).toStdString(),
            [&bytes](core::file_safety::FileWriter& w) {
                w.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            },
            "wb");
    } catch (const core::OSError& e) {
        common::warning(&win, TITLE, QString::fromUtf8(e.what()));
        return;
    }
    win.status_bar().set_message(QStringLiteral("Exported PNG: ") + path);
    const QString what = results_step ? QStringLiteral("the results canvas as shown") : QStringLiteral("model2d");
    win.document().history().record(command, true, QStringLiteral("Picture of ") + what + QStringLiteral("."), true);
    // The characters the picture shows as empty boxes are told, as the
    // PDF's are; and the words with characters no document may hold, which
    // it does not show as typed, as the other exports tell them.
    const std::vector<drawing::common::DrawnText> texts = drawing::common::scene_texts(win.view().scene());
    std::u32string boxed = drawing::common::boxed_characters(texts);
    std::erase_if(boxed, [](char32_t c) { return c == 0xFFFE || c == 0xFFFF; });
    if (!boxed.empty()) common::warning(&win, TITLE, QString::fromStdString(reports::picture_boxes_warning(boxed)));
    std::vector<std::string> removed;
    for (const drawing::common::DrawnText& text : texts)
        for (std::string& word : reports::words_with_removed_characters(text.text.toStdString()))
            if (std::find(removed.begin(), removed.end(), word) == removed.end()) removed.push_back(std::move(word));
    if (!removed.empty())
        common::warning(&win, TITLE, QString::fromStdString(reports::picture_removed_warning(removed)));
}

}  // namespace kelvara::ui::main_window
