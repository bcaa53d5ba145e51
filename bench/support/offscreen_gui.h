// The PDF benchmarks' application: one QGuiApplication on Qt's off-screen
// platform, which the PDF writer lays out and draws with, made at first use
// and kept for the process.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace kelvara::bench {

inline void ensure_gui_application() {
    if (QGuiApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kelvara-bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace kelvara::bench
