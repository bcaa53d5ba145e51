// The window benchmarks' application: one QApplication on Qt's off-screen
// platform, made at first use and kept for the process.
#pragma once

#include <QApplication>

#include <cstdlib>

namespace kelvara::bench {

// platform: how Qt is told which platform, "offscreen" and its options (a
// configuration file of screens, say); only the first call's counts.
inline QApplication& offscreen_application(const char* platform = "offscreen") {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    setenv("QT_QPA_PLATFORM", platform, 1);
    static int argc = 1;
    static char name[] = "kelvara-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kelvara::bench
