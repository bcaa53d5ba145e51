// The Qt application of a process that draws without a window on screen:
// PDF reports, report figures and pictures. Only this module links Qt; the
// scripting library loads it on first use (offscreen_loader.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvara::api::offscreen {

// The folder of font files the toolkit is pointed to on the off-screen
// platform. Windows keeps its fonts in WINDIR\Fonts ("C:/Windows" when WINDIR
// is unset); here fontconfig finds them, which Qt's off-screen platform asks
// itself, so there is none and QT_QPA_FONTDIR is left alone.
std::optional<std::string> fonts_folder();

// QT_QPA_PLATFORM becomes "offscreen" unless it is set (to any value, which
// then stays). When it then reads "offscreen" exactly, `fonts` is given and
// is an existing folder, and QT_QPA_FONTDIR is unset, QT_QPA_FONTDIR becomes
// `fonts`. Whatever is set stays set for the rest of the process.
void prepare_environment(const std::optional<std::string>& fonts);

// The folder Qt is to take as its runtime folder when XDG_RUNTIME_DIR is
// unset or empty and this module makes the application: without one, Qt
// makes runtime-<login> in the temporary folder, where another user may
// have made it first (Qt then warns on standard error on every start).
void set_runtime_folder(std::string folder);

// Makes sure the process has a Qt application. An application of any kind
// (core, GUI or widget) already there is left as it is, and nothing else is
// done. Otherwise the environment is prepared and a widget application,
// which report figures need, is made with no arguments; it lives until the
// process ends. True when this call made it.
bool ensure_application();

}  // namespace kelvara::api::offscreen

// The module's entry, found by name: 1 when it made the application, 0 when
// there was one, -1 when making it failed (the reason, cut to error_size - 1
// bytes, in error).
extern "C" int kelvara_offscreen_application(char* error, std::size_t error_size);

// The module's entry for set_runtime_folder, found by name.
extern "C" void kelvara_offscreen_runtime_folder(const char* folder);
