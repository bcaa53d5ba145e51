// Help ▸ Kelvara Manuals, and Help ▸ About: the About box, built apart from
// the window that shows it so that its contents can be checked without
// running it.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace kelvara::ui::main_window {

class MainWindow;

inline constexpr int ABOUT_LOGO_WIDTH = 200;
inline constexpr int ABOUT_MIN_WIDTH = 520;

// The box's rich text: the program's name, its version and what it is for.
QString about_text();

// The About box for parent, not shown: its logo from logo_path drawn 200
// logical pixels wide at device_pixel_ratio (0 counts as 1), no picture when
// the file cannot be read, and never narrower than 520 pixels.
QMessageBox* make_about_box(QWidget* parent, double device_pixel_ratio, const QString& logo_path);

// Help ▸ Kelvara Manuals: the user manual beside win, made at its first
// opening (a child of win) and shown again where the user left it.
void show_help(MainWindow& win);
// win's manual, or null before its first opening.
QWidget* manual_of(const MainWindow& win);

}  // namespace kelvara::ui::main_window
