/*
 * Finds images in the resource folders and turns SVG files into tinted icons. load_icon goes
 * through one process-wide IconLoader, which looks up name, colour and size in its map and calls
 * draw only on a miss. Whatever draw returns is stored, an empty icon included, so a file changed
 * on disk is not picked up for a key already tried.
 */
#include "ui/common/icons.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStringDecoder>
#include <QSvgRenderer>

#include "ui/common/resource_paths.h"

namespace kelvara::ui::common {

QString image_path(const QString& name) {
    return QDir::toNativeSeparators(QDir(image_dir()).filePath(name));
}

QIcon app_icon_from(const QString& image_folder) {
    const QDir folder(image_folder);
    for (const char* file : {"app_icon.ico", "app_icon_256.png"}) {
        const QString path = folder.filePath(QString::fromLatin1(file));
        // The first of the two that is a file wins; whether it can be decoded is not checked.
        if (QFileInfo(path).isFile()) return QIcon(path);
    }
    return QIcon();
}

QIcon app_icon() {
    return app_icon_from(image_dir());
}

IconLoader::IconLoader(QString folder) : folder_(std::move(folder)) {}

QIcon IconLoader::load(const QString& name, const QString& color, int size) {
    const auto key = std::make_tuple(name, color, size);
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    ++draws_;
    QIcon icon = draw(name, color, size);
    cache_.emplace(key, icon);
    return icon;
}

QIcon IconLoader::draw(const QString& name, const QString& color, int size) const {
    QFile file(QDir(folder_).filePath(name + QStringLiteral(".svg")));
    if (size <= 0 || !file.open(QIODevice::ReadOnly)) return QIcon();
    // Stateless makes a sequence cut off at the end of the file an error, where a stateful decoder
    // would wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) return QIcon();
    // A plain text replacement before parsing, so the tint reaches attributes and style rules
    // alike.
    text.replace(QStringLiteral("currentColor"), color);

    QSvgRenderer renderer(text.toUtf8());
    if (!renderer.isValid()) return QIcon();
    // Size 18 gives 36x36 device pixels, which the ratio set at the end presents as 18 logical
    // ones.
    QPixmap pixmap(2 * size, 2 * size);
    pixmap.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixmap is changed again and put into the
        // icon.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
        // Compared as colours, not as text, so "white" and "#fff" count too.
        if (QColor(color) == QColor(QStringLiteral("#FFFFFF"))) {
            // Every painted pixel turns white and keeps its opacity, own colours too.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(pixmap.rect(), QColor(QStringLiteral("#FFFFFF")));
        }
    }
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

QIcon load_icon(const QString& name, const QString& color, int size) {
    // The folder is asked for once, on the first call, and kept for the life of the process.
    static IconLoader loader(icon_dir());
    return loader.load(name, color, size);
}

QIcon load_icon_with_off_tint(const QString& name, const QString& color, const QString& off_color, int size) {
    const QIcon on = load_icon(name, color, size);
    const QIcon off = load_icon(name, off_color, size);
    // Without an off icon the plain one is returned; if on itself is empty, so is the result.
    if (on.isNull() || off.isNull()) return on;
    QIcon icon;
    // Asking for ratio 2 keeps all the pixels that draw made.
    icon.addPixmap(on.pixmap(QSize(size, size), 2.0), QIcon::Normal);
    icon.addPixmap(off.pixmap(QSize(size, size), 2.0), QIcon::Disabled);
    return icon;
}

}  // namespace kelvara::ui::common
