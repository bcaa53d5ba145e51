// The rules of File ▸ Export PNG… (MainWindow::export_png, png_export.cpp):
// the picture's rectangle around the drawing, the image size and the
// command the history records.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

namespace kelvara::ui::main_window {

class MainWindow;

// Pixels per scene unit of the picture.
inline constexpr double PNG_PX_PER_UNIT = 2.0;
// The largest picture made: its longer side and its pixel count (about
// 128 MB of image). A larger drawing is pictured at a smaller scale.
inline constexpr double PNG_MAX_SIDE = 16384.0;
inline constexpr double PNG_MAX_PIXELS = 32.0e6;

// The drawing's bounds with 20 scene units left and right and 30 above and
// below.
QRectF png_picture_rect(const QRectF& bounds);
// The image size of a picture rectangle: two pixels per scene unit with the
// fractions cut off, scaled down within the limits above; empty when the
// rectangle is empty or not finite, or less than a pixel across at full
// scale.
QSize png_image_size(const QRectF& picture);
// The command that exports path again: "export" and the path as a command
// token, with " view=model2d" unless the Results step was shown; empty when
// no token spells the path.
QString png_export_command(const QString& path, bool results_step);

// File ▸ Export PNG…: writes a picture of win's scene to the file the user
// names, or to path when one is given (completed and checked alike).
void export_png(MainWindow& win, const QString& path = {});

}  // namespace kelvara::ui::main_window
