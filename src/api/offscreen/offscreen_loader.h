// The scripting library's road to the off-screen Qt application. The library
// links no Qt: the console program loads Qt only when something is drawn or
// a PDF is written, through the module beside this library.
#pragma once

#include <string>

namespace kelvara::api {

// Makes sure the process has a Qt application before anything is drawn
// without a window; the first call loads the off-screen module, which stays
// loaded. An application already there is left as it is. CommandError when
// the module or its Qt libraries cannot be loaded; the toolkit's own failure
// to make the application reaches the caller as a RuntimeError.
void ensure_offscreen_application();

namespace detail {
// The module's path: the folder this library was loaded from.
std::string offscreen_module_path();
// The same with a given module; true when the call made the application.
bool ensure_offscreen_application(const std::string& module_path);
}  // namespace detail

}  // namespace kelvara::api
