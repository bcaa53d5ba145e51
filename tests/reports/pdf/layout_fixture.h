// What the PDF writer's tests share: the one off-screen GUI application a
// process may hold.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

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

}  // namespace kelvara::reports::pdf::testing
