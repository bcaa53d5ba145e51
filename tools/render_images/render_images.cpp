// Makes the window's raster images from the project's own drawings at build
// time, so that the sources hold text (SVG) only:
//   render_images <source folder> <output folder>
// writes app_icon_256.png and app_icon.ico from app_icon.svg, splash.png
// from splash.svg, and the 28 x 1 px pop-up menu gutter menu_gutter.png.
// The splash is drawn 1200 px wide: shown 620 logical pixels wide, it stays
// sharp up to a screen pixel ratio of about 1.93.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int SPLASH_PIXEL_WIDTH = 1200;

// Draws the SVG width pixels wide, its height in the drawing's own proportion.
bool render(const QString& svg, int width, const QStringList& outputs) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_images: cannot read %s\n", qPrintable(svg));
        return false;
    }
    const QSizeF drawing = renderer.viewBoxF().isEmpty() ? QSizeF(renderer.defaultSize()) : renderer.viewBoxF().size();
    if (drawing.isEmpty()) {
        std::fprintf(stderr, "render_images: %s has no size\n", qPrintable(svg));
        return false;
    }
    const QSize size(width, qMax(1, qRound(width * drawing.height() / drawing.width())));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        renderer.render(&painter);
    }
    for (const QString& out : outputs) {
        if (!image.save(out)) {
            std::fprintf(stderr, "render_images: cannot write %s\n", qPrintable(out));
            return false;
        }
    }
    return true;
}

// The icon gutter of pop-up menus: a pale band with a hairline at its right edge.
bool menu_gutter(const QString& out) {
    QImage image(28, 1, QImage::Format_ARGB32);
    image.fill(QColor(0xEE, 0xEE, 0xEC));
    image.setPixelColor(27, 0, QColor(0xDC, 0xDC, 0xDA));
    return image.save(out);
}

// Draws the images into the folders argv names; the process's status.
int draw_all(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(output.path())) return 1;
    const bool ok =
        render(source.filePath("app_icon.svg"), 256,
               {output.filePath("app_icon_256.png"), output.filePath("app_icon.ico")}) &&
        render(source.filePath("splash.svg"), SPLASH_PIXEL_WIDTH, {output.filePath("splash.png")}) &&
        menu_gutter(output.filePath("menu_gutter.png"));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_images <source folder> <output folder>\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt asks for a runtime folder and, in a container or a root shell that
    // has none, says so on the build's output; a private one made for this
    // run (mkdtemp: this user's, mode 0700) and removed after keeps the
    // output to the build's own.
    std::string runtime;
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set == nullptr || *set == '\0') {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-render-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            runtime = pattern;
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
    }
    const int status = draw_all(argc, argv);
    if (!runtime.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    return status;
}
