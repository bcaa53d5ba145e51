#include "api/offscreen/offscreen_application.h"

#include <sys/stat.h>

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "api/offscreen/qt_messages.h"
#include "core/base/platform.h"


namespace kelvara::api::offscreen {

namespace {

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> fonts_folder() {
    if constexpr (!core::ON_WINDOWS) return std::nullopt;
    const char* windir = std::getenv("WINDIR");
    return std::string(windir ? windir : "C:/Windows") + "\\Fonts";
}

void prepare_environment(const std::optional<std::string>& fonts) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::strcmp(platform, "offscreen") != 0) return;
    if (fonts && is_folder(*fonts)) ::setenv("QT_QPA_FONTDIR", fonts->c_str(), 0);
}

std::string& runtime_folder() {
    static std::string folder;
    return folder;
}

void set_runtime_folder(std::string folder) { runtime_folder() = std::move(folder); }

bool ensure_application() {
    // QGuiApplication::instance() answers for an application of any kind.
    if (QGuiApplication::instance() != nullptr) return false;
    prepare_environment(fonts_folder());
    // From the application's first words on (a runtime folder not set),
    // Qt's messages go to the log.
    route_qt_messages_to_log();
    // Only for an application that draws nowhere: a window's display may
    // lie in the runtime folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((runtime == nullptr || *runtime == '\0') && !runtime_folder().empty() && platform != nullptr &&
        std::strcmp(platform, "offscreen") == 0)
        ::setenv("XDG_RUNTIME_DIR", runtime_folder().c_str(), 1);
    // The application keeps references to its argument count and list, and
    // is never destroyed: both live as long as the process.
    static int argc = 0;
    static char* argv[] = {nullptr};
    new QApplication(argc, argv);
    return true;
}

}  // namespace kelvara::api::offscreen

extern "C" int kelvara_offscreen_application(char* error, std::size_t error_size) {
    try {
        return kelvara::api::offscreen::ensure_application() ? 1 : 0;
    } catch (const std::exception& e) {
        if (error != nullptr && error_size > 0) {
            std::strncpy(error, e.what(), error_size - 1);
            error[error_size - 1] = '\0';
        }
        return -1;
    }
}

extern "C" void kelvara_offscreen_runtime_folder(const char* folder) {
    try {
        kelvara::api::offscreen::set_runtime_folder(folder != nullptr ? folder : "");
    } catch (...) {
    }
}
